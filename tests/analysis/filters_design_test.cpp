// FILTERS, the design of a window: the worked four-sample window, filter 0
// of a constant, the orthogonal filters against Gram-Schmidt, the filters
// through inversion against the least-squares estimators, sinusoids at a
// band frequency, the rejection of the drift polynomial, the noise weights,
// a band above the Nyquist frequency and a window at the end of a block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/filters.hpp"
#include "analysis/filters_support.hpp"
#include "support/fixtures.hpp"

#ifdef QOR_HAVE_LAPACK
extern "C" {
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work, const int* lwork,
             int* info);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info);
}
#endif

namespace qor {
namespace {

using test::design_freqs;
using test::filter_run;
using test::jittered;
using test::matrix;
using test::sample_record;
using test::taus_of;
using test::window_of;

const std::vector<double> default_bands{15, 30, 45, 60, 75, 90};

// ---- The worked window: four hourly samples, one band at 90 deg/h ----

TEST(FiltersDesign, WorkedFourSampleWindowInBothKinds) {
  struct row { int32_t inversion; };
  for (const row c : {row{0}, row{1}}) {
    SCOPED_TRACE(c.inversion);
    filter_run run;
    const filter_settings s = test::settings_of({90.0}, 0, 0, c.inversion, 4, 4.0);
    sample_record r = sample_record::even(4, 0.0, 1.0);
    const wave_table w = test::waves_of({90.0});
    run.call(s, r, w, window_of(r, 1, 4, 0));
    const double expected[3][4] = {{0.25, 0.25, 0.25, 0.25}, {-0.5, -0.5, 0.5, 0.5}, {-0.5, 0.5, 0.5, -0.5}};
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 4; ++i) EXPECT_NEAR(run.st.coef(i, j), expected[j - 1][i - 1], 1e-14) << j << " " << i;
    const double r2 = std::sqrt(2.0);
    struct resp { int32_t f; double c, s; };
    for (const resp e : {resp{0, 0.0, 0.0}, resp{1, 0.0, r2}, resp{2, r2, 0.0}}) {
      EXPECT_NEAR(run.out.resp(1, e.f, 1), e.c, 1e-6) << e.f;
      EXPECT_NEAR(run.out.resp(1, e.f, 2), e.s, 1e-6) << e.f;
    }
  }
}

// ---- Filter 0 of a constant signal ----

TEST(FiltersDesign, ConstantSignalGivesItsLevelInFilterZeroOnly) {
  struct row { int32_t norm_zfilt; double factor; };  // filtered number 0 = c x factor
  const int32_t n = 24;
  for (const row c : {row{0, 1.0}, row{1, std::sqrt(24.0)}}) {
    SCOPED_TRACE(c.norm_zfilt);
    filter_run run;
    filter_settings s = test::settings_of(default_bands, 0, 0, 0, n + 1, 24.0);
    s.norm_zfilt = c.norm_zfilt;
    sample_record r = sample_record::even(n, 500.0, 1.0);
    for (int k = 1; k <= n; ++k) r.value(k, 1) = 812.5f;
    run.call(s, r, test::waves_of({28.9841042}), window_of(r, 1, n, 1));
    EXPECT_NEAR(run.out.numbers(0, 1), 812.5 * c.factor, 1e-3);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(run.st.coef(i, 1), c.norm_zfilt ? 1.0 / std::sqrt(24.0) : 1.0 / 24, 1e-15);
    for (int f = 1; f <= s.nr_filt_last; ++f) EXPECT_NEAR(run.out.numbers(f, 1), 0.0, 2e-4) << f;
    EXPECT_EQ(run.noise, 0.0);  // no interval weights: exactly 0
  }
}

// ---- Orthogonal filters against the Q of a QR, filters through inversion
// against the least-squares estimators; responses against direct sums ----

// Window lengths and fixed waves as the options pair them (1 fixed wave up
// to 24 hours, 3 below 45 hours, 5 from 45 hours on).  The fixed waves lie
// close to the bands (M2 and N2 next to 30 deg/h), and the normal equations
// square the condition of the design: the columns that depend on them (the
// design-only columns, and every filter through inversion) agree with the
// long-double oracle only to `tol`.  The orthogonal filters in use depend on
// the well-separated bands only and agree to 1e-12 in every case.
struct design_case {
  int32_t n;  // hourly samples = window length in hours
  int32_t power_drift;
  int32_t nfixed;  // fixed waves in the design only
  bool jitter;
  double tol;
};
const design_case design_cases[] = {
    {24, 0, 0, false, 1e-13}, {24, 2, 0, true, 1e-11}, {24, 0, 1, false, 1e-10}, {24, 1, 1, true, 1e-8},
    {36, 2, 3, true, 1e-8},   {48, 2, 5, false, 3e-5}, {48, 0, 5, true, 1e-9},
};

TEST(FiltersDesign, OrthogonalFiltersAreTheColumnsOfQ) {
  for (const design_case& c : design_cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.power_drift) + " " + std::to_string(c.nfixed) + " " +
                 std::to_string(c.jitter));
    const int32_t n = c.n;
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, c.nfixed, c.power_drift, 0, n + 1, n);
    sample_record r = c.jitter ? jittered(n, 7) : sample_record::even(n, 1000.0, 1.0);
    const std::vector<double> speeds{0.5443747, 13.3986609, 15.0410686, 28.9841042, 44.0251729, 86.9523127};
    const filter_window win = window_of(r, 1, n, 0);
    run.call(s, r, test::waves_of(speeds), win);
    const std::vector<double> tau = taus_of(r, win);
    const matrix Q = test::gram_schmidt_q(test::design_of(tau, n / 2.0, c.power_drift, design_freqs(s)));
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(run.st.coef(i, 1), 1.0 / n, 1e-14);
    for (int j = 2; j <= s.ncol_design; ++j)
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(run.st.coef(i, j), static_cast<double>(Q(i - 1, j - 1)), j <= s.ncol_used ? 1e-12 : c.tol)
            << j << " " << i;
    // Responses of filter f (design column 1 or P + f) to each wave.
    const int32_t P = c.power_drift + 1;
    for (std::size_t w = 0; w < speeds.size(); ++w) {
      for (int32_t f = 0; f <= s.nr_filt_last; ++f) {
        long double rc = 0.0L, rs = 0.0L;
        for (int i = 0; i < n; ++i) {
          const long double coef = f == 0 ? 1.0L / n : Q(i, P + f - 1);
          const long double phi = speeds[w] * tau[static_cast<std::size_t>(i)] * std::numbers::pi_v<long double> / 180;
          rc += coef * std::cos(phi);
          rs += coef * std::sin(phi);
        }
        EXPECT_NEAR(run.out.resp(static_cast<int32_t>(w) + 1, f, 1), static_cast<double>(rc), 2e-6) << w << " " << f;
        EXPECT_NEAR(run.out.resp(static_cast<int32_t>(w) + 1, f, 2), static_cast<double>(rs), 2e-6) << w << " " << f;
      }
    }
  }
}

#ifdef QOR_HAVE_LAPACK
TEST(FiltersDesign, OrthogonalFiltersAreTheColumnsOfLapackQ) {
  // LAPACK's Householder QR (dgeqrf, dorgqr), each column of Q turned to
  // the sign of a positive diagonal of R.
  for (const design_case& c : design_cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.power_drift) + " " + std::to_string(c.nfixed));
    const int32_t n = c.n;
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, c.nfixed, c.power_drift, 0, n + 1, n);
    sample_record r = c.jitter ? jittered(n, 7) : sample_record::even(n, 1000.0, 1.0);
    const filter_window win = window_of(r, 1, n, 0);
    run.call(s, r, test::waves_of({28.9841042}), win);
    const matrix D = test::design_of(taus_of(r, win), n / 2.0, c.power_drift, design_freqs(s));
    const int m = n, k = D.cols;
    std::vector<double> a(D.a.begin(), D.a.end()), tau(static_cast<std::size_t>(k)), work(4096);
    const int lwork = static_cast<int>(work.size());
    int info = 0;
    dgeqrf_(&m, &k, a.data(), &m, tau.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    std::vector<double> diag(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) diag[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j) * m + j];
    dorgqr_(&m, &k, &k, a.data(), &m, tau.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    for (int j = 2; j <= s.ncol_used; ++j) {
      const double sign = diag[static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(run.st.coef(i, j), sign * a[static_cast<std::size_t>(j - 1) * m + (i - 1)], 1e-12) << j << " " << i;
    }
  }
}
#endif

TEST(FiltersDesign, FiltersThroughInversionAreScaledEstimators) {
  for (const design_case& c : design_cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.power_drift) + " " + std::to_string(c.nfixed) + " " +
                 std::to_string(c.jitter));
    const int32_t n = c.n;
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, c.nfixed, c.power_drift, 1, n + 1, n);
    sample_record r = c.jitter ? jittered(n, 11) : sample_record::even(n, 1000.0, 1.0);
    const filter_window win = window_of(r, 1, n, 0);
    run.call(s, r, test::waves_of({28.9841042}), win);
    const matrix E = test::estimators_of(test::design_of(taus_of(r, win), n / 2.0, c.power_drift, design_freqs(s)));
    for (int j = 1; j <= s.ncol_design; ++j) {
      long double norm = 0.0L;  // sqrt of N^-1(j,j)
      for (int i = 0; i < n; ++i) norm += E(i, j - 1) * E(i, j - 1);
      const long double d = j == 1 ? 1.0L : std::sqrt(norm);
      // Filter 0 is not scaled: its tolerance goes with its size.
      long double size = 1.0L;
      for (int i = 0; i < n; ++i) size = std::max(size, std::fabs(E(i, j - 1) / d));
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(run.st.coef(i, j), static_cast<double>(E(i - 1, j - 1) / d), c.tol * static_cast<double>(size))
            << j << " " << i;
    }
  }
}

// ---- Sinusoids at a band frequency ----

// y = A cos(omega tau + phase): alpha = -A sin(phase) on the sine, beta =
// A cos(phase) on the cosine column.
struct sinusoid_case {
  int32_t inversion;
  int32_t power_drift;
  bool jitter;
  int32_t band;  // 1..6
  double amplitude;
  double phase_deg;
};
const sinusoid_case sinusoid_cases[] = {
    {0, 0, false, 2, 100.0, 0.0},  {0, 0, false, 4, 37.5, 63.0},  {0, 1, true, 2, 250.0, -120.0},
    {1, 0, false, 2, 100.0, 0.0},  {1, 2, true, 1, 80.0, 33.0},   {1, 1, true, 6, 12.0, 170.0},
};

TEST(FiltersDesign, SinusoidAtBandFrequencyGivesItsLeastSquaresAmplitude) {
  const int32_t n = 24;
  for (const sinusoid_case& c : sinusoid_cases) {
    SCOPED_TRACE(std::to_string(c.inversion) + " " + std::to_string(c.power_drift) + " band " +
                 std::to_string(c.band) + " phase " + std::to_string(c.phase_deg));
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, 0, c.power_drift, c.inversion, n + 1, 24.0);
    sample_record r = c.jitter ? jittered(n, 3) : sample_record::even(n, 2000.0, 1.0);
    filter_window win = window_of(r, 1, n, 0);
    const double omega = default_bands[static_cast<std::size_t>(c.band - 1)] * test::deg2rad;
    const double alpha = -c.amplitude * std::sin(c.phase_deg * test::deg2rad);
    const double beta = c.amplitude * std::cos(c.phase_deg * test::deg2rad);
    const std::vector<double> tau = taus_of(r, win);
    std::vector<double> y;
    for (int k = 1; k <= n; ++k) {
      const double t = tau[static_cast<std::size_t>(k - 1)];
      r.value(k, 1) = static_cast<float>(alpha * std::sin(omega * t) + beta * std::cos(omega * t));
      y.push_back(r.value(k, 1));
    }
    run.call(s, r, test::waves_of({default_bands[static_cast<std::size_t>(c.band - 1)]}), win);

    // The observation equation: every filtered number is alpha times the
    // response to a sine plus beta times the response to a cosine.
    for (int32_t f = 0; f <= s.nr_filt_last; ++f) {
      EXPECT_NEAR(run.out.numbers(f, 1), alpha * run.out.resp(1, f, 2) + beta * run.out.resp(1, f, 1),
                  2e-5 * c.amplitude) << f;
    }
    const int32_t js = c.power_drift + 2 * c.band;  // design column of the sine filter
    const matrix A = test::design_of(tau, 12.0, c.power_drift, design_freqs(s));
    if (c.inversion == 0) {
      const matrix Q = test::gram_schmidt_q(A);
      for (int32_t f = 1; f <= s.nr_filt_last; ++f) {
        long double qy = 0.0L;
        for (int i = 0; i < n; ++i) qy += Q(i, c.power_drift + f) * y[static_cast<std::size_t>(i)];
        EXPECT_NEAR(run.out.numbers(f, 1), static_cast<double>(qy), 2e-5 * c.amplitude) << f;
      }
    } else {
      // Filtered number x the scale of the filter = the least-squares
      // coefficient: alpha on the sine, beta on the cosine of the band.
      const matrix E = test::estimators_of(A);
      auto scale = [&](int j) {
        long double q = 0.0L;
        for (int i = 0; i < n; ++i) q += E(i, j - 1) * E(i, j - 1);
        return static_cast<double>(std::sqrt(q));
      };
      EXPECT_NEAR(run.out.numbers(2 * c.band - 1, 1) * scale(js), alpha, 1e-5 * c.amplitude);
      EXPECT_NEAR(run.out.numbers(2 * c.band, 1) * scale(js + 1), beta, 1e-5 * c.amplitude);
      const double amp = std::hypot(run.out.numbers(2 * c.band - 1, 1) * scale(js),
                                    run.out.numbers(2 * c.band, 1) * scale(js + 1));
      EXPECT_NEAR(amp, c.amplitude, 1e-5 * c.amplitude);
    }
  }
}

TEST(FiltersDesign, ResponseToTheOwnBandFrequencyOfAFullCycleWindow) {
  // 24 hourly samples, bands 15..90 deg/h: whole cycles, orthogonal columns
  // of squared norm 12, so each filter answers its own frequency with
  // sqrt(12) and nothing to the other phase, in both kinds of filters.
  for (int32_t inversion : {0, 1}) {
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, 0, 0, inversion, 25, 24.0);
    sample_record r = sample_record::even(24, 0.0, 1.0);
    run.call(s, r, test::waves_of(default_bands), window_of(r, 1, 24, 1));
    for (int32_t b = 1; b <= 6; ++b) {
      EXPECT_NEAR(run.out.resp(b, 2 * b, 1), std::sqrt(12.0), 1e-5) << inversion << " " << b;
      EXPECT_NEAR(run.out.resp(b, 2 * b, 2), 0.0, 1e-5);
      EXPECT_NEAR(run.out.resp(b, 2 * b - 1, 2), std::sqrt(12.0), 1e-5);
      EXPECT_NEAR(run.out.resp(b, 2 * b - 1, 1), 0.0, 1e-5);
      EXPECT_NEAR(run.out.resp(b, 0, 1), 0.0, 1e-6);
    }
  }
}

TEST(FiltersDesign, NoisySinusoidThroughInversionMatchesAnIndependentFit) {
  const int32_t n = 30;
  filter_run run;
  const filter_settings s = test::settings_of(default_bands, 1, 1, 1, n + 1, 30.0);
  sample_record r = jittered(n, 21);
  const filter_window win = window_of(r, 1, n, 0);
  const std::vector<double> tau = taus_of(r, win);
  std::mt19937 gen(5);
  std::normal_distribution<double> g(0.0, 3.0);
  std::vector<double> y;
  for (int k = 1; k <= n; ++k) {
    const double t = tau[static_cast<std::size_t>(k - 1)];
    r.value(k, 1) = static_cast<float>(40.0 + 2.0 * t + 55.0 * std::cos(28.9841042 * test::deg2rad * t + 0.4) + g(gen));
    y.push_back(r.value(k, 1));
  }
  run.call(s, r, test::waves_of({28.9841042}), win);
  const matrix A = test::design_of(tau, 15.0, 1, design_freqs(s));
  const matrix E = test::estimators_of(A);
  const std::vector<long double> x = test::fit_of(A, y);
  for (int32_t f = 1; f <= s.nr_filt_last; ++f) {
    const int j = 2 + f;  // design column, P = 2
    long double q = 0.0L;
    for (int i = 0; i < n; ++i) q += E(i, j - 1) * E(i, j - 1);
    EXPECT_NEAR(run.out.numbers(f, 1) * std::sqrt(static_cast<double>(q)), static_cast<double>(x[static_cast<std::size_t>(j - 1)]),
                2e-5 * 55.0) << f;
  }
  EXPECT_NEAR(run.out.numbers(0, 1), static_cast<double>(x[0]), 1e-4);  // the level at the centre
}

// ---- The drift polynomial ----

struct drift_case {
  int32_t inversion;
  int32_t power_drift;
  std::vector<double> coefficients;  // of x^0, x^1, ... (x the normalised time)
};

TEST(FiltersDesign, SineAndCosineFiltersRejectTheDriftPolynomial) {
  const int32_t n = 24;
  const drift_case cases[] = {
      {0, 0, {17.0}},           {0, 1, {5.0, -40.0}},        {0, 2, {1.0, 30.0, -25.0}},
      {1, 1, {5.0, -40.0}},     {1, 2, {-3.0, 12.0, 60.0}},
  };
  for (const drift_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inversion) + " " + std::to_string(c.power_drift));
    filter_run run;
    const filter_settings s = test::settings_of(default_bands, 0, c.power_drift, c.inversion, n + 1, 24.0);
    sample_record r = jittered(n, 9);
    const filter_window win = window_of(r, 1, n, 0);
    const std::vector<double> tau = taus_of(r, win);
    double mean = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double x = tau[static_cast<std::size_t>(k - 1)] / 12.0;
      double v = 0.0;
      for (std::size_t m = 0; m < c.coefficients.size(); ++m) v += c.coefficients[m] * std::pow(x, m);
      r.value(k, 1) = static_cast<float>(v);
      mean += r.value(k, 1) / n;
    }
    run.call(s, r, test::waves_of({28.9841042}), win);
    for (int32_t f = 1; f <= s.nr_filt_last; ++f) EXPECT_NEAR(run.out.numbers(f, 1), 0.0, 2e-5) << f;
    // Filter 0: the mean of the window (orthogonal), the level of the
    // polynomial at the centre (inversion).
    EXPECT_NEAR(run.out.numbers(0, 1), c.inversion == 0 ? mean : c.coefficients[0], 2e-5);
  }
}

// ---- Noise weights ----

TEST(FiltersDesign, NoiseWeightsDivideEachOrthogonalFilterByItsOwnWeight) {
  const int32_t n = 24;
  for (int32_t power_drift : {0, 1}) {
    SCOPED_TRACE(power_drift);
    filter_run plain, weighted;
    filter_settings s = test::settings_of(default_bands, 0, power_drift, 0, n + 1, 24.0);
    sample_record r = jittered(n, 4);
    const filter_window win = window_of(r, 1, n, 0);
    plain.call(s, r, test::waves_of({15.0}), win);
    s.ind_weight_noise = 1;
    for (int f = 0; f <= 100; ++f) s.weights_noise[static_cast<std::size_t>(f)] = 0.5 + 0.1 * f;
    weighted.call(s, r, test::waves_of({15.0}), win);
    const int32_t P = power_drift + 1;
    for (int32_t j = 1; j <= s.ncol_used; ++j) {
      // Filter f of column j; the higher polynomial columns take no weight.
      const double weight = j == 1 ? 0.5 : (j <= P ? 1.0 : 0.5 + 0.1 * (j - P));
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(weighted.st.coef(i, j), plain.st.coef(i, j) / weight, 1e-14) << j << " " << i;
    }
  }
}

// ---- A band above the Nyquist frequency ----

TEST(FiltersDesign, BandAboveNyquistIsTheFilterOfItsAlias) {
  // Hourly samples at half-integer times from the centre: 200 deg/h is seen
  // as 160 deg/h, with the same sine and the cosine of opposite sign.
  const int32_t n = 24;
  filter_run above, alias;
  sample_record r = sample_record::even(n, 0.0, 1.0);
  const filter_window win = window_of(r, 1, n, 0);
  above.call(test::settings_of({200.0}, 0, 0, 0, n + 1, 24.0), r, test::waves_of({200.0}), win);
  alias.call(test::settings_of({160.0}, 0, 0, 0, n + 1, 24.0), r, test::waves_of({160.0}), win);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(above.st.coef(i, 2), alias.st.coef(i, 2), 1e-12) << i;
    EXPECT_NEAR(above.st.coef(i, 3), -alias.st.coef(i, 3), 1e-12) << i;
  }
  EXPECT_NEAR(above.out.resp(1, 1, 2), alias.out.resp(1, 1, 2), 1e-6);
  EXPECT_NEAR(above.out.resp(1, 2, 1), alias.out.resp(1, 2, 1), 1e-6);
}

// ---- A window at the end of a block, reaching back into the previous one ----

TEST(FiltersDesign, WindowAtBlockEndFiltersItsOwnData) {
  // Block of 60 hourly data; the last window is 37..60.
  sample_record block = sample_record::even(60, 100.0, 1.0, 2);
  std::mt19937 gen(17);
  std::normal_distribution<double> g(0.0, 10.0);
  for (int k = 1; k <= 60; ++k) {
    block.value(k, 1) = static_cast<float>(g(gen));
    block.value(k, 2) = static_cast<float>(g(gen));
  }
  sample_record alone = sample_record::even(24, 136.0, 1.0, 2);
  for (int k = 1; k <= 24; ++k) {
    alone.value(k, 1) = block.value(k + 36, 1);
    alone.value(k, 2) = block.value(k + 36, 2);
  }
  const filter_settings s = test::settings_of(default_bands, 0, 1, 0, 25, 24.0);
  filter_run in_block, by_itself;
  in_block.call(s, block, test::waves_of({15.0}), window_of(block, 37, 60, 1, 3));
  by_itself.call(s, alone, test::waves_of({15.0}), window_of(alone, 1, 24, 1));
  for (int c = 1; c <= 2; ++c)
    for (int f = 0; f <= s.nr_filt_last; ++f) EXPECT_EQ(in_block.out.numbers(f, c), by_itself.out.numbers(f, c)) << c << " " << f;
}

}  // namespace
}  // namespace qor

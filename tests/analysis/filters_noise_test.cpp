// FILTERS, the window noise: a design combination plus a vector orthogonal
// to the design gives |v| / sqrt(n - ncol_used) in both kinds of filters,
// with drift and fixed waves; white noise of known sigma gives sigma on
// average (scaled by the design-only columns the divisor leaves out); no
// noise without interval weights; no noise without samples to spare.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/filters.hpp"
#include "analysis/filters_support.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::filter_run;
using test::matrix;
using test::sample_record;
using test::window_of;

const std::vector<double> bands{15, 30, 45, 60, 75, 90};

struct noise_case {
  int32_t inversion;
  int32_t power_drift;
  int32_t nfixed;
  int32_t n;  // hourly samples, the window length in hours
  bool jitter;
  bool weighted;  // orthogonal filters divided by noise weights
};
const noise_case noise_cases[] = {
    {0, 0, 0, 24, false, false}, {0, 0, 1, 24, false, false}, {0, 2, 1, 24, true, false},
    {1, 0, 0, 24, false, false}, {1, 1, 1, 24, true, false},  {1, 2, 3, 36, true, false},
    {0, 1, 3, 36, true, true},
};

TEST(FiltersNoise, ResidualOrthogonalToTheDesignGivesItsNorm) {
  for (const noise_case& c : noise_cases) {
    SCOPED_TRACE(std::to_string(c.inversion) + " pd " + std::to_string(c.power_drift) + " fixed " +
                 std::to_string(c.nfixed) + " n " + std::to_string(c.n));
    filter_settings s = test::settings_of(bands, c.nfixed, c.power_drift, c.inversion, c.n + 1, c.n);
    s.ind_interval_weights = 1;
    if (c.weighted) {
      s.ind_weight_noise = 1;
      for (int f = 0; f <= 100; ++f) s.weights_noise[static_cast<std::size_t>(f)] = 2.0 - 0.01 * f;
    }
    sample_record r = c.jitter ? test::jittered(c.n, 31) : sample_record::even(c.n, 800.0, 1.0);
    const filter_window win = window_of(r, 1, c.n, 0);
    const std::vector<double> tau = test::taus_of(r, win);
    const matrix A = test::design_of(tau, c.n / 2.0, c.power_drift, test::design_freqs(s));
    const matrix Q = test::gram_schmidt_q(A);

    // v: a random vector without its projection on the design, norm 6.
    std::mt19937 gen(12);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<long double> v(static_cast<std::size_t>(c.n));
    for (auto& x : v) x = g(gen);
    for (int j = 0; j < A.cols; ++j) {
      long double d = 0.0L;
      for (int i = 0; i < c.n; ++i) d += Q(i, j) * v[static_cast<std::size_t>(i)];
      for (int i = 0; i < c.n; ++i) v[static_cast<std::size_t>(i)] -= d * Q(i, j);
    }
    long double norm = 0.0L;
    for (auto x : v) norm += x * x;
    norm = std::sqrt(norm);
    for (auto& x : v) x *= 6.0L / norm;
    for (int k = 1; k <= c.n; ++k) {
      long double y = 0.0L;
      for (int j = 0; j < A.cols; ++j) y += (20.0L - 3.0L * j) * A(k - 1, j);
      r.value(k, 1) = static_cast<float>(y + v[static_cast<std::size_t>(k - 1)]);
    }

    // The oracle on the data as stored (single precision).
    long double yty = 0.0L, explained = 0.0L;
    for (int k = 1; k <= c.n; ++k) yty += static_cast<long double>(r.value(k, 1)) * r.value(k, 1);
    for (int j = 0; j < A.cols; ++j) {
      long double d = 0.0L;
      for (int i = 0; i < c.n; ++i) d += Q(i, j) * r.value(i + 1, 1);
      explained += d * d;
    }
    const double dof = c.n - s.ncol_used;
    const double oracle = std::sqrt(static_cast<double>((yty - explained) / dof));

    filter_run run;
    run.call(s, r, test::waves_of({28.9841042}), win);
    EXPECT_NEAR(run.noise, oracle, 1e-6 * oracle);
    EXPECT_NEAR(run.noise, 6.0 / std::sqrt(dof), 1e-3);
  }
}

TEST(FiltersNoise, WhiteNoiseOfKnownSigma) {
  // 400 evenly spaced windows of 24 hourly values of white noise, sigma 5:
  // the mean of noise^2 is sigma^2 (n - ncol_design) / (n - ncol_used),
  // within four standard deviations of the mean of 400 windows.
  struct row { int32_t nfixed; int32_t inversion; };
  for (const row c : {row{0, 0}, row{1, 0}, row{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.nfixed) + " " + std::to_string(c.inversion));
    const int32_t n = 24, nwin = 400;
    const double sigma = 5.0;
    filter_settings s = test::settings_of(bands, c.nfixed, 0, c.inversion, n + 1, 24.0);
    s.ind_interval_weights = 1;
    sample_record r = sample_record::even(n * nwin, 0.0, 1.0);
    std::mt19937 gen(2024);
    std::normal_distribution<double> g(0.0, sigma);
    for (int k = 1; k <= n * nwin; ++k) r.value(k, 1) = static_cast<float>(g(gen));
    filter_run run;
    const wave_table waves = test::waves_of({28.9841042});
    double mean_q = 0.0;
    for (int32_t w = 1; w <= nwin; ++w) {
      run.call(s, r, waves, window_of(r, n * (w - 1) + 1, n * w, w, w));
      mean_q += run.noise * run.noise / nwin;
    }
    const double dof_used = n - s.ncol_used, dof_design = n - s.ncol_design;
    const double expected = sigma * sigma * dof_design / dof_used;
    const double spread = sigma * sigma * std::sqrt(2.0 * dof_design) / dof_used / std::sqrt(double(nwin));
    EXPECT_NEAR(mean_q, expected, 4.0 * spread);
  }
}

TEST(FiltersNoise, NoIntervalWeightsGiveExactlyZero) {
  filter_settings s = test::settings_of(bands, 0, 0, 0, 25, 24.0);
  sample_record r = sample_record::even(24, 0.0, 1.0);
  for (int k = 1; k <= 24; ++k) r.value(k, 1) = static_cast<float>(k * k % 11);
  filter_run run;
  run.call(s, r, test::waves_of({15.0}), window_of(r, 1, 24, 1));
  EXPECT_EQ(run.noise, 0.0);
}

TEST(FiltersNoise, WindowWithoutSamplesToSpareHasNoNoise) {
  // One band and the level: three columns.  Three samples fit the design
  // exactly and leave no degree of freedom: noise 0 (the analysis leaves such
  // a window out).  Four samples leave one, along (1, -1, 1, -1): the
  // residual of (3, -1, 4, 1.5) is 6.5/4 (1, -1, 1, -1), the noise
  // sqrt(6.5^2 / 4 / 1) = 3.25.
  struct row { int32_t n; double noise; };
  for (const row c : {row{3, 0.0}, row{4, 3.25}}) {
    SCOPED_TRACE(c.n);
    filter_settings s = test::settings_of({90.0}, 0, 0, 0, 5, c.n);
    s.ind_interval_weights = 1;
    sample_record r = sample_record::even(c.n, 0.0, 1.0);
    const float values[4] = {3.0f, -1.0f, 4.0f, 1.5f};
    for (int k = 1; k <= c.n; ++k) r.value(k, 1) = values[k - 1];
    filter_run run;
    run.call(s, r, test::waves_of({90.0}), window_of(r, 1, c.n, 0));
    EXPECT_NEAR(run.noise, c.noise, 1e-12);
  }
}

// A stuck instrument: a window of one constant value.  The design explains
// it whole, so its noise is the rounding of its values, far below any noise
// a reading can carry (float data hold about 7 digits), whatever the level,
// the drift degree, the kind of filters and the time corrections.
TEST(FiltersNoise, ConstantWindowHasTheNoiseOfTheRounding) {
  for (const noise_case& c : noise_cases) {
    for (const float level : {5123.456f, 5000.0f, -98765.43f, 1.0e6f}) {
      SCOPED_TRACE(std::to_string(c.inversion) + " pd " + std::to_string(c.power_drift) + " fixed " +
                   std::to_string(c.nfixed) + " level " + std::to_string(level));
      filter_settings s = test::settings_of(bands, c.nfixed, c.power_drift, c.inversion, c.n + 1, c.n);
      s.ind_interval_weights = 1;
      sample_record r = c.jitter ? test::jittered(c.n, 31) : sample_record::even(c.n, 800.0, 1.0);
      for (int k = 1; k <= c.n; ++k) r.value(k, 1) = level;
      filter_run run;
      run.call(s, r, test::waves_of({28.9841042}), window_of(r, 1, c.n, 1));
      EXPECT_GE(run.noise, 0.0);
      EXPECT_LT(run.noise, 1e-12 * std::fabs(level));
    }
  }
}

// WINDOW_NOISE, the noise alone, gives FILTERS' noise for every window,
// evenly spaced or not, designed or reusing the saved basis, also for a
// window of another length after the saved one.
TEST(FiltersNoise, NoiseAloneEqualsTheNoiseOfTheFilters) {
  const int32_t n = 24;
  filter_settings s = test::settings_of(bands, 1, 2, 0, 31, 24.0);
  s.ind_interval_weights = 1;
  sample_record r = sample_record::even(n * 6 + 30, 0.0, 1.0);
  for (int k = 30; k <= 40; ++k) r.itime[static_cast<std::size_t>(k - 1)] = 600 * (k - 35);  // window 2 is uneven
  std::mt19937 gen(7);
  std::normal_distribution<double> g(0.0, 3.0);
  for (int k = 1; k <= r.nmdata; ++k) r.value(k, 1) = static_cast<float>(1000.0 + g(gen));
  // Windows 1, 3, 4, 5 evenly spaced (running numbers 1, 2, 3, 4), window 2
  // uneven (0), window 6 of 30 samples.
  struct win_case {
    int32_t first, last, even;
  };
  const win_case wins[] = {{1, 24, 1}, {25, 48, 0}, {49, 72, 2}, {73, 96, 3}, {97, 120, 4}, {121, 150, 5}};
  filter_run run;
  noise_state ns;
  const wave_table waves = test::waves_of({28.9841042});
  int32_t nr = 0;
  for (const win_case& w : wins) {
    const filter_window win = window_of(r, w.first, w.last, w.even, ++nr);
    run.call(s, r, waves, win);
    EXPECT_EQ(WINDOW_NOISE(ns, s, r.series(), win), run.noise) << "window " << nr;
    EXPECT_GT(run.noise, 1.0);
  }
}

}  // namespace
}  // namespace qor

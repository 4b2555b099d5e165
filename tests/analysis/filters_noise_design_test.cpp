// FILTERS, the design of the window noise: the fixed waves of the interval
// weights enter it only as far as a window keeps a sample beyond its
// columns; and the noise holds to a long-double oracle also where design
// columns are nearly alike (a fixed wave beside its band in a short
// window, a drift of degree 7 in 48 hourly samples), where a basis from
// the factor of A'A lost every digit (17 to 18 hours: errors of 150 % of
// the median noise; 48 hours and degree 7: a noise that is not a number).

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

std::vector<double> bands_up_to(int nb) {
  std::vector<double> b;
  for (int k = 1; k <= nb; ++k) b.push_back(15.0 * k);
  return b;
}

struct design_case {
  int32_t n, power_drift, nbands, nfixed;
  int32_t noise_columns;  // the polynomial, the bands and the fixed waves that fit
};
// Hourly windows of the example station under interval weights: one fixed
// wave up to 24 hours, three below 45, five from there on.
const design_case design_cases[] = {
    {16, 2, 6, 1, 15},  // 17 columns for 16 samples: the fixed wave does not fit
    {17, 2, 6, 1, 15},  // 17 for 17: it would leave no sample
    {18, 2, 6, 1, 17},  // 17 for 18: it fits, one degree of freedom
    {24, 2, 6, 1, 17},  {24, 2, 9, 1, 23}, {24, 3, 9, 1, 22},
    {36, 1, 6, 3, 20},  // 14 + 6 columns
    {48, 7, 6, 5, 30},  {48, 2, 6, 5, 25},
};

TEST(FiltersNoiseDesign, FixedWavesAsFarAsTheWindowHasRoom) {
  for (const design_case& c : design_cases) {
    SCOPED_TRACE(std::to_string(c.n) + " h, degree " + std::to_string(c.power_drift));
    const filter_settings s = test::settings_of(bands_up_to(c.nbands), c.nfixed, c.power_drift, 0, c.n + 1, c.n);
    EXPECT_EQ(noise_columns(s, c.n), c.noise_columns);
    EXPECT_EQ(noise_dof(s, c.n), c.n - c.noise_columns);
    EXPECT_GE(noise_columns(s, c.n), s.ncol_used);
    EXPECT_LE(noise_columns(s, c.n), s.ncol_design);
  }
  // A window that holds no more samples than the filters in use: the
  // columns in use, no degree of freedom.
  const filter_settings s = test::settings_of(bands_up_to(6), 1, 2, 0, 16, 15);
  EXPECT_EQ(noise_columns(s, 15), 15);
  EXPECT_EQ(noise_dof(s, 15), 0);
}

// Data of the size of an hourly gravity record: a level of 5000, a drift,
// tides of some hundreds nm/s**2 at O1, K1, N2, M2 and S2, white noise of
// 3.  The oracle: the residual of the data as stored against the columns
// of the noise design by Gram-Schmidt in long double, divided by
// n - ncol_used.
TEST(FiltersNoiseDesign, NearlyAlikeColumnsKeepTheNoise) {
  for (const design_case& c : design_cases) {
    SCOPED_TRACE(std::to_string(c.n) + " h, degree " + std::to_string(c.power_drift) + ", " +
                 std::to_string(c.nbands) + " bands");
    filter_settings s = test::settings_of(bands_up_to(c.nbands), c.nfixed, c.power_drift, 0, c.n + 1, c.n);
    s.ind_interval_weights = 1;
    const int32_t nwin = 12;
    sample_record r = sample_record::even(c.n * nwin, 1000.0, 1.0);
    std::mt19937 gen(1234);
    std::normal_distribution<double> g(0.0, 3.0);
    const double speeds[5] = {13.9430356, 15.0410686, 28.4397295, 28.9841042, 30.0};
    const double amps[5] = {350.0, 480.0, 100.0, 500.0, 230.0};
    for (int32_t k = 1; k <= r.nmdata; ++k) {
      double y = 5000.0 + 0.02 * k + g(gen);
      for (int w = 0; w < 5; ++w) y += amps[w] * std::cos(speeds[w] * test::deg2rad * r.time(k) + w);
      r.value(k, 1) = static_cast<float>(y);
    }
    filter_run run;
    noise_state ns;
    const wave_table waves = test::waves_of({28.9841042});
    for (int32_t w = 1; w <= nwin; ++w) {
      SCOPED_TRACE(w);
      const filter_window win = window_of(r, c.n * (w - 1) + 1, c.n * w, w, w);
      run.call(s, r, waves, win);
      // The design written out, cut to the columns of the noise design.
      const matrix full = test::design_of(test::taus_of(r, win), c.n / 2.0, c.power_drift, test::design_freqs(s));
      matrix A(c.n, c.noise_columns);
      for (int j = 0; j < c.noise_columns; ++j)
        for (int i = 0; i < c.n; ++i) A(i, j) = full(i, j);
      const matrix Q = test::gram_schmidt_q(A);
      std::vector<long double> res(static_cast<std::size_t>(c.n));
      for (int i = 0; i < c.n; ++i) res[static_cast<std::size_t>(i)] = r.value(win.nr_data_first + i, 1);
      for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < A.cols; ++j) {
          long double d = 0.0L;
          for (int i = 0; i < c.n; ++i) d += Q(i, j) * res[static_cast<std::size_t>(i)];
          for (int i = 0; i < c.n; ++i) res[static_cast<std::size_t>(i)] -= d * Q(i, j);
        }
      }
      long double rr = 0.0L;
      for (const long double x : res) rr += x * x;
      const double oracle = std::sqrt(static_cast<double>(rr / (c.n - s.ncol_used)));
      ASSERT_TRUE(std::isfinite(run.noise));
      EXPECT_NEAR(run.noise, oracle, 1e-6 * oracle + 1e-9);
      EXPECT_GT(run.noise, 0.0);  // one degree of freedom scatters widely
      EXPECT_EQ(WINDOW_NOISE(ns, s, r.series(), win), run.noise);
    }
  }
}

// Drift degree 7 and the five fixed waves in 48 hourly samples: the factor
// of the whole design fails at a fixed wave (row 29 of 30), after the 20
// columns in use.  The orthogonal filters in use are complete: no failure
// dialogue, the filters are the columns of Q of the columns in use, and the
// window has its noise.
TEST(FiltersNoiseDesign, FactorFailingAfterTheColumnsInUseLeavesTheFilters) {
  const int32_t n = 48;
  filter_settings s = test::settings_of(bands_up_to(6), 5, 7, 0, n + 1, n);
  s.ind_interval_weights = 1;
  sample_record r = sample_record::even(n, 1000.0, 1.0);
  std::mt19937 gen(99);
  std::normal_distribution<double> g(0.0, 3.0);
  for (int32_t k = 1; k <= n; ++k) r.value(k, 1) = static_cast<float>(5000.0 + g(gen));
  filter_run run;  // no answers: a "stop:" question would end the test
  const filter_window win = window_of(r, 1, n, 1);
  EXPECT_NO_THROW(run.call(s, r, test::waves_of({28.9841042}), win));
  EXPECT_EQ(run.f.console.str(), "");
  const matrix full = test::design_of(test::taus_of(r, win), n / 2.0, 7, test::design_freqs(s));
  matrix A(n, s.ncol_used);
  for (int j = 0; j < s.ncol_used; ++j)
    for (int i = 0; i < n; ++i) A(i, j) = full(i, j);
  const matrix Q = test::gram_schmidt_q(A);
  for (int j = 2; j <= s.ncol_used; ++j)
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(run.st.coef(i, j), static_cast<double>(Q(i - 1, j - 1)), 1e-9) << j;
  for (int j = s.ncol_used + 1; j <= s.ncol_design; ++j)
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(std::isfinite(run.st.coef(i, j))) << j;
  EXPECT_TRUE(std::isfinite(run.noise));
  EXPECT_GT(run.noise, 1.0);
  EXPECT_LT(run.noise, 5.0);
}

}  // namespace
}  // namespace qor

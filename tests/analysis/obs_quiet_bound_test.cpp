// Interval weights, the bound of the windows far quieter than the others:
// it follows the degrees of freedom of each window's noise, so that real
// windows of few degrees of freedom stay, while days filled by a line are
// still left out.  Three years of hourly data like a gravity record (a
// level, a drift, the main tides, white noise of 3 nm/s**2) lost 37 of 1547
// windows at 17 hours, 3 of 1468 at 18 hours and 28 of 1096 at 24 hours with
// nine bands and drift degree 3 to the bound of 1/20 held whatever the
// degrees of freedom; now they keep every window.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/filters_support.hpp"
#include "analysis/obs_equations.hpp"
#include "setup_support.hpp"

namespace qor {
namespace {

// The bound as a part of the median noise: sqrt(q / nu) with q the lower
// 1e-6 quantile of chi^2_nu (pi/2 1e-12 for nu = 1, -2 ln(1 - 1e-6) for
// nu = 2), at most 1/20.
TEST(ObsQuietBound, BoundOfTheDegreesOfFreedom) {
  struct row {
    int32_t dof;
    double ratio, tol;
  };
  const row rows[] = {
      {-3, 0.0, 0.0},         {0, 0.0, 0.0},           {1, std::sqrt(M_PI / 2.0) * 1e-6, 1e-12},
      {2, 1e-3, 1e-9},        {3, 0.00897794, 1e-8},   {4, 0.0265978, 1e-7},
      {5, 1.0 / 20.0, 0.0},   {9, 1.0 / 20.0, 0.0},    {127, 1.0 / 20.0, 0.0},
  };
  far_quieter_ratios memo;
  for (const row& r : rows) {
    SCOPED_TRACE(r.dof);
    EXPECT_NEAR(far_quieter_ratio(r.dof), r.ratio, r.tol);
    EXPECT_EQ(memo.of(r.dof), far_quieter_ratio(r.dof));
    EXPECT_EQ(memo.of(r.dof), far_quieter_ratio(r.dof));
  }
  // The window of the example station at 17 hours that was left out:
  // noise 0.0355 against the median 1.0933, two degrees of freedom now.
  EXPECT_FALSE(far_quieter_than_the_others(0.03547719, 1.09325926, far_quieter_ratio(2)));
  EXPECT_TRUE(far_quieter_than_the_others(0.03547719, 1.09325926, far_quieter_ratio(7)));
}

// `years` of hourly data from 2023 in windows of n samples.
struct gravity_record {
  test::setup_fixture t;
  filter_settings s;
  gravity_record(int32_t n, int32_t power_drift, int32_t nbands, double years, unsigned seed) {
    const int32_t nmdata = static_cast<int32_t>(years * 8766.0);
    t.hourly_series(nmdata);
    std::mt19937 gen(seed);
    std::normal_distribution<double> g(0.0, 3.0);
    const double speeds[5] = {13.9430356, 15.0410686, 28.4397295, 28.9841042, 30.0};
    const double amps[5] = {350.0, 480.0, 100.0, 500.0, 230.0};
    for (int32_t k = 1; k <= nmdata; ++k) {
      double y = 5000.0 + 0.02 * k + g(gen);
      for (int w = 0; w < 5; ++w) y += amps[w] * std::cos(speeds[w] * test::deg2rad * t.ds.thr(k) + w);
      t.ds.y(k, 1) = static_cast<float>(std::round(y * 1000.0) / 1000.0);  // three decimals, as a data file
    }
    const int32_t nw = nmdata / n;
    t.ds.allocate_windows(nw);
    t.ds.nmwindows = nw;
    for (int32_t w = 1; w <= nw; ++w) {
      t.ds.window(1, w) = n * (w - 1) + 1;
      t.ds.window(2, w) = n * w;
      t.ds.window(3, w) = 1;
      t.ds.flag(w) = w;
    }
    t.ds.block(2, 1) = nw;
    t.ds.nmdata_window_max = n + 1;
    std::vector<double> bands;
    for (int b = 1; b <= nbands; ++b) bands.push_back(15.0 * b);
    s = test::settings_of(bands, 1, power_drift, 0, n + 1, n);
    s.ind_interval_weights = 1;
  }
  // Window w on the straight line between the data before and after it.
  void fill(int32_t w) {
    const int32_t i1 = t.ds.window(1, w), i2 = t.ds.window(2, w);
    const double a = t.ds.y(i1 - 1, 1), b = t.ds.y(i2 + 1, 1);
    for (int32_t i = i1; i <= i2; ++i) {
      const double v = a + (b - a) * (i - i1 + 1) / (i2 - i1 + 2);
      t.ds.y(i, 1) = static_cast<float>(std::round(v * 1000.0) / 1000.0);
    }
  }
  std::vector<int32_t> flags() {
    std::vector<int32_t> f(static_cast<std::size_t>(t.ds.nmwindows), 0);
    FLAG_WINDOWS_WITHOUT_NOISE(t.f.ctx, s, filter_series_of(t.ds, 1), t.ds, 60.0, f);
    return f;
  }
};

int32_t count_of(const std::vector<int32_t>& flags) {
  int32_t n = 0;
  for (const int32_t f : flags) n += f != 0;
  return n;
}

TEST(ObsQuietBound, ThreeYearsOfRealLikeDataKeepEveryWindow) {
  struct keep_case {
    int32_t n, power_drift, nbands, windows;
  };
  const keep_case cases[] = {
      {17, 2, 6, 1546},  // 2 degrees of freedom (the fixed wave has no room)
      {18, 2, 6, 1461},  // 1
      {24, 3, 9, 1095},  // 2
      {24, 2, 9, 1095},  // 1
      {24, 2, 6, 1095},  // 7
  };
  for (const keep_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " h, degree " + std::to_string(c.power_drift) + ", " +
                 std::to_string(c.nbands) + " bands");
    gravity_record g(c.n, c.power_drift, c.nbands, 3.0, 20230101u + static_cast<unsigned>(c.n));
    EXPECT_EQ(g.t.ds.nmwindows, c.windows);
    EXPECT_EQ(count_of(g.flags()), 0);
    EXPECT_EQ(g.t.console().find("eliminated"), std::string::npos);
  }
}

// A day filled by a line at 24 hours is still left out with drift degrees
// 0 to 3 (9 to 6 degrees of freedom): its noise is the rounding of its
// three decimals, some 1e-4 of the median; no other window goes.
TEST(ObsQuietBound, DayFilledByALineIsStillLeftOut) {
  for (int32_t degree = 0; degree <= 3; ++degree) {
    SCOPED_TRACE(degree);
    gravity_record g(24, degree, 6, 0.25, 77u + static_cast<unsigned>(degree));
    g.fill(40);
    const std::vector<int32_t> flags = g.flags();
    EXPECT_EQ(flags[39], 1);
    EXPECT_EQ(count_of(flags), 1);
    EXPECT_NE(g.t.console().find(" window far quieter than the others, eliminated:    40"), std::string::npos);
  }
}

}  // namespace
}  // namespace qor

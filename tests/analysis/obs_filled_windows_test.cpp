// Gaps filled by interpolation under interval weights.  A window that is a
// straight line between the data before and after it has, after the window
// filters, no noise but the rounding of its values, and its weight 1/noise
// would outweigh the whole record.  Such a window (a filled day, each day of
// a filled stretch) is reported and left out exactly as a window of the
// bad-interval list; a window filled only in part keeps its place with its
// own weight; and the windows of a record whose noise changes tenfold
// between quiet and stormy days all stay.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "interval_weights_support.hpp"
#include "setup_support.hpp"
#include "support/synthetic_tides.hpp"

namespace qor {
namespace {

constexpr int32_t nm_days = 40;

// The white noise of each day of the record.
using noise_of_day = std::function<double(int32_t day)>;
double white_noise_of_1(int32_t) { return 1.0; }

// A synthetic record of 40 hourly days (the main groups with the known
// parameters of main_groups_truth, a drift 40 + 0.8 per day and white noise
// of its day's size), drift degree 2 as in the example station, interval
// weights on, and `change` applied to the series before the build (a fill,
// a bad-interval flag).
struct filled_build : test::interval_weights_build {
  filled_build(const change_fn& change, const noise_of_day& sigma)
      : interval_weights_build(nm_days, 2, record_of(sigma), change) {}

  // The main groups, the drift and the noise of each day.
  static change_fn record_of(const noise_of_day& sigma) {
    return [sigma](test::setup_fixture& t) {
      std::mt19937 gen(20240621);
      std::normal_distribution<double> noise(0.0, 1.0);
      const double t0 = t.ds.thr(1);
      test::synthetic_tides(
          t, [&](const std::string& name, double) { return test::main_groups_truth(name, test::group_of(t.a, name)); },
          [&](double thr) {
            const double days = (thr - t0) / 24.0;
            return 40.0 + 0.8 * days + sigma(static_cast<int32_t>(days)) * noise(gen);
          });
    };
  }
};

// The data i1 .. i2 replaced by the straight line between the data before
// and after them, with the three decimals a data file keeps.
void fill_line(test::setup_fixture& t, int32_t i1, int32_t i2) {
  const double a = t.ds.y(i1 - 1, 1), b = t.ds.y(i2 + 1, 1);
  for (int32_t i = i1; i <= i2; ++i) {
    const double v = a + (b - a) * (i - i1 + 1) / (i2 - i1 + 2);
    t.ds.y(i, 1) = static_cast<float>(std::round(v * 1000.0) / 1000.0);
  }
}

// Windows w1 .. w2 filled whole.
test::interval_weights_build::change_fn filled_windows(int32_t w1, int32_t w2) {
  return [w1, w2](test::setup_fixture& t) { fill_line(t, t.ds.window(1, w1), t.ds.window(2, w2)); };
}

// The same, and the windows listed in the bad-interval list as well.
test::interval_weights_build::change_fn listed_windows(int32_t w1, int32_t w2) {
  return [w1, w2](test::setup_fixture& t) {
    filled_windows(w1, w2)(t);
    for (int32_t w = w1; w <= w2; ++w) t.a.window_elim_flags[static_cast<std::size_t>(w - 1)] = 1;
  };
}

// The report line of window w, up to its noise.
std::string report_of(int32_t w, const char* dates) {
  char text[160];
  std::snprintf(text, sizeof text, " window far quieter than the others, eliminated:%6d  %s  noise:", w, dates);
  return text;
}

// A filled day and a filled stretch of two days: each filled window is
// reported with its dates and left out; the equations, the estimates and
// their MSDs are those of the same record with the filled windows in the
// bad-interval list, and the main groups keep their known parameters.
TEST(ObsFilledWindows, FilledWindowsAreReportedAndLeftOutAsBadIntervals) {
  struct fill_case {
    const char* name;
    int32_t w1, w2;
    std::vector<const char*> dates;  // of each filled window
  };
  const fill_case cases[] = {
      {"a filled day", 20, 20, {"2023.01.20.00.00.00 - 2023.01.20.23.00.00"}},
      {"a filled stretch of two days", 20, 21,
       {"2023.01.20.00.00.00 - 2023.01.20.23.00.00", "2023.01.21.00.00.00 - 2023.01.21.23.00.00"}},
  };
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    filled_build dropped(filled_windows(c.w1, c.w2), white_noise_of_1);
    // The run log lies in the working folder of the build, which the next
    // build changes.
    const std::string console = dropped.t.console(), log = dropped.t.log();
    filled_build listed(listed_windows(c.w1, c.w2), white_noise_of_1);
    for (int32_t w = c.w1; w <= c.w2; ++w) {
      const std::string report = report_of(w, c.dates[static_cast<std::size_t>(w - c.w1)]);
      EXPECT_NE(console.find(report), std::string::npos) << report;
      EXPECT_NE(log.find(report), std::string::npos) << report;
      EXPECT_EQ(dropped.sol.window_elim_flags[static_cast<std::size_t>(w - 1)], 1);
    }
    EXPECT_EQ(console.find("window without noise"), std::string::npos);
    EXPECT_EQ(listed.t.console().find("quieter"), std::string::npos);
    EXPECT_EQ(dropped.sol.nm_windows_used, nm_days - (c.w2 - c.w1 + 1));
    EXPECT_EQ(dropped.sol.window_elim_flags, listed.sol.window_elim_flags);
    EXPECT_EQ(dropped.sol.window_noise, listed.sol.window_noise);
    EXPECT_EQ(dropped.sol.weight_mean, listed.sol.weight_mean);
    EXPECT_EQ(dropped.sol.amat_rows, listed.sol.amat_rows);
    EXPECT_EQ(dropped.sol.xunkn, listed.sol.xunkn);
    EXPECT_EQ(dropped.sol.msd_unkn, listed.sol.msd_unkn);
    EXPECT_EQ(dropped.sol.errmsydata, listed.sol.errmsydata);
    test::expect_main_groups_truth(dropped.t.a, dropped.sol, 3.0);  // within 3 MSD
  }
}

// The report: the window, its first and last datum as dates, its noise and
// the median noise of the windows; the noise is the rounding of the filled
// values, far below the median of a record of white noise 1 (about 0.85:
// the residual of the design keeps n - 17 of the 24 degrees of freedom, and
// the noise is divided by n - 15, the filters in use).
TEST(ObsFilledWindows, ReportGivesTheNoiseAndTheMedian) {
  filled_build b(filled_windows(20, 20), white_noise_of_1);
  const std::string console = b.t.console();
  const std::string report = report_of(20, "2023.01.20.00.00.00 - 2023.01.20.23.00.00");
  const auto at = console.find(report);
  ASSERT_NE(at, std::string::npos);
  const std::string line = console.substr(at, console.find('\n', at) - at);
  double noise = -1.0, median = -1.0;
  ASSERT_EQ(std::sscanf(line.c_str() + report.size(), "%lf median:%lf", &noise, &median), 2) << line;
  EXPECT_GT(noise, 0.0);
  EXPECT_LT(noise, 1e-3);
  EXPECT_GT(median, 0.6);
  EXPECT_LT(median, 1.0);
  EXPECT_EQ(line.size(), report.size() + 14 + 9 + 14) << line;
}

// The report lines as gfortran writes their layouts (the generator is
// gfortran/quiet_window.f90): a window far quieter than the others, one
// whose median does not fit its field, and a window without noise; a
// window of ordinary noise is neither reported nor left out.
TEST(ObsFilledWindows, ReportLayoutAsGfortranWritesIt) {
  struct layout_case {
    int32_t w;
    double noise, median;
    bool left_out;
    const char* line;
  };
  const layout_case cases[] = {
      {40, 2.38482203e-4, 2.42811595, true,
       " window far quieter than the others, eliminated:    40  2023.02.09.00.00.00 - 2023.02.09.23.00.00  noise:    "
       "0.00023848  median:    2.42811595\n"},
      {7, 0.21291484, 5.87914871, true,
       " window far quieter than the others, eliminated:     7  2023.01.07.00.00.00 - 2023.01.07.23.00.00  noise:    "
       "0.21291484  median:    5.87914871\n"},
      {2, 1.5, 123456.789, true,
       " window far quieter than the others, eliminated:     2  2023.01.02.00.00.00 - 2023.01.02.23.00.00  noise:    "
       "1.50000000  median:**************\n"},
      {40, 0.0, 2.42811595, true, " window without noise, eliminated:    40\n"},
      {40, 0.2, 2.42811595, false, ""},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.line);
    test::setup_fixture t;
    t.hourly_series(24 * nm_days);
    // The noise of 24 hourly samples beside 17 design columns: 7 degrees of
    // freedom, the bound 1/20 of the median.
    EXPECT_EQ(window_left_out_for_noise(t.f.ctx, t.ds, c.w, c.noise, c.median, far_quieter_ratio(7)), c.left_out);
    EXPECT_EQ(t.console(), c.line);
    EXPECT_EQ(t.log(), c.line);
  }
}

// A window filled by the line over 12 of its 24 hours keeps its place: it
// is not reported, its noise (the tides the line misses) gives it a finite
// weight, and the main groups keep their known parameters.
TEST(ObsFilledWindows, HalfFilledWindowKeepsItsPlace) {
  filled_build b(
      [](test::setup_fixture& t) {
        const int32_t first = t.ds.window(1, 20);
        fill_line(t, first + 6, first + 17);
      },
      white_noise_of_1);
  EXPECT_EQ(b.t.console().find("quieter"), std::string::npos);
  EXPECT_EQ(b.t.console().find("without noise"), std::string::npos);
  EXPECT_EQ(b.sol.window_elim_flags[19], 0);
  EXPECT_EQ(b.sol.nm_windows_used, nm_days);
  const double noise = b.sol.window_noise[19];
  EXPECT_TRUE(std::isfinite(noise));
  EXPECT_GT(noise, 1.0);
  test::expect_main_groups_truth(b.t.a, b.sol, 3.0);
}

// Real noise changes with the weather: a record of quiet days (noise 0.3),
// ordinary days (1) and stormy days (3), ten times the quiet ones, keeps
// every window.
TEST(ObsFilledWindows, QuietAndStormyDaysAllStay) {
  const noise_of_day weather = [](int32_t day) { return day % 5 == 0 ? 0.3 : day % 7 == 3 ? 3.0 : 1.0; };
  filled_build b([](test::setup_fixture&) {}, weather);
  EXPECT_EQ(b.t.console().find("quieter"), std::string::npos);
  EXPECT_EQ(b.sol.nm_windows_used, nm_days);
  test::expect_main_groups_truth(b.t.a, b.sol, 3.0);
}

// The bound: a window whose noise has 5 or more degrees of freedom is far
// quieter than the others when its noise lies below 1/20 of the median
// noise of the windows that take part.
TEST(ObsFilledWindows, FarQuieterIsBelowATwentiethOfTheMedian) {
  struct bound_case {
    double noise, median;
    bool quieter;
  };
  const bound_case cases[] = {
      {0.049, 1.0, true},  {0.051, 1.0, false}, {2.4e-4, 2.43, true}, {0.31, 1.0, false},
      {1e-30, 0.0, false},  // no window with noise: none stands out
  };
  for (const bound_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.noise) + " of " + std::to_string(c.median));
    for (const int32_t dof : {5, 7, 9, 40})
      EXPECT_EQ(far_quieter_than_the_others(c.noise, c.median, far_quieter_ratio(dof)), c.quieter) << dof;
  }
  const std::vector<double> noise{3.0, 2.0, 1e-4, 4.0, 5.0, 0.0};
  const std::vector<int32_t> flags{0, 0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(median_noise(noise, flags), 3.0);
}

}  // namespace
}  // namespace qor

// Option values that size the set-up of the analysis, held against what the
// run can hold before any array or loop exists: the columns of the window
// filters against the samples of the longest window, the unknowns of the
// zero line against the windows, all unknowns against the packed normal
// matrix, the steps of the non-tidal interval against their counter; and
// the ranges of the moving elimination and the time-variation segments with
// window numbers near the top of the 32-bit integers.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/moving_elim.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/segments.hpp"
#include "setup_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::setup_fixture;
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// The filter design of P = power_drift + 1 polynomial columns and a sine and
// a cosine per frequency, against windows of 24 samples (nmdata_window_max
// 25): 24 columns pass, 25 end the run with the design, its columns and the
// samples, and the hints of the failure lines of the filters; no factor is
// tried, so the lines of a failed inversion are not shown.  The orthogonal
// filters count the bands only: the fixed waves of the interval weights
// are columns of the filters through inversion alone.
TEST(SetupSizes, FilterColumnsAgainstTheLongestWindow) {
  struct row {
    int32_t power_drift, nmomegas, nmomegas_design, inversion;
    bool stops;
    const char* columns_line;
  };
  const row rows[] = {
      {11, 6, 6, 0, false, ""},
      {12, 6, 6, 0, true,
       "   the design of the filters has 25 columns (>F-POWER-DRIFT: 12, 6 frequencies), a window holds at most 24 "
       "samples; no inversion was tried"},
      {0, 12, 12, 0, true,
       "   the design of the filters has 25 columns (>F-POWER-DRIFT: 0, 12 frequencies), a window holds at most 24 "
       "samples; no inversion was tried"},
      // Six bands and six fixed waves: 13 columns for the orthogonal filters,
      // 25 for the filters through inversion.
      {0, 6, 12, 0, false, ""},
      {0, 6, 12, 1, true,
       "   the design of the filters through inversion has 25 columns (>F-POWER-DRIFT: 0, 6 frequencies and 6 fixed "
       "waves of the interval weights), a window holds at most 24 samples; no inversion was tried"},
      {int_max, 6, 6, 0, true,
       "   the design of the filters has 2147483660 columns (>F-POWER-DRIFT: 2147483647, 6 frequencies), a window "
       "holds at most 24 samples; no inversion was tried"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.columns_line);
    setup_fixture t("co\n");
    t.st.rec.power_drift = r.power_drift;
    t.st.rec.nmomegas = r.nmomegas;
    t.st.rec.nmomegas_design = r.nmomegas_design;
    t.st.rec.ind_filt_inversion = r.inversion;
    if (!r.stops) {
      EXPECT_NO_THROW(check_filter_columns(t.f.ctx, t.st.rec, 25));
      EXPECT_EQ(t.console(), "");
      continue;
    }
    // The run ends also after "co": there is no window to design filters for.
    EXPECT_THROW(check_filter_columns(t.f.ctx, t.st.rec, 25), planned_stop);
    const std::vector<std::string> lines = test::lines_of(t.console());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], " Attention!");
    EXPECT_EQ(lines[1], r.columns_line);
    EXPECT_EQ(lines[2], "   most likely too many filters frequencies nmomegas:" + std::string(r.nmomegas < 10 ? "     " : "    ") +
                            std::to_string(r.nmomegas));
    EXPECT_EQ(lines[3], "   for a too short time window twindow:         24.0000");
    EXPECT_EQ(t.console().find("illness"), std::string::npos);
    EXPECT_NE(t.console().find(" >the execution will stop, press \"enter\":  "), std::string::npos);
    EXPECT_NE(t.log().find(std::string(r.columns_line).substr(1)), std::string::npos);
  }
}

// Under interval weights the window noise needs a sample beyond the
// columns of the filters in use: 23 columns (drift degree 10, six bands)
// leave one of 24, 24 columns none, whatever the fixed waves.
TEST(SetupSizes, WindowNoiseNeedsASampleBeyondTheFilters) {
  struct row {
    int32_t power_drift, weights_mode;
    bool stops;
  };
  for (const row r : {row{10, 1, false}, row{11, 1, true}, row{11, 0, false}}) {
    SCOPED_TRACE(r.power_drift);
    setup_fixture t("co\n");
    t.st.rec.power_drift = r.power_drift;
    t.st.rec.nmomegas = 6;
    t.st.rec.nmomegas_design = 7;
    t.st.rec.ind_interval_weights = 1;
    t.st.rec.ind_weights_mode = r.weights_mode;
    if (!r.stops) {
      EXPECT_NO_THROW(check_filter_columns(t.f.ctx, t.st.rec, 25));
      EXPECT_EQ(t.console(), "");
      continue;
    }
    EXPECT_THROW(check_filter_columns(t.f.ctx, t.st.rec, 25), planned_stop);
    const std::vector<std::string> lines = test::lines_of(t.console());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "   the window noise of the interval weights needs more samples than the 24 columns of the filters in "
              "use (>F-POWER-DRIFT: 11, 6 frequencies), a window holds at most 24 samples; no inversion was tried");
  }
}

// The unknowns of the zero line sit in the filter-0 rows, one per window:
// 10 windows hold at most 10 of them.
TEST(SetupSizes, ZeroLineUnknownsAgainstTheWindows) {
  struct row {
    int32_t nm_zpolyn, nm_zfreq, nm_z_channels;
    bool stops;
  };
  const row rows[] = {
      {10, 0, 0, false}, {11, 0, 0, true}, {4, 3, 0, false}, {4, 3, 1, true}, {int_max, 0, 0, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.nm_zpolyn << " " << r.nm_zfreq << " " << r.nm_z_channels);
    setup_fixture t;
    t.st.com.ind_z = 1;
    t.st.com.nm_zpolyn = r.nm_zpolyn;
    t.st.com.zpolyn_given = true;  // as a >Z-K-DEGREE-POLYN: line gives it
    t.st.com.nm_zfreq = r.nm_zfreq;
    t.st.com.nm_z_channels = r.nm_z_channels;
    t.a.nm_z_regr = r.nm_z_channels;
    t.a.groups.nmgroups = 3;
    if (!r.stops) {
      EXPECT_NO_THROW(check_unknowns(t.f.ctx, t.st, t.a, 10));
      continue;
    }
    EXPECT_THROW(check_unknowns(t.f.ctx, t.st, t.a, 10), planned_stop);
    EXPECT_NE(t.console().find("unknowns (>Z-K-DEGREE-POLYN: " + std::to_string(int64_t{r.nm_zpolyn} - 1) +
                               ", jump segments 1, Z frequencies " + std::to_string(r.nm_zfreq) + ", Z channels " +
                               std::to_string(r.nm_z_channels) +
                               "), but the 10 time windows give it only 10 equations:"),
              std::string::npos)
        << t.console();
  }
}

TEST(SetupSizes, AllUnknownsAgainstThePackedMatrix) {
  setup_fixture t;
  t.st.com.ind_z = 1;
  t.st.com.nm_zpolyn = nunkn_max - 2 * 100;
  t.a.groups.nmgroups = 100;
  EXPECT_NO_THROW(check_unknowns(t.f.ctx, t.st, t.a, int_max));
  t.st.com.nm_zpolyn += 1;
  EXPECT_THROW(check_unknowns(t.f.ctx, t.st, t.a, int_max), planned_stop);
  EXPECT_NE(t.console().find(" stop 65536 unknowns are more than the 65535 of the normal equations:"),
            std::string::npos);
}

TEST(SetupSizes, NonTidalStepsAgainstTheirCounter) {
  setup_fixture t;
  EXPECT_NO_THROW(check_nontidal_interval(t.f.ctx, {0.5, 1.5, 1.0 / 2147483646.5}));
  EXPECT_EQ(nontidal_steps({0.5, 1.5, 1.0 / 2147483646.5}), 2147483646);
  EXPECT_THROW(check_nontidal_interval(t.f.ctx, {0.5, 1.5, 1e-10}), planned_stop);
  EXPECT_NE(t.console().find(" the non-tidal interval has more steps than can be counted (deg/h):    0.50000000"),
            std::string::npos)
      << t.console();
}

// Ranges of the moving elimination with values near the top of the 32-bit
// integers: the range ends at most at the last window and the ranges never
// outnumber the windows.
TEST(SetupSizes, MovingEliminationNearTheIntegerLimits) {
  using range = std::array<int32_t, 2>;
  struct row {
    std::array<int32_t, 4> moving_elim;
    std::vector<range> expected;
  };
  const std::vector<row> rows{
      {{2, 0, int_max, 1}, {{1, 61}}},  // longer than the record: one range of all windows
      {{int_max, 0, 10, 5}, {{52, 61}}},
      {{1, 0, 10, int_max}, {{1, 10}, {52, 61}}},
      {{1, int_max, 10, 30}, {{1, 10}, {31, 40}, {52, 61}}},
      {{60, 0, int_max, int_max}, {{1, 61}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.moving_elim[0] << "," << r.moving_elim[1] << "," << r.moving_elim[2]
                                      << "," << r.moving_elim[3]);
    EXPECT_EQ(moving_elim_ranges(r.moving_elim, 61), r.expected);
  }
  EXPECT_EQ(moving_elim_ranges({1, 0, 1, 1}, 61).size(), 61u);
  EXPECT_THROW(moving_elim_ranges({1, -5, 10, 5}, 61), std::invalid_argument);
  EXPECT_THROW(moving_elim_ranges({1, 0, std::numeric_limits<int32_t>::min(), 0}, 61), std::invalid_argument);
}

TEST(SetupSizes, TimeVariationSegmentsNearTheIntegerLimits) {
  using seg = std::vector<std::array<int32_t, 2>>;
  EXPECT_EQ(form_tv_segments(61, 10, int_max), (seg{{1, 10}}));  // the next start lies beyond the windows
  EXPECT_EQ(form_tv_segments(61, int_max, int_max), (seg{{1, 61}}));
  EXPECT_EQ(form_tv_segments(int_max, 2, int_max - 1), (seg{{1, 2}, {int_max - 1, int_max}}));
}

// The grouping variants of a segment as long as the record, or longer, are
// those of the record.
TEST(SetupSizes, RecordDaysOfASegmentLongerThanTheRecord) {
  const double last = 60.0 * 24.0 - 1.0;  // 60 days of hourly data
  EXPECT_EQ(record_days(0.0, last, 89478485, 24.0), 60);
  EXPECT_EQ(record_days(0.0, last, int_max, 1.0e6), 60);
  EXPECT_EQ(record_days(0.0, last, 60, 24.0), 60);
  EXPECT_EQ(record_days(0.0, last, 59, 24.0), 59);
}

// The arrays of the filters that the memory does not hold are named in the
// run-time error.  (The length of 2147483647 x 2147483647 values passes
// what an array can have, so nothing is allocated.)
TEST(SetupSizes, FilterArraysAreNamedWhenTheyCannotBeHeld) {
  filter_settings s;
  volatile int32_t big = int_max;
  s.nmdata_window_max = big;
  s.ncol_design = big;
  filter_outputs out;
  try {
    out.allocate(s, 1, 1);
    ADD_FAILURE() << "no io_error";
  } catch (const io_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "no memory for filt_coef_saved, the coefficients of the saved filters: 4611686014132420609 values of 8 "
              "bytes (36893488113059364872 bytes)");
  }
}

}  // namespace
}  // namespace qor

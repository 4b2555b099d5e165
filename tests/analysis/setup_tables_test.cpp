// The tables of the analysis set-up: time-variation segments, grouping
// variants by record length, regression sets.

#include <gtest/gtest.h>

#include "setup_support.hpp"
#include "shared/calendar.hpp"

namespace qor {
namespace {

using seg = std::vector<std::array<int32_t, 2>>;

TEST(SetupTables, TimeVariationSegments) {
  struct row {
    int32_t nmwindows, length, step;
    seg expect;
  };
  const row rows[] = {
      {30, 0, 0, {{1, 30}}},                                   // no segments
      {30, -5, 0, {{1, 30}}},                                  // a negative length: no segments
      {30, 40, 5, {{1, 30}}},                                  // longer than the record: one segment
      {30, 30, 5, {{1, 30}}},
      {30, 10, 10, {{1, 10}, {11, 20}, {21, 30}}},
      {30, 10, 7, {{1, 10}, {8, 17}, {15, 24}, {21, 30}}},     // the last one ends at the last window
      {10, 4, 3, {{1, 4}, {4, 7}, {7, 10}}},
      {11, 4, 3, {{1, 4}, {4, 7}, {7, 10}, {8, 11}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.nmwindows << " " << r.length << " " << r.step);
    EXPECT_EQ(form_tv_segments(r.nmwindows, r.length, r.step), r.expect);
  }
  EXPECT_THROW(form_tv_segments(30, 10, 0), std::invalid_argument);
}

// Overlapping windows (24 h long, 12 h apart): more segments than the
// record length divided by the segment step suggests, each of the full
// length and inside the table.
TEST(SetupTables, SegmentsOfOverlappingWindows) {
  const int32_t nmwindows = 59;  // 30 days of windows 24 h long every 12 h
  const seg s = form_tv_segments(nmwindows, 10, 5);
  ASSERT_EQ(s.size(), 11u);
  for (const auto& x : s) {
    EXPECT_EQ(x[1] - x[0] + 1, 10);
    EXPECT_GE(x[0], 1);
    EXPECT_LE(x[1], nmwindows);
  }
  EXPECT_EQ(s.back()[1], nmwindows);
  EXPECT_LE(s.size(), static_cast<std::size_t>(nmwindows / 5 + 2));
}

TEST(SetupTables, RecordDays) {
  EXPECT_EQ(record_days(0.0, 729.0 * 24.0 + 23.0, 0, 24.0), 730);  // 730 days of hourly data
  EXPECT_EQ(record_days(0.0, 11.0, 0, 24.0), 1);                   // half a day rounds up
  EXPECT_EQ(record_days(0.0, 10.0, 0, 24.0), 0);
  EXPECT_EQ(record_days(0.0, 1e5, 30, 24.0), 30);                  // the length of one segment
  EXPECT_EQ(record_days(0.0, 1e5, 30, 36.0), 45);
}

TEST(SetupTables, AutomaticGroupingVariants) {
  struct row {
    int32_t days, lp_in, dsd_in, lp, dsd;
  };
  const row rows[] = {
      {730, -1, -1, 0, 30},   {731, -1, -1, 1, 30},    {9, -1, -1, 0, 2},     {10, -1, -1, 0, 6},
      {28, -1, -1, 0, 6},     {29, -1, -1, 0, 11},     {177, -1, -1, 0, 11},  {178, -1, -1, 0, 13},
      {357, -1, -1, 0, 13},   {358, -1, -1, 0, 14},    {719, -1, -1, 0, 14},  {720, -1, -1, 0, 30},
      {1084, -1, -1, 1, 30},  {1085, -1, -1, 1, 50},   {1799, -1, -1, 1, 50}, {1800, -1, -1, 1, 63},
      {5000, -1, -1, 1, 63},  {0, -1, -1, 0, 2},
      {2000, 0, 11, 0, 11},   // variants given by option are kept
      {100, 2, 6, 2, 6},
      {800, -3, 0, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.days);
    std::array<int32_t, 7> v{r.lp_in, r.dsd_in, 2, 2, 2, 0, 1};
    choose_grouping_variants(v, r.days);
    EXPECT_EQ(v[0], r.lp);
    EXPECT_EQ(v[1], r.dsd);
    EXPECT_EQ(v[2], 2);
    EXPECT_EQ(v[6], 1);
  }
}

// Regression sets of each mode.
TEST(SetupTables, RegressionSetsByMode) {
  struct row {
    int32_t mode, n;
    int32_t sets;
    std::array<int32_t, 13> groups;
  };
  const row rows[] = {
      {0, 0, 6, {}},
      {1, 0, 1, {}},
      {3, 0, 4, {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
      {4, 0, 3, {0, 1, 2, 3, 1, 2, 3, 1, 9, 9, 9, 9, 9}},  // weekdays: slots 1 to 7 only
  };
  for (const row& r : rows) {
    test::setup_fixture t;
    t.hourly_series(240);
    t.st.com.mode_regr_segments = r.mode;
    t.st.com.nr_regr_groups = r.groups;
    form_regression_sets(t.f.ctx, t.st, t.ds, t.a);
    EXPECT_EQ(t.a.nm_regr_sets, r.sets) << r.mode;
  }
}

TEST(SetupTables, EqualSegments) {
  struct row {
    int32_t n_asked, n;
    seg expect;
    bool message;
  };
  const row rows[] = {
      {3, 3, {{1, 4}, {5, 7}, {8, 10}}, false},
      {1, 1, {{1, 10}}, false},
      {10, 10, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}, false},
      {4, 4, {{1, 3}, {4, 6}, {7, 8}, {9, 10}}, false},
      {0, 1, {{1, 10}}, true},     // no segment asked for: one
      {12, 10, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.n_asked);
    test::setup_fixture t;
    t.hourly_series(240);  // 10 windows
    ASSERT_EQ(t.ds.nmwindows, 10);
    t.st.com.mode_regr_segments = 22;
    t.st.com.nr_regr_groups[0] = r.n_asked;
    form_regression_sets(t.f.ctx, t.st, t.ds, t.a);
    EXPECT_EQ(t.a.nm_regr_sets, r.n);
    EXPECT_EQ(t.st.com.mode_regr_segments, 2);
    EXPECT_EQ(t.st.com.nr_regr_groups[0], r.n);
    EXPECT_EQ(seg(t.a.segment_windows.begin(), t.a.segment_windows.begin() + r.n), r.expect);
    EXPECT_EQ(t.console().find("equal regression segments") != std::string::npos, r.message);
  }
}

// Segments by dates: relative dates are converted, a date after the record
// closes the last segment, and one is appended when the dates end before
// the last datum.
TEST(SetupTables, SegmentsByDates) {
  struct row {
    std::vector<double> dates;
    int32_t sets;
    seg expect;
    double appended;  // the date added, 0 when none
  };
  const double t0 = test::h2023;
  const double last = t0 + 239.0;  // the last datum of 10 windows
  const row rows[] = {
      {{t0 + 72.0}, 2, {{1, 3}, {4, 10}}, last + 10.0},
      {{t_not_set - 72.0, t0 + 168.5}, 3, {{1, 3}, {4, 8}, {9, 10}}, last + 10.0},  // 72 h after t_origin
      {{t0 + 96.0, t0 + 300.0}, 2, {{1, 4}, {5, 10}}, 0.0},                         // no date appended
      {{t0 - 500.0}, 2, {{1, 1}, {2, 10}}, last + 10.0},  // a date before the record opens segment 2 at once
  };
  for (const row& r : rows) {
    test::setup_fixture t;
    t.hourly_series(240);
    t.st.com.mode_regr_segments = 2;
    t.st.com.nr_regr_groups[0] = static_cast<int32_t>(r.dates.size());
    for (std::size_t k = 0; k < r.dates.size(); ++k) t.st.com.thr_regr_segments[k] = r.dates[k];
    t.a.thr_last = last;
    form_regression_sets(t.f.ctx, t.st, t.ds, t.a);
    EXPECT_EQ(t.a.nm_regr_sets, r.sets);
    EXPECT_EQ(t.st.com.nr_regr_groups[0], r.sets);
    EXPECT_EQ(seg(t.a.segment_windows.begin(), t.a.segment_windows.begin() + r.sets), r.expect);
    if (r.dates[0] < t_not_set) {
      EXPECT_DOUBLE_EQ(t.st.com.thr_regr_segments[0], t0 + 72.0);
    }
    EXPECT_DOUBLE_EQ(t.st.com.thr_regr_segments[r.dates.size()], r.appended);
  }
}

// A record before 1900 has negative epochs: its first window still opens
// the first segment.
TEST(SetupTables, SegmentsByDatesBefore1900) {
  test::setup_fixture t;
  t.hourly_series(240, -5000.0);
  t.st.com.t_origin = -5000.0;
  t.st.com.mode_regr_segments = 2;
  t.st.com.nr_regr_groups[0] = 1;
  t.st.com.thr_regr_segments[0] = -5000.0 + 120.0;
  t.a.thr_last = -5000.0 + 239.0;
  form_regression_sets(t.f.ctx, t.st, t.ds, t.a);
  ASSERT_EQ(t.a.nm_regr_sets, 2);
  EXPECT_EQ(t.a.segment_windows[0], (std::array<int32_t, 2>{1, 5}));
  EXPECT_EQ(t.a.segment_windows[1], (std::array<int32_t, 2>{6, 10}));
}

}  // namespace
}  // namespace qor

// The degree of the zero line that the analysis gives to the long-period
// groups it chooses itself: the whole years of the record, 1 to 6, lowered
// so that the shortest segment of the zero line (the record, or the shortest
// jump segment when each has a polynomial of its own) has no more unknowns
// than windows; the run log names the degree and why in one line.  A
// long-period variant or a Z polynomial given by option keeps its zero line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis.hpp"
#include "records/zero_line.hpp"
#include "setup_support.hpp"

namespace qor {
namespace {

using ::testing::HasSubstr;

TEST(RecordZeroLineDegree, WholeYearsOfTheRecordOneToSix) {
  struct row {
    int32_t days, degree;
  };
  for (const row& r : {row{0, 1}, row{365, 1}, row{366, 1}, row{730, 1}, row{731, 2}, row{1095, 2}, row{1096, 3},
                       row{1460, 3}, row{1461, 4}, row{2191, 5}, row{2192, 6}, row{20000, 6}})
    EXPECT_EQ(record_zero_line_degree(r.days), r.degree) << r.days;
}

TEST(RecordZeroLineDegree, NoMoreUnknownsThanTheWindowsOfTheShortestSegment) {
  struct row {
    int32_t degree;
    int64_t windows;
    int32_t kept;
  };
  for (const row& r : {row{3, 1096, 3}, row{3, 4, 3}, row{3, 3, 2}, row{3, 2, 1}, row{3, 1, 0}, row{3, 0, 0},
                       row{6, 5, 4}, row{2, -1, 0}})
    EXPECT_EQ(degree_within_segment(r.degree, r.windows), r.kept) << r.degree << " " << r.windows;
}

// The run-log line of the choice, and the degree in the common options.
TEST(RecordZeroLineDegree, TheRunLogNamesTheDegreeAndWhy) {
  struct row {
    const char* name;
    int32_t days;
    int64_t windows;
    int32_t nmjumps_2, nm_zpol_segments;
    int32_t nm_zpolyn;
    const char* line;
  };
  const row rows[] = {
      {"three years", 1096, 1096, 0, 1, 4,
       " record of 1096 days: zero line of the long-period groups, a polynomial of degree 3 (the whole years of the "
       "record, at most 6)"},
      {"ten years", 3653, 3653, 0, 1, 7,
       " record of 3653 days: zero line of the long-period groups, a polynomial of degree 6 (the whole years of the "
       "record, at most 6)"},
      {"jump segments", 1096, 500, 1, 2, 4,
       " record of 1096 days: zero line of the long-period groups, a polynomial of degree 3 in every jump segment "
       "(the whole years of the record, at most 6)"},
      {"short jump segment", 1096, 2, 2, 3, 2,
       " record of 1096 days: zero line of the long-period groups, a polynomial of degree 1 in every jump segment "
       "(3 by the whole years of the record, at most 6, but the shortest jump segment has only 2 windows)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test::setup_fixture t;
    t.st.com.nmjumps_2 = r.nmjumps_2;
    t.st.com.nm_zpol_segments = r.nm_zpol_segments;
    choose_record_variants(t.f.ctx, t.st, r.days, r.windows);
    EXPECT_EQ(t.st.rec.variants_grouping[0], 1);
    EXPECT_EQ(t.st.com.nm_zpolyn, r.nm_zpolyn);
    EXPECT_EQ(t.st.com.ind_z, 1);
    EXPECT_EQ(t.log(), std::string(r.line) + "\n");
  }
}

// A zero line of one level per segment that jumps (or Z frequencies or Z
// channels) brought, without a degree given: it gets the degree, and the
// window weights that rule out a zero line of the analysis's own do not
// remove it.
TEST(RecordZeroLineDegree, ZeroLineOfTheJumpsGetsTheDegree) {
  for (const int32_t weights_mode : {0, 1}) {
    SCOPED_TRACE(weights_mode);
    test::setup_fixture t;
    t.st.com.nmjumps_2 = 1;
    t.st.com.nm_zpol_segments = 2;
    t.st.com.nm_zpolyn = 1;
    t.st.com.ind_z = 1;
    t.st.rec.ind_weights_mode = weights_mode;
    choose_record_variants(t.f.ctx, t.st, 1461, 700);
    EXPECT_EQ(t.st.rec.variants_grouping[0], 1);
    EXPECT_EQ(t.st.com.nm_zpolyn, 5);
    EXPECT_EQ(t.log(),
              " record of 1461 days: zero line of the long-period groups, a polynomial of degree 4 in every jump "
              "segment (the whole years of the record, at most 6)\n");
  }
}

// A long-period variant or a Z polynomial given by option: no line, and
// the zero line as given (degree 0 for a given variant without a degree).
TEST(RecordZeroLineDegree, GivenZeroLineKept) {
  struct row {
    int32_t lp, nm_zpolyn_in, nm_zpolyn;
  };
  for (const row& r : {row{1, 1, 1}, row{2, 1, 1}, row{-1, 1, 1}, row{-1, 3, 3}, row{1, 5, 5}}) {
    test::setup_fixture t;
    t.st.rec.variants_grouping[0] = r.lp;
    t.st.com.nm_zpolyn = r.nm_zpolyn_in;
    t.st.com.zpolyn_given = r.lp < 0;  // ">Z-K-DEGREE-POLYN:" given
    t.st.com.ind_z = 1;
    choose_record_variants(t.f.ctx, t.st, 1096, 1096);
    EXPECT_EQ(t.st.com.nm_zpolyn, r.nm_zpolyn) << r.lp;
    EXPECT_THAT(t.log(), ::testing::Not(HasSubstr("zero line")));
  }
}

// The windows of the shortest segment, counted as the observation
// equations count the jump segments: a new segment at every jump epoch at
// or before a window's centre; windows of the bad-interval list left out.
TEST(RecordZeroLineDegree, WindowsOfTheShortestSegment) {
  test::setup_fixture t;
  t.hourly_series(24 * 30);  // 30 windows of one day, centres at hh:30 of 11h
  const double day = 24.0, t0 = test::h2023;
  std::vector<int32_t> flags(30, 0);
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 30);
  flags[3] = flags[4] = 1;
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 28);

  // Jumps at the start of days 10 and 27: segments of 10, 17 and 3 windows.
  t.st.com.nmjumps_2 = 2;
  t.st.com.thr_jumps[0] = t0;
  t.st.com.thr_jumps[1] = t0 + 10 * day;
  t.st.com.thr_jumps[2] = t0 + 27 * day;
  t.st.com.thr_jumps[3] = t0 + 30 * day - 1.0;
  std::fill(flags.begin(), flags.end(), 0);
  t.st.com.nm_zpol_segments = 1;  // one polynomial for the whole record
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 30);
  t.st.com.nm_zpol_segments = 3;
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 3);
  flags[28] = 1;
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 2);
  flags[1] = flags[2] = flags[5] = flags[6] = flags[7] = flags[8] = flags[9] = 1;
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 2);
  flags[0] = flags[3] = flags[4] = 1;  // the first segment empty
  EXPECT_EQ(shortest_zero_line_segment(t.st, t.ds, flags), 0);
}

}  // namespace
}  // namespace qor

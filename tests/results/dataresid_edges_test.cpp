// The data residuals at their edges: which files and windows are written for
// the two output levels, overlapping windows, one sample per window, the
// marker lines of gaps and eliminated windows, and the distribution test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dataresid_support.hpp"

namespace qor {
namespace {

// The integer printed after a label on the console.
int32_t printed_int(const std::string& console, const std::string& label) {
  const auto p = console.find(label);
  if (p == std::string::npos) return -1;
  return std::stoi(console.substr(p + label.size(), 12));
}

// The thours of the sample rows of a residual file, in order.
std::vector<double> row_hours(const std::vector<std::string>& rows) {
  std::vector<double> h;
  for (const std::string& r : rows)
    if (!r.empty() && r[0] != '>') h.push_back(test::resid_thours(r));
  return h;
}

std::vector<double> hours_range(int32_t first, int32_t last) {
  std::vector<double> h;
  for (int32_t k = first; k <= last; ++k) h.push_back(k);
  return h;
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The marker lines and empty lines of a residual file, with the count of
// sample rows between them as "rows N".
std::vector<std::string> markers(const std::vector<std::string>& rows) {
  std::vector<std::string> m;
  int32_t n = 0;
  for (const std::string& r : rows) {
    if (!r.empty() && r[0] != '>') {
      ++n;
      continue;
    }
    if (n > 0) m.push_back("rows " + std::to_string(n));
    n = 0;
    m.push_back(r.empty() ? "(empty)" : r);
  }
  if (n > 0) m.push_back("rows " + std::to_string(n));
  return m;
}

// Output level 1: only resid_bad.dat, only the eliminated window processed,
// no residual for the distribution, drift_last left as it was.
TEST(DataresidEdges, LevelOneWritesTheEliminatedWindowsOnly) {
  test::resid_fixture r;
  r.hourly(72);
  r.t.st.rec.opt_a35 = 1;
  r.t.st.com.nm_int_dist = 50;
  r.start();
  r.sol.window_elim_flags[1] = 2;
  r.sol.drift_last = 7.5;
  r.run();
  EXPECT_TRUE(std::filesystem::exists("resid_bad.dat"));
  EXPECT_FALSE(std::filesystem::exists("resid_good.dat"));
  EXPECT_FALSE(std::filesystem::exists("resid_all.dat"));
  EXPECT_EQ(markers(r.rows_of("resid_bad.dat")), (std::vector<std::string>{">bad time window", "rows 24"}));
  EXPECT_EQ(row_hours(r.rows_of("resid_bad.dat")), hours_range(24, 47));
  // One drift row, for window 2 (centre 35.5 h).
  const std::vector<std::string> drift = test::lines_of(test::read_file("drift_MSD_estim.dat"));
  ASSERT_EQ(drift.size(), 15U);
  EXPECT_EQ(drift.back().substr(37, 10), "      35.5");
  EXPECT_EQ(printed_int(r.t.console(), "nr_resid:"), 0);
  EXPECT_DOUBLE_EQ(r.sol.drift_last, 7.5);
  EXPECT_TRUE(std::filesystem::exists("distribution.dat"));
}

// Level 2 with a gap of 6 hours before window 2 and window 3 eliminated:
// every break of the used data is marked once in resid_good.dat.
TEST(DataresidEdges, MarkersOfGapsAndEliminatedWindows) {
  test::resid_fixture r;
  const std::vector<double> hours = concat(hours_range(0, 23), hours_range(30, 101));
  r.series(hours, {{1, 24}, {25, 48}, {49, 72}, {73, 96}});
  r.t.st.rec.opt_a35 = 2;
  r.start();
  r.sol.window_elim_flags[2] = 2;
  r.run();
  EXPECT_EQ(markers(r.rows_of("resid_good.dat")),
            (std::vector<std::string>{"rows 24", ">gap", "rows 24", ">bad time window", "rows 24"}));
  EXPECT_EQ(markers(r.rows_of("resid_all.dat")),
            (std::vector<std::string>{"(empty)", "rows 24", "(empty)", ">gap", "rows 24", "(empty)", "rows 24",
                                      "(empty)", "rows 24"}));
  EXPECT_EQ(markers(r.rows_of("resid_bad.dat")), (std::vector<std::string>{">bad time window", "rows 24"}));
  EXPECT_EQ(row_hours(r.rows_of("resid_all.dat")), hours);
  // The drift rows: a break before the window after the gap.
  std::vector<std::string> drift = test::lines_of(test::read_file("drift_MSD_estim.dat"));
  drift.erase(drift.begin(), drift.begin() + 14);
  ASSERT_EQ(drift.size(), 5U);
  EXPECT_EQ(drift[1], ">gap");
  // Without the distribution test no residual is kept.
  EXPECT_EQ(printed_int(r.t.console(), "nr_resid:"), 0);
}

// Overlapping windows write every sample once; a window step of 1 hour
// writes the upper middle sample of each window.
struct overlap_case {
  int32_t shift;                 // window step, hours and data
  int32_t nm_data;
  std::vector<double> expected;  // thours of the rows of resid_all.dat
};

class DataresidOverlap : public ::testing::TestWithParam<overlap_case> {};

TEST_P(DataresidOverlap, EverySampleOnce) {
  const overlap_case& c = GetParam();
  test::resid_fixture r;
  r.hourly(c.nm_data, c.shift);
  r.t.st.rec.twindow_shift = c.shift;
  r.t.st.rec.opt_a35 = 2;
  r.start();
  r.run();
  EXPECT_EQ(row_hours(r.rows_of("resid_all.dat")), c.expected);
  EXPECT_EQ(row_hours(r.rows_of("resid_good.dat")), c.expected);
  // No break in the drift rows: the centres follow one window step apart.
  const std::string drift = test::read_file("drift_MSD_estim.dat");
  EXPECT_EQ(drift.find(">gap"), std::string::npos);
}

std::vector<double> upper_middles(int32_t nm_windows) {
  std::vector<double> h;
  for (int32_t w = 1; w <= nm_windows; ++w) h.push_back(w - 1 + 12);  // datum w + 12, hour w + 11
  return h;
}

INSTANTIATE_TEST_SUITE_P(Shifts, DataresidOverlap,
                         ::testing::Values(overlap_case{24, 48, hours_range(0, 47)},
                                           overlap_case{12, 48, hours_range(0, 47)},
                                           overlap_case{1, 48, upper_middles(25)}));

// The distribution test takes the residuals of resid_all.dat.
TEST(DataresidEdges, DistributionOfAllResiduals) {
  test::resid_fixture r;
  r.hourly(96);
  r.t.st.rec.opt_a35 = 2;
  r.t.st.com.nm_int_dist = 20;
  r.start();
  for (int32_t k = 1; k <= 96; ++k) r.t.ds.y(k, 1) = static_cast<float>(((k * 7919) % 97) / 10.0);
  r.run();
  EXPECT_EQ(printed_int(r.t.console(), "nr_resid:"), 96);
  EXPECT_TRUE(std::filesystem::exists("distribution.dat"));
  EXPECT_FALSE(test::read_file("distribution.dat").empty());
  // The declared length is nmdata_max of the options, not the 96 data the
  // series was sized for.
  EXPECT_NE(test::read_file("distribution.dat").find("max (all) number of residuals: 60000\n"), std::string::npos);
}

// A window of the record that the estimates do not fit is refused.
TEST(DataresidEdges, RefusesWindowsOutsideTheRecord) {
  test::resid_fixture r;
  r.hourly(48);
  r.t.st.rec.opt_a35 = 2;
  r.start();
  r.t.ds.window(2, 2) = 60;
  EXPECT_THROW(DATARESID(r.t.f.ctx, r.t.st, r.t.ds, r.t.a, r.lay, r.sol), std::invalid_argument);
}

}  // namespace
}  // namespace qor

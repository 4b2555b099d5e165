// Gaps filled by interpolation under interval weights, as a user runs the
// example station (delta 1.16 in every wave) without iterations: a day
// replaced by the straight line between the data before and after it, or
// by an exact ramp, keeps only the rounding of its values as window noise.
// The run reports that window with its dates, its noise and the median
// noise of the windows, leaves it out, and gives the results of the same
// record with the day in badint.dat.  A day filled over half its hours
// is left out for its filled data (filled_stretches_test.cpp), and the
// example without a fill reports nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::mask_times;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');
const std::string weights = ">E-NM-ITERATIONS: 0\n>D-WITH-INTERVAL-WEIGHTS: 1\n";

// The values of data\station.dat, in their order, changed by `fill` (the
// first value is the datum of 2023-01-01 00h; window 40 holds the data 920
// to 943 of 2023-02-08 12h to 2023-02-09 11h, counted from 1).
using fill_fn = std::function<void(std::vector<double>& values)>;

void filled_example(const e2e_folder& w, const fill_fn& fill, const std::string& extra) {
  w.copy_example();
  std::vector<std::string> lines = text_lines(w.file("data/station.dat"));
  std::vector<std::size_t> at;
  std::vector<double> values;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.size() >= 25 && (l[0] == '1' || l[0] == '2') && l.compare(0, 8, "88888888") != 0) {
      at.push_back(k);
      values.push_back(std::stod(l.substr(16)));
    }
  }
  fill(values);
  std::string out;
  for (std::size_t k = 0, v = 0; k < lines.size(); ++k) {
    if (v < at.size() && at[v] == k) {
      char text[64];
      std::snprintf(text, sizeof text, "%s %9.3f", lines[k].substr(0, 15).c_str(), values[v++]);
      out += std::string(text) + "\n";
    } else {
      out += lines[k] + "\n";
    }
  }
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + extra);
}

// The data i1 .. i2 (counted from 1) on the straight line between the data
// before and after them.
fill_fn line_fill(int i1, int i2) {
  return [i1, i2](std::vector<double>& v) {
    const double a = v[static_cast<std::size_t>(i1 - 2)], b = v[static_cast<std::size_t>(i2)];
    for (int i = i1; i <= i2; ++i) v[static_cast<std::size_t>(i - 1)] = a + (b - a) * (i - i1 + 1) / (i2 - i1 + 2);
  };
}

// The data i1 .. i2 as the ramp 5000 + 0.02 per hour.
fill_fn ramp_fill(int i1, int i2) {
  return [i1, i2](std::vector<double>& v) {
    for (int i = i1; i <= i2; ++i) v[static_cast<std::size_t>(i - 1)] = 5000.0 + 0.02 * (i - i1);
  };
}

// The rows of the tidal groups in the run log: the lines holding the
// frequency interval "f1 : f2".
std::vector<std::string> group_rows(const std::string& log) {
  std::vector<std::string> rows;
  for (const std::string& l : text_lines(log))
    if (l.size() > 20 && l.compare(9, 3, " : ") == 0) rows.push_back(l);
  return rows;
}

// O1, K1, M2 and S2 of the rows within 3 MSD of delta 1.16 and kappa 0.
void expect_example_parameters(const std::vector<std::string>& rows) {
  int found = 0;
  for (const std::string& row : rows) {
    std::istringstream in(row);
    std::string f1, colon, f2, count, name;
    double amp, msd_amp, delta, msd_delta, kappa, msd_kappa;
    in >> f1 >> colon >> f2 >> count >> name >> amp >> msd_amp >> delta >> msd_delta >> kappa >> msd_kappa;
    if (name != "O1" && name != "K1" && name != "M2" && name != "S2") continue;
    ++found;
    EXPECT_NEAR(delta, 1.16, 3.0 * msd_delta) << row;
    EXPECT_NEAR(kappa, 0.0, 3.0 * msd_kappa) << row;
  }
  EXPECT_EQ(found, 4);
}

// A filled day (line or ramp) and a filled stretch of two days: each filled
// window is reported on the console and in the run log, and every result
// is that of the same record with the filled windows in badint.dat.
TEST(InterpolatedWindows, FilledWindowsAreLeftOutAsInBadint) {
  struct fill_case {
    const char* name;
    fill_fn fill;
    std::string badint;              // the rows of the filled windows
    std::vector<std::string> heads;  // the report of each filled window, up to its noise
  };
  const std::string day40 = "     40    920    943     924.000     947.000      38.500      39.458      0\n";
  const std::string day41 = "     41    944    967     948.000     971.000      39.500      40.458      0\n";
  const std::string head40 =
      " window far quieter than the others, eliminated:    40  2023.02.08.12.00.00 - 2023.02.09.11.00.00  noise:";
  const std::string head41 =
      " window far quieter than the others, eliminated:    41  2023.02.09.12.00.00 - 2023.02.10.11.00.00  noise:";
  const fill_case cases[] = {
      {"a day on the line between its neighbours", line_fill(920, 943), day40, {head40}},
      {"a day as the ramp 5000 + 0.02 per hour", ramp_fill(920, 943), day40, {head40}},
      {"two days on the line between their neighbours", line_fill(920, 967), day40 + day41, {head40, head41}},
  };
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder dropped, listed;
    filled_example(dropped, c.fill, weights);
    filled_example(listed, c.fill, weights + ">E-BADINT-LEVEL: 1\n");
    listed.put("badint.dat", c.badint);
    const e2e_result r1 = dropped.run(answers), r2 = listed.run(answers);
    ASSERT_EQ(r1.status, 0) << r1.errors;
    ASSERT_EQ(r2.status, 0) << r2.errors;
    const std::string log1 = dropped.file("analysis99.dat"), log2 = listed.file("analysis99.dat");
    for (const std::string& head : c.heads) {
      EXPECT_THAT(r1.console, HasSubstr(head));
      EXPECT_THAT(log1, HasSubstr(head));
      // The noise is the rounding of the filled values; the median that of
      // white noise of 3 nm/s**2 after the filters.
      const auto at = r1.console.find(head);
      ASSERT_NE(at, std::string::npos);
      double noise = -1.0, median = -1.0;
      ASSERT_EQ(std::sscanf(r1.console.c_str() + at + head.size(), "%lf median:%lf", &noise, &median), 2);
      EXPECT_GT(noise, 0.0);
      EXPECT_LT(noise, 1e-3);
      EXPECT_NEAR(median, 2.43, 0.01);
    }
    EXPECT_THAT(r1.console, Not(HasSubstr("window without noise")));
    EXPECT_THAT(r2.console, Not(HasSubstr("quieter")));
    const auto rows = group_rows(log1);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows, group_rows(log2));
    expect_example_parameters(rows);
    for (const char* file : {"residfn_00.dat", "drift.dat", "all_tides_out.dat", "msd_for_weights.dat"})
      EXPECT_EQ(mask_times(dropped.file(file)), mask_times(listed.file(file))) << file;
  }
}

// The reproduced day: before, the filled day ran to the normal end with M2
// 0.87457 and S2 0.60229; now M2 and S2 are those of the record with the day
// in badint.dat.
TEST(InterpolatedWindows, FilledDayGivesTheTidesOfTheRecord) {
  e2e_folder w;
  filled_example(w, line_fill(920, 943), weights);
  const e2e_result r = w.run(answers);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto rows = group_rows(w.file("analysis99.dat"));
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_THAT(rows[8], ::testing::StartsWith("  1.92377 : 1.94275  56   M2   375.1860  0.1360  1.16000 0.00042"));
  EXPECT_THAT(rows[10], ::testing::StartsWith("  1.99179 : 2.18284 129   S2   174.4396  0.1204  1.15922 0.00080"));
}

// Windows that are not far quieter than the others stay: the example
// without a fill.  (A window with 12 hours on a line, whose noise from the
// tides the line misses is above that of every other window, is left out
// for its filled data: filled_stretches_test.cpp.)
TEST(InterpolatedWindows, UnfilledWindowsStay) {
  struct stay_case {
    const char* name;
    fill_fn fill;
  };
  const stay_case cases[] = {
      {"no fill", [](std::vector<double>&) {}},
  };
  for (const stay_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    filled_example(w, c.fill, weights);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.console, Not(HasSubstr("quieter")));
    EXPECT_THAT(r.console, Not(HasSubstr("without noise")));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr("eliminated data:  0.0%"));
    expect_example_parameters(group_rows(log));
    // The row of window 40 in residfn_00.dat, with its noise last.
    bool found = false;
    for (const std::string& l : text_lines(w.file("residfn_00.dat"))) {
      if (l.compare(0, 15, "20230208 233000") != 0) continue;
      found = true;
      const double noise = std::stod(l.substr(l.find_last_of(' ')));
      EXPECT_GT(noise, 1.0) << l;
      EXPECT_TRUE(std::isfinite(noise)) << l;
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace

// The program on unusual but real records of the example station: a stuck
// instrument (a day of constant readings) under interval weights, a jump
// together with time segments, bad windows at the shifted ends of blocks,
// option values that the run cannot use, and result files that cannot be
// written.  Each record is the example's data file and control file changed
// a little; the runs are compared with each other or with what the record
// must show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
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

// Enough blank answers for every question of a run.
const std::string answers = "1\n" + std::string(40, '\n');

// The example with the data lines of data\station.dat passed through
// `edit` (date "yyyymmdd hhmmss" and value; the value may be changed) and
// the lines `extra` added to control\station.ini.
void example_record(const e2e_folder& w, const std::function<void(const std::string& date, double& value)>& edit,
                    const std::string& extra) {
  w.copy_example();
  std::string out;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) {
    const bool datum = line.size() >= 25 && line[0] >= '1' && line[0] <= '2' && line.compare(0, 8, "88888888") != 0;
    if (!datum) {
      out += line + "\n";
      continue;
    }
    const std::string date = line.substr(0, 15);
    double value = std::stod(line.substr(16));
    edit(date, value);
    char text[64];
    std::snprintf(text, sizeof text, "%s %9.3f", date.c_str(), value);
    out += std::string(text) + "\n";
  }
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + extra);
}

// The result rows of the tidal groups of one pass in the run log: the
// lines holding the frequency interval "f1 : f2" after the line
// " iteration nr: pass," (pass -1: the rows of every pass).
std::vector<std::string> group_rows(const std::string& log, int pass = -1) {
  char head[32];
  std::snprintf(head, sizeof head, " iteration nr:%3d,", pass);
  std::vector<std::string> rows;
  bool in_pass = pass < 0;
  for (const std::string& l : text_lines(log)) {
    if (pass >= 0 && l.compare(0, 14, " iteration nr:") == 0) in_pass = l.compare(0, std::strlen(head), head) == 0;
    if (in_pass && l.size() > 20 && l.compare(9, 3, " : ") == 0) rows.push_back(l);
  }
  return rows;
}

// The line " iteration nr: ..." of a pass.
std::string pass_line(const std::string& log, int pass) {
  char head[32];
  std::snprintf(head, sizeof head, " iteration nr:%3d,", pass);
  for (const std::string& l : text_lines(log))
    if (l.compare(0, std::strlen(head), head) == 0) return l;
  return "";
}

// Bursts of +-800 nm/s**2 on 2023-01-21 00-06 h (only in the shifted last
// window of the first block, which ends at 06 h before the gap), on
// 2023-02-10 and of +-300 on 2023-03-01 14-23 h (in the shifted last window
// of the second block).
// The signs follow a fixed pseudo-random sequence (minimal standard
// generator), so that the bursts are broad-band noise.
void bursts(const std::string& date, double& value) {
  static std::minstd_rand signs(5);
  const bool burst = (date >= "20230121 000000" && date <= "20230121 060000") ||
                     (date >= "20230210 000000" && date <= "20230210 230000") ||
                     (date >= "20230301 140000" && date <= "20230301 230000");
  // The first burst has seven samples only: it needs more to stand out.
  const double size = date < "20230122" ? 800.0 : 300.0;
  if (burst) value += signs() % 2 == 0 ? size : -size;
}

// An R-DISTRIBUTION line with a negative count of skipped residuals is
// refused at the option: the run keeps the earlier values (no distribution
// test) and goes on to its normal end with every pass and the prediction.
TEST(UnusualRecords, NegativeSkippedResidualsAreRefusedAtTheOption) {
  e2e_folder w;
  example_record(w, [](const std::string&, double&) {},
                 ">R-DISTRIBUTION: 100 -1\n>PREDICT INTERVAL: 2023 1 2 0 2023 1 3 0\n");
  const e2e_result r = w.run(answers);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console,
              HasSubstr(" option code 101: the number of residuals skipped must be 0 or more, not -1, the line is "
                        "dropped\n"));
  EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  const std::string log = w.file("analysis99.dat");
  EXPECT_THAT(log, HasSubstr(" iteration nr:  1,"));
  EXPECT_THAT(log, Not(HasSubstr("run-time error")));
  EXPECT_FALSE(w.exists("distrib_fn01.dat"));
  EXPECT_THAT(w.file("signal.dat"), HasSubstr("maximum MSD of the prediction:"));
  EXPECT_THAT(w.file("a_delta.dat"), HasSubstr("RUN_01/1"));
}

// A stuck instrument under interval weights: the day 2023-01-10 of the
// example (window 10, data 217 to 240) holds one value, whose window noise
// is 0 (5000) or the rounding of the values (5123.456).  The run leaves the
// window out and gives the results of the same record with the day in
// badint.dat.
TEST(UnusualRecords, StuckDayUnderIntervalWeightsIsLeftOutAsInBadint) {
  const std::string weights = ">E-NM-ITERATIONS: 0\n>D-WITH-INTERVAL-WEIGHTS: 1\n";
  for (const double value : {5000.0, 5123.456}) {
    SCOPED_TRACE(value);
    const auto stuck_day = [value](const std::string& date, double& v) {
      if (date.compare(0, 8, "20230110") == 0) v = value;
    };
    e2e_folder dropped, listed;
    example_record(dropped, stuck_day, weights);
    example_record(listed, stuck_day, weights + ">E-BADINT-LEVEL: 1\n");
    listed.put("badint.dat", "     10    217    240     216.000     239.000       9.000       9.958      0\n");
    const e2e_result r1 = dropped.run(answers), r2 = listed.run(answers);
    ASSERT_EQ(r1.status, 0) << r1.errors;
    ASSERT_EQ(r2.status, 0) << r2.errors;
    const std::string log1 = dropped.file("analysis99.dat"), log2 = listed.file("analysis99.dat");
    EXPECT_THAT(log1, HasSubstr(" window without noise, eliminated:    10\n"));
    EXPECT_THAT(log2, Not(HasSubstr("window without noise")));
    EXPECT_EQ(pass_line(log1, 0), pass_line(log2, 0));
    const auto rows = group_rows(log1);
    EXPECT_EQ(rows, group_rows(log2));
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_THAT(rows[1], ::testing::StartsWith("  0.92194 : 0.94049  58   O1   357.1552  0.2998  1.16097"));
    EXPECT_EQ(mask_times(dropped.file("residfn_00.dat")), mask_times(listed.file("residfn_00.dat")));
  }
}

// A jump together with time segments: the example with a jump of +50 from
// 2023-02-01, a Z polynomial of degree 0 per jump segment and segments of
// 20 days.  The segments before the jump have no equation of the level
// after it; the analysis by segments runs to the normal end all the same,
// one row per segment.
TEST(UnusualRecords, JumpWithTimeSegmentsRunsToTheNormalEnd) {
  e2e_folder w;
  example_record(
      w, [](const std::string& date, double& v) { v += date >= "20230201" ? 50.0 : 0.0; },
      ">E-NM-ITERATIONS: 0\n>Z-K-DEGREE-POLYN: 0\n>Z-JUMP: 2023 2 1 0\n>TV-SEGMENTS (DAYS): 20\n"
      ">TV-STEP (DAYS): 20\n");
  const e2e_result r = w.run(answers);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, Not(HasSubstr("Failure in invmat_1d")));
  EXPECT_THAT(r.console, HasSubstr(" segment nr:   4 of all:   4 segments"));
  EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  const auto lines = text_lines(w.file("tvar_delta.dat"));
  ASSERT_GE(lines.size(), 5u);
  for (std::size_t k = lines.size() - 4; k < lines.size(); ++k)
    EXPECT_THAT(lines[k], ::testing::StartsWith("2023.")) << lines[k];
  EXPECT_THAT(lines[lines.size() - 5], ::testing::StartsWith("   tyears     tdays  delO1"));
}

// The bad-interval round trip: badint_out.dat of a run with iterations,
// copied to badint.dat, eliminates in the next run exactly the windows it
// lists, also the shifted last windows of the blocks and the windows
// before them; that run's first solution is the last pass of the first.
TEST(UnusualRecords, BadIntervalListRoundTripGivesTheSameWindows) {
  e2e_folder w;
  example_record(w, bursts, ">E-NM-ITERATIONS: 2\n");
  const e2e_result first = w.run(answers);
  ASSERT_EQ(first.status, 0) << first.errors;
  std::vector<int> listed;
  for (const std::string& l : text_lines(w.file("badint_out.dat"))) {
    int nrint = 0, nra = 0, nrb = 0, nriter = 0;
    double h1, h2, d1, d2;
    if (std::sscanf(l.c_str(), "%d %d %d %lf %lf %lf %lf %d", &nrint, &nra, &nrb, &h1, &h2, &d1, &d2, &nriter) == 8)
      listed.push_back(nrint);
  }
  // The shifted last windows of both blocks (21 and 61) and the whole bad
  // day; window 20 and 60 share samples with 21 and 61.
  EXPECT_EQ(listed, (std::vector<int>{21, 41, 42, 61}));
  const std::string log1 = w.file("analysis99.dat");
  const std::string pass2 = pass_line(log1, 2);
  EXPECT_THAT(pass2, HasSubstr("eliminated data:  6.6%, number observ. equations:    684"));

  w.put("badint.dat", w.file("badint_out.dat"));
  w.put("control/station.ini",
        w.file("control/station.ini") + ">E-NM-ITERATIONS: 0\n>E-BADINT-LEVEL: 9\n");
  const e2e_result second = w.run(answers);
  ASSERT_EQ(second.status, 0) << second.errors;
  const std::string log2 = w.file("analysis98.dat");
  EXPECT_EQ(pass_line(log2, 0).substr(18), pass2.substr(18));
  // The same equations: the results agree up to the rounding of the wave
  // terms, which the first run advanced through the windows left out later.
  const auto rows1 = group_rows(log1, 2), rows2 = group_rows(log2, 0);
  ASSERT_EQ(rows2.size(), rows1.size());
  ASSERT_FALSE(rows1.empty());
  for (std::size_t k = 0; k < rows1.size(); ++k) {
    SCOPED_TRACE(rows1[k]);
    EXPECT_EQ(rows2[k].substr(0, 31), rows1[k].substr(0, 31));  // frequencies, wave count, name
    std::istringstream v1(rows1[k].substr(31)), v2(rows2[k].substr(31));
    for (double a, b; v1 >> a && v2 >> b;) EXPECT_NEAR(b, a, 2e-4 * std::max(1.0, std::fabs(a)));
  }
}

// A result file that cannot be written (a full disk, here /dev/full in its
// place) ends the run with the run-time error naming the file and a
// non-zero status, before the run log or the console says ">Normal end".
// The files checked are those that stay open to the end of the run.
TEST(UnusualRecords, FullDiskIsAnErrorBeforeTheNormalEnd) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  for (const char* name : {"graphics.dat", "a_delta_grf.dat", "distrib_fn01.dat", "distrib_fn_all.dat"}) {
    SCOPED_TRACE(name);
    e2e_folder w;
    example_record(w, [](const std::string&, double&) {}, ">R-DISTRIBUTION: 100 0\n");
    std::filesystem::create_symlink("/dev/full", w.path() / name);
    const e2e_result r = w.run(answers);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.errors, HasSubstr(std::string("run-time error: write error in file .\\") + name));
    EXPECT_THAT(r.errors, HasSubstr("No space left on device"));
    EXPECT_THAT(r.console, Not(HasSubstr("Normal end")));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, Not(HasSubstr("Normal end")));
    EXPECT_THAT(log, HasSubstr(std::string("run-time error: write error in file .\\") + name));
  }
}

}  // namespace

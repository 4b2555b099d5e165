// The program on unusual but real records of the example station: a stuck
// instrument (a day of constant readings) under interval weights, a jump
// together with time segments, bad windows at the shifted ends of blocks,
// option values that the run cannot use, and result files that cannot be
// written.  Each record is the example's data file and control file changed
// a little; the runs are compared with each other or with what the record
// must show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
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

// The result rows of the tidal groups in the run log: the lines holding
// the frequency interval "f1 : f2".
[[maybe_unused]] std::vector<std::string> group_rows(const std::string& log) {
  std::vector<std::string> rows;
  for (const std::string& l : text_lines(log))
    if (l.size() > 20 && l.compare(9, 3, " : ") == 0) rows.push_back(l);
  return rows;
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

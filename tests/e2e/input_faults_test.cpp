// Whole runs of the example station on input that used to be misread
// without a word: the elimination before a date with a time origin after
// the first datum, groups that overlap, and data files that are no regular
// files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

// Entry 1 (the example station) with the answers of the example.
e2e_result run_station(const e2e_folder& w) { return w.run("1\n" + std::string(60, '\n')); }

// The block table of the run log: the lines after its column heads.
std::string block_rows(const std::string& log) {
  const auto at = log.find(" nr      hour      hour                 date");
  if (at == std::string::npos) return "";
  const auto from = log.find('\n', at) + 1;
  return log.substr(from, log.find("\n\n", from) - from);
}

// With the time origin two days after the first datum, ">ELIMINATE BEFORE:"
// a date leaves out everything from the first datum to the date (the two
// days before the origin used to stay as block 1); ">ELIMINATE BEFORE: 0"
// ends its interval one hour after the origin and is listed so.
TEST(InputFaults, EliminationBeforeADateStartsAtTheFirstDatum) {
  {
    e2e_folder w;
    w.copy_example();
    w.put("control/station.ini", w.file("control/station.ini") + ">TIME ORIGIN: 2023 1 3 0\n" +
                                     ">ELIMINATE BEFORE: 2023 1 5 0\n");
    const e2e_result r = run_station(w);
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr("  1     -48.0      47.0   2023.01.01.00   2023.01.04.23\n"));
    EXPECT_THAT(block_rows(log), ::testing::StartsWith("  1      48.0     438.0       0.0   2023.01.05.00"));
  }
  {
    e2e_folder w;
    w.copy_example();
    w.put("control/station.ini", w.file("control/station.ini") + ">TIME ORIGIN: 2023 1 3 0\n" +
                                     ">ELIMINATE BEFORE: 0\n");
    const e2e_result r = run_station(w);
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr("  1     -48.0       1.0   2023.01.01.00   2023.01.03.01\n"));
    EXPECT_THAT(log, Not(HasSubstr("*****")));
  }
}

// A group of groups.inp whose waves a later group takes is told and left
// out: the analysis reaches its normal end (it used to stop with a failure
// of the triangular matrix).
TEST(InputFaults, EmptiedGroupIsToldAndTheAnalysisEnds) {
  e2e_folder w;
  w.copy_example();
  std::string groups = w.file("groups.inp");
  const std::string k1 = "  0.981619  1.021120  K1\n";
  const auto at = groups.find(k1);
  ASSERT_NE(at, std::string::npos);
  groups.replace(at, k1.size(), "  0.949287  1.021120  K1\n");  // over M1 of the line before
  w.put("groups.inp", groups);
  const e2e_result r = run_station(w);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" groups.inp, line 64: the group K1 takes 48 waves of the group M1 (line 63): the"
                                   " groups overlap\n blank to continue or xxx to stop:"));
  EXPECT_THAT(r.console, HasSubstr(" groups.inp, line 63: the group M1 holds no wave, it is left out\n"));
  EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  EXPECT_THAT(r.console, Not(HasSubstr("triangular")));
}

// A device or a pipe named as the data file is refused at once, naming it
// (the run used to read /dev/zero for ever, or to wait for the pipe).
TEST(InputFaults, DataFileThatIsNoRegularFile) {
  for (const std::string kind : {"device", "pipe"}) {
    SCOPED_TRACE(kind);
    e2e_folder w;
    w.copy_example();
    std::string name = "/dev/zero";
    if (kind == "pipe") {
      name = "data/pipe.dat";
      ASSERT_EQ(mkfifo((w.path() / name).c_str(), 0600), 0);
    }
    std::string list = w.file("a_list_files.inp");
    list.replace(list.find("\ndata\\station.dat\n") + 1, 16, name);  // the entry, not the comment
    w.put("a_list_files.inp", list);
    const e2e_result r = w.run("1\n" + std::string(60, '\n'), 30);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "the run did not end";
    EXPECT_THAT(r.errors, HasSubstr(name + " is not a regular file"));
  }
}

}  // namespace

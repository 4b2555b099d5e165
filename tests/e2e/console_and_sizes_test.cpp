// The run when the console cannot be written, and the sizes that options
// ask for: a refused number of data and of iterations, a failed allocation
// named in its message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

// The example with the ordinary analysis (entry 1) and its answers.
std::string example_answers(const e2e_folder& w) {
  w.copy_example();
  return w.file("answers.txt");
}

// The example's control file of entry 1 with option lines added after the
// data format line.
void add_options(const e2e_folder& w, const std::string& lines) {
  std::string ini = w.file("control/station.ini");
  const std::string at = ">D-Format: DAK\n";
  ini.insert(ini.find(at) + at.size(), lines);
  w.put("control/station.ini", ini);
}

TEST(ConsoleAndSizes, ConsoleOnAFullDiskIsARunTimeError) {
  e2e_folder w;
  const e2e_result r = w.run(example_answers(w), 120, "> /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.errors, HasSubstr("qor06: run-time error: write error on the console (standard output): "
                                  "No space left on device"));
  // The first prompt fails, before the run log is opened: nothing is written.
  EXPECT_EQ(w.file("analysis99.dat"), "");
  EXPECT_FALSE(w.exists("qor_out.dat"));
}

TEST(ConsoleAndSizes, ClosedConsoleEndsTheRunBeforeAnyFileIsOpened) {
  // A closed standard output was handed to the first file opened
  // (all_ini.inp), and the console text was written into it.
  e2e_folder w;
  const std::string answers = example_answers(w);
  const std::string all_ini = w.file("all_ini.inp");
  const e2e_result r = w.run(answers, 120, ">&-");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.errors, HasSubstr("qor06: run-time error: the standard output (the console) is closed"));
  EXPECT_EQ(w.file("all_ini.inp"), all_ini);
  EXPECT_FALSE(w.exists("analysis99.dat"));
}

TEST(ConsoleAndSizes, ClosedKeyboardIsTheEndOfKeyboardInput) {
  e2e_folder w;
  example_answers(w);
  const std::string all_ini = w.file("all_ini.inp");
  const std::string command = "cd '" + w.path().string() + "' && timeout 60 '" + QOR_PROGRAM +
                              "' <&- > /dev/null 2> '" + (w.path() / "errors.txt").string() + "'";
  const int rc = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
  EXPECT_THAT(w.file("errors.txt"), HasSubstr("end of keyboard input"));
  EXPECT_EQ(w.file("all_ini.inp"), all_ini);
}

TEST(ConsoleAndSizes, DataPerFilePastTwentyMillionIsRefusedAtTheOption) {
  e2e_folder w;
  const std::string answers = example_answers(w);
  add_options(w, ">D-NMDATA-MAX: 2000000000\n");
  const e2e_result r = w.run("1\n\n" + answers.substr(2));
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" option code   3: nmdata_max 2000000000 is outside 1 to 20000000 (20 files of "
                                   "1000000 data), the line is dropped\n blank to continue or xxx to stop:  "));
  // The run goes on with the earlier value, to the results.
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">Normal end of the program QOR/2006"));
}

TEST(ConsoleAndSizes, IterationsPastNinetyNineAreRefusedAtTheOption) {
  e2e_folder w;
  const std::string answers = example_answers(w);
  add_options(w, ">E-NM-ITERATIONS: 100\n");
  const e2e_result r = w.run("1\n\n" + answers.substr(2));
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" option code  26: 100 iterations are more than 99 (residfn_00.dat to "
                                   "residfn_99.dat), the line is dropped"));
  // The control file's own line (one iteration) holds.
  EXPECT_TRUE(w.exists("residfn_01.dat"));
  EXPECT_FALSE(w.exists("residfn_02.dat"));
  EXPECT_FALSE(w.exists("residfn_**.dat"));
}

#if !defined(__SANITIZE_ADDRESS__)
// (A limit of the address space does not go with AddressSanitizer.)
TEST(ConsoleAndSizes, FailedAllocationNamesTheArrayAndItsSize) {
  e2e_folder w;
  const std::string answers = example_answers(w);
  add_options(w, ">D-NMDATA-MAX: 20000000\n>D-NM-COLUMNS: 20\n");
  w.put("answers.txt", answers);
  const std::string command = "cd '" + w.path().string() + "' && ulimit -v 2000000 && timeout 120 '" + QOR_PROGRAM +
                              "' < answers.txt > console.txt 2> errors.txt";
  const int rc = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc;
  EXPECT_THAT(w.file("errors.txt"),
              HasSubstr("qor06: run-time error: no memory for file_values, the values of one data file: 400000000 "
                        "values of 8 bytes (3200000000 bytes)"));
}
#endif

}  // namespace

// Option values that leave the normal equations without a solution, as a
// user runs them on the example station (61 windows of 24 hourly data).
// Each ends with its own message that names the options:
//   - where the cause is known before the solution, the run ends with a
//     run-time error (a zero-line segment between jumps with fewer windows
//     than its unknowns, a group whose waves an a priori band removes, a
//     time lag that leaves no datum), or the option line is dropped after
//     its question and the run goes on to its normal end (an added group at
//     the speed of another, a data column twice among the regression
//     channels, a block count below 0, more values per line than the
//     readers hold);
//   - where the solution fails, the solver's report and stop question are
//     followed by the unknowns of the solution by the options that add
//     them, the kinds singular in double precision named.
// No file of any run shows a negative mean square error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/same_results.hpp"
#include "e2e/two_column_station.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;
using qor::test::two_column_data;

std::string lines_of_added_groups(int count, const char* speed) {
  std::string s;
  for (int k = 1; k <= count; ++k) s += ">G-ADDED GROUP: X" + std::to_string(k) + " " + speed + "\n";
  return s;
}

enum class ending { solver_stop, run_time_error, normal_end };

struct failure_case {
  const char* name;
  std::string options;              // lines added at the end of the control file
  bool two_columns = false;         // the data with a regression channel
  ending end = ending::solver_stop;
  std::vector<std::string> texts;   // in the console (solver stop, normal end) or the error output
};

const std::string no_iterations = ">E-NM-ITERATIONS: 0\n";
const std::string unknowns_head = " the unknowns of the failed solution, by the options that add them:\n";

const failure_case cases[] = {
    {"zero-line polynomial of degree 20: a negative residual sum",
     no_iterations + ">Z-K-DEGREE-POLYN: 20\n",
     false,
     ending::solver_stop,
     {" errmsydata.lt.-zero:", unknowns_head,
      "   26 unknowns: 13 tidal groups (>G-VARIANT D,SD: 11, >G-VARIANT LP: 0 and the other grouping variants)\n"
      "   21 unknowns: the zero-line polynomial (>Z-K-DEGREE-POLYN: 20) in 1 segment\n"
      "      their normal equations alone have a condition of about ",
      ": nearly singular in double precision (16 digits)\n"
      "      (the powers of the time, (t - centre) / (half the record), up to the degree 20)\n",
      "  avinv2 or errmsydata=9999:\n >the execution will stop, press \"enter\":"}},
    {"zero-line polynomial of degree 25: the factor fails",
     no_iterations + ">Z-K-DEGREE-POLYN: 25\n",
     false,
     ending::solver_stop,
     {" Failure in invmat_1d/matrtri_1d,", unknowns_head,
      "   26 unknowns: the zero-line polynomial (>Z-K-DEGREE-POLYN: 25) in 1 segment\n"
      "      their normal equations alone are singular in double precision\n"
      "      (the powers of the time, (t - centre) / (half the record), up to the degree 25)\n",
      "  stop due to failure in the triangular matrix:\n"}},
    {"zero-line polynomial of degree 30: the factor fails",
     no_iterations + ">Z-K-DEGREE-POLYN: 30\n",
     false,
     ending::solver_stop,
     {" Failure in invmat_1d/matrtri_1d,", unknowns_head,
      "   31 unknowns: the zero-line polynomial (>Z-K-DEGREE-POLYN: 30) in 1 segment\n"
      "      their normal equations alone are singular in double precision\n",
      "  stop due to failure in the triangular matrix:\n"}},
    {"segments of 2 days with the running non-tidal wave: a negative residual sum",
     ">TV-SEGMENTS (DAYS): 2\n>TV-STEP (DAYS): 1\n>NON-TIDAL frequency INTERVAL: 0.6 1.2 0.2\n>G-VARIANT D,SD: 6\n",
     false,
     ending::solver_stop,
     {" errmsydata.lt.-zero:", unknowns_head +
      "   the time-variation segment 13 of 60, time windows 13 to 14 (>TV-SEGMENTS (DAYS): 2 days, >TV-STEP (DAYS): "
      "1 days)\n"
      "   16 unknowns: 8 tidal groups (>G-VARIANT D,SD: 6, >G-VARIANT LP: 0 and the other grouping variants)\n"
      "   2 unknowns: the running non-tidal wave at 1 deg/h (>NON-TIDAL FREQUENCY INTERVAL: 0.6 to 1.2 by 0.2 deg/h)\n"
      "   the normal equations of all unknowns have a condition of about ",
      "  avinv2 or errmsydata=9999:\n"}},
    {"zero line of degree 1 with 5 jumps a day apart",
     no_iterations +
         ">Z-K-DEGREE-POLYN: 1\n>Z-JUMP: 2023 1 10 0\n>Z-JUMP: 2023 1 11 0\n>Z-JUMP: 2023 1 12 0\n"
         ">Z-JUMP: 2023 1 13 0\n>Z-JUMP: 2023 1 14 0\n",
     false,
     ending::run_time_error,
     {"qor06: run-time error: the zero line between the jumps has 6 segments, and segment 2 from 2023.01.10 00h to "
      "2023.01.11 00h holds 1 time window for its 2 unknowns (>Z-K-DEGREE-POLYN: 1, 5 lines >Z-JUMP:): every window "
      "gives them one equation\n"}},
    {"two jumps within one window",
     no_iterations + ">Z-K-DEGREE-POLYN: 0\n>Z-JUMP: 2023 1 10 3\n>Z-JUMP: 2023 1 10 6\n",
     false,
     ending::run_time_error,
     {"qor06: run-time error: the zero line between the jumps has 3 segments, and segment 2 from 2023.01.10 03h to "
      "2023.01.10 06h holds 0 time windows for its 1 unknowns (>Z-K-DEGREE-POLYN: 0, 2 lines >Z-JUMP:)"}},
    // Without a >Z-K-DEGREE-POLYN: line the message names the degree as the
    // program's own (it used to name a line the control file did not hold).
    {"a jump inside the first window, the degree of the zero line the program's own",
     no_iterations + ">Z-JUMP: 2023 1 1 6\n",
     false,
     ending::run_time_error,
     {"qor06: run-time error: the zero line between the jumps has 2 segments, and segment 1 from 2023.01.01 00h to "
      "2023.01.01 06h holds 0 time windows for its 1 unknowns (zero-line degree 0, the program's own (no "
      ">Z-K-DEGREE-POLYN: line), 1 lines >Z-JUMP:): every window gives them one equation\n"}},
    {"a priori band of the factor 0 over all waves",
     ">A PRIORI BAND: 0 100 0 0\n",
     false,
     ending::run_time_error,
     {"qor06: run-time error: the a priori band >A PRIORI BAND: 0 to 100 deg/h with the factor 0 removes every wave "
      "of the group Q1 (amplitude 0), which then has no columns in the observation equations\n"}},
    {"time lag of 1500 samples",
     ">MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n>MCH-LAG: 1500\n",
     true,
     ending::run_time_error,
     {"qor06: run-time error: the time lag of channel slot 2 (>MCH-LAG: 1500 samples) is not shorter than the longest "
      "block of data file data\\station.dat (948 data): no datum is left for the analysis\n"}},
    {"time lag of -1500 samples",
     ">MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n>MCH-LAG: -1500\n",
     true,
     ending::run_time_error,
     {"(>MCH-LAG: -1500 samples) is not shorter than the longest block of data file data\\station.dat (948 data)"}},
    {"150 added groups at one speed",
     lines_of_added_groups(150, "28.9841042"),
     false,
     ending::normal_end,
     {" control\\station.ini, line 17, option code  69: the speed 28.9841042 deg/h is that of the added group X1 "
      "(two groups of one speed have no solution), the line is dropped\n blank to continue or xxx to stop:  ",
      " control\\station.ini, line 165, option code  69: the speed 28.9841042 deg/h is that of the added group X1"}},
    {"regression channels 2 2 2 2 given twice",
     ">MCH-CHANNELS: 2 2 2 2\n>MCH-CHANNELS: 2 2 2 2\n>MCH-REGRESSION: 1\n",
     true,
     ending::normal_end,
     {" control\\station.ini, line 16, option code  81: the data column 2 is given twice among the regression "
      "channels of the data file, the line is dropped\n blank to continue or xxx to stop:  ",
      " control\\station.ini, line 17, option code  81: the data column 2 is given twice"}},
    {"zero line of degree 1 with jumps 2 and 8 days apart: enough windows in each segment",
     no_iterations + ">Z-K-DEGREE-POLYN: 1\n>Z-JUMP: 2023 1 10 0\n>Z-JUMP: 2023 1 12 0\n>Z-JUMP: 2023 1 20 0\n",
     false,
     ending::normal_end,
     {" segment Nr:  2  2023  1 10  0  2023  1 12  0     2\n", " segment Nr:  4  2023  1 20  0  2023  3  1 23    40\n"}},
    {"a priori band of the factor 0 around M2 alone: its group keeps other waves",
     ">A PRIORI BAND: 28.98 28.99 0 0\n",
     false,
     ending::normal_end,
     {">Normal end of the program QOR/2006"}},
    {"regression channel 2 given twice",
     ">MCH-CHANNELS: 2\n>MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n",
     true,
     ending::normal_end,
     {" control\\station.ini, line 17, option code  81: the data column 2 is given twice among the regression "
      "channels of the data file, the line is dropped\n"}},
};

// A mean square error printed negative: the results tables, the
// time-variation files.
bool shows_negative_variance(const e2e_folder& w) {
  static const std::regex negative(R"((white noise|unit weight) = +-[0-9])");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(w.path())) {
    if (!entry.is_regular_file() || entry.path().extension() == ".unf") continue;
    const std::string text = w.file(std::filesystem::relative(entry.path(), w.path()).string());
    if (std::regex_search(text, negative)) return true;
  }
  return false;
}

TEST(FailedSolutions, EachEndsWithItsMessageNamingTheOptions) {
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    w.copy_example();
    if (c.two_columns) w.put("data/station.dat", two_column_data(w.file("data/station.dat")));
    w.put("control/station.ini", w.file("control/station.ini") + c.options);
    const e2e_result r = w.run("1\n" + std::string(400, '\n'), 120);
    switch (c.end) {
      case ending::solver_stop:
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        for (const std::string& t : c.texts) EXPECT_THAT(r.console, HasSubstr(t));
        // The note is in the run log too.
        EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(unknowns_head));
        EXPECT_THAT(r.console, Not(HasSubstr(">Normal end of the program")));
        break;
      case ending::run_time_error:
        EXPECT_EQ(r.status, 1);
        for (const std::string& t : c.texts) EXPECT_THAT(r.errors, HasSubstr(t));
        EXPECT_THAT(w.file("analysis99.dat"), HasSubstr("run-time error: "));
        EXPECT_FALSE(w.exists("residfn_00.dat"));
        break;
      case ending::normal_end:
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        for (const std::string& t : c.texts) EXPECT_THAT(r.console, HasSubstr(t));
        EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
        EXPECT_THAT(r.console, Not(HasSubstr("triangular")));
        EXPECT_THAT(r.console, Not(HasSubstr("errmsydata")));
        break;
    }
    EXPECT_FALSE(shows_negative_variance(w));
  }
}

// Refused at their line, the block count and the count of values per data
// line leave the options as they were: the results are those of the
// example, only the run log (the line and its refusal) differs.
TEST(FailedSolutions, ARefusedCountLeavesTheResultsOfTheExample) {
  const std::string answers = "1\n" + std::string(40, '\n');
  e2e_folder example;
  example.copy_example();
  const e2e_result a = example.run(answers);
  ASSERT_EQ(a.status, 0);
  struct count_case {
    const char* line;
    const char* message;
  };
  const count_case counts[] = {
      {">D-NMBLOCKS-MAX: -1\n",
       " control\\station.ini, line 16, option code   9: the block count -1 of the data file is below 0, the line is "
       "dropped\n blank to continue or xxx to stop:  "},
      {">D-NM-COLUMNS: 2147483647\n",
       " control\\station.ini, line 16, option code   4: 2147483647 values per data line are more than the 20 the data "
       "readers hold, the line is dropped\n blank to continue or xxx to stop:  "},
  };
  for (const count_case& c : counts) {
    SCOPED_TRACE(c.line);
    e2e_folder w;
    w.copy_example();
    w.put("control/station.ini", w.file("control/station.ini") + c.line);
    const e2e_result r = w.run(answers);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_THAT(r.console, HasSubstr(c.message));
    EXPECT_THAT(r.console, Not(HasSubstr("nmblocks>=nmblocks_max")));
    EXPECT_THAT(r.console, Not(HasSubstr("no data were read")));
    EXPECT_EQ(qor::test::differing_files(example, w, {"control/station.ini"}),
              (std::vector<std::string>{"analysis99.dat"}));
  }
}

}  // namespace

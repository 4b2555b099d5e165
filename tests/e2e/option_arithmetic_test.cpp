// Option values that enter the index and time arithmetic of the windows,
// the segments, the eliminated intervals, the jumps, the prediction and the
// theoretical signal, at their extremes, as a user runs them on the example
// (entry 1, the gravity station; entry 3, the theoretical tide of 2023).
// Each run ends with its message or its normal end and exit status 0,
// writes nothing to standard error and shows no run-time error; run by the
// sanitizer build of the tests it also shows that no sum overflows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/two_column_station.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

struct arithmetic_case {
  const char* name;
  int entry;                         // list entry: 1 station, 3 theoretical tide
  const char* options;               // lines added at the end of its control file
  std::vector<std::string> console;  // texts the console must hold
  const char* file = "";             // a file of the working folder and its number of lines
  std::size_t file_lines = 0;
};

const char* control_of(int entry) { return entry == 3 ? "control/theosig.ini" : "control/station.ini"; }

std::string window_refused(const std::string& what, const std::string& value) {
  return " control\\station.ini, line 16, option code  41: the " + what + " " + value +
         " hours is longer than the calendar years 1848 to 2052 (1797024 hours), which hold every record, the line"
         " is dropped\n";
}

const std::string normal_end = ">Normal end of the program QOR/2006";
const std::string no_window = " no time window could be formed: the analysis would have no data";

// theosig.dat of the example: 9 head lines and 8760 hourly rows.
constexpr std::size_t theosig_lines = 9 + 8760;

const arithmetic_case cases[] = {
    // The window tiling of the blocks overflowed its sums: FILTERS ended
    // with "window 2 with the data -2147483648 to -2147483625 lies outside
    // the data series", or no window was formed.  Refused at the line; the
    // run goes on with the windows of 24 hours.
    {"window step 2147483647", 1, ">F-twindow: 24 2147483647\n",
     {window_refused("window step", "2147483647"), normal_end}},
    {"window step 2147483600", 1, ">F-twindow: 24 2147483600\n",
     {window_refused("window step", "2147483600"), normal_end}},
    {"window 2147483647", 1, ">F-twindow: 2147483647 24\n", {window_refused("window length", "2147483647"), normal_end}},
    {"window 2147483648", 1, ">F-twindow: 2147483648\n", {window_refused("window length", "2147483648"), normal_end}},
    {"window 1e20", 1, ">F-twindow: 99999999999999999999.5 24\n", {window_refused("window length", "99999999999999999999.5"), normal_end}},
    // At the bound: a step that never recurs gives each block its first
    // window and the one that ends at the block end; a window that long
    // fits no block.
    {"window step of the calendar", 1, ">F-twindow: 24 1797024\n", {" <ready     4 intervals of     4", normal_end}},
    {"window of the calendar", 1, ">F-twindow: 1797024 24\n", {no_window}},
    {"window step of 0.001-minute samples", 1, ">F-twindow: 24 1797024\n>D-SAMPLING STEP: 0.001\n",
     {" a time window of 1797024 hours holds more samples of 0.001 minutes than can be counted"}},
    {"window of 0.001-minute samples", 1, ">F-twindow: 1 12\n>D-SAMPLING STEP: 0.001 60 2\n", {no_window}},
    // The count of blocks of the theoretical signal overflowed: theosig.dat
    // without rows and "the series ends after 0 steps".  Refused at the
    // line; the run goes on with the earlier value (one row per step).
    {"theoretical signal 2147483647", 3, ">THEORETICAL SIGNAL: 2147483647\n",
     {" control\\theosig.ini, line 19, option code 111: a block of 2147483647 steps of the theoretical signal is "
      "longer than the 1000000 steps a series holds at most, the line is dropped\n",
      " end theoretical signal, output in theosig.dat:"},
     "theosig.dat", theosig_lines},
    {"theoretical signal 2146483648", 3, ">THEORETICAL SIGNAL: 2146483648\n",
     {"option code 111: a block of 2146483648 steps"}, "theosig.dat", theosig_lines},
    {"theoretical signal 1000000", 3, ">THEORETICAL SIGNAL: 1000000\n",
     {"the prediction interval holds no complete block of 1000000 steps: theosig.dat gets no rows"}, "theosig.dat",
     3},
    // Other values of the time and index arithmetic, at their extremes.
    {"moving elimination from window 2147483647", 1, ">E-MOVING-ELIMINATION: 2147483647 0 10 5\n",
     {" end moving elimination, output moving_elim.dat:"}},
    {"moving elimination up to window -2147483648", 1, ">E-MOVING-ELIMINATION: 1 -2147483648 10 5\n",
     {" the moving elimination needs a last window of 0 (the last window of the record) or more, not -2147483648"}},
    {"segments of 2147483647 days", 1, ">NON-TIDAL frequency INTERVAL: 0.5 1.5 0.1\n>TV-SEGMENTS (DAYS): 2147483647\n",
     {"option code 121: 2147483647 days are more hours than the program counts"}},
    {"segments of 89478485 days", 1, ">NON-TIDAL frequency INTERVAL: 0.5 1.5 0.1\n>TV-SEGMENTS (DAYS): 89478485\n",
     {normal_end}},
    {"segment step of 89478485 days", 1,
     ">NON-TIDAL frequency INTERVAL: 0.5 1.5 0.1\n>TV-SEGMENTS (DAYS): 10\n>TV-STEP (DAYS): 89478485\n", {normal_end}},
    {"non-tidal interval up to 2147483647 deg/h", 1, ">NON-TIDAL frequency INTERVAL: 0.5 2147483647 0.1\n",
     {"than can be counted, the line is dropped"}},
    {"eliminated interval from hour 2147483647", 1, ">ELIMINATE INT.: 2147483647 10\n", {normal_end}},
    // A time before the origin has no place in the relative encoding (it
    // read as an absolute epoch and removed every datum): refused at its line.
    {"eliminated interval up to day -2147483648", 1, ">ELIMINATE INT.: 0 -2147483648 DAYS\n",
     {" control\\station.ini, line 16, option code  23: the interval 0 to -2147483648 reaches before the time origin"}},
    {"eliminated before hour 2147483647", 1, ">ELIMINATE BEFORE: 2147483647\n", {no_window}},
    {"jump at hour 2147483647", 1, ">Z-JUMP: 2147483647\n",
     {" the jump 1 of >Z-JUMP: at an hour outside the calendar years 1848 to 2052 lies at or after the last datum of "
      "the record, 20230301 230000: the jump is left out",
      normal_end}},
    {"prediction over 2147483647 days", 1, ">TIME ORIGIN: 2023 1 1 0\n>PREDICT INTERVAL: 0 2147483647 DAYS\n",
     {normal_end}},
    {"prediction from hour -2147483648", 1, ">TIME ORIGIN: 2023 1 1 0\n>PREDICT INTERVAL: -2147483648 24\n",
     {normal_end}},
    {"hour step 2147483647", 1, ">D-HOUR-STEP: 2147483647\n", {no_window}},
    {"sampling step 100000000 minutes", 1, ">D-SAMPLING STEP: 100000000\n", {"a window holds at most 2 samples"}},
    // Longer than the calendar: refused at its line.
    {"sampling step 2147483647 minutes", 1, ">D-SAMPLING STEP: 2147483647\n",
     {"option code  10: the sampling interval 2147483647 minutes is longer than the calendar years 1848 to 2052",
      normal_end}},
    {"equal regression segments 2147483647", 1, ">MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n>MCHTV-EQUAL SEGMENTS: 2147483647\n",
     {" equal regression segments: 100 segments of 61 windows cannot be formed; 61 are formed"}},
};

TEST(OptionArithmeticRun, ExtremeValuesEndWithTheirMessage) {
  for (const arithmetic_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    w.copy_example();
    w.put(control_of(c.entry), w.file(control_of(c.entry)) + c.options);
    // A regression channel needs a second column in the record.
    if (std::string(c.options).find(">MCH-CHANNELS:") != std::string::npos)
      w.put("data/station.dat", qor::test::two_column_data(w.file("data/station.dat")));
    const std::string answers = std::to_string(c.entry) + "\n" + std::string(100, '\n');
    const e2e_result r = w.run(answers, 120);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    for (const std::string& text : c.console) EXPECT_THAT(r.console, HasSubstr(text));
    EXPECT_THAT(r.console, Not(HasSubstr("run-time error")));
    if (*c.file != '\0') {
      EXPECT_EQ(w.file_lines(c.file).size(), c.file_lines);
    }
  }
}

}  // namespace

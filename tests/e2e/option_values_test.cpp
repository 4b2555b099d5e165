// Whole runs of the example station with option values that used to run to
// a normal end on absurd results: a latitude or height off the Earth, a
// negative count of iterations, integers past 32 bits, numbers with an
// exponent, INF and NaN, lines longer than the columns kept, jumps at or
// beyond the ends of the record, a channel the data file does not have and
// a channel factor that overflows the single precision of the series.
//
// Oracle of a refused line: the M2 row of the results is that of the run
// without the line.  Oracle of a number with an exponent: the M2 row is
// that of the run with the same value written plainly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(60, '\n');
const std::string ask = "\n blank to continue or xxx to stop:  ";

struct station_run {
  e2e_result r;
  std::string log, m2, residfn;
};

// The example station with option lines at the end of its control file
// (line 16 on; they override the lines before them).
station_run run_with(const std::string& lines, const std::string& keyboard = answers) {
  e2e_folder w;
  w.copy_example();
  w.put("control/station.ini", w.file("control/station.ini") + lines);
  station_run s;
  s.r = w.run(keyboard);
  s.log = w.file("analysis99.dat");
  const auto at = s.log.find("   M2   ");
  if (at != std::string::npos) {
    const auto from = s.log.rfind('\n', at) + 1;
    s.m2 = s.log.substr(from, s.log.find('\n', at) - from);
  }
  s.residfn = w.file("residfn_00.dat");
  return s;
}

const std::string& plain_m2() {
  static const std::string m2 = run_with("").m2;
  return m2;
}

const std::string digits320 = "49." + std::string(317, '0');

struct refused_case {
  const char* line;
  std::string message;  // console text of the refusal, up to the question
};

TEST(OptionValuesRun, RefusedLinesLeaveTheResultsOfTheRunWithoutThem) {
  ASSERT_THAT(plain_m2(), HasSubstr("1.15988 0.00040"));
  const std::string at16 = " control\\station.ini, line 16, ";
  const refused_case cases[] = {
      {">STATION LATITUDE: 91", at16 + "option code 153: the latitude 91 is outside -90 to 90 degrees"},
      {">STATION LATITUDE: 1000", at16 + "option code 153: the latitude 1000 is outside -90 to 90 degrees"},
      {">STATION HEIGHT: 1000000000",
       at16 + "option code 154: the height 1000000000 m is outside -13000 to 10000 m, where stations on the ground lie"},
      {">E-NM-ITERATIONS: -1", at16 + "option code  26: the number of iterations -1 is below 0"},
      {">E-NM-ITERATIONS: -5", at16 + "option code  26: the number of iterations -5 is below 0"},
      {">E-NM-ITERATIONS: -2147483648", at16 + "option code  26: the number of iterations -2147483648 is below 0"},
      {">G-VARIANT D,SD: 2147483648",
       at16 + "option code  62: the integer 2147483648 is outside -2147483648 to 2147483647"},
      {">D-FACTOR-CHANNEL: 9223372036854775807 2",
       at16 + "option code   6: the integer 9223372036854775807 is outside -2147483648 to 2147483647"},
      {">STATION LATITUDE: 1e400", at16 + "option code 153: the number \"1E400\" lies past the range of a double"},
      {">STATION LATITUDE: inf", at16 + "option code 153: the value \"INF\" is not a finite number"},
      {">STATION LATITUDE: NaN", at16 + "option code 153: the value \"NAN\" is not a finite number"},
      {">E-MOVING-ELIMINATION: 1 1e30 10 5",
       at16 + "option code  24: the integer 1E30 is outside -2147483648 to 2147483647"},
      // A jump date is converted as the other dates are (2023 1 0 0 is
      // 2022-12-31 00h); only one carried out of the calendar is refused.
      {">Z-JUMP: 2023 1 2147483647 0",
       at16 + "option code 142: the date 2023 1 2147483647 0 carries its day and hour outside the calendar years "
              "1848 to 2052"},
      {">Z-JUMP: 2023 1 1 2147483647",
       at16 + "option code 142: the date 2023 1 1 2147483647 carries its day and hour outside the calendar years "
              "1848 to 2052"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const station_run s = run_with(std::string(c.line) + "\n");
    EXPECT_EQ(s.r.status, 0);
    EXPECT_THAT(s.r.console, HasSubstr(c.message + ", the line is dropped" + ask));
    EXPECT_THAT(s.log, HasSubstr(c.message + ", the line is dropped\n"));
    EXPECT_THAT(s.r.console, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_EQ(s.m2, plain_m2());
  }
}

// A line past the 130 columns that a line keeps is not read at all: a
// number across column 130 used to lose its tail (320 digits read as
// about 1e110).
TEST(OptionValuesRun, ALineLongerThanTheColumnsKeptIsRefused) {
  const std::string at16 = " control\\station.ini, line 16: the line runs to column ";
  struct long_case {
    std::string line;
    std::string columns;
  };
  const long_case cases[] = {
      {">STATION LATITUDE: " + digits320, "339"},
      {">F-twindow: 24" + std::string(320, '0'), "334"},
      {">STATION LATITUDE: 49.0" + std::string(107, ' ') + "7", "131"},  // a number past the columns kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    const station_run s = run_with(c.line + "\n");
    EXPECT_EQ(s.r.status, 0);
    EXPECT_THAT(s.r.console,
                HasSubstr(at16 + c.columns + ", past the 130 columns a line keeps, the line is dropped" + ask));
    EXPECT_EQ(s.m2, plain_m2());
  }
  // 130 columns are read as before.
  const station_run s = run_with(">STATION LATITUDE: 49.0" + std::string(106, ' ') + "7\n");
  EXPECT_THAT(s.r.console, Not(HasSubstr("past the 130 columns")));
}

// An answer of the keyboard past the columns kept ends the run with its
// message.
TEST(OptionValuesRun, AnAnswerLongerThanTheColumnsKeptEndsTheRun) {
  const station_run s = run_with("", std::string(129, ' ') + "12\n" + std::string(60, '\n'));
  EXPECT_NE(s.r.status, 0);
  EXPECT_THAT(s.r.errors, HasSubstr("keyboard, line 1: the answer runs to column 131, past the 130 columns a line "
                                    "keeps"));
}

// A finite number with an exponent is the number: the same results as
// the value written plainly.
TEST(OptionValuesRun, ANumberWithAnExponentIsReadAsTheNumber) {
  struct same_case {
    const char* with_exponent;
    const char* plain;
  };
  const same_case cases[] = {
      {">STATION LATITUDE: 4.86e1", ">STATION LATITUDE: 48.6"},
      {">STATION HEIGHT: 1.2E3", ">STATION HEIGHT: 1200"},
      {">F-twindow: 4.8D1", ">F-twindow: 48"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with_exponent);
    const station_run e = run_with(std::string(c.with_exponent) + "\n");
    const station_run p = run_with(std::string(c.plain) + "\n");
    EXPECT_EQ(e.r.status, 0);
    ASSERT_FALSE(p.m2.empty());
    EXPECT_EQ(e.m2, p.m2);
    EXPECT_NE(e.m2, plain_m2());
  }
  // Text options keep such words: the title.
  const station_run t = run_with(">TITLE: run 1e400 inf\n");
  EXPECT_THAT(t.r.console, HasSubstr("RUN 1E400 INF"));
  EXPECT_THAT(t.r.console, Not(HasSubstr("dropped")));
}

// A jump at the first datum or before it, or at the last datum or after
// it, is told at the set-up and left out: the results are those of the
// zero line without a jump.  A jump inside the record stays.
TEST(OptionValuesRun, AJumpAtOrBeyondAnEndOfTheRecordIsLeftOut) {
  const std::string origin = ">TIME ORIGIN: 2023 1 1 0\n";
  const std::string no_jump_m2 = run_with(origin + ">Z-K-DEGREE-POLYN: 0\n").m2;
  ASSERT_FALSE(no_jump_m2.empty());
  const std::string first = "lies at or before the first datum of the record, 20230101 000000";
  const std::string last = "lies at or after the last datum of the record, 20230301 230000";
  struct jump_case {
    const char* jump;
    std::string message;
  };
  const jump_case cases[] = {
      {"2023 1 1 0", "at 20230101 000000 " + first},  {"2022 6 1 0", "at 20220601 000000 " + first},
      {"0", "at 20230101 000000 " + first},           {"2023 3 1 23", "at 20230301 230000 " + last},
      {"2024 1 1 0", "at 20240101 000000 " + last},   {"100 DAYS", "at 20230411 000000 " + last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jump);
    const station_run s = run_with(origin + ">Z-JUMP: " + c.jump + "\n");
    EXPECT_EQ(s.r.status, 0);
    EXPECT_THAT(s.r.console, HasSubstr("the jump 1 of >Z-JUMP: " + c.message + ": the jump is left out" + ask));
    EXPECT_THAT(s.log, HasSubstr("the jump 1 of >Z-JUMP: " + c.message + ": the jump is left out\n"));
    EXPECT_THAT(s.r.console, Not(HasSubstr("failure in the triangular matrix")));
    EXPECT_EQ(s.m2, no_jump_m2);
  }
  const station_run inside = run_with(origin + ">Z-JUMP: 2023 2 1 0\n");
  EXPECT_THAT(inside.r.console, Not(HasSubstr("the jump is left out")));
  EXPECT_NE(inside.m2, no_jump_m2);
}

// A channel the data file does not have: the reader of the marker-line
// format reads a field past the end of a record as 0, so column 2 of a
// file of one column gave delta 0 and an AIC of -Infinity.
TEST(OptionValuesRun, AChannelTheFileDoesNotHaveIsRefused) {
  const station_run s = run_with(">D-CHANNEL: 2\n");
  EXPECT_THAT(s.r.console, HasSubstr(" >D-CHANNEL: 2 names column 2 of data file data\\station.dat, whose records "
                                     "hold 1 value column\n"));
  EXPECT_THAT(s.r.console, Not(HasSubstr("Normal end")));
  EXPECT_TRUE(s.m2.empty());
  // The channel combination fills its target column: that one is there.
  const station_run c = run_with(">D-CHANNEL: 2\n>D-COMBINATION: 2 1.0\n");
  EXPECT_THAT(c.r.console, Not(HasSubstr("whose records hold")));
}

// A channel factor: values beyond the single precision of the series end
// the run as values that are not finite do; below it the residual
// amplitudes stay finite (their squares used to overflow to Infinity).
TEST(OptionValuesRun, AChannelFactorThatOverflowsTheSeries) {
  const station_run big = run_with(">D-FACTOR-CHANNEL: 1 9223372036854775807\n");
  EXPECT_EQ(big.r.status, 0);
  ASSERT_THAT(big.residfn, HasSubstr("Criterion AIC"));
  EXPECT_THAT(big.residfn, Not(HasSubstr("Infinity")));
  EXPECT_THAT(big.residfn, Not(HasSubstr("NaN")));

  const station_run beyond = run_with(">D-FACTOR-CHANNEL: 1 1" + std::string(40, '0') + "\n");
  EXPECT_NE(beyond.r.status, 0);
  EXPECT_THAT(beyond.r.errors,
              HasSubstr("run-time error: data file data\\station.dat: the value of column 1 at 20230101 000000 is "
                        "4.779555e+43 after its corrections, beyond the single precision of the series, not a number "
                        "the analysis can use"));
  EXPECT_FALSE(beyond.residfn.find("Criterion") != std::string::npos);
}

}  // namespace

// Whole runs of the example station with option dates and times that a
// user may well type: hour 24 and other days and hours past their usual
// range in a jump date, times before the time origin, a step back of the
// time-variation segments, and the end of the keyboard input at the closing
// question after a normal end.
//
// Oracle of a jump date past the usual range: the run with the calendar
// date that the calendar counts it on to.  Oracle of a refused line: the M2
// row of the run without the line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
  std::string log;
  std::vector<std::string> results;  // the group rows of the results tables in the run log
  std::string tvar_delta;
};

// The example station with option lines at the end of its control file
// (line 16 on).
station_run run_with(const std::string& lines, const std::string& keyboard = answers) {
  e2e_folder w;
  w.copy_example();
  w.put("control/station.ini", w.file("control/station.ini") + lines);
  station_run s;
  s.r = w.run(keyboard);
  s.log = w.file("analysis99.dat");
  for (const std::string& l : qor::test::text_lines(s.log))
    if (l.size() > 20 && l.compare(9, 3, " : ") == 0) s.results.push_back(l);
  s.tvar_delta = w.file("tvar_delta.dat");
  return s;
}

std::string m2_of(const station_run& s) {
  for (const std::string& l : s.results)
    if (l.find("   M2   ") != std::string::npos) return l;
  return "";
}

// A jump date is converted as the dates of >ELIMINATE INT.: and >PREDICT
// INTERVAL: are: a day or an hour past its usual range carries into the
// days around.  Hour 24 of 31 January used to be refused ("has no such day
// or hour") and the run ended normally without the jump.
TEST(OptionDatesRun, AJumpDateIsCountedOnAsTheCalendarCountsIt) {
  const std::string origin = ">TIME ORIGIN: 2023 1 1 0\n";
  struct date_case {
    const char* typed;
    const char* calendar;
    const char* taken;  // as the run log gives it
  };
  const date_case cases[] = {
      {"2023 1 31 24", "2023 2 1 0", "20230201 000000"},
      {"2023 1 32 0", "2023 2 1 0", "20230201 000000"},
      {"2023 2 0 12", "2023 1 31 12", "20230131 120000"},
      {"2023 1 15 48", "2023 1 17 0", "20230117 000000"},
      {"23 1 31 24", "2023 2 1 0", "20230201 000000"},  // a two-digit year
      {"2023 1 20 -12", "2023 1 19 12", "20230119 120000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const station_run typed = run_with(origin + ">Z-JUMP: " + c.typed + "\n");
    const station_run calendar = run_with(origin + ">Z-JUMP: " + c.calendar + "\n");
    EXPECT_EQ(typed.r.status, 0);
    EXPECT_THAT(typed.r.console, Not(HasSubstr("dropped")));
    EXPECT_THAT(typed.r.console, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_THAT(typed.log, HasSubstr(" control\\station.ini, line 17, option code 142: the date " +
                                     std::string(c.typed) + " is no calendar date: the jump is taken at " + c.taken +
                                     "\n"));
    ASSERT_GT(calendar.results.size(), 10u);
    EXPECT_EQ(typed.results, calendar.results);
    // The calendar date itself is not noted.
    EXPECT_THAT(calendar.log, Not(HasSubstr("no calendar date")));
  }
  // The jump is there: the results differ from those without it.
  const station_run none = run_with(origin + ">Z-K-DEGREE-POLYN: 0\n");
  const station_run jump = run_with(origin + ">Z-JUMP: 2023 1 31 24\n");
  EXPECT_NE(m2_of(jump), m2_of(none));
}

// Lines whose values have no meaning are refused at the line and leave the
// results of the run without them.  A time after the origin is held as
// -9.0e9 less its hours: a negative time left that range and read as an
// absolute epoch (>ELIMINATE BEFORE: -10000000000 as the epoch +1e9 hours,
// which removed every datum; >ELIMINATE INT.: -10 -5 listed as
// "0.0**********").  A step back of the time-variation segments used to
// become a step of one window without a word.
TEST(OptionDatesRun, TimesBeforeTheOriginAndStepsBackAreRefused) {
  const station_run plain = run_with("");
  ASSERT_THAT(m2_of(plain), HasSubstr("1.15988 0.00040"));
  const std::string at16 = " control\\station.ini, line 16, ";
  const std::string before = " before the time origin: times after the origin count from 0 up (give a date for an "
                             "epoch before it), the line is dropped";
  struct refused_case {
    const char* line;
    std::string message;
  };
  const refused_case cases[] = {
      {">ELIMINATE INT.: -10 -5", at16 + "option code  23: the interval -10 to -5 reaches" + before},
      {">ELIMINATE INT.: 0 -5 DAYS", at16 + "option code  23: the interval 0 to -5 reaches" + before},
      {">ELIMINATE BEFORE: -10000000000", at16 + "option code  21: the time -10000000000 lies" + before},
      {">ELIMINATE BEFORE: -1000000", at16 + "option code  21: the time -1000000 lies" + before},
      {">ELIMINATE AFTER: -2 DAYS", at16 + "option code  22: the time -2 lies" + before},
      {">Z-JUMP: -1e3", at16 + "option code 142: the time -1E3 lies" + before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const station_run s = run_with(std::string(c.line) + "\n");
    EXPECT_EQ(s.r.status, 0);
    EXPECT_THAT(s.r.console, HasSubstr(c.message + ask));
    EXPECT_THAT(s.log, HasSubstr(c.message + "\n"));
    EXPECT_THAT(s.r.console, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_THAT(s.log, Not(HasSubstr("*****")));
    EXPECT_EQ(m2_of(s), m2_of(plain));
  }
  // Times from the origin on are taken: the first 10 hours are left out.
  const station_run taken = run_with(">ELIMINATE INT.: 0 10\n");
  EXPECT_THAT(taken.r.console, Not(HasSubstr("dropped")));
  EXPECT_THAT(taken.log, HasSubstr("  1       0.0      10.0   2023.01.01.00   2023.01.01.10"));
  EXPECT_NE(m2_of(taken), m2_of(plain));
}

TEST(OptionDatesRun, AStepBackOfTheTimeVariationSegmentsIsRefused) {
  const std::string segments = ">TV-SEGMENTS (DAYS): 10\n";
  const station_run by_length = run_with(segments);
  ASSERT_THAT(by_length.tvar_delta, HasSubstr("shifted by:   10.0_days"));
  const station_run back = run_with(segments + ">TV-STEP (DAYS): -3\n");
  const std::string message = " control\\station.ini, line 17, option code 122: the step -3 days of the "
                              "time-variation segments is below 0 (0 takes the segment length), the line is dropped";
  EXPECT_THAT(back.r.console, HasSubstr(message + ask));
  EXPECT_THAT(back.log, HasSubstr(message + "\n"));
  EXPECT_THAT(back.tvar_delta, Not(HasSubstr("shifted by:    1.0_days")));
  const auto from_shift = [](const std::string& t) { return t.substr(std::min(t.find("shifted"), t.size())); };
  EXPECT_EQ(from_shift(back.tvar_delta), from_shift(by_length.tvar_delta));
  // 0 takes the segment length, a step forward is taken.
  EXPECT_THAT(run_with(segments + ">TV-STEP (DAYS): 0\n").tvar_delta, HasSubstr("shifted by:   10.0_days"));
  EXPECT_THAT(run_with(segments + ">TV-STEP (DAYS): 3\n").tvar_delta, HasSubstr("shifted by:    3.0_days"));
}

// The closing question after a normal end: the end of the keyboard input
// there is the enter that ends the run, with its status (it gave
// "run-time error: end of keyboard input" and the status 1 though every
// result was written).  Elsewhere the end of the input stays an error.
TEST(OptionDatesRun, TheEndOfTheKeyboardInputAtTheClosingQuestion) {
  struct keyboard_case {
    std::string lines;
    std::string keyboard;
    int status;
    bool normal_end;
  };
  const keyboard_case cases[] = {
      {"", "1\n", 0, true},
      {"", "1", 0, true},  // the last answer without its end of line
      {"", "1\n\n", 0, true},
      {">F-twindow: 0\n", "1\n", 1, false},  // at the question of a refused line
  };
  const station_run plain = run_with("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines + "|" + c.keyboard);
    const station_run s = run_with(c.lines, c.keyboard);
    EXPECT_EQ(s.r.status, c.status);
    if (c.normal_end) {
      EXPECT_EQ(s.r.errors, "");
      EXPECT_THAT(s.r.console, HasSubstr(">Normal end of the program QOR/2006"));
      EXPECT_THAT(s.r.console, HasSubstr(">the execution will stop, press \"enter\":   stop execution, time used:"));
      EXPECT_THAT(s.log, Not(HasSubstr("run-time error")));
      EXPECT_EQ(s.results, plain.results);
    } else {
      EXPECT_THAT(s.r.errors, HasSubstr("run-time error: end of keyboard input (after line 1)"));
    }
  }
}

}  // namespace

// Whole runs of the example station with option values that the program
// later turns into integers (the minutes of the sampling interval in the
// theoretical signal, the species of the filter bands): values beyond what
// those integers hold (3e9, -3e9, 2147483648, 1e15, 1e300, -1e300,
// 4294967296.5) are refused at their line, and the run goes on as without
// the line.
//
// Oracle: the M2 row of the results, or theosig.dat, of the run without the
// line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::mask_times;
using ::testing::HasSubstr;

const std::string ask = "\n blank to continue or xxx to stop:  ";

struct entry_run {
  e2e_result r;
  std::string result;  // the M2 row of the run log, or theosig.dat without its dates of writing
};

// Entry 1 (the analysis) or 3 (the theoretical tide, here over three days)
// of the example with `lines` at the end of its control file.
entry_run run_with(int entry, const std::string& lines) {
  e2e_folder w;
  w.copy_example();
  const std::string control = entry == 1 ? "control/station.ini" : "control/theosig.ini";
  std::string text = w.file(control);
  if (entry == 3) text.replace(text.find("2023 12 31 23"), 13, "2023 1 3 23");
  w.put(control, text + lines);
  entry_run s;
  s.r = w.run(std::to_string(entry) + "\n" + std::string(40, '\n'));
  if (entry == 1) {
    const std::string log = w.file("analysis99.dat");
    const auto at = log.find("   M2   ");
    if (at != std::string::npos) {
      const auto from = log.rfind('\n', at) + 1;
      s.result = log.substr(from, log.find('\n', at) - from);
    }
  } else {
    s.result = mask_times(w.file("theosig.dat"));
  }
  return s;
}

TEST(ValuesPastIntegers, RefusedAtTheirLineTheRunGoesOnWithoutThem) {
  struct row {
    int entry;
    const char* line;
    const char* message;  // the refusal, up to the end of its line
  };
  const row rows[] = {
      {3, ">D-SAMPLING STEP: 2147484673",
       "option code  10: the sampling interval 2147484673 minutes is longer than the calendar years 1848 to 2052 "
       "(107821440 minutes), which hold every record"},
      {3, ">D-SAMPLING STEP: 1e300",
       "option code  10: the sampling interval 1E300 minutes is longer than the calendar years 1848 to 2052"},
      {1, ">D-SAMPLING STEP: 4294967296.5",
       "option code  10: the sampling interval 4294967296.5 minutes is longer than the calendar years"},
      {1, ">F-first-freq: -3e9", "option code  43: the frequency -3E9 cycles per day lies beyond -1000000 to 1000000"},
      {1, ">F-first-freq: -1e300",
       "option code  43: the frequency -1E300 cycles per day lies beyond -1000000 to 1000000"},
      {1, ">F-band-width: -3e9", "option code  44: the frequency -3E9 cycles per day lies beyond"},
      {1, ">F-band-width: 1e15", "option code  44: the frequency 1E15 cycles per day lies beyond"},
      {1, ">F-next-freq: -1e300", "option code  46: the frequency -1E300 deg/h lies beyond"},
      {1, ">F-next-freq: 2147483648 CPD", "option code  46: the frequency 2147483648 cycles per day lies beyond"},
      {1, ">F-highest-freq: 1e300", "option code  45: the frequency 1E300 cycles per day lies beyond"},
  };
  const std::string plain[2] = {run_with(1, "").result, run_with(3, "").result};
  ASSERT_THAT(plain[0], HasSubstr("1.15988 0.00040"));
  ASSERT_THAT(plain[1], HasSubstr("20230103 230000"));
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.line);
    const entry_run s = run_with(rw.entry, std::string(rw.line) + "\n");
    EXPECT_EQ(s.r.status, 0) << s.r.errors;
    const std::string file = rw.entry == 1 ? "station.ini" : "theosig.ini";
    const std::string lines = rw.entry == 1 ? "16" : "19";
    EXPECT_THAT(s.r.console, HasSubstr(" control\\" + file + ", line " + lines + ", " + rw.message));
    EXPECT_THAT(s.r.console, HasSubstr(", the line is dropped" + ask));
    EXPECT_EQ(s.result, rw.entry == 1 ? plain[0] : plain[1]);
  }
}

}  // namespace

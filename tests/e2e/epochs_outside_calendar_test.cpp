// Whole runs of the example station in the native format whose epochs a
// >TIME ALL shift carries past the calendar years 1848 to 2052: the run ends
// at that data line with a run-time error naming the file, the line and the
// epoch, before any result is computed (the epochs used to reach the day
// counts of the grouping, of the jump segments and of the weekdays, and the
// run ended after the solution without results).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e/native_station.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

TEST(EpochsOutsideCalendarRun, AShiftPastTheCalendarEndsTheRunAtItsLine) {
  struct row {
    const char* what;
    int32_t shifted_after;  // data before the shift
    const char* extra_options;
    const char* expected;
  };
  const row rows[] = {
      {"700 data, the shift, the rest", 700, "",
       "run-time error: data file data\\station.qor, line 703: the epoch 1.000001e+12 hours is outside the "
       "calendar years 1848 to 2052 (its date shifted by >TIME ALL 3600000000000000 seconds)"},
      {"with two jumps", 1420, ">Z-JUMP: 2023 1 20 0\n>Z-JUMP: 2023 2 10 0\n",
       "run-time error: data file data\\station.qor, line 1423: the epoch 1.000001e+12 hours"},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    e2e_folder w;
    int32_t k = 0;
    qor::test::native_station(w, "YYYYMMDD HRMISE", [&](const std::string&, const std::string& value) {
      return ++k == rw.shifted_after ? value + "\n>TIME ALL 3600000000000000" : value;
    });
    w.put("control/station.ini", w.file("control/station.ini") + rw.extra_options);
    const e2e_result r = w.run(answers);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.errors, HasSubstr(rw.expected));
    EXPECT_THAT(r.console, Not(HasSubstr("Normal end")));
    EXPECT_FALSE(w.exists("residuals.dat"));
  }
}

}  // namespace

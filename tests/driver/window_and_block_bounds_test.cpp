// The window length and step of >F-twindow: (code 41) and the block of
// steps of >THEORETICAL SIGNAL: (code 111) at their line: a window or step
// longer than the calendar, which holds every record, and a block longer
// than the longest series of the theoretical signal are refused with the
// option code and the value, and the earlier values stay.  The values at
// the bounds are taken.

#include <gtest/gtest.h>

#include "option_test_support.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"
#include "tides/theosig.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";

// 1848-01-01 00:00 to 2053-01-01 00:00 by the calendar itself.
TEST(WindowBounds, CalendarSpanIsTheWholeCalendar) {
  idate6_t first{1848, 1, 1, 0, 0, 0}, last{2052, 12, 31, 0, 0, 0};
  double t_first = 0.0, t_last = 0.0;
  DATEPOCH(1, first, t_first);
  DATEPOCH(1, last, t_last);
  EXPECT_EQ(t_last + 24.0 - t_first, calendar_span_hours);
  EXPECT_EQ(calendar_span_hours, 74876 * 24);  // days between the two dates (Python datetime)
}

struct bound_case {
  const char* name;
  int32_t code;
  const char* args;
  const char* message;  // "" when the line is taken
  int32_t twindow, twindow_shift, ind_theosig;
};

const bound_case cases[] = {
    {"window at the calendar span", 41, "1797024", "", 1797024, 1797024, 1},
    {"window step at the calendar span", 41, "24 1797024", "", 24, 1797024, 1},
    {"window one hour beyond", 41, "1797025 24",
     " option code  41: the window length 1797025 hours is longer than the calendar years 1848 to 2052 (1797024"
     " hours), which hold every record, the line is dropped\n",
     48, 12, 1},
    {"window step 2147483647", 41, "24 2147483647",
     " option code  41: the window step 2147483647 hours is longer than the calendar years 1848 to 2052 (1797024"
     " hours), which hold every record, the line is dropped\n",
     48, 12, 1},
    {"window step 2147483600", 41, "24 2147483600",
     " option code  41: the window step 2147483600 hours is longer than the calendar years 1848 to 2052 (1797024"
     " hours), which hold every record, the line is dropped\n",
     48, 12, 1},
    {"window 2147483647", 41, "2147483647 24",
     " option code  41: the window length 2147483647 hours is longer than the calendar years 1848 to 2052 (1797024"
     " hours), which hold every record, the line is dropped\n",
     48, 12, 1},
    // Beyond the 32-bit integers (the integer reads as 0): the real value is tested.
    {"window 2147483648", 41, "2147483648",
     " option code  41: the window length 2147483648 hours is longer than the calendar years 1848 to 2052 (1797024"
     " hours), which hold every record, the line is dropped\n",
     48, 12, 1},
    {"block at the longest series", 111, "1000000", "", 48, 12, 1000000},
    {"block one step beyond", 111, "1000001",
     " option code 111: a block of 1000001 steps of the theoretical signal is longer than the 1000000 steps a series"
     " holds at most, the line is dropped\n",
     48, 12, 1},
    {"block 2147483647", 111, "2147483647",
     " option code 111: a block of 2147483647 steps of the theoretical signal is longer than the 1000000 steps a"
     " series holds at most, the line is dropped\n",
     48, 12, 1},
    {"no theoretical signal", 111, "0", "", 48, 12, 0},
};

TEST(WindowBounds, RefusedBeyondTheBoundTakenAtIt) {
  for (const bound_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f("\n");
    f.line(41, "48 12");
    f.line(111, "1");
    const std::size_t before = f.console.str().size();
    f.line(c.code, c.args);
    const std::string shown = f.console.str().substr(before);
    if (*c.message == '\0') {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(f.unread_answers(), "\n");
    } else {
      EXPECT_EQ(shown, c.message + ask);
      EXPECT_EQ(f.unread_answers(), "");
    }
    if (c.code == 41) {
      EXPECT_EQ(f.st.rec.twindow, c.twindow);
      EXPECT_EQ(f.st.rec.twindow_shift, c.twindow_shift);
    } else {
      EXPECT_EQ(f.st.rec.ind_theosig, c.ind_theosig);
    }
  }
}

// The refused window names its option file and line, on the console and in
// the run log.
TEST(WindowBounds, RefusedWindowNamesTheFileAndTheLine) {
  option_fixture f("\n");
  test::write_file("station.ini", "* options\n>F-twindow: 24 2147483647\n");
  const int32_t unit = OPEN(f.ctx, "inp", "station.ini ");
  std::string line;
  read_record(f.ctx, unit, line);
  read_record(f.ctx, unit, line);
  f.line(41, "24 2147483647", 1, 1, unit);
  const std::string msg = " station.ini, line 2, option code  41: the window step 2147483647 hours is longer than";
  EXPECT_NE(f.console.str().find(msg), std::string::npos) << f.console.str();
  EXPECT_NE(f.log().find(msg), std::string::npos);
  EXPECT_EQ(f.st.rec.twindow_shift, 24);
}

}  // namespace
}  // namespace qor

// Calendar and time scale: dates and epochs (hours since 1900-01-01 00:00),
// decimal years, day numbers, tolerant comparison.  Expected hours and dates
// come from Python's datetime; day numbers from the published Julian day
// numbers less 2415021 (the day number of 1900-01-01).

#include "shared/calendar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "shared/errors.hpp"
#include "shared/run_context.hpp"

namespace qor {
namespace {

struct date_hours_case {
  idate6_t date;  // as given (the year may have two digits)
  int32_t year4;  // four-digit year written back
  double hours;   // expected epoch
};

// Direction 1 turns d into hours since 1900-01-01 00:00 and writes the four-digit year back into
// d[0]; 1900-03-01, for example, is (31 + 28) × 24 = 1416 h.
TEST(DATEPOCH, DateToHours) {
  const date_hours_case cases[] = {
      {{1900, 1, 1, 0, 0, 0}, 1900, 0.0},
      {{1900, 3, 1, 0, 0, 0}, 1900, 1416.0},    // 1900 is a common year
      {{2000, 3, 1, 0, 0, 0}, 2000, 878016.0},  // 2000 is a leap year
      {{1899, 12, 31, 23, 0, 0}, 1899, -1.0},
      {{1848, 1, 1, 0, 0, 0}, 1848, -455832.0},
      {{1848, 2, 29, 0, 0, 0}, 1848, -454416.0},
      {{1904, 2, 29, 12, 30, 30}, 1904, 36468.50833333333},
      {{2052, 12, 31, 23, 59, 59}, 2052, 1341191.9997222223},
      {{1900, 2, 28, 23, 59, 59}, 1900, 1415.9997222222223},
      // two-digit years
      {{99, 1, 1, 0, 0, 0}, 1999, 867816.0},
      {{0, 1, 1, 0, 0, 0}, 2000, 876576.0},
      {{49, 6, 15, 6, 0, 0}, 2049, 1310094.0},
      {{51, 12, 31, 0, 0, 0}, 1951, 455784.0},
      // day, hour, minute and second are not checked: they add their hours
      {{1900, 1, 32, 0, 0, 0}, 1900, 744.0},   // = 1900-02-01
      {{1900, 1, 1, 24, 60, 0}, 1900, 25.0},   // = 1900-01-02 01:00
      {{1900, 1, 1, 0, 60, 3600}, 1900, 2.0},  // = 02:00
      {{1900, 1, 0, 0, 0, 0}, 1900, -24.0},    // = 1899-12-31
  };
  for (const auto& c : cases) {
    idate6_t d = c.date;
    // Preset far from any result, so an epoch left unwritten fails the comparison.
    double thr = -1.0e30;
    DATEPOCH(1, d, thr);
    EXPECT_NEAR(thr, c.hours, 1e-9) << c.date[0] << "-" << c.date[1] << "-" << c.date[2];
    EXPECT_EQ(d[0], c.year4);
    // Only the year is rewritten; out-of-range day, hour or minute values stay as given.
    for (int k = 1; k < 6; ++k) EXPECT_EQ(d[k], c.date[k]);
  }
}

struct hours_date_case {
  double hours;
  idate6_t date;
};

// Direction -1 rounds the epoch to the nearest second and carries upward: 10.9999999 h is 10 h
// plus 3599.99964 s, which rounds to 11:00:00.
TEST(DATEPOCH, HoursToDateRoundsToTheSecond) {
  const hours_date_case cases[] = {
      {0.0, {1900, 1, 1, 0, 0, 0}},
      {0.5, {1900, 1, 1, 0, 30, 0}},
      {-0.5, {1899, 12, 31, 23, 30, 0}},
      {10.9999999, {1900, 1, 1, 11, 0, 0}},   // second rounds to a minute, minute to an hour
      {23.99999, {1900, 1, 2, 0, 0, 0}},      // ... and the hour to the next day
      {-7344.5, {1899, 2, 28, 23, 30, 0}},    // half an hour before 1899-03-01
      {-0.0001, {1900, 1, 1, 0, 0, 0}},       // -0.36 s
      {-0.0002, {1899, 12, 31, 23, 59, 59}},  // -0.72 s
      {1.0 / 3.0, {1900, 1, 1, 0, 20, 0}},
      {878004.0, {2000, 2, 29, 12, 0, 0}},
      {-123456.789, {1885, 11, 30, 23, 12, 40}},
      {500000.123, {1957, 1, 15, 8, 7, 23}},
      {1415.9999305555555, {1900, 3, 1, 0, 0, 0}},  // 0.25 s before March 1900
      {-455832.0, {1848, 1, 1, 0, 0, 0}},
      {-455831.75, {1848, 1, 1, 0, 15, 0}},
      {-455832.0001, {1848, 1, 1, 0, 0, 0}},  // rounds up into the calendar
      {1341191.9997222223, {2052, 12, 31, 23, 59, 59}},
      {1341191.99986, {2052, 12, 31, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    idate6_t d{};
    double thr = c.hours;
    DATEPOCH(-1, d, thr);
    EXPECT_EQ(d, c.date) << "epoch " << c.hours;
    // The epoch itself is left unchanged.
    EXPECT_EQ(thr, c.hours);
  }
}

// Hour by hour from 1848-01-01 00:00 to 2052-12-31 23:00, 455832 + 1341192 = 1797024 epochs. Each
// must convert to a whole hour one after the last and back to the same number; ASSERT stops at the
// first mismatch.
TEST(DATEPOCH, EveryHourOfTheCalendarRoundTrips) {
  const int32_t first = -455832;  // 1848-01-01 00:00
  const int32_t end = 1341192;    // 2053-01-01 00:00
  // This is the hour before the first epoch, so the first step checks hour 0 of a new day after
  // hour 23.
  idate6_t previous = {1847, 12, 31, 23, 0, 0};
  for (int32_t h = first; h < end; ++h) {
    idate6_t d{};
    double thr = h;
    DATEPOCH(-1, d, thr);
    ASSERT_EQ(d[4], 0);
    ASSERT_EQ(d[5], 0);
    // successive hours: the next hour of the same day, or hour 0 of the next
    const bool same_day = d[0] == previous[0] && d[1] == previous[1] && d[2] == previous[2];
    ASSERT_TRUE(same_day ? d[3] == previous[3] + 1 : d[3] == 0 && previous[3] == 23) << h;
    idate6_t back = d;
    double thr2 = 0.0;
    DATEPOCH(1, back, thr2);
    ASSERT_EQ(thr2, static_cast<double>(h)) << d[0] << "-" << d[1] << "-" << d[2] << " " << d[3];
    previous = d;
  }
  // The loop ends on the last hour the calendar accepts.
  EXPECT_EQ(previous, (idate6_t{2052, 12, 31, 23, 0, 0}));
}

struct date_refused_case {
  idate6_t date;
  const char* named;  // text the message must contain
};

// Years before 1848 or after 2052, the two-digit year 50, negative years, 100 and months outside 1
// to 12 are refused. Each throws date_range_error naming the value, and d and thr stay as they
// were.
TEST(DATEPOCH, RefusesDatesOutsideTheCalendar) {
  const date_refused_case cases[] = {
      {{1847, 12, 31, 23, 0, 0}, "1847"}, {{2053, 1, 1, 0, 0, 0}, "2053"},
      {{50, 1, 1, 0, 0, 0}, "50"},        {{-1, 1, 1, 0, 0, 0}, "-1"},
      {{1900, 0, 1, 0, 0, 0}, "month 0"}, {{1900, 13, 1, 0, 0, 0}, "month 13"},
      {{100, 1, 1, 0, 0, 0}, "100"},
  };
  for (const auto& c : cases) {
    idate6_t d = c.date;
    double thr = 7.0;
    try {
      DATEPOCH(1, d, thr);
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const date_range_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(d, c.date);
    EXPECT_EQ(thr, 7.0);
  }
}

// The rounded epoch decides. 0.9999 h is 3599.64 s, which rounds to 3600 and carries into 2053,
// and -455832 h less just over half a second rounds back into 1847. NaN and infinity are refused
// too, and d is left untouched.
TEST(DATEPOCH, RefusesEpochsOutsideTheCalendar) {
  const struct {
    double hours;
    const char* named;
  } cases[] = {
      {t_not_set, "-9000000000"},
      {-455832.0 - 0.5 / 3600.0 - 1e-6, "-455832.0001"},  // rounds to 1847-12-31 23:59:59
      {-455833.0, "-455833"},
      {1341192.0, "1341192"},          // 2053-01-01 00:00
      {1341191.9999, "1341191.9999"},  // rounds into 2053
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {1.0e300, "e"},
  };
  for (const auto& c : cases) {
    idate6_t d = {1, 2, 3, 4, 5, 6};
    double thr = c.hours;
    try {
      DATEPOCH(-1, d, thr);
      ADD_FAILURE() << "accepted " << c.hours;
    } catch (const date_range_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(d, (idate6_t{1, 2, 3, 4, 5, 6}));
  }
}

// The year plus the elapsed days over the days of that year, with origin and relative hours
// summed. 4344 h = 181 days gives 1900 + 181/365, and 36 h after 2000-03-01 gives 2000 + 61.5/366.
TEST(HOURS_IN_YEARS, DecimalYear) {
  const struct {
    double t_origin, thr_rel, tyears;
  } cases[] = {
      {0.0, 0.0, 1900.0},
      {0.0, 4344.0, 1900.0 + 181.0 / 365.0},  // 1900-07-01
      {4344.0, 0.0, 1900.0 + 181.0 / 365.0},
      {878016.0, 0.0, 2000.0 + 60.0 / 366.0},   // 2000-03-01
      {878016.0, 36.0, 2000.0 + 61.5 / 366.0},  // 2000-03-02 12:00
      {0.0, -0.5, 1899.0 + (364.0 + 23.5 / 24.0) / 365.0},
      {0.0, 1341191.9997222223, 2052.0 + (365.0 + (86399.0 / 3600.0) / 24.0) / 366.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(HOURS_IN_YEARS(c.t_origin, c.thr_rel), c.tyears, 1e-12) << c.t_origin << " + " << c.thr_rel;
  }
  EXPECT_THROW(HOURS_IN_YEARS(t_not_set, 0.0), date_range_error);
}

// Given an origin and an absolute epoch, the date and years are those of the absolute epoch. The
// hours, days and minutes are its distance from the origin: 36 h = 1.5 days = 2160 minutes.
TEST(ABSHR_IN_YEARS, PositionRelativeToTheOrigin) {
  double tyears = 0, thours = 0, tdays = 0, tminutes = 0;
  idate6_t d{};
  ABSHR_IN_YEARS(878016.0, 878016.0 + 36.0, tyears, d, thours, tdays, tminutes);
  EXPECT_EQ(d, (idate6_t{2000, 3, 2, 12, 0, 0}));
  EXPECT_EQ(thours, 36.0);
  EXPECT_EQ(tdays, 1.5);
  EXPECT_EQ(tminutes, 2160.0);
  EXPECT_NEAR(tyears, 2000.0 + 61.5 / 366.0, 1e-12);

  // An origin after the epoch gives negative distances (-1416 h = -59 days), while the date stays
  // 1900-01-01.
  ABSHR_IN_YEARS(1416.0, 0.0, tyears, d, thours, tdays, tminutes);
  EXPECT_EQ(d, (idate6_t{1900, 1, 1, 0, 0, 0}));
  EXPECT_EQ(thours, -1416.0);
  EXPECT_EQ(tdays, -59.0);
  EXPECT_EQ(tminutes, -84960.0);
  EXPECT_NEAR(tyears, 1900.0, 1e-12);
}

// A run context whose keyboard answers `answers` and whose console is kept.
struct dialogue_fixture {
  // keyboard and console are declared before ctx, so they exist when ctx is built from them.
  explicit dialogue_fixture(const std::string& answers) : keyboard(answers), ctx(keyboard, console) {}
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx;
};

// None of these dates prompts, as the empty console confirms. 1582-10-04 and 1582-10-15 get the
// consecutive numbers -115861 and -115860 at the change of calendar.
TEST(JULDAY, PublishedDayNumbers) {
  // Julian day number less 2415021; Julian calendar before 1582-10-15;
  // negative years count from 1 BC.
  const struct {
    int32_t y, m, d, n;
  } cases[] = {
      {1900, 1, 1, 0},
      {1900, 3, 1, 59},
      {2000, 1, 1, 36524},
      {1970, 1, 1, 25567},
      {1858, 11, 17, -15020},
      {1848, 1, 1, -18993},
      {2052, 12, 31, 55882},
      {1600, 1, 1, -109573},
      {1582, 10, 15, -115860},
      {1582, 10, 4, -115861},
      {1000, 1, 1, -328713},
      {1, 1, 1, -693597},
      {-1, 3, 1, -693903},  // 1 March 1 BC
      // 1 March 2 BC: the published number is -694269; the day count of the
      // year before truncates toward zero, which gives one day more here.
      {-2, 3, 1, -694268},
  };
  dialogue_fixture f("");
  for (const auto& c : cases) {
    const int32_t date[3] = {c.y, c.m, c.d};
    EXPECT_EQ(JULDAY(f.ctx, date), c.n) << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_EQ(f.console.str(), "");
}

TEST(JULDAY, AgreesWithDATEPOCHOnEveryDayOfTheCalendar) {
  dialogue_fixture f("");
  // Every day from 1848-01-01 (-18993) to 2052-12-31 (55882). Noon of each day keeps the
  // conversion away from day boundaries, and JULDAY must give DATEPOCH's date back its day number.
  for (int32_t day = -18993; day < 55883; ++day) {
    idate6_t d{};
    double thr = 24.0 * day + 12.0;
    DATEPOCH(-1, d, thr);
    ASSERT_EQ(JULDAY(f.ctx, d), day) << d[0] << "-" << d[1] << "-" << d[2];
  }
}

// Year zero prints a notice and waits for an answer. The blank line continues with the year taken
// as 1 BC, so 1 March of year 0 gets the same -693903 as {-1, 3, 1}.
TEST(JULDAY, YearZeroIsReportedAndTakenAsOneBC) {
  dialogue_fixture f("\n");
  const idate6_t date = {0, 3, 1, 0, 0, 0};
  EXPECT_EQ(JULDAY(f.ctx, date), -693903);
  EXPECT_EQ(f.console.str(),
            " julday: there is no year zero\n"
            " idate6:   0  3  1  0  0  0\n"
            " function julday:\n"
            " blank to continue or xxx to stop:  ");
}

// The answer x ends the run by throwing planned_stop; only the start of the console is compared.
TEST(JULDAY, YearZeroWithAStopAnswerEndsTheRun) {
  dialogue_fixture f("x\n");
  const int32_t date[3] = {0, 1, 1};
  EXPECT_THROW(JULDAY(f.ctx, date), planned_stop);
  const std::string expected =
      " julday: there is no year zero\n"
      " idate6:   0  1  1\n"
      " function julday:\n"
      " blank to continue or xxx to stop:  ";
  EXPECT_EQ(f.console.str().substr(0, expected.size()), expected);
}

// A difference of 1e-10 counts as equal and 2e-9 does not; IGELEZ takes its tolerance as the third
// argument.
TEST(IGELE, ThreeWayComparisonWithTolerance) {
  const struct {
    double a, b;
    int32_t expected;
  } cases[] = {
      {1.0, 1.0 + 1e-10, 0}, {1.0, 1.0 - 2e-9, 1}, {1.0, 1.0 + 2e-9, -1},
      {2.0, 1.0, 1},         {1.0, 2.0, -1},       {-5.0, -5.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IGELE(c.a, c.b), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(IGELEZ(10.0, 10.5, 0.5), 0);  // the bound counts as equal
  EXPECT_EQ(IGELEZ(10.0, 10.5, 0.4), -1);
  EXPECT_EQ(IGELEZ(11.0, 10.5, 0.4), 1);
}

}  // namespace
}  // namespace qor

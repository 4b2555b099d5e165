// Epochs that the native reader makes from a >TIME ALL shift or from an
// elapsed time can lie outside the calendar years 1848 to 2052, in which the
// analysis counts days and weekdays; such a line is a run-time input error
// naming the file, the line, the epoch and how it was made.  Epochs at the
// ends of the calendar are taken.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_with;
using ::testing::HasSubstr;

const std::string header = "yyyymmdd hrmise\n";

TEST(EpochsOutsideCalendar, NativeLinesBeyondTheCalendarAreRunTimeErrors) {
  struct row {
    const char* what;
    std::string text;
    const char* expected;
  };
  const row rows[] = {
      {"shift of 1e12 hours", header + "20230101 000000 1.0\n>TIME ALL 3600000000000000\n20230101 010000 1.0\n",
       "data.dat, line 4: the epoch 1.000001e+12 hours is outside the calendar years 1848 to 2052 (its date "
       "shifted by >TIME ALL 3600000000000000 seconds)"},
      {"shift back before 1848", header + ">TIME ALL -10000000000000\n20230101 000000 1.0\n",
       "data.dat, line 3: the epoch -2776699577.7778 hours is outside the calendar years 1848 to 2052 (its date "
       "shifted by >TIME ALL -10000000000000 seconds)"},
      {"one hour past 2052", header + ">TIME ALL 3600\n20521231 230000 1.0\n",
       "line 3: the epoch 1341192.0000 hours is outside the calendar years 1848 to 2052 (its date shifted by >TIME "
       "ALL 3600 seconds)"},
      {"elapsed seconds", ">EPOCH 2 2023 1 1 0 0 0 SECONDS\n5.1 0\n5.2 100000000000000000000\n",
       "data.dat, line 3: the epoch 2.777778e+16 hours is outside the calendar years 1848 to 2052 (the elapsed "
       "time 1e+20 seconds after the date of >EPOCH)"},
      {"elapsed hours shifted", ">EPOCH 1 2023 1 1 0 0 0\n>TIME ALL 3600000000000000\n0 5.1\n",
       "line 3: the epoch 1.000001e+12 hours is outside the calendar years 1848 to 2052 (the elapsed time 0 hours after "
       "the date of >EPOCH shifted by >TIME ALL 3600000000000000 seconds)"},
  };
  for (const auto& rw : rows) {
    logged_run r("\n");
    try {
      read_with(r, "QOR", rw.text);
      ADD_FAILURE() << rw.what;
    } catch (const io_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(rw.expected)) << rw.what;
    }
  }
}

TEST(EpochsOutsideCalendar, EpochsAtTheEndsOfTheCalendarAreTaken) {
  logged_run r;
  const auto res = read_with(r, "QOR", header + "18480101 000000 1.0\n>TIME ALL 3599\n20521231 230000 2.0\n");
  idate6_t first{1848, 1, 1, 0, 0, 0};
  double t_first = 0.0;
  DATEPOCH(1, first, t_first);
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{t_first, t_first + calendar_span_hours - 1.0 / 3600.0}));
}

TEST(EpochsOutsideCalendar, TheCalendarHoldsItsSecondsAndNoMore) {
  idate6_t first{1848, 1, 1, 0, 0, 0};
  double t0 = 0.0;
  DATEPOCH(1, first, t0);
  const double t_end = t0 + calendar_span_hours;
  const double second = 1.0 / 3600.0;
  EXPECT_TRUE(epoch_in_calendar(t0));
  EXPECT_TRUE(epoch_in_calendar(t0 - 0.4 * second));  // rounds onto 1848-01-01 00:00:00
  EXPECT_FALSE(epoch_in_calendar(t0 - second));
  EXPECT_TRUE(epoch_in_calendar(t_end - second));  // 2052-12-31 23:59:59
  EXPECT_FALSE(epoch_in_calendar(t_end - 0.4 * second));  // rounds onto 2053
  EXPECT_FALSE(epoch_in_calendar(std::nan("")));
  EXPECT_FALSE(epoch_in_calendar(HUGE_VAL));
  // Every epoch taken has a date.
  for (const double t : {t0 - 0.4 * second, t_end - 0.6 * second}) {
    idate6_t d{};
    double tt = t;
    EXPECT_NO_THROW(DATEPOCH(-1, d, tt)) << t;
  }
}

}  // namespace
}  // namespace qor

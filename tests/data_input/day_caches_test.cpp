// The kept-day shortcuts of the readers held against the calendar itself:
// the tail fields of a qor_out.dat data line against ABSHR_IN_YEARS and the
// hours of a record's date against DATEPOCH, bit for bit, over runs of
// epochs such as data files hold (steps of seconds to days, across
// midnights, year ends, leap days and 1900) and random jumps.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "data_input/qor_out.hpp"
#include "data_input/reader_rules.hpp"
#include "shared/calendar.hpp"

namespace {

TEST(DayCaches, TailFieldsEqualAbshrInYears) {
  std::mt19937_64 g(1900);
  const double steps[] = {1.0 / 3600.0, 1.0 / 60.0, 0.25, 1.0, 24.0, 1.0 / 7.0};
  for (int run = 0; run < 400; ++run) {
    qor::tail_fields tail;
    // Start anywhere from 1850 to 2050, with an origin before or at it.
    double t = std::uniform_real_distribution<double>(-438000.0, 1314000.0)(g);
    if (g() % 2) t = static_cast<double>(static_cast<int64_t>(t));  // whole hours too
    const double t_origin = t - static_cast<double>(g() % 100000) * (g() % 2 ? 1.0 : 0.37);
    const double step = steps[g() % 6];
    for (int k = 0; k < 3000; ++k) {
      double th = 0, td = 0, ty = 0;
      tail.of(t_origin, t, th, td, ty);
      double eh = 0, ed = 0, ey = 0, em = 0;
      qor::idate6_t d{};
      qor::ABSHR_IN_YEARS(t_origin, t, ey, d, eh, ed, em);
      ASSERT_EQ(std::bit_cast<uint64_t>(ty), std::bit_cast<uint64_t>(ey)) << "epoch " << t << " origin " << t_origin;
      ASSERT_EQ(std::bit_cast<uint64_t>(th), std::bit_cast<uint64_t>(eh));
      ASSERT_EQ(std::bit_cast<uint64_t>(td), std::bit_cast<uint64_t>(ed));
      t += g() % 50 == 0 ? std::uniform_real_distribution<double>(-100.0, 100.0)(g) : step;
    }
  }
}

TEST(DayCaches, TailFieldsKeepTheCalendarRangeError) {
  qor::tail_fields tail;
  double th = 0, td = 0, ty = 0;
  tail.of(0.0, 1000.0, th, td, ty);
  EXPECT_THROW(tail.of(0.0, 1.0e7, th, td, ty), qor::date_range_error);
}

TEST(DayCaches, DateHoursEqualDatepoch) {
  std::mt19937_64 g(2004);
  for (int run = 0; run < 300; ++run) {
    qor::date_hours hours;
    qor::idate6_t start{};
    double t0 = std::uniform_real_distribution<double>(-438000.0, 1314000.0)(g);
    qor::DATEPOCH(-1, start, t0);
    double t = t0;
    const int step_seconds = 1 + static_cast<int>(g() % 4000);
    for (int k = 0; k < 3000; ++k) {
      qor::idate6_t d{};
      double tt = t;
      qor::DATEPOCH(-1, d, tt);
      if (g() % 10 == 0) d[0] %= 100;             // two-digit years
      if (g() % 20 == 0) d[4] += 60, d[3] -= 1;  // minutes beyond 59 add their hours
      if (d[0] == 50) continue;
      qor::idate6_t a = d, b = d;
      double expected = 0.0;
      bool refused = false;
      try {
        qor::DATEPOCH(1, b, expected);
      } catch (const qor::date_range_error&) {
        refused = true;
      }
      if (refused) {
        EXPECT_THROW(hours.of(a), qor::date_range_error);
      } else {
        const double got = hours.of(a);
        ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
            << d[0] << "-" << d[1] << "-" << d[2] << " " << d[3] << ":" << d[4] << ":" << d[5];
        ASSERT_EQ(a, b);  // the four-digit year put back as DATEPOCH does
      }
      t += step_seconds / 3600.0;
    }
  }
}

}  // namespace

// Calendar and time scale: conversions between epochs (hours since
// 1900-01-01 00:00) and calendar dates, decimal years, day numbers, and the
// three-way comparison of reals with a tolerance.

#include "shared/calendar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

// The calendar covers the years 1848 to 2052.  Within that range a year is a
// leap year when it is divisible by 4, except 1900 (the Gregorian rule).
constexpr int32_t first_year = 1848;
constexpr int32_t last_year = 2052;
constexpr int32_t nm_years = last_year - first_year + 1;

// Days before each month (entry 12 is the length of the year), for common
// (row 0) and leap (row 1) years.
constexpr std::array<std::array<int32_t, 13>, 2> days_before_month = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

constexpr bool is_leap(int32_t year) { return year % 4 == 0 && year != 1900; }

struct calendar_tables {
  // leap[i]: 1 for a leap year, 0 for a common year (year first_year + i).
  std::array<int32_t, nm_years> leap{};
  // first_day[i]: day number of 1 January of year first_year + i, counted
  // from 1900-01-01 (day 0); the last entry is 1 January after the range.
  std::array<int32_t, nm_years + 1> first_day{};
};

constexpr calendar_tables make_tables() {
  calendar_tables t;
  int32_t day = 0;
  for (int32_t y = first_year; y < 1900; ++y) day -= is_leap(y) ? 366 : 365;
  for (int32_t i = 0; i < nm_years; ++i) {
    t.leap[i] = is_leap(first_year + i) ? 1 : 0;
    t.first_day[i] = day;
    day += days_before_month[t.leap[i]][12];
  }
  t.first_day[nm_years] = day;
  return t;
}

constexpr calendar_tables tables = make_tables();
static_assert(tables.first_day[0] == -18993, "1848 starts 18993 days before 1900");
static_assert(tables.first_day[1900 - first_year] == 0, "1900-01-01 is day 0");
static_assert(tables.leap[1900 - first_year] == 0 && tables.leap[2000 - first_year] == 1);
static_assert(24 * (tables.first_day[nm_years] - tables.first_day[0]) == calendar_span_hours,
              "the calendar spans 74876 days");

constexpr int64_t seconds_per_day = 86400;

std::string range_text() { return "the calendar years 1848 to 2052"; }

// Date to hours; the year may be given with two digits.
void date_to_hours(idate6_t& idate6, double& thr) {
  int32_t year = idate6[0];
  char msg[160];
  if (year == 50) {
    throw date_range_error("the two-digit year 50 is taken as neither 1950 nor 2050");
  }
  if (year >= 0 && year < 50) {
    year += 2000;
  } else if (year > 50 && year <= 99) {
    year += 1900;
  }
  if (year < first_year || year > last_year) {
    std::snprintf(msg, sizeof msg, "year %d is outside %s", static_cast<int>(idate6[0]),
                  range_text().c_str());
    throw date_range_error(msg);
  }
  const int32_t month = idate6[1];
  if (month < 1 || month > 12) {
    std::snprintf(msg, sizeof msg, "month %d of year %d is outside 1 to 12", static_cast<int>(month),
                  static_cast<int>(year));
    throw date_range_error(msg);
  }
  const int32_t i = year - first_year;
  // Day, hour, minute and second are not checked: values beyond their usual
  // ranges add their hours arithmetically.  The sum is formed in double,
  // where every integer of it is exact.
  const double days = static_cast<double>(tables.first_day[i]) +
                      static_cast<double>(days_before_month[tables.leap[i]][month - 1]) +
                      static_cast<double>(idate6[2]) - 1.0;
  thr = 24.0 * days + static_cast<double>(idate6[3]) + static_cast<double>(idate6[4]) / 60.0 +
        static_cast<double>(idate6[5]) / 3600.0;
  idate6[0] = year;
}

}  // namespace

bool epoch_in_calendar(double thr) {
  // Half a second before the first day still rounds onto it; half a second
  // before the day after the calendar already rounds past it.
  constexpr double half_second = 0.5 / 3600.0;
  return thr >= 24.0 * tables.first_day[0] - half_second && thr < 24.0 * tables.first_day[nm_years] - half_second;
}

std::string epoch_outside_text(double thr) {
  char msg[160];
  std::snprintf(msg, sizeof msg,
                std::fabs(thr) < 1.0e12 ? "epoch %.4f hours is outside %s" : "epoch %.6e hours is outside %s",
                thr, "the calendar years 1848 to 2052");
  return msg;
}

namespace {

[[noreturn]] void refuse_epoch(double thr) { throw date_range_error(epoch_outside_text(thr)); }

// Hours to the date rounded to the nearest second.
void hours_to_date(double thr, idate6_t& idate6) {
  const double lo = 24.0 * tables.first_day[0];
  const double hi = 24.0 * tables.first_day[nm_years];
  if (!(thr > lo - 1.0 && thr < hi + 1.0)) refuse_epoch(thr);  // also NaN
  // Whole hours truncated toward zero; the fraction (negative before 1900)
  // is rounded to whole seconds, half a second up.  Working with the total
  // of seconds carries and borrows between all the units at once.
  const double h = std::trunc(thr);
  const double f = thr - h;  // exact
  const int64_t s = static_cast<int64_t>(h) * 3600 + static_cast<int64_t>(std::floor(f * 3600.0 + 0.5));
  const int64_t day = (s >= 0 ? s : s - (seconds_per_day - 1)) / seconds_per_day;  // floor
  const int64_t sec_of_day = s - day * seconds_per_day;
  if (day < tables.first_day[0] || day >= tables.first_day[nm_years]) refuse_epoch(thr);
  // The year is the last whose first day is not after the day.
  const auto* next =
      std::upper_bound(tables.first_day.begin(), tables.first_day.end(), static_cast<int32_t>(day));
  const int32_t i = static_cast<int32_t>(next - tables.first_day.begin()) - 1;
  const int32_t day_of_year = static_cast<int32_t>(day) - tables.first_day[i];
  const auto& cum = days_before_month[tables.leap[i]];
  int32_t month = 1;
  while (cum[month] <= day_of_year) ++month;
  idate6[0] = first_year + i;
  idate6[1] = month;
  idate6[2] = day_of_year - cum[month - 1] + 1;
  idate6[3] = static_cast<int32_t>(sec_of_day / 3600);
  idate6[4] = static_cast<int32_t>(sec_of_day % 3600 / 60);
  idate6[5] = static_cast<int32_t>(sec_of_day % 60);
}

// One integer in a field of w columns, asterisks when it does not fit (Iw).
std::string int_field(int64_t v, int w) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%*lld", w, static_cast<long long>(v));
  if (n > w) return std::string(static_cast<std::size_t>(w), '*');
  return buf;
}

}  // namespace

// DATEPOCH: key > 0: thr := hours since 1900-01-01 00:00 of the date in idate6
// (year, month, day, hour, minute, second); a two-digit year (0-49: 20xx,
// 51-99: 19xx) is replaced by its four-digit year.  key <= 0: idate6 := the
// date of the epoch thr rounded to the nearest second, as a valid date and
// time.  Dates and epochs outside 1848-2052, a month outside 1-12, the year
// 50 and negative years throw date_range_error (idate6 and thr unchanged).
void DATEPOCH(int32_t key, idate6_t& idate6, double& thr) {
  if (key > 0) {
    date_to_hours(idate6, thr);
  } else {
    hours_to_date(thr, idate6);
  }
}

// HOURS_IN_YEARS: decimal year of the epoch t_origin + thr_rel (hours): the
// year plus the elapsed part of it (date rounded to the second) divided by
// 365 or 366 days.  Throws date_range_error outside the calendar.
double HOURS_IN_YEARS(double t_origin, double thr_rel) {
  idate6_t d{};
  double thr = t_origin + thr_rel;
  DATEPOCH(-1, d, thr);
  const int32_t leap = is_leap(d[0]) ? 1 : 0;
  const double days_in_year = leap ? 366.0 : 365.0;
  const double day_part =
      days_before_month[leap][d[1] - 1] + d[2] - 1 + (d[3] + d[4] / 60.0 + d[5] / 3600.0) / 24.0;
  return d[0] + day_part / days_in_year;
}

// ABSHR_IN_YEARS: for the epoch thr (hours since 1900): its date, its hours,
// days and minutes relative to t_origin, and its decimal year.
void ABSHR_IN_YEARS(double t_origin, double thr, double& tyears, idate6_t& idate6, double& thours,
                    double& tdays, double& tminutes) {
  DATEPOCH(-1, idate6, thr);
  thours = thr - t_origin;
  tdays = thours / 24.0;
  tminutes = thours * 60.0;
  tyears = HOURS_IN_YEARS(t_origin, thours);
}

// JULDAY: day number of year, month, day (idate6(1..3)) counted from
// 1900-01-01 = day 0: the Julian day number less 2415021, by the Gregorian
// calendar from 1582-10-15 on and by the Julian calendar before.  Negative
// years count from 1 BC (no year zero); a year 0 is reported on the console
// with the continue/stop dialogue and then taken as 1 BC.  Parts of a day
// are truncated toward zero.  A result beyond int32 throws date_range_error.
int32_t JULDAY(run_context& ctx, std::span<const int32_t> idate6) {
  if (idate6.size() < 3) throw std::invalid_argument("JULDAY needs year, month and day");
  int64_t year = idate6[0];
  const int64_t month = idate6[1];
  const int64_t day = idate6[2];
  if (year == 0) {
    write_line(ctx, 6, " julday: there is no year zero");
    // Layout (A,I4,5I3): as many numbers as the caller has.
    std::string line = " idate6:";
    for (std::size_t k = 0; k < std::min<std::size_t>(idate6.size(), 6); ++k) {
      line += int_field(idate6[k], k == 0 ? 4 : 3);
    }
    write_line(ctx, 6, line);
    STG(ctx, "function julday:");
    year = -1;
  }
  int64_t jy = year < 0 ? year + 1 : year;
  int64_t jm = 0;
  if (month > 2) {
    jm = month + 1;
  } else {
    jy -= 1;
    jm = month + 13;
  }
  int64_t n = static_cast<int64_t>(std::trunc(365.25 * static_cast<double>(jy))) +
              static_cast<int64_t>(std::trunc(30.6001 * static_cast<double>(jm))) + day - 694026;
  // 588829 = 15 + 31 * (10 + 12 * 1582): the first day of the Gregorian calendar.
  if (day + 31 * (month + 12 * year) >= 588829) {
    const int64_t ja = jy / 100;
    n += 2 - ja + ja / 4;
  }
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
    char msg[120];
    std::snprintf(msg, sizeof msg, "the day number of year %lld is beyond the integer range",
                  static_cast<long long>(idate6[0]));
    throw date_range_error(msg);
  }
  return static_cast<int32_t>(n);
}

// IGELE: 1 when a > b + 1e-9, -1 when a < b - 1e-9, else 0 (the bounds
// count as equal).  IGELEZ: the same with the tolerance eps.
int32_t IGELE(double a, double b) { return IGELEZ(a, b, 1.0e-9); }

int32_t IGELEZ(double a, double b, double eps) {
  if (a > b + eps) return 1;
  if (a < b - eps) return -1;
  return 0;
}

}  // namespace qor

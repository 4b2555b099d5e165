// Calendar and time scale: epochs are hours since 1900-01-01 00:00 (years
// 1848 to 2052); dates are idate6 = year, month, day, hour, minute, second.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace qor {

struct run_context;

using idate6_t = std::array<int32_t, 6>;

inline constexpr double t_not_set = -9.0e9;
// An absolute epoch before every datum (some 900,000 years before 1900),
// above -9.0e9 and so no relative epoch: an eliminated interval that starts
// there reaches back to the first datum of its file, whatever the time
// origin (the data input clips a start to the first datum).
inline constexpr double t_before_data = -8.0e9;
// Hours from 1848-01-01 00:00 to 2053-01-01 00:00, the whole calendar: no
// record, and so no time window or window step, can be longer.
inline constexpr int32_t calendar_span_hours = 1797024;

// A date or epoch outside the calendar tables (1848-2052), a month outside
// 1-12 on the way into hours, the two-digit year 50 or a negative year.
// Callers that read a file turn it into an io_error naming the file and
// line; option handlers print a message and drop the value.
class date_range_error : public std::runtime_error {
 public:
  explicit date_range_error(const std::string& what) : std::runtime_error(what) {}
};

// True when the epoch thr (hours) falls within the calendar years 1848 to
// 2052, rounded to the second as DATEPOCH rounds it; false for NaN.
bool epoch_in_calendar(double thr);
// "epoch ... hours is outside the calendar years 1848 to 2052".
std::string epoch_outside_text(double thr);

// key > 0: thr := hours of idate6 (a two-digit year is replaced by its
// four-digit year in idate6[0]); key <= 0: idate6 := date of thr rounded to
// the nearest second.  Throws date_range_error.
void DATEPOCH(int32_t key, idate6_t& idate6, double& thr);
// Decimal year of the epoch t_origin + thr_rel.
double HOURS_IN_YEARS(double t_origin, double thr_rel);
// Date, hours/days/minutes relative to t_origin and decimal year of thr.
void ABSHR_IN_YEARS(double t_origin, double thr, double& tyears, idate6_t& idate6, double& thours,
                    double& tdays, double& tminutes);
// Days from 1900-01-01 (day 0) to year, month, day; Gregorian from
// 1582-10-15, Julian before.  idate6 holds at least year, month, day.  A
// year 0 is reported through the dialogue and then taken as 1 BC.
int32_t JULDAY(run_context& ctx, std::span<const int32_t> idate6);
// Three-way comparison with tolerance 1e-9, or eps.
int32_t IGELE(double a, double b);
int32_t IGELEZ(double a, double b, double eps);

}  // namespace qor

// TEPOCH: the epoch that an option line states.

#include "driver/option_codes.hpp"
#include "shared/calendar.hpp"
#include "shared/text.hpp"

namespace qor {

// One number x: a time after the origin, stored in the relative encoding
// -9.0e9 - h, with h = x hours, x days (word holds "DAY" or "day") or
// x years of 8766 hours (word holds "YEAR").  Two or more numbers: the date
// year, month, day, hour of the first four integers, in absolute hours
// (minute and second 0).  No number: thr stays as it is.
void TEPOCH(run_context& ctx, double& thr, const std::string& word) {
  const input_line_area& a = ctx.in;
  if (a.nm_numbers == 1) {
    double h = a.rval[0];
    if (contains(word, "DAY") || contains(word, "day")) h *= 24.0;
    if (contains(word, "YEAR")) h *= 8766.0;
    thr = t_not_set - h;
  } else if (a.nm_numbers >= 2) {
    idate6_t date{a.ival[0], a.ival[1], a.ival[2], a.ival[3], 0, 0};
    double t = 0.0;
    DATEPOCH(1, date, t);  // may throw date_range_error: thr then stays unchanged
    thr = t;
  }
}

}  // namespace qor

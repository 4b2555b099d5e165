// NUXA and ZORMAN: convert fixed-layout listings of one value per record
// into data lines of the native text format on the run log.
//
// NUXA record (F8.3,I7,3X,2I3,I5): value, hour, three ignored columns, day,
// month, year.  ZORMAN record (10X,F10.3,I3,1X,I2,I3): ten ignored columns,
// value, day, one ignored column, month, hour; it has no year: 1995 until
// the first record whose month is below the month of the record before it,
// 1996 from there to the end of the file.  Values are single precision;
// without a point the last three digits are decimals.
//
// Output line of both (I4,2I2.2,I3.2,2I2.2,20F10.3): year, month, day,
// hour, minute 0, second 0 and the value, on the run log only.  Each
// converter returns at the end of its file (an empty file writes nothing).
// A missing file and a field that cannot be read are run-time input errors
// naming the file, the line and the text.

#include <string>

#include "data_input/converters.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {

const fmt::format& native_line() {
  static const fmt::format f("(I4,2I2.2,I3.2,2I2.2,20F10.3)");
  return f;
}

}  // namespace

void NUXA(run_context& ctx, const std::string& name) {
  static const fmt::format record_format("(F8.3,I7,3X,2I3,I5)");
  const int32_t unit = OPEN(ctx, "inp", name);
  float value = 0.0f;
  int32_t hour = 0, day = 0, month = 0, year = 0;
  while (READ(ctx, unit, record_format, &value, &hour, &day, &month, &year))
    WRITE(ctx, 7, native_line(), year, month, day, hour, 0, 0, value);
}

void ZORMAN(run_context& ctx, const std::string& name) {
  static const fmt::format record_format("(10X,F10.3,I3,1X,I2,I3)");
  const int32_t unit = OPEN(ctx, "inp", name);
  float value = 0.0f;
  int32_t day = 0, month = 0, hour = 0;
  int32_t year = 1995;
  int32_t month_before = 0;
  while (READ(ctx, unit, record_format, &value, &day, &month, &hour)) {
    if (month < month_before) year = 1996;  // the listing runs into its second year, never a third
    month_before = month;
    WRITE(ctx, 7, native_line(), year, month, day, hour, 0, 0, value);
  }
}

}  // namespace qor

// DATA_CADIZ: converts a fixed-layout listing of one value per record into
// data lines of the native text format on the run log and the console.
//
// Record (F7.2,I4,3I3,I5): value (single precision; without a point the
// last two digits are decimals), hour, minute, day, month, year.  Output
// line (I4,2I2.2,I3.2,2I2.2,20F10.3): the date fields of a native data line
// (the second 0) and the value.  The user confirms the start ("INPCadiz_data:"),
// the file ("nfnameinp,INPC2 adiz_data:" with its unit) and every record
// ("Cadiz_data:"); any other answer than a blank one ends the run.  The
// converter returns at the end of the file.
//
// A missing file and a field that cannot be read are run-time input errors
// naming the file, the line and the text.

#include <string>

#include "data_input/converters.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

void DATA_CADIZ(run_context& ctx, const std::string& name) {
  static const fmt::format record_format("(F7.2,I4,3I3,I5)");
  static const fmt::format line_format("(I4,2I2.2,I3.2,2I2.2,20F10.3)");
  static const fmt::format name_line("(1X,A)");

  STG(ctx, "INPCadiz_data:");
  const int32_t unit = OPEN(ctx, "inp", name);
  WRITE(ctx, 6, name_line, pad(name, 80));
  STGPI(ctx, "nfnameinp,INPC2 adiz_data:", unit);

  float value = 0.0f;
  int32_t hour = 0, minute = 0, day = 0, month = 0, year = 0;
  while (READ(ctx, unit, record_format, &value, &hour, &minute, &day, &month, &year)) {
    const std::string line = fmt::write(line_format, year, month, day, hour, minute, 0, value);
    write_text(ctx, 7, line);
    write_text(ctx, 6, line);
    STG(ctx, "Cadiz_data:");
  }
}

}  // namespace qor

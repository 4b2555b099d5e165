// DATA_JIR: the reader of the dated single-value listing.
//
// Records of 130 characters: "*" in column 1 a comment; every other record
// is a data record, whose date is read with (8X,I4,5(1X,I2)) (year in
// columns 9-12, month, day, hour, minute, second in 14-15, 17-18, 20-21,
// 23-24, 26-27; two-digit years as the calendar expands them) and whose
// value is read with (32X,F10.0) (columns 33-42).  The fields are read
// first; then a record that holds no number (split as INPUT splits it, a
// blank record for instance) is skipped.  The value goes to column 1,
// every other column holds 0.  There are no commands, no corrections and no
// hour selection; the time corrections are 0; the added test waves are
// added to column 1.
//
// qor_out.dat gets the native header line, the dated title, the added
// waves, ">gap due to time sequence" at every time gap and one line
// (i4,2i2.2,i3.2,2i2.2,NNf10.3,f12.3,f12.3,f13.6) per datum with all
// nm_inp_columns values and the hours, days and decimal year of the datum.
//
// A record shorter than its layout reads blanks (0) in the fields it does
// not reach.  A record whose epoch is not after that of the datum before it
// is left out after a message naming both dates, or the datum before it
// withdrawn when that one lies ahead of the record and of the datum before
// it (its qor_out.dat lines become comments).
//
// The reading ends at the end of the file, at nmdata_max data (" the data
// are restricted to:"), at one million data, or when a further block would
// not fit the block table ("nmblocks>=nmblocks_max:", also asked when its
// last place is taken).  A field that is not a number and a date outside the
// calendar are run-time input errors naming the file, the line and the text.

#include <array>
#include <string>
#include <vector>

#include "data_input/qor_out.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

void DATA_JIR(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin) {
  static const fmt::format date_format("(8X,I4,5(1X,I2))");
  static const fmt::format value_format("(32X,F10.0)");
  static const std::string tail = "      thours       tdays      tyears";

  start_reading(ctx, opt, fa, "data_jir");
  reader_state st;
  st.ask_at_full_table = true;
  const int32_t ncol = fa.nm_columns;

  const int32_t qunit = OPEN_QOR_OUT(ctx);
  write_qor_out_header(ctx, qunit, ncol, tail);
  write_qor_out_title(ctx, qunit);
  write_qor_out_waves(ctx, qunit, opt);
  const fmt::format data_format(patch_value_count("(i4,2i2.2,i3.2,2i2.2,21f10.3,f12.3,f12.3,f13.6)", ncol));

  reader_place place{ctx.file(unit).name(), 0, {}};
  std::string line;
  idate6_t d{};
  double value = 0.0;
  const fmt::target date_targets[] = {&d[0], &d[1], &d[2], &d[3], &d[4], &d[5]};
  const fmt::target value_targets[] = {&value};
  std::vector<double> raw(static_cast<std::size_t>(ncol), 0.0);
  input_line_area& a = ctx.in;
  last_datum_lines last_lines;  // of the datum stored last, turned into comments when it is withdrawn

  while (read_record(ctx, unit, line)) {
    ++place.line_nr;
    place.text = line;
    if (!line.empty() && line[0] == '*') continue;
    // The record as the layout (A) holds it: its first 130 characters.
    const std::string_view record = std::string_view(line).substr(0, input_line_area::line_length);
    try {
      fmt::read(date_format, record, date_targets);
      fmt::read(value_format, record, value_targets, {}, fmt::on_overflow::refuse);
    } catch (const fmt::read_error& e) {
      place.fail_field(e);
    }
    split_line(ctx, place, record);
    if (a.nm_numbers == 0) continue;
    double t = 0.0;
    try {
      DATEPOCH(1, d, t);
    } catch (const date_range_error& e) {
      place.fail(e.what());
    }

    const epoch_order order = order_of_epoch(ctx, place, st, fa, t, t_origin);
    if (order == epoch_order::left_out) continue;
    if (order == epoch_order::after_withdrawn) last_lines.comment_out(ctx, qunit);
    last_lines = {};
    if (is_time_gap(opt, fa, st, t)) {
      st.gap_pending = true;
      last_lines.gap_at = ctx.file(qunit).text_offset();
      write_text(ctx, qunit, ">gap due to time sequence\n");
    }
    raw[0] = value;
    const int32_t n = store_datum(ctx, opt, st, fa, t, raw, t_origin, place);
    if (n == 0) break;

    double tyears = 0.0, thours = 0.0, tdays = 0.0, tminutes = 0.0;
    idate6_t dt{};
    ABSHR_IN_YEARS(t_origin, t, tyears, dt, thours, tdays, tminutes);
    last_lines.line_at = ctx.file(qunit).text_offset();
    last_lines.line = write_dated_data_line(ctx, qunit, data_format, dt, fa, n, thours, tdays, tyears);

    if (data_limit_reached(ctx, opt, fa)) break;
  }
}

}  // namespace qor

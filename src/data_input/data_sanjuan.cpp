// DATA_SANJUAN: the reader of the free-format station listing.
//
// The first record is a title (read, not interpreted).  Then, line by line:
// "*" in column 1 a comment; an entirely blank line a gap mark; a line
// without any number (split as INPUT splits it) is skipped; any other line
// is a data line whose number 1 is the epoch as a decimal year and number 2
// the value.  Epoch: the year is number 1 truncated, with
// 366 days when it is divisible by 4 (1900 included) and 365 otherwise; the
// hour of the year is the part of the year times its hours, rounded to the
// nearest hour (half an hour up); t = 24 JULDAY(year, 1, 1) + that hour.
// Value: column 1 holds number 2 times 100, every other column 0.  No
// corrections, no time correction, no test waves, no hour selection.
//
// qor_out.dat gets the header line (A,A,I2.2,A) twice around the dated
// title, ">gap  blank" for every blank line, ">gap  " for every time gap and
// one line (I4,2I2.2,I3.2,2I2.2,F10.3,F11.3,F11.4,F13.6) per datum: date,
// value, hours and days since t_origin and the decimal year.
//
// A line whose epoch (rounded to the hour) is not after that of the datum
// before it is left out after a message naming both dates, or the datum
// before it withdrawn when that one lies ahead of the line and of the datum
// before it (its qor_out.dat lines become comments).
//
// The reading ends at the end of the file, at nmdata_max data (" the data
// are restricted to:"), at one million data, or when a further block would
// not fit the block table ("nmblocks>=nmblocks_max:").  It closes with the
// progress line "<end program data_sanjuan" and one line (3I6,2F12.2) per
// block on the run log: first and last datum, their difference and their
// epochs in hours after the first datum of the file.
//
// Errors: a file without its title record, a data line without its value
// (a line cut short) and a date outside the calendar (after JULDAY's
// question about the year 0) are run-time input errors naming the file, the
// line and the text.

#include <array>
#include <cmath>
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

namespace {

// Hours since 1900 of the decimal year y, rounded to the nearest hour.
double decimal_year_epoch(run_context& ctx, double y) {
  const int32_t year = static_cast<int32_t>(std::trunc(y));
  const double days = year % 4 == 0 ? 366.0 : 365.0;
  const double hour_of_year = std::floor((y - year) * days * 24.0 + 0.5);
  const std::array<int32_t, 3> jan1 = {year, 1, 1};
  return 24.0 * JULDAY(ctx, jan1) + hour_of_year;
}

}  // namespace

void DATA_SANJUAN(run_context& ctx, const reader_options& opt_in, int32_t unit, file_arrays& fa, double& t_origin) {
  static const fmt::format header_format("(A,A,I2.2,A)");
  static const fmt::format line_format("(I4,2I2.2,I3.2,2I2.2,F10.3,F11.3,F11.4,F13.6)");
  static const fmt::format block_line("(3I6,2F12.2)");

  // The corrections of the reading rules hold 20 columns: the column check
  // of the other readers applies here too.
  start_reading(ctx, opt_in, fa, "data_sanjuan");
  reader_options opt = opt_in;
  opt.nm_artif_w = 0;  // this format adds no test waves
  reader_state st;
  const int32_t ncol = fa.nm_columns;

  const int32_t qunit = OPEN_QOR_OUT(ctx);
  const std::string header = fmt::write(header_format, "yyyymmdd hrmise", " channel", 1, "    thours     tdays");
  write_text(ctx, qunit, header);
  write_qor_out_title(ctx, qunit);

  reader_place place{ctx.file(unit).name(), 0, {}};
  std::string line, out;
  if (!read_record(ctx, unit, line)) place.fail("the file is empty, it has not even its title record");
  ++place.line_nr;
  write_text(ctx, qunit, header);

  std::vector<double> raw(static_cast<std::size_t>(ncol), 0.0);
  input_line_area& a = ctx.in;
  last_datum_lines last_lines;  // of the datum stored last, turned into comments when it is withdrawn
  while (read_record(ctx, unit, line)) {
    ++place.line_nr;
    place.text = line;
    if (!line.empty() && line[0] == '*') continue;
    if (line.find_first_not_of(' ') == std::string::npos) {
      st.gap_pending = true;
      write_text(ctx, qunit, ">gap  blank\n");
      continue;
    }
    split_line(ctx, place, line);
    if (a.nm_numbers == 0) continue;
    if (a.nm_numbers < 2) place.fail("the data line has no value after its epoch");

    // Years far outside the calendar are refused before they reach JULDAY.
    if (!(std::fabs(a.rval[0]) < 1.0e5)) place.fail("the decimal year lies outside the calendar years 1848 to 2052");
    const double t = decimal_year_epoch(ctx, a.rval[0]);
    idate6_t d{};
    try {
      double tt = t;
      DATEPOCH(-1, d, tt);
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
      write_text(ctx, qunit, ">gap  \n");
    }
    raw[0] = a.rval[1] * 100.0;
    const int32_t n = store_datum(ctx, opt, st, fa, t, raw, t_origin, place);
    if (n == 0) break;

    double tyears = 0.0, thours = 0.0, tdays = 0.0, tminutes = 0.0;
    ABSHR_IN_YEARS(t_origin, t, tyears, d, thours, tdays, tminutes);
    const fmt::item items[] = {d[0], d[1], d[2], d[3], d[4], d[5], fa.value(n, 1), thours, tdays, tyears};
    out.clear();
    fmt::write(out, line_format, items);
    last_lines.line_at = ctx.file(qunit).text_offset();
    last_lines.line = out;
    write_text(ctx, qunit, out);
    if (data_limit_reached(ctx, opt, fa)) break;
  }

  double tsec = 0.0;
  TIMESEC(ctx, "<end program data_sanjuan:", tsec, 7);
  for (int32_t b = 1; b <= fa.nmblocks_file; ++b) {
    const int32_t i1 = fa.block(1, b);
    const int32_t i2 = fa.block(2, b);
    WRITE(ctx, 7, block_line, i1, i2, i2 - i1, fa.thr(i1) - fa.thr(1), fa.thr(i2) - fa.thr(1));
  }
}

}  // namespace qor

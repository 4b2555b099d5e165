// DATA_TOLMA: the reader of the older variant of the native text format.
//
// No header line and no date columns: the first number of every data line
// is the epoch in days since 1900-01-01 00:00 (with its fraction of a day),
// the numbers after it are the values of columns 1 .. nm_inp_columns (a
// missing number is 0).  The epoch is rounded to whole minutes, a datum at
// 50 seconds or more going to the next minute.  Line kinds: "*" in column 1
// a comment; an all-blank line (a gap after ">BLANK"); after upper-casing
// ("!" becomes ">") a line beginning ">" a command; any other line holding
// a number a data line.
//
// Commands: >EPOCH n (announced, the epochs still come from the data
// lines), >END, >TIME x (a new correction in seconds opens a block; "ALL"
// is no separate form here), >ADD k v (cumulative), >MULT k v, >GAP,
// >BLANK, >VALUE k v (skip lines whose number k, the epoch being number 1,
// equals v); >ADD, >MULT, >GAP open a block; a column outside its table is
// refused with a message and the continue/stop question, and the command is
// ignored; an unknown command asks "stop:" and, continued, opens a block.
// Hour selection does not apply to this format.
//
// Every datum is written once more into qor_out.dat (date, values, hours,
// days and minutes since t_origin), with ">gap" lines for every block it
// opens (gap commands, blank lines, time gaps, and the blocks that >ADD,
// >MULT and an unknown command open), ">time_add sec" for each new time
// correction, and the corrections echoed as comments: the values written
// are corrected already, so a read-back must not apply them again.
//
// Questions: "gap:" at every time gap (before the datum is stored), "stop
// 2006:" for every datum after 2005, "end formatted data input, nmblocks:"
// at the end.  A line whose epoch is not after that of the datum before it
// is left out after a message naming both dates, or the datum before it
// withdrawn when that one lies ahead of the line and of the datum before it
// (its qor_out.dat lines become comments).  A date outside the
// calendar and a time correction whose hundredths do not fit the stored
// integers are run-time input errors naming the file, the line and the text.

#include <array>
#include <string>

#include "data_input/command_column.hpp"
#include "data_input/qor_out.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Rounds the epoch (hours) to whole minutes: DATEPOCH gives the date to the
// second, 50 seconds or more add a minute (a minute of 60 carries when the
// hours are formed again).
double epoch_to_minute(double t) {
  idate6_t d{};
  DATEPOCH(-1, d, t);
  if (d[5] >= 50) d[4] += 1;
  d[5] = 0;
  double r = 0.0;
  DATEPOCH(1, d, r);
  return r;
}

}  // namespace

void DATA_TOLMA(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin) {
  static const fmt::format echo("(1X,A)");
  static const fmt::format time_add_line("(A,F10.3)");
  static const fmt::format add_line("(A,I3.2,A,F10.3)");
  static const fmt::format mult_line("(A,I3,A,F14.6)");
  static const std::string tail = "      thours       tdays    tminutes";

  start_reading(ctx, opt, fa, "data_tolma");
  reader_state st;
  st.ask_at_full_table = true;
  const int32_t ncol = fa.nm_columns;
  bool blank_gaps = false;
  // Both persist between files in the program's terms; a run reads at most
  // one file through a formatted reader (several files come from their
  // caches), so they start at 0 here.
  int32_t value_col = 0;
  double value_skip = 0.0;

  const int32_t qunit = OPEN_QOR_OUT(ctx);
  write_qor_out_header(ctx, qunit, ncol, tail);
  write_qor_out_title(ctx, qunit);
  const fmt::format data_format(patch_value_count("(i4,2i2.2,i3.2,2i2.2,21f10.3,f12.3,f12.3,f12.1)", ncol));

  reader_place place{ctx.file(unit).name(), 0, {}};
  std::string line, up;
  std::array<double, reader_options::max_columns> raw{};
  input_line_area& a = ctx.in;
  last_datum_lines last_lines;  // of the datum stored last, turned into comments when it is withdrawn

  // A block opened by a command: the read-back sees it as a gap command.
  auto open_block = [&]() {
    if (!st.gap_pending) write_text(ctx, qunit, ">gap  \n");
    st.gap_pending = true;
  };
  // A column number of a command outside lo..limit: message, question, ignored.
  auto column_refused = [&](int32_t k, int32_t lo, int32_t limit) {
    return command_column_refused(ctx, place, up, k, lo, limit);
  };

  while (read_record(ctx, unit, line)) {
    ++place.line_nr;
    place.text = line;
    if (!line.empty() && line[0] == '*') continue;
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (blank_gaps && !st.gap_pending) {
        st.gap_pending = true;
        write_text(ctx, qunit, ">gap due to a blank line\n");
      }
      continue;
    }
    up = line;
    int n_up = static_cast<int>(up.size());
    LETTERS(up, n_up);
    split_line(ctx, place, up);

    if (up[0] == '>') {
      const int32_t k = a.ival[0];
      const double x = a.rval[0];
      const double v = a.rval[1];
      if (starts_with(up, ">EPOCH")) {
        STGPI(ctx, "nr_col_epoch:", k);
      } else if (starts_with(up, ">END")) {
        break;
      } else if (starts_with(up, ">TIME")) {
        if (IGELE(x, st.time_add_sec) != 0) {
          check_time_correction(place, x);
          st.time_add_sec = x;
          WRITE(ctx, qunit, time_add_line, ">time_add sec  ", st.time_add_sec);
          st.gap_pending = true;  // the time command of the read-back opens it too
        }
      } else if (starts_with(up, ">ADD")) {
        if (column_refused(k, 1, ncol)) continue;
        st.add_const[static_cast<std::size_t>(k - 1)] += v;
        WRITE(ctx, qunit, add_line, "*>add to channel ", k, " constant", v);
        open_block();
      } else if (starts_with(up, ">MULT")) {
        if (column_refused(k, 1, reader_options::max_columns)) continue;
        st.mult_const[static_cast<std::size_t>(k - 1)] = v;
        WRITE(ctx, qunit, mult_line, "*>multiply channel ", k, " by coefficient:", v);
        open_block();
      } else if (starts_with(up, ">GAP")) {
        open_block();
      } else if (starts_with(up, ">BLANK")) {
        blank_gaps = true;
      } else if (starts_with(up, ">VALUE")) {
        if (column_refused(k, 0, input_line_area::max_items)) continue;
        value_col = k;
        value_skip = v;
      } else {
        WRITE(ctx, 6, echo, " attention, there is not an option:");
        WRITE(ctx, 6, echo, pad(up, 30));
        STG(ctx, "stop:");
        open_block();
      }
      continue;
    }

    // A data line: epoch in days, then the values.
    if (a.nm_numbers == 0) continue;
    if (value_col > 0 && IGELE(a.rval[static_cast<std::size_t>(value_col - 1)], value_skip) == 0) continue;
    double t = 0.0;
    try {
      t = epoch_to_minute(a.rval[0] * 24.0);
    } catch (const date_range_error& e) {
      place.fail(e.what());
    }
    for (int32_t c = 1; c <= ncol; ++c)
      raw[static_cast<std::size_t>(c - 1)] = c < input_line_area::max_items ? a.rval[static_cast<std::size_t>(c)] : 0.0;

    const epoch_order order = order_of_epoch(ctx, place, st, fa, t, t_origin);
    if (order == epoch_order::left_out) continue;
    if (order == epoch_order::after_withdrawn) last_lines.comment_out(ctx, qunit);
    last_lines = {};
    if (is_time_gap(opt, fa, st, t)) {
      last_lines.gap_at = ctx.file(qunit).text_offset();
      write_text(ctx, qunit, ">gap due to time sequence\n");
      STG(ctx, "gap:");
      st.gap_pending = true;
    }
    const int32_t n =
        store_datum(ctx, opt, st, fa, t, std::span<const double>(raw.data(), static_cast<std::size_t>(ncol)), t_origin,
                    place);
    if (n == 0) break;

    double tyears = 0.0, thours = 0.0, tdays = 0.0, tminutes = 0.0;
    idate6_t d{};
    ABSHR_IN_YEARS(t_origin, t, tyears, d, thours, tdays, tminutes);
    last_lines.line_at = ctx.file(qunit).text_offset();
    last_lines.line = write_dated_data_line(ctx, qunit, data_format, d, fa, n, thours, tdays, tminutes);

    if (d[0] > 2005) STGPI(ctx, "stop 2006:", d[0]);
    if (data_limit_reached(ctx, opt, fa)) break;
  }
  STGPI(ctx, "end formatted data input, nmblocks:", fa.nmblocks_file);
}

}  // namespace qor

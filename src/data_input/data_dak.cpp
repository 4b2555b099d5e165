// DATA_DAK: the reader of the marker-line format, the default data format.
//
// File layout: a free text header of up to 1000 lines closed by the first
// line beginning "C****"; a parameter record; then records (A15,20F10.0) of
// a 15-character date text (yyyymmdd hhmmss, read (I4,2I2,I3,2I2)) and up to
// 20 values of 10 columns (only the first nm_inp_columns are read; a field
// without a point is a whole number, a blank field 0).  Records whose date
// text begins with a marker:
//   77777777  offsets: each non-zero value is added to its column from here on;
//   99999999  section break: the next record is a parameter record (or the
//             end marker); the next datum opens a new block;
//   88888888  end of the data.
// Parameter record: factor of column 1, factor of column 2 (0 means 1) and a
// time correction in seconds, stored with every datum as its negative.  Its
// date text is not read; a record in its place that is a marker or a data
// record (a date text that is a calendar date) is told with the file, the
// line and the text, and the continue/stop question: continued, it is read
// as what it is, after the neutral parameter record (1, 1, 0).
//
// Stored value of column c: (v + offset(c)) * factor(c) * factor_channels(c)
// (columns 11 to 20 have no channel factor); the test waves are added to
// column 1 after these factors.  A record whose first raw value lies in
// [thr_select_max, thr_select_min] is dropped; with 0 < prob_thinning < 1 a
// record is kept when RAN1 <= prob_thinning.
//
// Everything read is written once more as qor_out.dat in the native format:
// the header line, the dated title, the added waves, the copied file header
// (lines that the native reader would take for data or commands get a "*"),
// the header line and the C**** line once more, a ">time_add_sec" line for
// each new time correction, a ">gap" line at each section break and each
// time gap, and one data line (a15,NNf10.3,f12.3,f12.3,f13.6) per datum with
// its hours and days since t_origin and its decimal year.
//
// A record shorter than its layout reads as if padded with blanks: a record
// that holds only its date is a datum with the values 0.
//
// Messages: each time gap on the run log (" time gap in line:"); more than
// 300 gaps end the run (status 0) after a message naming the file and the
// line; a record without a date is skipped with a line on the run log; a
// record whose epoch is not after that of the datum before it is left out
// after a message naming both dates, unless it follows the datum before
// that one: then the datum before it lies ahead of both, and it is that
// datum which is withdrawn (its qor_out.dat lines become comments); a date text that cannot be read ends
// the reading of the file after a message (the data read so far are kept);
// a value that cannot be read or that is not finite (Inf, NaN, a number past
// the range of a double: in a data record, a parameter record or an offset
// record, refused at its own line), offsets that add up past the range of a
// double, a header without "C****" in its first 1000
// lines (or cut short by the end of the file), a date outside the calendar
// and a time correction whose hundredths do not fit the stored integers are
// run-time input errors.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data_input/qor_out.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/format_fast.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/random.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t max_header_lines = 1000;
constexpr int32_t max_time_gaps = 300;

bool begins(std::string_view line, std::string_view marker) { return line.substr(0, marker.size()) == marker; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_digit(std::string_view s) {
  for (const char c : s)
    if (is_digit(c)) return true;
  return false;
}

// The date text (I4,2I2,I3,2I2) when it holds only digits, but for a blank
// in column 9 (the leading column of the hour): then every field is its
// plain number and the fields are taken at once; false for any other text,
// which the format reads with all its rules.
bool plain_date(std::string_view s, idate6_t& d) {
  if (s.size() != 15) return false;
  // Every column a digit, but column 9 (the leading column of the hour),
  // which may be blank: columns 1-8 and 8-15 are tested as two words of
  // eight characters at once.
  const bool blank9 = s[8] == ' ';
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, s.data(), 8);
    std::memcpy(&b, s.data() + 7, 8);
    if (blank9) b = (b & ~(std::uint64_t{0xff} << 8)) | (std::uint64_t{'0'} << 8);
    constexpr std::uint64_t high = 0xf0f0f0f0f0f0f0f0ULL, zeros = 0x3030303030303030ULL,
                            six = 0x0606060606060606ULL, even = 0x00ff00ff00ff00ffULL;
    auto digits8 = [&](std::uint64_t x) { return (x & high) == zeros && ((x + six) & high) == zeros; };
    if (!digits8(a) || !digits8(b)) return false;
    // Digit values, then the two-digit numbers in the even bytes: byte 2k
    // holds 10 * digit(2k) + digit(2k + 1).
    const std::uint64_t da = a - zeros, db = b - zeros;
    const std::uint64_t pa = (da * 10 + (da >> 8)) & even;
    const std::uint64_t pb = (db * 10 + (db >> 8)) & even;
    auto pair = [](std::uint64_t p, int k) { return static_cast<int32_t>((p >> (16 * k)) & 0xff); };
    const auto hour_lead = static_cast<int32_t>((db >> 8) & 0xff);
    d = {pair(pa, 0) * 100 + pair(pa, 1), pair(pa, 2), pair(pa, 3), hour_lead * 100 + pair(pb, 1), pair(pb, 2),
         pair(pb, 3)};
    return true;
  } else {
    for (std::size_t k = 0; k < 15; ++k)
      if (!(is_digit(s[k]) || (k == 8 && blank9))) return false;
    auto digit = [&](std::size_t k) { return k == 8 && blank9 ? 0 : static_cast<int32_t>(s[k] - '0'); };
    auto number = [&](std::size_t from, std::size_t to) {
      int32_t v = 0;
      for (std::size_t k = from; k < to; ++k) v = v * 10 + digit(k);
      return v;
    };
    d = {number(0, 4), number(4, 6), number(6, 8), number(8, 11), number(11, 13), number(13, 15)};
    return true;
  }
}

// A copied header line that the native reader would take for a data line
// (first non-blank character a digit) or a command (">" or "!" first) is
// written as a comment.
std::string header_copy(std::string_view line) {
  const std::string_view text = rtrim(line);
  const auto first = text.find_first_not_of(' ');
  const bool digit = first != std::string_view::npos && text[first] >= '0' && text[first] <= '9';
  const bool command = !text.empty() && (text[0] == '>' || text[0] == '!');
  std::string out = digit || command ? "*" : "";
  out.append(text);
  out += '\n';
  return out;
}

// What a record in the place of a parameter record reads as, when it is no
// parameter record: one of the markers, or a data record (a date text of
// digits that is a date of the calendar: month 1 to 12, day 1 to 31, hour,
// minute and second of a day).  Empty for any other record, which is taken
// for the parameter record (its date text is not read).
std::string misplaced_record(std::string_view line) {
  if (begins(line, "77777777")) return "the offset marker 77777777";
  if (begins(line, "88888888")) return "the end marker 88888888";
  if (begins(line, "99999999")) return "the section break 99999999";
  static const fmt::format date_format("(I4,2I2,I3,2I2)");
  std::string text(line.substr(0, std::min<std::size_t>(line.size(), 15)));
  text.resize(15, ' ');
  idate6_t d{};
  if (!plain_date(text, d)) {
    if (!has_digit(text)) return {};
    try {
      const fmt::target targets[] = {&d[0], &d[1], &d[2], &d[3], &d[4], &d[5]};
      fmt::read(date_format, text, targets);
    } catch (const fmt::read_error&) {
      return {};
    }
  }
  if (d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > 31 || d[3] < 0 || d[3] > 24 || d[4] < 0 || d[4] > 59 ||
      d[5] < 0 || d[5] > 59)
    return {};
  try {
    double t = 0.0;
    DATEPOCH(1, d, t);
  } catch (const date_range_error&) {
    return {};
  }
  return "a data record";
}

// The factors and the time correction of a parameter record.
void take_parameters(reader_state& st, const std::array<double, 3>& p) {
  st.mult_const[0] = IGELE(p[0], 0.0) == 0 ? 1.0 : p[0];
  st.mult_const[1] = IGELE(p[1], 0.0) == 0 ? 1.0 : p[1];
}

}  // namespace

void DATA_DAK(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin,
              int32_t& thin_seed) {
  static const fmt::format record_format("(A15,20F10.0)");
  static const fmt::format date_format("(I4,2I2,I3,2I2)");
  static const fmt::format time_add_line("(A,F10.3)");
  static const fmt::format gap_entry("(A,I8,A,A,' - ',A,/,32X,3F15.3)");
  static const fmt::format skip_entry("(A,I8,2A)");
  static const std::string tail_heads = "      thours       tdays    tyears";

  start_reading(ctx, opt, fa, "data_dak");
  reader_state st;
  for (int32_t c = 1; c <= reader_options::max_columns; ++c)
    st.extra_factor[static_cast<std::size_t>(c - 1)] = opt.factor_channel(c);
  const int32_t ncol = fa.nm_columns;

  reader_place place{ctx.file(unit).name(), 0, {}};
  // The lines are views into the file's buffer: each is used before the next
  // is read.
  unit_file& in = ctx.file(unit);
  std::string_view line;
  auto next_line = [&]() {
    if (!in.read_line_view(line)) return false;
    ++place.line_nr;
    place.text = line;
    return true;
  };

  // qor_out.dat: header line, title, added waves.
  const int32_t qunit = OPEN_QOR_OUT(ctx);
  write_qor_out_header(ctx, qunit, ncol, tail_heads);
  write_qor_out_title(ctx, qunit);
  write_qor_out_waves(ctx, qunit, opt);

  // The free text header, copied.
  for (int32_t k = 1;; ++k) {
    if (k > max_header_lines)
      throw io_error("data file " + place.file + ": no C**** line in the first 1000 lines (marker-line format)");
    if (!next_line())
      throw io_error("data file " + place.file + ": the file ends in its header, before the C**** line (line " +
                     std::to_string(place.line_nr) + ")");
    write_text(ctx, qunit, header_copy(line));
    if (begins(line, "C****")) {
      write_qor_out_header(ctx, qunit, ncol, tail_heads);
      write_text(ctx, qunit, header_copy(line));
      break;
    }
  }

  // Record targets: the date text and the values of the columns read.
  std::string date_text(15, ' ');
  std::array<double, reader_options::max_columns> v{};
  std::vector<fmt::target> record_targets;
  record_targets.emplace_back(&date_text, 15);
  for (int32_t c = 0; c < ncol; ++c) record_targets.emplace_back(&v[static_cast<std::size_t>(c)]);
  std::array<double, 3> p{};
  const fmt::target parameter_targets[] = {fmt::target(&date_text, 15), fmt::target(&p[0]), fmt::target(&p[1]),
                                           fmt::target(&p[2])};
  auto read_fields = [&](std::span<const fmt::target> targets) {
    try {
      fmt::read(record_format, line, targets, {}, fmt::on_overflow::refuse);
    } catch (const fmt::read_error& e) {
      place.fail_field(e);
    }
  };
  // A data record whose value fields are plain decimal numbers is taken
  // field by field; any other record goes through the format with all its
  // rules (and its messages).
  auto read_record_fields = [&]() {
    const std::string_view rec(line);
    const std::size_t n15 = std::min<std::size_t>(rec.size(), 15);
    date_text.assign(rec.substr(0, n15));
    date_text.append(15 - n15, ' ');  // a short record reads as blanks past its end
    // The value fields of 10 columns from column 16 that hold text.
    const std::size_t last = rec.find_last_not_of(" \t");
    if (last != std::string_view::npos && last >= 15)
      fa.nm_columns_held = std::max(fa.nm_columns_held, static_cast<int32_t>((last - 15) / 10 + 1));
    for (int32_t c = 0; c < ncol; ++c) {
      const std::size_t from = 15 + 10 * static_cast<std::size_t>(c);
      const std::string_view field = from < rec.size() ? rec.substr(from, 10) : std::string_view();
      if (!fmt::read_plain_fixed(field, 0, v[static_cast<std::size_t>(c)])) {
        read_fields(record_targets);
        return;
      }
    }
  };
  qor_out_lines qor_lines(ctx, qunit, ncol);
  auto write_time_add = [&]() {
    qor_lines.flush();
    WRITE(ctx, qunit, time_add_line, ">time_add_sec  ", st.time_add_sec);
  };

  // A record in the place of a parameter record that is a data record or a
  // marker (a file without its parameter record): its values would become
  // the factors of every datum.  It is told, with the question; continued,
  // the neutral parameter record (factors 1 and 1, no time correction) is
  // taken, and the record is read once more as what it is.
  bool read_again = false;
  auto parameter_record = [&](std::string_view after) {
    const std::string kind = misplaced_record(line);
    if (kind.empty()) {
      read_fields(parameter_targets);
      return;
    }
    console_and_log(ctx, "data file " + place.file + ", line " + std::to_string(place.line_nr) + ": the record " +
                             std::string(after) +
                             " must be the parameter record (factor of column 1, factor of column 2, time "
                             "correction), but it is " +
                             kind + ": \"" + std::string(rtrim(line)) + "\"");
    console_and_log(ctx, "  continued, it is read as " + kind +
                             ", after the parameter record 1, 1, 0 (factors 1, no time correction)");
    STG(ctx, ":");
    p = {1.0, 1.0, 0.0};
    read_again = true;
  };

  // The first parameter record.
  if (!next_line()) return;
  parameter_record("after the C**** line");
  take_parameters(st, p);
  check_time_correction(place, p[2]);
  st.time_add_sec = -p[2];
  write_time_add();
  st.gap_pending = true;

  // The stored values of a datum, for its qor_out.dat data line.
  std::array<double, reader_options::max_columns> stored{};
  std::string last_date(15, ' ');
  // The datum stored last, while it may be withdrawn: whether it had a time
  // gap of its own, the offset of that ">gap" line in qor_out.dat (-1: none
  // or no positions), and the date text of the datum before it.
  int64_t gap_at_last = -1;
  bool own_gap_last = false;
  std::string date_before_last(15, ' ');
  int32_t nm_time_gaps = 0;
  idate6_t idate{};
  date_hours day_hours;
  const bool thinning = IGELE(opt.prob_thinning, 0.0) == 1 && IGELE(opt.prob_thinning, 1.0) == -1;

  // The record loop; the data lines gathered for qor_out.dat are written
  // however it ends.
  auto records = [&]() {
    while (std::exchange(read_again, false) || next_line()) {
      // Only a record beginning with 7, 8 or 9 can hold a marker.
      const bool marker = !line.empty() && line[0] >= '7' && line[0] <= '9';
      if (marker && begins(line, "88888888")) return;
      if (marker && begins(line, "77777777")) {
        read_fields(record_targets);
        for (int32_t c = 0; c < ncol; ++c) {
          const std::size_t k = static_cast<std::size_t>(c);
          if (IGELE(v[k], 0.0) != 0) st.add_const[k] += v[k];
          if (!std::isfinite(st.add_const[k]))
            place.fail("the offsets of column " + std::to_string(c + 1) + " add up to " +
                       number_text(st.add_const[k]) + ", past the range of a double");
        }
        continue;
      }
      if (marker && begins(line, "99999999")) {
        if (!next_line() || begins(line, "88888888")) return;
        parameter_record("after the section break 99999999");
        take_parameters(st, p);
        check_time_correction(place, p[2]);
        if (IGELE(-p[2], st.time_add_sec) != 0) {
          st.time_add_sec = -p[2];
          write_time_add();
        }
        if (!st.gap_pending) {
          st.gap_pending = true;
          qor_lines.text(">gap  \n");
        }
        continue;
      }
      // A record without a date (a blank line, a blank date text) carries no datum.
      // A date text of plain digits (the common case) is taken at once.
      const std::string_view text15 = std::string_view(line).substr(0, 15);
      const bool plain = plain_date(text15, idate);
      if (!plain && (!has_digit(line) || text15.find_first_not_of(' ') == std::string_view::npos)) {
        WRITE(ctx, 7, skip_entry, " record without a date skipped, line:", place.line_nr, " of file ", place.file);
        continue;
      }
      read_record_fields();

      // The value window on the raw first value, then the thinning.  A first
      // value that is no number is not dropped by the window: storing it
      // refuses it.
      if (IGELE(opt.thr_select_max, v[0]) <= 0 && IGELE(v[0], opt.thr_select_min) <= 0 && !std::isnan(v[0]))
        continue;
      if (thinning && static_cast<double>(RAN1(ctx.random, thin_seed)) > opt.prob_thinning) continue;

      try {
        if (!plain) {
          const fmt::target date_targets[] = {&idate[0], &idate[1], &idate[2], &idate[3], &idate[4], &idate[5]};
          fmt::read(date_format, date_text, date_targets);
        }
      } catch (const fmt::read_error&) {
        const std::string msg = " the date text \"" + date_text + "\" in line " + std::to_string(place.line_nr) +
                                " of file " + place.file + " cannot be read: the reading of the file ends here";
        write_line(ctx, 6, msg);
        write_line(ctx, 7, msg);
        return;
      }
      if (!hour_selected(opt, idate[3])) continue;
      double t = 0.0;
      try {
        t = day_hours.of(idate);
      } catch (const date_range_error& e) {
        place.fail(e.what());
      }

      const epoch_order order = order_of_epoch(ctx, place, st, fa, t, t_origin);
      if (order == epoch_order::left_out) continue;
      if (order == epoch_order::after_withdrawn) {
        // The datum stored last was withdrawn: its lines of qor_out.dat
        // become comments, and its own time gap is no gap.
        qor_lines.withdraw_last(gap_at_last);
        if (own_gap_last) --nm_time_gaps;
        last_date = date_before_last;
      }
      int64_t gap_at = -1;
      bool own_gap = false;
      if (is_time_gap(opt, fa, st, t)) {
        if (++nm_time_gaps > max_time_gaps) {
          const std::string msg = " more than 300 time gaps in file " + place.file + " (line " +
                                  std::to_string(place.line_nr) +
                                  "): raise stepnogap or put a section break before each gap";
          write_line(ctx, 6, msg);
          write_line(ctx, 7, msg);
          throw planned_stop{0};
        }
        const double t_last = fa.thr(fa.nmdata_file);
        WRITE(ctx, 7, gap_entry, " time gap in line:", place.line_nr, " betw:", last_date, date_text,
              t_last - t_origin, t - t_origin, (t - t_last) * 60.0);
        st.gap_pending = true;
        gap_at = qor_lines.text(">gap  \n");
        own_gap = true;
      }

      const std::span<const double> raw(v.data(), static_cast<std::size_t>(ncol));
      const int32_t n = store_datum(ctx, opt, st, fa, t, raw, t_origin, place);
      if (n == 0) return;
      gap_at_last = gap_at;
      own_gap_last = own_gap;
      date_before_last = last_date;
      last_date = date_text;

      for (int32_t c = 1; c <= ncol; ++c) stored[static_cast<std::size_t>(c - 1)] = fa.value(n, c);
      qor_lines.add(date_text, stored.data(), t_origin, t);

      if (data_limit_reached(ctx, opt, fa)) return;
    }
  };
  try {
    records();
  } catch (...) {
    qor_lines.flush();
    throw;
  }
  qor_lines.flush();
}

}  // namespace qor

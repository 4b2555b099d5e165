// DATA_QOR: the reader of the native text format.
//
// Every line is classified, in this order: "*" in column 1 a comment; an
// all-blank line (a gap after ">BLANK"); after upper-casing ("!" becomes
// ">"), a line containing "MM", "YY" and "DD" is a header line; a line
// beginning ">" a command; a line whose first non-blank character is a digit
// a data line; anything else is skipped.
//
// Header line: YY (or YYYY) runs from the first "YY" to the end of the last
// "YY"; MM, DD, HR, MI, SE are two columns from their first occurrence; the
// date span covers the fields present.  When the line contains "CH", channel
// c (1..10) starts at its token CH1 .. CH9, CHX and ends at the last column
// of the line holding the digit "1234567890"(c); the tokens are taken up to
// the first missing one and the fields after it are cleared.
//
// Data line, date mode: the date fields are read (I2) or (I4) (another width
// gives 0, columns beyond the end of the line read as blanks; years below 10
// are 2000+, below 100 1900+), the date span is blanked; with channel fields
// each field gives the value of its column (a blank field, or one that the
// header does not define, gives 0; a field that holds anything but one
// number is an error), otherwise the numbers of the line are split by INPUT
// (a word before the last number of the line is an error, words after it
// are skipped); the epoch is the date plus time_all_sec.
// Elapsed-time mode (after ">EPOCH n y m d h mi s [MINUTE|SECONDS]"): the
// epoch is the date of ">EPOCH" plus number n of the line in hours (divided
// by 60 for MINUTE, by 3600 for SECONDS), counted so that the first datum
// falls on that date.  The values are the first nm_inp_columns numbers.
//
// Commands: >EPOCH, >END, >TIME [ALL] x, >ADD k v (cumulative), >MULT k v,
// >GAP, >BLANK, >VALUE k v (skip lines whose number k equals v); >TIME ALL,
// >ADD, >MULT, >GAP and a >TIME that changes the correction start a new
// block.  A column outside its table is refused with a message and the
// continue/stop question, and the command is ignored; an unknown command
// asks "stop:".
//
// A line whose epoch is not after that of the datum before it is left out
// after a message naming both dates, or the datum before it withdrawn when
// that one lies ahead of the line and of the datum before it (a mistyped
// date).  Data lines whose year, month or day columns of the header in
// force are blank (or lie past the end of the line) have no date: they are
// skipped and told once per header with the first of them, their count and
// the header's date columns.  A date field that cannot be read, a
// channel field that is not a number, a word among the values of a line
// without channel fields, a value written as Inf, NaN or with an exponent
// (which INPUT takes for a word) in a data line or a command, a number past
// the range of a double, an >ADD constant that adds up past it, a date
// outside the calendar (also a data line before any header line, which has
// month 0) and a time correction whose hundredths do not fit the stored
// integers are run-time input errors naming the file, the line and the
// text.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "data_input/command_column.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/number_words.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// First and last column (1-based) of a field; 0 when it is not defined.
struct columns {
  int32_t first = 0;
  int32_t last = 0;
  bool defined() const { return first > 0; }
};

// The date and channel columns a header line sets.
struct header_columns {
  std::array<columns, 6> date;      // YY, MM, DD, HR, MI, SE
  std::array<columns, 10> channel;  // CH1 .. CH9, CHX
  columns span;                     // smallest first to largest last date column
};

// 1-based column of the first occurrence, 0 when absent.
int32_t first_of(std::string_view s, std::string_view what) { return index_of(s, what); }

void read_header(std::string_view up, header_columns& h) {
  // YY: from the first "YY" to the end of the last one.
  const int32_t y1 = first_of(up, "YY");
  h.date[0] = columns{};
  if (y1 > 0) h.date[0] = columns{y1, static_cast<int32_t>(up.rfind("YY")) + 2};
  const char* two[5] = {"MM", "DD", "HR", "MI", "SE"};
  for (int k = 0; k < 5; ++k) {
    const int32_t c = first_of(up, two[k]);
    h.date[static_cast<std::size_t>(k + 1)] = c > 0 ? columns{c, c + 1} : columns{};
  }
  h.span = columns{};
  for (const columns& c : h.date) {
    if (!c.defined()) continue;
    if (!h.span.defined() || c.first < h.span.first) h.span.first = c.first;
    if (c.last > h.span.last) h.span.last = c.last;
  }
  if (!contains(up, "CH")) return;
  static constexpr std::string_view digits = "1234567890";
  bool missing = false;
  for (int32_t c = 1; c <= 10; ++c) {
    columns& f = h.channel[static_cast<std::size_t>(c - 1)];
    f = columns{};
    if (missing) continue;
    const std::string token = c <= 9 ? std::string("CH") + digits[static_cast<std::size_t>(c - 1)] : "CHX";
    const int32_t at = first_of(up, token);
    if (at == 0) {
      missing = true;
      continue;
    }
    const auto end = up.rfind(digits[static_cast<std::size_t>(c - 1)]);
    f = columns{at, static_cast<int32_t>(end) + 1};
  }
}

// The text without its leading and trailing blanks.
std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text of columns [f.first, f.last] of the line, blank beyond its end.
std::string field_text(std::string_view line, const columns& f) {
  std::string s(static_cast<std::size_t>(f.last - f.first + 1), ' ');
  for (int32_t c = f.first; c <= f.last; ++c) {
    if (c - 1 < static_cast<int32_t>(line.size()) && c >= 1)
      s[static_cast<std::size_t>(c - f.first)] = line[static_cast<std::size_t>(c - 1)];
  }
  return s;
}

}  // namespace

void DATA_QOR(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin) {
  static const fmt::format i2("(I2)");
  static const fmt::format i4("(I4)");
  static const fmt::format echo("(1X,A)");

  start_reading(ctx, opt, fa, "data_qor");
  reader_state st;
  st.ask_at_full_table = true;
  const int32_t ncol = fa.nm_columns;

  header_columns h;
  bool blank_gaps = false;
  double time_all_sec = 0.0;
  int32_t nr_col_epoch = 0;
  int32_t factor_epoch = 1;
  double thr_epoch_ref = 0.0;
  int32_t value_col = 0;
  double value_skip = 0.0;

  reader_place place{ctx.file(unit).name(), 0, {}};
  std::string line, up;
  std::array<double, reader_options::max_columns> raw{};
  input_line_area& a = ctx.in;

  // A column number of a command outside 1..limit: message, question, ignored.
  auto column_refused = [&](int32_t k, int32_t lo, int32_t limit) {
    return command_column_refused(ctx, place, up, k, lo, limit);
  };

  // Data lines in which the date fields of the header in force are blank
  // (also where they lie past the end of the line) have no date: they are
  // skipped, and told once for each header, with the first of them and
  // their count.
  int64_t header_line = 0;
  int64_t undated_first = 0;
  int32_t undated_count = 0;
  auto tell_undated = [&]() {
    static const fmt::format undated_entry("(A,I8,A,I8,2A)");
    if (undated_count == 0) return;
    auto cols = [&](std::size_t k) {
      return std::to_string(h.date[k].first) + " to " + std::to_string(h.date[k].last);
    };
    const std::string layout = "  the header of line " + std::to_string(header_line) + " puts the year in columns " +
                               cols(0) + ", the month in " + cols(1) + " and the day in " + cols(2);
    for (const int32_t u : {6, 7}) {
      WRITE(ctx, u, undated_entry, " data lines without a date skipped, first line:", undated_first,
            ", lines:", undated_count, " of file ", place.file);
      write_line(ctx, u, layout);
    }
    undated_count = 0;
  };

  while (read_record(ctx, unit, line)) {
    ++place.line_nr;
    place.text = line;
    if (!line.empty() && line[0] == '*') continue;
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (blank_gaps) st.gap_pending = true;
      continue;
    }
    up = line;
    int n_up = static_cast<int>(up.size());
    LETTERS(up, n_up);

    if (contains(up, "MM") && contains(up, "YY") && contains(up, "DD")) {
      tell_undated();
      read_header(up, h);
      header_line = place.line_nr;
      continue;
    }

    if (up[0] == '>') {
      split_line(ctx, place, up);
      // A value INPUT does not read as a number (1.0E+400, 1e400, Inf, NaN,
      // 1.8E+308: no exponent, no Inf or NaN) would leave the command its
      // value 0: a factor 0, a constant or a time correction of 0.
      if (const auto u = number_word_in(line)) place.fail(u->fault);
      const int32_t k = a.ival[0];
      const double x = a.rval[0];
      const double v = a.rval[1];
      if (starts_with(up, ">EPOCH")) {
        if (column_refused(k, 1, input_line_area::max_items)) continue;
        nr_col_epoch = k;
        STGPI(ctx, "nr_col_epoch:", k);
        factor_epoch = 1;
        if (contains(up, "MINUTE")) factor_epoch = 60;
        if (contains(up, "SECONDS")) factor_epoch = 3600;
        idate6_t d{a.ival[1], a.ival[2], a.ival[3], a.ival[4], a.ival[5], a.ival[6]};
        try {
          DATEPOCH(1, d, thr_epoch_ref);
        } catch (const date_range_error& e) {
          place.fail(e.what());
        }
      } else if (starts_with(up, ">END")) {
        break;
      } else if (starts_with(up, ">TIME")) {
        if (contains(up, "ALL")) {
          time_all_sec = x;
          st.gap_pending = true;
        } else if (IGELE(x, st.time_add_sec) != 0) {
          check_time_correction(place, x);
          st.time_add_sec = x;
          st.gap_pending = true;
        }
      } else if (starts_with(up, ">ADD")) {
        if (column_refused(k, 1, ncol)) continue;
        double& constant = st.add_const[static_cast<std::size_t>(k - 1)];
        constant += v;
        if (!std::isfinite(constant))
          place.fail("the constant of column " + std::to_string(k) + " adds up to " + number_text(constant) +
                     ", past the range of a double");
        st.gap_pending = true;
      } else if (starts_with(up, ">MULT")) {
        if (column_refused(k, 1, reader_options::max_columns)) continue;
        st.mult_const[static_cast<std::size_t>(k - 1)] = v;
        st.gap_pending = true;
      } else if (starts_with(up, ">GAP")) {
        st.gap_pending = true;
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
        st.gap_pending = true;
      }
      continue;
    }

    const auto first = up.find_first_not_of(' ');
    if (up[first] < '0' || up[first] > '9') continue;

    // A data line: its numbers, and the epoch.
    double t = 0.0;
    std::array<double, input_line_area::max_items> numbers{};
    int32_t nm_numbers = 0;
    // A value written as Inf, NaN or with an exponent is a word to INPUT: it
    // would read as 0, or let the values after it slide to the left.
    auto refuse_number_words = [&]() {
      if (a.nm_words == 0) return;
      if (const auto u = number_word_in(line)) place.fail(u->fault);
    };
    auto numbers_of_line = [&](const std::string& text) {
      split_line(ctx, place, text);
      nm_numbers = a.nm_numbers;
      std::copy(a.rval.begin(), a.rval.end(), numbers.begin());
    };
    if (nr_col_epoch == 0) {
      // A line that ends within its date columns reads blanks there.
      idate6_t d{};
      bool undated = false;
      for (std::size_t k = 0; k < 6; ++k) {
        const columns& f = h.date[k];
        const int32_t w = f.defined() ? f.last - f.first + 1 : 0;
        if (w != 2 && w != 4) continue;
        const std::string text = field_text(up, f);
        // The year, the month or the day all blank: no date in the line.
        if (k < 3 && text.find_first_not_of(' ') == std::string::npos) {
          undated = true;
          break;
        }
        const fmt::target target[] = {fmt::target(&d[k])};
        try {
          fmt::read(w == 2 ? i2 : i4, text, target);
        } catch (const fmt::read_error& e) {
          place.fail("the date field \"" + text + "\" (columns " + std::to_string(f.first) + "-" +
                     std::to_string(f.last) + ") cannot be read");
        }
      }
      if (undated) {
        if (undated_count++ == 0) undated_first = place.line_nr;
        continue;
      }
      if (d[0] < 10) d[0] += 2000;
      if (d[0] < 100) d[0] += 1900;
      if (h.span.defined()) {
        for (int32_t c = h.span.first; c <= h.span.last && c <= static_cast<int32_t>(up.size()); ++c)
          up[static_cast<std::size_t>(c - 1)] = ' ';
      }
      if (h.channel[0].defined()) {
        // Each channel field holds one value in its place: a blank field
        // (also one beyond the end of the line) is 0, anything but one
        // number is an error, since a word would let the next value slide
        // into its column.
        for (int32_t c = 1; c <= ncol && c <= 10; ++c) {
          const columns& f = h.channel[static_cast<std::size_t>(c - 1)];
          if (!f.defined()) break;
          const std::string text = field_text(up, f);
          const std::string_view value = trim_blanks(text);
          if (value.empty()) continue;
          split_line(ctx, place, text);
          if (a.nm_numbers != 1 || a.nm_words != 0 || value.find(' ') != std::string_view::npos)
            place.fail("the channel field \"" + field_text(line, f) + "\" (columns " + std::to_string(f.first) +
                       "-" + std::to_string(f.last) + ") is not a number");
          numbers[static_cast<std::size_t>(c - 1)] = a.rval[0];
          ++nm_numbers;
        }
      } else {
        numbers_of_line(up);
        // Without channel fields the values are the numbers of the line in
        // their order: a word among them (a value typed as "x140.000")
        // would let every later value slide into the channel before it.
        // Words after the last number are a remark and stay skipped.
        if (a.nm_words > 0) {
          const std::string_view word = word_before_last_number(up);
          if (!word.empty()) {
            const auto at = static_cast<std::size_t>(word.data() - up.data());
            place.fail("the word \"" + line.substr(at, word.size()) +
                       "\" stands among the values, which are the numbers of the line in their order: the values "
                       "after it would each move one channel to the left");
          }
        }
        refuse_number_words();
      }
      if (nm_numbers == 0) continue;
      if (!hour_selected(opt, d[3])) continue;
      if (value_col > 0 && IGELE(numbers[static_cast<std::size_t>(value_col - 1)], value_skip) == 0) continue;
      try {
        DATEPOCH(1, d, t);
      } catch (const date_range_error& e) {
        place.fail(e.what());
      }
      t += time_all_sec / 3600.0;
    } else {
      numbers_of_line(up);
      refuse_number_words();
      if (nm_numbers == 0) continue;
      const double e = numbers[static_cast<std::size_t>(nr_col_epoch - 1)] / factor_epoch;
      if (fa.nmdata_file == 0) thr_epoch_ref -= e;
      t = thr_epoch_ref + e + time_all_sec / 3600.0;
    }
    // A >TIME ALL shift or an elapsed time can carry the epoch past the
    // calendar, in which every later day count of the analysis is made.
    if (!epoch_in_calendar(t)) [[unlikely]]
      place.fail("the " + epoch_outside_text(t) +
                 (nr_col_epoch == 0 ? std::string(" (its date")
                                    : " (the elapsed time " + number_text(numbers[static_cast<std::size_t>(nr_col_epoch - 1)]) +
                                          (factor_epoch == 1 ? " hours" : factor_epoch == 60 ? " minutes" : " seconds") +
                                          " after the date of >EPOCH") +
                 (time_all_sec != 0.0 ? " shifted by >TIME ALL " + number_text(time_all_sec) + " seconds)" : ")"));
    for (int32_t c = 0; c < ncol; ++c) raw[static_cast<std::size_t>(c)] = numbers[static_cast<std::size_t>(c)];

    if (order_of_epoch(ctx, place, st, fa, t, t_origin) == epoch_order::left_out) continue;
    if (is_time_gap(opt, fa, st, t)) st.gap_pending = true;
    if (store_datum(ctx, opt, st, fa, t, std::span<const double>(raw.data(), static_cast<std::size_t>(ncol)),
                    t_origin, place) == 0)
      break;
    if (data_limit_reached(ctx, opt, fa)) break;
  }
  tell_undated();
}

}  // namespace qor

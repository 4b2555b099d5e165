// The options that read a table from the lines that follow them in their
// option file (codes 16, 49, 105, 106 and 136).
//
// Notation for a row (after INPUT has split it): n is the number of numbers,
// i(k) and x(k) the k-th number as integer (truncated) and as real (0 where
// the row has fewer), w(k) the k-th word.

#include "driver/option_tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "driver/option_codes.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/number_words.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

namespace lim = opt_limits;

// The row now in the input line area.
struct row {
  const input_line_area& in;
  int32_t n() const { return in.nm_numbers; }
  int32_t i(int k) const { return in.ival[static_cast<std::size_t>(k - 1)]; }
  double x(int k) const { return in.rval[static_cast<std::size_t>(k - 1)]; }
  const std::string& w(int k) const { return in.words[static_cast<std::size_t>(k - 1)]; }
  const std::string& text() const { return in.line; }
};

// Where the row now in the input line area stands: "file opt.inp, line 3".
std::string row_place(run_context& ctx, int32_t unit) {
  return unit_name(ctx, unit) + ", line " + std::to_string(ctx.file(unit).record_number());
}

// A value of the row that no number holds, Inf, Infinity or NaN (a number
// past the range of a double INPUT refuses itself): a run-time input error
// that names the file, the line, the column and the text, as in the other
// tables of the program.
void refuse_values_not_finite(run_context& ctx, int32_t unit) {
  const std::string_view text = ctx.in.line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) return;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view tok = text.substr(start, end - start);
    pos = end;
    if (tok[0] == '*') return;  // the rest of the line is a comment
    bool finite = true;
    if (!is_number_word(tok, &finite) || finite) continue;
    throw io_error(row_place(ctx, unit) + ": the value \"" + std::string(tok.substr(0, 40)) + "\" (column " +
                   std::to_string(start + 1) + ") is not a finite number in the line \"" +
                   std::string(rtrim(text)) + "\"");
  }
}

// Reads the next line of the table into ctx.in; false at the end of the file
// and at a line starting with "end" (in lower case: rows keep their case).
// The numbers of a row may have an exponent ("1.1600E+00"), as on option
// lines; Inf, NaN and a number past the range of a double end the run with
// their file, line and text.  A row that runs past the 130 columns kept (a
// number across the cut would lose its tail) is told, with its file and
// line, and left out.
bool next_line(run_context& ctx, int32_t unit) {
  for (;;) {
    int32_t first = 0;
    double first_real = 0.0;
    INPUT(ctx, unit, first, first_real, number_syntax::with_exponent);
    if (first == end_of_input && ctx.in.nm_numbers == 0) return false;
    if (starts_with(ctx.in.line, "end")) return false;
    if (ctx.in.record_columns <= input_line_area::line_length) {
      refuse_values_not_finite(ctx, unit);
      return true;
    }
    refuse_option_line(ctx, unit, 0,
                       "the table row runs to column " + std::to_string(ctx.in.record_columns) + ", past the " +
                           std::to_string(input_line_area::line_length) + " columns a line keeps");
  }
}

// A line of text or a blank line among the rows: passed over without a word.
bool is_blank_or_comment(const input_line_area& in) {
  return in.line.find_first_not_of(' ') == std::string::npos || in.line[0] == '*';
}

// A row with fewer numbers than the table reads is passed over; the run log
// names it with its file and line, so that a row whose values did not read
// as numbers (a decimal comma, a value run into a word) is found.
void log_short_row(run_context& ctx, int32_t unit, int32_t code, int32_t needed) {
  static const fmt::format f("(' ',A,', option code',I4,': ',A)");
  if (is_blank_or_comment(ctx.in)) return;
  const int32_t n = ctx.in.nm_numbers;
  WRITE(ctx, 7, f, row_place(ctx, unit), code,
        "the row holds " + std::to_string(n) + (n == 1 ? " number" : " numbers") + ", fewer than the " +
            std::to_string(needed) + " the table reads, and is passed over: \"" +
            std::string(rtrim(ctx.in.line)) + "\"");
}

void check_unit(int32_t unit, const char* who) {
  // Unit 0 would split the same text again and again.
  if (unit == 0) throw std::invalid_argument(std::string(who) + ": the table needs the unit of its option file, not 0");
}

// A row that is not stored: the reason and the row (when one is given) on
// the console and in the run log, then the continue/stop question; `where`
// (when given) names the file and the line of the row.
void refuse_row(run_context& ctx, int32_t code, std::string_view why, std::string_view row_text,
                std::string_view where = {}) {
  static const fmt::format f_why("(' option code',I4,': ',A)");
  static const fmt::format f_where("(' ',A,', option code',I4,': ',A)");
  static const fmt::format f_row("(1X,A)");
  const std::string text(rtrim(row_text.substr(0, std::min<std::size_t>(row_text.size(), 60))));
  for (const int32_t u : {6, 7}) {
    if (where.empty()) {
      WRITE(ctx, u, f_why, code, why);
    } else {
      WRITE(ctx, u, f_where, where, code, why);
    }
    if (!text.empty()) WRITE(ctx, u, f_row, text);
  }
  STG(ctx, ":");
}

// The numbers k of the row that the table reads as integers hold 32-bit
// integers (the integer form of a larger number would read as 0, a day
// 100000000000000000000 as day 0); otherwise the row is refused with its
// file, line and the number as typed.
bool row_integers_fit(run_context& ctx, int32_t unit, int32_t code, std::initializer_list<int> ks) {
  const input_line_area& in = ctx.in;
  for (const int k : ks) {
    if (k > in.nm_numbers) continue;
    const double t = std::trunc(in.rval[static_cast<std::size_t>(k - 1)]);
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        t <= static_cast<double>(std::numeric_limits<int32_t>::max()))
      continue;
    refuse_row(ctx, code,
               "the integer " + std::string(in.typed_number(k)) + " is outside " +
                   std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                   std::to_string(std::numeric_limits<int32_t>::max()) + ", the row is dropped:",
               in.line, row_place(ctx, unit));
    return false;
  }
  return true;
}

// Index k (1-based) of the tide name that the first 4 characters of `name`
// give exactly; 0 when none.  Only names given by tide-name lines count: the
// six start names (nm_tide_names still negative) are not looked up.
int32_t tide_name_index(const common_options& c, std::string_view name) {
  const std::string key = pad(name.substr(0, std::min<std::size_t>(name.size(), 4)), 4);
  for (int32_t k = 1; k <= c.nm_tide_names; ++k)
    if (c.tide_names[static_cast<std::size_t>(k - 1)] == key) return k;
  return 0;
}

void set_compare(common_options& c, int32_t k, int q, double value, double msd) {
  auto& cell = c.compare_table[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(q - 1)];
  cell = {static_cast<float>(value), static_cast<float>(msd)};
  c.compare_given[static_cast<std::size_t>(k - 1)] = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Code 16: absolute gravity observations, epoch and value times 1.0e9.
void TABLE_ABS_GRAV(run_context& ctx, option_state& st, int32_t nm_rows, int32_t unit) {
  check_unit(unit, "TABLE_ABS_GRAV");
  options_record& r = st.rec;
  r.nm_abs_grav_rows = nm_rows;
  r.ind_theosig = 1;
  // A second code-16 line replaces the observations of the first.  The table
  // grows with the rows stored, so a mistyped count costs no memory.
  r.abs_grav_obs.clear();
  r.nm_abs_grav_obs = 0;
  if (nm_rows <= 0) return;

  // The heading line; an "end" there closes the empty table.
  if (!next_line(ctx, unit)) return;

  int32_t nm_read = 0;
  while (nm_read < nm_rows) {
    if (!next_line(ctx, unit)) return;
    const row x{ctx.in};
    if (is_blank_or_comment(x.in)) continue;
    ++nm_read;
    if (x.n() < 7) {
      refuse_row(ctx, 16,
                 "a row needs 7 numbers (x, year, day of year, hour, minute, second, value),"
                 " the row is dropped:",
                 x.text(), row_place(ctx, unit));
      continue;
    }
    if (!row_integers_fit(ctx, unit, 16, {2, 3, 4, 5, 6})) continue;
    const double value = x.x(7) * 1.0e9;
    if (!std::isfinite(value)) {
      refuse_row(ctx, 16,
                 "the value " + std::string(x.in.typed_number(7)) +
                     " times 1.0e9 lies past the range of a double, the row is dropped:",
                 x.text(), row_place(ctx, unit));
      continue;
    }
    // Day of the year as the day of January: the calendar carries it on into
    // the later months.
    idate6_t date{x.i(2), 1, x.i(3), x.i(4), x.i(5), x.i(6)};
    double thr = 0.0;
    try {
      DATEPOCH(1, date, thr);
      // A day or an hour that carries the date out of the calendar years.
      idate6_t back{};
      DATEPOCH(0, back, thr);
    } catch (const date_range_error& e) {
      refuse_row(ctx, 16, std::string(e.what()) + ", the row is dropped:", x.text(), row_place(ctx, unit));
      continue;
    }
    ++r.nm_abs_grav_obs;
    r.abs_grav_obs.push_back({thr, value});
  }
}

// ---------------------------------------------------------------------------
// Code 49: the noise weights of the filters, one row per filter index.
void TABLE_NOISE_WEIGHTS(run_context& ctx, option_state& st, int32_t ind, int32_t unit) {
  constexpr int32_t max_rows = 50;
  check_unit(unit, "TABLE_NOISE_WEIGHTS");
  common_options& c = st.com;
  c.ind_weight_noise = ind;
  STGPI(ctx, "ind_weight_noise:", c.ind_weight_noise);
  if (ind == 2) return;

  int32_t nm_rows = 0;
  while (nm_rows < max_rows) {
    if (!next_line(ctx, unit)) return;
    const row x{ctx.in};
    if (x.n() < 7) {
      log_short_row(ctx, unit, 49, 7);
      continue;
    }
    ++nm_rows;
    if (!row_integers_fit(ctx, unit, 49, {1})) continue;
    const int32_t filter = x.i(1);
    if (filter < 0 || filter > lim::weights) {
      refuse_row(ctx, 49, "filter indices 0 to 100 only, the row is dropped:", x.text());
      continue;
    }
    c.weights_noise[static_cast<std::size_t>(filter)] = x.x(7);
  }
}

// ---------------------------------------------------------------------------
// Code 105: rows of the program's own results tables (name in w2; x4, x5
// amplitude and MSD, x6, x7 delta and MSD, x8, x9 kappa and MSD).
void TABLE_COMPARE_OWN(run_context& ctx, option_state& st, int32_t unit) {
  constexpr int32_t max_unknown = 100;
  check_unit(unit, "TABLE_COMPARE_OWN");
  common_options& c = st.com;
  int32_t nm_unknown = 0;
  while (nm_unknown < max_unknown) {
    if (!next_line(ctx, unit)) return;
    const row x{ctx.in};
    if (x.n() < 9) {
      log_short_row(ctx, unit, 105, 9);
      continue;
    }
    const int32_t k = tide_name_index(c, x.w(2));
    if (k == 0) {
      ++nm_unknown;
      continue;
    }
    ++c.nm_compare_own;
    set_compare(c, k, 1, x.x(6), x.x(7));
    set_compare(c, k, 2, x.x(8), x.x(9));
    set_compare(c, k, 3, x.x(4), x.x(5));
  }
}

// ---------------------------------------------------------------------------
// Code 106: another program's printed results.
//
// Group rows: w1 name, x3 theoretical amplitude, x4 delta, x5 its MSD, x6
// kappa, x7 its MSD.  When the noise levels, the standard deviation and the
// degree of freedom are known, each row of a species b = 1..4 (the largest
// of these digits in its name) gets a diagnostic line: the name, the MSD of
// delta scaled by the noise ratio r = noise(b)/noise(white) and the
// amplitude, the standard deviation, the noise of the band over c times the
// amplitude (c = sqrt(pi/2)), the MSD of delta, the same noise turned into
// degrees of phase, and the MSD of kappa.
void TABLE_COMPARE_REF(run_context& ctx, option_state& st, int32_t unit) {
  static const fmt::format f_diag("(1X,A,2F9.3,2F10.5,2F10.3)");
  constexpr int32_t max_unknown = 200;
  constexpr double deg = std::numbers::pi / 180.0;
  check_unit(unit, "TABLE_COMPARE_REF");
  common_options& c = st.com;
  std::array<double, 5>& noise = st.noise_levels;
  bool full_reported = false;
  int32_t nm_unknown = 0;
  while (nm_unknown < max_unknown) {
    if (!next_line(ctx, unit)) return;
    // A line whose numbers were taken (noise levels, the standard deviation,
    // the degree of freedom) is no row passed over.
    bool taken = false;
    if (contains(ctx.in.line, "Average")) {
      // Two lines of noise levels follow; the second is then tested as any line.
      if (!next_line(ctx, unit)) return;
      const row first{ctx.in};
      if (first.n() == 5) {
        noise[0] = first.x(3);
        noise[1] = first.x(5);
      } else if (first.n() == 6) {
        noise[0] = first.x(4);
        noise[1] = first.x(6);
      }
      if (!next_line(ctx, unit)) return;
      const row second{ctx.in};
      noise[2] = second.x(2);
      noise[3] = second.x(4);
      noise[4] = second.x(5);
      taken = true;
    }
    const row x{ctx.in};
    if (contains(x.text(), "Standard")) {
      st.stand_dev_WN = x.x(1);
      STGPR(ctx, "stand_dev_WN :", st.stand_dev_WN);
      taken = true;
    }
    if (contains(x.text(), "Degree")) {
      st.deg_fr_ET = x.x(1);
      STGPR(ctx, "deg_fr_ET:", st.deg_fr_ET);
      taken = true;
    }
    if (st.compare_regr_rows) {
      // Regression rows: coefficient x2 and its MSD x3 at the next place.
      if (x.n() < 3) {
        if (!taken) log_short_row(ctx, unit, 106, 3);
        continue;
      }
      const int32_t m = c.nm_compare_ref + 1;
      if (m > lim::tide_names) {
        if (!full_reported)
          refuse_row(ctx, 106,
                     "no more than 50 comparison rows, this row and the rows after it are dropped:", x.text());
        full_reported = true;
        continue;
      }
      c.nm_compare_ref = m;
      for (int q = 1; q <= 3; ++q) set_compare(c, m, q, x.x(2), x.x(3));
      continue;
    }
    if (contains(x.text(), "regr.coeff.")) {
      st.compare_regr_rows = true;
      continue;
    }
    if (x.n() < 7) {
      if (!taken) log_short_row(ctx, unit, 106, 7);
      continue;
    }

    std::string name = x.w(1);
    const double amplit = x.x(3), delta = x.x(4), delta_msd = x.x(5), kappa = x.x(6), kappa_msd = x.x(7);
    if (st.stand_dev_WN > 0.0 && st.deg_fr_ET > 0.0 && noise[4] > 0.0) {
      int b = 0;
      for (int d = 1; d <= 4; ++d)
        if (contains(name, std::string(1, static_cast<char>('0' + d)))) b = d;
      if (b > 0) {
        const double nb = noise[static_cast<std::size_t>(b - 1)];
        const double r = nb / noise[4];
        const double cc = std::sqrt(90.0 * deg);
        const double values[6] = {(delta_msd / r) * amplit * std::sqrt(st.deg_fr_ET / 2.0),
                                  st.stand_dev_WN,
                                  nb / (cc * amplit),
                                  delta_msd,
                                  nb / (cc * amplit * delta * delta * deg),
                                  kappa_msd};
        const std::string name5 = name.substr(0, 5);
        for (const int32_t u : {6, 7})
          WRITE(ctx, u, f_diag, name5, values[0], values[1], values[2], values[3], values[4], values[5]);
      }
    }
    // The names of the other program for the waves of these tide names.
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"PSK1", "K1  "}, {"S2K2", "S2  "}}) {
      const std::size_t p = name.find(from);
      if (p != std::string::npos) name.replace(p, 4, to);
    }
    const int32_t k = tide_name_index(c, name);
    if (k == 0) {
      ++nm_unknown;
      continue;
    }
    ++c.nm_compare_ref;
    set_compare(c, k, 1, delta, delta_msd);
    set_compare(c, k, 2, kappa, kappa_msd);
    set_compare(c, k, 3, amplit * delta, amplit * delta_msd);
  }
}

// ---------------------------------------------------------------------------
// Code 136: the a priori correction bands of the theoretical-signal mode.
void TABLE_DKCOR(run_context& ctx, option_state& st, int32_t unit) {
  // The last of the 70 bands is the closing band.
  constexpr int32_t max_rows = lim::dkcor_bands - 1;
  check_unit(unit, "TABLE_DKCOR");
  options_record& r = st.rec;
  common_options& c = st.com;
  if (r.ind_theosig == 0) r.ind_theosig = 1;

  int32_t m = 0;
  while (next_line(ctx, unit)) {
    const row x{ctx.in};
    if (is_blank_or_comment(x.in)) continue;
    if (x.n() <= 3) {
      log_short_row(ctx, unit, 136, 4);
      continue;
    }
    if (m >= max_rows) {
      refuse_row(ctx, 136,
                 "no more than 69 bands (the 70th closes the table), the table ends before this row:", x.text());
      break;
    }
    ++m;
    if (IGELE(x.x(1), 0.0) == 0) r.nrfist_theosig = 1;
    const auto at = static_cast<std::size_t>(m - 1);
    c.ndkcor = m;
    // Band limits in cycles per day, widened a little, in degrees per hour.
    c.wdkcor[at] = {(x.x(1) - 1.0e-5) * 15.0, (x.x(2) + 5.0e-6) * 15.0};
    if (x.n() > 4) {
      const double factor = x.x(6), phase = x.x(8);
      c.dkcor[at][0] = factor == 0.0 ? 0.0 : 1.0 / factor;
      STGPIR2(ctx, "idk,wdkcor(1,idk),rnumbs(6):", m, c.wdkcor[at][0], factor);
      c.dkcor[at][1] = -phase;
    } else {
      c.dkcor[at] = {x.x(3) == 0.0 ? 0.0 : 1.0 / x.x(3), -x.x(4)};
    }
  }

  // The closing band: from just above the band before it up to 180 deg/h,
  // without correction.  With no band before it, it starts where a band
  // from 0 cpd would.
  if (c.ndkcor >= lim::dkcor_bands) {
    refuse_row(ctx, 136, "the 70 a priori bands are full, no closing band is added:", "");
    return;
  }
  const int32_t before = c.ndkcor;
  const double lower = before > 0 ? c.wdkcor[static_cast<std::size_t>(before - 1)][1] + 1.0e-6 : -1.5e-4;
  if (m == 0) {
    // Without a band of the table the theoretical signal would be computed
    // with the factor 0 of the closing band.
    const std::string bands =
        before == 0 ? std::string("the closing band gives every wave the factor 0: the theoretical signal is 0")
                    : std::to_string(before) + " band" + (before == 1 ? "" : "s") +
                          " given before stay, and the closing band gives the waves above " + number_text(lower) +
                          " deg/h the factor 0";
    const std::string told = " " + unit_name(ctx, unit) + ", line " +
                             std::to_string(ctx.file(unit).record_number()) +
                             ", option code 136: the a priori correction table ends here without a row taken (a row "
                             "needs 4 or more numbers); " +
                             bands;
    for (const int32_t u : {6, 7}) write_line(ctx, u, told);
    STG(ctx, ":");
  }
  const int32_t k = ++c.ndkcor;
  c.wdkcor[static_cast<std::size_t>(k - 1)] = {lower, 180.0};
  c.dkcor[static_cast<std::size_t>(k - 1)] = {0.0, 0.0};
  STGPI(ctx, "ndkcor:", c.ndkcor);
}

}  // namespace qor

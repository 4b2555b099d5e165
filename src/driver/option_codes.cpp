// The handlers of the option codes 1 to 160 and their dispatch table.
//
// Notation inside the handlers: n is the number of numbers of the argument
// text, i(k) and x(k) its k-th number as integer (truncated) and as real
// (0 where the text has fewer numbers), w(1) its first word (40 characters,
// upper case), w(2) the second, f the current data file.  Frequencies given
// in cycles per day are turned into degrees per hour by the factor 15.
//
// Every table of the options has a fixed size.  A line that would store past
// the end of its table, or a value that would later divide by zero, is
// reported and dropped: the table and its count stay as they were, whatever
// the answer to the question.

#include "driver/option_codes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "data_input/data_input.hpp"
#include "data_input/reader_options.hpp"
#include "driver/derived_settings.hpp"
#include "driver/option_tables.hpp"
#include "driver/standalone_prediction.hpp"
#include "records/wave_table.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"
#include "tides/theosig.hpp"

namespace qor {

namespace {

namespace lim = opt_limits;

// The k-th number of the line is read as an integer but lies outside the
// 32-bit integers: the handler is left and the line refused.
struct integer_outside {
  int k;
};

// The values a handler works with.
struct args {
  run_context& ctx;
  option_state& st;
  const option_line& ln;
  options_record& rec;
  common_options& com;

  int32_t n() const { return ctx.in.nm_numbers; }
  // An integer that a 32-bit integer does not hold throws integer_outside
  // (its integer form would read as 0).  Handlers read their integers
  // before they store anything, so a refused line leaves no trace.
  int32_t i(int k) const {
    if (k <= n()) {
      const double t = std::trunc(x(k));
      if (!(t >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
            t <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        throw integer_outside{k};
    }
    return ctx.in.ival[static_cast<std::size_t>(k - 1)];
  }
  // The k-th number as it was typed.
  std::string typed(int k) const { return std::string(ctx.in.typed_number(k)); }
  double x(int k) const { return ctx.in.rval[static_cast<std::size_t>(k - 1)]; }
  // w(1) is the copied first word, w(k) the k-th word of the argument text.
  const std::string& w(int k) const { return k == 1 ? ln.first_word : ctx.in.words[static_cast<std::size_t>(k - 1)]; }
  int32_t f() const { return ln.file_index; }
  const std::string& text() const { return ctx.in.line; }  // the argument text
};

std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// A message of the program on the console, one line per text.
void console(run_context& ctx, std::string_view text) {
  static const fmt::format f("(A)");
  WRITE(ctx, 6, f, text);
}

// A refused line: the reason on the console and in the run log, then the
// continue/stop question.  The caller drops the line.
void refuse(run_context& ctx, std::string_view text) {
  static const fmt::format f("(A)");
  WRITE(ctx, 6, f, text);
  WRITE(ctx, 7, f, text);
  STG(ctx, ":");
}

std::string code_text(int32_t code) {
  static const fmt::format f("(' option code',I4,':')");
  return fmt::write_internal(f, 17, std::array<fmt::item, 1>{fmt::item(code)});
}

// A value of the line that the program cannot hold (an integer beyond the
// 32-bit range, a count of hours that would overflow): the reason with the
// option file, the line and the option code, then the question; the line is
// dropped.
void refuse_value(args& a, const std::string& why) { refuse_option_line(a.ctx, a.ln.unit, a.ln.code, why); }

// A sum of option integers that must stay within the 32-bit integers.
bool fits_int32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The k-th number of the line as an integer from lo to hi; a number beyond
// the 32-bit integers (whose integer reads as 0) lies outside.
bool integer_within(const args& a, int k, int32_t lo, int32_t hi) {
  return std::fabs(a.x(k)) < 2147483648.0 && a.i(k) >= lo && a.i(k) <= hi;
}

// A time after the origin (hours, days or years as the line says) is held
// as -9.0e9 less its hours: a time before the origin would leave that range
// and read as an absolute epoch (-10 hours as the epoch -8999999990, -1e10
// hours as +1e9, after every datum).  Such a time is refused at its line.
bool relative_time_counts_forward(args& a, double x) {
  if (x >= 0.0) return true;
  refuse_value(a, (a.n() >= 2 ? "the interval " + a.typed(1) + " to " + a.typed(2) + " reaches"
                              : "the time " + a.typed(1) + " lies") +
                      " before the time origin: times after the origin count from 0 up (give a date for an epoch "
                      "before it)");
  return false;
}

// The epoch of the argument text; false (after a message and the question)
// when its date lies outside the calendar.
bool epoch_of_line(args& a, double& thr) {
  if (a.n() >= 2)
    for (int k = 1; k <= std::min(4, a.n()); ++k) a.i(k);  // year, month, day, hour
  if (a.n() == 1 && !relative_time_counts_forward(a, a.x(1))) return false;
  try {
    TEPOCH(a.ctx, thr, a.w(1));
    return true;
  } catch (const date_range_error& e) {
    refuse(a.ctx, code_text(a.ln.code) + " " + e.what() + ", the line is dropped");
    return false;
  }
}

// Absolute hours of the date year, month, day, hour (minute, second 0);
// false after a message when the date lies outside the calendar.
bool date_hours(args& a, int32_t year, int32_t month, int32_t day, int32_t hour, double& thr) {
  idate6_t d{year, month, day, hour, 0, 0};
  try {
    DATEPOCH(1, d, thr);
    return true;
  } catch (const date_range_error& e) {
    refuse(a.ctx, code_text(a.ln.code) + " " + e.what() + ", the line is dropped");
    return false;
  }
}

// Room for one more eliminated interval of file f; the question otherwise.
bool elim_room(args& a) {
  if (a.rec.nm_elim_intervals[at(a.f())] < lim::elim_intervals) return true;
  STG(a.ctx, "no more than 20 eliminated intervals:");
  return false;
}

void add_elim_interval(args& a, double start, double end) {
  const int f = a.f();
  const int k = ++a.rec.nm_elim_intervals[at(f)];
  a.rec.elim(1, k, f) = start;
  a.rec.elim(2, k, f) = end;
}

// ---------------------------------------------------------------------------
// Simple handlers: one value each.

void code_5(args& a) { a.rec.channel(1, a.f()) = a.i(1); }
void code_13(args& a) {
  a.com.ind_freq_weights = a.i(1);
  a.rec.ind_weights_mode = 2;
}
void code_15(args& a) { a.rec.prob_thinning = a.x(1); }
void code_25(args& a) { a.rec.nhour_step = a.i(1); }
void code_27(args& a) { a.com.threshold_level = a.x(1); }
void code_28(args& a) { a.rec.nr_badint_level = a.i(1); }
// Degree of the drift polynomial inside each window: its terms are design
// columns of the window filters, the first of them the constant, so the
// degree is 0 or more (the set-up of the analysis holds it against the
// samples of the windows).
void code_42(args& a) {
  if (!integer_within(a, 1, 0, std::numeric_limits<int32_t>::max())) {
    refuse_value(a, "the degree " + a.typed(1) + " of the drift polynomial is outside 0 to " +
                        std::to_string(std::numeric_limits<int32_t>::max()));
    return;
  }
  a.rec.power_drift = a.i(1);
}
void code_47_48(args& a) { a.rec.ind_filt_inversion = a.i(1); }
// 61 LP, 62 D and SD, 63 TD, 64 QD, 65 HF, 66 POT3, 67 POT4.
void code_61_67(args& a) { a.rec.variants_grouping[static_cast<std::size_t>(a.ln.code - 61)] = a.i(1); }
void code_68(args& a) {
  const int32_t lo = a.i(1), hi = a.i(2);
  a.com.nr_species_shallow_min = lo;
  a.com.nr_species_shallow_max = hi;
}
void code_84(args& a) { a.rec.factor_file[at(a.f())] = a.x(1); }
void code_85(args& a) { a.rec.nlag_channel2 = a.i(1); }
void code_88(args& a) {
  if (a.i(1) > 0) a.com.opt_c88 = 0;
}
void code_103(args& a) { a.rec.ind_normalization = a.i(1); }
void code_104(args& a) {
  for (int k = 1; k <= lim::groups_norm; ++k) a.i(k);
  for (int k = 1; k <= lim::groups_norm; ++k) a.rec.nr_groups_norm[at(k)] = a.i(k);
}
void code_107(args& a) { a.rec.nr_species_max = a.i(1); }
void code_108(args& a) { a.rec.opt_a54 = a.i(1); }
void code_109(args& a) { a.com.ind_filt_output = a.i(1); }
// Theoretical-signal mode: 1 one row per sampling step, N >= 2 statistics
// of blocks of N steps (0 or less: no theoretical signal).  A block holds at
// most as many steps as the longest series of the mode.
void code_111(args& a) {
  if (a.x(1) > theosig_series_limit) {
    refuse_value(a, "a block of " + a.typed(1) + " steps of the theoretical signal is longer than the " +
                        std::to_string(theosig_series_limit) + " steps a series holds at most");
    return;
  }
  a.rec.ind_theosig = a.i(1);
}
void code_112(args& a) { a.rec.opt_a35 = 1; }
void code_114(args& a) { a.rec.ind_interval_weights = a.i(1); }
void code_117(args& a) {
  a.com.cpd_pred_min = a.x(1);
  a.com.cpd_pred_max = a.x(2);
}
void code_118(args& a) {
  a.rec.nm_w_sigma_param = a.n();
  for (int k = 0; k <= 4; ++k) a.rec.w_sigma_param[static_cast<std::size_t>(k)] = a.x(k + 1);
}
void code_119(args& a) { a.rec.ind_listtides = a.i(1); }
// Segment length and step in days; their hours (24 x days) are counted in
// 32-bit integers.
bool segment_days_fit(args& a) {
  if (std::abs(int64_t{a.i(1)}) <= std::numeric_limits<int32_t>::max() / 24) return true;
  refuse_value(a, std::to_string(a.i(1)) + " days are more hours than the program counts (at most " +
                      std::to_string(std::numeric_limits<int32_t>::max() / 24) + " days)");
  return false;
}
void code_121(args& a) {
  if (!segment_days_fit(a)) return;
  a.rec.tvseg_length = a.i(1);  // days
  a.st.ind_tv_options = 1;
}
void code_122(args& a) {
  if (!segment_days_fit(a)) return;
  // The segments start one step after the other: a step back has no
  // meaning (0 takes the segment length).
  if (a.i(1) < 0) {
    refuse_value(a, "the step " + a.typed(1) + " days of the time-variation segments is below 0 (0 takes the "
                    "segment length)");
    return;
  }
  a.rec.tvseg_step = a.i(1) == 0 ? a.rec.tvseg_length : a.i(1);  // days
}
void code_138(args&) {}
void code_139(args& a) {
  a.com.wangv_cat_min = a.x(1);
  a.com.wangv_cat_max = a.x(2);
}
// Degree of the zero-line polynomial: 0 or more (the set-up of the analysis
// holds its terms against the time windows).
void code_141(args& a) {
  if (!integer_within(a, 1, 0, std::numeric_limits<int32_t>::max() - 1)) {
    const bool below = a.x(1) < 0.0;
    refuse_value(a, "the degree " + a.typed(1) + (below ? " is below 0" : " has no place for its terms"));
    return;
  }
  a.com.nm_zpolyn = a.i(1) + 1;  // degree of the Z polynomial plus one
  a.com.zpolyn_given = true;
  a.com.ind_z = 1;
}
void code_145(args& a) { a.com.nm_zfreq_segments = 2; }
// Heights of a station on the ground, in metres: below the deepest
// borehole (12262 m) and the deepest ocean floor (10935 m), above the
// highest mountain (8849 m).
constexpr double height_lowest = -13000.0;
constexpr double height_highest = 10000.0;

// 153 latitude, 154 height, 155 gravity, 156 azimuth.
void code_153_156(args& a) {
  if (a.ln.code == 153 && !(a.x(1) >= -90.0 && a.x(1) <= 90.0)) {
    refuse_value(a, "the latitude " + a.typed(1) + " is outside -90 to 90 degrees");
    return;
  }
  if (a.ln.code == 154 && !(a.x(1) >= height_lowest && a.x(1) <= height_highest)) {
    refuse_value(a, "the height " + a.typed(1) + " m is outside " + number_text(height_lowest) + " to " +
                        number_text(height_highest) + " m, where stations on the ground lie");
    return;
  }
  a.rec.station(a.f(), a.ln.code - 151) = a.x(1);
}

// ---------------------------------------------------------------------------
// Handlers with rules of their own.

// Time origin: only a date sets it (a relative epoch has no origin to count from).
void code_1(args& a) {
  static const fmt::format echo("(1X,2A)");
  if (a.n() < 2) {
    refuse(a.ctx, " >TIME ORIGIN: needs a date (year month day hour), the line is dropped");
    return;
  }
  double t = a.com.t_origin;
  if (!epoch_of_line(a, t)) return;
  a.com.t_origin = t;
  WRITE(a.ctx, 7, echo, "tx_cw_inp_40  :", a.w(1));
  STGPR(a.ctx, "t_origin:", a.com.t_origin);
}

// Data format word; the fixed-layout listings are converted and end the run.
void code_2(args& a) {
  static const fmt::format show("(1X,A)");
  a.rec.data_format_word = pad(a.w(1), 10);
  const std::string& w = a.rec.data_format_word;
  void (*converter)(run_context&, const std::string&) = nullptr;
  if (starts_with(w, "ZOR")) {
    converter = ZORMAN;
  } else if (starts_with(w, "NUX")) {
    converter = NUXA;
  } else if (starts_with(w, "CAD")) {
    converter = DATA_CADIZ;
  }
  if (converter == nullptr) return;
  WRITE(a.ctx, 6, show, a.ctx.dname);
  STG(a.ctx, ":");
  converter(a.ctx, a.ctx.dname);
  throw planned_stop{0};
}

// Values per data line: the readers hold at most reader_options::max_columns
// of them, and the arrays of a data file are sized by the count.
void code_4(args& a) {
  if (a.x(1) > reader_options::max_columns) {
    refuse_value(a, a.typed(1) + " values per data line are more than the " +
                        std::to_string(reader_options::max_columns) + " the data readers hold");
    return;
  }
  if (a.i(1) > 0) a.rec.nm_inp_columns = a.i(1);
}

// Factor of a data column (1 to 10).
void code_6(args& a) {
  const int32_t col = a.i(1);
  if (col <= 0 || a.x(2) == 0.0) return;
  if (col > lim::data_columns) {
    refuse(a.ctx, code_text(a.ln.code) + " data columns 1 to 10 only, the line is dropped");
    return;
  }
  a.rec.factor_channels[at(col)] = a.x(2);
}

// Channel combination: the target column and at most 10 coefficients.
void code_7(args& a) {
  if (a.n() > lim::combination) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 11 numbers, the line is dropped");
    return;
  }
  if (!(std::fabs(a.x(1)) < 2147483648.0)) {
    refuse_value(a, "the column " + a.typed(1) + " is no column number");
    return;
  }
  for (int k = 1; k <= a.n(); ++k) a.rec.channel_combination[at(k)] = a.x(k);
}

// Unit text of a data column (1 to 10), lower case.
void code_8(args& a) {
  const int32_t col = a.i(1);
  if (col <= 0) return;
  if (col > lim::data_columns) {
    refuse(a.ctx, code_text(a.ln.code) + " data columns 1 to 10 only, the line is dropped");
    return;
  }
  std::string u = pad(pad(a.w(1), 10), 20);
  int len = -20;
  LETTERS(u, len);
  a.rec.channel_units[at(col)] = u;
}

// Block count: each control file adds the blocks of its data file, one
// more each; every line of the first control file starts the sum again.
void code_9(args& a) {
  if (a.i(1) < 0) {
    refuse_value(a, "the block count " + a.typed(1) + " of the data file is below 0");
    return;
  }
  const int64_t sum = (a.ln.option_file == 1 ? 0 : int64_t{a.rec.nmblocks_max}) + a.i(1) + 1;
  if (!fits_int32(sum)) {
    refuse_value(a, "the blocks (" + std::to_string(sum) + " with this line) do not fit a 32-bit count");
    return;
  }
  a.rec.nmblocks_max = static_cast<int32_t>(sum);
}

// Sampling interval and the largest step that is no gap, in minutes (or
// seconds when w1 starts with SEC); the window variant.
void code_10(args& a) {
  a.i(3);
  options_record& r = a.rec;
  const double divisor = starts_with(a.w(1), "SEC") ? 60.0 : 1.0;
  // A step longer than the calendar never recurs within a record; the
  // theoretical signal counts its minutes in a 32-bit integer.
  for (int k = 1; k <= 2; ++k) {
    if (a.x(k) / divisor > 60.0 * calendar_span_hours) {
      refuse_value(a, std::string(k == 1 ? "the sampling interval " : "the largest step without a gap ") +
                          a.typed(k) + (divisor == 60.0 ? " seconds" : " minutes") +
                          " is longer than the calendar years 1848 to 2052 (" +
                          std::to_string(60 * int64_t{calendar_span_hours}) + " minutes), which hold every record");
      return;
    }
  }
  if (a.x(1) > 0.0) r.tstep_min = a.x(1) / divisor;
  if (a.x(2) > 0.0) r.stepnogap = a.x(2) / divisor;
  if (a.x(2) == 0.0) r.stepnogap = r.tstep_min;
  if (a.i(3) > 0) {
    r.ind_filt_reuse = a.i(3);
  } else if (a.i(3) == 0 && IGELE(r.stepnogap, r.tstep_min) > 0) {
    r.ind_filt_reuse = 1;
  }
}

// Range of dropped data values; one number drops exactly that value.
void code_11(args& a) {
  a.rec.thr_select_max = a.x(1);
  a.rec.thr_select_min = a.x(2) == 0.0 ? a.x(1) : a.x(2);
}

void code_12(args& a) {
  a.rec.ind_weights_mode = 1;
  a.rec.ind_interval_weights = 1;
}

// An added test wave: speed (deg/h; CPD cycles per day, PER period in
// hours) and amplitude (0 gives 10).
void code_14(args& a) {
  options_record& r = a.rec;
  if (r.nm_artif_w >= lim::artif_waves) {
    console(a.ctx, " no more then 20 added artificial waves!");
    STG(a.ctx, "stop:");
    return;
  }
  double speed = a.x(1);
  double amplit = a.x(2);
  if (contains(a.w(1), "CPD")) speed = 15.0 * speed;
  if (contains(a.w(1), "PER")) {
    if (speed == 0.0) {
      refuse(a.ctx, code_text(a.ln.code) + " a period of 0 hours has no speed, the line is dropped");
      return;
    }
    speed = 360.0 / speed;
  }
  const int k = ++r.nm_artif_w;
  r.wangv_artif_w[at(k)] = speed;
  GPR2(a.ctx, "wangv_artif_w, amplit:", speed, amplit);
  if (amplit == 0.0) amplit = 10.0;
  r.amplit_artif_w[at(k)] = amplit;
}

// Eliminates everything before a date: the interval runs from the first
// datum of the file (t_before_data, an absolute epoch before every datum,
// which the data input clips to the first datum, whatever the time origin)
// and ends one hour before the date.
void code_21(args& a) {
  if (!elim_room(a)) return;
  double e = t_not_set;
  if (!epoch_of_line(a, e)) return;
  // One hour earlier in either encoding: a relative epoch (below -9.0e9)
  // counts hours downwards from -9.0e9.
  e = e < t_not_set ? e + 1.0 : e - 1.0;
  add_elim_interval(a, t_before_data, e);
}

// Eliminates everything after a date: the interval starts one hour after it.
void code_22(args& a) {
  if (!elim_room(a)) return;
  double e = t_not_set;
  if (!epoch_of_line(a, e)) return;
  e = e <= t_not_set ? e - 1.0 : e + 1.0;
  add_elim_interval(a, e, 9.0e9);
}

// Eliminates an interval: two relative times (hours, or days with DAY) or
// two dates of four numbers each.
void code_23(args& a) {
  if (!elim_room(a)) return;
  if (a.n() == 2) {
    if (!relative_time_counts_forward(a, std::min(a.x(1), a.x(2)))) return;
    const double unit = starts_with(a.w(1), "DAY") ? 24.0 : 1.0;
    const double start = t_not_set - unit * a.x(1);
    const double end = t_not_set - unit * a.x(2);
    if (IGELE(a.x(1), 0.0) == 0) a.com.thr_jumps[0] = end;
    add_elim_interval(a, start, end);
  } else if (a.n() == 8) {
    double start = 0.0, end = 0.0;
    if (!date_hours(a, a.i(1), a.i(2), a.i(3), a.i(4), start)) return;
    if (!date_hours(a, a.i(5), a.i(6), a.i(7), a.i(8), end)) return;
    add_elim_interval(a, start, end);
  } else {
    STG(a.ctx, "dates in >ELIMINATE INT. should be defined by 4 numbers:");
  }
}

void code_24(args& a) {
  for (int k = 1; k <= 4; ++k) a.i(k);
  for (int k = 1; k <= 4; ++k) a.com.moving_elim[at(k)] = a.i(k);
  if (a.com.moving_elim[3] == 0) a.com.moving_elim[3] = a.com.moving_elim[2];
}

// Most data per file, and the length of the merged series: every array of
// the data input is sized by it.  The value is tested as a real, so that a
// number beyond the integer range is refused too.
void code_3(args& a) {
  if (!(a.x(1) >= 1.0 && a.x(1) <= lim::data_per_series)) {
    refuse(a.ctx, code_text(a.ln.code) + " nmdata_max " + a.typed(1) + " is outside 1 to " +
                      std::to_string(lim::data_per_series) + " (20 files of 1000000 data), the line is dropped");
    return;
  }
  a.rec.nmdata_max = a.i(1);
}

// Iterations: the residual files of the passes are numbered with two digits.
void code_26(args& a) {
  // A negative count runs no pass at all: no results, no residual file.
  if (a.x(1) < 0.0) {
    refuse_value(a, "the number of iterations " + a.typed(1) + " is below 0");
    return;
  }
  if (a.x(1) > lim::iterations) {
    refuse(a.ctx, code_text(a.ln.code) + " " + a.typed(1) + " iterations are more than " +
                      std::to_string(lim::iterations) + " (residfn_00.dat to residfn_99.dat), the line is dropped");
    return;
  }
  for (int k = 1; k <= 3; ++k) a.i(k);
  a.rec.nm_iter = a.i(1);
  if (a.n() == 3) {
    a.com.main_elimin_1 = a.i(2);
    a.com.main_elimin_2 = a.i(3);
    STGPI2(a.ctx, "main_elimin_1,main_elimin_2:", a.com.main_elimin_1, a.com.main_elimin_2);
  }
}

// Window length and step in hours (every window count divides by them).
// Neither can exceed the calendar, which holds every record: a longer window
// fits no block, and a longer step is one that never recurs.
void code_41(args& a) {
  for (int k = 1; k <= 2; ++k) {
    if (a.x(k) > calendar_span_hours) {
      refuse_value(a, std::string(k == 1 ? "the window length " : "the window step ") + a.typed(k) +
                          " hours is longer than the calendar years 1848 to 2052 (" +
                          std::to_string(calendar_span_hours) + " hours), which hold every record");
      return;
    }
  }
  a.i(3);
  const int32_t length = a.i(1);
  const int32_t shift = a.i(2) == 0 ? length : a.i(2);
  if (length <= 0 || shift < 0) {
    refuse(a.ctx, " >F-twindow: the window length must be above 0 hours and its step not negative,"
                  " the line is dropped");
    return;
  }
  a.rec.twindow = length;
  a.rec.twindow_shift = shift;
  a.rec.opt_a75 = a.i(3);
}

// A filter frequency of the line, in deg/h, beyond what a filter can mean:
// the bands and the species they reach are counted in 32-bit integers.
// A tidal band lies below 10 cycles per day; one million cycles per day
// (more than eleven cycles a second) is the bound.  The line is refused.
constexpr double band_bound_cpd = 1.0e6;
bool band_refused(args& a, double deg_per_hour, bool typed_cpd) {
  if (std::fabs(deg_per_hour) <= 15.0 * band_bound_cpd) return false;
  refuse_value(a, "the frequency " + a.typed(1) + (typed_cpd ? " cycles per day" : " deg/h") +
                      " lies beyond -1000000 to 1000000 cycles per day");
  return true;
}

// First filter band, in cycles per day.
void code_43(args& a) {
  if (band_refused(a, 15.0 * a.x(1), true)) return;
  a.rec.nmomegas = 1;
  a.rec.freq_bands[0] = 15.0 * a.x(1);
}

void code_44(args& a) {
  if (band_refused(a, 15.0 * a.x(1), true)) return;
  a.st.band_width = 15.0 * a.x(1);
}

// Highest band, in cycles per day.
void code_45(args& a) {
  static const fmt::format f("(1X,A)");
  if (band_refused(a, 15.0 * a.x(1), true)) return;
  a.st.band_upper = 15.0 * a.x(1);
  const std::string text = pad(a.text(), 130);
  for (int32_t unit : {6, 7}) {
    WRITE(a.ctx, unit, f, text);
    WRITE(a.ctx, unit, f, a.w(1));
  }
}

// Next filter band (deg/h, or cycles per day with CPD).
void code_46(args& a) {
  options_record& r = a.rec;
  if (r.nmomegas >= lim::bands) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 48 filter frequencies, the line is dropped");
    return;
  }
  double band = a.x(1);
  if (contains(a.text(), "CPD")) band = 15.0 * band;
  if (band_refused(a, band, contains(a.text(), "CPD"))) return;
  r.freq_bands[at(++r.nmomegas)] = band;
}

// An added wave group: name, speed (deg/h; CPD cycles per day, PER period
// in hours).  A group at 0 deg/h would be a second column of the level of
// every window, and the normal equations singular: a line without a speed
// (words only), or with the speed 0, is refused.
void code_69(args& a) {
  common_options& c = a.com;
  if (c.nm_added_groups >= lim::added_groups) {
    console(a.ctx, " no more than 150 added groups!");
    STG(a.ctx, "stop:");
    return;
  }
  double speed = a.x(1);
  if (contains(a.w(2), "CPD")) speed = 15.0 * speed;
  if (contains(a.w(2), "PER")) {
    if (speed == 0.0) {
      refuse(a.ctx, code_text(a.ln.code) + " a period of 0 hours has no speed, the line is dropped");
      return;
    }
    speed = 360.0 / speed;
  }
  // An argument of words only ("XX") gives the number 0 as well.
  if (speed == 0.0) {
    refuse_value(a, "the speed 0 deg/h is the level of every window, not a wave group (a line without a number "
                    "gives 0)");
    return;
  }
  if (!speed_has_species(speed)) {
    refuse_value(a, "the speed " + number_text(speed) + " deg/h has no species number (at most 3.2e10 deg/h)");
    return;
  }
  // Two groups of one speed have the same columns in the observation
  // equations: their normal equations have no solution.
  for (int k = 1; k <= c.nm_added_groups; ++k) {
    if (IGELE(c.wangv_added_groups[at(k)], speed) == 0) {
      refuse_value(a, "the speed " + number_text(speed) + " deg/h is that of the added group " +
                          std::string(rtrim(c.name_added_groups[at(k)])) + " (two groups of one speed have no solution)");
      return;
    }
  }
  const int k = ++c.nm_added_groups;
  c.name_added_groups[at(k)] = pad(a.w(1), 4);
  c.wangv_added_groups[at(k)] = speed;
  STGPR(a.ctx, "wangv_artif_w:", speed);
}

// Regression (MCH) channels of file f: the data columns up to the first 0.
// Slots are numbered per file; nm_channels is the largest count.
void code_81(args& a) {
  const int f = a.f();
  int added = 0;
  while (added < 10 && a.i(added + 1) != 0) ++added;
  int32_t& count = a.st.nm_channels_file[at(f)];
  if (count + added > lim::channel_slots) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 6 channel slots per data file, the line is dropped");
    return;
  }
  // A data column in two slots gives two equal regression columns: normal
  // equations without a solution.
  for (int k = 1; k <= added; ++k) {
    bool twice = false;
    for (int s = 2; s <= count; ++s) twice = twice || a.rec.channel(s, f) == a.i(k);
    for (int q = 1; q < k; ++q) twice = twice || a.i(q) == a.i(k);
    if (twice) {
      refuse_value(a, "the data column " + std::to_string(a.i(k)) +
                          " is given twice among the regression channels of the data file");
      return;
    }
  }
  for (int k = 1; k <= added; ++k) {
    a.rec.channel(++count, f) = a.i(k);
    if (a.i(k) == a.com.z_channel(1, 1)) a.com.ind_z_in_data = 1;
  }
  a.rec.nm_channels = std::max(a.rec.nm_channels, count);
}

void all_bands_in_group_1(common_options& c) {
  for (int k = 1; k <= lim::regr_groups; ++k) c.nr_regr_groups[static_cast<std::size_t>(k)] = 1;
  c.mode_regr_segments = 1;
}

// Regression switch: 0 none, 1 one coefficient per set, 2 a cosine/sine
// pair per set; 3 and 4 give 1 and 2 with one set for all bands.  Other
// values have no columns in the observation equations.
void code_82(args& a) {
  if (!integer_within(a, 1, 0, 4)) {
    refuse_value(a, "the regression switch " + a.typed(1) + " is none of 0 to 4");
    return;
  }
  a.rec.ind_regression = a.i(1);
  if (a.i(1) > 2) {
    a.rec.ind_regression = a.i(1) - 2;
    all_bands_in_group_1(a.com);
  }
}

void code_83(args& a) { all_bands_in_group_1(a.com); }

// A date that starts a new regression segment (the analysis appends one
// more date, so 39 may be given).
void code_86(args& a) {
  common_options& c = a.com;
  if (c.nr_regr_groups[0] >= lim::regr_segment_dates) {
    STG(a.ctx, "maximum 40 segments (39 dates) for regression:");
    return;
  }
  double t = 0.0;
  if (!epoch_of_line(a, t)) return;
  c.mode_regr_segments = 2;
  const int k = ++c.nr_regr_groups[0];
  c.thr_regr_segments[at(k)] = t;
}

// Equal regression segments (the analysis divides the windows by their count).
void code_87(args& a) {
  common_options& c = a.com;
  const int32_t nseg = a.i(1);
  if (nseg < 1) {
    refuse(a.ctx, code_text(a.ln.code) + " the number of segments must be at least 1, the line is dropped");
    return;
  }
  if (c.nr_regr_groups[0] == 0) c.nr_regr_groups[0] = nseg;
  c.mode_regr_segments = 22;
  if (nseg > lim::equal_segments) {
    console(a.ctx, " maximum 100 segments");
    c.nr_regr_groups[0] = lim::equal_segments;
    STG(a.ctx, ":");
  }
}

// A regression group of bands (89) or of the other kind (90): the numbers
// of the line (1 to 12) get the next group number.
void code_89_90(args& a) {
  common_options& c = a.com;
  if (a.st.nm_regr_group_lines >= lim::regr_groups) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 12 regression groups, the line is dropped");
    return;
  }
  for (int k = 1; k <= a.n(); ++k) {
    if (a.i(k) < 1 || a.i(k) > lim::regr_groups) {
      refuse(a.ctx, code_text(a.ln.code) + " band numbers 1 to 12 only, the line is dropped");
      return;
    }
  }
  const int g = ++a.st.nm_regr_group_lines;
  c.mode_regr_segments = a.ln.code == 89 ? 3 : 4;
  for (int k = 1; k <= a.n(); ++k) c.nr_regr_groups[static_cast<std::size_t>(a.i(k))] = g;
  c.regr_group_first[at(g)] = a.i(1);
  c.regr_group_last[at(g)] = a.i(a.n());
}

// Intervals of the distribution test and the residuals skipped between two
// used ones; a negative count of skipped residuals has no thinning step.
void code_101(args& a) {
  if (a.i(2) < 0) {
    refuse(a.ctx, code_text(a.ln.code) + " the number of residuals skipped must be 0 or more, not " +
                      std::to_string(a.i(2)) + ", the line is dropped");
    return;
  }
  a.com.nm_int_dist = a.i(1);
  a.com.nm_resid_omit = a.i(2);
  GPI2(a.ctx, "nm_int_dist,nm_resid_omit:", a.com.nm_int_dist, a.com.nm_resid_omit);
}

// A tide name for the comparison tables; the first replaces the six start names.
void code_102(args& a) {
  common_options& c = a.com;
  if (c.nm_tide_names < 0) {
    for (auto& t : c.tide_names) t = "    ";
    c.nm_tide_names = 0;
  }
  if (c.nm_compare_ref > 0 || c.nm_compare_own > 0) {
    for (const char* t : {" Attention!", " >TIDE NAME:", " should precede", " >COMPARE QOR or ETERNA:"}) console(a.ctx, t);
    STG(a.ctx, "stop:");
  }
  if (c.nm_tide_names >= lim::tide_names) {
    console(a.ctx, " no more than 50 tide names to compare");
    STG(a.ctx, ":");
    return;
  }
  c.tide_names[at(++c.nm_tide_names)] = pad(a.w(1), 4);
}

// Decimals of the results: 4 by default, 2 to 6 when given.
void code_110(args& a) {
  const int32_t d = a.i(1);
  if (d > 6) {
    refuse(a.ctx, code_text(a.ln.code) + " 2 to 6 decimals only, the line is dropped");
    return;
  }
  a.rec.nr_decimals_out = d > 1 ? d : 4;
}

void code_113(args& a) {
  a.i(2);
  a.rec.opt_a35 = a.i(1) == 1 ? 100000 : a.i(1);
  a.rec.opt_a74 = a.i(2);
}

// Title: 40 characters from the first non-blank character among positions
// 2 to 60 of the argument text.
void code_115(args& a) {
  static const fmt::format show("(1X,A)");
  const std::string line = pad(a.text(), 130);
  std::size_t p = 2;
  while (p <= 60 && line[p - 1] == ' ') ++p;
  a.com.title_text = pad(line.substr(p - 1, 40), 60);
  WRITE(a.ctx, 6, show, a.com.title_text);
}

// Prediction interval: two dates of four numbers, one date (then the data
// after it are left out of the analysis), or one or two times after the
// origin (hours, days with DAY).
void code_116(args& a) {
  common_options& c = a.com;
  const int n = a.n();
  double t1 = c.thr_pred1, t2 = c.thr_pred2;
  bool single = false;
  if (n >= 4) {
    if (!date_hours(a, a.i(1), a.i(2), a.i(3), a.i(4), t1)) return;
    if (n == 4) {
      single = true;
    } else if (!date_hours(a, a.i(5), a.i(6), a.i(7), a.i(8), t2)) {
      return;
    }
  } else if (n <= 2) {
    if (IGELE(c.t_origin, t_not_set) == 0) {
      console(a.ctx, " before this use of >PREDICT INTERVAL:");
      console(a.ctx, " it is necessary to use >TIME ORIGIN:");
      STG(a.ctx, "stop:");
    }
    const double unit = starts_with(a.w(1), "DAY") ? 24.0 : 1.0;
    const double x2 = a.x(2) == 0.0 ? a.x(1) : a.x(2);
    t1 = c.t_origin + unit * a.x(1);
    if (n == 1) {
      single = true;
    } else {
      t2 = c.t_origin + unit * x2;
    }
  } else {
    refuse(a.ctx, " >PREDICT INTERVAL: give 1 or 2 times, or dates of 4 numbers, the line is dropped");
    return;
  }
  if (single) {
    if (!elim_room(a)) return;
    t2 = t1;
    c.ind_pred_single = 1;
    add_elim_interval(a, t1 + 1.0, 99999999.0);
  }
  c.thr_pred1 = t1;
  c.thr_pred2 = t2;
}

// YES (1) switches the degree-3 (131) or degree-4 (132) waves off, NO (0) on.
void code_131_132(args& a) {
  int32_t& use = a.ln.code == 131 ? a.rec.use_pot3 : a.rec.use_pot4;
  if (a.i(1) == 1) {
    use = 0;
  } else if (a.i(1) == 0) {
    use = 1;
  }
}

// A corrected wave: name and two values (single precision).
void code_133(args& a) {
  common_options& c = a.com;
  if (c.nm_corr_waves >= lim::corr_waves) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 80 corrected waves, the line is dropped");
    return;
  }
  const int k = ++c.nm_corr_waves;
  c.corr_wave_values[at(k)] = {static_cast<float>(a.x(1)), static_cast<float>(a.x(2))};
  c.corr_wave_names[at(k)] = pad(a.w(1), 4);
}

// An a priori correction band: limits (deg/h, CPD cycles per day), factor
// (a negative x3 gives -1/x3 with the phase negated) and phase in degrees.
void code_134(args& a) {
  common_options& c = a.com;
  if (c.ndkcor >= lim::dkcor_bands) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 70 a priori correction bands, the line is dropped");
    return;
  }
  double x1 = a.x(1), x2 = a.x(2), x3 = a.x(3), x4 = a.x(4);
  if (contains(a.w(1), "CPD")) {
    x1 = 15.0 * x1;
    x2 = 15.0 * x2;
  }
  if (x3 < 0.0) {
    x3 = -1.0 / x3;
    x4 = -x4;
  }
  const int k = ++c.ndkcor;
  c.wdkcor[at(k)] = {x1, x2};
  c.dkcor[at(k)] = {x3, x4};
}

// Non-tidal frequency interval (deg/h; CPD cycles per day, CPY cycles per
// year): lowest, highest and the step; the steps between the two are
// counted in 32-bit integers.
void code_137(args& a) {
  std::array<double, 3> v{};
  for (int k = 1; k <= 3; ++k) {
    v[at(k)] = a.x(k);
    if (contains(a.w(1), "CPD")) v[at(k)] = 15.0 * v[at(k)];
    if (contains(a.w(1), "CPY")) v[at(k)] = 15.0 * v[at(k)] / 365.25;
  }
  if (v[2] != 0.0 && !(std::fabs((v[1] - v[0]) / v[2]) < 2147483648.0)) {
    refuse_value(a, "the step " + number_text(v[2]) + " deg/h gives more steps between " + number_text(v[0]) +
                        " and " + number_text(v[1]) + " deg/h than can be counted");
    return;
  }
  for (int k = 1; k <= 3; ++k) a.rec.nontidal_interval[at(k)] = v[at(k)];
  a.st.ind_tv_options = 2;
}

// The date of a jump (the first four numbers of the line) is converted as
// the other dates of the options are: a day or an hour beyond its usual
// range carries into the days around (hour 24 of 31 January is 1 February
// 00h, day 32 of January is 1 February).  Only a date that this carries out
// of the calendar years is refused; a date typed that is no calendar date
// is named in the run log with the epoch it was taken as.
bool jump_date_taken(args& a, double thr) {
  const std::string typed_text = a.typed(1) + " " + a.typed(2) + " " + a.typed(3) + " " + a.typed(4);
  idate6_t typed{a.i(1), a.i(2), a.i(3), a.i(4), 0, 0};
  idate6_t back{};
  double t = thr;
  try {
    DATEPOCH(1, typed, t);  // the four-digit year of a two-digit one
    DATEPOCH(0, back, t);
  } catch (const date_range_error&) {
    refuse_value(a, "the date " + typed_text + " carries its day and hour outside the calendar years 1848 to 2052");
    return false;
  }
  if (back != typed) {
    char taken[32];
    std::snprintf(taken, sizeof taken, "%04d%02d%02d %02d%02d%02d", back[0], back[1], back[2], back[3], back[4],
                  back[5]);
    std::string where;
    if (a.ctx.has_unit(a.ln.unit)) {
      unit_file& file = a.ctx.file(a.ln.unit);
      where = " " + file.name() + ", line " + std::to_string(file.record_number()) + ",";
    }
    write_line(a.ctx, 7, where + code_text(a.ln.code) + " the date " + typed_text +
                             " is no calendar date: the jump is taken at " + taken);
  }
  return true;
}

// A jump of the zero line at an epoch.
void code_142(args& a) {
  common_options& c = a.com;
  if (c.nmjumps_2 >= lim::jumps) {
    STG(a.ctx, "stop, no more than 20 jumps are allowed:");
    return;
  }
  double t = 0.0;
  if (!epoch_of_line(a, t)) return;
  if (a.n() >= 2 && !jump_date_taken(a, t)) return;
  c.ind_z = 1;
  c.nm_zpol_segments = 2;
  c.thr_jumps[static_cast<std::size_t>(++c.nmjumps_2)] = t;
}

void code_143(args& a) {
  a.rec.norm_zfilt = a.i(1);
  STGPI(a.ctx, "norm_zfilt:", a.rec.norm_zfilt);
}

// A frequency of the zero line, in cycles per year.
void code_144(args& a) {
  common_options& c = a.com;
  if (IGELE(a.x(1), 0.0) == 0) return;
  if (c.nm_zfreq >= lim::zfreq) {
    STG(a.ctx, "stop, no more than 20 frequencies are allowed:");
    return;
  }
  c.ind_z = 1;
  c.wangv_zfreq[at(++c.nm_zfreq)] = a.x(1) * 360.0 / 8766.231304;
  std::string where;
  if (a.ctx.has_unit(a.ln.unit)) {
    unit_file& file = a.ctx.file(a.ln.unit);
    where = file.name() + ", line " + std::to_string(file.record_number()) + ": ";
  }
  a.st.zfreq_lines[at(c.nm_zfreq)] = where + ">Z-FREQUENCY: " + a.typed(1);
}

// A Z channel of file f: data column, lag in samples, optional NAME: word.
// Numbered per file; nm_z_channels is the largest count.
void code_146(args& a) {
  static const fmt::format name_format("('Z_chann',I2.2,' ')");
  common_options& c = a.com;
  const int f = a.f();
  a.i(1);
  a.i(2);
  int32_t& count = a.st.nm_z_channels_file[at(f)];
  if (count >= lim::z_channels) {
    refuse(a.ctx, code_text(a.ln.code) + " no more than 6 Z channels per data file, the line is dropped");
    return;
  }
  const int k = ++count;
  c.nm_z_channels = std::max(c.nm_z_channels, count);
  c.z_channel(k, f) = a.i(1);
  if (a.i(1) == a.rec.channel(2, 1)) c.ind_z_in_data = 1;
  std::string name = fmt::write_internal(name_format, 10, std::array<fmt::item, 1>{fmt::item(a.i(1))});
  for (int w = 2; w <= 10; ++w) {
    if (contains(a.w(w), "NAME:")) {
      name = pad(a.w(w + 1), 10);
      break;
    }
  }
  c.z_channel_names[at(k)] = name;
  c.nlag_z_channels[at(k)] = a.i(2);
}

// A comment line for the title page (80 characters of the argument text).
void code_151(args& a) {
  options_record& r = a.rec;
  if (r.nm_comment_lines >= lim::comment_lines) return;
  r.comment_lines[at(++r.nm_comment_lines)] = pad(a.text(), 80);
}

// Longitude, stored negated.
void code_152(args& a) { a.rec.station(a.f(), station_table::longitude) = -a.x(1); }

// Data kind: the first of the eight names that occurs in w1.
void code_157(args& a) {
  static const fmt::format f("(2A)");
  const std::string_view names = station_table::kind_names;
  for (int k = 1; k <= 8; ++k) {
    if (contains(a.w(1), names.substr(at(k) * 4, 4))) {
      a.rec.station(a.f(), station_table::kind) = k;
      return;
    }
  }
  WRITE(a.ctx, 6, f, " there is not a component:", a.w(1));
  STG(a.ctx, ":");
}

// ---------------------------------------------------------------------------
// Options that read the lines that follow them in their option file as a
// table (the readers are in option_tables.cpp).  The values of the option
// line are taken before the rows replace the input line area.

// Absolute gravity observations: i1 rows after a heading line.
void code_16(args& a) { TABLE_ABS_GRAV(a.ctx, a.st, a.i(1), a.ln.unit); }

// Noise weights: the switch, then (unless it is 2) rows of filter weights.
void code_49(args& a) { TABLE_NOISE_WEIGHTS(a.ctx, a.st, a.i(1), a.ln.unit); }

// Comparison tables of the program's own earlier results (105) and of
// another program's printed results (106).
void code_105_106(args& a) {
  if (a.ln.code == 105) {
    TABLE_COMPARE_OWN(a.ctx, a.st, a.ln.unit);
  } else {
    TABLE_COMPARE_REF(a.ctx, a.st, a.ln.unit);
  }
}

// A priori correction table of the theoretical-signal mode.
void code_136(args& a) { TABLE_DKCOR(a.ctx, a.st, a.ln.unit); }

// Stand-alone prediction from all_tides.dat: the step x3 (hours, minutes
// with MIN, 0 for 1 hour) and the species range (shared with code 68), the
// prediction over the interval of code 116 into predicted.dat with its stop
// question, and after a "co" answer the a priori correction table that
// follows the line, as code 136 reads it.  A negative step drops the line.
void code_135(args& a) {
  a.i(1);
  a.i(2);
  double step = 1.0;
  if (!prediction_step(a.x(3), a.w(1), step)) {
    refuse(a.ctx, " >PREDICT FROM ALL_TIDES: the step must not be negative, the line is dropped");
    return;
  }
  a.com.nr_species_shallow_min = a.i(1);
  a.com.nr_species_shallow_max = a.i(2);
  STANDALONE_PREDICTION(a.ctx, a.st, step);
  TABLE_DKCOR(a.ctx, a.st, a.ln.unit);
}

// ---------------------------------------------------------------------------
// The dispatch table: option code -> handler.

using handler = void (*)(args&);

struct code_range {
  int32_t first, last;
  handler h;
};

constexpr code_range handlers[] = {
    {1, 1, code_1},         {2, 2, code_2},         {3, 3, code_3},         {4, 4, code_4},
    {5, 5, code_5},         {6, 6, code_6},         {7, 7, code_7},         {8, 8, code_8},
    {9, 9, code_9},         {10, 10, code_10},      {11, 11, code_11},      {12, 12, code_12},
    {13, 13, code_13},      {14, 14, code_14},      {15, 15, code_15},      {16, 16, code_16},
    {21, 21, code_21},      {22, 22, code_22},      {23, 23, code_23},      {24, 24, code_24},
    {25, 25, code_25},      {26, 26, code_26},      {27, 27, code_27},      {28, 28, code_28},
    {41, 41, code_41},      {42, 42, code_42},      {43, 43, code_43},      {44, 44, code_44},
    {45, 45, code_45},      {46, 46, code_46},      {47, 48, code_47_48},   {49, 49, code_49},
    {61, 67, code_61_67},   {68, 68, code_68},      {69, 69, code_69},      {81, 81, code_81},
    {82, 82, code_82},      {83, 83, code_83},      {84, 84, code_84},      {85, 85, code_85},
    {86, 86, code_86},      {87, 87, code_87},      {88, 88, code_88},      {89, 90, code_89_90},
    {101, 101, code_101},   {102, 102, code_102},   {103, 103, code_103},   {104, 104, code_104},
    {105, 106, code_105_106}, {107, 107, code_107}, {108, 108, code_108},   {109, 109, code_109},
    {110, 110, code_110},   {111, 111, code_111},   {112, 112, code_112},   {113, 113, code_113},
    {114, 114, code_114},   {115, 115, code_115},   {116, 116, code_116},   {117, 117, code_117},
    {118, 118, code_118},   {119, 119, code_119},   {121, 121, code_121},   {122, 122, code_122},
    {131, 132, code_131_132}, {133, 133, code_133}, {134, 134, code_134},   {135, 135, code_135},
    {136, 136, code_136},   {137, 137, code_137},   {138, 138, code_138},   {139, 139, code_139},
    {141, 141, code_141},   {142, 142, code_142},   {143, 143, code_143},   {144, 144, code_144},
    {145, 145, code_145},   {146, 146, code_146},   {151, 151, code_151},   {152, 152, code_152},
    {153, 156, code_153_156}, {157, 157, code_157},
};

constexpr int32_t max_code = 160;

// handler_of[code] for the codes 0 to 160 (nullptr: no handler).
const std::array<handler, max_code + 1>& handler_table() {
  static const std::array<handler, max_code + 1> table = [] {
    std::array<handler, max_code + 1> t{};
    for (const code_range& r : handlers)
      for (int32_t c = r.first; c <= r.last; ++c) t[static_cast<std::size_t>(c)] = r.h;
    return t;
  }();
  return table;
}

}  // namespace

bool is_text_option(int32_t code) {
  return code == 2 || code == 8 || code == 102 || code == 115 || code == 151 || code == 157;
}

void refuse_option_line(run_context& ctx, int32_t unit, int32_t code, const std::string& why) {
  std::string where;
  if (ctx.has_unit(unit)) {
    unit_file& file = ctx.file(unit);
    where = " " + file.name() + ", line " + std::to_string(file.record_number()) + (code == 0 ? ":" : ",");
  }
  refuse(ctx, where + (code == 0 ? std::string() : code_text(code)) + " " + why + ", the line is dropped");
}

bool has_option_handler(int32_t code) {
  return code >= 1 && code <= max_code && handler_table()[static_cast<std::size_t>(code)] != nullptr;
}

void OPTION_HANDLER(run_context& ctx, option_state& st, const option_line& line) {
  if (!has_option_handler(line.code)) return;
  if (line.file_index < 1 || line.file_index > opt_limits::files)
    throw std::invalid_argument("OPTION_HANDLER: data file index " + std::to_string(line.file_index) +
                                " is outside 1 to 20");
  args a{ctx, st, line, st.rec, st.com};
  try {
    handler_table()[static_cast<std::size_t>(line.code)](a);
  } catch (const integer_outside& e) {
    refuse_value(a, "the integer " + a.typed(e.k) + " is outside " +
                        std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                        std::to_string(std::numeric_limits<int32_t>::max()));
  }
}

}  // namespace qor

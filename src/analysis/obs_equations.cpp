// OBS_EQUATIONS and its helpers: the observation equations of the time
// windows and the packed normal equations.

#include "analysis/obs_equations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shared/calendar.hpp"
#include "shared/chi_square.hpp"
#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"
#include "tides/tides.hpp"

namespace qor {

// Without Z options (ind_z 0) the Z counts stay as unknowns_counts default-constructs them. With
// them, both segment counts are raised to at least 1, so a zero or negative option still gives one
// segment.
unknowns_counts counts_of_setup(const option_state& st, const analysis_setup& a) {
  const common_options& com = st.com;
  unknowns_counts c;
  c.nmgroups = a.groups.nmgroups;
  c.nm_added_groups = com.nm_added_groups;
  c.nm_unkn_mch = a.nm_unkn_mch;
  if (com.ind_z != 0) {
    c.nm_zpol_segments = std::max(com.nm_zpol_segments, 1);
    c.nm_zpolyn = com.nm_zpolyn;
    c.nm_zfreq = com.nm_zfreq;
    c.nm_zfreq_segments = std::max(com.nm_zfreq_segments, 1);
    c.nm_z_regr = a.nm_z_regr;
  }
  c.running_pair = st.rec.nontidal_interval[0] > 0.0;
  return c;
}

unknowns_layout layout_of_setup(const option_state& st, const analysis_setup& a) {
  return make_unknowns_layout(counts_of_setup(st, a));
}

// Whole days are taken with floor, and the remainder is brought into 0..6 because C++ % keeps the
// sign of a negative dividend. For example, thr = -1 gives days -1, then -1 % 7 = -1, plus 7 gives
// 6; thr = 30 gives day 1 and slot 1.
int32_t weekday_slot(double thr) {
  const auto days = static_cast<int64_t>(std::floor(thr / 24.0));
  int64_t d = days % 7;
  if (d < 0) d += 7;
  return d == 0 ? 7 : static_cast<int32_t>(d);
}

// Mode 0 pairs the filters, so j = 1 and 2 give set 1 and j = 3 and 4 give set 2. Mode 2 takes the
// first set whose last window (segment_windows[k-1][1]) is at or after w; a window past every set
// falls into the last set. Mode 3 indexes nr_regr_groups by the month d[1] of the window's first
// epoch.
int32_t regression_set(int32_t mode, int32_t j, int32_t w, double thr_first, const analysis_setup& a,
                       const common_options& com) {
  switch (mode) {
    case 0:
      return (j + 1) / 2;
    case 1:
      return 1;
    case 2:
      for (int32_t k = 1; k <= a.nm_regr_sets; ++k)
        if (a.segment_windows[static_cast<std::size_t>(k - 1)][1] >= w) return k;
      return a.nm_regr_sets;
    case 3: {
      idate6_t d{};
      double t = thr_first;
      DATEPOCH(0, d, t);
      return com.nr_regr_groups[static_cast<std::size_t>(d[1])];
    }
    case 4:
      return com.nr_regr_groups[static_cast<std::size_t>(weekday_slot(thr_first))];
    default:
      return 0;
  }
}

// For first 1 and last 4, mid is 2 and the count 4 is even. With tstep_min 60 the centre then
// moves by 60/120 = 0.5 h, halfway between data 2 and 3.
double window_mid(const data_series& ds, int32_t w, double tstep_min) {
  const int32_t first = ds.window(1, w);
  const int32_t last = ds.window(2, w);
  const int32_t mid = (first + last) / 2;
  double thr = ds.thr(mid) + ds.itime(mid) / 360000.0;
  if ((last - first + 1) % 2 == 0) thr += tstep_min / 120.0;
  return thr;
}

// Written as !(noise > 0) so that a NaN noise also counts as without noise. With a median of 0 the
// limit is 0, so only non-positive or NaN noise qualifies.
bool without_noise(double noise, double noise_limit) { return !(noise > 0.0) || noise < noise_limit; }

bool far_quieter_than_the_others(double noise, double median, double quiet_ratio) {
  return noise < quiet_ratio * median;
}

// The chi-square bound sqrt(q/nu) is capped at quiet_noise_ratio, so large dof never raise the
// bound above 1/20 of the median.
double far_quieter_ratio(int32_t dof) {
  if (dof < 1) return 0.0;
  const double nu = dof;
  return std::min(quiet_noise_ratio, std::sqrt(chi_square_quantile(quiet_probability, nu) / nu));
}

// The cache is filled with -1 as "not computed"; a computed ratio is never negative, so each dof
// is computed at most once. dof below 1 returns 0 without growing the cache.
double far_quieter_ratios::of(int32_t dof) {
  if (dof < 1) return 0.0;
  const auto at = static_cast<std::size_t>(dof);
  if (at >= ratio_.size()) ratio_.resize(at + 1, -1.0);
  if (ratio_[at] < 0.0) ratio_[at] = far_quieter_ratio(dof);
  return ratio_[at];
}

// Only the common length of the two spans is read. For an even count, nth_element places the upper
// middle at mid, and the largest element before it is the lower middle. For example, {1, 4, 2, 3}
// gives 3 at mid, the maximum of the lower part is 2, and the median is 2.5.
double median_noise(std::span<const double> window_noise, std::span<const int32_t> window_elim_flags) {
  std::vector<double> v;
  for (std::size_t w = 0; w < window_noise.size() && w < window_elim_flags.size(); ++w)
    if (window_elim_flags[w] == 0 && window_noise[w] > 0.0) v.push_back(window_noise[w]);
  if (v.empty()) return 0.0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  double median = *mid;
  if (v.size() % 2 == 0) median = (median + *std::max_element(v.begin(), mid)) / 2.0;
  return median;
}

double noise_floor(std::span<const double> window_noise, std::span<const int32_t> window_elim_flags) {
  return noise_floor_ratio * median_noise(window_noise, window_elim_flags);
}

namespace {

// The line of a window left out under interval weights, on the console and
// in the run log: the label, the window, the dates of its first and last
// datum, its noise and the median noise of the windows.
void write_window_left_out(run_context& ctx, const data_series& ds, int32_t w, const char* label, double noise,
                           double median) {
  static const fmt::format f("(1X,A,I6,2X,I4,5('.',I2.2),' - ',I4,5('.',I2.2),'  noise:',F14.8,'  median:',F14.8)");
  idate6_t d1{}, d2{};
  double t1 = ds.thr(ds.window(1, w));
  double t2 = ds.thr(ds.window(2, w));
  DATEPOCH(0, d1, t1);
  DATEPOCH(0, d2, t2);
  for (int32_t unit : {6, 7})
    WRITE(ctx, unit, f, label, w, d1[0], d1[1], d1[2], d1[3], d1[4], d1[5], d2[0], d2[1], d2[2], d2[3], d2[4], d2[5],
          noise, median);
}

}  // namespace

// The noise-floor test comes first, so a zero or NaN noise gets the short GPI line. Only a window
// that has noise is then compared with quiet_ratio times the median.
bool window_left_out_for_noise(run_context& ctx, const data_series& ds, int32_t w, double noise, double median,
                               double quiet_ratio) {
  if (without_noise(noise, noise_floor_ratio * median)) {
    GPI(ctx, "window without noise, eliminated:", w);
    return true;
  }
  if (!far_quieter_than_the_others(noise, median, quiet_ratio)) return false;
  write_window_left_out(ctx, ds, w, "window far quieter than the others, eliminated:", noise, median);
  return true;
}

bool window_left_out_for_fill(run_context& ctx, const data_series& ds, int32_t w, double noise, double median) {
  if (!ds.window_holds_filled_data(w)) return false;
  write_window_left_out(ctx, ds, w, "window with filled data, eliminated:", noise, median);
  return true;
}

// Four passes: the noise of each window still flagged 0, then one median of those noises, then the
// noise rule, then the fill rule. The median is fixed before any window is dropped, so dropping
// windows does not move it. nmwindows is clipped to the flag span so the loops never index past
// it.
double FLAG_WINDOWS_WITHOUT_NOISE(run_context& ctx, const filter_settings& fset, const filter_series& series,
                                  const data_series& ds, double tstep_min, std::span<int32_t> window_elim_flags) {
  const int32_t nmwindows = std::min<int32_t>(ds.nmwindows, static_cast<int32_t>(window_elim_flags.size()));
  std::vector<double> noise(static_cast<std::size_t>(nmwindows), 0.0);
  noise_state ns;
  int32_t nr_window_even = 0;
  for (int32_t w = 1; w <= nmwindows; ++w) {
    if (window_elim_flags[static_cast<std::size_t>(w - 1)] != 0) continue;
    const bool even = ds.flag(w) > 0;
    if (even) ++nr_window_even;
    noise[static_cast<std::size_t>(w - 1)] =
        WINDOW_NOISE(ns, fset, series,
                     filter_window{window_mid(ds, w, tstep_min), ds.window(1, w), ds.window(2, w),
                                   even ? nr_window_even : 0, w});
  }
  const double median = median_noise(noise, window_elim_flags);
  far_quieter_ratios ratios;
  for (int32_t w = 1; w <= nmwindows; ++w) {
    int32_t& elim = window_elim_flags[static_cast<std::size_t>(w - 1)];
    // The samples of the window are last - first + 1, and noise_dof turns them into degrees of
    // freedom for the bound.
    const double quiet_ratio = ratios.of(noise_dof(fset, ds.window(2, w) - ds.window(1, w) + 1));
    if (elim == 0 && window_left_out_for_noise(ctx, ds, w, noise[static_cast<std::size_t>(w - 1)], median, quiet_ratio))
      elim = 1;
  }
  // The windows that hold filled data (the data input found them), unless
  // their noise left them out already.
  for (int32_t w = 1; w <= nmwindows; ++w) {
    int32_t& elim = window_elim_flags[static_cast<std::size_t>(w - 1)];
    if (elim == 0 && window_left_out_for_fill(ctx, ds, w, noise[static_cast<std::size_t>(w - 1)], median)) elim = 1;
  }
  return median;
}

namespace {

// The " segment Nr:" line of a new jump segment k.
void jump_segment_line(run_context& ctx, const common_options& com, int32_t k) {
  static const fmt::format f("(A,I3,2(I6,3I3),I6)");
  idate6_t d1{}, d2{};
  double t1 = com.thr_jumps[static_cast<std::size_t>(k - 1)];
  double t2 = com.thr_jumps[static_cast<std::size_t>(k)];
  // The days between the jumps are truncated toward zero, so jumps 60 h apart print 2.
  const auto days = static_cast<int32_t>((t2 - t1) / 24.0);
  DATEPOCH(0, d1, t1);
  DATEPOCH(0, d2, t2);
  for (int32_t unit : {6, 7})
    WRITE(ctx, unit, f, " segment Nr:", k, d1[0], d1[1], d1[2], d1[3], d2[0], d2[1], d2[2], d2[3], days);
}

// The degree of the zero line as a message names it: the option line with
// its value when the control file gives one, else the degree the program
// took (the constant that the Z options or a long-period group bring, or the
// degree it chose for the length of the record).
std::string zero_line_degree_text(const common_options& com, const std::string& word) {
  // nm_zpolyn counts coefficients from the constant up, so 3 coefficients print degree 2.
  const std::string degree = std::to_string(int64_t{com.nm_zpolyn} - 1);
  if (com.zpolyn_given) return word + " " + degree;
  return "zero-line degree " + degree + ", the program's own (no " + word + " line)";
}

// The console line gets a leading blank and the log line does not. stop_run does not return.
[[noreturn]] void stop_with(run_context& ctx, const std::string& text) {
  write_line(ctx, 6, " " + text);
  write_line(ctx, 7, text);
  stop_run(ctx);
}

}  // namespace

// Each used window gives exactly one filter-0 row, and only those rows carry zero-line columns. So
// more zero-line unknowns than windows cannot be solved, and the run stops before anything is
// sized.
void check_unknowns(run_context& ctx, const option_state& st, const analysis_setup& a, int32_t nmwindows) {
  const unknowns_counts c = counts_of_setup(st, a);
  const int64_t zero_line = zero_line_unknowns(c);
  if (zero_line > nmwindows) {
    stop_with(ctx, "stop the zero line has " + std::to_string(zero_line) + " unknowns (" +
                       zero_line_degree_text(st.com, ">Z-K-DEGREE-POLYN:") + ", jump segments " +
                       std::to_string(c.nm_zpol_segments) + ", Z frequencies " +
                       std::to_string(int64_t{c.nm_zfreq} * c.nm_zfreq_segments) + ", Z channels " +
                       std::to_string(c.nm_z_regr) + "), but the " + std::to_string(nmwindows) +
                       " time windows give it only " + std::to_string(nmwindows) + " equations:");
  }
  const int64_t total = unknowns_total(c);
  if (total > nunkn_max) {
    stop_with(ctx, "stop " + std::to_string(total) + " unknowns are more than the " + std::to_string(nunkn_max) +
                       " of the normal equations:");
  }
}

// k is kept across windows and only advances, the same walk the build does with nr_jump_segment.
// For example, with jumps at 0, 100 and 200 h, a window centred at 150 passes 0 and 100 and is
// counted in segment 2, count[1]. Windows before the first jump leave k at 0 and are not counted.
// A window past the end of the flag span counts as used.
std::vector<int32_t> jump_segment_windows(const data_series& ds, const common_options& com, double tstep_min,
                                          std::span<const int32_t> window_elim_flags) {
  std::vector<int32_t> count;
  if (com.nmjumps_2 <= 0) return count;
  count.assign(static_cast<std::size_t>(com.nmjumps_2) + 1, 0);
  int32_t k = 0;
  for (int32_t w = 1; w <= ds.nmwindows; ++w) {
    if (static_cast<std::size_t>(w - 1) < window_elim_flags.size() && window_elim_flags[static_cast<std::size_t>(w - 1)] != 0)
      continue;
    const double mid = window_mid(ds, w, tstep_min);
    while (k <= com.nmjumps_2 && IGELE(mid, com.thr_jumps[static_cast<std::size_t>(k)]) >= 0) ++k;
    if (k >= 1) ++count[static_cast<std::size_t>(k - 1)];
  }
  return count;
}

namespace {

// "2023.01.10 00h" of an epoch in hours.
std::string date_hour_text(double thr) {
  idate6_t d{};
  DATEPOCH(0, d, thr);
  char text[32];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d %02dh", d[0], d[1], d[2], d[3]);
  return text;
}

}  // namespace

// A segment needs only the unknowns that are repeated per segment: the polynomial when it is
// segmented, and a cos and sin pair per frequency when those are segmented. For example, 3
// coefficients and 2 frequencies, both segmented, need 3 + 4 = 7 windows per segment.
void check_zero_line_segments(const option_state& st, const analysis_setup& a, const data_series& ds) {
  const common_options& com = st.com;
  if (com.ind_z == 0 || com.nmjumps_2 <= 0) return;
  const int64_t per_segment = (com.nm_zpol_segments > 1 ? int64_t{com.nm_zpolyn} : 0) +
                              (com.nm_zfreq_segments > 1 ? 2 * int64_t{com.nm_zfreq} : 0);
  if (per_segment <= 0) return;
  const std::vector<int32_t> count = jump_segment_windows(ds, com, st.rec.tstep_min, a.window_elim_flags);
  for (std::size_t s = 0; s < count.size(); ++s) {
    if (count[s] >= per_segment) continue;
    std::string options = zero_line_degree_text(com, control_word_of(st, 141));
    if (com.nm_zfreq_segments > 1 && com.nm_zfreq > 0)
      options += ", " + std::to_string(com.nm_zfreq) + " lines " + control_word_of(st, 144) + " by segments";
    options += ", " + std::to_string(com.nmjumps_2) + " lines " + control_word_of(st, 142);
    const auto k = static_cast<int32_t>(s) + 1;
    throw option_error("the zero line between the jumps has " + std::to_string(count.size()) +
                       " segments, and segment " + std::to_string(k) + " from " + date_hour_text(com.thr_jumps[s]) +
                       " to " + date_hour_text(com.thr_jumps[s + 1]) + " holds " + std::to_string(count[s]) +
                       " time window" + (count[s] == 1 ? "" : "s") + " for its " + std::to_string(per_segment) +
                       " unknowns (" + options + "): every window gives them one equation");
  }
}

// The first pass records, for each group in 1..nmgroups, whether any wave of the analysed range
// belongs to it, whether any of its waves has a non-zero amplitude, and its first wave. A group
// whose waves all have amplitude 0 always ends in an option_error. The band message is used when
// the first band holding the speed of its first wave has the factor 0; otherwise the general
// message is used.
void check_groups_with_waves(const option_state& st, const analysis_setup& a) {
  const common_options& com = st.com;
  const wave_table& wv = a.waves;
  const int32_t nmgroups = a.groups.nmgroups;
  std::vector<char> has_wave(static_cast<std::size_t>(std::max(nmgroups, 0)), 0);
  std::vector<char> has_amplitude(has_wave.size(), 0);
  std::vector<int32_t> first_wave(has_wave.size(), 0);
  for (int32_t i = std::max(wv.nrwfirst_allw, 1); i <= wv.nrwlast_allw && i <= wv.nmwaves; ++i) {
    const int32_t g = wv.group_of_wave[static_cast<std::size_t>(i - 1)];
    if (g < 1 || g > nmgroups) continue;
    const auto gi = static_cast<std::size_t>(g - 1);
    if (!has_wave[gi]) first_wave[gi] = i;
    has_wave[gi] = 1;
    if (wv.amp_waves[static_cast<std::size_t>(i - 1)] != 0.0) has_amplitude[gi] = 1;
  }
  for (std::size_t gi = 0; gi < has_wave.size(); ++gi) {
    if (!has_wave[gi] || has_amplitude[gi]) continue;
    // Every wave of the group has lost its amplitude: a band of the factor
    // 0 holds it (the first band that holds a speed is the one applied).
    const double speed = wv.wangv_waves[static_cast<std::size_t>(first_wave[gi] - 1)];
    const std::string group = std::string(rtrim(a.groups.name_groups[gi]));
    for (int32_t j = 1; j <= std::min(com.ndkcor, opt_limits::dkcor_bands); ++j) {
      const auto& w = com.wdkcor[static_cast<std::size_t>(j - 1)];
      if (!(w[0] <= speed && speed <= w[1])) continue;
      // The factor is treated as 0 within 1e-9. A non-zero factor in that first matching band ends
      // the band search and leads to the general message.
      if (std::fabs(com.dkcor[static_cast<std::size_t>(j - 1)][0]) > 1e-9) break;
      throw option_error("the a priori band " + control_word_of(st, 134) + " " + number_text(w[0]) + " to " +
                         number_text(w[1]) + " deg/h with the factor 0 removes every wave of the group " + group +
                         " (amplitude 0), which then has no columns in the observation equations");
    }
    throw option_error("every wave of the group " + group +
                       " has the amplitude 0 for the station and its data kind (" + control_word_of(st, 153) +
                       ", " + control_word_of(st, 157) +
                       "): the group has no columns in the observation equations");
  }
}

void OBS_EQUATIONS(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
                   const unknowns_layout& lay, solution_record& sol, obs_filters& f) {
  options_record& rec = st.rec;
  const common_options& com = st.com;
  const int32_t nmwindows = ds.nmwindows;
  const int32_t nr_filt_last = a.nr_filt_last;
  const int32_t mxall = lay.mxall;
  const bool ind_z = com.ind_z != 0;

  // The filter settings come first, because the check below reads ind_interval_weights from them.
  f.fset = make_filter_settings(rec, com, ds.nmdata_window_max);
  const filter_series series = filter_series_of(ds, a.nm_channels);
  if (rec.ind_weights_mode == 1 && f.fset.ind_interval_weights <= 0)
    stop_with(ctx, "stop interval weights need the window noise, which is not computed (interval weights off):");

  // Windows beyond the span of a.window_elim_flags keep the flag that allocate gave them.
  sol.allocate(lay, nr_filt_last, nmwindows);
  for (int32_t w = 1; w <= nmwindows && w <= static_cast<int32_t>(a.window_elim_flags.size()); ++w)
    sol.window_elim_flags[static_cast<std::size_t>(w - 1)] = a.window_elim_flags[static_cast<std::size_t>(w - 1)];

  double t = 0.0;
  write_line(ctx, 7, "");
  TIMESEC(ctx, ">start creating observational and normal equations:", t, 6);

  // Under interval weights the windows without noise, and those far quieter
  // than the others, are known before the build and left out as the windows
  // of the bad-interval list are.
  const double median =
      rec.ind_weights_mode == 1
          ? FLAG_WINDOWS_WITHOUT_NOISE(ctx, f.fset, series, ds, rec.tstep_min, sol.window_elim_flags)
          : 0.0;

  sol.yty = 0.0;
  // The first window's centre lies far more than one twindow_shift from this value, so the
  // recursion step is reset before the first PHASE call as well.
  double thr_window_mid_prev = -9.0e10;
  a.nr_recursion_step = rec.nm_recursion + 2;
  int32_t zpol_offset = 0, zfreq_offset = 0, nr_jump_segment = 0, nr_window_even = 0;
  // xr is measured from this centre in units of the record half length. For example, a record from
  // 0 to 100 h gives centre 50 and half 50, and a window at 75 h gives xr 0.5. Jumps move the
  // centre to that of their segment, but the half length stays that of the record.
  sol.thr_mid_record = (a.thr_first + a.thr_last) / 2.0;
  sol.thr_half_record = a.thr_last - sol.thr_mid_record;
  double weight_sum = 0.0;
  sol.nm_windows_used = 0;

  const station_span stations(rec.station.rows.data(), static_cast<std::size_t>(std::max(rec.nm_files, 1)));
  // Rows reach the normal equations only through sums, which writes into nmat_packed, aty and yty;
  // sums.flush() is called once after the loop.
  normal_rows sums(mxall, sol.nmat_packed, sol.aty, sol.yty);
  tidal_columns tidal(a.waves);
  std::vector<double> zfilt(static_cast<std::size_t>(std::max(com.nm_z_channels, 0)), 0.0);
  static const fmt::format progress("(A,I6,A,I6,A,F8.3)");
  far_quieter_ratios ratios;

  for (int32_t w = 1; w <= nmwindows; ++w) {
    int32_t& elim = sol.window_elim_flags[static_cast<std::size_t>(w - 1)];
    if (elim != 0) continue;
    // The window is counted before the noise test and uncounted if it is dropped, so
    // nm_windows_used ends with the windows that gave rows.
    ++sol.nm_windows_used;
    const int32_t first = ds.window(1, w);
    const int32_t last = ds.window(2, w);
    const int32_t nr_file = ds.window(3, w);

    const double thr_window_mid = window_mid(ds, w, rec.tstep_min);

    // The filters first: a window without noise (or far quieter than the
    // others) under interval weights is left out before it touches the jump
    // segments, the lag of the wave arguments or the running number of the
    // evenly spaced windows, as a window of the bad-interval list.
    const bool even = ds.flag(w) > 0;
    // The even number is taken before FILTERS and given back when the window is dropped, so the
    // next evenly spaced window reuses it and the numbering has no gap.
    if (even) ++nr_window_even;
    double noise = 0.0;
    FILTERS(ctx, f.fst, f.fset, series, a.waves,
            filter_window{thr_window_mid, first, last, even ? nr_window_even : 0, w}, f.fo, noise);
    // Under interval weights, the noise from this window's own filters is tested again against the
    // median that FLAG_WINDOWS_WITHOUT_NOISE computed before the build.
    if (rec.ind_weights_mode == 1 &&
        window_left_out_for_noise(ctx, ds, w, noise, median, ratios.of(noise_dof(f.fset, last - first + 1)))) {
      // No finite or no plausible window weight: the window is left out.
      elim = 1;
      --sol.nm_windows_used;
      if (even) --nr_window_even;
      continue;
    }
    sol.window_noise[static_cast<std::size_t>(w - 1)] = noise;

    // Jump segments: every jump passed since the previous window opens a
    // new segment with Z unknowns of its own.
    if (com.nmjumps_2 > 0) {
      // Several jumps passed between two windows open their segments in turn, each with its own
      // line. Offsets grow only from segment 2 on, so segment 1 uses the first columns. For
      // example, with 3 segmented coefficients, segment 3 starts 6 columns after nrx_zpol_first.
      while (nr_jump_segment <= com.nmjumps_2 &&
             IGELE(thr_window_mid, com.thr_jumps[static_cast<std::size_t>(nr_jump_segment)]) >= 0) {
        ++nr_jump_segment;
        const int32_t k = nr_jump_segment;
        sol.thr_mid_record = (com.thr_jumps[static_cast<std::size_t>(k - 1)] +
                              com.thr_jumps[static_cast<std::size_t>(k)]) / 2.0;
        if (com.nmjumps_2 > 1) jump_segment_line(ctx, com, k);
        if (k >= 2) {
          if (com.nm_zpol_segments > 1) zpol_offset += com.nm_zpolyn;
          if (com.nm_zfreq_segments > 1) zfreq_offset += 2 * com.nm_zfreq;
        }
      }
    }

    // A window centre that is not one twindow_shift after the previous one restarts the recursion
    // at nm_recursion + 2.
    if (IGELE(thr_window_mid - thr_window_mid_prev, a.twindow_shift) != 0) a.nr_recursion_step = rec.nm_recursion + 2;
    thr_window_mid_prev = thr_window_mid;

    // Z channels filtered with filter 0 of this window's own filters.
    if (ind_z) {
      // Z channels beyond the columns that ds holds (nm_z_dim) get a filtered value of 0.
      for (int32_t c = 1; c <= com.nm_z_channels; ++c) {
        double s = 0.0;
        if (c <= ds.nm_z_dim)
          for (int32_t i = first; i <= last; ++i) s += ds.z(c, i) * f.fst.coef(i - first + 1, 1);
        zfilt[static_cast<std::size_t>(c - 1)] = s;
      }
    }

    PHASE(ctx, a.ts, stations, a.waves, a.phase,
          phase_at(thr_window_mid, a.waves.nrwfirst_allw, a.waves.nrwlast_allw, a.twindow_shift, nr_file),
          a.nr_recursion_step);

    // The rows of the window start at zero; the tidal columns of all its
    // filters first.
    tidal.add(sol.row(0, w), static_cast<std::size_t>(sol.nunkn), 0, nr_filt_last, a.waves, f.fo, even);

    // w_j outlives the filter loop, so weight_sum adds the weight of the last filter that was
    // summed. When only filter 0 exists and it is skipped, w_j stays 1.
    double w_j = 1.0;
    for (int32_t j = 0; j <= nr_filt_last; ++j) {
      float* row = sol.row(j, w);
      const double y_raw = f.fo.numbers(j, 1);
      // rhs keeps the unweighted number; only the sums receive the weighted y.
      sol.rhs(j, w) = static_cast<float>(y_raw);

      if (j == 0 && ind_z) {
        const double xr = (thr_window_mid - sol.thr_mid_record) / sol.thr_half_record;
        for (int32_t p = 1; p <= com.nm_zpolyn; ++p)
          row[lay.nrx_zpol_first + zpol_offset + p - 2] = static_cast<float>(std::pow(xr, p - 1));
        for (int32_t c = 1; c <= a.nm_z_regr; ++c)
          row[lay.nrx_zreg_first + c - 2] = static_cast<float>(zfilt[static_cast<std::size_t>(c - 1)]);
        for (int32_t q = 1; q <= com.nm_zfreq; ++q) {
          // The speed in degrees per hour times the degree-to-radian factor and the hours gives
          // the argument. Its cos goes in column col and its sin in col + 1, both 1-based.
          const double arg = f.fset.deg2rad * com.wangv_zfreq[static_cast<std::size_t>(q - 1)] * thr_window_mid;
          const int32_t col = lay.nrx_zfreq_first + zfreq_offset + 2 * (q - 1);
          row[col - 1] = static_cast<float>(std::cos(arg));
          row[col] = static_cast<float>(std::sin(arg));
        }
      }

      // The mean of channel 2 is taken off its filter-0 number. Without Z that value goes into the
      // first mch column, and with Z options not in the data into the last mch column. For filters
      // above 0, channel c's regression block starts after the tidal columns at nrx_tidal_last +
      // (c - 2) * nm_unkn_regr.
      if (a.nm_unkn_mch > 0) {
        const float mean2 = static_cast<float>(ds.channel_means[1]);
        if (j == 0 && !ind_z) {
          row[lay.nrx_mch_first - 1] += f.fo.numbers(0, 2) - mean2;
        } else if (j == 0 && com.ind_z_in_data == 0) {
          row[lay.nrx_mch_last - 1] += f.fo.numbers(0, 2) - mean2;
        } else if (j > 0) {
          const int32_t s = regression_set(com.mode_regr_segments, j, w, ds.thr(first), a, com);
          if (s > 0) {
            for (int32_t c = 2; c <= a.nm_channels; ++c) {
              const int32_t base = lay.nrx_tidal_last + (c - 2) * a.nm_unkn_regr;
              if (rec.ind_regression == 1) {
                row[base + s - 1] += f.fo.numbers(j, c);
              } else if (rec.ind_regression == 2) {
                // Under regression mode 2, each set has two columns: the filter's own number and
                // its partner. For odd j the partner is filter j + 1; for even j it is filter j -
                // 1 with the sign reversed. For example, j = 2 puts -fo(1, c) in the second
                // column.
                const int32_t ca = base + 2 * s - 1;
                row[ca - 1] += f.fo.numbers(j, c);
                row[ca] += (j % 2 == 0) ? -f.fo.numbers(j - 1, c) : f.fo.numbers(j + 1, c);
              }
            }
          }
        }
        // j = 0 with a Z channel as regression channel: that channel is a
        // Z-regression column, no regression column here.
      }

      // Filter 0 without Z options stays in the store but is not summed; it is skipped after its
      // mch column is written.
      if (j == 0 && !ind_z) continue;

      // Under interval weights every filter of the window gets the same weight 1/noise in place of
      // weights_freq. The row is scaled in place over all mxall columns.
      w_j = com.weights_freq[static_cast<std::size_t>(j)];
      if (rec.ind_weights_mode == 1) w_j = 1.0 / noise;
      const double y = w_j * y_raw;
      if (w_j != 1.0)
        for (int32_t k = 0; k < mxall; ++k) row[k] = static_cast<float>(row[k] * w_j);
      sums.add(row, y);
    }
    weight_sum += w_j;

    // Progress is reported for every window number that is a multiple of 500 and is used, and at
    // the last window.
    if (w % 500 == 0 || w == nmwindows) {
      TIMESEC(ctx, "<in:", t, 7);
      WRITE(ctx, 6, progress, " <ready", w, " intervals of", nmwindows, " time:", t);
    }
  }

  sums.flush();
  // This check comes before weight_mean, which would otherwise divide by zero.
  if (sol.nm_windows_used == 0) stop_with(ctx, "stop no time window is left for the observation equations:");
  sol.weight_mean = weight_sum / sol.nm_windows_used;
  // A last band at 180 deg/h with a 60-minute step is the Nyquist frequency of hourly data. That
  // case counts one equation fewer per window. For example, 100 windows with nr_filt_last 9 give
  // 900 equations, or 800 in that case.
  const bool nyquist_hourly = rec.nmomegas > 0 &&
                              IGELE(rec.freq_bands[static_cast<std::size_t>(rec.nmomegas - 1)], 180.0) == 0 &&
                              IGELE(rec.tstep_min, 60.0) == 0;
  sol.nmallobseq = sol.nm_windows_used * (nyquist_hourly ? nr_filt_last - 1 : nr_filt_last);
  sol.kfordf = 0;
}

}  // namespace qor

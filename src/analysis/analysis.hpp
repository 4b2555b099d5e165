// ANALYSIS, the analysis driver, and the state of its set-up.
//
// The data input calls ANALYSIS once with the merged data series and the
// options.  The set-up, before the first time window is filtered:
//   1. the record (first and last datum of the windows), the start message,
//      the window times as reals, the channel slots in use, the
//      time-variation segments;
//   2. the bad-interval lists badint.dat (windows eliminated from the start)
//      and the normalisation file normal.unf;
//   3. in the theoretical-signal mode THEOSIG, and then the normal end;
//   4. otherwise the wave table at the time origin (PHASE), the wave list
//      listtides.dat, the grouping variants chosen by the record length, the
//      groups (GROUPS), the regression sets and the sizes of the unknowns.
// Everything the set-up creates lives in an analysis_setup, which the
// observation equations, the passes, the moving elimination and the
// segment analysis read and change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data_input/data_series.hpp"
#include "driver/options_record.hpp"
#include "shared/run_context.hpp"
#include "tides/group_table.hpp"
#include "tides/phase.hpp"
#include "tides/tide_settings.hpp"
#include "tides/wave_table.hpp"

namespace qor {

inline constexpr int32_t nm_regr_segments_max = 100;  // regression segments (dates or equal segments)

struct analysis_setup {
  // The record: the first datum of the first window, the last datum of the
  // last window, and their epochs (absolute hours).
  int32_t nr_data_first = 0, nr_data_last = 0;
  double thr_first = 0.0, thr_last = 0.0;

  // Window length and step between window starts, hours, as reals from
  // here on; the time-variation segment length and step in days.
  double twindow = 0.0, twindow_shift = 0.0;
  double tdays_segment = 0.0, tdays_seg_shift = 0.0;

  // Channel slots in use: 1 without multi-channel regression.
  int32_t nm_channels = 1;

  // Time-variation segments: first and last window of segment k at index
  // k - 1; a single segment of all windows without segments.
  std::vector<std::array<int32_t, 2>> tvseg_windows;
  int32_t nm_tvsegments = 0;

  // Windows: 0 used, 1 eliminated by the bad-interval list (later passes
  // store their own marks).
  std::vector<int32_t> window_elim_flags;

  // Normalisation (normal.unf): waves and groups of its tables; the tables
  // themselves are ts.rot_groups (cosine, sine per group) and
  // waves.rotgroup_of_wave.
  int32_t nmtides_norm = 1, nmgroups_norm = 1;

  // Degree-3 and degree-4 waves with groups of their own (variants of POT3
  // and POT4).
  int32_t ind_pot3 = 0, ind_pot4 = 0;

  // The waves, the groups and what PHASE keeps from call to call; the
  // options PHASE and GROUPS read.
  tide_settings ts;
  wave_table waves;
  group_table groups;
  phase_state phase;
  int32_t nr_recursion_step = 0;  // step counter of PHASE
  int32_t nmwaves_groups = 0;     // waves nrwfirst_allw .. nrwlast_allw

  // First unknown (2g - 1) of the groups SGM1 and 2N2, 0 when missing.
  int32_t nrx_sgm1 = 0, nrx_2n2 = 0;

  // Regression sets; segment_windows[k - 1] = first and last window of
  // regression segment k (segments by dates or equal segments).
  std::array<std::array<int32_t, 2>, nm_regr_segments_max> segment_windows{};
  int32_t nm_regr_sets = 0;

  // Record length in whole days (the choice of the grouping variants).
  int32_t days_record = 0;

  // Sizes of the unknowns and of the filters.
  int32_t nm_unkn_regr = 0;  // regression unknowns per channel slot
  int32_t nm_unkn_mch = 0;   // all multi-channel regression unknowns
  int32_t nr_filt_last = 0;  // filters 0 .. nr_filt_last
  int32_t ncol_used = 0;     // filter columns used
  int32_t ncol_design = 0;   // columns of the filter design
  int32_t nm_z_regr = 0;     // Z-regression unknowns

  // Column 4 (gravity) of station row 1 as the options gave it.
  double gravity_given = 0.0;
};

// The analysis driver: the set-up, then the theoretical signal or the
// estimation: the observation equations of every window, the first
// solution and the passes, then the normal end, which returns after "co".
// In the theoretical-signal mode it also returns after "co" at the normal end.
void ANALYSIS(run_context& ctx, option_state& st, data_series& ds);

// ---- The steps of the set-up, in the order ANALYSIS runs them ----

// The record, the start message, the window times, the channel slots, the
// time-variation segments, the bad-interval lists and the normalisation;
// rewrites st.rec.nm_win_block, st.rec.nm_channels (1 without regression)
// and st.rec.ind_normalization (-1 when off), and fills a.ts from the
// options.  Ends the run with a message when the series has no window or
// the time-variation segments have no step.
void ANALYSIS_START(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

// The theoretical-signal mode: THEOSIG for data file 1.
void ANALYSIS_THEOSIG(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

// The waves at t_origin (PHASE), listtides.dat, the automatic grouping
// variants (written back into st.rec.variants_grouping), GROUPS, the groups
// SGM1 and 2N2, the regression sets (rewriting mode 22 into 2 and the
// regression dates and counts of st.com) and the sizes of the unknowns.
// Copies the added groups that PHASE appended into st.com.nm_added_groups.
// Ends the run with a message when no group was formed.
void ANALYSIS_WAVES(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

// The normal end of the analysis: ">Normal end of the program QOR/2006",
// the date and the stop question; returns on "co".
void ANALYSIS_END(run_context& ctx);

// ---- Helpers of the set-up ----

// The file of the folder of a folder path (output folder (b) of a list
// entry): everything after the path's last backslash, before its first
// blank, replaced by the name (which ends with a blank).
std::string file_in_folder(std::string_view folder_path, std::string_view name_with_blank);

// The options that PHASE, GROUPS and THEOSIG read, from the options record
// and the common options.
tide_settings tide_settings_of(const option_state& st);

// Time-variation segments over windows 1 .. nmwindows: with tvseg_length
// <= 0, or above nmwindows, one segment of all windows; otherwise segments
// of tvseg_length windows starting tvseg_step windows apart, the last one
// ending at the last window.  tvseg_step must be 1 or more when segments
// are asked for (std::invalid_argument otherwise).
std::vector<std::array<int32_t, 2>> form_tv_segments(int32_t nmwindows, int32_t tvseg_length, int32_t tvseg_step);

// The bad-interval list of every data file: badint.dat in output folder (b)
// of each list entry.  Rows (8 or more numbers) of an iteration below
// nr_badint_level flag every window that holds one of their samples
// (first, last sample; both ends inclusive) with 1.  Returns the number of
// windows flagged.
int32_t read_badint(run_context& ctx, const option_state& st, const data_series& ds, double twindow,
                    std::vector<int32_t>& window_elim_flags);

// The normalisation file normal.unf of output folder (b) of list entry 1:
// its sizes and tables into a (nmtides_norm, nmgroups_norm,
// waves.rotgroup_of_wave, ts.rot_groups); the groups listed in
// nr_groups_norm keep their own parameters (1, 0).  A file that does not
// fit the tables is an input error naming the file.
void read_normal_unf(run_context& ctx, const option_state& st, analysis_setup& a);

// listtides.dat in output folder (b): every wave of the list with its
// argument numbers, name, amplitude, degree, phase code, speed, frequency and
// period.
void write_listtides(run_context& ctx, const wave_table& waves);

// Record length in whole days: of the record, or of one time-variation
// segment when segments are formed.
int32_t record_days(double thr_first, double thr_last, int32_t tvseg_length, double twindow);

// The automatic grouping variants: the long-period variant 1 for records of
// more than 730 days when it is negative (a negative one left becomes 0), the
// diurnal and semidiurnal variant from the record length when it is
// negative; the other species keep theirs.
void choose_grouping_variants(std::array<int32_t, 7>& variants_grouping, int32_t days_record);

// The regression sets by mode_regr_segments (0 per band, 1 one set, 2
// segments by dates, 22 equal segments, 3 months, 4 weekdays): fills
// a.segment_windows and a.nm_regr_sets; rewrites st.com.mode_regr_segments
// (22 becomes 2), st.com.nr_regr_groups[0] and st.com.thr_regr_segments.
void form_regression_sets(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

}  // namespace qor

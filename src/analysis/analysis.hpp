// ANALYSIS, the analysis driver, and the steps of its set-up.
//
// The driver calls ANALYSIS once with the options and the merged data
// series, its time windows formed.  The set-up, before the first time
// window is filtered:
//   1. the record (first and last datum of the windows), the start message,
//      the window times as reals, the channel slots in use, the
//      time-variation segments;
//   2. the bad-interval lists badint.dat (windows eliminated from the start)
//      and the normalisation file normal.unf;
//   3. in the theoretical-signal mode THEOSIG, and then the normal end;
//   4. otherwise the options that size the filters held against the
//      windows, the wave table at the time origin (PHASE), the wave list
//      listtides.dat, the grouping variants chosen by the record length, the
//      groups (GROUPS), the regression sets and the sizes of the unknowns,
//      held against the windows and the normal matrix.
// Everything the set-up creates lives in an analysis_setup
// (records/analysis_setup.hpp), which the observation equations, the
// passes, the moving elimination and the segment analysis read and change,
// and the result procedures read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/unknowns_layout.hpp"
#include "shared/run_context.hpp"

namespace qor {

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
// variants (written back into st.rec.variants_grouping, and the zero line
// of automatic long-period groups into st.com and a.ts), GROUPS, the groups
// SGM1 and 2N2, the regression sets (rewriting mode 22 into 2 and the
// regression dates and counts of st.com) and the sizes of the unknowns.
// Copies the added groups that PHASE appended into st.com.nm_added_groups.
// Ends the run with a message when no group was formed.
void ANALYSIS_WAVES(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

// The unknowns of the estimation, after the theoretical-signal branch: the
// non-tidal interval, the columns of the window filters against the samples
// of the longest window, the waves and groups (ANALYSIS_WAVES), the
// unknowns against the windows and the packed normal matrix, and the layout
// of the unknowns, which it returns.  Each check ends the run with its
// message (planned_stop) before anything is sized from the options.
unknowns_layout ANALYSIS_UNKNOWNS(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

// The normal end of the analysis: every open file flushed (a file that
// cannot be written throws io_error naming it, before anything is said),
// then ">Normal end of the program QOR/2006", the date and the stop
// question; returns on "co".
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
// (first, last sample; both ends inclusive) with 1; a row whose window
// number names a window of this run with exactly its samples flags that
// window alone.  Returns the number of windows flagged.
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
// segment when segments are formed and a segment is shorter than the
// record.
int32_t record_days(double thr_first, double thr_last, int32_t tvseg_length, double twindow);

// The automatic grouping variants: the long-period variant 1 for records of
// more than 730 days when it is negative (a negative one left becomes 0), the
// diurnal and semidiurnal variant from the record length when it is
// negative; the other species keep theirs.
void choose_grouping_variants(std::array<int32_t, 7>& variants_grouping, int32_t days_record);

// The used windows (those not flagged in window_elim_flags) of the shortest
// segment of the zero line: of the record, or of the shortest jump segment
// when every jump segment has a Z polynomial of its own.
int64_t shortest_zero_line_segment(const option_state& st, const data_series& ds,
                                   std::span<const int32_t> window_elim_flags);

// The automatic grouping variants of a record of days_record days
// (choose_grouping_variants), written into st.rec.variants_grouping.  When
// the choice gives the record long-period groups, they bring a zero line
// that follows the drift of the record, unless a Z polynomial is asked for
// already: st.com.ind_z 1 and a polynomial of the degree of
// record_zero_line_degree (records/zero_line.hpp), lowered so that the
// shortest segment of the zero line, with shortest_segment_windows windows,
// has no more unknowns than windows; the run log names the degree and why
// in one line.  Where window weights or the cross-regression rule the zero
// line out, the long-period variant becomes 0 instead and the run log says
// so in one line.
void choose_record_variants(run_context& ctx, option_state& st, int32_t days_record,
                            int64_t shortest_segment_windows);

// The regression sets by mode_regr_segments (0 per band, 1 one set, 2
// segments by dates, 22 equal segments, 3 months, 4 weekdays): fills
// a.segment_windows and a.nm_regr_sets; rewrites st.com.mode_regr_segments
// (22 becomes 2), st.com.nr_regr_groups[0] and st.com.thr_regr_segments.
void form_regression_sets(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a);

}  // namespace qor

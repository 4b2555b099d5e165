// OBS_EQUATIONS: the observation equations of all time windows and their
// normal equations.
//
// Each used window is filtered (FILTERS), the wave arguments are brought to
// its centre (PHASE), and every filter j = 0 .. nr_filt_last gives one row:
// the right side is the filtered number of the analysed channel, the row
// holds the responses of the tidal groups to the filter, the filtered
// regression channels and (for filter 0 with Z options) the Z effects.  The
// rows go into the store of the solution record and, weighted, are summed
// into the packed normal equations.  Filter 0 is summed only with Z
// options.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/filters.hpp"
#include "analysis/normal_rows.hpp"
#include "analysis/tidal_columns.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The filters of the run: settings, the state kept from window to window,
// and the outputs of the last call.
struct obs_filters {
  filter_settings fset;
  filter_state fst;
  filter_outputs fo;
};

// The counts of the unknowns from the set-up and the options, and their
// layout.
unknowns_counts counts_of_setup(const option_state& st, const analysis_setup& a);
unknowns_layout layout_of_setup(const option_state& st, const analysis_setup& a);

// The unknowns against what the run can hold, before the layout and the
// store are sized from them: the unknowns of the zero line have columns in
// the filter-0 rows only, so the nmwindows windows must give at least one
// row for each of them; and all unknowns must fit the packed normal
// matrix (nunkn_max).  Otherwise a message and the end of the run
// (planned_stop).
void check_unknowns(run_context& ctx, const option_state& st, const analysis_setup& a, int32_t nmwindows);

// The used windows (flag 0 in window_elim_flags) of each segment of the
// zero line between its jumps, as the build assigns them: segment k
// (1 .. nmjumps_2 + 1) holds the windows whose centre lies from
// thr_jumps(k - 1) on and before thr_jumps(k).  Element k - 1 of the result
// is the count of segment k; empty without jumps.
std::vector<int32_t> jump_segment_windows(const data_series& ds, const common_options& com, double tstep_min,
                                          std::span<const int32_t> window_elim_flags);

// The options that the windows cannot carry, before the build: a segment of
// the zero line between two jumps with fewer used windows than its own
// unknowns (the polynomial and frequencies of each segment: every window
// gives them one equation), and a group whose waves the a priori bands
// with the factor 0 all remove (its columns are zero).  Either throws
// option_error with a message that names the options.
void check_zero_line_segments(const option_state& st, const analysis_setup& a, const data_series& ds);
void check_groups_with_waves(const option_state& st, const analysis_setup& a);

// Weekday slot of the epoch thr (absolute hours): whole days since
// 1900-01-01 (floor) modulo 7, 0 taken as 7; 1900-01-01 (a Monday) gives 7,
// 1900-01-02 gives 1, 1899-12-31 gives 6.
int32_t weekday_slot(double thr);

// Regression set of filter j in window w by mode_regr_segments (0 band,
// 1 one set, 2 segment, 3 month slot, 4 weekday slot); thr_first is the
// epoch of the window's first datum.  0 means no regression column (an
// empty month or weekday slot).
int32_t regression_set(int32_t mode, int32_t j, int32_t w, double thr_first, const analysis_setup& a,
                       const common_options& com);

// The centre epoch of window w (absolute hours): the epoch of its middle
// datum (first + last) div 2 with its time correction, half a sampling
// interval later when the window holds an even number of data.
double window_mid(const data_series& ds, int32_t w, double tstep_min);

// Windows without noise under interval weights.  A window whose noise is
// not above 0, or lies below noise_floor_ratio times the median noise of the
// windows that take part, has no usable weight 1/noise: a constant stretch
// (a stuck instrument) has a noise of the rounding of its values, which
// would outweigh every other window.
inline constexpr double noise_floor_ratio = 1e-6;

// Windows far quieter than the others under interval weights.  A stretch
// that is a polynomial of the drift degree (a gap filled by a straight line
// between the data before and after it, a ramp) keeps, after the window
// filters, no noise but the rounding of its values: 2e-5 to 3e-4 of the
// median noise for values kept with three decimals, 0.03 for sea level in
// whole millimetres at a quiet island station, 0.025 for a straight line
// under a drift of degree 0.  Its weight 1/noise would give that window
// more say than the rest of the record.  Real windows with many degrees
// of freedom stay far above: the quietest day of a year of hourly sea
// level lies at 0.31 of the median (the stormiest at 8.7), white noise at
// 0.5.  With few degrees of freedom, though, the noise of a real window
// scatters widely: the residual sum of squares of a window is sigma^2
// chi^2_nu for white noise of the level sigma and nu degrees of freedom
// (noise_dof: its samples less the columns of its noise design), so that
// with nu = 2 one window in a hundred lies below 0.1 of the level.  A
// window is far quieter than the others when its noise lies below the
// median noise times the smaller of quiet_noise_ratio and sqrt(q / nu), q
// the lower quiet_probability quantile of chi^2_nu: white noise of the
// median level falls so low in a window with the probability
// quiet_probability at most (the divisor of the noise, n - ncol_used, is
// the same in the window and in the median, and the median of chi^2_nu
// lies below nu, which only lowers the chance).  The bound is 1.25e-6 for
// nu = 1, 0.001 for nu = 2, 0.027 for nu = 4 and 1/20 from nu = 5 on.
inline constexpr double quiet_noise_ratio = 1.0 / 20.0;
inline constexpr double quiet_probability = 1e-6;

// The bound above, as a part of the median noise, for a noise of dof
// degrees of freedom; 0 (no window is far quieter) for dof below 1.
double far_quieter_ratio(int32_t dof);

// far_quieter_ratio of the degrees of freedom met so far, each computed
// once.
class far_quieter_ratios {
 public:
  double of(int32_t dof);

 private:
  std::vector<double> ratio_;  // by dof; below 0 while not computed
};

// The median of the noises above 0 of the windows whose flag is 0 (0 when
// there is none).
double median_noise(std::span<const double> window_noise, std::span<const int32_t> window_elim_flags);
// noise_floor_ratio times median_noise.
double noise_floor(std::span<const double> window_noise, std::span<const int32_t> window_elim_flags);
bool without_noise(double noise, double noise_limit);
// noise below quiet_ratio (far_quieter_ratio) times the median noise of
// the windows (never when the median is 0: all windows equally quiet).
bool far_quieter_than_the_others(double noise, double median, double quiet_ratio);

// Window w with the noise `noise` under interval weights, `median` the
// median noise of the windows (median_noise), quiet_ratio the bound of
// far_quieter_ratio for the degrees of freedom of its noise: true when it
// is to be left out, after its report: "window without noise, eliminated:"
// with the window for a window without noise (below noise_floor_ratio
// times the median); for a window far quieter than the others one line
// with the window, the dates of its first and last datum, its noise and
// the median.
bool window_left_out_for_noise(run_context& ctx, const data_series& ds, int32_t w, double noise, double median,
                               double quiet_ratio);

// Window w under interval weights when it is not left out for its noise:
// true when it holds filled data (data_series::window_holds_filled_data, a
// stretch the data input found on a straight line), after the line
// "window with filled data, eliminated:" in the layout of the line of a
// window far quieter than the others.  A filled stretch beside real data
// in the same window gives no telling noise (from far below to above the
// median), while its weight 1/noise would still count the filled data as
// observations.
bool window_left_out_for_fill(run_context& ctx, const data_series& ds, int32_t w, double noise, double median);

// Before the build under interval weights: the noise of every window whose
// flag is 0 (WINDOW_NOISE, with the running numbers the build gives the
// evenly spaced windows), and the flag 1 with the report of
// window_left_out_for_noise for each window without noise or far quieter
// than the others (with the bound of the degrees of freedom of its noise,
// noise_dof), or of window_left_out_for_fill for each other window that
// holds filled data.  Returns the median noise of the windows, with which
// the build applies both rules again to the noise of its own filters.
double FLAG_WINDOWS_WITHOUT_NOISE(run_context& ctx, const filter_settings& fset, const filter_series& series,
                                  const data_series& ds, double tstep_min, std::span<int32_t> window_elim_flags);

// The build over all windows.  Allocates and fills sol (store, normal
// equations, window noise, weight_mean, nmallobseq, nm_windows_used); the
// bad-interval flags come from a.window_elim_flags; under interval weights
// the windows without noise and those far quieter than the others are
// flagged too (FLAG_WINDOWS_WITHOUT_NOISE) and left out like those.  Ends
// the run with a message when no window is used or when interval weights
// are asked without window noise.
void OBS_EQUATIONS(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
                   const unknowns_layout& lay, solution_record& sol, obs_filters& f);

}  // namespace qor

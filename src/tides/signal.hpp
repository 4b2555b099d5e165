// SIGNAL: the tidal prediction from the estimated parameters.
//
// After the last pass of the analysis, when a prediction interval is set
// (thr_pred1 not 0), SIGNAL predicts the analysed channel hour by hour from
// the estimated cosine/sine pairs of the wave groups, the Z-frequency and
// Z-polynomial terms of the zero line and the Z-regression term, gives each
// hour its mean square deviation (MSD) with 95 % and 3-sigma bounds, and
// compares it with the observation of that hour.  It writes three files in
// output folder (b): signal.dat (the full table, with its explanatory
// block), predicted.dat (hour, date and prediction) and low_high.dat (the
// low and high waters of the prediction).
//
// The model of a group g: with the estimates x = xunkn(2g - 1) and
// y = xunkn(2g), the group contributes
//     x sum(ac_waves) + y sum(as_waves) = delta A cos(phi + kappa)
// over its waves (amplitude A, phase phi), for x = delta cos(kappa) and
// y = -delta sin(kappa); delta = 1, kappa = 0 gives the theoretical tide of
// the group's waves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/data_series.hpp"
#include "records/group_table.hpp"
#include "records/options_record.hpp"
#include "records/tide_settings.hpp"
#include "records/wave_table.hpp"
#include "shared/run_context.hpp"
#include "tides/phase.hpp"

namespace qor {

// The estimates SIGNAL reads, with the names of the solution.  Unknown j
// (1-based, as the unknowns layout counts them) is held at index j - 1 of
// xunkn and msd_unkn; the two vectors have the same length.
struct signal_estimates {
  std::vector<double> xunkn;     // the estimates: cosine/sine pairs of the groups first
  std::vector<double> msd_unkn;  // their mean square deviations
  int32_t nrx_tidal_last = 0;    // last unknown of the group pairs (2 nmgroups)
  // MSD ratio (coloured noise / white noise) per filter band, index 0..48:
  // the band of a group is filt_of_group(g); index 0 serves the Z regression.
  std::array<double, 49> ratio_cln_wn{};
  double drift_last = 0.0;  // drift constant shown in the zero-line column with ind_pred_single

  // Z frequencies: nm_zfreq speeds (deg/h) whose cosine/sine pairs end at
  // unknown nrx_zfreq_last; their argument is the speed times the absolute
  // epoch in hours.
  int32_t nm_zfreq = 0;
  std::vector<double> wangv_zfreq;
  int32_t nrx_zfreq_last = 0;
  // Z polynomial: nm_zpolyn coefficients ending at unknown nrx_zpol_last,
  // of powers 0, 1, ... of (t - thr_mid_record) / thr_half_record.
  int32_t nm_zpolyn = 0;
  int32_t nrx_zpol_last = 0;
  double thr_mid_record = 0.0;   // middle of the record, absolute hours
  double thr_half_record = 1.0;  // half its length, hours
  // Z regression: when nm_z_regr > 0, the coefficient xunkn(nrx_zreg_first)
  // of extra channel 1, applied at the hours with an observation.
  int32_t nrx_zreg_first = 0;
  int32_t nm_z_regr = 0;
  // Sampling interval of the data, minutes: an observation pairs with an
  // hour within 0.05 h, or within half this interval when that is less.
  double tstep_min = 60.0;
};

// The most hours one prediction runs (steps 0 .. limit from the first
// datum); later hours of the interval are not predicted.
inline constexpr int32_t signal_steps_max = 1000000;

// SIGNAL: the prediction over [com.thr_pred1, com.thr_pred2] (absolute
// hours), hourly from the first datum of time window 1, for the station of
// that window's data file.  Returns at once, without opening a file, when
// thr_pred1 is 0.
//
// Reads: the groups (filt_of_group, freq_groups; groups outside the band
// [com.cpd_pred_min, com.cpd_pred_max] cycles per day contribute neither to
// the prediction nor to its MSD), the data series (epochs, channel 1,
// extra channel 1 for the Z regression, window 1 and its flag: a window
// not evenly spaced makes every hour a full recomputation of the waves),
// com.ind_pred_single (the zero-line column shows est.drift_last) and
// com.t_origin (relative hours).  Calls PHASE once per hour with the run's
// shared phase state and recursion counter, waves nrwfirst_allw ..
// nrwlast_allw.
//
// An hour shows the observation nearest to it within the tolerance (0.05 h,
// or half the sampling interval est.tstep_min when that is less; the
// nearest of consecutive data within it), with the residual; others show 0.  Low and high waters are the hours k with p(k-1) >= p(k) <
// p(k+1) and p(k-1) <= p(k) > p(k+1) among the written hours.
//
// A reversed interval writes the heads and no rows, with a message; an
// epoch outside the calendar ends the rows with a message.  Estimates or a
// layout that do not fit each other (an unknown past xunkn, a group past the
// group table, a Z regression without extra channel) throw
// std::invalid_argument.  The files stay open until the run ends.
void SIGNAL(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves,
            const group_table& groups, phase_state& ph, int32_t& nr_recursion_step, const data_series& ds,
            const signal_estimates& est, const common_options& com);

}  // namespace qor

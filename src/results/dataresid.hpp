// DATARESID: the residuals of the data, sample by sample, and the drift of
// every time window.
//
// With the estimates of the pass nm_iter the tidal signal of the estimated
// groups and the regression on the additional channels are rebuilt at every
// sample of a window, subtracted from the observations, and the drift of the
// window is fitted to what is left as a polynomial in time (DRIFT, degree
// power_drift) and, over the second half of the window, as a straight line
// (DRIFT_02, the short-term drift "drift_8h").  The files, all in output
// folder (b):
//   drift_MSD_estim.dat  one row per processed window: the date of its drift
//                        centre, tyears, tdays, thours, the drift constant
//                        (the drift at the centre) and the MSD of the
//                        samples written for the window;
//   resid_bad.dat        the samples of the eliminated windows;
//   resid_good.dat       (opt_a35 above 1) the samples of the used windows;
//   resid_all.dat        (opt_a35 above 1) the samples of all windows;
//   distribution.dat     (nm_int_dist above 0) the distribution test of the
//                        residuals of resid_all.dat (DISTRIB).
// A residual row holds the date, thours, tdays, the adjusted model (model +
// drift), the drift, the residual before the drift, the residual, the
// observation of every channel slot and, from the middle datum of the window
// on, the short-term drift at the sample and at the datum after it.
#pragma once

#include <cstdint>
#include <string>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The header line of the residual files for nm_channels channel slots:
// the column names, " channelCC" for every slot and " drift_8h".
std::string dataresid_header(int32_t nm_channels);

// DATARESID: the data residuals and drift estimates of the pass nm_iter.
//   st     options: st.rec.opt_a35 (1: only resid_bad.dat, and only the
//          eliminated windows are processed; above 1: the three residual
//          files and every window), st.rec.opt_a74 (above 0: only the drift
//          constants, without MSD, and no sample rows), tstep_min,
//          power_drift; st.com.t_origin, nm_int_dist, nm_resid_omit; the
//          station table (PHASE may complete its gravity column)
//   ds     the data series: observations, epochs, time corrections, windows
//   a      window length and step (hours), channel slots in use, the wave
//          table, its groups and the phase state (PHASE advances them)
//   lay    nrx_tidal_last: the group pairs of the model
//   sol    xunkn (the estimates; the model holds no Z terms),
//          regr_coef_first, window_elim_flags (above 0: eliminated);
//          drift_last is set to the short-term drift one sample after the
//          last used window written (unchanged with opt_a74 above 0, or
//          when no used window is processed)
// Overlapping windows write every sample once: a window goes on after the
// last sample written; with a window step of 1 hour only the upper middle
// sample of each window is written.  Throws std::invalid_argument when the
// estimates, the windows or the channel slots do not fit the data series.
void DATARESID(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
               const unknowns_layout& lay, solution_record& sol);

}  // namespace qor

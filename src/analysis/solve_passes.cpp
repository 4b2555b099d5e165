// SOLVE_PASSES and its helpers: the first solution and the passes.

#include "analysis/solve_passes.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/moving_elim.hpp"
#include "analysis/segments.hpp"
#include "results/results.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "tides/tides.hpp"

namespace qor {

int32_t pass_last(int32_t nm_iter, int32_t ind_freq_weights, int32_t ind_weight_noise) {
  // For example, nm_iter 3 with frequency weights gives 4, so passes 0 .. 4 run and pass 4 is the
  // weighted one.
  return (ind_freq_weights > 0 || ind_weight_noise == 2) ? nm_iter + 1 : nm_iter;
}

double overlap_factor(double twindow, double twindow_shift, int32_t opt_a75) {
  // A shift of 0, a negative shift or a NaN shift leaves the ratios unscaled.
  if (opt_a75 == 0 || !(twindow_shift > 0.0)) return 1.0;
  const double f = std::sqrt(twindow / twindow_shift);
  // For example, a 24 h window shifted by 6 h gives sqrt(4) = 2. A shift longer than the window
  // would give less than 1 and is held at 1.
  return f < 1.0 ? 1.0 : f;
}

solviter_options solviter_options_of(const option_state& st) {
  solviter_options o;
  o.nm_iter = st.rec.nm_iter;
  o.ind_z = st.com.ind_z;
  o.ind_weights_mode = st.rec.ind_weights_mode;
  o.ind_freq_weights = st.com.ind_freq_weights;
  o.ind_weight_noise = st.com.ind_weight_noise;
  o.weights_freq = st.com.weights_freq;
  o.weights_noise = st.com.weights_noise;
  return o;
}

void FIRST_SOLUTION(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol) {
  // The normal matrix is kept as it stands before INVMAT_1D receives it.
  sol.nmat_backup = sol.nmat_packed;
  double t = 0.0;
  TIMESEC(ctx, ">start solving normal equations:", t, 6);
  int32_t jwxxill = 0;
  INVMAT_1D(ctx, inv, rtri_layout_of(lay), sol.nmat_packed, sol.aty, sol.rtri, jwxxill, lay.nunkn, lay.npacked,
            lay.mxall, sol.xunkn, sol.yty, sol.errmsydata, sol.msd_unkn, sol.nmallobseq, sol.kfordf, sol.aic_global,
            0.017453292519943295);
  TIMESEC(ctx, ">end solving normal equations:", t, 6);
  // errmsydata is divided by the mean weight.
  sol.errmsydata /= sol.weight_mean;
  sol.nm_obs_equations = sol.nmallobseq;
}

void SOLVE_PASSES(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
                  const unknowns_layout& lay, solution_record& sol, invmat_state& inv, const filter_outputs& fo) {
  const options_record& rec = st.rec;
  const common_options& com = st.com;
  FIRST_SOLUTION(ctx, inv, lay, sol);
  sol.nmdata_used = OUTTIT(ctx, rec, ds, a, sol.window_elim_flags);
  write_line(ctx, 7, "");

  // The moving elimination (re-solutions of ranges of windows) follows the
  // first solution when asked for.
  solviter_options opt = solviter_options_of(st);
  // The same counter goes by reference to MOVING_ELIM and then to every SOLVITER call, so its
  // value carries from one solution to the next.
  int32_t first_call_value = 0;
  if (com.moving_elim[0] > 0) MOVING_ELIM(ctx, inv, lay, sol, opt, ds, a, st.com.moving_elim, first_call_value);

  const int32_t nr_pass_last = pass_last(rec.nm_iter, com.ind_freq_weights, com.ind_weight_noise);
  const double factor = overlap_factor(a.twindow, a.twindow_shift, rec.opt_a75);
  outdelka_state results_state;  // the results tables keep their state over the passes
  residfn_state residfn_kept;    // the residuals keep their arrays and files over the passes
  // Pass 0 uses the first solution as it is; each later pass re-solves without the windows flagged
  // by the previous residuals.
  for (int32_t pass = 0; pass <= nr_pass_last; ++pass) {
    sol.nriteration = pass;
    if (pass >= 1) SOLVITER(ctx, inv, lay, sol, opt, first_call_value);
    // The readings of this pass's solution, before the residuals flag
    // windows for the next pass.
    sol.nmdata_pass = readings_used(ds, sol.window_elim_flags);
    RESIDFN(ctx, st, ds, a, lay, sol, residfn_kept);
    opt.weights_noise = st.com.weights_noise;  // set in the pass nm_iter for the weighted pass
    // The scaling is applied after RESIDFN sets the ratios of this pass and before OUTDELKA prints
    // them.
    for (double& r : sol.ratio_cln_wn) r *= factor;
    OUTDELKA(ctx, st, ds, a, lay, sol, results_state);
    // The data residuals are computed only in pass nm_iter, not in the weighted pass that may
    // follow it.
    if (rec.opt_a35 > 0 && pass == rec.nm_iter) {
      double t = 0.0;
      TIMESEC(ctx, ">start data residuals:", t, 6);
      DATARESID(ctx, st, ds, a, lay, sol);
      GPR(ctx, "drift_last:", sol.drift_last);
      TIMESEC(ctx, ">end data residuals:", t, 6);
    }
  }

  // With a Z polynomial, the drift is set to 0 before the prediction copies it.
  if (com.nm_zpolyn > 0) sol.drift_last = 0.0;
  {
    // The prediction from the estimates of the last pass.
    signal_estimates est;
    est.xunkn = sol.xunkn;
    est.msd_unkn = sol.msd_unkn;
    est.nrx_tidal_last = lay.nrx_tidal_last;
    est.ratio_cln_wn = sol.ratio_cln_wn;
    est.drift_last = sol.drift_last;
    est.nm_zfreq = com.nm_zfreq;
    est.wangv_zfreq.assign(com.wangv_zfreq.begin(), com.wangv_zfreq.end());
    est.nrx_zfreq_last = lay.nrx_zfreq_last;
    est.nm_zpolyn = com.nm_zpolyn;
    est.nrx_zpol_last = lay.nrx_zpol_last;
    est.thr_mid_record = sol.thr_mid_record;
    est.thr_half_record = sol.thr_half_record;
    est.nrx_zreg_first = lay.nrx_zreg_first;
    est.nm_z_regr = a.nm_z_regr;
    est.tstep_min = rec.tstep_min;
    // The station span holds at least one row, even when nm_files is 0.
    const station_span stations(st.rec.station.rows.data(), static_cast<std::size_t>(std::max(rec.nm_files, 1)));
    SIGNAL(ctx, a.ts, stations, a.waves, a.groups, a.phase, a.nr_recursion_step, ds, est, com);
  }
  // The segment analysis runs for a non-zero lower non-tidal frequency or for more than one
  // time-variation segment, after the prediction has used the estimates of the last pass.
  if (IGELE(rec.nontidal_interval[0], 0.0) != 0 || a.nm_tvsegments > 1) SEGMENTS(ctx, st, ds, a, lay, sol, inv, fo);
}

}  // namespace qor

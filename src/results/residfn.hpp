// RESIDFN: the residuals of the filtered numbers after a solution pass, their
// frequency-dependent mean square deviations (MSD) and Akaike's information
// criterion (AIC), the weights and the bad windows for the next pass, the
// residual amplitude file residfn_NN.dat and, in the pass nm_iter, the drift
// file drift.dat and the bad-interval list badint_out.dat.
//
// The residual of filter j in window w is r = wt f(j, w) - sum_k a(k, j, w)
// x(k), with the stored row a (weighted as it was entered), the stored right
// side f and the weight wt the row carries (1 / window_noise(w) under
// interval weights, the frequency weight otherwise).  The squares are summed
// per filter over the good windows; the band MSD is sqrt(SSQ / DFR) with
// DFR = 2N - nm_unkn (two filtered numbers per window and band, N the good
// windows), and its ratio to the MSD of unit weight of the solution (white
// noise) is the scale of the mean errors of the groups of the band.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/group_table.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "shared/run_context.hpp"

namespace qor {

// What RESIDFN keeps from pass to pass: the residuals of every filter of
// every window of the last pass that computed them, the unknowns per band
// (fixed in pass 0) and the unit of msd_for_weights.dat (opened in pass 0,
// one block appended per pass).
struct residfn_state {
  std::vector<float> resid_filt;  // (0:nr_filt_last, nmwindows), filter fastest
  std::array<int32_t, 49> nm_unkn_band{};  // (0:48); element 0 (long-period groups) is not a band
  int32_t nr_filt_last = 0, nmwindows = 0;
  int32_t unit_msd = 0;  // msd_for_weights.dat
  bool allocated = false;

  float& resid(int32_t j, int32_t w) {
    return resid_filt[static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(nr_filt_last + 1) +
                      static_cast<std::size_t>(j)];
  }
  float resid(int32_t j, int32_t w) const {
    return resid_filt[static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(nr_filt_last + 1) +
                      static_cast<std::size_t>(j)];
  }
};

// The tidal and regression unknowns of each band b = 1 .. nmomegas: the
// regression unknowns of the extra channel slots, (nm_channels - 1)
// ind_regression, or none when the regression coefficients do not depend on
// the frequency (mode_regr_segments > 0), plus 2 for every group whose
// filter is b.  Groups of filter 0 (long-period groups with Z options) are
// counted in element 0, which no band table shows.
std::array<int32_t, 49> band_unknowns(int32_t nmomegas, int32_t nm_channels, int32_t ind_regression,
                                      int32_t mode_regr_segments, const group_table& groups);

// The statistics of one set of residuals: nmdata residuals with the sum of
// squares ssq and nm_unkn unknowns.  DFR = nmdata - nm_unkn; MSD =
// sqrt(ssq / DFR); AIC = nmdata (ln MSD^2 + ln 2 pi + 1) + 2 nm_unkn + 2
// (2 pi as 360 deg2rad).  With DFR 0 or below the MSD is not defined:
// `defined` is false and MSD and AIC are 0.  Noiseless residuals (ssq 0)
// give MSD 0 and an AIC of -infinity.
struct residual_msd {
  int32_t dfr = 0;
  double msd = 0.0;
  double aic = 0.0;
  bool defined = false;
};
residual_msd msd_of_residuals(double ssq, int32_t nmdata, int32_t nm_unkn);

// RESIDFN for the pass sol.nriteration (0 .. nm_iter, nm_iter + 1 the
// weighted pass), after the pass's solution.  Reads the store, the
// estimates and the statistics of sol, the windows and blocks of ds, the
// groups and window length of a, the options of st.  Writes:
//   sol.nm_windows_elim    windows eliminated when the call begins;
//   sol.ratio_cln_wn(0:48) the band ratios MSD / weight_mean / errmsydata
//                          (element 0 only with Z-polynomial unknowns; a
//                          band without degrees of freedom gets 1);
//   sol.window_elim_flags  nriteration + 1 for a window whose residual
//                          amplitude in a tested main band reaches the
//                          bound 1.96 threshold_level MSD_b (passes before
//                          nm_iter only);
//   st.com.weights_noise   1 / ratio of each filter's own residuals, in the
//                          pass nm_iter with ind_weight_noise 2 (a ratio of
//                          0 or not finite leaves the weight as it was);
//   sol.drift_last         drift_obs of the last good window (pass nm_iter);
//   st.com.nm_z_channels   the Z-regression unknowns (pass nm_iter);
// the run log tables, msd_for_weights.dat, residfn_NN.dat, drift.dat and
// badint_out.dat (pass nm_iter with nm_iter >= 2) in output folder (b), and
// the distribution test of the residuals when it is due.
void RESIDFN(run_context& ctx, option_state& st, const data_series& ds, const analysis_setup& a,
             const unknowns_layout& lay, solution_record& sol, residfn_state& rs);

}  // namespace qor

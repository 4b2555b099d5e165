// SOLVITER: the re-solution of the stored observation equations without
// the eliminated windows, in the weighted pass with per-filter weights.
#pragma once

#include <array>
#include <cstdint>

#include "linalg/invmat_1d.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The ranges of the unknowns that the solver's failure report lists.
inline rtri_layout rtri_layout_of(const unknowns_layout& l) {
  rtri_layout r;
  r.nrx_tidal_last = l.nrx_tidal_last;
  r.nm_added_groups = l.nm_added_groups;
  r.nrx_mch_first = l.nrx_mch_first;
  r.nrx_mch_last = l.nrx_mch_last;
  r.nrx_zpol_first = l.nrx_zpol_first;
  r.nrx_zpol_last = l.nrx_zpol_last;
  r.nrx_zfreq_first = l.nrx_zfreq_first;
  r.nrx_zfreq_last = l.nrx_zfreq_last;
  r.nrx_zreg_first = l.nrx_zreg_first;
  r.nrx_zreg_last = l.nrx_zreg_last;
  r.nrx_nontid_first = l.nrx_nontid_first;
  r.nrx_nontid_last = l.nrx_nontid_last;
  return r;
}

// The options SOLVITER reads.
struct solviter_options {
  int32_t nm_iter = 0;           // passes 0 .. nm_iter; a pass above it is the weighted pass
  int32_t ind_z = 0;             // with Z options filter 0 is an observation
  int32_t ind_weights_mode = 0;  // 1: interval weights 1 / window_noise(w)
  int32_t ind_freq_weights = 0;  // weighted pass: weights_freq(j)
  int32_t ind_weight_noise = 0;  // weighted pass with 2: weights_noise(j) (wins)
  std::array<double, 101> weights_freq{};
  std::array<double, 101> weights_noise{};
  double deg2rad = 0.017453292519943295;
};

// The weight of filter j in the weighted pass: weights_noise(j) with noise
// weights of mode 2, else weights_freq(j) with frequency weights, else 1;
// 1 for a filter past the tables (j outside 0 .. 100).
double pass_weight(const solviter_options& opt, int32_t j);

// Rebuilds the normal equations from the store over the windows whose
// sol.window_elim_flags is below 1 (filters 1 .. nr_filt_last, from 0 with
// Z options; nr_filt_last equations counted per window) and solves them
// with INVMAT_1D.  In the weighted pass (sol.nriteration > nm_iter) the
// stored rows (columns 1 .. mxall) and right sides are multiplied by the
// filter weight in place, and stay weighted.  Under interval weights the
// right side is given the window weight the stored row carries.  Progress
// lines only when first_call_value is 0.  Results: xunkn, msd_unkn,
// errmsydata (as the solver returns it), aic_global, nmat_packed (the
// inverse), nm_obs_equations; nmat_backup keeps the rebuilt matrix.
void SOLVITER(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
              const solviter_options& opt, int32_t first_call_value);

}  // namespace qor

// SOLVITER: the re-solution of the stored observation equations.

#include "analysis/solviter.hpp"

#include <algorithm>

#include "analysis/obs_equations.hpp"
#include "shared/prints.hpp"

namespace qor {

// Returning 1 for a j outside the weights_freq table happens before either table is read, so j =
// -1 or j = 101 never indexes an array.
double pass_weight(const solviter_options& opt, int32_t j) {
  if (j < 0 || static_cast<std::size_t>(j) >= opt.weights_freq.size()) return 1.0;
  double wj = 1.0;
  if (opt.ind_freq_weights > 0) wj = opt.weights_freq[static_cast<std::size_t>(j)];
  // Assigned after the frequency weight, so mode 2 replaces it even when ind_freq_weights is also
  // set.
  if (opt.ind_weight_noise == 2) wj = opt.weights_noise[static_cast<std::size_t>(j)];
  return wj;
}

void SOLVITER(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
              const solviter_options& opt, int32_t first_call_value) {
  const int32_t mxall = lay.mxall;
  // The normal matrix and right side are cleared because the row sums add into them; otherwise a
  // repeated call would sum onto the last system.
  std::fill(sol.nmat_packed.begin(), sol.nmat_packed.end(), 0.0);
  std::fill(sol.aty.begin(), sol.aty.end(), 0.0);
  double t = 0.0;
  if (first_call_value == 0) TIMESEC(ctx, "<again start creating equations:", t, 6);
  sol.yty = 0.0;
  int32_t count = 0;
  // With nm_iter = 2, passes 0 to 2 use the stored rows as they are, and pass 3 is the first
  // weighted pass.
  const bool weighted_pass = sol.nriteration > opt.nm_iter;
  const int32_t j_first = opt.ind_z >= 1 ? 0 : 1;
  normal_rows sums(mxall, sol.nmat_packed, sol.aty, sol.yty);
  for (int32_t w = 1; w <= sol.nmwindows; ++w) {
    if (sol.window_elim_flags[static_cast<std::size_t>(w - 1)] >= 1) continue;
    // Each kept window counts nr_filt_last equations: 10 kept windows with nr_filt_last = 8 give
    // count = 80.
    count += sol.nr_filt_last;
    for (int32_t j = j_first; j <= sol.nr_filt_last; ++j) {
      float* row = sol.row(j, w);
      if (weighted_pass) {
        const double wj = pass_weight(opt, j);
        sol.rhs(j, w) = static_cast<float>(sol.rhs(j, w) * wj);
        for (int32_t k = 0; k < mxall; ++k) row[k] = static_cast<float>(row[k] * wj);
      }
      double y = sol.rhs(j, w);
      if (opt.ind_weights_mode == 1) y /= sol.window_noise[static_cast<std::size_t>(w - 1)];
      sums.add(row, y);
    }
  }
  // Flushed before the matrix is copied, so the copy holds every added row.
  sums.flush();
  if (first_call_value == 0) TIMESEC(ctx, "<start solving equations:", t, 6);
  // Copied before INVMAT_1D replaces nmat_packed with the inverse.
  sol.nmat_backup = sol.nmat_packed;
  int32_t jwxxill = 0;
  INVMAT_1D(ctx, inv, rtri_layout_of(lay), sol.nmat_packed, sol.aty, sol.rtri, jwxxill, lay.nunkn, lay.npacked, mxall,
            sol.xunkn, sol.yty, sol.errmsydata, sol.msd_unkn, count, 0, sol.aic_global, opt.deg2rad);
  sol.nm_obs_equations = count;
}

}  // namespace qor

// SOLVE_PASSES: the first solution of the observation equations and the
// passes 0 .. nr_pass_last that re-solve them without the eliminated
// windows (the last one weighted when weights are asked for).
#pragma once

#include <cstdint>

#include "analysis/analysis.hpp"
#include "analysis/filters.hpp"
#include "analysis/solviter.hpp"
#include "linalg/invmat_1d.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The last pass: nm_iter, or nm_iter + 1 (the weighted pass) with frequency
// weights or with noise weights of mode 2 (mode 1 acts inside the filters).
int32_t pass_last(int32_t nm_iter, int32_t ind_freq_weights, int32_t ind_weight_noise);

// The scale of the MSD ratios for overlapping windows:
// sqrt(twindow / twindow_shift), 1 when below 1 or when opt_a75 is 0.
double overlap_factor(double twindow, double twindow_shift, int32_t opt_a75);

// The options of SOLVITER from the options of the run.
solviter_options solviter_options_of(const option_state& st);

// The first solution: nmat_backup := the normal matrix, INVMAT_1D over mxall
// unknowns with nmallobseq equations, errmsydata divided by weight_mean,
// nm_obs_equations := nmallobseq.
void FIRST_SOLUTION(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol);

// The first solution, the title page and the passes; each pass: SOLVITER
// from pass 1 on, the residuals, the overlap correction of the MSD ratios,
// the results, and the data residuals in pass nm_iter when asked for; the
// moving elimination after the title page when asked for.  Then
// drift_last := 0 with a Z polynomial, the prediction, and the analysis by
// segments when asked for.  The saved window filters fo serve the running
// wave of the analysis by segments.
void SOLVE_PASSES(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
                  const unknowns_layout& lay, solution_record& sol, invmat_state& inv, const filter_outputs& fo);

}  // namespace qor

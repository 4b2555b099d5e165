// OUTDELKA: the results of one solution pass in the run log, and the calls
// of the writers of the all-tides, graphics, cumulative, cross-channel and
// normalisation files (results/outdelka_files.hpp).
#pragma once

#include <cstdint>
#include <string>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "results/errdelka.hpp"
#include "results/outdelka_context.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Writes the results of pass sol.nriteration into the run log (unit 7): the
// time-variation notice (tvseg_length > 0), the multi-channel regression
// tables (ind_regression > 0), the zero-line tables (ind_z > 0), the pass
// header and, band by band, one row per tidal group with the observed
// amplitude and its MSD, the amplitude factor delta, the phase lag kappa
// (degrees) and their MSDs, scaled by the band's coloured-noise ratio and
// by weight_mean; a priori corrected groups get a second row.  Groups named
// in tide_names fill the row arrays of `state`.
//
// Writes sol.regr_coef_first (first regression coefficient of each slot).
// The estimates in sol.xunkn are left as they are: the rotation pair of a
// corrected group goes only to the normalisation output.  `state` lives
// for all the passes of the run (state.nm_calls counts the calls).  A group
// whose wave of its own name begins with "3MF" asks the continue/stop
// question ("hindividual:"), which may end the run (planned_stop).
void OUTDELKA(run_context& ctx, const option_state& st, const data_series& ds, const analysis_setup& a,
              const unknowns_layout& lay, solution_record& sol, outdelka_state& state);

// ---- Steps and helpers of OUTDELKA ----

// The row format of a group (a run-time text of at most 80 characters):
// by nr_decimals_out, delta and the observed amplitude; 17 blanks in place
// of the delta columns when the group's last wave has a theoretical
// amplitude of exactly 1.0 (then the delta >= 100 layout is not taken);
// four decimals for both frequencies when the lower one is 10 cpd or more.
std::string group_row_format(int32_t nr_decimals_out, double delta, double amplit, bool unit_amplitude,
                             double f1_cpd);

// The 50-character title of a regression mode (0 to 4), blank-padded; blank
// for any other mode.
std::string regression_mode_title(int32_t mode_regr_segments);

// The two heading parts of the regression table of a mode and
// ind_regression, each blank-padded to 50 characters.
void regression_headings(int32_t mode_regr_segments, int32_t ind_regression, std::string& first, std::string& second);

// The number of the run log analysisNN.dat open as unit 7 (NN), 0 when the
// name has no such number.
int32_t run_log_number(run_context& ctx);

// The multi-channel regression tables: fills oc.regression and
// sol.regr_coef_first, and channel 2's first set into the "REGR" column of
// the row arrays.
void OUTDELKA_REGRESSION(run_context& ctx, outdelka_context& oc, solution_record& sol);

// The zero-line tables: Z polynomial, Z frequencies, Z regression; fills
// oc.msd_zero_line and calls the cumulative writer for its allpolar.dat row.
void OUTDELKA_ZERO_LINE(run_context& ctx, outdelka_context& oc);

// The pass header: iteration line, title, unit line and column heads.
void OUTDELKA_HEADER(run_context& ctx, const outdelka_context& oc);

// The band loop: the band lines and the rows of every group; fills
// oc.groups, oc.normal_pairs and the row arrays.
void OUTDELKA_GROUPS(run_context& ctx, outdelka_context& oc);

}  // namespace qor

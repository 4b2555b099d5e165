// SEGMENTS: the analysis by segments.  After the passes the stored
// observation equations are solved again segment by segment (the
// time-variation segments of the set-up), to follow the tidal parameters
// and the regression coefficients in time; with a non-tidal interval a
// running cosine/sine pair of unknowns steps through the interval in every
// segment.  Each solution goes to OUTVARDEL, and at step 0 of several
// segments without a running wave with regression also to OUTVARREG.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/filters.hpp"
#include "linalg/invmat_1d.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The non-tidal interval (lower and upper frequency and step, deg/h) must
// be off (lower frequency 0) or hold 0 < lower <= upper and a step above 0,
// with fewer than 2147483647 steps between the two (the step counter is a
// 32-bit integer); otherwise the run ends with a message naming the values.
void check_nontidal_interval(run_context& ctx, const std::array<double, 3>& nontidal_interval);

// The last step number int((upper - lower) / step) of an interval whose
// lower frequency is above 0; 0 otherwise.
int32_t nontidal_steps(const std::array<double, 3>& nontidal_interval);

// The band (1 .. nmomegas) whose frequency is nearest to fc; the first one
// on ties.
int32_t nearest_band(double fc, std::span<const double> freq_bands, int32_t nmomegas);

// The responses of the filters j = 1 .. nr_filt_last of window 1 to a wave
// of speed fc (deg/h) around the window's middle: element (j, 1) at
// 2 (j - 1) the filter weights times the cosine, (j, 2) at 2 (j - 1) + 1
// times the sine.  The filter weights are those saved from the first evenly
// spaced window (column power_drift + 1 + j); samples beyond them add 0.
std::vector<double> running_response(double fc, const data_series& ds, const filter_outputs& fo, int32_t power_drift,
                                     int32_t nr_filt_last);

// What the running columns need for every window.
struct running_columns {
  double wangv = 0.0;      // speed of the running wave, deg/h
  double t_origin = 0.0;   // hours
  double twindow = 24.0;   // window length, hours
  std::span<const double> nt_resp;  // running_response
  // Weight that the stored rows carry per window and filter: the window
  // weight under interval weights and the filter weight of the weighted pass.
  bool interval_weights = false;
  bool weighted_pass = false;
  std::span<const double> pass_weights;  // (0:nr_filt_last) when weighted_pass
};

// Sets the columns of the running pair (nrx_nontid_first, _last) in the
// stored rows of the windows first .. last that take part (flag below 1),
// filters 1 .. nr_filt_last: sine filters -S sin, S cos, cosine filters
// C cos, C sin, with the phase omega tr of the window middle from t_origin
// (tr with the time correction of its first datum), carried on by a
// rotation between windows one twindow apart.  Each value is given the
// weight the rest of its row carries.
void SET_RUNNING_COLUMNS(const running_columns& rc, const data_series& ds, const unknowns_layout& lay,
                         solution_record& sol, int32_t first, int32_t last);

// The normal equations of the windows first .. last that take part, all
// nunkn unknowns: filters from 0 with Z options (ind_z >= 1), else from 1;
// the right side as stored, with the window weight under interval weights.
// Returns the number of windows taken.  The packed matrix, A'y and y'y are
// set anew.
int32_t SEGMENT_NORMALS(solution_record& sol, int32_t first, int32_t last, int32_t ind_z, bool interval_weights);

// The same sums for the two last unknowns (the running pair) only: A'y and
// the packed columns nunkn - 1 and nunkn are set anew, the rest is left.
void RUNNING_PAIR_NORMALS(solution_record& sol, int32_t first, int32_t last, int32_t ind_z, bool interval_weights);

// The solution of the normal equations of one segment (sol.nmat_packed,
// aty, yty as SEGMENT_NORMALS and RUNNING_PAIR_NORMALS leave them, all
// nunkn unknowns) with nmallobseq equations.  An unknown that no equation
// of the segment touches (a diagonal element of 0: the Z unknowns of a jump
// segment outside the time segment, a regression segment outside it) is
// left out of the system: the others are solved by INVMAT_1D, whose
// degrees of freedom and AIC count them only, and the one left out gets the
// estimate 0, the MSD 0 and no row or column in the inverse.  With every
// unknown touched this is INVMAT_1D over all of them.
void SOLVE_SEGMENT(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
                   int32_t nmallobseq);

// The analysis by segments, when there are several segments or a
// non-tidal interval; all nunkn unknowns are solved (the running pair with
// the rest).  Reads the time-variation segments of a, the options of st,
// the data epochs and time corrections of ds and the saved window filters
// of fo; ends after the last segment (the normal end follows in the
// caller).
void SEGMENTS(run_context& ctx, option_state& st, const data_series& ds, const analysis_setup& a,
              const unknowns_layout& lay, solution_record& sol, invmat_state& inv, const filter_outputs& fo);

}  // namespace qor

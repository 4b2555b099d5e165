// MOVING_ELIM: the moving elimination.  A range of consecutive time windows
// is left out, the stored observation equations are solved again without
// it, and the cosine unknowns of the groups SGM1 and 2N2 with their mean
// errors are written to moving_elim.dat; then the range moves on.  It
// follows the first solution and ends the run unless the user goes on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/solviter.hpp"
#include "linalg/invmat_1d.hpp"
#include "records/data_series.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The ranges (first, last window) that the moving elimination leaves out,
// in their order, for moving_elim = (first window of the first range, last
// window a range may reach, windows per range, step between range starts)
// over windows 1 .. nmwindows.  The last window (element 2) is taken as
// nmwindows when it is 0 or above nmwindows.  A range that reaches the last
// window is pulled back to end there with its full length (never before
// window 1) and is the final one: it always ends at the last window.
// A first window beyond the last one gives the one range that ends there.
// Throws std::invalid_argument for a range length or step below 1 or a
// negative last window.
std::vector<std::array<int32_t, 2>> moving_elim_ranges(const std::array<int32_t, 4>& moving_elim, int32_t nmwindows);

// The moving elimination, for moving_elim(1) > 0.  Writes element 2 back
// (0 or above nmwindows becomes nmwindows), opens moving_elim.dat in output
// folder (b) with its three head lines, and for each range: the windows
// eliminated at the start (the bad-interval list, windows without a finite
// weight) and the windows of the range are flagged, SOLVITER re-solves as in
// pass 0 without progress lines, and one line goes to the file (with the
// epochs and dates of the first datum of the range and the last datum of
// its last window, absolute hours) and a shorter one to the console.  A
// group that is missing gives 0.0 in its two fields.  first_call_value is
// set to the first window of the last range, so the re-solutions of later
// passes write no progress lines either.  Ends with the stop question
// "stop end moving elimination, output moving_elim.dat:"; returns after
// "co" with the flags, estimates and inverse of the last range.  A range
// length or step below 1, or a negative last window, ends the run with a
// message.
void MOVING_ELIM(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
                 const solviter_options& opt, const data_series& ds, const analysis_setup& a,
                 std::array<int32_t, 4>& moving_elim, int32_t& first_call_value);

}  // namespace qor

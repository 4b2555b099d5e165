// The note told when a solution of the analysis fails (the factor of the
// normal matrix fails, its inverse has a diagonal element not above 0, the
// equations are fewer than the unknowns, or the residual sum of squares
// comes out negative): the unknowns of that solution by the options that
// add them, and every kind of unknowns whose own normal equations are
// singular or nearly so in double precision.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/analysis_setup.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The solution a note is about: a solution of the passes (all unknowns but
// the running non-tidal pair), or one step of a time-variation segment.
struct solution_scope {
  bool segment = false;         // a step of the analysis by segments
  int32_t nr_tvsegment = 0, nm_tvsegments = 0;
  int32_t first_window = 0, last_window = 0;
  bool running_pair = false;    // the running non-tidal pair is solved too
  double wangv_running = 0.0;   // its speed, deg/h
};

// A condition of the normal equations of one kind of unknowns at or above
// which they are told nearly singular in double precision (which holds
// about 16 digits).
inline constexpr double near_singular_condition = 1.0e10;

// The lines of the note (console and run log), from the options, the
// set-up, the layout and the normal matrix of the failed solution, which
// sol.nmat_backup holds.  A kind of more than max_kind_checked unknowns is
// not checked on its own.
inline constexpr int32_t max_kind_checked = 1500;
std::vector<std::string> unknowns_note(const option_state& st, const analysis_setup& a, const unknowns_layout& lay,
                                       const solution_record& sol, const solution_scope& scope);

}  // namespace qor

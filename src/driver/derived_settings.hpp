// Derived settings and consistency checks: what the option reader works out
// from the option files before the data input starts.
#pragma once

#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Runs after the last option file: completes the filter band table, limits
// the grouped species, turns the time-variation segments from days into
// windows, appends the fixed waves of the interval weights, checks the
// options against each other (messages and the continue/stop dialogue) and
// prepares the prediction arrays.
void derive_settings(run_context& ctx, option_state& st);

// The band table alone: freq_bands and nmomegas from the first band, the
// band width and the highest band (deg/h).  Throws planned_stop after its
// message when even the first band lies above band_upper.
void make_band_table(run_context& ctx, option_state& st);

}  // namespace qor

// The third phase of the option reader: derived settings, consistency checks
// and the hand-over to the data input.
#pragma once

#include <functional>
#include <string>

#include "driver/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Runs after the last option file: completes the filter band table, limits
// the grouped species, turns the time-variation segments from days into
// windows, appends the fixed waves of the interval weights, checks the
// options against each other (messages and the continue/stop dialogue),
// prepares the prediction arrays, calls DATA_INP once with the options and,
// when the analysis chain has returned, reports the jump epochs.  Writes the
// run-log line ">end of the control data input" first.  `data_input` is the
// stage handed over to (DATA_INP; tests put a recorder in its place).
using data_input_stage = std::function<void(run_context&, option_state&)>;
void DATA_INP(run_context& ctx, option_state& st);
void CONTROLD_PHASE3(run_context& ctx, option_state& st, const data_input_stage& data_input = DATA_INP);

// The derivations and checks alone (everything before the hand-over).
void derive_settings(run_context& ctx, option_state& st);

// The band table alone: freq_bands and nmomegas from the first band, the
// band width and the highest band (deg/h).  Throws planned_stop after its
// message when even the first band lies above band_upper.
void make_band_table(run_context& ctx, option_state& st);

// The stages of the data input that the option reader calls (subsystem 2).
// DATA_INP (declared above) reads the data, forms the series and calls the
// analysis; it returns after the analysis has ended and the user continued.
// Converters of fixed-layout listings into native data lines on the run log
// (data format words "ZOR...", "NUX...", "CAD..."); name is the data file.
void ZORMAN(run_context& ctx, const std::string& name);
void NUXA(run_context& ctx, const std::string& name);
void DATA_CADIZ(run_context& ctx, const std::string& name);

}  // namespace qor

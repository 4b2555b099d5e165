// Blocks without gaps and time windows.
//
// DATA_BLOCKS cuts the eliminated intervals out of the block table of one
// data file and deletes the blocks shorter than one window.  DATA_WINDOWS
// cuts every merged block into time windows, lists the blocks and windows
// on the run log and completes the data series for the analysis.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data_input/file_arrays.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// DATA_BLOCKS: edits the block table of one data file in place.
//   fa               the file's reading arrays: block_table, nmblocks_file
//                    (changed), file_thr (epochs, absolute hours) and
//                    nmblocks_dim, the capacity of the table;
//   twindow_minutes  window length, minutes (60 x twindow);
//   tstep_min        sampling interval, minutes;
//   elim             the file's eliminated intervals (start, end), absolute
//                    hours or relative (-9.0e9 minus the hours after
//                    t_origin: starts at or below -9.0e9, ends below it);
//   file_name        names the file in the message of a full table.
// For each interval: a block inside it is deleted, a block that it cuts in
// the middle is split in two, a block that it overlaps at one end is
// shortened; an interval whose start lies after its end removes nothing.
// Then every block whose span plus one sampling interval is shorter than
// the window is deleted.  Comparisons of epochs use the tolerance 1e-9 h.
// A split that needs more blocks than the table holds ends the run with a
// message (planned_stop); the table is never written past its end.
void DATA_BLOCKS(run_context& ctx, file_arrays& fa, double twindow_minutes, double tstep_min,
                 std::span<const std::array<double, 2>> elim, double t_origin, std::string_view file_name);
// The same on the epochs of a file's data where they lie (datum i at
// thr[i - 1], for a file read straight into the data series) and its block
// table (first and last datum of block b at 2b - 2 and 2b - 1).
struct blocks_of_file {
  std::span<const double> thr;
  std::span<int32_t> block_table;
  int32_t& nmblocks_file;
  int32_t nmblocks_dim;
};
void DATA_BLOCKS(run_context& ctx, const blocks_of_file& fb, double twindow_minutes, double tstep_min,
                 std::span<const std::array<double, 2>> elim, double t_origin, std::string_view file_name);

// DATA_WINDOWS: the step between the merge and the analysis.  Reads from
// the options twindow, twindow_shift, ind_filt_reuse, tstep_min,
// ind_theosig, tvseg_length and the prediction arrays, and t_origin.
//   - Forms the windows of every block (the shifted-window variant when
//     ind_filt_reuse is 2 and twindow_shift differs from twindow, else the
//     standard variant), fills window_table, window_flags, nmwindows and
//     nmdata_window_max and replaces block_windows by the first and last
//     window of each block; writes the block table (standard variant) or
//     the block lines (shifted variant) and the summary on the run log.
//   - One window: the console warning and the continue/stop question; no
//     window at all: a message and the end of the run (planned_stop).
//   - channel_means: mean of each channel slot over all merged data.
//   - nontidal_interval(3), when 0: the default step, one cycle over the
//     record (deg/h), or over a time-variation segment.
//   - After a continued stand-alone prediction (nsteps_pred > 0): the
//     listing of observed against predicted values and the stop question.
void DATA_WINDOWS(run_context& ctx, option_state& st, data_series& ds);

// The listing of observed against predicted values (run log): every datum
// from `d_first` to `d_last` whose epoch lies within 0.05 h of a
// prediction epoch (within half the sampling interval when that is less)
// and is the datum nearest to it, with the prediction, the residual and its
// absolute value; then, with every file flushed, the normal-end line and
// the stop question ("co" goes on).
void LIST_OBSERVED_PREDICTED(run_context& ctx, const option_state& st, const data_series& ds, int32_t d_first,
                             int32_t d_last);

// A data series that cannot be built: writes the message (console and run
// log) and ends the run (planned_stop, after "stop execution, time used:").
[[noreturn]] void stop_data_input(run_context& ctx, const std::string& message);

}  // namespace qor

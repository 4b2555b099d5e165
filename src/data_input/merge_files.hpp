// Merging the data files and their channels into the data series, with the
// channel combination, the eliminated intervals, the time lag between
// channel slots 1 and 2, the extra (Z) channels and the jump epochs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "data_input/file_arrays.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The name of data file f (1-based) as the list file gives it, up to its
// first blank.
std::string file_name_of(const options_record& rec, int32_t f);
// An epoch as the data lines show it, "yyyymmdd hhmmss" (an epoch outside
// the calendar shows as zeros).
std::string epoch_text(double thr);

// MERGE_DATA_FILE: appends data file f (1-based) to the data series, right
// after it has been read into `fa`.  Before anything of it is merged, a
// file that starts at or before the last epoch of a file merged before it
// (the two overlap in time, or are not in time order) is told with both
// files and their spans (file_spans), and the continue/stop question
// follows; continued, the file is merged as it is:
//   1. the channel combination (channel_combination) replaces one column of
//      fa by a linear combination of columns 1 to 10;
//   2. t_origin := the first epoch of the file when no option set it;
//   3. the file's eliminated intervals are made absolute, clipped to the
//      file's data, stored back into the options and listed on the run log;
//   4. DATA_BLOCKS cuts them out of the file's blocks and drops blocks
//      shorter than one window;
//   5. the file's blocks follow the merged blocks (block_windows,
//      file_blocks); every datum of the file goes into the channel slots
//      (single precision; slot 2 times factor_file(f)), the epochs, the
//      time corrections and the extra channels; channel_names takes the unit
//      texts of the file's columns;
//   6. a time lag of nlag_channel2 samples pairs slot 2 with slot 1 of
//      |lag| samples later (lag > 0) or earlier (lag < 0) inside each block
//      of this file, which loses |lag| data at its end.
// A file without data, data or blocks that do not fit the series, and a
// channel slot or extra channel that names a column the file does not have
// end the run with a message naming the file (planned_stop).
void MERGE_DATA_FILE(run_context& ctx, option_state& st, data_series& ds, file_arrays& fa, int32_t f);

// The same for a file read from its cache straight into the series, after
// the data merged before (READ_DATA_FILE with a place): the combination
// was made as the data were read (a refused one is told here), then steps
// 2 to 6 on the data in place.
void MERGE_PLACED_FILE(run_context& ctx, option_state& st, data_series& ds, placed_file& pf, int32_t f);

// MERGE_END: after the last file.  Shifts each extra channel k by
// nlag_z_channels(k) samples over the whole series and completes the jump
// epochs: thr_jumps(0) := the first, thr_jumps(nmjumps_2 + 1) := the last
// merged epoch, relative jump epochs made absolute.  An empty series and
// more jumps than the table holds end the run with a message.
void MERGE_END(run_context& ctx, option_state& st, data_series& ds);

// Step 1 alone: the channel combination of file f (named in messages).  A
// target column outside the file's columns refuses the combination with a
// message and the continue/stop question.
void COMBINE_CHANNELS(run_context& ctx, const options_record& rec, file_arrays& fa, const std::string& file_name);

// The target column of the channel combination (0 or less: none), and the
// value of the combination at one datum from the values v(1), v(2), ... of
// its columns (columns 1 to min(ncol, 10) take part).
int32_t combination_target(const options_record& rec);
template <class V>
double combination_value(const options_record& rec, int32_t ncol, V v) {
  const auto& cc = rec.channel_combination;
  const int32_t ncoef = std::min<int32_t>(ncol, opt_limits::combination - 1);
  double s = 0.0;
  for (int32_t j = 1; j <= ncoef; ++j) {
    const double c = cc[static_cast<std::size_t>(j)];
    if (c != 0.0) s += c * v(j);
  }
  return s;
}

// Step 3 alone: makes the eliminated intervals of file f absolute and
// clipped (stored back into rec) and lists them on the run log.
void LIST_ELIM_INTERVALS(run_context& ctx, options_record& rec, double t_origin, const file_arrays& fa, int32_t f);
// The same with the first and the last epoch of the file's data.
void LIST_ELIM_INTERVALS(run_context& ctx, options_record& rec, double t_origin, double thr_first, double thr_last,
                         int32_t f);

}  // namespace qor

// Allocation of the data series.

#include "records/data_series.hpp"

#include <algorithm>

#include "shared/allocate.hpp"
#include "shared/calendar.hpp"

namespace qor {

void data_series::allocate(int32_t nmdata, int32_t nchannels, int32_t nmblocks_max, int32_t nfiles,
                           int32_t nm_z_channels) {
  nmdata_max = nmdata;
  nm_channels = nchannels;
  nmblocks_dim = nmblocks_max;
  nm_files = nfiles;
  // A negative count of extra channels is clamped to 0.
  nm_z_dim = std::max<int32_t>(nm_z_channels, 0);
  // Without extra channels zobs keeps a single datum column, so z(k, 1) still lands inside the
  // array.
  nmdata_z = nm_z_channels > 0 ? nmdata : 1;
  const auto n = static_cast<std::size_t>(nmdata);
  // New zero-filled arrays, whose pages come as the data fill them.
  allocate_zeroed(yobs, n * static_cast<std::size_t>(nchannels), "yobs, the channels of the data series");
  allocate_zeroed(thr_data, n, "thr_data, the epochs of the data series");
  allocate_zeroed(itime_corr, n, "itime_corr, the time corrections of the data series");
  // zobs has nm_z_dim + 1 rows because row 0 is kept. For example, 2 extra channels over 1000 data
  // give 3 * 1000 = 3000 floats.
  allocate_zeroed(zobs, static_cast<std::size_t>(nm_z_dim + 1) * static_cast<std::size_t>(nmdata_z),
                  "zobs, the extra channels of the data series");
  allocate_array(zobs_work, static_cast<std::size_t>(nm_z_dim + 1), 0.0f, "the work array of the extra channels");
  allocate_array(block_windows, 2 * static_cast<std::size_t>(nmblocks_max), int32_t{0},
                 "block_windows, the blocks of the data series");
  allocate_array(file_blocks, 2 * static_cast<std::size_t>(nfiles), int32_t{0}, "file_blocks, the blocks of each file");
  // Spans start at t_not_set, which marks a file that is not yet merged.
  allocate_array(file_spans, 2 * static_cast<std::size_t>(nfiles), t_not_set, "file_spans, the epochs of each file");
  // The window tables are emptied, not sized; allocate_windows sizes them once the number of
  // windows is known.
  window_table.clear();
  window_flags.clear();
  filled_stretches.clear();
  channel_names.fill(std::string(20, ' '));
  channel_means.fill(0.0);
  // The counts are reset, so a repeated allocation starts from an empty series.
  nmdata_all = 0;
  nmblocks = 0;
  nmwindows = 0;
  nmdata_window_max = 0;
}

}  // namespace qor

// Allocation of the data series.

#include "records/data_series.hpp"

#include <algorithm>

namespace qor {

void data_series::allocate(int32_t nmdata, int32_t nchannels, int32_t nmblocks_max, int32_t nfiles,
                           int32_t nm_z_channels) {
  nmdata_max = nmdata;
  nm_channels = nchannels;
  nmblocks_dim = nmblocks_max;
  nm_files = nfiles;
  nm_z_dim = std::max<int32_t>(nm_z_channels, 0);
  nmdata_z = nm_z_channels > 0 ? nmdata : 1;
  const auto n = static_cast<std::size_t>(nmdata);
  yobs.assign(n * static_cast<std::size_t>(nchannels), 0.0f);
  thr_data.assign(n, 0.0);
  itime_corr.assign(n, 0);
  zobs.assign(static_cast<std::size_t>(nm_z_dim + 1) * static_cast<std::size_t>(nmdata_z), 0.0f);
  zobs_work.assign(static_cast<std::size_t>(nm_z_dim + 1), 0.0f);
  block_windows.assign(2 * static_cast<std::size_t>(nmblocks_max), 0);
  file_blocks.assign(2 * static_cast<std::size_t>(nfiles), 0);
  window_table.clear();
  window_flags.clear();
  channel_names.fill(std::string(20, ' '));
  channel_means.fill(0.0);
  nmdata_all = 0;
  nmblocks = 0;
  nmwindows = 0;
  nmdata_window_max = 0;
}

}  // namespace qor

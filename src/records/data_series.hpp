// The data series: the observations of all selected data files merged into
// one record, with their epochs, time corrections, blocks without gaps and
// time windows.  The data input builds it (MERGE_DATA_FILE for each file,
// then MERGE_END and DATA_WINDOWS); the analysis and everything it calls
// read it.
//
// Index conventions: the accessors take the program's indices, 1-based, in
// the program's order; the tables of two dimensions are held with the first
// index running fastest:
//   y(i, k)      observation of datum i in channel slot k (slot 1 the
//                analysed channel, further slots the regression channels),
//                single precision on purpose: the observations are stored
//                as the instruments deliver them and are never summed here;
//   thr(i)       epoch of datum i, absolute hours since 1900-01-01 00:00;
//   itime(i)     time correction of datum i, hundredths of a second;
//   block(j, b)  j = 1 first, 2 last window of block b (while the files are
//                merged: first and last datum);
//   file_block(j, f) first and last block of data file f;
//   file_span(j, f)  j = 1 first, 2 last epoch of the data of file f as
//                they were read (-9.0e9 while the file is not merged);
//   window(j, w) j = 1 first datum, 2 last datum, 3 data file of window w;
//   flag(w)      0 for a window whose data are not evenly spaced, else its
//                running number among the evenly spaced windows;
//   z(k, i)      extra channel k (0 .. nm_z_dim, element 0 unused here) at
//                datum i.
// A block without windows holds the empty range first = last + 1.
//
// filled_stretches lists the stretches of the analysed channel (slot 1)
// that are no observations: consecutive data on an even step that lie on a
// straight line (a constant included) to within the resolution of their
// values, as a gap filled by interpolation gives them, while the data
// beside them lie far from that line.  The data input finds them; under
// interval weights the windows that hold one are left out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/allocate.hpp"


namespace qor {

struct run_context;
struct option_state;

// A stretch of filled data: its first and last datum (indices of the
// series) and its data file.  Its end points are usually the real data the
// line was drawn between.
struct filled_stretch {
  int32_t first = 0;
  int32_t last = 0;
  int32_t file = 0;
};

struct data_series {
  static constexpr int32_t max_slots = 6;       // analysed channel + regression channels
  static constexpr int32_t max_z_channels = 6;  // extra (Z) channels
  static constexpr int32_t name_slots = 10;     // channel_names, channel_means

  // Dimensions fixed when the series is allocated.
  int32_t nmdata_max = 0;    // leading dimension of yobs, thr_data, itime_corr (and zobs)
  int32_t nm_channels = 0;   // channel slots held in yobs
  int32_t nmblocks_dim = 0;  // capacity of block_windows: nmblocks_max at allocation
  int32_t nm_files = 0;      // data files (file_blocks)
  int32_t nm_z_dim = 0;      // extra channels held in zobs (its own count: the option may change later)
  int32_t nmdata_z = 1;      // nmdata_max with extra channels, else 1

  zeroed_vector<float> yobs;          // (nmdata_max, nm_channels)
  zeroed_vector<double> thr_data;     // (nmdata_max)
  zeroed_vector<int32_t> itime_corr;  // (nmdata_max)
  std::vector<int32_t> block_windows; // (2, nmblocks_max)
  std::vector<int32_t> file_blocks;   // (2, nm_files)
  std::vector<double> file_spans;     // (2, nm_files)
  std::vector<int32_t> window_table;  // (3, nmwindows)
  std::vector<int32_t> window_flags;  // (nmwindows)
  zeroed_vector<float> zobs;          // (0:nm_z_dim, nmdata_z)
  std::vector<float> zobs_work;       // (0:nm_z_dim): work array of the extra channels
  std::vector<filled_stretch> filled_stretches;  // in the order of their files and data

  int32_t nmdata_all = 0;         // merged data (index of the last datum)
  int32_t nmblocks = 0;           // blocks of all files
  int32_t nmwindows = 0;          // time windows
  int32_t nmdata_window_max = 0;  // one more than the largest number of data in a window

  std::array<std::string, name_slots> channel_names;  // text20: unit text of each slot
  std::array<double, name_slots> channel_means{};     // mean of yobs over all merged data

  data_series() {
    for (auto& t : channel_names) t = std::string(20, ' ');
  }

  // Sizes every table (values 0, counts 0, blank names); the windows come
  // later.  nmblocks_max sizes block_windows and stays its capacity.
  void allocate(int32_t nmdata, int32_t nchannels, int32_t nmblocks_max, int32_t nfiles, int32_t nm_z_channels);
  // Sizes the window table and the flags for n windows.
  void allocate_windows(int32_t n) {
    allocate_array(window_table, 3 * static_cast<std::size_t>(n), int32_t{0}, "window_table, the time windows");
    allocate_array(window_flags, static_cast<std::size_t>(n), int32_t{0}, "window_flags, the flags of the time windows");
  }
  // Frees every table (when the analysis has returned).
  void release() { *this = data_series(); }

  // Bytes held by the tables (their allocated capacity).
  std::size_t storage_bytes() const {
    return yobs.capacity() * sizeof(float) + thr_data.capacity() * sizeof(double) +
           itime_corr.capacity() * sizeof(int32_t) + block_windows.capacity() * sizeof(int32_t) +
           file_blocks.capacity() * sizeof(int32_t) + file_spans.capacity() * sizeof(double) +
           window_table.capacity() * sizeof(int32_t) + window_flags.capacity() * sizeof(int32_t) +
           zobs.capacity() * sizeof(float) + zobs_work.capacity() * sizeof(float) +
           filled_stretches.capacity() * sizeof(filled_stretch);
  }

  // True when window w holds a datum of a filled stretch other than the
  // stretch's end points.
  bool window_holds_filled_data(int32_t w) const {
    const int32_t first = window(1, w), last = window(2, w);
    for (const filled_stretch& s : filled_stretches)
      if (std::max(first, s.first + 1) <= std::min(last, s.last - 1)) return true;
    return false;
  }

  float& y(int32_t i, int32_t k) { return yobs[at(k - 1, nmdata_max) + idx(i)]; }
  float y(int32_t i, int32_t k) const { return yobs[at(k - 1, nmdata_max) + idx(i)]; }
  double& thr(int32_t i) { return thr_data[idx(i)]; }
  double thr(int32_t i) const { return thr_data[idx(i)]; }
  int32_t& itime(int32_t i) { return itime_corr[idx(i)]; }
  int32_t itime(int32_t i) const { return itime_corr[idx(i)]; }
  int32_t& block(int32_t j, int32_t b) { return block_windows[at(b - 1, 2) + idx(j)]; }
  int32_t block(int32_t j, int32_t b) const { return block_windows[at(b - 1, 2) + idx(j)]; }
  int32_t& file_block(int32_t j, int32_t f) { return file_blocks[at(f - 1, 2) + idx(j)]; }
  int32_t file_block(int32_t j, int32_t f) const { return file_blocks[at(f - 1, 2) + idx(j)]; }
  double& file_span(int32_t j, int32_t f) { return file_spans[at(f - 1, 2) + idx(j)]; }
  double file_span(int32_t j, int32_t f) const { return file_spans[at(f - 1, 2) + idx(j)]; }
  int32_t& window(int32_t j, int32_t w) { return window_table[at(w - 1, 3) + idx(j)]; }
  int32_t window(int32_t j, int32_t w) const { return window_table[at(w - 1, 3) + idx(j)]; }
  int32_t& flag(int32_t w) { return window_flags[idx(w)]; }
  int32_t flag(int32_t w) const { return window_flags[idx(w)]; }
  float& z(int32_t k, int32_t i) { return zobs[at(i - 1, nm_z_dim + 1) + static_cast<std::size_t>(k)]; }
  float z(int32_t k, int32_t i) const { return zobs[at(i - 1, nm_z_dim + 1) + static_cast<std::size_t>(k)]; }

 private:
  static std::size_t idx(int32_t i) { return static_cast<std::size_t>(i - 1); }
  static std::size_t at(int32_t n, int32_t stride) {
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(stride);
  }
};

}  // namespace qor

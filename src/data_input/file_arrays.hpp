// The reading arrays of one data file: what every reader (and the binary
// cache) fills for the data input driver, and what the merge into the data
// series takes from.
//
// Sizes: nmdata_dim data (nmdata_max, or the dimension stored in a cache),
// nm_columns values per datum (nm_inp_columns), nmblocks_dim blocks
// (nmblocks_max).  Indices in the accessors are the program's, 1-based;
// file_values is held column by column (first index fastest), the order in
// which the cache stores it.  The data arrays take their memory as the data
// fill them (zeroed_vector): a large nmdata_max costs nothing beyond the
// data read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/allocate.hpp"

namespace qor {

struct file_arrays {
  int32_t nmdata_dim = 0;    // capacity: data per column
  int32_t nm_columns = 0;    // values per datum
  int32_t nmblocks_dim = 0;  // capacity of the block table

  zeroed_vector<double> file_values;  // (nmdata_dim, nm_columns): corrected values
  zeroed_vector<double> file_thr;     // (nmdata_dim): epoch, absolute hours since 1900
  zeroed_vector<int32_t> file_itime;  // (nmdata_dim): time correction, hundredths of a second
  std::vector<int32_t> block_table;  // (2, nmblocks_dim): first and last datum of each block
  int32_t nmdata_file = 0;           // data stored
  int32_t nmblocks_file = 0;         // blocks stored
  // Columns the file itself holds: the last value field with text in any of
  // its data records (a reader of fixed fields reads a field past the end
  // of a record as 0); -1 when the reader does not tell.
  int32_t nm_columns_held = -1;

  file_arrays() = default;
  file_arrays(int32_t nmdata, int32_t ncolumns, int32_t nmblocks) { allocate(nmdata, ncolumns, nmblocks); }

  // Sizes the arrays (all values 0) and empties the counts.
  void allocate(int32_t nmdata, int32_t ncolumns, int32_t nmblocks) {
    nmdata_dim = nmdata;
    nm_columns = ncolumns;
    nmblocks_dim = nmblocks;
    const auto n = static_cast<std::size_t>(nmdata);
    allocate_zeroed(file_values, n * static_cast<std::size_t>(ncolumns), "file_values, the values of one data file");
    allocate_zeroed(file_thr, n, "file_thr, the epochs of one data file");
    allocate_zeroed(file_itime, n, "file_itime, the time corrections of one data file");
    allocate_array(block_table, 2 * static_cast<std::size_t>(nmblocks), int32_t{0},
                   "block_table, the blocks of one data file");
    nmdata_file = 0;
    nmblocks_file = 0;
    nm_columns_held = -1;
  }
  // Frees the storage (after the file has been merged).
  void release() {
    *this = file_arrays();
  }

  // value(i, c): column c of datum i.
  double& value(int32_t i, int32_t c) {
    return file_values[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nmdata_dim) +
                       static_cast<std::size_t>(i - 1)];
  }
  double value(int32_t i, int32_t c) const {
    return file_values[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nmdata_dim) +
                       static_cast<std::size_t>(i - 1)];
  }
  // Column c whole (nmdata_dim values).
  std::span<double> column(int32_t c) {
    return std::span<double>(file_values).subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nmdata_dim),
                                                  static_cast<std::size_t>(nmdata_dim));
  }
  double& thr(int32_t i) { return file_thr[static_cast<std::size_t>(i - 1)]; }
  double thr(int32_t i) const { return file_thr[static_cast<std::size_t>(i - 1)]; }
  int32_t& itime(int32_t i) { return file_itime[static_cast<std::size_t>(i - 1)]; }
  int32_t itime(int32_t i) const { return file_itime[static_cast<std::size_t>(i - 1)]; }
  // block(1, b) is the first, block(2, b) the last datum of block b.
  int32_t& block(int32_t j, int32_t b) {
    return block_table[2 * static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(j - 1)];
  }
  int32_t block(int32_t j, int32_t b) const {
    return block_table[2 * static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(j - 1)];
  }
};

// A file read from its cache straight into the data series, right after
// the data merged before: its epochs, time corrections, channel slots and
// extra channels are in place there.  What the merge needs besides them.
struct placed_file {
  int32_t nmdata_file = 0;
  int32_t nm_columns = 0;            // columns of the cache
  int32_t nmblocks_dim = 0;          // capacity of the block table (the cache's nmblocks_max)
  int32_t nmblocks_file = 0;         // blocks stored
  std::vector<int32_t> block_table;  // (2, nmblocks_dim): first and last datum of each block
  bool combination_refused = false;  // the channel combination named a column the cache does not have
};

}  // namespace qor

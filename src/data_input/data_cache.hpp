// The binary cache of a data file: its per-file arrays in two records of a
// file of binary records beside it (the data file's name with the extension
// ".unf"), so that a later run reads a file of any format in two reads.
//
// Record 1: cache_dim (the data dimension of record 2), nmdata_file,
//           nm_inp_columns, ind_filt_reuse, nmblocks_max, nmblocks_file
//           (six int32).
// Record 2: file_values (cache_dim x nm_inp_columns doubles, column by
//           column), file_thr (cache_dim doubles), file_itime (cache_dim
//           int32), block_table whole (2 x nmblocks_max int32).
// The program writes cache_dim = nmdata_file (the data of the file, not
// the nmdata_max of the run that read it); a cache of an earlier version,
// whose cache_dim is the nmdata_max of its run and whose arrays are whole,
// reads the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data_input/file_arrays.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The cache name of a data file name (a blank-padded 80-character buffer;
// the name ends at its first blank): the extension of the file-name part
// (from the last "." after the last folder separator) is replaced by
// ".unf", or ".unf" is appended when the file name has no extension.
// `p` is the 1-based position where ".unf" begins; the listing lines show
// the first p + 4 characters of a name.  `fits` is false when the cache
// name would not fit into 80 characters.
struct cache_name_result {
  std::string name;  // 80 characters, blank-padded
  int32_t p = 0;
  bool fits = true;
};
cache_name_result CACHE_NAME(std::string_view dname);

// The first record of a cache.
struct cache_header {
  int32_t cache_dim = 0;
  int32_t nmdata_file = 0;
  int32_t nm_inp_columns = 0;
  int32_t ind_filt_reuse = 0;
  int32_t nmblocks_max = 0;
  int32_t nmblocks_file = 0;
};

// Writes the two records of the arrays `fa` on the unit, with the data of
// the file as the dimension (cache_dim = nmdata_file) and ind_filt_reuse of
// the run; the arrays are written from where they lie.
void WRITE_CACHE(run_context& ctx, int32_t unit, const file_arrays& fa, int32_t ind_filt_reuse);

// A cache read piece by piece, each piece straight into its place.  The
// constructor reads and checks record 1 and the size of the file (the
// refusals of READ_CACHE, in its order) and begins record 2; the pieces of
// record 2 may then be read in any order, each byte once.
class cache_reader {
 public:
  cache_reader(run_context& ctx, int32_t unit);
  const cache_header& header() const { return h_; }
  // The nmdata_file epochs; epochs that are no numbers or do not ascend are
  // refused.
  void read_epochs(std::span<double> thr);
  // The nmdata_file time corrections.
  void read_time_corrections(std::span<int32_t> itime);
  // The block table whole (2 x nmblocks_max values).
  void read_block_table(std::span<int32_t> block_table);
  // Data first .. first + size - 1 (1-based) of column c.
  void read_values(int32_t c, int32_t first, std::span<double> into);
  // A value of column c at datum i that is no number refuses the cache;
  // of several, the first column's first is named.
  [[noreturn]] void refuse_value(int32_t c, int32_t i) const;
  // The blocks must lie within the data, in order; then the length after
  // record 2 is checked.
  void finish(std::span<const int32_t> block_table);
  [[noreturn]] void refuse(const std::string& why) const;

 private:
  run_context& ctx_;
  int32_t unit_;
  cache_header h_;
};

// READ_CACHE after its record 1: record 2 of the reader into `fa`, sized
// from record 1.
cache_header READ_CACHE_ARRAYS(cache_reader& cr, file_arrays& fa);

// The data count of the cache `name` (its record 1) for sizing the series
// before the caches are read; -1 when it cannot be told (no such file, or a
// first record that is not one of a cache), which READ_CACHE then reports.
int64_t cache_data_count(std::string_view name);

// Reads the two records from the unit into `fa`, sized from record 1, and
// returns record 1.  A record of the wrong length (checked before it is
// read), a file whose size is not that of the two records, counts that do
// not fit their dimensions (or more than 20 columns), epochs that are not
// numbers or do not ascend, values that are not numbers, a block table that
// does not point into the data, or a file that ends before both records are
// complete are run-time input errors naming the cache.
cache_header READ_CACHE(run_context& ctx, int32_t unit, file_arrays& fa);

}  // namespace qor

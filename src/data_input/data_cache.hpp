// The binary cache of a data file: its per-file arrays in two records of a
// file of binary records beside it (the data file's name with the extension
// ".unf"), so that a later run reads a file of any format in two reads.
//
// Record 1: cache_dim (the data dimension at writing), nmdata_file,
//           nm_inp_columns, ind_filt_reuse, nmblocks_max, nmblocks_file
//           (six int32).
// Record 2: file_values whole (cache_dim x nm_inp_columns doubles, column
//           by column), file_thr whole (cache_dim doubles), file_itime whole
//           (cache_dim int32), block_table whole (2 x nmblocks_max int32).
#pragma once

#include <cstdint>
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

// Writes the two records of the arrays `fa` (their whole allocated size) on
// the unit, with ind_filt_reuse of the run.
void WRITE_CACHE(run_context& ctx, int32_t unit, const file_arrays& fa, int32_t ind_filt_reuse);

// Reads the two records from the unit into `fa`, sized from record 1, and
// returns record 1.  A record of the wrong length (checked before it is
// read), a file whose size is not that of the two records, counts that do
// not fit their dimensions (or more than 20 columns), epochs that are not
// numbers or do not ascend, values that are not numbers, a block table that
// does not point into the data, or a file that ends before both records are
// complete are run-time input errors naming the cache.
cache_header READ_CACHE(run_context& ctx, int32_t unit, file_arrays& fa);

}  // namespace qor

// DATA_INP: the data input driver.
//
// Forces the format word "UNF" when several files are selected (each of
// them must then have been read alone in an earlier run, which wrote its
// cache), writes ">start data input:" on the run log, and for each file:
// reads it (READ_DATA_FILE), merges it into the series (MERGE_DATA_FILE,
// which refuses a file without data and data or blocks that do not fit the
// series) and frees its reading arrays.  The series (the channel slots,
// nmblocks_max blocks of the option's value, the extra channels) holds the
// data of the files: with a formatted format word those of the file read,
// once it is read; from caches those that their first records announce,
// read straight into the series.  Either way at most nmdata_max.  After
// the last file MERGE_END adds the extra channels and the jump epochs,
// CHECK_CHANNEL_INFORMATION tells the channels that carry no information
// (and leaves such regression and Z channels out), FIND_FILLED_STRETCHES
// records and tells the stretches of slot 1 that lie on a straight line
// (filled in, not observed), and the series is returned.
//
// In the theoretical-signal mode with a formatted format word the synthetic
// series has 1000 data; nmdata_max is raised to 1000 for that run when it
// is smaller, so that every array holds them.

#include <algorithm>
#include <string>

#include "data_input/channel_information.hpp"
#include "data_input/data_cache.hpp"
#include "data_input/data_inp.hpp"
#include "data_input/filled_stretches.hpp"
#include "data_input/merge_files.hpp"
#include "records/data_series.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

[[noreturn]] void refuse(run_context& ctx, const std::string& msg) {
  write_line(ctx, 6, msg);
  write_line(ctx, 7, msg);
  stop_run(ctx);
}

}  // namespace

data_series DATA_INP(run_context& ctx, option_state& st) {
  options_record& rec = st.rec;
  common_options& com = st.com;
  if (rec.nm_files < 1 || rec.nm_files > opt_limits::files)
    refuse(ctx, " the number of data files " + std::to_string(rec.nm_files) + " is outside 1 to 20");
  if (rec.nmdata_max < 1) refuse(ctx, " nmdata_max " + std::to_string(rec.nmdata_max) + " leaves no place for data");
  if (rec.nm_inp_columns < 1)
    refuse(ctx, " nm_inp_columns " + std::to_string(rec.nm_inp_columns) + " leaves no column for the data");
  if (rec.nm_channels < 1 || rec.nm_channels > opt_limits::channel_slots)
    refuse(ctx, " the number of channel slots " + std::to_string(rec.nm_channels) + " is outside 1 to 6");
  if (rec.nmblocks_max < 0) rec.nmblocks_max = 0;
  if (rec.nm_files > 1) rec.data_format_word = "UNF       ";
  std::string word = rec.data_format_word;
  int n_up = static_cast<int>(word.size());
  LETTERS(word, n_up);
  if (rec.ind_theosig >= 1 && !contains(word, "UNF"))
    rec.nmdata_max = std::max<int32_t>(rec.nmdata_max, 1000);

  // The block table keeps the size the option gives, also when a cache
  // brings a value of its own.
  const int32_t nmblocks_dim = std::max<int32_t>(rec.nmblocks_max, 1);
  data_series ds;
  double t = 0.0;
  TIMESEC(ctx, ">start data input:", t, 7);

  int32_t thin_seed = 0;  // the thinning seed lives for the run
  file_arrays fa;
  if (starts_with(word, "UNF")) {
    // From the caches: the series is sized for the data their first
    // records announce (nmdata_max at most: more are refused by the
    // merge), and each cache is read straight into its place.
    int64_t total = 0;
    for (int32_t f = 1; f <= rec.nm_files && total >= 0; ++f) {
      const cache_name_result cache = CACHE_NAME(pad(rec.data_files[static_cast<std::size_t>(f - 1)], 80));
      const int64_t n = cache.fits ? cache_data_count(cache.name) : -1;
      total = n < 0 ? -1 : total + n;
    }
    const int32_t nmdata =
        total < 0 ? rec.nmdata_max : static_cast<int32_t>(std::clamp<int64_t>(total, 1, rec.nmdata_max));
    ds.allocate(nmdata, rec.nm_channels, nmblocks_dim, rec.nm_files, com.nm_z_channels);
    for (int32_t f = 1; f <= rec.nm_files; ++f) {
      placed_file pf;
      if (READ_DATA_FILE(ctx, st, f, fa, thin_seed, &ds, &pf))
        MERGE_PLACED_FILE(ctx, st, ds, pf, f);
      else
        MERGE_DATA_FILE(ctx, st, ds, fa, f);
      fa.release();
    }
  } else {
    // A file read through its reader (there is one: several files are
    // always read from their caches) gives the series its data count.
    READ_DATA_FILE(ctx, st, 1, fa, thin_seed);
    ds.allocate(std::clamp(fa.nmdata_file, 1, rec.nmdata_max), rec.nm_channels, nmblocks_dim, rec.nm_files,
                com.nm_z_channels);
    MERGE_DATA_FILE(ctx, st, ds, fa, 1);
    fa.release();
  }
  MERGE_END(ctx, st, ds);
  // Channels without information and stretches filled in, not observed
  // (not in the theoretical-signal mode, whose series is no record to
  // analyse).
  if (rec.ind_theosig < 1) {
    CHECK_CHANNEL_INFORMATION(ctx, st, ds);
    FIND_FILLED_STRETCHES(ctx, rec, ds);
  }
  return ds;
}

}  // namespace qor

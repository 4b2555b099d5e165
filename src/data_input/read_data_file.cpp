// READ_DATA_FILE: one selected data file into its reading arrays, through
// the reader of its format word or from its binary cache.
//
// Formatted read (the format word does not contain "UNF"):
//   ">input formatted data file: " and the name (run log, console), the
//   reader, ">end formatted data input"; then the cache is written beside
//   the data file (">output UNformatted data file: ", ">end UNformatted
//   output").  nm_artif_w is set to 0 afterwards: the waves are in the data
//   and in the cache.  A file from which no datum was read gets no cache
//   (an earlier cache of it stays as it was).  In the theoretical-signal
//   mode no file is opened and no cache written: the series is 1000 hourly
//   data with the values 1, 2, ..., 1000 in column 1, from thr_pred1 (or
//   from the first absolute-gravity epoch), in one block.
// Cache read (the format word begins with "UNF"):
//   ">unformatted data file used: " on the run log, the two records (the
//   cache's own nm_inp_columns, ind_filt_reuse and nmblocks_max replace the
//   options), the noise of W-SIGMA and the test waves added to column 1,
//   "> end UNformatted input".
// The listing lines show the first p + 4 characters of a name, p being the
// position of the "." of its extension.
//
// A format word that names no reader, or contains "UNF" without beginning
// with it, reads nothing: a message names it and the run ends (status 0).
// A cache older than its data file is announced with the continue/stop
// question before it is read.

#include <algorithm>
#include <filesystem>
#include <string>

#include "data_input/data_cache.hpp"
#include "data_input/data_inp.hpp"
#include "data_input/reader_options.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/random.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t theosig_data = 1000;

std::string shown(std::string_view name80, int32_t p) {
  return std::string(name80.substr(0, std::min<std::size_t>(name80.size(), static_cast<std::size_t>(p) + 4)));
}

void both(run_context& ctx, const fmt::format& f, std::string_view label, const std::string& name) {
  WRITE(ctx, 7, f, label, name);
  WRITE(ctx, 6, f, label, name);
}

[[noreturn]] void refuse(run_context& ctx, const std::string& msg) {
  write_line(ctx, 6, msg);
  write_line(ctx, 7, msg);
  stop_run(ctx);
}

// True when the data file exists and was changed after its cache.
bool data_newer_than_cache(std::string_view data_name, std::string_view cache_name) {
  std::error_code e1, e2;
  const auto td = std::filesystem::last_write_time(host_path(data_name), e1);
  const auto tc = std::filesystem::last_write_time(host_path(cache_name), e2);
  return !e1 && !e2 && td > tc;
}

// The synthetic series of the theoretical-signal mode.
void synthetic_series(const options_record& rec, const common_options& com, file_arrays& fa) {
  double t1 = com.thr_pred1;
  if (rec.nm_abs_grav_obs > 0 && !rec.abs_grav_obs.empty()) t1 = rec.abs_grav_obs.front()[0];
  for (int32_t i = 1; i <= theosig_data; ++i) {
    fa.thr(i) = t1 + static_cast<double>(i - 1);
    fa.value(i, 1) = static_cast<double>(i);
    fa.itime(i) = 0;
  }
  fa.nmdata_file = theosig_data;
  fa.nmblocks_file = 1;
  fa.block(1, 1) = 1;
  fa.block(2, 1) = theosig_data;
}

}  // namespace

std::string_view reader_of_format(std::string_view word) {
  static constexpr std::string_view readers[] = {"DAK", "QOR", "TOLMA", "MAGNET", "SAN", "JIR"};
  for (std::string_view r : readers)
    if (starts_with(word, r)) return r;
  return {};
}

void READ_DATA_FILE(run_context& ctx, option_state& st, int32_t f, file_arrays& fa, int32_t& thin_seed) {
  static const fmt::format listing("(2A)");
  options_record& rec = st.rec;
  common_options& com = st.com;

  ctx.dname = pad(rec.data_files[static_cast<std::size_t>(f - 1)], 80);
  const cache_name_result cache = CACHE_NAME(ctx.dname);
  std::string word = pad(rec.data_format_word, 10);
  int n_up = 10;
  LETTERS(word, n_up);
  const bool formatted = !contains(word, "UNF");
  double t = 0.0;

  if (formatted) {
    const bool theosig = rec.ind_theosig >= 1;
    if (theosig) {
      fa.allocate(std::max(rec.nmdata_max, theosig_data), rec.nm_inp_columns, std::max(rec.nmblocks_max, 1));
      synthetic_series(rec, com, fa);
    } else {
      const std::string_view reader = reader_of_format(word);
      if (reader.empty())
        refuse(ctx, " no reader for the data format word \"" + std::string(rtrim(word)) + "\" (data file " +
                        std::string(name_before_blank(ctx.dname)) + ")");
      fa.allocate(rec.nmdata_max, rec.nm_inp_columns, rec.nmblocks_max);
      both(ctx, listing, ">input formatted data file: ", shown(ctx.dname, cache.p));
      const int32_t unit = OPEN(ctx, "inp", ctx.dname);
      const reader_options opt = reader_options_of(rec);
      if (reader == "DAK") {
        DATA_DAK(ctx, opt, unit, fa, com.t_origin, thin_seed);
      } else if (reader == "QOR") {
        DATA_QOR(ctx, opt, unit, fa, com.t_origin);
      } else if (reader == "TOLMA") {
        DATA_TOLMA(ctx, opt, unit, fa, com.t_origin);
      } else if (reader == "MAGNET") {
        DATA_MAGNET(ctx, opt, unit, fa, com.t_origin);
      } else if (reader == "SAN") {
        DATA_SANJUAN(ctx, opt, unit, fa, com.t_origin);
      } else {
        DATA_JIR(ctx, opt, unit, fa, com.t_origin);
      }
      // The waves are in the data now, and in the cache written from them.
      rec.nm_artif_w = 0;
    }
    TIMESEC(ctx, ">end formatted data input:", t, 6);
    // A file without data gets no cache: an earlier cache of the file stays.
    if (!theosig && fa.nmdata_file > 0) {
      if (!cache.fits)
        refuse(ctx, " the cache name of the data file " + std::string(name_before_blank(ctx.dname)) +
                        " does not fit into 80 characters");
      both(ctx, listing, ">output UNformatted data file: ", shown(cache.name, cache.p));
      const int32_t unit = OPEN(ctx, "out", cache.name);
      WRITE_CACHE(ctx, unit, fa, rec.ind_filt_reuse);
      TIMESEC(ctx, ">end UNformatted output:", t, 6);
    }
    return;
  }

  if (!starts_with(word, "UNF"))
    refuse(ctx, " no reader for the data format word \"" + std::string(rtrim(word)) + "\" (data file " +
                    std::string(name_before_blank(ctx.dname)) + ")");
  if (!cache.fits)
    refuse(ctx, " the cache name of the data file " + std::string(name_before_blank(ctx.dname)) +
                    " does not fit into 80 characters");
  WRITE(ctx, 7, listing, ">unformatted data file used: ", shown(cache.name, cache.p));
  if (data_newer_than_cache(ctx.dname, cache.name)) {
    const std::string msg = " the data file " + std::string(name_before_blank(ctx.dname)) +
                            " was changed after its cache " + std::string(name_before_blank(cache.name)) +
                            " was written";
    write_line(ctx, 6, msg);
    write_line(ctx, 7, msg);
    STG(ctx, "the cache may not hold the present data:");
  }
  const int32_t unit = OPEN(ctx, "inp", cache.name);
  const cache_header h = READ_CACHE(ctx, unit, fa);
  rec.nm_inp_columns = h.nm_inp_columns;
  rec.ind_filt_reuse = h.ind_filt_reuse;
  rec.nmblocks_max = h.nmblocks_max;
  if (rec.nm_w_sigma_param > 0)
    RANDOM_MOD(ctx.random, fa.file_values, h.cache_dim, h.nm_inp_columns, fa.nmdata_file, rec.w_sigma_param);
  const reader_options opt = reader_options_of(rec);
  if (opt.nm_artif_w > 0 && fa.nmdata_file > 0) {
    const double t1 = fa.thr(1);
    for (int32_t i = 1; i <= fa.nmdata_file; ++i) fa.value(i, 1) += added_waves(opt, fa.thr(i), t1);
  }
  TIMESEC(ctx, "> end UNformatted input:", t, 6);
}

}  // namespace qor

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
//   "> end UNformatted input".  Given a place in the data series, a cache
//   whose data fit after the data merged before is read straight into it
//   (epochs, time corrections, and the channel slots and extra channels
//   with the combination of the channels made datum by datum), a few
//   thousand data at a time, each byte once.
// The listing lines show the first p + 4 characters of a name, p being the
// position of the "." of its extension.
//
// A format word that names no reader, or contains "UNF" without beginning
// with it, reads nothing: a message names it and the run ends (status 0).
// A cache older than its data file is announced with the continue/stop
// question before it is read.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data_input/data_cache.hpp"
#include "data_input/data_inp.hpp"
#include "data_input/merge_files.hpp"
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

// True when file f of the cache h can go straight into the series: it has
// data, they fit after the data merged before, and every channel slot and
// extra channel names a column of the cache.  Otherwise the file is read
// into its arrays, and the merge tells what is wrong.
bool fits_in_place(const option_state& st, const data_series& ds, const cache_header& h, int32_t f) {
  if (h.nmdata_file < 1 || static_cast<int64_t>(ds.nmdata_all) + h.nmdata_file > ds.nmdata_max) return false;
  if (f < 1 || f > ds.nm_files || f > opt_limits::files) return false;
  if (ds.nm_channels < 1 || ds.nm_channels > data_series::max_slots || ds.nm_z_dim < 0 ||
      ds.nm_z_dim > data_series::max_z_channels)
    return false;
  for (int32_t k = 1; k <= ds.nm_channels; ++k) {
    const int32_t c = st.rec.channel(k, f);
    if (c < 1 || c > h.nm_inp_columns) return false;
  }
  for (int32_t k = 1; k <= ds.nm_z_dim; ++k) {
    const int32_t c = st.com.z_channel(k, f);
    if (c < 1 || c > h.nm_inp_columns) return false;
  }
  return true;
}

// Record 2 of the cache straight into the series after its ds.nmdata_all
// data, with what the reading and the merge do to each datum's values in
// their order: the noise of W-SIGMA and the test waves (column 1), the
// channel combination, then the channel slots (slot 2 times factor_file)
// and the extra channels in single precision.  The checks of READ_CACHE,
// in its order: epochs, values (the first column's first value that is no
// number), blocks.
void read_cache_in_place(run_context& ctx, const option_state& st, const reader_options& opt, cache_reader& cr,
                         data_series& ds, placed_file& pf, int32_t f) {
  const options_record& rec = st.rec;
  const common_options& com = st.com;
  const cache_header& h = cr.header();
  const int32_t n = h.nmdata_file;
  const int32_t ncol = h.nm_inp_columns;
  const auto m0 = static_cast<std::size_t>(ds.nmdata_all);
  cr.read_epochs(std::span<double>(ds.thr_data).subspan(m0, static_cast<std::size_t>(n)));

  const int32_t target = combination_target(rec);
  const bool combined = target > 0 && target <= ncol;
  pf.combination_refused = target > ncol;
  const double factor2 = rec.factor_file[static_cast<std::size_t>(f - 1)];
  const double t1 = ds.thr_data[m0];
  std::optional<noise_stream> noise;
  if (rec.nm_w_sigma_param > 0) noise.emplace(ctx.random, rec.w_sigma_param[0]);

  constexpr int32_t chunk = 16384;  // data of each column read at once
  std::vector<double> v(static_cast<std::size_t>(chunk) * static_cast<std::size_t>(ncol));
  std::vector<int32_t> first_bad(static_cast<std::size_t>(ncol) + 1, 0);
  for (int32_t i0 = 1; i0 <= n; i0 += chunk) {
    const int32_t len = std::min(chunk, n - i0 + 1);
    for (int32_t c = 1; c <= ncol; ++c) {
      double* col = v.data() + static_cast<std::size_t>(c - 1) * chunk;
      cr.read_values(c, i0, std::span<double>(col, static_cast<std::size_t>(len)));
      if (first_bad[static_cast<std::size_t>(c)] == 0)
        for (int32_t e = 0; e < len; ++e)
          if (!std::isfinite(col[e])) {
            first_bad[static_cast<std::size_t>(c)] = i0 + e;
            break;
          }
    }
    for (int32_t e = 0; e < len; ++e) {
      auto value = [&](int32_t c) -> double& { return v[static_cast<std::size_t>(c - 1) * chunk + e]; };
      const int32_t j = static_cast<int32_t>(m0) + i0 + e;  // datum of the series
      if (noise) value(1) += noise->next();
      if (opt.nm_artif_w > 0) value(1) += added_waves(opt, ds.thr(j), t1);
      if (combined) value(target) = combination_value(rec, ncol, value);
      for (int32_t k = 1; k <= ds.nm_channels; ++k) ds.y(j, k) = static_cast<float>(value(rec.channel(k, f)));
      // Slot 2 is scaled in double from its single-precision value.
      if (ds.nm_channels > 1) ds.y(j, 2) = static_cast<float>(static_cast<double>(ds.y(j, 2)) * factor2);
      for (int32_t k = 1; k <= ds.nm_z_dim; ++k) ds.z(k, j) = static_cast<float>(value(com.z_channel(k, f)));
    }
  }
  if (noise) noise->finish();
  for (int32_t c = 1; c <= ncol; ++c)
    if (first_bad[static_cast<std::size_t>(c)] > 0) cr.refuse_value(c, first_bad[static_cast<std::size_t>(c)]);

  cr.read_time_corrections(std::span<int32_t>(ds.itime_corr).subspan(m0, static_cast<std::size_t>(n)));
  pf.nmdata_file = n;
  pf.nm_columns = ncol;
  pf.nmblocks_dim = h.nmblocks_max;
  pf.nmblocks_file = h.nmblocks_file;
  pf.block_table.assign(2 * static_cast<std::size_t>(h.nmblocks_max), 0);
  cr.read_block_table(pf.block_table);
  cr.finish(pf.block_table);
}

}  // namespace

std::string_view reader_of_format(std::string_view word) {
  static constexpr std::string_view readers[] = {"DAK", "QOR", "TOLMA", "MAGNET", "SAN", "JIR"};
  for (std::string_view r : readers)
    if (starts_with(word, r)) return r;
  return {};
}

bool READ_DATA_FILE(run_context& ctx, option_state& st, int32_t f, file_arrays& fa, int32_t& thin_seed,
                    data_series* place, placed_file* placed) {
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
    return false;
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
  cache_reader cr(ctx, unit);
  const cache_header h = cr.header();
  rec.nm_inp_columns = h.nm_inp_columns;
  rec.ind_filt_reuse = h.ind_filt_reuse;
  rec.nmblocks_max = h.nmblocks_max;
  const reader_options opt = reader_options_of(rec);
  if (place != nullptr && placed != nullptr && fits_in_place(st, *place, h, f)) {
    read_cache_in_place(ctx, st, opt, cr, *place, *placed, f);
    TIMESEC(ctx, "> end UNformatted input:", t, 6);
    return true;
  }
  READ_CACHE_ARRAYS(cr, fa);
  if (rec.nm_w_sigma_param > 0)
    RANDOM_MOD(ctx.random, fa.file_values, h.cache_dim, h.nm_inp_columns, fa.nmdata_file, rec.w_sigma_param);
  if (opt.nm_artif_w > 0 && fa.nmdata_file > 0) {
    const double t1 = fa.thr(1);
    for (int32_t i = 1; i <= fa.nmdata_file; ++i) fa.value(i, 1) += added_waves(opt, fa.thr(i), t1);
  }
  TIMESEC(ctx, "> end UNformatted input:", t, 6);
  return false;
}

}  // namespace qor

// The binary cache of a data file.

#include "data_input/data_cache.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

cache_name_result CACHE_NAME(std::string_view dname) {
  const std::string_view name = name_before_blank(dname.substr(0, std::min<std::size_t>(dname.size(), 80)));
  // The file-name part begins after the last folder separator; its last "."
  // begins the extension.
  const auto sep = name.find_last_of("\\/");
  const std::size_t file_start = sep == std::string_view::npos ? 0 : sep + 1;
  const auto dot = name.rfind('.');
  const std::size_t cut = dot != std::string_view::npos && dot >= file_start ? dot : name.size();
  cache_name_result r;
  std::string full(name.substr(0, cut));
  full += ".unf";
  r.p = static_cast<int32_t>(cut) + 1;
  r.fits = full.size() < 80;  // the name needs its closing blank
  r.name = pad(full, 80);
  return r;
}

namespace {

constexpr std::size_t header_bytes = 6 * sizeof(int32_t);
constexpr uint64_t marker_bytes = 4;  // the length before and after each record

// Bytes of record 2 for the dimensions of record 1.
uint64_t body_bytes(const cache_header& h) {
  const uint64_t dim = static_cast<uint64_t>(h.cache_dim);
  return dim * static_cast<uint64_t>(h.nm_inp_columns) * sizeof(double) + dim * sizeof(double) +
         dim * sizeof(int32_t) + 2 * static_cast<uint64_t>(h.nmblocks_max) * sizeof(int32_t);
}

}  // namespace

void WRITE_CACHE(run_context& ctx, int32_t unit, const file_arrays& fa, int32_t ind_filt_reuse) {
  const cache_header h{fa.nmdata_dim, fa.nmdata_file, fa.nm_columns, ind_filt_reuse, fa.nmblocks_dim, fa.nmblocks_file};
  if (body_bytes(h) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw io_error(unit_name(ctx, unit) + ": the data arrays (" + std::to_string(body_bytes(h)) +
                   " bytes) are too large for one record of the cache");
  unf_writer r1;
  r1.put(h.cache_dim).put(h.nmdata_file).put(h.nm_inp_columns).put(h.ind_filt_reuse).put(h.nmblocks_max).put(
      h.nmblocks_file);
  write_unf(ctx, unit, r1);
  unf_writer r2;
  r2.put_array(std::span<const double>(fa.file_values))
      .put_array(std::span<const double>(fa.file_thr))
      .put_array(std::span<const int32_t>(fa.file_itime))
      .put_array(std::span<const int32_t>(fa.block_table));
  write_unf(ctx, unit, r2);
  // The cache stays open to the end of the run, but is complete on disk now.
  ctx.file(unit).flush();
}

cache_header READ_CACHE(run_context& ctx, int32_t unit, file_arrays& fa) {
  const std::string where = "the cache " + unit_name(ctx, unit);
  auto refuse = [&](const std::string& why) -> void {
    throw io_error(where + ": " + why + "; it does not belong to this data file or this program (write it anew "
                   "by reading the data file with its format word)");
  };
  unit_file& file = ctx.file(unit);
  std::vector<char> bytes;
  // Every record is checked against what it must hold before room is made
  // for it: a damaged length marker never sizes an allocation.
  if (!file.read_record(bytes, header_bytes)) refuse("it is empty");
  if (bytes.size() != header_bytes)
    refuse("record 1 has " + std::to_string(bytes.size()) + " bytes instead of " + std::to_string(header_bytes));
  unf_reader r1(bytes, unit_name(ctx, unit), 1);
  cache_header h;
  h.cache_dim = r1.get<int32_t>();
  h.nmdata_file = r1.get<int32_t>();
  h.nm_inp_columns = r1.get<int32_t>();
  h.ind_filt_reuse = r1.get<int32_t>();
  h.nmblocks_max = r1.get<int32_t>();
  h.nmblocks_file = r1.get<int32_t>();
  if (h.cache_dim < 1 || h.nmdata_file < 0 || h.nmdata_file > h.cache_dim)
    refuse("its counts of data (" + std::to_string(h.nmdata_file) + " of " + std::to_string(h.cache_dim) +
           ") do not fit");
  if (h.nm_inp_columns < 1 || h.nm_inp_columns > 20)
    refuse("it has " + std::to_string(h.nm_inp_columns) + " columns (1 to 20 are possible)");
  if (h.nmblocks_max < 0 || h.nmblocks_file < 0 || h.nmblocks_file > h.nmblocks_max)
    refuse("its counts of blocks (" + std::to_string(h.nmblocks_file) + " of " + std::to_string(h.nmblocks_max) +
           ") do not fit");

  // The file holds the two records and nothing else.
  const uint64_t body = body_bytes(h);
  if (body > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    refuse("record 1 announces " + std::to_string(body) + " bytes for record 2, more than one record holds");
  const uint64_t file_bytes = 2 * marker_bytes + header_bytes + 2 * marker_bytes + body;
  if (file.size_on_disk() != file_bytes)
    refuse("it has " + std::to_string(file.size_on_disk()) + " bytes, while its two records take " +
           std::to_string(file_bytes) + " bytes");
  if (!file.read_record(bytes, body)) refuse("it ends after record 1");
  if (bytes.size() != body)
    refuse("record 2 has " + std::to_string(bytes.size()) + " bytes, while record 1 announces " +
           std::to_string(body_bytes(h)));
  fa.allocate(h.cache_dim, h.nm_inp_columns, h.nmblocks_max);
  unf_reader r2(bytes, unit_name(ctx, unit), 2);
  r2.get_array(std::span<double>(fa.file_values));
  r2.get_array(std::span<double>(fa.file_thr));
  r2.get_array(std::span<int32_t>(fa.file_itime));
  r2.get_array(std::span<int32_t>(fa.block_table));
  fa.nmdata_file = h.nmdata_file;
  fa.nmblocks_file = h.nmblocks_file;
  // The epochs of the data are numbers that ascend, and the values numbers.
  for (int32_t i = 1; i <= fa.nmdata_file; ++i) {
    if (!std::isfinite(fa.thr(i))) refuse("the epoch of its datum " + std::to_string(i) + " is not a number");
    if (i > 1 && !(fa.thr(i) > fa.thr(i - 1)))
      refuse("its epochs do not ascend at datum " + std::to_string(i) + " (" + number_text(fa.thr(i)) + " after " +
             number_text(fa.thr(i - 1)) + " hours)");
  }
  for (int32_t c = 1; c <= fa.nm_columns; ++c)
    for (int32_t i = 1; i <= fa.nmdata_file; ++i)
      if (!std::isfinite(fa.value(i, c)))
        refuse("the value of column " + std::to_string(c) + " of its datum " + std::to_string(i) + " is not a number");
  // Every block must lie within the data, in order.
  int32_t last = 0;
  for (int32_t b = 1; b <= fa.nmblocks_file; ++b) {
    const int32_t b1 = fa.block(1, b), b2 = fa.block(2, b);
    if (b1 <= last || b2 < b1 || b2 > fa.nmdata_file)
      refuse("its block " + std::to_string(b) + " (" + std::to_string(b1) + " to " + std::to_string(b2) +
             ") does not lie within its " + std::to_string(fa.nmdata_file) + " data");
    last = b2;
  }
  return h;
}

}  // namespace qor

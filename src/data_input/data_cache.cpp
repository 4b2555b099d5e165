// The binary cache of a data file.

#include "data_input/data_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

// Only the first 80 characters count and the name ends at its first blank. Example: "d/x.dat"
// gives file_start 2, dot 3, cut 3, name "d/x.unf" and p 4. A dot before the last separator is
// ignored: "a.b/x" gives cut 5, "a.b/x.unf" and p 6.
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
  // The 1-based position of the first character after the kept `cut` characters, which is where
  // ".unf" begins.
  r.p = static_cast<int32_t>(cut) + 1;
  r.fits = full.size() < 80;  // the name needs its closing blank
  r.name = pad(full, 80);
  return r;
}

namespace {

// Record 1 is six int32 values, 24 bytes.
constexpr std::size_t header_bytes = 6 * sizeof(int32_t);
constexpr uint64_t marker_bytes = 4;  // the length before and after each record

// Bytes of record 2 for the dimensions of record 1.
uint64_t body_bytes(const cache_header& h) {
  // Widened to 64 bits before multiplying, so large dimensions cannot overflow. Example: cache_dim
  // 1000, 3 columns and nmblocks_max 10 give 24000 + 8000 + 4000 + 80 = 36080 bytes.
  const uint64_t dim = static_cast<uint64_t>(h.cache_dim);
  return dim * static_cast<uint64_t>(h.nm_inp_columns) * sizeof(double) + dim * sizeof(double) +
         dim * sizeof(int32_t) + 2 * static_cast<uint64_t>(h.nmblocks_max) * sizeof(int32_t);
}

// The data counts of record 1 that a cache can hold: a dimension of at
// least 1 and at most that many data.
bool data_counts_fit(int32_t cache_dim, int32_t nmdata_file) {
  return cache_dim >= 1 && nmdata_file >= 0 && nmdata_file <= cache_dim;
}

// Where the pieces of record 2 begin.
uint64_t values_at(const cache_header& h, int32_t c) {
  // Column c (1-based) begins after c - 1 whole columns of cache_dim doubles. The epochs sit as
  // column nm_inp_columns + 1, so with cache_dim 1000 and 3 columns the epochs are at 24000, the
  // corrections at 32000 and the blocks at 36000.
  return static_cast<uint64_t>(c - 1) * static_cast<uint64_t>(h.cache_dim) * sizeof(double);
}
uint64_t epochs_at(const cache_header& h) { return values_at(h, h.nm_inp_columns + 1); }
uint64_t corrections_at(const cache_header& h) {
  return epochs_at(h) + static_cast<uint64_t>(h.cache_dim) * sizeof(double);
}
uint64_t blocks_at(const cache_header& h) {
  return corrections_at(h) + static_cast<uint64_t>(h.cache_dim) * sizeof(int32_t);
}

// Views n objects at p as raw bytes, to write or read them in place without a copy.
template <class T>
std::span<const char> bytes_of(const T* p, std::size_t n) {
  return {reinterpret_cast<const char*>(p), n * sizeof(T)};
}
template <class T>
std::span<char> bytes_of(std::span<T> v) {
  return {reinterpret_cast<char*>(v.data()), v.size_bytes()};
}

}  // namespace

void WRITE_CACHE(run_context& ctx, int32_t unit, const file_arrays& fa, int32_t ind_filt_reuse) {
  // Clamped so that each column slice of n values stays inside its nmdata_dim stride.
  const int32_t n = std::clamp(fa.nmdata_file, 0, fa.nmdata_dim);
  const cache_header h{n, n, fa.nm_columns, ind_filt_reuse, fa.nmblocks_dim, fa.nmblocks_file};
  // Refused before record 1 is written, so no cache holds a header without its body.
  if (body_bytes(h) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw io_error(unit_name(ctx, unit) + ": the data arrays (" + std::to_string(body_bytes(h)) +
                   " bytes) are too large for one record of the cache");
  const int32_t r1[] = {h.cache_dim, h.nmdata_file, h.nm_inp_columns, h.ind_filt_reuse, h.nmblocks_max,
                        h.nmblocks_file};
  unit_file& file = ctx.file(unit);
  const std::span<const char> record1[] = {bytes_of(r1, 6)};
  file.write_record(record1);
  // Record 2 from the arrays themselves: the used part of each column, the
  // epochs, the time corrections and the whole block table.
  std::vector<std::span<const char>> pieces;
  const auto un = static_cast<std::size_t>(n);
  // In memory, column c starts (c - 1) x nmdata_dim values in. The cache packs the columns with
  // stride n, which is what values_at expects on reading.
  for (int32_t c = 1; c <= fa.nm_columns; ++c)
    pieces.push_back(bytes_of(fa.file_values.data() + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(fa.nmdata_dim), un));
  pieces.push_back(bytes_of(fa.file_thr.data(), un));
  pieces.push_back(bytes_of(fa.file_itime.data(), un));
  pieces.push_back(bytes_of(fa.block_table.data(), fa.block_table.size()));
  file.write_record(pieces);
  // The cache stays open to the end of the run, but is complete on disk now.
  file.flush();
}

// Checks run in a fixed order: the header length, the counts, the body size against the int32
// limit, the exact file size and then record 2's length. Each failure throws through refuse.
cache_reader::cache_reader(run_context& ctx, int32_t unit) : ctx_(ctx), unit_(unit) {
  unit_file& file = ctx.file(unit);
  std::vector<char> bytes;
  // Every record is checked against what it must hold before room is made
  // for it: a damaged length marker never sizes an allocation.
  if (!file.read_record(bytes, header_bytes)) refuse("it is empty");
  // Record 1 must be exactly 24 bytes.
  if (bytes.size() != header_bytes)
    refuse("record 1 has " + std::to_string(bytes.size()) + " bytes instead of " + std::to_string(header_bytes));
  unf_reader r1(bytes, unit_name(ctx, unit), 1);
  h_.cache_dim = r1.get<int32_t>();
  h_.nmdata_file = r1.get<int32_t>();
  h_.nm_inp_columns = r1.get<int32_t>();
  h_.ind_filt_reuse = r1.get<int32_t>();
  h_.nmblocks_max = r1.get<int32_t>();
  h_.nmblocks_file = r1.get<int32_t>();
  if (!data_counts_fit(h_.cache_dim, h_.nmdata_file))
    refuse("its counts of data (" + std::to_string(h_.nmdata_file) + " of " + std::to_string(h_.cache_dim) +
           ") do not fit");
  if (h_.nm_inp_columns < 1 || h_.nm_inp_columns > 20)
    refuse("it has " + std::to_string(h_.nm_inp_columns) + " columns (1 to 20 are possible)");
  if (h_.nmblocks_max < 0 || h_.nmblocks_file < 0 || h_.nmblocks_file > h_.nmblocks_max)
    refuse("its counts of blocks (" + std::to_string(h_.nmblocks_file) + " of " + std::to_string(h_.nmblocks_max) +
           ") do not fit");

  // The file holds the two records and nothing else.
  const uint64_t body = body_bytes(h_);
  if (body > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    refuse("record 1 announces " + std::to_string(body) + " bytes for record 2, more than one record holds");
  // Each record is framed by two 4-byte markers. For a body of 36080 bytes the file must hold 4 +
  // 24 + 4 + 4 + 36080 + 4 = 36120 bytes.
  const uint64_t file_bytes = 2 * marker_bytes + header_bytes + 2 * marker_bytes + body;
  if (file.size_on_disk() != file_bytes)
    refuse("it has " + std::to_string(file.size_on_disk()) + " bytes, while its two records take " +
           std::to_string(file_bytes) + " bytes");
  uint32_t length = 0;
  // Leaves the file positioned inside record 2, so the read_* calls can fetch pieces by offset.
  if (!file.begin_record(length, body)) refuse("it ends after record 1");
  if (length != body)
    refuse("record 2 has " + std::to_string(length) + " bytes, while record 1 announces " + std::to_string(body));
}

void cache_reader::refuse(const std::string& why) const {
  throw io_error("the cache " + unit_name(ctx_, unit_) + ": " + why +
                 "; it does not belong to this data file or this program (write it anew by reading the data file "
                 "with its format word)");
}

// Reads only the nmdata_file used epochs. `thr` must hold at least that many, or first(n) breaks
// its precondition.
void cache_reader::read_epochs(std::span<double> thr) {
  const auto n = static_cast<std::size_t>(h_.nmdata_file);
  ctx_.file(unit_).read_in_record(epochs_at(h_), bytes_of(thr.first(n)));
  // The epochs of the data are numbers that ascend.
  for (std::size_t k = 0; k < n; ++k) {
    const auto i = static_cast<int32_t>(k + 1);
    if (!std::isfinite(thr[k])) refuse("the epoch of its datum " + std::to_string(i) + " is not a number");
    if (!epoch_in_calendar(thr[k])) refuse("the " + epoch_outside_text(thr[k]) + " at its datum " + std::to_string(i));
    // Strict ascent is required, so two equal epochs are refused as well.
    if (k > 0 && !(thr[k] > thr[k - 1]))
      refuse("its epochs do not ascend at datum " + std::to_string(i) + " (" + number_text(thr[k]) + " after " +
             number_text(thr[k - 1]) + " hours)");
  }
}

void cache_reader::read_time_corrections(std::span<int32_t> itime) {
  // Reads only the used nmdata_file corrections, even when cache_dim is larger.
  ctx_.file(unit_).read_in_record(corrections_at(h_), bytes_of(itime.first(static_cast<std::size_t>(h_.nmdata_file))));
}

// The whole table of 2 x nmblocks_max values, including the unused slots beyond nmblocks_file.
void cache_reader::read_block_table(std::span<int32_t> block_table) {
  ctx_.file(unit_).read_in_record(blocks_at(h_),
                                  bytes_of(block_table.first(2 * static_cast<std::size_t>(h_.nmblocks_max))));
}

void cache_reader::read_values(int32_t c, int32_t first, std::span<double> into) {
  // Offset of datum `first` within column c. first = 1 starts at the column's beginning, and
  // `into` sets how many values are read.
  ctx_.file(unit_).read_in_record(values_at(h_, c) + static_cast<uint64_t>(first - 1) * sizeof(double),
                                  bytes_of(into));
}

void cache_reader::refuse_value(int32_t c, int32_t i) const {
  refuse("the value of column " + std::to_string(c) + " of its datum " + std::to_string(i) + " is not a number");
}

// Each block must be non-empty, start after the previous block's last datum and end within
// nmdata_file. Blocks (1,5),(6,9) pass, while (1,5),(5,9) are refused at block 2. end_record then
// checks the closing marker.
void cache_reader::finish(std::span<const int32_t> block_table) {
  // Every block must lie within the data, in order.
  int32_t last = 0;
  for (int32_t b = 1; b <= h_.nmblocks_file; ++b) {
    const int32_t b1 = block_table[2 * static_cast<std::size_t>(b - 1)];
    const int32_t b2 = block_table[2 * static_cast<std::size_t>(b - 1) + 1];
    if (b1 <= last || b2 < b1 || b2 > h_.nmdata_file)
      refuse("its block " + std::to_string(b) + " (" + std::to_string(b1) + " to " + std::to_string(b2) +
             ") does not lie within its " + std::to_string(h_.nmdata_file) + " data");
    last = b2;
  }
  ctx_.file(unit_).end_record();
}

// Builds the reader, which checks the header and file size, then fills `fa` from record 2.
cache_header READ_CACHE(run_context& ctx, int32_t unit, file_arrays& fa) {
  cache_reader cr(ctx, unit);
  return READ_CACHE_ARRAYS(cr, fa);
}

cache_header READ_CACHE_ARRAYS(cache_reader& cr, file_arrays& fa) {
  const cache_header& h = cr.header();
  // The arrays are sized from the checked record 1 before any piece is read into them.
  fa.allocate(h.cache_dim, h.nm_inp_columns, h.nmblocks_max);
  cr.read_epochs(fa.file_thr);
  // Each column straight into its place; the first value that is no number
  // (column by column) refuses the cache.
  const auto n = static_cast<std::size_t>(h.nmdata_file);
  // All columns are read first and checked afterwards, column by column. The value refused is
  // therefore the first bad datum of the lowest-numbered column.
  for (int32_t c = 1; c <= fa.nm_columns; ++c) cr.read_values(c, 1, fa.column(c).first(n));
  for (int32_t c = 1; c <= fa.nm_columns; ++c)
    for (int32_t i = 1; i <= h.nmdata_file; ++i)
      if (!std::isfinite(fa.value(i, c))) cr.refuse_value(c, i);
  cr.read_time_corrections(fa.file_itime);
  cr.read_block_table(fa.block_table);
  // The counts are set only after epochs and values have passed their checks; finish then
  // validates the table against nmdata_file.
  fa.nmdata_file = h.nmdata_file;
  fa.nmblocks_file = h.nmblocks_file;
  cr.finish(fa.block_table);
  return h;
}

// Reads only the leading marker and record 1 through plain stdio, without a unit, in the machine's
// byte order.
int64_t cache_data_count(std::string_view name) {
  std::FILE* f = std::fopen(host_path(name).c_str(), "rb");
  if (f == nullptr) return -1;
  uint32_t marker = 0;
  int32_t r1[6] = {};
  const bool ok = std::fread(&marker, 4, 1, f) == 1 && marker == header_bytes && std::fread(r1, 4, 6, f) == 6;
  std::fclose(f);
  // A missing file, a short read, a marker other than 24 or counts that do not fit all give -1.
  if (!ok || !data_counts_fit(r1[0], r1[1])) return -1;
  return r1[1];
}

}  // namespace qor

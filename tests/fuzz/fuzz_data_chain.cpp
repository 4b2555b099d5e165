// Fuzz target: a data file read by the reader that its format word names
// (the marker-line and the native readers above all), written to its
// binary cache and read back from it, merged into the data series, cut
// into blocks and windows: the data input up to the analysis, as phase 3
// of the option reader runs it.
//
// Pieces of the input: 0 keyboard answers, 1 the control file (options through the real
// handlers, with the control-word list of example/), 2 the data file.
//
// Oracle beyond the sanitizers: the cache read back gives the arrays of the
// formatted read bit for bit (unless the options add noise to data read
// from a cache).  The data input then reads the file from its cache.
//
// Bounds of the target: at most 5,000 data and 1,000 blocks per file (the
// program allows 20,000,000 data), so that one input stays a matter of
// milliseconds: the arrays and the cache are sized by these options, not
// by the data read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data_input/data_inp.hpp"
#include "fuzz_options.hpp"

namespace {

using namespace qor;

// The data of two readings: the cache holds the data of the file (its
// dimension is their count), so the used part of every array is compared.
bool same_arrays(const file_arrays& a, const file_arrays& b) {
  if (a.nmdata_file != b.nmdata_file || a.nmblocks_file != b.nmblocks_file || a.nm_columns != b.nm_columns ||
      a.block_table != b.block_table)
    return false;
  const auto n = static_cast<std::size_t>(a.nmdata_file);
  const auto same = [n](const auto* x, const auto* y) { return n == 0 || std::memcmp(x, y, n * sizeof(*x)) == 0; };
  if (!same(a.file_thr.data(), b.file_thr.data()) || !same(a.file_itime.data(), b.file_itime.data())) return false;
  for (std::size_t c = 0; c < static_cast<std::size_t>(a.nm_columns); ++c)
    if (!same(a.file_values.data() + c * static_cast<std::size_t>(a.nmdata_dim),
              b.file_values.data() + c * static_cast<std::size_t>(b.nmdata_dim)))
      return false;
  return true;
}

// The formatted read and its cache read back, then the data input from the
// cache.
data_series data_input(run_context& ctx, option_state& st) {
  options_record& rec = st.rec;
  rec.nmdata_max = std::min(rec.nmdata_max, 5000);
  rec.nmblocks_max = std::min(rec.nmblocks_max, 1000);
  std::string word = rec.data_format_word;
  int n_up = static_cast<int>(word.size());
  LETTERS(word, n_up);
  // The round trip where the data input itself would read the file
  // formatted and write the cache (its own checks of the options first).
  if (!contains(word, "UNF") && rec.ind_theosig < 1 && rec.nmdata_max >= 1 && rec.nm_inp_columns >= 1 &&
      rec.nmblocks_max >= 0) {
    int32_t thin_seed = 0;
    file_arrays fa, back;
    READ_DATA_FILE(ctx, st, 1, fa, thin_seed);
    for (auto& [unit, file] : ctx.units) file->flush();
    rec.data_format_word = "UNF       ";
    READ_DATA_FILE(ctx, st, 1, back, thin_seed);
    if (rec.nm_w_sigma_param <= 0 && !same_arrays(fa, back)) std::abort();
  }
  return DATA_INP(ctx, st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::parts_of(data, size, 3);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("cwords.inp", fuzz::example_cwords());
  dir.put("all_ini.inp", "");
  dir.put("control.ini", parts[1]);
  dir.put("data.dat", parts[2]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::read_options(run.ctx, *st);
    CONTROLD_PHASE3(run.ctx, *st, fuzz::stages_without_analysis(data_input));
  });
  return 0;
}

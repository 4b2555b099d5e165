// Fuzz target: the binary cache of a data file read back, merged into the
// data series and cut into blocks and windows.
//
// Input: the bytes of data.unf (records of a 4-byte length, the bytes and
// the length again).  The options are those of a run without option lines
// but for the format word "UNF"; phase 3 of the option reader runs the
// data input and the windows.
#include <cstdint>
#include <memory>

#include "fuzz_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qor;
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("data.unf", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::fuzz_run run("");
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::select_one_data_set(run.ctx, *st);
    st->rec.data_format_word = "UNF       ";
    CONTROLD_PHASE3(run.ctx, *st, fuzz::stages_without_analysis(DATA_INP));
  });
  return 0;
}

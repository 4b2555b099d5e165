// Fuzz target: the readers of the other station formats and the converters
// of fixed-layout listings.
//
// Pieces of the input: 0 keyboard answers, 1 a line with the format word (TOLMA, MAGNET,
// SAN, JIR, ZOR, NUX or CAD) and option numbers, 2 the data file.  A reader
// fills the reading arrays, which phase 3 of the option reader merges and
// cuts into blocks and windows; a converter writes its native lines into
// the run log and ends the run.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>

#include "fuzz_options.hpp"

namespace {

using namespace qor;

// Line 1: the format word, then nm_inp_columns, the sampling step and the
// largest step without gap (minutes) and the hour step.  The arrays hold
// 2,000 data and 500 blocks, so that one input stays quick.
void options_of_line(const std::string& line, options_record& rec) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  rec.data_format_word = pad(word.substr(0, 10), 10);
  int32_t columns = 2, hours = 0;
  double step = 60.0, nogap = 60.0;
  in >> columns >> step >> nogap >> hours;
  rec.nm_inp_columns = std::clamp(columns, 1, 20);
  if (step > 0.0 && step < 1e6) rec.tstep_min = step;
  if (nogap > 0.0 && nogap < 1e6) rec.stepnogap = nogap;
  rec.nhour_step = std::clamp(hours, 0, 24);
  rec.nmdata_max = 2000;
  rec.nmblocks_max = 500;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzz::parts_of(data, size, 3);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("data.dat", parts[2]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::select_one_data_set(run.ctx, *st);
    options_record& rec = st->rec;
    options_of_line(parts[1].substr(0, parts[1].find('\n')), rec);
    const std::string& w = rec.data_format_word;
    if (starts_with(w, "ZOR")) return ZORMAN(run.ctx, rec.data_files[0]);
    if (starts_with(w, "NUX")) return NUXA(run.ctx, rec.data_files[0]);
    if (starts_with(w, "CAD")) return DATA_CADIZ(run.ctx, rec.data_files[0]);
    CONTROLD_PHASE3(run.ctx, *st, fuzz::stages_without_analysis(DATA_INP));
  });
  return 0;
}

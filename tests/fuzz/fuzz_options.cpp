// Fuzz target: the control-word list and the option files through the
// real handlers, the derived settings and the consistency checks.
//
// Pieces of the input: 0 keyboard answers, 1 cwords.inp, 2 all_ini.inp, 3 the control
// file, 4 all_tides.dat (stand-alone prediction, code 135), 5 the data
// file (read by the converters of code 2).  The run goes through the three
// phases of the option reader; the stages it hands over to do nothing
// here (the data input has targets of its own).
#include <cstdint>

#include "fuzz_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qor;
  const auto parts = fuzz::parts_of(data, size, 6);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("cwords.inp", parts[1]);
  dir.put("all_ini.inp", parts[2]);
  dir.put("control.ini", parts[3]);
  dir.put("all_tides.dat", parts[4]);
  dir.put("data.dat", parts[5]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::read_options(run.ctx, *st);
    run_stages stages = fuzz::stages_without_analysis([](run_context&, option_state&) { return data_series(); });
    stages.windows = [](run_context&, option_state&, data_series&) {};
    CONTROLD_PHASE3(run.ctx, *st, stages);
  });
  return 0;
}

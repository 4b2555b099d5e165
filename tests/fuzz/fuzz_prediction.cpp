// Fuzz target: all_tides.dat through the stand-alone prediction.
//
// Pieces of the input: 0 keyboard answers, 1 a line of numbers: the prediction start
// (hours since 1900), its length (hours, at most 48), the step (hours, at least 0.25),
// the time origin (hours, or -9.0e9 for none) and the species range of the
// waves, 2 all_tides.dat.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#include "driver/standalone_prediction.hpp"
#include "fuzz_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qor;
  const auto parts = fuzz::parts_of(data, size, 3);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("all_tides.dat", parts[2]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  std::istringstream line(parts[1]);
  double start = 911640.0, length = 24.0, step = 1.0, origin = 911640.0;
  int32_t species_min = -1, species_max = -1;
  line >> start >> length >> step >> origin >> species_min >> species_max;
  if (!std::isfinite(start) || !std::isfinite(length) || !std::isfinite(step) || !std::isfinite(origin)) return 0;
  length = std::clamp(length, -48.0, 48.0);
  step = std::max(step, 0.25);
  fuzz::designed([&] {
    fuzz::select_one_data_set(run.ctx, *st);
    st->com.thr_pred1 = start;
    st->com.thr_pred2 = start + length;
    st->com.t_origin = origin;
    st->com.nr_species_shallow_min = species_min;
    st->com.nr_species_shallow_max = species_max;
    STANDALONE_PREDICTION(run.ctx, *st, step);
  });
  return 0;
}

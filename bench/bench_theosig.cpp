// THEOSIG over one year of 1-minute steps (525,600 steps) with the shipped
// catalogue (1192 waves of the 1200 lines): the series written row by row
// into theosig.dat, and the same series as hourly block statistics (60 steps
// a block, 8760 rows).  Each run starts from an empty wave list, so the
// catalogue is read once per run as in the program.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/run_context.hpp"
#include "tides/theosig.hpp"

namespace {

using namespace qor;

struct scratch_folder {
  scratch_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    folder = mkdtemp(tmpl.data());
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path() / "example" / "tamura.inp";
    std::filesystem::copy_file(source, folder / "tamura.inp");
    old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~scratch_folder() {
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder, old;
};

// One THEOSIG run from 2023-01-01 00:00 for a year of 1-minute steps; the
// answers pass its two questions and end the run at its stop question.
int64_t run_year(int32_t ind_theosig) {
  std::istringstream keyboard("\n\n\n");
  std::ostringstream console;
  run_context ctx(keyboard, console);
  tide_settings ts;
  ts.ind_theosig = ind_theosig;
  std::vector<station_row> stations{{-8.4, 49.0, 120.0, 0.0, 0.0, 1.0}};
  wave_table waves;
  phase_state ph;
  int32_t step = 0;
  theosig_request rq;
  rq.tstep_min = 1.0;
  rq.ind_theosig = ind_theosig;
  rq.thr_pred1 = 1078200.0;
  rq.thr_pred2 = rq.thr_pred1 + 8760.0 - 1.0 / 60.0;
  rq.t_origin = rq.thr_pred1;
  try {
    THEOSIG(ctx, ts, stations, waves, ph, step, rq);
  } catch (const planned_stop&) {
  }
  ctx.close_all();
  return static_cast<int64_t>(std::filesystem::file_size("theosig.dat"));
}

void BM_TheosigYearOfMinutes(benchmark::State& state) {
  scratch_folder dir;
  const int32_t ind_theosig = static_cast<int32_t>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) bytes = run_year(ind_theosig);
  state.counters["steps"] = 525600;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * 525600);
}
BENCHMARK(BM_TheosigYearOfMinutes)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

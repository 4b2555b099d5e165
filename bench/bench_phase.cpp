// PHASE over the full shipped catalogue (1192 waves): a recomputation of
// every wave, one recursion step, and a cycle of one recomputation and 100
// recursion steps as the analysis and the prediction use it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shared/run_context.hpp"
#include "tides/phase.hpp"

namespace {

using namespace qor;

// The catalogue in a scratch working folder, the wave list built by a first
// call of PHASE.
struct phase_setup {
  phase_setup() : ctx(keyboard, console) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    folder = mkdtemp(tmpl.data());
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path() / "example" / "tamura.inp";
    std::filesystem::copy_file(source, folder / "tamura.inp");
    old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    stations.push_back({-8.33, 48.33, 589.0, 0.0, 0.0, 1.0});
    PHASE(ctx, ts, stations, waves, st, request(t0), step);
  }
  ~phase_setup() {
    ctx.close_all();
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(folder, ec);
  }
  phase_request request(double thr) const { return phase_at(thr, 1, waves.nmwaves_dim, 1.0, 1); }

  static constexpr double t0 = 964248.0;  // 2010-01-01 00:00
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx;
  std::filesystem::path folder, old;
  tide_settings ts;
  std::vector<station_row> stations;
  wave_table waves;
  phase_state st;
  int32_t step = 102;
};

void BM_Recompute(benchmark::State& state) {
  phase_setup s;
  double t = phase_setup::t0;
  for (auto _ : state) {
    const phase_request rq = s.request(t);
    compute_arguments(s.ts, s.st, rq, s.st.longitude);
    recompute_waves(s.ctx, s.ts, s.waves, s.st, rq);
    benchmark::DoNotOptimize(s.waves.ac_waves.data());
    t += 1.0;
  }
  state.SetItemsProcessed(state.iterations() * s.waves.nmwaves);
}
BENCHMARK(BM_Recompute);

void BM_RecursionStep(benchmark::State& state) {
  phase_setup s;
  for (auto _ : state) {
    advance_waves(s.waves, 1, s.waves.nmwaves_dim);
    benchmark::DoNotOptimize(s.waves.ac_waves.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.waves.nmwaves);
}
BENCHMARK(BM_RecursionStep);

// 101 calls of PHASE: one recomputation, then 100 recursion steps.
void BM_PhaseCycle(benchmark::State& state) {
  phase_setup s;
  double t = phase_setup::t0;
  for (auto _ : state) {
    for (int k = 0; k <= s.ts.nm_recursion; ++k) {
      t += 1.0;
      PHASE(s.ctx, s.ts, s.stations, s.waves, s.st, s.request(t), s.step);
    }
    benchmark::DoNotOptimize(s.waves.ac_waves.data());
  }
  state.SetItemsProcessed(state.iterations() * (s.ts.nm_recursion + 1));
}
BENCHMARK(BM_PhaseCycle);

}  // namespace

BENCHMARK_MAIN();

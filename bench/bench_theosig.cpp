// THEOSIG over one year of 1-minute steps (525,600 steps) with the shipped
// catalogue (1192 waves of the 1200 lines): the series written row by row
// into theosig.dat, and the same series as hourly block statistics (60 steps
// a block, 8760 rows).  Each run starts from an empty wave list, so the
// catalogue is read once per run as in the program.
//
// The yardstick, BareLoopYearOfMinutes, does the same work per wave and step
// in one plain loop without the program around it: the catalogue read by a
// first PHASE call, then per step the rotation of every wave by its
// recursion terms, the sum of the cosine terms (four partial sums), every
// nm_recursion + 1 steps the recomputation of every wave (arguments, phase
// reduced to [0,360), the cosine and sine of the phase and of the step),
// and the same output rows through the same format engine.  THEOSIG should
// stay within 1.25 times its time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/run_context.hpp"
#include "tides/phase.hpp"
#include "tides/theosig.hpp"

namespace {

using namespace qor;

constexpr double thr_start = 1078200.0;  // 2023-01-01 00:00
constexpr int32_t nm_steps = 525600;
constexpr double deg2rad = 3.141592653589793 / 180.0;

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

station_row station() { return {-8.4, 49.0, 120.0, 0.0, 0.0, 1.0}; }

// One THEOSIG run from 2023-01-01 00:00 for a year of 1-minute steps; the
// answers pass its two questions and end the run at its stop question.
int64_t run_year(int32_t ind_theosig) {
  std::istringstream keyboard("\n\n\n");
  std::ostringstream console;
  run_context ctx(keyboard, console);
  tide_settings ts;
  ts.ind_theosig = ind_theosig;
  std::vector<station_row> stations{station()};
  wave_table waves;
  phase_state ph;
  int32_t step = 0;
  theosig_request rq;
  rq.tstep_min = 1.0;
  rq.ind_theosig = ind_theosig;
  rq.thr_pred1 = thr_start;
  rq.thr_pred2 = rq.thr_pred1 + 8760.0 - 1.0 / 60.0;
  rq.t_origin = rq.thr_pred1;
  try {
    THEOSIG(ctx, ts, stations, waves, ph, step, rq);
  } catch (const planned_stop&) {
  }
  ctx.close_all();
  return static_cast<int64_t>(std::filesystem::file_size("theosig.dat"));
}

// The yardstick: the same series in one plain loop.  The catalogue waves
// from 3 on (degrees 2 to 4) enter the sum; each wave keeps its argument
// numbers side by side, its base phase (phase code, geodetic phase) and the
// factor from its catalogue amplitude to the observed amplitude.
int64_t bare_year(int32_t nsteps_block) {
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx(keyboard, console);
  tide_settings ts;
  ts.ind_theosig = nsteps_block;
  std::vector<station_row> stations{station()};
  wave_table waves;
  phase_state ph;
  int32_t counter = ts.nm_recursion + 2;
  const double dt = 1.0 / 60.0;
  PHASE(ctx, ts, stations, waves, ph, phase_at(thr_start, 1, waves.nmwaves_dim, dt, 1), counter);

  const int32_t first = 3, last = theosig_last_wave(waves, ts.nm_added_groups);
  const std::size_t nw = static_cast<std::size_t>(last - first + 1);
  std::vector<int32_t> iarg(nw * 8);
  std::vector<double> base(nw), amp(nw), rate(nw), factor(nw);
  std::vector<float> ac(nw), as(nw), cr(nw), sr(nw);
  for (std::size_t w = 0; w < nw; ++w) {
    const int32_t n = first + static_cast<int32_t>(w);
    const wave_record& rec = ph.records[static_cast<std::size_t>(n - 1)];
    const int32_t d = waves.kdeg_waves[static_cast<std::size_t>(n - 1)];
    const int32_t m = waves.iarg(n, 1);
    for (int32_t j = 1; j <= 8; ++j) iarg[w * 8 + static_cast<std::size_t>(j - 1)] = waves.iarg(n, j);
    const double a0 = rec.amplitude + rec.rate * ph.tcent_mid;
    base[w] = 90.0 * rec.kph + ph.geo.geod_phase(d, m) + (a0 < 0.0 ? 180.0 : 0.0);
    amp[w] = rec.amplitude;
    rate[w] = rec.rate;
    factor[w] = a0 != 0.0 ? waves.amp_waves[static_cast<std::size_t>(n - 1)] / std::fabs(a0) : 0.0;
  }

  static const fmt::format step_row("(I4,2I2.2,I3.2,2I2.2,F13.4,F13.4,F13.5)");
  static const fmt::format block_row("(I10,F10.1,F10.3,3F10.3,I5,4I3.2)");
  const int32_t unit = OPEN(ctx, "out", "bare.dat ");
  double sum_sq = 0.0, sum_abs = 0.0, max_abs = 0.0;
  for (int32_t k = 0; k < nm_steps; ++k) {
    const double t = thr_start + k * dt;
    if (k % (ts.nm_recursion + 1) == 0) {
      compute_arguments(ts, ph, phase_at(t, first, last, dt, 1), ph.longitude);
      for (std::size_t w = 0; w < nw; ++w) {
        double phase = base[w], r = 0.0;
        for (std::size_t j = 0; j < 8; ++j) {
          phase += iarg[w * 8 + j] * ph.arg_astro[j];
          r += iarg[w * 8 + j] * ph.rate_astro[j];
        }
        phase = std::fmod(phase, 360.0);
        if (phase < 0.0) phase += 360.0;
        const double step = r / 24.0 * deg2rad * dt;
        cr[w] = static_cast<float>(std::cos(step));
        sr[w] = static_cast<float>(std::sin(step));
        const double A = (amp[w] + rate[w] * ph.tcent_mid) * factor[w];
        ac[w] = static_cast<float>(A * std::cos(phase * deg2rad));
        as[w] = static_cast<float>(A * std::sin(phase * deg2rad));
      }
    } else {
      for (std::size_t w = 0; w < nw; ++w) {
        const double c = ac[w], s = as[w];
        ac[w] = static_cast<float>(c * cr[w] - s * sr[w]);
        as[w] = static_cast<float>(s * cr[w] + c * sr[w]);
      }
    }
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::size_t w = 0;
    for (; w + 4 <= nw; w += 4) {
      s0 += ac[w];
      s1 += ac[w + 1];
      s2 += ac[w + 2];
      s3 += ac[w + 3];
    }
    for (; w < nw; ++w) s0 += ac[w];
    const double s = (s0 + s1) + (s2 + s3);
    idate6_t d{};
    double tt = t;
    DATEPOCH(-1, d, tt);
    if (nsteps_block == 1) {
      const double h = t - thr_start;
      WRITE(ctx, unit, step_row, d[0], d[1], d[2], d[3], d[4], d[5], s, h, h / 24.0);
      continue;
    }
    sum_sq += s * s;
    sum_abs += std::fabs(s);
    max_abs = std::max(max_abs, std::fabs(s));
    if ((k + 1) % nsteps_block == 0) {
      const double h = t - thr_start;
      WRITE(ctx, unit, block_row, k + 1 - nsteps_block, h, h / 24.0, std::sqrt(sum_sq / nsteps_block),
            sum_abs / nsteps_block, max_abs, d[0], d[1], d[2], d[3], d[4]);
      sum_sq = sum_abs = max_abs = 0.0;
    }
  }
  ctx.close_all();
  return static_cast<int64_t>(std::filesystem::file_size("bare.dat"));
}

void BM_TheosigYearOfMinutes(benchmark::State& state) {
  scratch_folder dir;
  const int32_t ind_theosig = static_cast<int32_t>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) bytes = run_year(ind_theosig);
  state.counters["steps"] = nm_steps;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * nm_steps);
}

void BM_BareLoopYearOfMinutes(benchmark::State& state) {
  scratch_folder dir;
  const int32_t nsteps_block = static_cast<int32_t>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) bytes = bare_year(nsteps_block);
  state.counters["steps"] = nm_steps;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * nm_steps);
}

// The program and its yardstick in turn, so that both see the same load.
BENCHMARK(BM_TheosigYearOfMinutes)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareLoopYearOfMinutes)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TheosigYearOfMinutes)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareLoopYearOfMinutes)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

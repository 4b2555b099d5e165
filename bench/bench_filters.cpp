// FILTERS on the default settings (24-hour windows of hourly data, six
// bands, 1200 grouped waves): the design of a window (first evenly spaced
// or uneven window), the reuse of the saved filters in the default mode and
// in mode 1, and the reuse with the window noise of the interval weights.

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "analysis/filters.hpp"
#include "records/wave_table.hpp"
#include "shared/run_context.hpp"

namespace {

using namespace qor;

struct filter_setup {
  explicit filter_setup(int32_t reuse, int32_t interval_weights, int32_t nfixed = 0)
      : ctx(keyboard, console), waves(nwaves) {
    s.nmomegas = 6;
    s.nmomegas_design = 6 + nfixed;
    const double bands[7] = {15, 30, 45, 60, 75, 90, 13.9430356067};
    for (int b = 0; b < s.nmomegas_design; ++b) s.freq_bands[static_cast<std::size_t>(b)] = bands[b];
    s.nr_filt_last = 12;
    s.ncol_used = 13;
    s.ncol_design = 13 + 2 * nfixed;
    s.nmdata_window_max = 25;
    s.ind_filt_reuse = reuse;
    s.ind_interval_weights = interval_weights;
    s.weights_noise.fill(1.0);
    for (int k = 0; k < ndata; ++k) {
      thr.push_back(964248.0 + k);
      itime.push_back(0);
      y.push_back(static_cast<float>(500.0 * std::cos(0.5 * k) + 80.0 * std::sin(0.26 * k)));
    }
    for (int w = 0; w < nwaves; ++w) waves.wangv_waves[static_cast<std::size_t>(w)] = 0.01 + 0.15 * w;
    waves.nmwaves = nwaves;
    waves.nrwfirst_allw = 1;
    waves.nrwlast_allw = nwaves;
    data.yobs = y;
    data.nmdata_max = ndata;
    data.thr_data = thr;
    data.itime_corr = itime;
    data.nm_channels = 1;
  }
  filter_window window(int32_t w, int32_t even) const {
    filter_window win;
    win.nr_data_first = 24 * (w - 1) + 1;
    win.nr_data_last = 24 * w;
    win.thr_window_mid = thr[static_cast<std::size_t>(win.nr_data_first - 1)] + 11.5;
    win.nr_window_even = even;
    win.nr_window = w;
    return win;
  }
  void call(int32_t w, int32_t even) { FILTERS(ctx, st, s, data, waves, window(w, even), out, noise); }

  static constexpr int ndata = 24 * 100;
  static constexpr int nwaves = 1200;
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx;
  filter_settings s;
  std::vector<double> thr;
  std::vector<int32_t> itime;
  std::vector<float> y;
  wave_table waves;
  filter_series data;
  filter_state st;
  filter_outputs out;
  double noise = 0.0;
};

// A window designed for itself: design, factor, filters, 1200 x 13 responses.
void BM_FiltersDesign(benchmark::State& state) {
  filter_setup f(2, 0);
  int32_t w = 1;
  for (auto _ : state) {
    f.call(w, 0);
    w = w % 100 + 1;
    benchmark::DoNotOptimize(f.out.filt_numbers.data());
  }
}
BENCHMARK(BM_FiltersDesign);

// Evenly spaced windows after the first, by reuse mode (2: the set in use
// stays, 1: the saved set is copied back each time).
void BM_FiltersReuse(benchmark::State& state) {
  filter_setup f(static_cast<int32_t>(state.range(0)), 0);
  f.call(1, 1);
  int32_t w = 2, even = 2;
  for (auto _ : state) {
    f.call(w, even);
    w = w % 99 + 2;
    ++even;
    benchmark::DoNotOptimize(f.out.filt_numbers.data());
  }
}
BENCHMARK(BM_FiltersReuse)->Arg(2)->Arg(1);

// Reuse with the window noise of the interval weights (one fixed wave).
void BM_FiltersReuseNoise(benchmark::State& state) {
  filter_setup f(2, 1, 1);
  f.call(1, 1);
  int32_t w = 2, even = 2;
  for (auto _ : state) {
    f.call(w, even);
    w = w % 99 + 2;
    ++even;
    benchmark::DoNotOptimize(f.noise);
  }
}
BENCHMARK(BM_FiltersReuseNoise);

}  // namespace

BENCHMARK_MAIN();

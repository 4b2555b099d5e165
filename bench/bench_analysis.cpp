// The whole analysis of a synthetic hourly gravity record of 1 and of 3
// years, in-process: the selection, the option files, the data input (the
// marker-line reader, its cache and qor_out.dat), the time windows, the
// analysis set-up, the observation and normal equations, the passes with
// every result file, and the normal end, with the options of the example
// station (24-hour windows, a drift polynomial of degree 2, one iteration).
//
// The record is the body tide of the shipped catalogue at 49 N 8.4 E with
// the amplitude factor 1.16 and no phase lag in every wave, a drift of 0.02
// nm/s**2 per hour from 5000 nm/s**2 and white noise of 3 nm/s**2; each run
// checks that the M2 group comes out with its factor.  Besides the times of
// the whole run the benchmark reports the share of each stage in the CPU
// time (share_options ... share_end, fractions of 1).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/segments.hpp"
#include "analysis/solve_passes.hpp"
#include "driver/controld.hpp"
#include "driver/qor_06.hpp"
#include "driver/run_main.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/run_context.hpp"
#include "tides/phase.hpp"
#include "tides/theosig.hpp"

namespace {

using namespace qor;
namespace fs = std::filesystem;

constexpr double thr_start = 1078200.0;  // 2023-01-01 00:00
constexpr double delta_true = 1.16;

const fs::path example_dir = fs::path(__FILE__).parent_path().parent_path() / "example";

void put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The start-up files, the control file and the record of `years` years in
// a folder of their own, made once per size.
struct record_folder {
  fs::path path;
  explicit record_folder(int years) {
    std::string tmpl = (fs::temp_directory_path() / "qor-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
    for (const char* f : {"cwords.inp", "tamura.inp", "groups.inp", "out_text.inp"})
      fs::copy_file(example_dir / f, path / f);
    put(path / "all_ini.inp", "* start-up file\na_list_files.inp\n>R-NM-DECIMALS: 5\n");
    put(path / "a_list_files.inp", "control\\synthetic.ini\ndata\\synthetic.dat\n.\\\n.\\\nend\n");
    put(path / "control" / "synthetic.ini",
        ">TITLE: synthetic gravity record\n>STATION LONGITUDE: 8.4\n>STATION LATITUDE: 49.0\n"
        ">STATION HEIGHT: 120\n>STATION GRAVITY: 0\n>STATION AZIMUTH: 0\n>STATION COMPONENT: GRAV\n"
        ">D-Format: DAK\n>F-twindow: 24\n>E-NM-ITERATIONS: 1\n>F-POWER-DRIFT: 2\n");
    write_record(years);
    fs::remove(path / "tphase.unf");
  }
  ~record_folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }

  // The body tide from the catalogue waves 3 on (PHASE with hourly
  // recursion), times the amplitude factor, with drift and noise.
  void write_record(int years) {
    const fs::path old = fs::current_path();
    fs::current_path(path);
    std::istringstream keyboard;
    std::ostringstream console;
    run_context ctx(keyboard, console);
    tide_settings ts;
    std::vector<station_row> stations{{-8.4, 49.0, 120.0, 0.0, 0.0, 1.0}};
    wave_table waves;
    phase_state ph;
    int32_t counter = ts.nm_recursion + 2;
    PHASE(ctx, ts, stations, waves, ph, phase_at(thr_start, 1, waves.nmwaves_dim, 1.0, 1), counter);
    const int32_t last = theosig_last_wave(waves, ts.nm_added_groups);

    std::string text =
        "Synthetic hourly gravity at 49.0 N 8.4 E 120 m: the body tide with the\n"
        "amplitude factor 1.16 in every wave, drift and white noise.\n"
        "C*******************************************************************************\n"
        "00000000 000000     1.000     1.000     0.000\n";
    std::mt19937 gen(20230101u);
    std::normal_distribution<double> noise(0.0, 3.0);
    const int nm_hours = static_cast<int>(std::lround(years * 365.25 * 24.0));
    char line[64];
    for (int k = 0; k < nm_hours; ++k) {
      const double t = thr_start + k;
      PHASE(ctx, ts, stations, waves, ph, phase_at(t, 3, waves.nmwaves_dim, 1.0, 1), counter);
      const double y = delta_true * theoretical_signal(waves, 3, last) + 5000.0 + 0.02 * k + noise(gen);
      idate6_t d{};
      double tt = t;
      DATEPOCH(-1, d, tt);
      std::snprintf(line, sizeof line, "%04d%02d%02d %02d%02d%02d%10.3f\n", d[0], d[1], d[2], d[3], d[4], d[5], y);
      text += line;
    }
    text += "88888888\n";
    ctx.close_all();
    put(path / "data" / "synthetic.dat", text);
    fs::current_path(old);
  }
};

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

enum stage { options, input, windows, setup, equations, passes, end, nm_stages };
const char* const stage_names[nm_stages] = {"share_options", "share_input",  "share_windows", "share_setup",
                                            "share_equations", "share_passes", "share_end"};

// One run of the program in the working folder `run`: the selection takes
// the only entry, Enter ends the run at its normal end.  Adds the CPU
// seconds of each stage to `spent`.
void run_once(const fs::path& run, std::array<double, nm_stages>& spent) {
  fs::current_path(run);
  std::istringstream keyboard(std::string(60, '\n'));
  std::ostringstream console, errors;
  run_context ctx(keyboard, console);
  double mark = cpu_seconds();
  auto lap = [&](stage s) {
    const double now = cpu_seconds();
    spent[s] += now - mark;
    mark = now;
  };
  run_stages stages;
  stages.data_input = [&](run_context& c, option_state& st) {
    lap(options);
    data_series ds = DATA_INP(c, st);
    lap(input);
    return ds;
  };
  stages.windows = [&](run_context& c, option_state& st, data_series& ds) {
    DATA_WINDOWS(c, st, ds);
    lap(windows);
  };
  stages.analysis = [&](run_context& c, option_state& st, data_series& ds) {
    analysis_setup a;
    ANALYSIS_START(c, st, ds, a);
    check_nontidal_interval(c, st.rec.nontidal_interval);
    ANALYSIS_WAVES(c, st, ds, a);
    lap(setup);
    const unknowns_layout lay = layout_of_setup(st, a);
    solution_record sol;
    obs_filters filt;
    OBS_EQUATIONS(c, st, ds, a, lay, sol, filt);
    lap(equations);
    invmat_state inv;
    SOLVE_PASSES(c, st, ds, a, lay, sol, inv, filt.fo);
    lap(passes);
    ANALYSIS_END(c);
  };
  const int status = run_main(ctx, errors, [&](run_context& c) {
    main_selection sel;
    select_data_sets(c, sel);
    CONTROLD(c, controld_input_of(sel), stages);
  });
  lap(end);
  if (status != 0)
    throw std::runtime_error("the run ended with status " + std::to_string(status) + ": " + errors.str());
}

// The amplitude factor of the last M2 row of the run log.
double m2_delta(const fs::path& run) {
  std::ifstream in(run / "analysis99.dat");
  double delta = 0.0;
  for (std::string l; std::getline(in, l);) {
    std::istringstream words(l);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() >= 8 && w[1] == ":" && w[4] == "M2") delta = std::atof(w[7].c_str());
  }
  return delta;
}

void BM_WholeAnalysis(benchmark::State& state) {
  const int years = static_cast<int>(state.range(0));
  record_folder rec(years);
  const fs::path old = fs::current_path();
  const fs::path run = rec.path.string() + "-run";
  std::array<double, nm_stages> spent{};
  double delta = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::current_path(old);
    fs::remove_all(run);
    fs::copy(rec.path, run, fs::copy_options::recursive);
    state.ResumeTiming();
    try {
      run_once(run, spent);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.PauseTiming();
    delta = m2_delta(run);
    state.ResumeTiming();
  }
  fs::current_path(old);
  fs::remove_all(run);
  if (std::fabs(delta - delta_true) > 0.005)
    state.SkipWithError(("M2 amplitude factor " + std::to_string(delta) + " instead of 1.16").c_str());
  double total = 0.0;
  for (double s : spent) total += s;
  for (int s = 0; s < nm_stages; ++s) state.counters[stage_names[s]] = total > 0.0 ? spent[s] / total : 0.0;
  state.counters["M2_delta"] = delta;
}
BENCHMARK(BM_WholeAnalysis)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

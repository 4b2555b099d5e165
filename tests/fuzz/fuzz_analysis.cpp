// Fuzz target: a control file through the option reader and the derived
// settings into the analysis of a fixed series, so that option values reach
// the sizes and loops of the analysis: the windows, the set-up (time
// variation segments, bad-interval list, waves, groups, regression sets,
// the checks of the filter columns and of the unknowns), the observation
// equations with the window filters, the first solution, the title page,
// the moving elimination when asked for and the residuals of pass 0 (with
// the bad-window test and the distribution test when asked for).  In the
// theoretical-signal mode (>THEORETICAL SIGNAL:, >D-ABSOLUTE GRAVITY:, an
// a priori table, or a stand-alone prediction continued with "co") the
// analysis runs THEOSIG instead: the absolute-gravity rows, the series over
// the prediction interval and the third mode with its questions.  The
// later passes and the analysis by segments are left out.
//
// Pieces of the input: 0 keyboard answers, 1 the control file (options
// through the real handlers, with the control-word list of example/),
// 2 all_tides.dat of the stand-alone prediction (>PREDICT FROM ALL_TIDES:).
// The catalogue, the grouping variants and the explanatory texts are those
// of example/.
//
// The series is built here: 10 days of hourly gravity from 2023-01-01 (a
// tide of seven waves, a drift and a seeded noise) in as many channel slots
// and extra channels as the options ask for, one block, one data file; the
// options of the data files themselves (format, columns, data counts) are
// left to fuzz_data_chain.
//
// Bounds of the target, so that one input stays well under a second: the
// stand-alone prediction predicts at most 2000 steps and 100 hours (see
// fuzz_options.hpp), the theoretical series at most 500 steps of its
// sampling interval (the program allows a million).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/analysis.hpp"
#include "analysis/moving_elim.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "data_input/merge_files.hpp"
#include "fuzz_options.hpp"
#include "results/results.hpp"
#include "shared/calendar.hpp"
#include "shared/prints.hpp"

namespace {

using namespace qor;

// A file of example/ (read once).
std::string example_file(const char* name) {
  std::ifstream in(std::string(QOR_SOURCE_DIR) + "/example/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Speed (deg/h) and amplitude (nm/s**2) of the waves of the series.
struct wave {
  double speed, amplitude, phase_deg;
};
constexpr wave tide[] = {{28.9841042, 500.0, 10.0}, {30.0000000, 230.0, 40.0},  {28.4397295, 100.0, 70.0},
                         {15.0410686, 450.0, 20.0}, {13.9430356, 320.0, 50.0},  {14.9589314, 150.0, 80.0},
                         {43.4761563, 8.0, 30.0}};

// The fixed series, as the data input hands it over: 240 hourly data in one
// block, the extra channels shifted by their lags and the jump epochs
// completed (MERGE_END).
data_series fixed_series(run_context& ctx, option_state& st) {
  constexpr int32_t n = 240;
  constexpr double t0 = 1078200.0;  // 2023-01-01 00:00, absolute hours
  const options_record& rec = st.rec;
  common_options& com = st.com;
  if (rec.nm_channels < 1 || rec.nm_channels > data_series::max_slots) stop_run(ctx);
  data_series ds;
  ds.allocate(n, rec.nm_channels, 1, 1, std::clamp(com.nm_z_channels, 0, data_series::max_z_channels));
  uint32_t noise = 12345u;
  const auto next_noise = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(noise >> 8) / 16777216.0 - 0.5;  // -0.5 .. 0.5
  };
  constexpr double deg2rad = 0.017453292519943295;
  for (int32_t i = 1; i <= n; ++i) {
    const double t = i - 1.0;
    double y = 5000.0 + 0.02 * t + 6.0 * next_noise();
    for (const wave& w : tide) y += w.amplitude * std::cos((w.speed * t + w.phase_deg) * deg2rad);
    ds.thr(i) = t0 + t;
    ds.y(i, 1) = static_cast<float>(y);
    // Regression channels: an air pressure of a slow wave and a daily one.
    for (int32_t c = 2; c <= ds.nm_channels; ++c)
      ds.y(i, c) = static_cast<float>(1010.0 + 5.0 * std::sin(t * c / 70.0) + std::cos(15.0 * t * deg2rad) +
                                      next_noise());
    for (int32_t k = 1; k <= ds.nm_z_dim; ++k)
      ds.z(k, i) = static_cast<float>(20.0 * std::sin(t * k / 90.0) + next_noise());
  }
  ds.nmdata_all = n;
  ds.nmblocks = 1;
  ds.block(1, 1) = 1;
  ds.block(2, 1) = n;
  ds.file_block(1, 1) = ds.file_block(2, 1) = 1;
  if (IGELE(com.t_origin, t_not_set) == 0) com.t_origin = ds.thr(1);
  MERGE_END(ctx, st, ds);
  return ds;
}

// Steps of the theoretical series of one input.
constexpr double theosig_steps_max = 500.0;

// The theoretical-signal mode as ANALYSIS runs it, with the prediction
// interval cut to theosig_steps_max steps of the sampling interval.
void theoretical_signal(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  common_options& com = st.com;
  const double dt = st.rec.tstep_min / 60.0;
  if (dt > 0.0 && com.thr_pred2 - com.thr_pred1 > theosig_steps_max * dt)
    com.thr_pred2 = com.thr_pred1 + theosig_steps_max * dt;
  ANALYSIS_THEOSIG(ctx, st, ds, a);
}

// The analysis up to the residuals of pass 0, as ANALYSIS and SOLVE_PASSES
// run it, or the theoretical-signal mode.
void analysis_to_first_residuals(run_context& ctx, option_state& st, data_series& ds) {
  analysis_setup a;
  ANALYSIS_START(ctx, st, ds, a);
  if (st.rec.ind_theosig >= 1) {
    theoretical_signal(ctx, st, ds, a);
    return;
  }
  const unknowns_layout lay = ANALYSIS_UNKNOWNS(ctx, st, ds, a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(ctx, st, ds, a, lay, sol, filt);
  invmat_state inv;
  FIRST_SOLUTION(ctx, inv, lay, sol);
  sol.nmdata_used = OUTTIT(ctx, st.rec, ds, a);
  int32_t first_call_value = 0;
  if (st.com.moving_elim[0] > 0)
    MOVING_ELIM(ctx, inv, lay, sol, solviter_options_of(st), ds, a, st.com.moving_elim, first_call_value);
  sol.nriteration = 0;
  residfn_state kept;
  RESIDFN(ctx, st, ds, a, lay, sol, kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string tamura = example_file("tamura.inp");
  static const std::string groups = example_file("groups.inp");
  static const std::string out_text = example_file("out_text.inp");
  const auto parts = fuzz::parts_of(data, size, 3);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("cwords.inp", fuzz::example_cwords());
  dir.put("all_ini.inp", "");
  dir.put("control.ini", parts[1]);
  dir.put("tamura.inp", tamura);
  dir.put("groups.inp", groups);
  dir.put("out_text.inp", out_text);
  dir.put("all_tides.dat", parts[2]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::read_options(run.ctx, *st);
    run_stages stages;
    stages.data_input = fixed_series;
    stages.windows = DATA_WINDOWS;
    stages.analysis = analysis_to_first_residuals;
    CONTROLD_PHASE3(run.ctx, *st, stages);
  });
  return 0;
}

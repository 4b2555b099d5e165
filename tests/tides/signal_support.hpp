// Test support for SIGNAL: a gravity station with the shipped catalogue and
// a grouping of its own (one group per species), the wave table at the time
// origin as the analysis leaves it, an evenly spaced data series cut into
// windows, and the rows of the files SIGNAL writes.  The oracle: a direct
// sum over the catalogue lines, read by their columns, with Tamura's mean
// arguments and the rigid-Earth gravity coefficients (theosig_oracle.hpp).
#pragma once

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"
#include "theosig_oracle.hpp"
#include "tides/groups.hpp"
#include "tides/signal.hpp"

namespace qor::test {

inline const std::string signal_example_dir = std::string(QOR_SOURCE_DIR) + "/example/";

inline constexpr double h2023 = 1078200.0;  // 2023-01-01 00:00, absolute hours

// The groups of the tests: the catalogue waves between the limits (cycles
// per day), one group per species; no limit lies on a wave.
struct test_group {
  const char* name;
  double lower_cpd, upper_cpd;
};
inline const std::vector<test_group> test_groups = {
    {"LP", 0.0001, 0.5}, {"D", 0.500001, 1.5}, {"SD", 1.500001, 2.5}, {"TD", 2.500001, 3.5}, {"QD", 3.500001, 4.5}};

inline std::string test_groups_inp() {
  std::string t;
  const char* species[] = {"LP", "D,SD", "D,SD", "TD", "QD"};
  for (std::size_t k = 0; k < test_groups.size(); ++k) {
    if (k != 2) t += std::string(species[k]) + " 1\n";
    char line[80];
    std::snprintf(line, sizeof line, "  %.6f  %.6f  %s\n", test_groups[k].lower_cpd, test_groups[k].upper_cpd,
                  test_groups[k].name);
    t += line;
    if (k != 1) t += "endvariant\n";
  }
  return t;
}

// Writes the pair of group g (1-based) for the amplitude factor delta and
// the phase lag kappa in degrees: x = delta cos(kappa), y = -delta sin(kappa).
// Grows xunkn and msd_unkn as needed (the MSDs of new places are 0).
inline void set_group_parameters(signal_estimates& est, int32_t g, double delta, double kappa_deg) {
  if (g < 1) throw std::invalid_argument("set_group_parameters: group " + std::to_string(g) + " is not 1 or more");
  const auto need = static_cast<std::size_t>(2 * g);
  if (est.xunkn.size() < need) est.xunkn.resize(need, 0.0);
  if (est.msd_unkn.size() < need) est.msd_unkn.resize(need, 0.0);
  const double kappa = kappa_deg * 3.141592653589793 / 180.0;
  est.xunkn[need - 2] = delta * std::cos(kappa);
  est.xunkn[need - 1] = -delta * std::sin(kappa);
}

// One row of signal.dat.
struct signal_dat_row {
  std::string date, time;
  double thours = 0, tdays = 0, pred = 0, zero = 0, yobs = 0, resid = 0, absresid = 0, msd = 0, low = 0, high = 0,
         low3s = 0, high3s = 0;
};

struct signal_fixture {
  explicit signal_fixture(const std::string& answers = "") : f(answers) {
    write_file("tamura.inp", read_file(signal_example_dir + "tamura.inp"));
    write_file("groups.inp", test_groups_inp());
    write_file("out_text.inp", read_file(signal_example_dir + "out_text.inp"));
    open_run_log(f.ctx, "analysis99.dat ");
    f.ctx.dname = "data\\station.dat" + std::string(64, ' ');
    stations.push_back({-8.4, 49.0, 120.0, 0.0, 0.0, 1.0});
    // The rigid-Earth amplitudes: no degree-3 and degree-4 ratios.
    ts.use_pot3 = 0;
    ts.use_pot4 = 0;
    ts.nr_species_max = 6;
    ts.variants_grouping = {1, 1, 1, 1, 0, 0, 0};
    for (int b = 1; b <= 6; ++b) ts.freq_bands.push_back(15.0 * b);
    ts.nmomegas = 6;
    com.t_origin = h2023;
  }
  ~signal_fixture() { f.ctx.close_all(); }

  // The wave table at t_origin (all waves, the run's first computation) and
  // the groups, as the analysis set-up leaves them; every group pair 0.
  void build() {
    nr_recursion_step = -1;
    PHASE(f.ctx, ts, stations, waves, ph, phase_at(com.t_origin, 1, waves.nmwaves_dim, 1.0, 1), nr_recursion_step);
    GROUPS(f.ctx, ts, waves, groups);
    est.nrx_tidal_last = 2 * groups.nmgroups;
    est.xunkn.assign(static_cast<std::size_t>(est.nrx_tidal_last), 0.0);
    est.msd_unkn.assign(est.xunkn.size(), 0.0);
    est.ratio_cln_wn.fill(1.0);
  }
  int32_t group(const std::string& name) const {
    for (int32_t g = 1; g <= groups.nmgroups; ++g)
      if (rtrim(groups.name_groups[static_cast<std::size_t>(g - 1)]) == name) return g;
    return 0;
  }
  // Appends an unknown with its estimate and MSD; returns its number.
  int32_t add_unknown(double x, double msd = 0.0) {
    est.xunkn.push_back(x);
    est.msd_unkn.push_back(msd);
    return static_cast<int32_t>(est.xunkn.size());
  }

  // n data `step` hours apart from t0, with observation 999 + i at datum
  // i, in windows of `per_window` data (flags: evenly spaced), all of file 1;
  // nz extra channels.
  void series(int32_t n, double t0 = h2023, double step = 1.0, int32_t per_window = 24, int32_t nz = 0) {
    ds.allocate(n, 1, 10, 1, nz);
    ds.nmdata_all = n;
    for (int32_t i = 1; i <= n; ++i) {
      ds.thr(i) = t0 + (i - 1) * step;
      ds.y(i, 1) = static_cast<float>(999 + i);
    }
    const int32_t nw = n / per_window;
    ds.allocate_windows(nw);
    ds.nmwindows = nw;
    for (int32_t k = 1; k <= nw; ++k) {
      ds.window(1, k) = (k - 1) * per_window + 1;
      ds.window(2, k) = k * per_window;
      ds.window(3, k) = 1;
      ds.flag(k) = k;
    }
  }

  // Runs SIGNAL; false when it ended the run.
  bool run() {
    try {
      SIGNAL(f.ctx, ts, stations, waves, groups, ph, nr_recursion_step, ds, est, com);
    } catch (const planned_stop&) {
      f.ctx.close_all();
      return false;
    }
    f.ctx.close_all();
    return true;
  }

  std::vector<std::string> lines(const std::string& file) const { return lines_of(read_file(file)); }
  // The rows of signal.dat (lines that start with a date), without the
  // largest-MSD row at the end.
  std::vector<signal_dat_row> rows() const {
    std::vector<signal_dat_row> v;
    const auto ls = lines("signal.dat");
    for (const std::string& l : ls) {
      if (l.size() < 135 || l[0] < '0' || l[0] > '9') continue;  // the largest-MSD line has 130 characters
      signal_dat_row r;
      r.date = l.substr(0, 8);
      r.time = l.substr(9, 6);
      std::sscanf(l.c_str() + 15, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.thours, &r.tdays, &r.pred,
                  &r.zero, &r.yobs, &r.resid, &r.absresid, &r.msd, &r.low, &r.high, &r.low3s, &r.high3s);
      v.push_back(r);
    }
    return v;
  }
  std::string log() const { return read_file("analysis99.dat"); }

  temp_folder dir;
  console_fixture f;
  tide_settings ts;
  std::vector<station_row> stations;
  wave_table waves;
  group_table groups;
  phase_state ph;
  int32_t nr_recursion_step = 0;
  data_series ds;
  signal_estimates est;
  common_options com;
};

// The direct sum: per test group, the cosine and sine sums of the rigid-Earth
// gravity terms a cos(arg), a sin(arg) of its catalogue waves (list waves 3
// and later) at the absolute epoch thr, nm/s^2.
struct group_sums {
  std::vector<double> c, s;
};
inline group_sums direct_group_sums(const std::vector<oracle::cat_wave>& cat, double thr) {
  using namespace oracle;
  group_sums g{std::vector<double>(test_groups.size(), 0.0), std::vector<double>(test_groups.size(), 0.0)};
  const auto beta = tamura_arguments(thr, 8.4);
  const double T = centuries_tt(thr);
  for (std::size_t n = 2; n < cat.size(); ++n) {
    const cat_wave& w = cat[n];
    std::size_t k = 0;
    while (k < test_groups.size() &&
           !(w.speed >= 15.0 * test_groups[k].lower_cpd && w.speed <= 15.0 * test_groups[k].upper_cpd))
      ++k;
    if (k == test_groups.size()) continue;
    double arg = 90.0 * w.code;
    for (std::size_t j = 0; j < 6; ++j) arg += w.k[j] * beta[j];
    arg = std::fmod(arg, 360.0) * rad;
    const double a = (w.amp + w.rate * T) * 10.0 * gravity_coefficient(w.degree, w.k[0], 49.0, 120.0);
    g.c[k] += a * std::cos(arg);
    g.s[k] += a * std::sin(arg);
  }
  return g;
}

}  // namespace qor::test

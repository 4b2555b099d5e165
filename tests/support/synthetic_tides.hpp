// Synthetic records of the grouped catalogue waves for the tests of the
// analysis: after the set-up has grouped the waves, the analysed channel
// gets the sum over the grouped waves of delta A cos(argument + kappa) with
// the amplitude factor and phase lag of each group, computed with exact
// arguments at every datum, plus a term of the test's own (drift, noise,
// spike, sinusoid).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "analysis/setup_support.hpp"
#include "records/solution_record.hpp"

namespace qor::test {

// delta and kappa (degrees) of a group at an epoch.
struct tide_truth {
  double delta, kappa_deg;
};
using truth_fn = std::function<tide_truth(const std::string& group, double thr)>;

// The default parameters: one value for every group.
inline tide_truth flat_truth(const std::string& name, double) {
  if (name == "M2  ") return {1.16, 1.5};
  if (name == "O1  ") return {1.15, 0.3};
  return {1.16, 0.0};
}

// Fills the analysed channel with the sum over the grouped waves of
// delta A cos(argument + kappa), plus extra(thr) (a drift, a spike, a
// sinusoid).
inline void synthetic_tides(setup_fixture& t, const truth_fn& truth, const std::function<double(double)>& extra) {
  analysis_setup& a = t.a;
  const station_span stations(t.st.rec.station.rows.data(), static_cast<std::size_t>(t.st.rec.nm_files));
  const double rad = M_PI / 180.0;
  for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) {
    a.nr_recursion_step = t.st.rec.nm_recursion + 2;
    PHASE(t.f.ctx, a.ts, stations, a.waves, a.phase,
          phase_at(t.ds.thr(i), a.waves.nrwfirst_allw, a.waves.nrwlast_allw, 1.0, 1), a.nr_recursion_step);
    double y = 0.0;
    for (int32_t w = a.waves.nrwfirst_allw; w <= a.waves.nrwlast_allw; ++w) {
      const int32_t g = a.waves.group_of_wave[static_cast<std::size_t>(w - 1)];
      if (g == 0) continue;
      const tide_truth tr = truth(a.groups.name_groups[static_cast<std::size_t>(g - 1)], t.ds.thr(i));
      y += tr.delta * std::cos(tr.kappa_deg * rad) * a.waves.ac_waves[static_cast<std::size_t>(w - 1)] -
           tr.delta * std::sin(tr.kappa_deg * rad) * a.waves.as_waves[static_cast<std::size_t>(w - 1)];
    }
    t.ds.y(i, 1) = static_cast<float>(y + extra(t.ds.thr(i)));
  }
}

// Group number of a name, 0 when missing.
inline int32_t group_of(const analysis_setup& a, const std::string& name) {
  for (int32_t g = 1; g <= a.groups.nmgroups; ++g)
    if (a.groups.name_groups[static_cast<std::size_t>(g - 1)] == name) return g;
  return 0;
}

// The parameters of the main groups O1, K1, M2 and S2, and a value of its
// own for every other group g.
inline tide_truth main_groups_truth(const std::string& name, int32_t g) {
  static const std::map<std::string, tide_truth> main{
      {"O1  ", {1.154, 0.35}}, {"K1  ", {1.137, -0.20}}, {"M2  ", {1.186, 1.50}}, {"S2  ", {1.205, -0.75}}};
  const auto it = main.find(name);
  if (it != main.end()) return it->second;
  return {1.16 + 0.001 * g, 0.1 * g};
}

// The record of main_groups_truth with the drift 40 + 0.8 d (d: days from
// the first datum) and white noise of noise_sigma from the seed.
inline void main_groups_record(setup_fixture& t, double noise_sigma, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, noise_sigma);
  const double t0 = t.ds.thr(1);
  synthetic_tides(
      t, [&](const std::string& name, double) { return main_groups_truth(name, group_of(t.a, name)); },
      [&](double thr) { return 40.0 + 0.8 * (thr - t0) / 24.0 + noise(gen); });
}

// The estimates of O1, K1, M2 and S2 in `sol` against main_groups_truth:
// each MSD m (the larger of its cosine and sine part) below 0.01, delta
// within n_msd m and kappa within n_msd m / delta (radians) of the truth.
inline void expect_main_groups_truth(const analysis_setup& a, const solution_record& sol, double n_msd) {
  const double rad = M_PI / 180.0;
  int32_t found = 0;
  for (int32_t g = 1; g <= a.groups.nmgroups; ++g) {
    const std::string& name = a.groups.name_groups[static_cast<std::size_t>(g - 1)];
    if (name != "O1  " && name != "K1  " && name != "M2  " && name != "S2  ") continue;
    ++found;
    const tide_truth tr = main_groups_truth(name, g);
    const double x = sol.xunkn[static_cast<std::size_t>(2 * g - 2)];
    const double y = sol.xunkn[static_cast<std::size_t>(2 * g - 1)];
    const double m =
        std::max(sol.msd_unkn[static_cast<std::size_t>(2 * g - 2)], sol.msd_unkn[static_cast<std::size_t>(2 * g - 1)]);
    EXPECT_LT(m, 0.01) << name;
    EXPECT_NEAR(std::hypot(x, y), tr.delta, n_msd * m) << name;
    EXPECT_NEAR(std::atan2(-y, x) / rad, tr.kappa_deg, n_msd * m / tr.delta / rad) << name;
  }
  EXPECT_EQ(found, 4);
}

}  // namespace qor::test

// The observation equations and the first solution on a synthetic record
// with known tidal parameters: hourly data over 90 days, the sum over the
// grouped catalogue waves of delta_g A cos(argument + kappa_g) (that is
// x_g A cos(argument) + y_g A sin(argument) with x = delta cos kappa,
// y = -delta sin kappa), plus a drift and small Gaussian noise.  The
// analysis must return delta and kappa of the main groups within a few MSD.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "setup_support.hpp"
#include "support/synthetic_tides.hpp"

namespace qor {
namespace {

constexpr double rad = M_PI / 180.0;

// The synthetic record of the main groups, after the set-up has given every
// wave its group.
void synthetic_record(test::setup_fixture& t, double noise_sigma) { test::main_groups_record(t, noise_sigma, 20240601); }

TEST(ObsSynthetic, FirstSolutionRecoversDeltaAndKappa) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(24 * 90);
  t.st.rec.power_drift = 1;  // linear drift inside each window
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  const double sigma = 0.3;
  synthetic_record(t, sigma);

  const unknowns_layout lay = layout_of_setup(t.st, t.a);
  ASSERT_EQ(lay.mxall, 2 * t.a.groups.nmgroups);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
  EXPECT_EQ(sol.nm_windows_used, 90);
  EXPECT_EQ(sol.nmallobseq, 90 * 12);
  EXPECT_DOUBLE_EQ(sol.weight_mean, 1.0);
  invmat_state inv;
  FIRST_SOLUTION(t.f.ctx, inv, lay, sol);

  // Orthonormal filters leave white noise with its own sigma.
  EXPECT_NEAR(sol.errmsydata, sigma, 0.05);

  int32_t found = 0;
  for (int32_t g = 1; g <= t.a.groups.nmgroups; ++g) {
    const std::string& name = t.a.groups.name_groups[static_cast<std::size_t>(g - 1)];
    if (name != "O1  " && name != "K1  " && name != "M2  " && name != "S2  ") continue;
    ++found;
    const test::tide_truth tr = test::main_groups_truth(name, g);
    const double x = sol.xunkn[static_cast<std::size_t>(2 * g - 2)];
    const double y = sol.xunkn[static_cast<std::size_t>(2 * g - 1)];
    const double mx = sol.msd_unkn[static_cast<std::size_t>(2 * g - 2)];
    const double my = sol.msd_unkn[static_cast<std::size_t>(2 * g - 1)];
    EXPECT_LT(mx, 1e-3) << name;
    EXPECT_NEAR(x, tr.delta * std::cos(tr.kappa_deg * rad), 5.0 * mx + 1e-5) << name;
    EXPECT_NEAR(y, -tr.delta * std::sin(tr.kappa_deg * rad), 5.0 * my + 1e-5) << name;
    const double delta = std::hypot(x, y);
    const double kappa = std::atan2(-y, x) / rad;
    EXPECT_NEAR(delta, tr.delta, 5.0 * std::max(mx, my) + 1e-5) << name;
    EXPECT_NEAR(kappa, tr.kappa_deg, 5.0 * std::max(mx, my) / tr.delta / rad + 1e-3) << name;
  }
  EXPECT_EQ(found, 4);
}

// Without noise: SOLVITER reproduces the first solution, and with an
// eliminated window the re-solution of pass 1 gives the same estimates
// from one window fewer.
TEST(ObsSynthetic, ResolutionWithoutAWindow) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(24 * 60);
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  synthetic_record(t, 0.0);
  const unknowns_layout lay = layout_of_setup(t.st, t.a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
  // Without flags or weights SOLVITER rebuilds the same normal equations
  // from the store and gives the first solution's estimates; errmsydata
  // differs by the factor weight_mean (1 here).
  solution_record again = sol;
  invmat_state inv;
  FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  SOLVITER(t.f.ctx, inv, lay, again, solviter_options_of(t.st), 1);
  for (std::size_t p = 0; p < sol.nmat_backup.size(); ++p)
    EXPECT_NEAR(again.nmat_backup[p], sol.nmat_backup[p], 1e-9 * (1.0 + std::abs(sol.nmat_backup[p])));
  for (int32_t k = 1; k <= lay.mxall; ++k)
    EXPECT_NEAR(again.xunkn[static_cast<std::size_t>(k - 1)], sol.xunkn[static_cast<std::size_t>(k - 1)], 1e-9);
  EXPECT_NEAR(again.errmsydata, sol.errmsydata * sol.weight_mean, 1e-9);
  EXPECT_EQ(again.nm_obs_equations, sol.nmallobseq);
  const std::vector<double> x0 = sol.xunkn;
  sol.window_elim_flags[9] = 2;  // eliminated by the residuals of pass 0
  sol.nriteration = 1;
  SOLVITER(t.f.ctx, inv, lay, sol, solviter_options_of(t.st), 1);
  EXPECT_EQ(sol.nm_obs_equations, 59 * 12);
  for (int32_t g = 1; g <= t.a.groups.nmgroups; ++g) {
    const std::string& name = t.a.groups.name_groups[static_cast<std::size_t>(g - 1)];
    if (name != "O1  " && name != "M2  ") continue;
    EXPECT_NEAR(sol.xunkn[static_cast<std::size_t>(2 * g - 2)], x0[static_cast<std::size_t>(2 * g - 2)], 2e-5) << name;
    EXPECT_NEAR(sol.xunkn[static_cast<std::size_t>(2 * g - 1)], x0[static_cast<std::size_t>(2 * g - 1)], 2e-5) << name;
  }
}

// The whole analysis: the passes 0 .. 2 (the last one weighted), then the normal end.
TEST(Passes, AnalysisRunsThePassesToTheNormalEnd) {
  test::setup_fixture t("\n");
  t.shipped_files();
  t.hourly_series(24 * 30);
  t.st.rec.nm_iter = 1;
  t.st.com.ind_freq_weights = 1;
  test::write_file("out_text.inp", " .dat\n end_text\n");  // an empty explanatory block for every result file
  try {
    ANALYSIS(t.f.ctx, t.st, t.ds);
    ADD_FAILURE() << "the analysis returned";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  }
  const std::string log = t.log();
  EXPECT_NE(log.find(">start creating observational and normal equations"), std::string::npos);
  EXPECT_NE(log.find("global criterion AIC (Akaike): "), std::string::npos);
  EXPECT_NE(log.find(", iteration: 02"), std::string::npos);
  EXPECT_EQ(log.find(", iteration: 03"), std::string::npos);
  EXPECT_NE(t.console().find(">Normal end of the program QOR/2006"), std::string::npos);
}

}  // namespace
}  // namespace qor

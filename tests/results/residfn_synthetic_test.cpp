// The residuals of the filtered numbers on a synthetic record of known
// noise: hourly data over 90 days, the grouped catalogue waves with delta
// 1.16 and kappa 0, a linear drift and Gaussian white noise of sigma 0.3.
// The orthonormal window filters keep white noise at its own sigma in every
// band, so every band MSD is near 0.3 and near the MSD of unit weight (CLN/WN
// near 1).  A spike in one window makes it bad: eliminated after pass 0 and
// absent from pass 1, listed in badint_out.dat of pass 2.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/obs_equations.hpp"
#include "analysis/setup_support.hpp"
#include "analysis/solve_passes.hpp"
#include "analysis/solviter.hpp"
#include "residfn_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

constexpr double sigma = 0.3;

struct synthetic_passes {
  // first_solution false leaves the normal equations unsolved (for the
  // passes of the analysis, which solve them first).
  synthetic_passes(int32_t nm_iter, double spike, bool first_solution = true) {
    test::write_file("out_text.inp", test::residfn_out_text);
    t.shipped_files();
    t.hourly_series(24 * 90);
    t.st.rec.power_drift = 1;
    t.st.rec.nm_iter = nm_iter;
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    record(spike);
    lay = layout_of_setup(t.st, t.a);
    OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
    if (first_solution) FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  }

  void record(double spike) {
    analysis_setup& a = t.a;
    const station_span stations(t.st.rec.station.rows.data(), static_cast<std::size_t>(t.st.rec.nm_files));
    std::mt19937 gen(4711);
    std::normal_distribution<double> noise(0.0, sigma);
    const double t0 = t.ds.thr(1);
    for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) {
      a.nr_recursion_step = t.st.rec.nm_recursion + 2;
      PHASE(t.f.ctx, a.ts, stations, a.waves, a.phase,
            phase_at(t.ds.thr(i), a.waves.nrwfirst_allw, a.waves.nrwlast_allw, 1.0, 1), a.nr_recursion_step);
      double y = 0.0;
      for (int32_t w = a.waves.nrwfirst_allw; w <= a.waves.nrwlast_allw; ++w)
        if (a.waves.group_of_wave[static_cast<std::size_t>(w - 1)] != 0)
          y += 1.16 * a.waves.ac_waves[static_cast<std::size_t>(w - 1)];
      y += 40.0 + 0.8 * (t.ds.thr(i) - t0) / 24.0 + noise(gen);
      if (i == spike_datum) y += spike;
      t.ds.y(i, 1) = static_cast<float>(y);
    }
  }

  void pass(int32_t p) {
    sol.nriteration = p;
    if (p >= 1) SOLVITER(t.f.ctx, inv, lay, sol, solviter_options_of(t.st), 1);
    RESIDFN(t.f.ctx, t.st, t.ds, t.a, lay, sol, rs);
  }

  // The MSD of band b as the run log shows it (MSD_at_CLN).
  double band_msd(int32_t b) const {
    return sol.ratio_cln_wn[static_cast<std::size_t>(b)] * sol.errmsydata * sol.weight_mean;
  }

  static constexpr int32_t spike_datum = 24 * 9 + 7;  // inside window 10
  test::setup_fixture t{"\n"};
  unknowns_layout lay;
  solution_record sol;
  obs_filters filt;
  invmat_state inv;
  residfn_state rs;
};

TEST(ResidfnSynthetic, WhiteNoiseGivesItsSigmaInEveryBand) {
  synthetic_passes s(1, 0.0);
  s.pass(0);
  EXPECT_NEAR(s.sol.errmsydata, sigma, 0.05);
  for (int32_t b = 1; b <= 6; ++b) {
    EXPECT_NEAR(s.band_msd(b), sigma, 0.25 * sigma) << "band " << b;
    EXPECT_NEAR(s.sol.ratio_cln_wn[static_cast<std::size_t>(b)], 1.0, 0.25) << "band " << b;
  }
  // White noise reaches the bound 1.96 x 3 x MSD in no window.
  for (int32_t v : s.sol.window_elim_flags) EXPECT_EQ(v, 0);
  // The residual file: one row per window after the two headings.
  const auto lines = test::lines_of(test::read_file("residfn_00.dat"));
  int32_t rows = 0;
  for (const std::string& l : lines) rows += l.rfind("2023", 0) == 0;
  EXPECT_EQ(rows, 90 + 2);  // the windows and the two threshold lines
  // The log: the band rows of 2 x 90 filtered numbers.
  const std::string log = s.t.log();
  EXPECT_NE(log.find("    15.000  1.0000       180"), std::string::npos);
  EXPECT_NE(log.find("global criterion AIC (Akaike): "), std::string::npos);
}

TEST(ResidfnSynthetic, SpikeWindowEliminatedInTheNextPass) {
  synthetic_passes s(2, 20.0);
  s.pass(0);
  EXPECT_EQ(s.sol.window_elim_flags[9], 1);
  int32_t flagged = 0;
  for (int32_t v : s.sol.window_elim_flags) flagged += v > 0;
  EXPECT_EQ(flagged, 1);
  // The spike inflates the MSD of pass 0.
  EXPECT_GT(s.band_msd(1), 1.3 * sigma);
  EXPECT_NE(test::read_file("residfn_00.dat").find("20230110 113000"), std::string::npos);

  s.pass(1);
  EXPECT_EQ(s.sol.nm_windows_elim, 1);
  EXPECT_EQ(s.sol.nm_obs_equations, 89 * 12);
  EXPECT_EQ(test::read_file("residfn_01.dat").find("20230110 113000"), std::string::npos);
  for (int32_t b = 1; b <= 6; ++b) EXPECT_NEAR(s.band_msd(b), sigma, 0.25 * sigma) << "band " << b;

  s.pass(2);
  s.t.f.ctx.close_all();
  const auto list = test::lines_of(test::read_file("badint_out.dat"));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), "     10    217    240     216.000     239.000       9.000       9.958      0");
  const auto drift = test::lines_of(test::read_file("drift.dat"));
  int32_t rows = 0;
  for (const std::string& l : drift) rows += l.rfind("2023", 0) == 0;
  EXPECT_EQ(rows, 89);
  // drift_obs of the last window: the level 40 + 0.8 x 89.5 days of the
  // record, the tides removed (filter 0 is the window mean).
  EXPECT_NEAR(s.sol.drift_last, 40.0 + 0.8 * (89 * 24 + 11.5) / 24.0, 0.5);
}


// Through the passes of the analysis: the noise weights of the pass nm_iter
// reach the weighted pass, which multiplies the store by them in place.
TEST(ResidfnSynthetic, NoiseWeightsReachTheWeightedPass) {
  synthetic_passes s(1, 0.0, false);
  test::write_file("out_text.inp", " .dat\n end_text\n");  // an empty block for every result file
  s.t.st.com.ind_weight_noise = 2;
  const std::vector<float> rhs = s.sol.amat_rhs;
  try {
    SOLVE_PASSES(s.t.f.ctx, s.t.st, s.t.ds, s.t.a, s.lay, s.sol, s.inv, s.filt.fo);
  } catch (const planned_stop&) {
    FAIL() << s.t.console();
  }
  const auto& wn = s.t.st.com.weights_noise;
  for (int32_t j = 1; j <= 12; ++j) {
    EXPECT_NE(wn[static_cast<std::size_t>(j)], 1.0) << j;
    EXPECT_NEAR(wn[static_cast<std::size_t>(j)], 1.0, 0.3) << j;  // white noise: ratios near 1
    const std::size_t at = 13 * 4 + static_cast<std::size_t>(j);  // window 5
    EXPECT_FLOAT_EQ(s.sol.amat_rhs[at], static_cast<float>(rhs[at] * wn[static_cast<std::size_t>(j)])) << j;
  }
  EXPECT_EQ(s.sol.nriteration, 2);
}

}  // namespace
}  // namespace qor

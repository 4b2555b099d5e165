// The data residuals of a synthetic record with known tides, a known drift
// polynomial and small Gaussian noise: 30 days of hourly gravity data, the
// sum over the grouped catalogue waves of delta_g A cos(argument + kappa_g),
// plus D(t) = 40 + 0.8 d + 0.01 d^2 (d in days) and white noise of 0.3.
// With the true group parameters, and again with the estimates of the
// analysis, the residuals must come out at the noise and the drift of every
// window at the polynomial.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/solve_passes.hpp"
#include "dataresid_support.hpp"
#include "support/synthetic_tides.hpp"

namespace qor {
namespace {

constexpr double rad = M_PI / 180.0;
constexpr double sigma = 0.3;
constexpr int32_t nm_days = 30;

// The drift polynomial at absolute hour t.
double drift_poly(double t) {
  const double d = (t - test::h2023) / 24.0;
  return 40.0 + 0.8 * d + 0.01 * d * d;
}

// The record: the tides with exact arguments at every datum, the drift and
// the noise; the true pairs x = delta cos kappa, y = -delta sin kappa go
// into the solution.
void synthetic(test::resid_fixture& r) {
  std::mt19937 gen(20240601);
  std::normal_distribution<double> noise(0.0, sigma);
  test::synthetic_tides(
      r.t,
      [&](const std::string& name, double) { return test::main_groups_truth(name, test::group_of(r.t.a, name)); },
      [&](double thr) { return drift_poly(thr) + noise(gen); });
}

void true_pairs(test::resid_fixture& r) {
  for (int32_t g = 1; g <= r.t.a.groups.nmgroups; ++g) {
    const test::tide_truth tr = test::main_groups_truth(r.t.a.groups.name_groups[static_cast<std::size_t>(g - 1)], g);
    r.sol.xunkn[static_cast<std::size_t>(2 * g - 2)] = tr.delta * std::cos(tr.kappa_deg * rad);
    r.sol.xunkn[static_cast<std::size_t>(2 * g - 1)] = -tr.delta * std::sin(tr.kappa_deg * rad);
  }
}

struct resid_summary {
  int32_t nm_rows = 0;
  double rms_resid = 0.0;       // residuals column
  double mean_resid = 0.0;
  double rms_drift_err = 0.0;   // drift column minus the polynomial
  double rms_drift8_err = 0.0;  // drift_8h at the sample minus the polynomial
  double max_drift_estim_err = 0.0;  // drift rows: drift_estim minus the polynomial at the centre
  double mean_msd = 0.0;
  int32_t nm_drift_rows = 0;
};

resid_summary summarise(const test::resid_fixture& r) {
  resid_summary s;
  int32_t n8 = 0;
  for (const std::string& row : r.rows_of("resid_all.dat")) {
    if (row.empty() || row[0] == '>') continue;
    const double t = test::h2023 + test::resid_thours(row);
    const double res = test::resid_column(row, 6);
    const double drift_err = test::resid_column(row, 4) - drift_poly(t);
    ++s.nm_rows;
    s.rms_resid += res * res;
    s.mean_resid += res;
    s.rms_drift_err += drift_err * drift_err;
    if (row.size() > 90) {
      const double e8 = test::resid_column(row, 8) - drift_poly(t);
      s.rms_drift8_err += e8 * e8;
      ++n8;
    }
  }
  s.rms_resid = std::sqrt(s.rms_resid / s.nm_rows);
  s.mean_resid /= s.nm_rows;
  s.rms_drift_err = std::sqrt(s.rms_drift_err / s.nm_rows);
  s.rms_drift8_err = std::sqrt(s.rms_drift8_err / std::max(n8, 1));
  const std::vector<std::string> drift = test::lines_of(test::read_file("drift_MSD_estim.dat"));
  for (std::size_t i = 14; i < drift.size(); ++i) {
    const std::string& row = drift[i];
    if (row.empty() || row[0] == '>') continue;
    const double tc = test::h2023 + std::stod(row.substr(37, 10));
    s.max_drift_estim_err = std::max(s.max_drift_estim_err, std::fabs(std::stod(row.substr(47, 10)) - drift_poly(tc)));
    s.mean_msd += std::stod(row.substr(57, 10));
    ++s.nm_drift_rows;
  }
  s.mean_msd /= std::max(s.nm_drift_rows, 1);
  return s;
}

void expect_at_the_noise(const resid_summary& s, const std::string& what, int32_t nm_windows = nm_days) {
  // A line fitted to 24 samples of white noise leaves sigma sqrt(22/24).
  const double expected = sigma * std::sqrt(22.0 / 24.0);
  EXPECT_EQ(s.nm_rows, 24 * nm_days) << what;
  EXPECT_NEAR(s.rms_resid, expected, 0.03) << what;
  EXPECT_NEAR(s.mean_resid, 0.0, 0.03) << what;
  EXPECT_NEAR(s.mean_msd, expected, 0.03) << what;
  EXPECT_EQ(s.nm_drift_rows, nm_windows) << what;
  // The drift of a window: the error of a line fitted to 24 samples
  // (sigma sqrt(2/24) on average), the curvature of D adds 0.003.
  EXPECT_LT(s.rms_drift_err, 0.15) << what;
  EXPECT_LT(s.max_drift_estim_err, 0.3) << what;
  EXPECT_LT(s.rms_drift8_err, 0.25) << what;
}

// The windows: 24 data, starting `shift` data apart; window `uneven` (0:
// none) is marked as not evenly spaced, so that the waves are recomputed at
// every sample and its drift gets a design of its own.
struct window_case {
  int32_t shift;
  int32_t uneven;
};

class DataresidSyntheticWindows : public ::testing::TestWithParam<window_case> {};

TEST_P(DataresidSyntheticWindows, TrueParametersLeaveTheNoise) {
  const window_case& c = GetParam();
  test::resid_fixture r;
  r.hourly(24 * nm_days, c.shift);
  r.t.st.rec.twindow_shift = c.shift;
  r.t.st.rec.power_drift = 1;
  r.t.st.rec.opt_a35 = 2;
  r.start();
  if (c.uneven > 0) r.t.ds.flag(c.uneven) = 0;
  synthetic(r);
  true_pairs(r);
  r.run();
  expect_at_the_noise(summarise(r), "shift " + std::to_string(c.shift), r.t.ds.nmwindows);
  // The short-term drift at the last sample of the record.
  EXPECT_NEAR(r.sol.drift_last, drift_poly(r.t.ds.thr(r.t.ds.nmdata_all)), 0.4);
}

INSTANTIATE_TEST_SUITE_P(Windows, DataresidSyntheticWindows,
                         ::testing::Values(window_case{24, 0}, window_case{24, 3}, window_case{12, 0},
                                           window_case{12, 5}));

TEST(DataresidSynthetic, EstimatesOfTheAnalysisLeaveTheNoise) {
  test::resid_fixture r;
  r.hourly(24 * nm_days);
  r.t.st.rec.power_drift = 1;
  r.t.st.rec.opt_a35 = 2;
  r.start();
  synthetic(r);
  obs_filters filt;
  OBS_EQUATIONS(r.t.f.ctx, r.t.st, r.t.ds, r.t.a, r.lay, r.sol, filt);
  invmat_state inv;
  FIRST_SOLUTION(r.t.f.ctx, inv, r.lay, r.sol);
  r.run();
  expect_at_the_noise(summarise(r), "estimates");
}

// Without a tidal model the residuals hold the tides: far above the noise.
TEST(DataresidSynthetic, NoModelLeavesTheTides) {
  test::resid_fixture r;
  r.hourly(24 * 5);
  r.t.st.rec.power_drift = 1;
  r.t.st.rec.opt_a35 = 2;
  r.start();
  synthetic(r);
  r.run();
  EXPECT_GT(summarise(r).rms_resid, 100.0 * sigma);
}

}  // namespace
}  // namespace qor

// The observation equations under interval weights: windows without noise
// (none at all, or the rounding noise of a constant stretch) are left out
// exactly as a window of the bad-interval list is, so that the later
// windows keep their wave arguments; the rule of a noise far below the
// others; the refusal without window noise and the stop without windows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "interval_weights_support.hpp"
#include "setup_support.hpp"
#include "support/synthetic_tides.hpp"

namespace qor {
namespace {

// A synthetic record of 40 days (the main groups with known parameters, a
// drift and white noise of 1), interval weights on, and `change` applied to
// the series before the build (a stuck window, a bad-interval flag).
struct weighted_build : test::interval_weights_build {
  explicit weighted_build(const change_fn& change)
      : interval_weights_build(
            40, 1, [](test::setup_fixture& t) { test::main_groups_record(t, 1.0, 20240611); }, change) {}
};

// The data of window w set to one value (a stuck instrument).
void stuck(test::setup_fixture& t, int32_t w, float value) {
  for (int32_t i = t.ds.window(1, w); i <= t.ds.window(2, w); ++i) t.ds.y(i, 1) = value;
}

// A stuck window, with a value whose noise comes out exactly 0 and with one
// whose noise is the rounding of its values, gives the message and the
// equations, estimates and MSDs of the same record with that window in the
// bad-interval list: bit for bit, so the later windows keep their wave
// arguments.  A stuck first window, whose filters the later evenly spaced
// windows would reuse, is no different.
TEST(ObsIntervalWeights, WindowWithoutNoiseIsLeftOutAsABadInterval) {
  for (const int32_t w : {10, 1, 40}) {
    for (const float value : {5000.0f, 5123.456f}) {
      SCOPED_TRACE("window " + std::to_string(w) + " value " + std::to_string(value));
      weighted_build dropped([&](test::setup_fixture& t) { stuck(t, w, value); });
      weighted_build listed([&](test::setup_fixture& t) {
        stuck(t, w, value);
        t.a.window_elim_flags[static_cast<std::size_t>(w - 1)] = 1;
      });
      char message[64];
      std::snprintf(message, sizeof message, " window without noise, eliminated:%6d\n", w);
      EXPECT_NE(dropped.t.console().find(message), std::string::npos);
      EXPECT_EQ(listed.t.console().find("window without noise"), std::string::npos);
      EXPECT_EQ(dropped.sol.window_elim_flags, listed.sol.window_elim_flags);
      EXPECT_EQ(dropped.sol.nm_windows_used, 39);
      EXPECT_EQ(dropped.sol.nm_windows_used, listed.sol.nm_windows_used);
      EXPECT_EQ(dropped.sol.nmallobseq, listed.sol.nmallobseq);
      EXPECT_EQ(dropped.sol.window_noise, listed.sol.window_noise);
      EXPECT_EQ(dropped.sol.weight_mean, listed.sol.weight_mean);
      EXPECT_EQ(dropped.normals, listed.normals);
      EXPECT_EQ(dropped.aty, listed.aty);
      EXPECT_EQ(dropped.yty, listed.yty);
      EXPECT_EQ(dropped.sol.amat_rows, listed.sol.amat_rows);
      EXPECT_EQ(dropped.sol.xunkn, listed.sol.xunkn);
      EXPECT_EQ(dropped.sol.msd_unkn, listed.sol.msd_unkn);
      EXPECT_EQ(dropped.sol.errmsydata, listed.sol.errmsydata);
    }
  }
}

// The estimates of a record with a stuck day are those of the record: the
// main groups come out with their known delta and kappa, which a window of
// enormous weight would ruin.
TEST(ObsIntervalWeights, StuckDayLeavesTheKnownParameters) {
  weighted_build b([](test::setup_fixture& t) { stuck(t, 20, 5123.456f); });
  test::expect_main_groups_truth(b.t.a, b.sol, 5.0);
}

// The rule: a noise not above 0, or below 1e-6 of the median noise of the
// windows that take part (flag 0, noise above 0), is no noise.
TEST(ObsIntervalWeights, NoiseFarBelowTheOthersIsNoNoise) {
  struct rule_case {
    const char* name;
    std::vector<double> noise;
    std::vector<int32_t> flags;
    double floor;
  };
  const rule_case cases[] = {
      {"odd count", {3.0, 2.0, 1e-9, 4.0, 5.0}, {0, 0, 0, 0, 0}, 1e-6 * 3.0},
      {"even count: the mean of the middle two", {3.0, 2.0, 4.0, 5.0}, {0, 0, 0, 0}, 1e-6 * 3.5},
      {"noise 0 and negative do not count", {0.0, -1.0, 2.0, 4.0}, {0, 0, 0, 0}, 1e-6 * 3.0},
      {"flagged windows do not count", {100.0, 100.0, 2.0}, {1, 2, 0}, 1e-6 * 2.0},
      {"no window with noise", {0.0, 0.0}, {0, 0}, 0.0},
  };
  for (const rule_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(noise_floor(c.noise, c.flags), c.floor);
  }
  const double floor = 1e-6 * 3.0;
  EXPECT_TRUE(without_noise(0.0, 0.0));
  EXPECT_TRUE(without_noise(-1e-20, 0.0));
  EXPECT_TRUE(without_noise(std::nan(""), 0.0));
  EXPECT_TRUE(without_noise(2.9e-6, floor));
  EXPECT_FALSE(without_noise(3.1e-6, floor));
  EXPECT_FALSE(without_noise(1e-30, 0.0));  // every window equally quiet: no window stands out
}

// Interval weights without the window noise (code 12, then code 114 with
// 0) are refused before the build; a record whose windows are all left out
// (two by the bad-interval list, the third without noise: too short for
// the design, it has no sample to spare) stops: no window is left for the
// equations.
TEST(ObsIntervalWeights, RefusalWithoutNoiseAndStopWithoutWindows) {
  {
    test::setup_fixture t;
    t.shipped_files();
    t.hourly_series(24 * 30);
    t.st.rec.ind_weights_mode = 1;
    t.st.rec.ind_interval_weights = 0;
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    const unknowns_layout lay = layout_of_setup(t.st, t.a);
    solution_record sol;
    obs_filters filt;
    EXPECT_THROW(OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt), planned_stop);
    EXPECT_NE(t.console().find(" stop interval weights need the window noise, which is not computed (interval "
                               "weights off):"),
              std::string::npos);
    EXPECT_EQ(t.console().find(">start creating observational"), std::string::npos);
  }
  {
    test::setup_fixture t;
    t.shipped_files();
    t.hourly_series(24 * 3);
    t.st.rec.ind_weights_mode = 1;
    t.st.rec.ind_interval_weights = 1;
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    t.a.window_elim_flags[0] = t.a.window_elim_flags[1] = 1;
    t.ds.window(1, 3) = t.ds.window(2, 3) - 9;  // 10 data for 13 columns in use
    const unknowns_layout lay = layout_of_setup(t.st, t.a);
    solution_record sol;
    obs_filters filt;
    EXPECT_THROW(OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt), planned_stop);
    const std::string console = t.console();
    EXPECT_NE(console.find(" window without noise, eliminated:     3\n"), std::string::npos);
    EXPECT_NE(console.find(" stop no time window is left for the observation equations:"), std::string::npos);
  }
}

}  // namespace
}  // namespace qor

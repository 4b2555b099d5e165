// The moving elimination: the ranges of windows, the lines of
// moving_elim.dat and of the console (against gfortran,
// tests/analysis/gfortran/moving_elim.f90) on a small store whose
// solutions are known by hand, the windows eliminated from the start, the
// stop question, and on a synthetic record with a spike the estimates that
// change when the spike's window is left out.

#include "analysis/moving_elim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "segments_support.hpp"
#include "shared/errors.hpp"
#include "shared/prints.hpp"

namespace qor {
namespace {

using range = std::array<int32_t, 2>;

struct ranges_case {
  std::array<int32_t, 4> moving_elim;
  int32_t nmwindows;
  std::vector<range> expected;
};

TEST(MovingElimRanges, Table) {
  const std::vector<ranges_case> cases{
      {{1, 0, 10, 5}, 30, {{1, 10}, {6, 15}, {11, 20}, {16, 25}, {21, 30}}},
      {{1, 0, 10, 7}, 30, {{1, 10}, {8, 17}, {15, 24}, {21, 30}}},
      {{40, 0, 10, 5}, 30, {{21, 30}}},
      {{5, 20, 10, 5}, 30, {{5, 14}, {10, 19}, {11, 20}}},
      {{1, 0, 50, 10}, 30, {{1, 30}}},  // longer than the record: never before window 1
      {{1, 99, 10, 10}, 20, {{1, 10}, {11, 20}}},
      {{3, 0, 1, 1}, 5, {{3, 3}, {4, 4}, {5, 5}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moving_elim_ranges(c.moving_elim, c.nmwindows), c.expected)
        << c.moving_elim[0] << "," << c.moving_elim[1] << "," << c.moving_elim[2] << "," << c.moving_elim[3];
  }
}

TEST(MovingElimRanges, LengthOrStepBelowOneIsRefused) {
  EXPECT_THROW(moving_elim_ranges({1, 0, 0, 0}, 30), std::invalid_argument);
  EXPECT_THROW(moving_elim_ranges({1, 0, 10, 0}, 30), std::invalid_argument);
  EXPECT_THROW(moving_elim_ranges({1, 0, 10, -5}, 30), std::invalid_argument);
}

// A store of one group (SGM1, unknowns 1 and 2) over five windows of 24
// hourly data with two filters: filter 1 observes x1, filter 2 x2.  Window
// 5 is eliminated from the start and holds values that would spoil every
// solution.
struct small_store {
  explicit small_store(const std::string& answers) : t(answers) {
    t.hourly_series(120);
    unknowns_counts c;
    c.nmgroups = 1;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, 2, 5);
    const double rhs[5][2] = {{1.0, 0.5}, {1.5, 0.5}, {2.0, 1.0}, {2.5, 1.5}, {100.0, 100.0}};
    for (int32_t w = 1; w <= 5; ++w) {
      sol.row(1, w)[0] = 1.0F;
      sol.row(2, w)[1] = 1.0F;
      sol.rhs(1, w) = static_cast<float>(rhs[w - 1][0]);
      sol.rhs(2, w) = static_cast<float>(rhs[w - 1][1]);
    }
    sol.window_elim_flags[4] = 1;
    t.a.nrx_sgm1 = 1;
    t.a.nrx_2n2 = 0;  // no such group
  }
  // Runs MOVING_ELIM with (1, 4, 2, 2) and an options line of (1, 0, 2, 2).
  void run(std::array<int32_t, 4> me) {
    MOVING_ELIM(t.f.ctx, inv, lay, sol, solviter_options_of(t.st), t.ds, t.a, me, first_call_value);
    moving_elim = me;
  }
  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  invmat_state inv;
  int32_t first_call_value = 0;
  std::array<int32_t, 4> moving_elim{};
};

TEST(MovingElim, LinesOfTheFileAndTheConsole) {
  small_store s("\n");
  EXPECT_THROW(s.run({1, 4, 2, 2}), planned_stop);  // Enter at the stop question ends the run
  s.t.f.ctx.close_all();
  const std::vector<std::string> file = test::lines_of(test::read_file("moving_elim.dat"));
  const std::vector<std::string> expected{
      "   Nri_a nri_b   SGM1      MSD1      2N2       MSD2     TI_a       TI_b",
      "moving_elimination",
      "*    1    4    2    2",
      "     1     2   2.25000   0.25000   0.00000   0.000001078200.001078247.00 20230101000 20230102023",
      "     3     4   1.25000   0.17678   0.00000   0.000001078248.001078295.00 20230103000 20230104023",
  };
  ASSERT_EQ(file.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i == 1) {  // the dated title: the label before its colon, then the date
      EXPECT_EQ(file[i], "moving_elimination " + date_text(s.t.f.ctx));
      continue;
    }
    EXPECT_EQ(file[i], expected[i]) << "line " << i + 1;
  }
  const std::string console = s.t.console();
  EXPECT_NE(console.find("     1     2   2.25000   0.25000   0.00000   0.00000\n"), std::string::npos);
  EXPECT_NE(console.find("     3     4   1.25000   0.17678   0.00000   0.00000\n"), std::string::npos);
  EXPECT_NE(console.find("end moving elimination, output moving_elim.dat"), std::string::npos);
}

TEST(MovingElim, GoesOnAfterCoWithTheLastRange) {
  small_store s("co\n");
  s.run({1, 0, 2, 2});
  EXPECT_EQ(s.moving_elim[1], 5);  // 0 becomes the number of windows
  // Ranges 1-2, 3-4 and 4-5 (pulled back): the last solution leaves out
  // windows 4 and 5 and uses windows 1 to 3.
  EXPECT_EQ(s.first_call_value, 4);
  EXPECT_EQ(s.sol.window_elim_flags, (std::vector<int32_t>{0, 0, 0, 1, 1}));
  EXPECT_NEAR(s.sol.xunkn[0], 1.5, 1e-12);
  EXPECT_NEAR(s.sol.xunkn[1], 2.0 / 3.0, 1e-12);
  EXPECT_EQ(s.sol.nm_obs_equations, 6);
  // No progress lines of the re-solutions.
  EXPECT_EQ(s.t.log().find("again start creating equations"), std::string::npos);
}

// The windows eliminated at the start stay out of every range: each
// solution equals the one without those windows and without the range.
TEST(MovingElim, WindowsEliminatedAtTheStartStayOut) {
  small_store s("co\n");
  s.run({1, 4, 2, 2});
  // The last range is 3-4; windows 1 and 2 remain (window 5 stays out).
  EXPECT_NEAR(s.sol.xunkn[0], 1.25, 1e-12);
  EXPECT_NEAR(s.sol.xunkn[1], 0.5, 1e-12);
  EXPECT_NEAR(s.sol.msd_unkn[0], std::sqrt(0.5) * 0.25, 1e-12);
  EXPECT_EQ(s.sol.nm_obs_equations, 4);
  EXPECT_EQ(s.sol.window_elim_flags, (std::vector<int32_t>{0, 0, 1, 1, 1}));
}

TEST(MovingElim, ARangeOfNoWindowsEndsTheRun) {
  small_store s("");
  EXPECT_THROW(s.run({1, 0, 0, 0}), planned_stop);
  EXPECT_NE(s.t.console().find("the moving elimination needs ranges of 1 window or more"), std::string::npos);
}

// A synthetic record of 721 days (the grouping variant that separates SGM1
// and 2N2) with a spike in window 300: every range that
// leaves the spike's window out gives the undisturbed parameters, every
// other range the disturbed ones.
TEST(MovingElim, ARangeWithASpikeChangesTheEstimates) {
  test::setup_fixture t("co\n");
  t.shipped_files();
  t.hourly_series(24 * 721);
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  ASSERT_GT(t.a.nrx_sgm1, 0);
  ASSERT_GT(t.a.nrx_2n2, 0);
  const double thr_spike = t.ds.thr(299 * 24 + 7);  // hour 7 of window 300
  test::synthetic_tides(t, test::flat_truth, [thr_spike](double thr) { return thr == thr_spike ? 500.0 : 0.0; });
  const unknowns_layout lay = layout_of_setup(t.st, t.a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
  invmat_state inv;
  FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  std::array<int32_t, 4> me{1, 0, 120, 120};
  int32_t first_call_value = 0;
  MOVING_ELIM(t.f.ctx, inv, lay, sol, solviter_options_of(t.st), t.ds, t.a, me, first_call_value);
  t.f.ctx.close_all();

  const std::vector<std::string> file = test::lines_of(test::read_file("moving_elim.dat"));
  ASSERT_EQ(file.size(), 3U + 7U);
  const double x_true = 1.16;  // delta cos(0) of SGM1 and 2N2
  for (std::size_t r = 3; r < file.size(); ++r) {
    const std::string& l = file[r];
    const int a = std::stoi(l.substr(0, 6));
    const int b = std::stoi(l.substr(6, 6));
    const double x_sgm1 = std::stod(l.substr(12, 10));
    const double x_2n2 = std::stod(l.substr(32, 10));
    const double msd_2n2 = std::stod(l.substr(42, 10));
    EXPECT_EQ(a, r < 9 ? static_cast<int>(120 * (r - 3) + 1) : 602);  // the last range pulled back
    EXPECT_EQ(b, a + 119);
    const bool spike_out = a <= 300 && 300 <= b;
    if (spike_out) {
      EXPECT_NEAR(x_sgm1, x_true, 2e-5) << l;
      EXPECT_NEAR(x_2n2, x_true, 2e-5) << l;
      EXPECT_LT(msd_2n2, 1e-4) << l;
    } else {
      EXPECT_GT(std::fabs(x_2n2 - x_true) + std::fabs(x_sgm1 - x_true), 1e-3) << l;
      EXPECT_GT(msd_2n2, 1e-3) << l;
    }
  }
}

// The whole analysis: the moving elimination follows the first solution,
// and Enter at its stop question ends the run before the passes.
TEST(MovingElim, TheAnalysisEndsAfterIt) {
  test::setup_fixture t("\n");
  t.shipped_files();
  t.hourly_series(24 * 30);
  t.st.com.moving_elim = {1, 0, 10, 10};
  EXPECT_THROW(ANALYSIS(t.f.ctx, t.st, t.ds), planned_stop);
  t.f.ctx.close_all();
  const std::vector<std::string> file = test::lines_of(test::read_file("moving_elim.dat"));
  ASSERT_EQ(file.size(), 6U);
  EXPECT_EQ(file[2], "*    1   30   10   10");
  EXPECT_EQ(file[5].substr(0, 12), "    21    30");
  const std::string log = test::read_file("analysis99.dat");
  EXPECT_EQ(log.find(">Normal end of the program QOR/2006"), std::string::npos);
  EXPECT_NE(t.console().find("end moving elimination, output moving_elim.dat"), std::string::npos);
}

}  // namespace
}  // namespace qor

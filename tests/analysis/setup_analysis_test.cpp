// The analysis set-up as a whole: the record, the rewritten options, the
// waves at the time origin, the automatic grouping variant, the groups and
// the sizes; its planned ends; the theoretical-signal mode through ANALYSIS.

#include <gtest/gtest.h>

#include <cmath>

#include "setup_support.hpp"
#include "tides/theosig_oracle.hpp"

namespace qor {
namespace {

TEST(SetupAnalysis, WavesGroupsAndSizesOfASixtyDayRecord) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(1440);  // 60 days: 60 windows
  t.st.rec.nm_channels = 3;  // slots that stay unused without regression
  t.st.com.title_text = "sixty days" + std::string(50, ' ');
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);

  EXPECT_EQ(t.a.nr_data_first, 1);
  EXPECT_EQ(t.a.nr_data_last, 1440);
  EXPECT_EQ(t.st.rec.nm_win_block, 60);
  EXPECT_EQ(t.st.rec.nm_channels, 1);
  EXPECT_EQ(t.st.rec.ind_normalization, -1);
  EXPECT_EQ(t.a.nm_tvsegments, 1);
  EXPECT_EQ(t.a.tvseg_windows[0], (std::array<int32_t, 2>{1, 60}));
  EXPECT_EQ(t.a.window_elim_flags, std::vector<int32_t>(60, 0));

  EXPECT_EQ(t.a.waves.nmwaves, 1192);
  EXPECT_EQ(t.a.days_record, 60);
  EXPECT_EQ(t.st.rec.variants_grouping, (std::array<int32_t, 7>{0, 11, 2, 2, 2, 0, 0}));
  EXPECT_EQ(t.a.groups.nmgroups, 11 + 1 + 1);  // D,SD 11, TD 2 and QD 2 of groups.inp (HF 2 holds none)
  EXPECT_EQ(t.a.groups.name_groups[6], "2N2 ");
  EXPECT_EQ(t.a.nrx_2n2, 13);
  EXPECT_EQ(t.a.nrx_sgm1, 0);
  EXPECT_EQ(t.a.nmwaves_groups, t.a.waves.nrwlast_allw - t.a.waves.nrwfirst_allw + 1);
  EXPECT_GT(t.a.nmwaves_groups, 900);

  EXPECT_EQ(t.a.nm_regr_sets, 6);
  EXPECT_EQ(t.a.nm_unkn_regr, 0);
  EXPECT_EQ(t.a.nm_unkn_mch, 0);
  EXPECT_EQ(t.a.nr_filt_last, 12);
  EXPECT_EQ(t.a.ncol_used, 13);
  EXPECT_EQ(t.a.ncol_design, 13);
  EXPECT_EQ(t.a.nm_z_regr, 0);

  const std::string log = t.log();
  EXPECT_NE(log.find("\n>start of the analysis, time:"), std::string::npos);
  EXPECT_NE(log.find("\n comment: sixty days" + std::string(50, ' ') + "\n"), std::string::npos);
}

// Multi-channel regression with one set of two coefficients per band.
TEST(SetupAnalysis, SizesOfTheRegression) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(1440);
  t.st.rec.nm_channels = 3;
  t.st.rec.ind_regression = 2;
  t.st.rec.power_drift = 2;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  EXPECT_EQ(t.st.rec.nm_channels, 3);
  EXPECT_EQ(t.a.nm_unkn_regr, 12);
  EXPECT_EQ(t.a.nm_unkn_mch, 24);
  EXPECT_EQ(t.a.ncol_used, 15);
}

// A time origin at half past an hour: the phases at the origin hold at the
// origin itself, not at its whole hour.
TEST(SetupAnalysis, PhasesAtATimeOriginAtHalfPast) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(1440);
  t.st.com.t_origin = test::h2023 + 0.5;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  ASSERT_EQ(t.a.waves.name_waves[895], "M2  ");
  const auto beta = oracle::tamura_arguments(t.st.com.t_origin, 8.4);
  // The gravity coefficient of M2 is negative: its phase turns by 180 degrees.
  ASSERT_LT(oracle::gravity_coefficient(2, 2, 49.0, 120.0), 0.0);
  double m2 = std::fmod(2.0 * beta[0] + 180.0, 360.0);
  if (m2 < 0) m2 += 360.0;
  EXPECT_NEAR(t.a.waves.phase0_waves[895], m2, 1e-3);
}

TEST(SetupAnalysis, WaveListThroughTheSetUp) {
  test::setup_fixture t("\n");
  t.shipped_files();
  t.hourly_series(240);
  t.st.rec.ind_listtides = 1;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  t.f.ctx.close_all();
  const auto lines = test::lines_of(test::read_file("listtides.dat"));
  ASSERT_EQ(lines.size(), 1193u);
  EXPECT_EQ(lines[896].substr(0, 37), "  896    2  0  0  0  0  0  0  0 M2   ");
  EXPECT_EQ(lines[896].substr(47, 5), " 2  0");  // degree, phase code
  EXPECT_NEAR(std::stod(lines[896].substr(52, 13)), 28.9841042, 1e-6);  // speed, deg/h
}

// After the set-up the run ends: the estimation is not built yet.
// After the set-up the estimation runs through its passes to the normal end,
// whose stop question ends the run.
TEST(SetupAnalysis, GoesOnToTheNormalEnd) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(240);
  try {
    ANALYSIS(t.f.ctx, t.st, t.ds);
    ADD_FAILURE() << "the analysis returned";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  } catch (const io_error&) {
    // the fixture gives no keyboard answers: the end of keyboard input at the
    // final question is all that may end the run here
  }
  EXPECT_NE(t.console().find(">Normal end of the program QOR/2006"), std::string::npos) << t.console();
}

TEST(SetupAnalysis, NoGroupEndsTheRunWithAMessage) {
  test::setup_fixture t;
  t.shipped_files();
  t.hourly_series(240);
  t.st.rec.variants_grouping = {0, 0, 0, 0, 0, 0, 0};
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  EXPECT_THROW(ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a), planned_stop);
  EXPECT_NE(t.console().find("no wave group was formed"), std::string::npos);
}

TEST(SetupAnalysis, SegmentsWithoutStepAreRefused) {
  test::setup_fixture t;
  t.hourly_series(240);
  t.st.rec.tvseg_length = 4;
  t.st.rec.tvseg_step = 0;
  EXPECT_THROW(ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a), planned_stop);
  EXPECT_NE(t.console().find("time-variation segments of 4 windows need a step of 1 window or more, not 0"),
            std::string::npos);
}

TEST(SetupAnalysis, SegmentsAndTheirDays) {
  test::setup_fixture t;
  t.hourly_series(240);
  t.st.rec.tvseg_length = 4;
  t.st.rec.tvseg_step = 3;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  EXPECT_EQ(t.a.nm_tvsegments, 3);
  EXPECT_DOUBLE_EQ(t.a.tdays_segment, 4.0);
  EXPECT_DOUBLE_EQ(t.a.tdays_seg_shift, 3.0);
}

// Bad intervals from the list flag their windows before the waves.
TEST(SetupAnalysis, BadIntervalsOfTheList) {
  test::setup_fixture t;
  t.hourly_series(240);
  t.st.rec.nr_badint_level = 1;
  test::write_file("badint.dat", "      4     73     96      72.000      95.000       3.000       3.958      0\n");
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  EXPECT_EQ(t.a.window_elim_flags, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// The theoretical-signal mode takes the place of the analysis; after "co"
// at the end of its third mode the normal end follows.
TEST(SetupAnalysis, TheoreticalSignalMode) {
  test::setup_fixture t("\n\nco\n0\n\n\n47\n45\nco\nco\n");
  t.shipped_files();
  t.hourly_series(1000);
  t.st.rec.ind_theosig = 1;
  t.st.rec.use_pot3 = t.st.rec.use_pot4 = 0;
  t.st.com.thr_pred1 = test::h2023;
  t.st.com.thr_pred2 = test::h2023 + 23.0;
  ANALYSIS(t.f.ctx, t.st, t.ds);
  const std::string log = t.log();
  t.f.ctx.close_all();
  const auto lines = test::lines_of(test::read_file("theosig.dat"));
  EXPECT_EQ(lines.size(), 9u + 24u + 6u);
  const std::string console = t.console();
  EXPECT_NE(console.find(" >Normal end of the program QOR/2006\n 14.12.2026, 09h 05m 07sec\n"), std::string::npos);
  EXPECT_NE(log.find(">Normal end of the program QOR/2006\n 14.12.2026, 09h 05m 07sec\n"), std::string::npos);
  EXPECT_EQ(console.find("not built yet"), std::string::npos);
}

}  // namespace
}  // namespace qor

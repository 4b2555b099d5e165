// The analysis by segments: the step count and band of the non-tidal
// interval, the refusal of a bad interval, the running columns (rotation
// against direct sine and cosine, the weights of the rows), the running
// pair's normal equations against a fresh build, and on synthetic records
// an M2 amplitude factor that changes half-way (both values in
// tvar_delta.dat) and a running wave that finds a sinusoid of amplitude 3
// at 1 deg/h (nontid_freq.dat).

#include "analysis/segments.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "segments_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

constexpr double rad = M_PI / 180.0;

// Sections of the explanatory blocks for the files of the segment analysis.
void write_out_text() {
  std::string text;
  for (const char* name : {"tvar_delta.dat", "tvar_nontid_3d.dat", "tvar_nontid_2d.dat", "nontid_freq.dat",
                           "tvar_cross.dat"})
    text += std::string(" ") + name + "\n block of " + name + "\n end_text\n";
  test::write_file("out_text.inp", text);
}

struct steps_case {
  std::array<double, 3> ni;
  int32_t steps;
};

TEST(SegmentSteps, NontidalStepsTable) {
  const std::vector<steps_case> cases{
      {{0.5, 1.5, 0.01}, 100},
      {{0.0, 1.5, 0.01}, 0},  // no interval
      {{1.0, 1.0, 0.1}, 0},
      {{0.8, 1.2, 0.05}, 7},  // (1.2 - 0.8) / 0.05 is just below 8
      {{0.1, 0.3, 0.1}, 1},   // (0.3 - 0.1) / 0.1 is just below 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nontidal_steps(c.ni), c.steps) << c.ni[0] << " " << c.ni[1] << " " << c.ni[2];
  }
}

TEST(SegmentSteps, NearestBand) {
  const std::vector<double> bands{15.0, 30.0, 45.0, 60.0, 75.0, 90.0};
  const std::vector<std::pair<double, int32_t>> cases{{1.0, 1}, {22.5, 1}, {22.6, 2}, {30.0, 2}, {100.0, 6}};
  for (const auto& [fc, band] : cases) EXPECT_EQ(nearest_band(fc, bands, 6), band) << fc;
  EXPECT_EQ(nearest_band(80.0, bands, 4), 4);  // only the bands in use
}

TEST(SegmentSteps, ABadIntervalIsRefused) {
  const std::vector<std::array<double, 3>> bad{{-0.5, 1.0, 0.1}, {1.5, 0.5, 0.1}, {0.5, 1.5, 0.0}, {0.5, 1.5, -0.1}};
  for (const auto& ni : bad) {
    test::console_fixture f;
    EXPECT_THROW(check_nontidal_interval(f.ctx, ni), planned_stop) << ni[0] << " " << ni[1] << " " << ni[2];
    EXPECT_NE(f.console.str().find("the non-tidal interval needs 0 < lower <= upper"), std::string::npos);
  }
  for (const std::array<double, 3> ni : {std::array<double, 3>{0.0, 9.0, -1.0}, {0.5, 1.5, 0.01}, {1.0, 1.0, 0.1}}) {
    test::console_fixture f;
    EXPECT_NO_THROW(check_nontidal_interval(f.ctx, ni));
  }
}

// A store of nunkn = 4 (two ordinary unknowns and the running pair) over
// 1000 windows of 24 hourly data, 24 hours apart, with 4 filters.
struct running_store {
  running_store() {
    t.hourly_series(24 * 1000);
    unknowns_counts c;
    c.nmgroups = 1;
    c.running_pair = true;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, 4, t.ds.nmwindows);
    resp = {0.3, -0.7, 0.2, 0.9, -0.4, 0.5, 0.8, 0.1};
    rc.wangv = 1.37;
    rc.t_origin = test::h2023 - 5.25;
    rc.twindow = 24.0;
    rc.nt_resp = resp;
  }
  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  std::vector<double> resp;
  running_columns rc;
};

TEST(RunningColumns, RotationMatchesDirectSineAndCosine) {
  running_store s;
  s.sol.window_elim_flags[499] = 1;  // a gap: the phase is computed afresh after it
  SET_RUNNING_COLUMNS(s.rc, s.t.ds, s.lay, s.sol, 1, s.t.ds.nmwindows);
  double worst = 0.0;
  for (int32_t w = 1; w <= s.t.ds.nmwindows; ++w) {
    const double tw = (s.t.ds.thr(s.t.ds.window(1, w)) + s.t.ds.thr(s.t.ds.window(2, w))) / 2.0;
    const double ph = s.rc.wangv * rad * (tw - s.rc.t_origin);
    for (int32_t j = 1; j <= 4; ++j) {
      const double c = s.resp[static_cast<std::size_t>(2 * (j - 1))];
      const double sn = s.resp[static_cast<std::size_t>(2 * (j - 1) + 1)];
      const double ex = j % 2 == 1 ? -sn * std::sin(ph) : c * std::cos(ph);
      const double ey = j % 2 == 1 ? sn * std::cos(ph) : c * std::sin(ph);
      const float* row = s.sol.row(j, w);
      if (w == 500) {
        EXPECT_EQ(row[2], 0.0F);  // eliminated: not touched
        continue;
      }
      worst = std::max({worst, std::fabs(row[2] - ex), std::fabs(row[3] - ey)});
    }
  }
  EXPECT_LT(worst, 2e-7);  // the single precision of the store
}

TEST(RunningColumns, TheyCarryTheWeightsOfTheirRows) {
  running_store s;
  for (double& n : s.sol.window_noise) n = 2.0;
  const std::vector<double> pass_weights{1.0, 0.5, 0.25, 4.0, 1.0};
  s.rc.interval_weights = true;
  s.rc.weighted_pass = true;
  s.rc.pass_weights = pass_weights;
  SET_RUNNING_COLUMNS(s.rc, s.t.ds, s.lay, s.sol, 1, 3);
  running_store plain;
  SET_RUNNING_COLUMNS(plain.rc, plain.t.ds, plain.lay, plain.sol, 1, 3);
  for (int32_t w = 1; w <= 3; ++w)
    for (int32_t j = 1; j <= 4; ++j)
      for (int k = 2; k < 4; ++k)
        EXPECT_FLOAT_EQ(s.sol.row(j, w)[k], static_cast<float>(plain.sol.row(j, w)[k] * 0.5 * pass_weights[j]));
}

// The running pair rebuilt on the matrix of the step before equals a
// fresh build of the segment with the new running columns.
TEST(SegmentNormals, RunningPairRebuildEqualsAFreshBuild) {
  for (const int32_t ind_z : {0, 1}) {
    for (const bool interval_weights : {false, true}) {
      running_store s;
      std::mt19937 gen(7);
      std::uniform_real_distribution<double> u(-1.0, 1.0);
      for (int32_t w = 1; w <= 40; ++w) {
        s.sol.window_noise[static_cast<std::size_t>(w - 1)] = 0.5 + 0.01 * w;
        for (int32_t j = 0; j <= 4; ++j) {
          for (int k = 0; k < 4; ++k) s.sol.row(j, w)[k] = static_cast<float>(u(gen));
          s.sol.rhs(j, w) = static_cast<float>(u(gen));
        }
      }
      s.sol.window_elim_flags[14] = 3;
      const int32_t taken = SEGMENT_NORMALS(s.sol, 11, 40, ind_z, interval_weights);
      EXPECT_EQ(taken, 29);
      const std::vector<double> base = s.sol.nmat_packed;
      const double yty = s.sol.yty;
      for (int32_t w = 1; w <= 40; ++w)
        for (int32_t j = 0; j <= 4; ++j)
          for (int k = 2; k < 4; ++k) s.sol.row(j, w)[k] = static_cast<float>(u(gen));
      s.sol.nmat_packed = base;
      RUNNING_PAIR_NORMALS(s.sol, 11, 40, ind_z, interval_weights);
      const std::vector<double> rebuilt = s.sol.nmat_packed;
      const std::vector<double> aty = s.sol.aty;
      SEGMENT_NORMALS(s.sol, 11, 40, ind_z, interval_weights);
      for (std::size_t p = 0; p < rebuilt.size(); ++p) EXPECT_NEAR(rebuilt[p], s.sol.nmat_packed[p], 1e-12) << p;
      for (std::size_t k = 0; k < aty.size(); ++k) EXPECT_NEAR(aty[k], s.sol.aty[k], 1e-12) << k;
      EXPECT_NEAR(yty, s.sol.yty, 1e-12);
      // Filter 0 is an observation only with Z options.
      solution_record one = s.sol;
      for (int32_t w = 1; w <= 40; ++w) one.rhs(0, w) = 0.0F;
      SEGMENT_NORMALS(one, 11, 40, ind_z, interval_weights);
      if (ind_z == 0) {
        EXPECT_DOUBLE_EQ(one.yty, s.sol.yty);
      } else {
        EXPECT_LT(one.yty, s.sol.yty);
      }
    }
  }
}

// The set-up, the synthetic record, the observation equations and the
// first solution of a record of `days` days.
struct segment_run {
  segment_run(int32_t days, const test::truth_fn& truth, const std::function<double(double)>& extra,
              const std::function<void(option_state&)>& options = [](option_state&) {}) {
    write_out_text();
    options(t.st);
    t.shipped_files();
    t.hourly_series(24 * days);
    t.st.com.nm_tide_names = 6;
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    test::synthetic_tides(t, truth, extra);
    lay = layout_of_setup(t.st, t.a);
    OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
    FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  }
  void run() {
    SEGMENTS(t.f.ctx, t.st, t.ds, t.a, lay, sol, inv, filt.fo);
    t.f.ctx.close_all();
  }
  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  obs_filters filt;
  invmat_state inv;
};

// Field n (from 0) of a row (F9.4,F10.1,150F8.w).
double tidal_field(const std::string& row, int n) {
  if (n == 0) return std::stod(row.substr(0, 9));
  if (n == 1) return std::stod(row.substr(9, 10));
  return std::stod(row.substr(static_cast<std::size_t>(19 + 8 * (n - 2)), 8));
}

TEST(Segments, AnM2FactorThatChangesHalfWayShowsBothValues) {
  const double thr_half = test::h2023 + 24.0 * 60;
  auto truth = [thr_half](const std::string& name, double thr) {
    test::tide_truth tr = test::flat_truth(name, thr);
    if (name == "M2  ") tr.delta = thr < thr_half ? 1.16 : 1.20;
    return tr;
  };
  segment_run r(120, truth, [](double) { return 0.0; });
  r.t.st.rec.tvseg_length = 60;  // windows
  r.t.st.rec.tvseg_step = 60;
  r.t.a.tvseg_windows = form_tv_segments(r.t.ds.nmwindows, 60, 60);
  r.t.a.nm_tvsegments = 2;
  r.t.a.tdays_segment = r.t.a.tdays_seg_shift = 60.0;
  r.run();

  // Heads, explanatory block, segment lines, head again, then the rows.
  const std::vector<std::string> delta = test::lines_of(test::read_file("tvar_delta.dat"));
  ASSERT_GE(delta.size(), 2U);
  const std::string head = delta.front();
  EXPECT_EQ(head, "   tyears     tdays  delO1   infO1   supO1   delK1   infK1   supK1   delN2   infN2   supN2   "
                  "delM2   infM2   supM2   delS2   infS2   supS2   delM3   infM3   supM3  ");
  const std::vector<std::string> rows(delta.end() - 2, delta.end());
  const int m2 = 2 + 3 * 3;  // the delta field of the fourth name
  EXPECT_NEAR(tidal_field(rows[0], m2), 1.16, 1e-4);
  EXPECT_NEAR(tidal_field(rows[1], m2), 1.20, 1e-4);
  EXPECT_NEAR(tidal_field(rows[0], 2), 1.15, 1e-4);  // O1 does not change
  EXPECT_NEAR(tidal_field(rows[1], 2), 1.15, 1e-4);
  EXPECT_LE(tidal_field(rows[0], m2 + 1), tidal_field(rows[0], m2));
  EXPECT_GE(tidal_field(rows[0], m2 + 2), tidal_field(rows[0], m2));
  // The segment middles: days 30 and 90 less half an hour.
  EXPECT_NEAR(tidal_field(rows[0], 1), 30.0, 0.05);
  EXPECT_NEAR(tidal_field(rows[1], 1), 90.0, 0.05);
  EXPECT_NEAR(tidal_field(rows[0], 0), 2023.0 + 29.979 / 365.0, 1e-4);

  const std::vector<std::string> kappa = test::lines_of(test::read_file("tvar_akappa.dat"));
  EXPECT_NEAR(tidal_field(kappa.back(), m2), 1.5, 0.05);
  const std::vector<std::string> amplit = test::lines_of(test::read_file("tvar_amplit.dat"));
  const double a1 = tidal_field(amplit[amplit.size() - 2], m2);
  const double a2 = tidal_field(amplit.back(), m2);
  EXPECT_GT(a1, 100.0);  // nm/s^2 of a gravity station at 49 degrees
  EXPECT_NEAR(a2 / a1, 1.20 / 1.16, 1e-4);

  const std::string log = test::read_file("analysis99.dat");
  EXPECT_NE(log.find(">time variations by analysis of segments"), std::string::npos);
  EXPECT_NE(log.find(" segment nr:   2 of all:   2 segments"), std::string::npos);
}

// A jump together with time segments: 120 days, the zero line a level of
// 40 with a jump of 25 on day 90, Z polynomial of degree 0 per jump
// segment, and the M2 factor 1.16 before day 60 and 1.20 after.  Segment 1
// (days 0-60) has no equation of the level after the jump; it is solved
// without that unknown, which keeps 0 with MSD 0.  Segment 2 (days 60-120)
// holds both levels and finds the jump between them.
TEST(Segments, JumpsWithSegmentsFindTheJumpAndTheChangeOfDelta) {
  const double t0 = test::h2023, t_jump = t0 + 24.0 * 90, thr_half = t0 + 24.0 * 60;
  auto truth = [thr_half](const std::string& name, double thr) {
    test::tide_truth tr = test::flat_truth(name, thr);
    if (name == "M2  ") tr.delta = thr < thr_half ? 1.16 : 1.20;
    return tr;
  };
  auto level = [t_jump](double thr) { return thr < t_jump ? 40.0 : 65.0; };
  auto jump = [t0, t_jump](option_state& st) {
    st.com.ind_z = 1;
    st.com.nm_zpolyn = 1;
    st.com.nm_zpol_segments = 2;
    st.com.nmjumps_2 = 1;
    st.com.thr_jumps[0] = t0;
    st.com.thr_jumps[1] = t_jump;
    st.com.thr_jumps[2] = t0 + 24.0 * 120 - 1.0;
  };
  segment_run r(120, truth, level, jump);
  ASSERT_EQ(r.lay.nrx_zpol_last, r.lay.nrx_zpol_first + 1);
  const int32_t z1 = r.lay.nrx_zpol_first, z2 = z1 + 1;
  // The first solution over the whole record: the two levels (the window
  // means of the single-precision data, to some 1e-3).
  EXPECT_NEAR(r.sol.xunkn[static_cast<std::size_t>(z1 - 1)], 40.0, 0.01);
  EXPECT_NEAR(r.sol.xunkn[static_cast<std::size_t>(z2 - 1)], 65.0, 0.01);

  r.t.st.rec.tvseg_length = 60;  // windows
  r.t.st.rec.tvseg_step = 60;
  r.t.a.tvseg_windows = form_tv_segments(r.t.ds.nmwindows, 60, 60);
  r.t.a.nm_tvsegments = 2;
  r.t.a.tdays_segment = r.t.a.tdays_seg_shift = 60.0;

  // Each segment alone: the normal equations of its windows, solved over
  // the unknowns they touch.
  solution_record seg = r.sol;
  SEGMENT_NORMALS(seg, 1, 60, 1, false);
  EXPECT_EQ(seg.nmat_packed[static_cast<std::size_t>(JKAINV(z2, z2) - 1)], 0.0);
  SOLVE_SEGMENT(r.t.f.ctx, r.inv, r.lay, seg, 60 * seg.nr_filt_last);
  EXPECT_NEAR(seg.xunkn[static_cast<std::size_t>(z1 - 1)], 40.0, 0.01);
  EXPECT_EQ(seg.xunkn[static_cast<std::size_t>(z2 - 1)], 0.0);
  EXPECT_EQ(seg.msd_unkn[static_cast<std::size_t>(z2 - 1)], 0.0);
  // The degrees of freedom and AIC count the unknowns solved: all but one.
  const double m = 60.0 * seg.nr_filt_last;
  ASSERT_GT(seg.errmsydata, 0.0);
  EXPECT_NEAR(seg.aic_global - m * (std::log(seg.errmsydata * seg.errmsydata) + std::log(2.0 * M_PI) + 1.0),
              2.0 * (r.lay.nunkn - 1) + 2.0, 1e-6);
  EXPECT_NEAR(seg.yty / (m - (r.lay.nunkn - 1)), seg.errmsydata * seg.errmsydata, 1e-12);
  for (int32_t k = 1; k <= r.lay.nunkn; ++k) EXPECT_EQ(seg.nmat_packed[static_cast<std::size_t>(JKAINV(k, z2) - 1)], 0.0);
  SEGMENT_NORMALS(seg, 61, 120, 1, false);
  SOLVE_SEGMENT(r.t.f.ctx, r.inv, r.lay, seg, 60 * seg.nr_filt_last);
  EXPECT_NEAR(seg.xunkn[static_cast<std::size_t>(z2 - 1)] - seg.xunkn[static_cast<std::size_t>(z1 - 1)], 25.0, 1e-3);
  EXPECT_GT(seg.msd_unkn[static_cast<std::size_t>(z2 - 1)], 0.0);

  // The analysis by segments runs to its end with both deltas of M2.
  r.run();
  EXPECT_EQ(test::read_file("analysis99.dat").find("Failure in invmat_1d"), std::string::npos);
  const std::vector<std::string> delta = test::lines_of(test::read_file("tvar_delta.dat"));
  ASSERT_GE(delta.size(), 2U);
  const std::vector<std::string> rows(delta.end() - 2, delta.end());
  const int m2 = 2 + 3 * 3;
  EXPECT_NEAR(tidal_field(rows[0], m2), 1.16, 1e-4);
  EXPECT_NEAR(tidal_field(rows[1], m2), 1.20, 1e-4);
  EXPECT_NEAR(tidal_field(rows[0], 2), 1.15, 1e-4);
  EXPECT_NEAR(tidal_field(rows[1], 2), 1.15, 1e-4);
}

// With every unknown touched, the solution of a segment is that of the
// solver over all unknowns, bit for bit.
TEST(Segments, SegmentTouchingEveryUnknownIsSolvedWhole) {
  segment_run r(30, test::flat_truth, [](double) { return 0.0; });
  solution_record a = r.sol, b = r.sol;
  SEGMENT_NORMALS(a, 1, 30, 0, false);
  SEGMENT_NORMALS(b, 1, 30, 0, false);
  SOLVE_SEGMENT(r.t.f.ctx, r.inv, r.lay, a, 30 * a.nr_filt_last);
  int32_t jwxxill = 0;
  INVMAT_1D(r.t.f.ctx, r.inv, rtri_layout_of(r.lay), b.nmat_packed, b.aty, b.rtri, jwxxill, r.lay.nunkn, r.lay.npacked,
            r.lay.nunkn, b.xunkn, b.yty, b.errmsydata, b.msd_unkn, 30 * b.nr_filt_last, 0, b.aic_global,
            0.017453292519943295);
  EXPECT_EQ(a.xunkn, b.xunkn);
  EXPECT_EQ(a.msd_unkn, b.msd_unkn);
  EXPECT_EQ(a.nmat_packed, b.nmat_packed);
  EXPECT_EQ(a.errmsydata, b.errmsydata);
  EXPECT_EQ(a.aic_global, b.aic_global);
}

// Tides plus 3 cos(1 deg/h t + 0.4) over 60 days, one segment, the
// interval 0.5 to 1.5 deg/h in steps of 0.25 (the resolution of 60 days):
// the amplitude peaks at 1.0 deg/h with 3 and a mean error near 0, and the
// later steps (solved on the matrix of the step before) have finite mean
// errors.
TEST(Segments, ARunningWaveFindsASinusoid) {
  const double t0 = test::h2023;
  auto extra = [t0](double thr) { return 3.0 * std::cos(1.0 * rad * (thr - t0) + 0.4); };
  segment_run r(60, test::flat_truth, extra, [](option_state& st) { st.rec.nontidal_interval = {0.5, 1.5, 0.25}; });
  ASSERT_EQ(r.lay.nunkn, r.lay.mxall + 2);
  ASSERT_EQ(r.t.a.nm_tvsegments, 1);
  r.run();
  EXPECT_FALSE(std::filesystem::exists("tvar_nontid_3d.dat"));
  EXPECT_FALSE(std::filesystem::exists("tvar_delta.dat"));
  const std::vector<std::string> lines = test::lines_of(test::read_file("nontid_freq.dat"));
  ASSERT_GE(lines.size(), 5U);
  const std::vector<std::string> rows(lines.end() - 5, lines.end());
  int best = -1;
  double a_best = 0.0;
  for (int s = 0; s < 5; ++s) {
    const std::string& l = rows[static_cast<std::size_t>(s)];
    EXPECT_NEAR(std::stod(l.substr(0, 10)), 0.5 + 0.25 * s, 1e-9) << l;
    EXPECT_NEAR(std::stod(l.substr(10, 10)), (0.5 + 0.25 * s) / 15.0, 1e-6) << l;
    EXPECT_NEAR(std::stod(l.substr(20, 10)), 360.0 / (0.5 + 0.25 * s), 0.01) << l;
    const double a = std::stod(l.substr(30, 9));
    const double d95 = std::stod(l.substr(39, 9));
    const double d3 = std::stod(l.substr(48, 9));
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(d95)) << l;
    EXPECT_NEAR(d3, d95 * 3.0 / 1.96, 2e-4) << l;
    if (s == 2) {
      EXPECT_LT(d95, 0.01) << l;
    } else {
      EXPECT_GT(d95, 0.05) << l;
    }
    if (a > a_best) {
      a_best = a;
      best = s;
    }
  }
  EXPECT_EQ(best, 2);
  EXPECT_NEAR(a_best, 3.0, 0.01);
  const std::string log = test::read_file("analysis99.dat");
  EXPECT_NE(log.find(" running freq.:  0.0333 between:  0.0333  0.1000"), std::string::npos);
  EXPECT_NE(log.find("output of nontidal waves in nontid_freq.dat"), std::string::npos);
}

// The whole analysis with two segments of 15 days: the segment solutions
// come after the passes and before the normal end.
TEST(Segments, TheAnalysisRunsThemBeforeTheNormalEnd) {
  test::setup_fixture t(std::string(80, '\n'));  // blank answers go on; the last question ends the run
  write_out_text();
  t.shipped_files();
  t.hourly_series(24 * 30);
  t.st.rec.tvseg_length = 15;
  t.st.rec.tvseg_step = 15;
  t.st.com.nm_tide_names = 6;
  EXPECT_THROW(ANALYSIS(t.f.ctx, t.st, t.ds), planned_stop);
  t.f.ctx.close_all();
  const std::vector<std::string> delta = test::lines_of(test::read_file("tvar_delta.dat"));
  ASSERT_GE(delta.size(), 3U);
  EXPECT_EQ(delta[delta.size() - 3].substr(0, 20), "   tyears     tdays ");
  EXPECT_NEAR(std::stod(delta[delta.size() - 2].substr(9, 10)), 7.5, 0.05);
  EXPECT_NEAR(std::stod(delta.back().substr(9, 10)), 22.5, 0.05);
  const std::string log = test::read_file("analysis99.dat");
  const auto segments = log.find(">time variations by analysis of segments");
  ASSERT_NE(segments, std::string::npos);
  EXPECT_LT(segments, log.find(">Normal end of the program QOR/2006"));
}

}  // namespace
}  // namespace qor

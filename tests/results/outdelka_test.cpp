// OUTDELKA: the results tables of a pass.  The row formats and their
// choice, whole tables of a hand-made solution with known delta and kappa
// per group against the lines gfortran 12 writes for the same edit
// descriptors and values, sea level, a priori corrections, the regression
// and zero-line tables, and a synthetic record analysed end to end whose
// tables must show its delta and kappa.

#include "results/outdelka.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "analysis/setup_support.hpp"
#include "analysis/solve_passes.hpp"
#include "shared/format.hpp"
#include "support/synthetic_tides.hpp"

namespace qor {
namespace {

constexpr double rad = M_PI / 180.0;

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// ---- Row formats ----

TEST(OutdelkaFormats, ChoiceOfTheGroupRowFormat) {
  struct row {
    int32_t decimals;
    double delta, amplit;
    bool unit_amplitude;
    double f1;
    const char* format;
  };
  const row rows[] = {
      {5, 1.16, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3)"},
      {5, 12.0, 2000.0, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.3,f8.3, f9.4,f8.4,f8.2,f7.2)"},
      {5, 150.0, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4,f9.4,f8.4,f9.2,f8.2,f8.3,f7.3)"},
      {5, 12.0, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.4,f8.4,f8.3,f7.3)"},
      {5, 1.16, 1500.0, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.3,f8.3, f9.5,f8.5,f8.3,f7.3)"},
      {4, 1.16, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.3,f8.3, f9.4,f8.4,f8.2,f7.2)"},
      {6, 1.16, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4,f10.5,f9.5,f10.6,f9.6,f8.3,f7.3)"},
      {6, 150.0, 52.3, false, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4,f9.4,f8.4,f9.2,f8.2,f8.3,f7.3)"},
      {5, 1.16, 52.3, true, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4,17x      , f8.3,f7.3)"},
      {6, 1.16, 52.3, true, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4,f10.5,f9.5,17x      , f8.3,f7.3)"},
      // The wide delta layout is not taken when the delta columns are blank.
      {5, 150.0, 52.3, true, 1.9, "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4,17x      , f8.3,f7.3)"},
      {5, 1.02, 0.01, false, 11.5, "(f9.4,2h :,f8.4,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3)"},
      {5, 1.02, 0.01, false, 10.0, "(f9.4,2h :,f8.4,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3)"},
      {5, 1.02, 0.01, false, 9.99, "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3)"},
  };
  for (const row& r : rows) {
    const std::string f = group_row_format(r.decimals, r.delta, r.amplit, r.unit_amplitude, r.f1);
    EXPECT_EQ(f, r.format) << r.decimals << " " << r.delta << " " << r.amplit << " " << r.unit_amplitude;
    EXPECT_NO_THROW(fmt::format{f});
  }
}

// Rows written through the chosen formats, against gfortran 12.
TEST(OutdelkaFormats, GroupRowsAsGfortranWritesThem) {
  struct row {
    int32_t decimals;
    bool unit, tidal;
    double f1, f2;
    int32_t n;
    const char* name;
    double A, mA, delta, md, kappa, mk;
    const char* expected;
  };
  const row rows[] = {
      {5, false, true, 1.91413, 1.97642, 30, "M2  ", 512.3456, 0.1234, 1.16012, 0.00024, 1.234, 0.012,
       "  1.91413 : 1.97642  30   M2   512.3456  0.1234  1.16012 0.00024   1.234  0.012"},
      {5, false, true, 1.91413, 1.97642, 30, "M2  ", 2000.0, 0.1234, 12.0, 0.00024, 1.234, 0.012,
       "  1.91413 : 1.97642  30   M2   2000.000   0.123  12.0000  0.0002    1.23   0.01"},
      {5, false, true, 1.91413, 1.97642, 30, "M2  ", 52.3, 0.1234, 150.0, 0.00024, 1.234, 0.012,
       "  1.91413 : 1.97642  30   M2    52.3000  0.1234   150.00    0.00   1.234  0.012"},
      {5, true, true, 0.5, 0.6, 1, "X2  ", 0.5, 0.003, 0.0, 0.0, 20.0, 0.3438,
       "  0.50000 : 0.60000   1   X2     0.5000  0.0030                   20.000  0.344"},
      {6, true, true, 0.5, 0.6, 1, "X2  ", 0.5, 0.003, 0.0, 0.0, 20.0, 0.3438,
       "  0.50000 : 0.60000   1   X2     0.50000  0.00300                   20.000  0.344"},
      {6, false, true, 1.91413, 1.97642, 30, "M2  ", 512.3456, 0.1234, 1.16012, 0.00024, 1.234, 0.012,
       "  1.91413 : 1.97642  30   M2   512.34560  0.12340  1.160120 0.000240   1.234  0.012"},
      {4, false, true, 1.91413, 1.97642, 30, "M2  ", 512.3456, 0.1234, 1.16012, 0.00024, 1.234, 0.012,
       "  1.91413 : 1.97642  30   M2    512.346   0.123   1.1601  0.0002    1.23   0.01"},
      {5, false, true, 11.5, 12.25, 2, "M12 ", 0.0123, 0.001, 1.02, 0.05, 10.0, 3.0,
       "  11.5000 : 12.2500   2   M12    0.0123  0.0010  1.02000 0.05000  10.000  3.000"},
      {5, false, false, 0.9, 0.9, 1, "NT1 ", 0.7, 0.003, 0.0, 0.0, 0.0, 0.0,
       "  0.90000 : 0.90000   1   NT1    0.7000  0.0030"},
  };
  for (const row& r : rows) {
    const fmt::format f(group_row_format(r.decimals, r.delta, r.A, r.unit, r.f1));
    std::string got;
    if (!r.tidal)
      got = fmt::write(f, r.f1, r.f2, r.n, r.name, r.A, r.mA);
    else if (r.unit)
      got = fmt::write(f, r.f1, r.f2, r.n, r.name, r.A, r.mA, r.kappa, r.mk);
    else
      got = fmt::write(f, r.f1, r.f2, r.n, r.name, r.A, r.mA, r.delta, r.md, r.kappa, r.mk);
    EXPECT_EQ(got, std::string(r.expected) + "\n");
  }
}

TEST(OutdelkaFormats, RegressionTitlesAndPhase) {
  EXPECT_EQ(regression_mode_title(0), pad("frequency dependent regression coefficients", 50));
  EXPECT_EQ(regression_mode_title(4), pad("weekly regression coefficients", 50));
  std::string h1, h2;
  regression_headings(2, 1, h1, h2);
  EXPECT_EQ(h1, pad(" timedays  b1-coeff   MSD(b1)", 50));
  EXPECT_EQ(h2, std::string(50, ' '));
  regression_headings(3, 2, h1, h2);
  EXPECT_EQ(h2, pad("b2-coeff.   MSD(b2)   b-coeff phase-lag", 50));
  struct row {
    double x, y, phase;
  };
  const row rows[] = {{1, 1, -45}, {-1, 1, 225}, {-1, -1, 135}, {1, -1, 45}, {0, 2, 90}, {-1e-7, 1, 270}};
  for (const row& r : rows) EXPECT_NEAR(pair_phase_deg(r.x, r.y), r.phase, 1e-12) << r.x << " " << r.y;
}

// The explanatory blocks of the files written beside the run log, so that
// their writers ask no question.
void write_out_text() {
  std::string text = "* explanatory blocks for the tests of the results tables\n";
  for (const char* name : {"all_tides_out.dat", "all_tides_grf.dat", "deltagra.dat", "graphics.dat",
                           "cross_chann_NN.dat", "cross_tv_gtaNN.dat", "cross_sv_gtaNN.dat", "cross_chann_02.dat",
                           "cross_chann_03.dat", "cross_tv_gta02.dat", "cross_tv_gta03.dat", "cross_sv_gta02.dat",
                           "cross_sv_gta03.dat"})
    text += std::string(" ") + name + "\n Results of the analysis.\n end_text\n";
  test::write_file("out_text.inp", text);
}

// ---- A hand-made solution ----

// Groups, waves and a solution set by hand: the pair of group g holds
// (delta cos kappa, -delta sin kappa), the inverse normal matrix is q times
// the unit matrix, errmsydata 2 and the band ratios 1.5 and 1.2.  Each MSD
// of delta is then sqrt(q) x 2 x ratio, and that of kappa the same divided
// by delta in radians.
struct hand_case {
  // Blank answers go on past the questions.
  explicit hand_case(const std::string& answers = std::string(40, '\n')) : t(answers) {
    t.hourly_series(240);
    t.ds.channel_names[0] = pad("nm/s**2", 20);
    t.ds.channel_names[1] = pad("hPa", 20);
    t.st.rec.nmomegas = 2;
    t.st.com.nm_tide_names = 6;
    write_out_text();
  }
  void wave(const char* name, double amp, int32_t kdeg, int32_t species, int32_t g) {
    wave_table& w = t.a.waves;
    const auto n = static_cast<std::size_t>(w.nmwaves++);
    w.name_waves[n] = name;
    w.amp_waves[n] = amp;
    w.kdeg_waves[n] = kdeg;
    w.iarg(static_cast<int32_t>(n) + 1, 1) = species;
    w.group_of_wave[n] = g;
  }
  int32_t group(const char* name, int32_t band, float s1, float s2) {
    group_table& gt = t.a.groups;
    const auto k = static_cast<std::size_t>(gt.nmgroups++);
    gt.name_groups[k] = name;
    gt.filt_of_group[k] = band;
    gt.freq_groups[k] = {s1, s2};
    return gt.nmgroups;
  }
  // The layout with the given counts beyond the groups, and the solution.
  void solve(unknowns_counts c = {}, double q = 1e-6) {
    c.nmgroups = t.a.groups.nmgroups;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, 12, t.ds.nmwindows);
    sol.errmsydata = 2.0;
    sol.weight_mean = 1.0;
    sol.ratio_cln_wn[1] = 1.5;
    sol.ratio_cln_wn[2] = 1.2;
    sol.nm_obs_equations = 120;
    for (int32_t u = 1; u <= lay.nunkn; ++u) sol.nmat_packed[static_cast<std::size_t>(u * (u + 1) / 2 - 1)] = q;
  }
  void pair(int32_t g, double delta, double kappa_deg) {
    sol.xunkn[static_cast<std::size_t>(2 * g - 2)] = delta * std::cos(kappa_deg * rad);
    sol.xunkn[static_cast<std::size_t>(2 * g - 1)] = -delta * std::sin(kappa_deg * rad);
  }
  std::vector<std::string> run() {
    try {
      OUTDELKA(t.f.ctx, t.st, t.ds, t.a, lay, sol, state);
    } catch (...) {
      ADD_FAILURE() << t.console();
      throw;
    }
    return test::lines_of(t.log());
  }
  // The standard four groups: O1 (two waves) and a non-tidal wave in band
  // 1, M2 and a group of unit amplitude in band 2.
  void four_groups() {
    const int32_t o1 = group("O1  ", 1, 13.0F, 14.5F);
    const int32_t m2 = group("M2  ", 2, 28.9F, 29.1F);
    const int32_t x2 = group("X2  ", 2, 30.5F, 30.5F);
    const int32_t nt = group("NT1 ", 1, 13.5F, 13.5F);
    wave("Q1  ", 0.2, 2, 1, o1);
    wave("O1  ", 0.9, 2, 1, o1);
    wave("M2  ", 400.0, 2, 2, m2);
    wave("X2  ", 1.0, 2, 2, x2);
    wave("NT1 ", 1.0, 6, 1, nt);
    solve();
    pair(o1, 1.15, 0.35);
    pair(m2, 1.186, 1.5);
    pair(x2, 0.5, 20.0);
    pair(nt, 0.7, 45.0);
  }

  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  outdelka_state state;
};

// The whole run-log block of pass 0, against gfortran 12 with the same
// formats and the values computed by hand.
TEST(Outdelka, HandMadeTableAsGfortranWritesIt) {
  hand_case h;
  h.four_groups();
  h.t.st.com.title_text = pad("BFO hand-made test", 60);
  const std::vector<std::string> expected{
      "",
      " iteration nr:  0, eliminated data:  0.0%, number observ. equations:    120",
      "",
      " QOR/2006 analysis results",
      " comment: BFO hand-made test                      ",
      " amplitudes in nm/s**2, phases in degrees of arc",
      " ------------------------------------------------------------------------------",
      "          TIDAL GROUP                     ANALYSIS RESULTS",
      " frequency interval numb name    main             amplit.         phase",
      "    (cycles/day)   tides  of    observed MSD of   factor  MSD of   lag   MSD of",
      "                         group  amplit H   H      delta   delta   kappa  kappa",
      "     (1)      (2)   (3)   (4)     (5)     (6)      (7)     (8)     (9)    (10)",
      " ------------------------------------------------------------------------------",
      "  results at filter frequency  1.000 cpd with MSD of unit weight =   3.00",
      " ------------------------------------------------------------------------------",
      "  0.86667 : 0.96667   2   O1     1.0350  0.0027  1.15000 0.00300   0.350  0.149",
      "  0.90000 : 0.90000   1   NT1    0.7000  0.0030",
      " ------------------------------------------------------------------------------",
      "  results at filter frequency  2.000 cpd with MSD of unit weight =   2.40",
      " ------------------------------------------------------------------------------",
      "  1.92667 : 1.94000   1   M2   474.4000  0.9600  1.18600 0.00240   1.500  0.116",
      "  2.03333 : 2.03333   1   X2     0.5000  0.0024                   20.000  0.275",
      " ------------------------------------------------------------------------------",
  };
  const std::vector<std::string> got = h.run();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;

  // The row arrays: O1 and M2 of the six start names; the others stay 0.
  const outdelka_rows& rows = h.state.rows;
  EXPECT_FLOAT_EQ(rows.delta[0], 1.15F);
  EXPECT_FLOAT_EQ(rows.kappa[0], 0.35F);
  EXPECT_NEAR(rows.msd_delta[0], 0.003, 1e-9);
  EXPECT_NEAR(rows.msd_kappa[0], 0.003 / (1.15 * rad), 1e-6);
  EXPECT_NEAR(rows.amplit[0], 1.035, 1e-6);
  EXPECT_NEAR(rows.msd_amplit[0], 0.0027, 1e-9);
  EXPECT_FLOAT_EQ(rows.delta[3], 1.186F);
  EXPECT_NEAR(rows.amplit[3], 474.4, 1e-4);
  for (std::size_t k : {1U, 2U, 4U, 5U}) {
    EXPECT_EQ(rows.delta[k], 0.0F) << k;
    EXPECT_EQ(rows.amplit[k], 0.0F) << k;
  }
  // Unchanged estimates, the first call's state.
  EXPECT_EQ(h.state.nm_calls, 1);
  EXPECT_EQ(h.state.data_kind_first, 1);
  EXPECT_EQ(h.state.unit_text_length, 7);
  EXPECT_NEAR(h.sol.xunkn[2], 1.186 * std::cos(1.5 * rad), 1e-15);
}

// The theoretical amplitude of a group: the named wave's with opt_a54 > 0,
// the largest wave's when no wave bears the group's name, the root of the
// sum of squares with opt_a54 = 0.
TEST(Outdelka, TheoreticalAmplitudeOfAGroup) {
  struct row {
    int32_t opt_a54;
    bool named;
    double h_theor;
  };
  const row rows[] = {{1, true, 0.5}, {1, false, 0.9}, {0, true, std::sqrt(0.25 + 0.81)}, {0, false, std::sqrt(1.06)}};
  for (const row& r : rows) {
    hand_case h;
    const int32_t g = h.group("K1  ", 1, 14.9F, 15.1F);
    h.wave("P1  ", 0.9, 2, 1, g);
    h.wave(r.named ? "K1  " : "S1  ", 0.5, 2, 1, g);
    h.solve();
    h.pair(g, 1.0, 0.0);
    h.t.st.rec.opt_a54 = r.opt_a54;
    const std::vector<std::string> got = h.run();
    EXPECT_FLOAT_EQ(h.state.rows.amplit[1], static_cast<float>(r.h_theor)) << r.opt_a54 << r.named;
  }
}

// Sea level: the heads say "oceano-" and "graphic", and the phase column
// holds the graphic phase: species x (stored longitude) - kappa, plus 360
// once when negative, 180 - kappa for species 0.
TEST(Outdelka, SeaLevelGraphicPhase) {
  hand_case h;
  h.t.st.rec.station(1, station_table::kind) = 8.0;
  h.t.st.rec.station(1, station_table::longitude) = -5.0;
  const int32_t m2 = h.group("M2  ", 2, 28.9F, 29.1F);
  const int32_t mf = h.group("MF  ", 1, 1.0F, 1.1F);
  h.wave("M2  ", 400.0, 2, 2, m2);
  h.wave("MF  ", 40.0, 2, 0, mf);
  h.solve();
  h.pair(m2, 1.2, 30.0);
  h.pair(mf, 1.1, 2.0);
  const std::vector<std::string> got = h.run();
  EXPECT_EQ(h.state.data_kind_first, 8);
  EXPECT_EQ(got[7], " frequency interval numb name    main             amplit.        oceano-");
  EXPECT_EQ(got[8], "    (cycles/day)   tides  of    observed MSD of   factor  MSD of graphic MSD of");
  EXPECT_EQ(got[9], "                         group  amplit H   H      delta   delta   phase  kappa");
  bool seen_m2 = false, seen_mf = false;
  for (const std::string& l : got) {
    if (l.size() < 79) continue;
    if (l.substr(26, 4) == "M2  ") {
      seen_m2 = true;
      EXPECT_EQ(l.substr(64, 8), " 320.000") << l;
    }
    if (l.substr(26, 4) == "MF  ") {
      seen_mf = true;
      EXPECT_EQ(l.substr(64, 8), " 178.000") << l;
    }
  }
  EXPECT_TRUE(seen_m2 && seen_mf);
  EXPECT_NEAR(h.state.rows.kappa[3], 320.0, 1e-4);
}

// An a priori correction: the vector (a, p) is added to the observed one;
// the corrected phase lies in the quadrant of the sum (here X < 0), the
// estimates stay as solved, the rotation pair goes to the normalisation
// values, the corrected values to the row arrays; a second correction of
// the same name is ignored.
TEST(Outdelka, AprioriCorrection) {
  hand_case h;
  const int32_t m2 = h.group("M2  ", 2, 28.9F, 29.1F);
  h.wave("M2  ", 400.0, 2, 2, m2);
  h.solve();
  h.pair(m2, 1.186, 1.5);
  common_options& com = h.t.st.com;
  com.nm_corr_waves = 2;
  com.corr_wave_names[0] = "M2  ";
  com.corr_wave_values[0] = {800.0F, 170.0F};
  com.corr_wave_names[1] = "M2  ";
  com.corr_wave_values[1] = {5.0F, 0.0F};
  const std::vector<double> x_before = h.sol.xunkn;
  const std::vector<std::string> got = h.run();

  const double A = 474.4, kappa = 1.5;
  const double X = 800.0 * std::cos(170.0 * rad) + A * std::cos(kappa * rad);
  const double Y = 800.0 * std::sin(170.0 * rad) + A * std::sin(kappa * rad);
  ASSERT_LT(X, 0.0);
  const double A2 = std::hypot(X, Y);
  const double kappa2 = 180.0 - std::atan(-Y / X) / rad;  // in the second quadrant
  const double delta2 = A2 / 400.0;
  std::size_t at = 0;
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] == " corrected by:800.000170.000") at = k;
  ASSERT_GT(at, 0U);
  const std::string& row = got[at + 1];
  const std::string& first = got[at - 1];
  EXPECT_EQ(first.substr(26, 4), "M2  ");
  EXPECT_EQ(row.substr(26, 4), "M2  ");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%9.4f", A2);
  EXPECT_EQ(row.substr(30, 9), buf);
  std::snprintf(buf, sizeof buf, "%9.5f", delta2);
  EXPECT_EQ(row.substr(47, 9), buf);
  std::snprintf(buf, sizeof buf, "%8.3f", kappa2);
  EXPECT_EQ(row.substr(64, 8), buf);
  EXPECT_EQ(std::count(got.begin(), got.end(), " corrected by:800.000170.000"), 1);
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.find("corrected by") != std::string::npos; }), 1);

  EXPECT_EQ(h.sol.xunkn, x_before);
  EXPECT_NEAR(h.state.rows.kappa[3], kappa2, 1e-4);
  EXPECT_NEAR(h.state.rows.delta[3], delta2, 1e-6);
  EXPECT_NEAR(h.state.rows.amplit[3], A2, 1e-3);
}

// The pass line with eliminated windows, the weighted pass, the notice on
// short segments, and a band without groups.
TEST(Outdelka, PassHeaderNoticeAndWeightedPass) {
  hand_case h;
  h.four_groups();
  h.t.st.rec.nmomegas = 3;  // band 3 holds no group: no band lines
  h.t.st.rec.nm_iter = 1;
  h.t.st.rec.tvseg_length = 5;
  h.sol.nriteration = 2;
  h.sol.nm_windows_elim = 3;  // of 10 windows
  h.sol.nm_obs_equations = 84;
  const std::vector<std::string> got = h.run();
  const std::vector<std::string> notice{
      "Attention!!! ",
      "The following results may be not representative,",
      "because the grouping of the tides corresponds to the length of the segments",
      "which may be too short. ",
      "The results of interest are only those in the output files: ",
      "tvar_nontid_2d.dat and tvar_nontid_3d.dat ",
      " ",
  };
  ASSERT_GT(got.size(), 12U);
  EXPECT_EQ(got[0], "");
  for (std::size_t k = 0; k < notice.size(); ++k) EXPECT_EQ(got[1 + k], notice[k]);
  EXPECT_EQ(got[8], " iteration nr:  2, eliminated data: 30.0%, number observ. equations:     84");
  EXPECT_EQ(got[9], "(iteration with frequency dependent weights)");
  EXPECT_EQ(got[10], "");
  EXPECT_EQ(got[11], " QOR/2006 analysis results");
  EXPECT_EQ(got[12], " amplitudes in nm/s**2, phases in degrees of arc");
  EXPECT_EQ(std::count_if(got.begin(), got.end(),
                          [](const std::string& l) { return l.find("results at filter frequency") != std::string::npos; }),
            2);
  EXPECT_EQ(h.state.nm_calls, 1);
}

// A group whose wave of its own name begins with "3MF" shows its name and
// amplitude and asks whether to go on; "xxx" ends the run.
TEST(Outdelka, GroupNamed3MFAsksToGoOn) {
  for (const bool go_on : {true, false}) {
    hand_case h(go_on ? std::string(40, '\n') : std::string("xxx\n"));
    const int32_t g = h.group("3MF ", 1, 14.0F, 14.0F);
    h.wave("3MF ", 2.5, 2, 1, g);
    h.solve();
    h.pair(g, 1.0, 0.0);
    if (go_on) {
      h.run();
      EXPECT_FLOAT_EQ(h.state.rows.delta[0], 0.0F);
    } else {
      EXPECT_THROW(OUTDELKA(h.t.f.ctx, h.t.st, h.t.ds, h.t.a, h.lay, h.sol, h.state), planned_stop);
    }
    const std::string console = h.t.console();
    EXPECT_NE(console.find("     3MF \n"), std::string::npos) << console;
    EXPECT_NE(console.find("hindividual:"), std::string::npos) << console;
  }
}

// A tide name that matches no group keeps its column from call to call.
TEST(Outdelka, RowArraysKeepUnmatchedColumns) {
  hand_case h;
  h.four_groups();
  h.state.rows.delta[2] = 0.25F;  // N2: no such group
  h.run();
  EXPECT_EQ(h.state.rows.delta[2], 0.25F);
  EXPECT_FLOAT_EQ(h.state.rows.delta[0], 1.15F);
}

// The multi-channel regression table of mode 0 with one coefficient per
// band, against gfortran 12; the first coefficients of the slots; the
// "REGR" column of the row arrays.
TEST(Outdelka, RegressionTableFrequencyDependent) {
  hand_case h;
  const int32_t o1 = h.group("O1  ", 1, 13.0F, 14.5F);
  h.wave("O1  ", 0.9, 2, 1, o1);
  h.t.st.rec.ind_regression = 1;
  h.t.a.nm_channels = 2;
  h.t.a.nm_unkn_regr = 2;
  h.t.st.com.mode_regr_segments = 0;
  h.t.st.com.nm_tide_names = 7;
  h.t.st.com.tide_names[6] = "REGR";
  unknowns_counts c;
  c.nm_unkn_mch = 2;
  h.solve(c);
  h.pair(o1, 1.15, 0.35);
  h.sol.xunkn[2] = -3.0512;
  h.sol.xunkn[3] = -2.9;
  h.sol.msd_unkn[2] = 0.01;
  h.sol.msd_unkn[3] = 0.02;
  const std::vector<std::string> got = h.run();
  const std::vector<std::string> expected{
      "",
      "Multi-channel (MCH) analysis:",
      "frequency dependent regression coefficients       ",
      "",
      "regression on channel 02",
      "unit: nm/s**2 / hPa                 ",
      "",
      " freq_cpd  b1-coeff.  MSD(b1)                                                  ",
      "    1.000   -3.0512    0.0150",
      "    2.000   -2.9000    0.0240",
  };
  ASSERT_GT(got.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;
  EXPECT_EQ(got[expected.size()].substr(0, 14), " iteration nr:");
  EXPECT_DOUBLE_EQ(h.sol.regr_coef_first[1], -3.0512);
  EXPECT_FLOAT_EQ(h.state.rows.delta[6], -3.0512F);
  EXPECT_FLOAT_EQ(h.state.rows.kappa[6], -3.0512F);
  EXPECT_FLOAT_EQ(h.state.rows.msd_amplit[6], 0.015F);
}

// Seasonal regression with two coefficients per set: a month group that
// runs over the turn of the year (11 to 2 is shown as 11 to 14).
TEST(Outdelka, RegressionTableSeasonalTwoCoefficients) {
  hand_case h;
  const int32_t o1 = h.group("O1  ", 1, 13.0F, 14.5F);
  h.wave("O1  ", 0.9, 2, 1, o1);
  h.t.st.rec.ind_regression = 2;
  h.t.a.nm_channels = 2;
  h.t.a.nm_unkn_regr = 2;
  h.t.st.com.mode_regr_segments = 3;
  h.t.st.com.regr_group_first[0] = 11;
  h.t.st.com.regr_group_last[0] = 2;
  unknowns_counts c;
  c.nm_unkn_mch = 2;
  h.solve(c);
  h.pair(o1, 1.15, 0.35);
  h.sol.xunkn[2] = 0.3;
  h.sol.xunkn[3] = -0.4;
  h.sol.msd_unkn[2] = 0.01;
  h.sol.msd_unkn[3] = 0.02;
  const std::vector<std::string> got = h.run();
  ASSERT_GT(got.size(), 9U);
  EXPECT_EQ(got[2], pad("seasonal regression coefficients", 50));
  // Scale: the ratio of the band nearest 15 deg/h (band 1, 1.5).
  EXPECT_EQ(got[7], "  months   b1-coeff.  MSD(b1)    b2-coeff.   MSD(b2)   b-coeff phase-lag       ");
  EXPECT_EQ(got[8], " 11 - 14    0.3000    0.0150     -0.4000    0.0300     0.5000    53.13");
  EXPECT_EQ(got[9].substr(0, 14), " iteration nr:");
}

// The zero-line tables: a polynomial of degree 1 dated at the middle of
// the record, one periodic component and one Z-regression factor, against
// gfortran 12.
TEST(Outdelka, ZeroLineTables) {
  hand_case h;
  const int32_t o1 = h.group("O1  ", 1, 13.0F, 14.5F);
  h.wave("O1  ", 0.9, 2, 1, o1);
  common_options& com = h.t.st.com;
  com.ind_z = 1;
  com.nm_zpolyn = 2;
  com.nm_zfreq = 1;
  com.wangv_zfreq[0] = 0.08213552;
  com.thr_jumps[0] = test::h2023;
  com.thr_jumps[1] = test::h2023 + 240.0;
  unknowns_counts c;
  c.nm_zpolyn = 2;
  c.nm_zfreq = 1;
  c.nm_z_regr = 1;
  h.solve(c, 1e-4);
  h.sol.ratio_cln_wn[0] = 1.0;  // zero-line scale 1 x 2
  h.sol.thr_half_record = 4383.0;
  h.pair(o1, 1.15, 0.35);
  h.sol.xunkn[2] = 40.12345;
  h.sol.xunkn[3] = 0.5;
  h.sol.xunkn[4] = 0.3;
  h.sol.xunkn[5] = 0.4;
  h.sol.xunkn[6] = 1.234567;
  const std::vector<std::string> got = h.run();
  const std::vector<std::string> expected{
      "",
      " zero (mean) level(s):",
      " Drift polynomial coefficients:",
      " Time normalized by:  4383.00 hours",
      "    date   power K NrX regression coeff. normalized coeficiens only for K=1:",
      " 2023.01.06.00   0   3    40.12345   +-    0.02000",
      "                 1   4     0.50000   +-    0.02000     1.00000   +-    0.04000 unit/year",
      " periodic components of the zero-line: ",
      "nrf freq_cpy hcos     msd_hcos   hsin     msd_hsin  hamplit  msd_hampl",
      "  1  2.0001   0.3000 +-  0.0200   0.4000 +-  0.0200   0.5000 +-  0.0200",
      " Z-regression delta factor:",
      "      1.234567 +-      0.020000",
  };
  ASSERT_GT(got.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;
  EXPECT_NE(h.t.console().find(" Z-regression delta factor:"), std::string::npos);
  EXPECT_NE(h.t.console().find("      1.234567 +-      0.020000"), std::string::npos);
}

// ---- A synthetic record analysed end to end ----

// The synthetic record of the main groups, after the set-up has given every
// wave its group.
void synthetic_record(test::setup_fixture& t, double noise_sigma) { test::main_groups_record(t, noise_sigma, 777); }

// The run log of the first solution shows the delta and kappa of the main
// groups, within a few of their printed MSDs, and the row arrays hold them.
TEST(OutdelkaSynthetic, TablesShowTheKnownDeltaAndKappa) {
  test::setup_fixture t(std::string(40, '\n'));
  t.shipped_files();
  write_out_text();
  t.hourly_series(24 * 60);
  t.st.rec.power_drift = 1;
  t.st.com.nm_tide_names = 6;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  synthetic_record(t, 0.02);
  const unknowns_layout lay = layout_of_setup(t.st, t.a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
  invmat_state inv;
  FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  const std::size_t log_start = t.log().size();
  outdelka_state state;
  OUTDELKA(t.f.ctx, t.st, t.ds, t.a, lay, sol, state);
  const std::vector<std::string> lines = test::lines_of(t.log().substr(log_start));

  std::map<std::string, int32_t> seen;
  for (const std::string& l : lines) {
    if (l.size() != 79 || l.substr(10, 1) != ":") continue;
    const std::string name = l.substr(26, 4);
    if (name != "O1  " && name != "K1  " && name != "M2  " && name != "S2  ") continue;
    ++seen[name];
    const test::tide_truth tr = test::main_groups_truth(name, 0);
    const double delta = std::stod(l.substr(47, 9)), md = std::stod(l.substr(56, 8));
    const double kappa = std::stod(l.substr(64, 8)), mk = std::stod(l.substr(72, 7));
    EXPECT_LT(md, 1e-3) << l;
    EXPECT_NEAR(delta, tr.delta, 5.0 * md + 1e-5) << l;
    EXPECT_NEAR(kappa, tr.kappa_deg, 5.0 * mk + 2e-3) << l;  // printed to 0.001
  }
  EXPECT_EQ(seen.size(), 4U);
  for (const auto& [name, n] : seen) EXPECT_EQ(n, 1) << name;
  const std::array<const char*, 6> names{"O1  ", "K1  ", "N2  ", "M2  ", "S2  ", "M3  "};
  for (std::size_t k : {0U, 1U, 3U, 4U}) {
    const test::tide_truth tr = test::main_groups_truth(names[k], 0);
    EXPECT_NEAR(state.rows.delta[k], tr.delta, 1e-3) << names[k];
    EXPECT_NEAR(state.rows.kappa[k], tr.kappa_deg, 0.1) << names[k];
  }
  // Every row of a group lies in a band section; the table closes.
  EXPECT_EQ(lines.back(), " " + std::string(78, '-'));
}

// The passes write the title page once and the results of every pass, the
// weighted one marked.
TEST(OutdelkaSynthetic, PassesWriteTitlePageAndEveryPass) {
  test::setup_fixture t(std::string(40, '\n'));
  t.shipped_files();
  write_out_text();
  t.hourly_series(24 * 30);
  t.st.rec.nm_iter = 1;
  t.st.com.ind_freq_weights = 1;
  try {
    ANALYSIS(t.f.ctx, t.st, t.ds);
    ADD_FAILURE() << "the analysis returned";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  }
  const std::string log = t.log();
  auto count = [&](const std::string& s) {
    int32_t n = 0;
    for (std::size_t at = log.find(s); at != std::string::npos; at = log.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Program QOR, version 2006"), 1);
  EXPECT_EQ(count("data used:   30.0 days,    720 readings,    30 intervals    1 blocks:"), 1);
  EXPECT_EQ(count(" QOR/2006 analysis results"), 3);
  EXPECT_EQ(count(" iteration nr:  0,"), 1);
  EXPECT_EQ(count(" iteration nr:  1,"), 1);
  EXPECT_EQ(count(" iteration nr:  2,"), 1);
  EXPECT_EQ(count("(iteration with frequency dependent weights)"), 1);
  EXPECT_LT(log.find("Program QOR, version 2006"), log.find(" iteration nr:  0,"));
}

}  // namespace
}  // namespace qor

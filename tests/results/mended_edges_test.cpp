// Edges of the result files and tables where output is easily lost or
// falsified: the first-window threshold line of residfn_NN.dat with many
// bands, jump markers of drift.dat for epochs before 1900, the name
// out_files.dat lists for residfn_NN.dat, the numbering of the Z-frequency
// rows over several segments, delta' of a corrected group without a wave of
// its own name, and drift_last of the data residuals when the last window
// is eliminated.  Expected values by hand.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/setup_support.hpp"
#include "dataresid_support.hpp"
#include "residfn_support.hpp"
#include "results/outdelka.hpp"

namespace qor {
namespace {

constexpr double rad = M_PI / 180.0;

std::string f10_2(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%10.2f", v);
  return b;
}

// ---- residfn_NN.dat: the threshold line of the first window ----

// All bands carry the residual pair (3, 4), amplitude 5, in three windows of
// window noise 2.  Band 1 holds the one group (2 unknowns), the others none:
// SSQ_b = 3 x 25, DFR 6 - 2 and 6, and the bounds 1.96 x 3 x MSD_b.  The
// line of the first window is at least 500 characters long and holds every
// value: 47 characters of date and times, 10 per value.
TEST(ResidfnThresholdLine, FirstWindowLineHoldsEveryBand) {
  struct row {
    int32_t bands;
    bool msd_interv;
    std::size_t length;
  };
  const row rows[] = {
      {44, true, 500},   // 497 characters of values, padded to 500
      {45, false, 500},  // the same
      {45, true, 507},
      {46, false, 507},
      {48, true, 537},
  };
  for (const row& r : rows) {
    test::residfn_toy t(3, r.bands, {1});
    t.st.rec.ind_interval_weights = r.msd_interv ? 1 : 0;
    for (int32_t w = 1; w <= 3; ++w) {
      t.sol.window_noise[static_cast<std::size_t>(w - 1)] = 2.0;
      for (int32_t b = 1; b <= r.bands; ++b) {
        t.set(2 * b - 1, w, 3.0);
        t.set(2 * b, w, 4.0);
      }
    }
    ASSERT_NO_THROW(t.run(0)) << r.bands;
    const auto lines = test::lines_of(test::read_file("residfn_00.dat"));
    ASSERT_GE(lines.size(), 2U);
    std::string values;
    for (int32_t b = 1; b <= r.bands; ++b) {
      const double msd = std::sqrt(75.0 / (b == 1 ? 4.0 : 6.0));
      values += f10_2(static_cast<double>(1.96F) * 3.0 * msd);
    }
    if (r.msd_interv) values += f10_2(2.0);  // sqrt(3 x 4 / 3)
    // Window 1 is centred at 11:30 on 2023-01-01, window 3 two days later.
    const std::string first = "20230101 113000  2023.00131      0.48     11.50" + values;
    const std::string last = "20230103 113000  2023.00679      2.48     59.50" + values;
    EXPECT_EQ(lines[lines.size() - 2], last) << r.bands;
    EXPECT_EQ(lines.back().size(), r.length) << r.bands;
    EXPECT_EQ(lines.back(), pad(first, r.length)) << r.bands;
  }
}

// ---- drift.dat: jump markers at any epoch of the calendar ----

// Two blocks of 6 and 2 daily windows from 1 January 00:00 of the year;
// window 2 is eliminated; one jump at the start of window 5 (the fourth good
// window); entries 0 and 2 of the jump table hold the first and the last
// epoch.  Before 1900 the epochs are negative hours.
TEST(ResidfnDriftFile, JumpMarkersBeforeAndAfter1900) {
  struct row {
    const char* year;
    double h_jan1;  // 1 January 00:00 of the year, hours since 1900
  };
  const row rows[] = {
      {"2023", test::h2023_01_01},  // 44925 days
      {"1890", -3652.0 * 24.0},     // 10 x 365 + 2 leap days before 1900
      {"1850", -18262.0 * 24.0},    // 50 x 365 + 12 leap days
  };
  for (const row& r : rows) {
    test::residfn_toy t(8, 2, {1}, {6, 2});
    const double shift = r.h_jan1 - test::h2023_01_01;
    for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) t.ds.thr(i) += shift;
    t.st.com.t_origin = r.h_jan1;
    t.sol.window_elim_flags[1] = 1;
    for (int32_t w = 1; w <= 8; ++w) {
      t.set(0, w, 10.0 + w);
      t.set(1, w, 3.0);
      t.set(2, w, 4.0);
    }
    t.st.com.nmjumps_2 = 1;
    t.st.com.thr_jumps[0] = r.h_jan1;
    t.st.com.thr_jumps[1] = r.h_jan1 + 96.0;
    t.st.com.thr_jumps[2] = r.h_jan1 + 6 * 24.0;
    t.run(0);
    const auto lines = test::lines_of(test::read_file("drift.dat"));
    ASSERT_GE(lines.size(), 10U) << r.year;
    EXPECT_EQ(lines[9].substr(0, 15), std::string(r.year) + "0101 113000") << r.year;
    std::vector<std::string> shape;
    for (std::size_t k = 8; k < lines.size(); ++k)
      shape.push_back(!lines[k].empty() && std::isdigit(static_cast<unsigned char>(lines[k][0])) ? "row" : lines[k]);
    const std::vector<std::string> expected{">gapjump", "row", ">gap", "row", "row", ">gapjump", "row", "row",
                                            ">gap",     "row", "row"};
    EXPECT_EQ(shape, expected) << r.year;
    EXPECT_DOUBLE_EQ(t.sol.drift_last, 18.0) << r.year;
  }
}

// ---- out_files.dat: the residual file of each pass under its own name ----

// Passes 0, 1 (= nm_iter) and the weighted pass 2: the residual file is the
// last one each pass opens, and the index lists it by its real name; the
// placeholder under which its explanatory block is filed never appears.
TEST(ResidfnFileIndex, ListsTheRealNameOfEveryPass) {
  test::residfn_toy t(4);
  t.st.rec.nm_iter = 1;
  for (int32_t w = 1; w <= 4; ++w) {
    t.set(1, w, 3.0);
    t.set(2, w, 4.0);
  }
  const char* const names[] = {".\\residfn_00.dat", ".\\residfn_01.dat", ".\\residfn_02.dat"};
  for (int32_t pass = 0; pass <= 2; ++pass) {
    t.run(pass);
    t.f.ctx.file(t.f.ctx.out_text.unit_index).flush();
    const auto index = test::lines_of(test::read_file("out_files.dat"));
    ASSERT_FALSE(index.empty()) << pass;
    EXPECT_EQ(index.back(), names[pass]) << pass;
    for (const std::string& l : index) EXPECT_EQ(l.find("residfn_NN"), std::string::npos) << l;
  }
}

// ---- The results tables: zero line and a priori corrections ----

// A run log of the results tables on an hourly record of ten windows, with
// groups, waves and a solution set by hand: every unknown has the inverse
// normal-matrix diagonal q, errmsydata is 2 and the ratio of band 1 is 1.5.
struct tables_case {
  tables_case() : t(std::string(40, '\n')) {
    t.hourly_series(240);
    t.ds.channel_names[0] = pad("nm/s**2", 20);
    t.st.rec.nmomegas = 2;
    t.st.com.nm_tide_names = 6;
    std::string text = "* explanatory blocks\n";
    for (const char* name : {"all_tides_out.dat", "all_tides_grf.dat", "deltagra.dat", "graphics.dat",
                             "cross_chann_NN.dat", "cross_tv_gtaNN.dat", "cross_sv_gtaNN.dat"})
      text += std::string(" ") + name + "\n Results of the analysis.\n end_text\n";
    test::write_file("out_text.inp", text);
  }
  void wave(const char* name, double amp, int32_t g) {
    wave_table& w = t.a.waves;
    const auto n = static_cast<std::size_t>(w.nmwaves++);
    w.name_waves[n] = name;
    w.amp_waves[n] = amp;
    w.kdeg_waves[n] = 2;
    w.iarg(static_cast<int32_t>(n) + 1, 1) = 1;
    w.group_of_wave[n] = g;
  }
  int32_t group(const char* name, float s1, float s2) {
    group_table& gt = t.a.groups;
    const auto k = static_cast<std::size_t>(gt.nmgroups++);
    gt.name_groups[k] = name;
    gt.filt_of_group[k] = 1;
    gt.freq_groups[k] = {s1, s2};
    return gt.nmgroups;
  }
  void solve(unknowns_counts c, double q) {
    c.nmgroups = t.a.groups.nmgroups;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, 4, t.ds.nmwindows);
    sol.errmsydata = 2.0;
    sol.weight_mean = 1.0;
    sol.ratio_cln_wn[1] = 1.5;
    sol.nm_obs_equations = 120;
    for (int32_t u = 1; u <= lay.nunkn; ++u) sol.nmat_packed[static_cast<std::size_t>(u * (u + 1) / 2 - 1)] = q;
  }
  void pair(int32_t g, double delta, double kappa_deg) {
    sol.xunkn[static_cast<std::size_t>(2 * g - 2)] = delta * std::cos(kappa_deg * rad);
    sol.xunkn[static_cast<std::size_t>(2 * g - 1)] = -delta * std::sin(kappa_deg * rad);
  }
  std::vector<std::string> run() {
    OUTDELKA(t.f.ctx, t.st, t.ds, t.a, lay, sol, state);
    return test::lines_of(t.log());
  }

  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  outdelka_state state;
};

// One Z frequency estimated anew in each of two jump segments: the rows run
// on through the segments (1 and 2) and both carry the frequency of Z
// frequency 1, here 0.08213552 deg/h = 0.08213552 / 360 x 8766.231304 =
// 2.00005 cycles per year.  A second entry of the frequency table, unused,
// holds another speed.  The MSDs are sqrt(1e-4) x 2 = 0.02, and so is that of
// each amplitude: (0.3, 0.4) and (0.6, 0.8) are both 3-4-5 pairs.
TEST(OutdelkaZeroLine, FrequencyRowsOfTwoSegments) {
  tables_case h;
  const int32_t o1 = h.group("O1  ", 13.0F, 14.5F);
  h.wave("O1  ", 0.9, o1);
  common_options& com = h.t.st.com;
  com.ind_z = 1;
  com.nm_zfreq = 1;
  com.nm_zfreq_segments = 2;
  com.wangv_zfreq[0] = 0.08213552;
  com.wangv_zfreq[1] = 0.04106776;
  com.nmjumps_2 = 1;
  com.thr_jumps[0] = test::h2023;
  com.thr_jumps[1] = test::h2023 + 120.0;
  com.thr_jumps[2] = test::h2023 + 239.0;
  unknowns_counts c;
  c.nm_zfreq = 1;
  c.nm_zfreq_segments = 2;
  h.solve(c, 1e-4);
  h.sol.ratio_cln_wn[0] = 1.0;
  h.sol.thr_half_record = 120.0;
  h.pair(o1, 1.15, 0.35);
  h.sol.xunkn[2] = 0.3;
  h.sol.xunkn[3] = 0.4;
  h.sol.xunkn[4] = 0.6;
  h.sol.xunkn[5] = 0.8;
  const std::vector<std::string> got = h.run();
  std::size_t at = 0;
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] == "nrf freq_cpy hcos     msd_hcos   hsin     msd_hsin  hamplit  msd_hampl") at = k;
  ASSERT_GT(at, 0U);
  ASSERT_GT(got.size(), at + 3);
  EXPECT_EQ(got[at - 1], " periodic components of the zero-line: ");
  EXPECT_EQ(got[at + 1], "  1  2.0001   0.3000 +-  0.0200   0.4000 +-  0.0200   0.5000 +-  0.0200");
  EXPECT_EQ(got[at + 2], "  2  2.0001   0.6000 +-  0.0200   0.8000 +-  0.0200   1.0000 +-  0.0200");
  EXPECT_EQ(got[at + 3].rfind("  3 ", 0), std::string::npos);
}

// An a priori correction of K1 by (0.3, 40 deg), delta 1.1 and kappa 2 deg:
// A = h_theor x 1.1, A' = |0.3 e^(i 40) + A e^(i 2)|, and delta' = A' over
// the amplitude of the wave of the group's name, or over h_theor when no wave
// bears it (the root of the sum of squares with opt_a54 0, the largest
// amplitude with opt_a54 1).
TEST(OutdelkaCorrection, DeltaOfAGroupWithoutItsNamedWave) {
  struct row {
    const char* second_wave;
    int32_t opt_a54;
    double h_theor, divisor;
  };
  const double rss = std::sqrt(0.9 * 0.9 + 0.5 * 0.5);
  const row rows[] = {
      {"S1  ", 0, rss, rss},
      {"S1  ", 1, 0.9, 0.9},
      {"K1  ", 0, rss, 0.5},
      {"K1  ", 1, 0.5, 0.5},
  };
  for (const row& r : rows) {
    tables_case h;
    const int32_t g = h.group("K1  ", 14.9F, 15.1F);
    h.wave("P1  ", 0.9, g);
    h.wave(r.second_wave, 0.5, g);
    h.solve({}, 1e-6);
    h.pair(g, 1.1, 2.0);
    h.t.st.rec.opt_a54 = r.opt_a54;
    common_options& com = h.t.st.com;
    com.nm_corr_waves = 1;
    com.corr_wave_names[0] = "K1  ";
    com.corr_wave_values[0] = {0.3F, 40.0F};
    const std::vector<std::string> got = h.run();

    const double A = r.h_theor * 1.1;
    const double X = 0.3 * std::cos(40.0 * rad) + A * std::cos(2.0 * rad);
    const double Y = 0.3 * std::sin(40.0 * rad) + A * std::sin(2.0 * rad);
    const double A2 = std::sqrt(X * X + Y * Y);
    const double delta2 = A2 / r.divisor;
    std::size_t at = 0;
    for (std::size_t k = 0; k < got.size(); ++k)
      if (got[k].rfind(" corrected by:", 0) == 0) at = k;
    ASSERT_GT(at, 0U) << r.second_wave << r.opt_a54;
    ASSERT_GT(got.size(), at + 1);
    const std::string& corrected = got[at + 1];
    ASSERT_GE(corrected.size(), 56U);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.4f", A2);
    EXPECT_EQ(corrected.substr(30, 9), buf) << r.second_wave << r.opt_a54;
    std::snprintf(buf, sizeof buf, "%9.5f", delta2);
    EXPECT_EQ(corrected.substr(47, 9), buf) << r.second_wave << r.opt_a54;
    EXPECT_NEAR(h.state.rows.delta[1], delta2, 1e-6) << r.second_wave << r.opt_a54;
    EXPECT_NEAR(h.state.rows.amplit[1], A2, 1e-6) << r.second_wave << r.opt_a54;
  }
}

// ---- Data residuals: drift_last from the used windows only ----

// y(k) = 10.03125 + 0.25 (k - 12) hourly, no tidal model: the short-term
// drift of a window is the line itself, and drift_last is the line one
// sample after the last used window, or at the last sample of the record
// when that window ends the record.  The eliminated windows, however late,
// leave it alone.
TEST(DataresidDriftLast, FromTheLastUsedWindow) {
  struct row {
    int32_t nm_data;
    std::vector<int32_t> eliminated;  // windows, with the flag they carry
    std::vector<int32_t> flags;
    int32_t datum;  // where drift_last lies on the line
  };
  const row rows[] = {
      {72, {3}, {2}, 49},       // last window flagged in pass 1
      {72, {3}, {1}, 49},       // last window from the bad-interval list
      {96, {2, 4}, {2, 3}, 73}, // the last of two eliminated windows ends the record
      {72, {2, 3}, {2, 2}, 25},
      {72, {}, {}, 72},         // no datum after the record
  };
  for (const row& r : rows) {
    test::resid_fixture f;
    f.hourly(r.nm_data);
    f.t.st.rec.opt_a35 = 2;
    f.start();
    for (int32_t k = 1; k <= r.nm_data; ++k) f.t.ds.y(k, 1) = static_cast<float>(10.03125 + 0.25 * (k - 12));
    for (std::size_t i = 0; i < r.eliminated.size(); ++i)
      f.sol.window_elim_flags[static_cast<std::size_t>(r.eliminated[i] - 1)] = r.flags[i];
    f.sol.drift_last = -5.0;
    f.run();
    EXPECT_NEAR(f.sol.drift_last, 10.03125 + 0.25 * (r.datum - 12), 1e-4) << r.nm_data << " " << r.datum;
  }
}

}  // namespace
}  // namespace qor

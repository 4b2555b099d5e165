// residfn_NN.dat, drift.dat and badint_out.dat: layouts, marker lines, the
// bad windows of one pass missing from the next, and the bad-interval list
// read back by the analysis.  Row layouts as gfortran 12 writes them:
//   write(*,'(I4,2I2.2,I3.2,2I2.2,F12.5,100F10.2)') 2023,1,1,11,30,0, 2023.00131d0, 0.47917d0, 11.5d0, ...
//   write(*,'(I4,2I2.2,I3.2,2I2.2,F10.3,F10.2,F10.1,97F10.2)') 2023,1,1,11,30,0, ..., 11d0
//   write(*,'(3I7,4F12.3,I7)') 50, 1177, 1200, 1176d0, 1199d0, 1176d0/24d0, 1199d0/24d0, 0
//   write(*,'(A,/,A,F8.2,A,I6)') ' The bad intervals determined for:', ' time window:', 24d0, ...

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "residfn_support.hpp"

namespace qor {
namespace {

using test::residfn_toy;

// The lines of a file after its header, rows shown as "row".
std::vector<std::string> shape_after(const std::vector<std::string>& lines, std::size_t first) {
  std::vector<std::string> s;
  for (std::size_t k = first; k < lines.size(); ++k)
    s.push_back(lines[k].rfind("2023", 0) == 0 ? "row" : lines[k]);
  return s;
}

// Two blocks of 6 and 2 windows; window 2 comes from the bad-interval list.
struct two_blocks : residfn_toy {
  two_blocks() : residfn_toy(8, 2, {1}, {6, 2}) {
    sol.window_elim_flags[1] = 1;
    for (int32_t w = 1; w <= 8; ++w) {
      set(0, w, 10.0 + w);
      set(1, w, 3.0);
      set(2, w, 4.0);
    }
    st.com.nmjumps_2 = 1;
    st.com.thr_jumps[0] = test::h2023_01_01;
    st.com.thr_jumps[1] = test::h2023_01_01 + 96.0;  // the start of window 5
    st.com.thr_jumps[2] = test::h2023_01_01 + 6 * 24.0;
  }
};

TEST(ResidfnFiles, ResidualFileLayoutAndGaps) {
  two_blocks t;
  t.run(0);
  const auto lines = test::lines_of(test::read_file("residfn_00.dat"));
  ASSERT_GE(lines.size(), 12U);
  EXPECT_EQ(lines[0], "yyyymmdd hhmnsc       tyears     tdays    thours   1.0_cpd   2.0_cpd");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "input file:");
  EXPECT_EQ(lines[3], "data\\toy.dat 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[4], pad("Residual amplitudes of the filtered numbers per band and window.", 70));
  EXPECT_EQ(lines[5], "Criterion AIC (Akaike):   -1234.");
  EXPECT_EQ(lines[6], "Threshold level =  3.0 times msd");
  EXPECT_EQ(lines[7], "residuals in nm/s**2             ");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "yyyymmdd hhmnsc     tyears     tdays    thours   1.0_cpd   2.0_cpd");
  EXPECT_EQ(lines[10], "20230101 113000  2023.00131      0.48     11.50      5.00      0.00");
  const std::vector<std::string> shape{"row", ">gap", "row", "row", "row", "row",
                                       ">gap", "row",  "row", "",    "row", "row"};
  EXPECT_EQ(shape_after(lines, 10), shape);
  // The bounds: 1.96 x 3 x MSD of band 1 (7 good windows, SSQ 175, DFR
  // 12); band 2 has no residuals and no bound.
  char bound[16];
  std::snprintf(bound, sizeof bound, "%10.2f", static_cast<double>(1.96F) * 3.0 * std::sqrt(175.0 / 12.0));
  const std::string& last = lines[lines.size() - 2];
  const std::string& first = lines.back();
  EXPECT_EQ(last.substr(0, 15), "20230118 113000");  // window 8: block 2 starts 240 h after block 1 ends
  EXPECT_EQ(last.substr(47), std::string(bound) + "      0.00");
  EXPECT_EQ(first.size(), 500U);
  EXPECT_EQ(first.substr(0, 47), lines[10].substr(0, 47));
  EXPECT_EQ(std::string(rtrim(first)).substr(47), last.substr(47));
}

TEST(ResidfnFiles, DriftFileMarkersAndDriftLast) {
  two_blocks t;
  t.run(0);  // nm_iter 0: the drift file is written in pass 0
  const auto lines = test::lines_of(test::read_file("drift.dat"));
  ASSERT_GE(lines.size(), 10U);
  EXPECT_EQ(lines[0], "yyyymmdd hhmnsct     years     tdays thours    drift_obs");
  EXPECT_EQ(lines[1], "residual drift = drift_obs 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[2], "drift_obs is computed in the following way:");
  EXPECT_EQ(lines[5], "Finaly drift_obs=Umean - S");
  EXPECT_EQ(lines[6], "time origin: 2023.01.01.00 1078200.00hours");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[9], "20230101 113000  2023.001      0.48      11.5     11.00");
  // Jump epochs: before the first row and again before the fourth good
  // window (window 5); gaps after the eliminated window 2 and between the
  // blocks.
  const std::vector<std::string> shape{">gapjump", "row", ">gap", "row", "row", ">gapjump", "row", "row",
                                       ">gap",     "row", "row"};
  EXPECT_EQ(shape_after(lines, 8), shape);
  EXPECT_DOUBLE_EQ(t.sol.drift_last, 18.0);  // drift_obs of window 8
  EXPECT_EQ(t.st.com.nm_z_channels, 0);
}

TEST(ResidfnFiles, IntervalWeightsHeadingRowsAndMeanNoise) {
  residfn_toy t(10);
  t.st.rec.ind_weights_mode = 1;
  t.st.rec.ind_interval_weights = 1;
  t.sol.weight_mean = 0.5;
  for (int32_t w = 1; w <= 10; ++w) {
    t.sol.window_noise[static_cast<std::size_t>(w - 1)] = 2.0;
    t.set(1, w, 6.0);  // residual 3 after the window weight 1/2
    t.set(2, w, 8.0);  // residual 4
  }
  t.sol.window_elim_flags[9] = 1;
  t.run(0);
  const auto lines = test::lines_of(test::read_file("residfn_00.dat"));
  EXPECT_EQ(lines[0], "yyyymmdd hhmnsc       tyears     tdays    thours  MSD-interv");
  EXPECT_EQ(lines[9], "yyyymmdd hhmnsc     tyears     tdays    thours  MSD-interv");
  EXPECT_EQ(lines[10], "20230101 113000  2023.00131      0.48     11.50     10.00      0.00      2.00");
  // The mean noise divides by all 10 windows: sqrt(9 x 4 / 10).
  EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].size() - 10), "      1.90");
}

// A window with a large residual amplitude in band 1: flagged in pass 0 when
// it reaches the bound (MSD 1, level 3: 5.88), then missing from pass 1.
TEST(ResidfnFiles, BadWindowFlaggedAndMissingFromTheNextPass) {
  struct row {
    float r;
    int32_t flag;
  };
  for (const row c : {row{5.9F, 1}, row{5.8F, 0}}) {
    residfn_toy t(100);
    t.st.rec.nm_iter = 1;
    // 99 windows of amplitude c sqrt(2) and window 50 of amplitude R:
    // SSQ 198 over DFR 198, MSD 1.
    const double cc = std::sqrt((198.0 - static_cast<double>(c.r) * c.r) / 198.0);
    for (int32_t w = 1; w <= 100; ++w) {
      t.set(1, w, w == 50 ? c.r : cc);
      t.set(2, w, w == 50 ? 0.0 : cc);
    }
    t.run(0);
    EXPECT_EQ(t.sol.window_elim_flags[49], c.flag) << c.r;
    int32_t flagged = 0;
    for (int32_t v : t.sol.window_elim_flags) flagged += v > 0;
    EXPECT_EQ(flagged, c.flag) << c.r;
    EXPECT_NE(test::read_file("residfn_00.dat").find("20230219 113000"), std::string::npos);
    t.run(1);
    EXPECT_EQ(t.sol.nm_windows_elim, c.flag);
    EXPECT_EQ(test::read_file("residfn_01.dat").find("20230219 113000") == std::string::npos, c.flag == 1) << c.r;
    // No window is flagged in the pass nm_iter, and nm_iter 1 writes no list.
    EXPECT_FALSE(std::filesystem::exists("badint_out.dat"));
  }
}

TEST(ResidfnFiles, NoWindowFlaggedWithoutIterations) {
  residfn_toy t(100);
  for (int32_t w = 1; w <= 100; ++w) t.set(1, w, w == 50 ? 100.0 : 0.5);
  t.run(0);
  for (int32_t v : t.sol.window_elim_flags) EXPECT_EQ(v, 0);
  EXPECT_FALSE(std::filesystem::exists("badint_out.dat"));
}

// nm_iter 3: windows flagged by the bad-interval list (5), in pass 0 (50),
// pass 1 (60) and pass 2 (70); the list of pass 3 shows them with nriter 0,
// 0, 1 and 2 and reads back as the same windows.
TEST(ResidfnFiles, BadIntervalListRoundTrip) {
  residfn_toy t(100);
  t.st.rec.nm_iter = 3;
  t.sol.window_elim_flags[4] = 1;
  for (int32_t w = 1; w <= 100; ++w) {
    t.set(1, w, w == 50 ? 50.0 : 1.0);
    t.set(2, w, 1.0);
  }
  t.run(0);
  t.set(1, 60, 50.0);
  t.run(1);
  t.set(1, 70, 50.0);
  t.run(2);
  t.run(3);
  EXPECT_EQ(t.sol.window_elim_flags[49], 1);
  EXPECT_EQ(t.sol.window_elim_flags[59], 2);
  EXPECT_EQ(t.sol.window_elim_flags[69], 3);
  EXPECT_EQ(t.sol.nm_windows_elim, 4);
  t.f.ctx.close_all();
  const auto lines = test::lines_of(test::read_file("badint_out.dat"));
  ASSERT_EQ(lines.size(), 12U);
  const std::string head = " nrint    nra    nrb   from_hour   till_hour    from_day    till_day   nriter";
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[2], "input file:");
  EXPECT_EQ(lines[5], " The bad intervals determined for:");
  EXPECT_EQ(lines[6], " time window:   24.00 number of intervals:   100");
  EXPECT_EQ(lines[7], head);
  EXPECT_EQ(lines[9], "     50   1177   1200    1176.000    1199.000      49.000      49.958      0");
  EXPECT_EQ(lines[8].substr(lines[8].size() - 7), "      0");
  EXPECT_EQ(lines[10].substr(0, 7), "     60");
  EXPECT_EQ(lines[10].substr(lines[10].size() - 7), "      1");
  EXPECT_EQ(lines[11].substr(0, 7), "     70");
  EXPECT_EQ(lines[11].substr(lines[11].size() - 7), "      2");

  // Read back as the bad-interval list of a later run.
  std::filesystem::copy_file("badint_out.dat", "badint.dat");
  test::console_fixture f2;
  option_state st2;
  st2.rec.nm_files = 1;
  st2.outfolder_b_files[0] = pad(".\\", 80);
  st2.rec.nr_badint_level = 99;
  std::vector<int32_t> flags(100, 0);
  EXPECT_EQ(read_badint(f2.ctx, st2, t.ds, 24.0, flags), 4);
  for (int32_t w = 1; w <= 100; ++w)
    EXPECT_EQ(flags[static_cast<std::size_t>(w - 1)], (w == 5 || w == 50 || w == 60 || w == 70) ? 1 : 0) << w;
  f2.ctx.close_all();
}


// Z options: drift_obs and the parts of the model.  Filter 0 of every
// window: f = 5, the Z-polynomial column 1 and the Z-regression column 2,
// every unknown 0.7: polynom 0.7, Z regression 1.4, the whole model 2.1.
TEST(ResidfnFiles, DriftFileOfTheZVariant) {
  residfn_toy t(3);
  unknowns_counts c;
  c.nmgroups = 1;
  c.nm_zpolyn = 1;
  c.nm_z_regr = 1;
  t.lay = make_unknowns_layout(c);
  t.sol.allocate(t.lay, 4, 3);
  t.sol.weight_mean = 1.0;
  t.sol.errmsydata = 2.0;
  for (double& x : t.sol.xunkn) x = 0.7;
  for (int32_t w = 1; w <= 3; ++w) {
    t.set(0, w, 5.0);
    t.sol.row(0, w)[2] = 1.0F;
    t.sol.row(0, w)[3] = 2.0F;
  }
  t.st.com.ind_z = 1;
  t.st.com.z_channel_names[0] = "baro      ";
  t.run(0);
  EXPECT_EQ(t.st.com.nm_z_channels, 1);
  const auto lines = test::lines_of(test::read_file("drift.dat"));
  ASSERT_GE(lines.size(), 6U);
  EXPECT_EQ(lines[0],
            "yyyymmdd hhmnsct     years     tdays   thours  drift_obs"
            "   drift_adj    resid abs-resid  polynom  periodic "
            "baro       drift-polyn drift-per  drift-polar ");
  EXPECT_EQ(lines[1], "residual drift and Z-analysis of the drift 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[2], "time origin: 2023.01.01.00 1078200.00hours");
  EXPECT_EQ(lines[4], "20230101 113000  2023.001      0.48      11.5      5.00      2.10      2.90      2.90      0.70"
                      "      0.00      1.40      4.30      5.00      3.60");
  EXPECT_NEAR(t.sol.drift_last, 5.0, 1e-6);
}

// Extra-channel series without Z options: the KESTU variant, with the
// question "sig_resid_2:" (answered blank) and ">end_block_01" between the
// blocks.
TEST(ResidfnFiles, DriftFileOfTheKestuVariant) {
  residfn_toy t(3, 2, {1}, {2, 1}, "\n", 1);
  t.st.com.z_channel_names[0] = "baro      ";
  for (int32_t w = 1; w <= 3; ++w) {
    t.set(0, w, 5.0 + w);
    t.ds.z(1, 24 * (w - 1) + 12) = static_cast<float>(100.0 + w);  // the middle datum (first + last) div 2
  }
  t.run(0);
  const auto lines = test::lines_of(test::read_file("drift.dat"));
  ASSERT_EQ(lines.size(), 8U);
  EXPECT_EQ(lines[0], "yyyymmdd hhmnsc   tyears     tdays    thours  drift_obs  baro      ");
  EXPECT_EQ(lines[1], "drift & one regression Z-channel for using program KESTU 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[4], "20230101 113000  2023.001      0.48      11.5      6.00    101.00");
  EXPECT_EQ(lines[6], ">end_block_01");
  EXPECT_NE(t.f.console.str().find("sig_resid_2:"), std::string::npos);
}

}  // namespace
}  // namespace qor

// The residuals of the filtered numbers: band unknowns, MSD and AIC, the
// bound of the bad-window test, the noise weights, and the lines of the run
// log and of msd_for_weights.dat.  The expected lines were written by
// gfortran 12 with the program's formats, for example
//   write(*,'(F8.4,I10,I8,2F11.3,F9.4,F10.0)') 2d0, 200, 0, 1d0, 2d0, 0.5d0, aic
//   write(*,'(I5,F8.4,I10,I8,2F11.3,F9.4,F10.0)') 3, 2d0, 100, 0, 1d0, 2d0, 0.5d0, aic
//   write(*,'(F12.3,I10,I8,2F11.3,F10.0)') 0d0, 97, 3, sqrt(100d0/97d0), 2d0, aic0
// with aic = 200 (ln 1 + ln 2 pi + 1) + 2 = 569.575.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "residfn_support.hpp"
#include "results/weights.hpp"

namespace qor {
namespace {

using test::residfn_toy;

const double ln2pi = std::log(2.0 * std::numbers::pi);

TEST(ResidfnStatistics, MsdAndAicOfResiduals) {
  struct row {
    double ssq;
    int32_t nmdata, nm_unkn;
    bool defined;
    int32_t dfr;
    double msd, aic;
  };
  const row rows[] = {
      {200.0, 200, 0, true, 200, 1.0, 200.0 * (ln2pi + 1.0) + 2.0},
      {200.0, 200, 2, true, 198, std::sqrt(200.0 / 198.0), 200.0 * (std::log(200.0 / 198.0) + ln2pi + 1.0) + 6.0},
      {0.0, 10, 2, true, 8, 0.0, 0.0},  // noiseless residuals: no AIC, written as 0
      {5.0, 2, 2, false, 0, 0.0, 0.0},   // no degrees of freedom
      {5.0, 2, 4, false, -2, 0.0, 0.0},
  };
  for (const row& r : rows) {
    const residual_msd m = msd_of_residuals(r.ssq, r.nmdata, r.nm_unkn);
    EXPECT_EQ(m.defined, r.defined) << r.nmdata << " " << r.nm_unkn;
    EXPECT_EQ(m.dfr, r.dfr);
    EXPECT_NEAR(m.msd, r.msd, 1e-12);
    EXPECT_TRUE(std::isfinite(m.aic));
    EXPECT_NEAR(m.aic, r.aic, 1e-9);
  }
}

TEST(ResidfnStatistics, UnknownsPerBand) {
  struct row {
    int32_t nm_channels, ind_regression, mode_regr_segments;
    std::vector<int32_t> group_bands;
    std::array<int32_t, 3> expect;  // elements 0, 1, 2
  };
  const row rows[] = {
      {1, 0, 0, {1}, {0, 2, 0}},
      {3, 1, 0, {1}, {0, 4, 2}},
      {3, 1, 1, {1}, {0, 2, 0}},
      {2, 2, 0, {2, 2}, {0, 2, 6}},
      {1, 0, 0, {0, 1}, {2, 2, 0}},  // a long-period group of filter 0
  };
  for (const row& r : rows) {
    group_table g;
    g.nmgroups = static_cast<int32_t>(r.group_bands.size());
    for (std::size_t k = 0; k < r.group_bands.size(); ++k) g.filt_of_group[k] = r.group_bands[k];
    const auto n = band_unknowns(2, r.nm_channels, r.ind_regression, r.mode_regr_segments, g);
    EXPECT_EQ(n[0], r.expect[0]);
    EXPECT_EQ(n[1], r.expect[1]);
    EXPECT_EQ(n[2], r.expect[2]);
    EXPECT_EQ(n[3], 0);
  }
}

TEST(ResidfnWeights, BandsTestedAgainstTheMainFrequencies) {
  struct row {
    double freq;
    int32_t e1, e2;
    bool tested;
  };
  const row rows[] = {
      {15.0, 1, 2, true}, {16.5, 1, 2, true}, {16.6, 1, 2, false}, {13.5, 1, 2, true},  {30.0, 1, 2, true},
      {45.0, 1, 2, false}, {45.0, 1, 3, true}, {60.0, 1, 4, true},  {75.0, 1, 4, false}, {15.0, 2, 1, false},
      {15.0, 0, 5, true},  {60.0, -3, 9, true}, {15.0, 5, 9, false},
  };
  for (const row& r : rows)
    EXPECT_EQ(band_tested(r.freq, r.e1, r.e2), r.tested) << r.freq << " " << r.e1 << " " << r.e2;
}

TEST(ResidfnWeights, BoundAndNoiseWeights) {
  // MSD 1 and level 3: the bound is 1.96 x 3 = 5.88.
  EXPECT_TRUE(amplitude_is_bad(5.9F, 3.0));
  EXPECT_FALSE(amplitude_is_bad(5.8F, 3.0));
  EXPECT_FALSE(amplitude_is_bad(100.0F, 0.0));  // a band without a bound
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double ratio, old, expect;
  };
  const row rows[] = {{0.5, 1.0, 2.0}, {1.25, 1.0, 0.8}, {0.0, 1.3, 1.3}, {inf, 1.3, 1.3}, {nan, 1.3, 1.3}};
  for (const row& r : rows) EXPECT_DOUBLE_EQ(noise_weight(r.ratio, r.old), r.expect) << r.ratio;
}

// 100 windows, one group in band 1: band 2 holds residuals 1 (filter 3) and
// 2 (filter 4) in every window, band 1 residuals of about 0.7.
void fill_two_bands(residfn_toy& t) {
  for (int32_t w = 1; w <= 100; ++w) {
    t.set(1, w, 0.7);
    t.set(2, w, -0.7);
    t.set(3, w, 1.0);
    t.set(4, w, 2.0);
  }
}

TEST(Residfn, RunLogTablesAndMsdFile) {
  residfn_toy t(100);
  fill_two_bands(t);
  // Band 2 alone with residuals 1: SSQ 200 over DFR 200.
  for (int32_t w = 1; w <= 100; ++w) t.set(4, w, 1.0);
  t.sol.ratio_cln_wn[0] = 7.0;
  t.run(0);
  const auto log = test::lines_of(t.log());
  // nmdata 200, nm_unkn 0, DFR 200, SSQ 200.
  EXPECT_TRUE(residfn_toy::has_line(log, "    30.000  2.0000       200       0       200        200.00"));
  EXPECT_TRUE(residfn_toy::has_line(log, "    15.000  1.0000       200       2       198         98.00"));
  // MSD 1, white noise 2, CLN/WN 0.5, AIC 570.
  EXPECT_TRUE(residfn_toy::has_line(log, "  2.0000       200       0      1.000      2.000   0.5000      570."));
  EXPECT_TRUE(residfn_toy::has_line(log, "MSD under the assumption of white noise =     2.000 nm/s**2             "));
  EXPECT_TRUE(residfn_toy::has_line(log, "global criterion AIC (Akaike):    -1234., iteration: 00"));
  EXPECT_TRUE(residfn_toy::has_line(log, "Frequency dependent MSD (mean square deviations) in nm/s**2             "));
  EXPECT_TRUE(residfn_toy::has_line(log, "nm_unkn = number of tidal & regression unknowns "));
  EXPECT_TRUE(residfn_toy::has_line(log, "MSD_at_WN = MSD under thr assumption of white noise"));
  EXPECT_TRUE(residfn_toy::has_line(log, "output of the residuals in file:"));
  EXPECT_TRUE(residfn_toy::has_line(log, ".\\residfn_00.dat"));
  EXPECT_NEAR(t.sol.ratio_cln_wn[2], 0.5, 1e-12);
  EXPECT_NEAR(t.sol.ratio_cln_wn[1], std::sqrt(98.0 / 198.0) / 2.0, 1e-7);
  // Without Z-polynomial unknowns there is no filter-0 line and element 0
  // keeps its value.
  EXPECT_EQ(t.sol.ratio_cln_wn[0], 7.0);
  for (const std::string& l : log) EXPECT_NE(l.rfind("       0.000", 0), 0U) << l;
  // No note on frequency-independent regression coefficients.
  for (const std::string& l : log) EXPECT_EQ(l.find("frequency independent"), std::string::npos);

  const auto msd = test::lines_of(test::read_file("msd_for_weights.dat"));
  ASSERT_GE(msd.size(), 7U);
  EXPECT_EQ(msd[0], "nrfilt frequency   DFR   nm_unkn MSD_at_CLN  MSD_at_WN CLN/WN     AIC");
  EXPECT_EQ(msd[1], "MSD used later as weights 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(msd[2], " nriteration:    0");
  EXPECT_EQ(msd[5], "    3  2.0000       100       0      1.000      2.000   0.5000      570.");
  EXPECT_EQ(msd[6], "    4  2.0000       100       0      1.000      2.000   0.5000      570.");
}

TEST(Residfn, EveryPassAppendsToTheMsdFileAndWritesItsResidualFile) {
  residfn_toy t(100);
  fill_two_bands(t);
  t.st.rec.nm_iter = 3;
  for (int32_t pass = 0; pass <= 3; ++pass) t.run(pass);
  const std::string msd = test::read_file("msd_for_weights.dat");
  EXPECT_NE(msd.find(" nriteration:    3"), std::string::npos);
  int32_t blocks = 0;
  for (const std::string& l : test::lines_of(msd)) blocks += l.rfind(" nriteration:", 0) == 0;
  EXPECT_EQ(blocks, 4);
  for (const char* name : {"residfn_00.dat", "residfn_01.dat", "residfn_02.dat", "residfn_03.dat"})
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST(Residfn, NoiseWeightsFromTheSingleFilters) {
  residfn_toy t(100);
  fill_two_bands(t);
  for (int32_t w = 1; w <= 100; ++w) t.set(1, w, 0.0);  // band 1 noiseless: ratios 0
  for (int32_t w = 1; w <= 100; ++w) t.set(2, w, 0.0);
  t.st.rec.nm_iter = 1;
  t.st.com.ind_weight_noise = 2;
  t.st.com.weights_noise[1] = 1.5;
  t.run(0);
  EXPECT_EQ(t.st.com.weights_noise[3], 1.0);  // not yet: pass 0 is before nm_iter
  t.run(1);
  // Filter 3: MSD sqrt(100 / 100) = 1, ratio 0.5; filter 4: MSD 2, ratio 1.
  EXPECT_NEAR(t.st.com.weights_noise[3], 2.0, 1e-12);
  EXPECT_NEAR(t.st.com.weights_noise[4], 1.0, 1e-12);
  EXPECT_EQ(t.st.com.weights_noise[1], 1.5);  // a ratio of 0 keeps the weight
  EXPECT_EQ(t.st.com.weights_noise[0], 1.0);  // no Z polynomial: element 0 untouched
  const auto msd = test::lines_of(test::read_file("msd_for_weights.dat"));
  EXPECT_TRUE(residfn_toy::has_line(msd, "    4  2.0000       100       0      2.000      2.000   1.0000      753."));
}

TEST(Residfn, FilterZeroWithZPolynomial) {
  residfn_toy t(100);
  fill_two_bands(t);
  // One Z-polynomial unknown after the group: nm_unkn0 = 3, DFR0 = 97.
  unknowns_counts c;
  c.nmgroups = 1;
  c.nm_zpolyn = 1;
  t.lay = make_unknowns_layout(c);
  t.sol.allocate(t.lay, 4, 100);
  t.sol.weight_mean = 1.0;
  t.sol.errmsydata = 2.0;
  t.sol.aic_global = -1234.4;
  fill_two_bands(t);
  for (int32_t w = 1; w <= 100; ++w) t.set(0, w, 1.0);
  t.st.rec.nm_iter = 1;
  t.st.com.ind_weight_noise = 2;
  t.st.com.ind_z = 1;
  t.run(1);
  const auto log = test::lines_of(t.log());
  EXPECT_TRUE(residfn_toy::has_line(log, "       0.000        97       3      1.015      2.000      295."));
  EXPECT_TRUE(residfn_toy::has_line(log, "  0.0000        97       3      1.015      2.000   0.5077"));
  EXPECT_NEAR(t.sol.ratio_cln_wn[0], std::sqrt(100.0 / 97.0) / 2.0, 1e-12);
  EXPECT_NEAR(t.st.com.weights_noise[0], 2.0 / std::sqrt(100.0 / 97.0), 1e-12);
  // The filter-0 line stands before the table of sums of squares.
  std::size_t at0 = 0, at_table = 0;
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (log[k].rfind("       0.000        97", 0) == 0) at0 = k;
    if (log[k] == "frequency dependent sum of squares of residuals:") at_table = k;
  }
  EXPECT_LT(at0, at_table);
  const auto msd = test::lines_of(test::read_file("msd_for_weights.dat"));
  EXPECT_TRUE(residfn_toy::has_line(msd, "    0  0.0000        97       3      1.015      2.000   0.5077"));
}

TEST(Residfn, RegressionNotesAndBandsWithoutDegreesOfFreedom) {
  // One window, two groups in band 1: DFR 2 - 4 < 0.
  residfn_toy t(1, 2, {1, 1});
  t.a.nm_channels = 3;
  t.st.rec.ind_regression = 1;
  t.st.com.mode_regr_segments = 1;
  t.st.rec.nm_iter = 1;
  t.set(1, 1, 50.0);
  t.set(3, 1, 1.0);
  t.sol.ratio_cln_wn[1] = 4.0;
  t.run(0);
  const auto log = test::lines_of(t.log());
  int32_t notes = 0;
  for (const std::string& l : log) notes += l == "in this case of frequency independent regression coefficients:";
  EXPECT_EQ(notes, 2);
  EXPECT_TRUE(residfn_toy::has_line(log, "  1.0000        -2       4      0.000      2.000   1.0000        0."));
  EXPECT_EQ(t.sol.ratio_cln_wn[1], 1.0);
  EXPECT_EQ(t.sol.window_elim_flags[0], 0);  // no bound, no flag
}

// Residuals that all vanish leave the AIC without a value: 0, as for an
// exact fit, never -Infinity.
TEST(Residfn, NoiselessBandsWriteTheAicZero) {
  residfn_toy t(10);
  t.run(0);
  const auto log = test::lines_of(t.log());
  EXPECT_TRUE(residfn_toy::has_line(log, "  2.0000        20       0      0.000      2.000   0.0000        0."));
  for (int32_t w = 1; w <= 10; ++w) EXPECT_EQ(t.sol.window_elim_flags[static_cast<std::size_t>(w - 1)], 0);
}


// The distribution test of the pass nm_iter: the residuals of the windows
// the pass computed, a band file per band and one of all bands.
TEST(Residfn, DistributionTestOfThePass) {
  residfn_toy t(100);
  t.st.com.nm_int_dist = 20;
  for (int32_t w = 1; w <= 100; ++w)
    for (int32_t j = 1; j <= 4; ++j) t.set(j, w, std::sin(0.37 * (4 * w + j)));
  t.sol.window_elim_flags[0] = 1;
  t.run(0);
  t.f.ctx.close_all();
  for (const char* name : {"distrib_fn01.dat", "distrib_fn02.dat", "distrib_fn_all.dat"})
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  const std::string band = test::read_file("distrib_fn01.dat");
  EXPECT_NE(band.find("max (all) number of residuals:   200"), std::string::npos);
  EXPECT_NE(band.find("number residuals used:   198"), std::string::npos);
  const std::string all = test::read_file("distrib_fn_all.dat");
  EXPECT_NE(all.find("max (all) number of residuals:   400"), std::string::npos);
  EXPECT_NE(all.find("number residuals used:   396"), std::string::npos);
}

}  // namespace
}  // namespace qor

// SIGNAL: the prediction from group parameters against a direct sum over the
// catalogue waves, its MSD and the band of the prediction, the zero line,
// the observations of the hours, the layout of the rows (against gfortran
// 12, tests/tides/gfortran/signal_rows.f90) and the edges of the interval.
//
// Oracle of the tidal part: for every catalogue line (read by its columns)
// the rigid-Earth gravity term a cos(arg) with Tamura's mean arguments at
// the hour, summed per group as C = sum a cos(arg), S = sum a sin(arg); a
// group with amplitude factor delta and phase lag kappa then contributes
// delta A cos(arg + kappa) = delta (C cos kappa - S sin kappa).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "signal_support.hpp"

namespace qor {
namespace {

using test::h2023;
using test::signal_fixture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::vector<oracle::cat_wave>& catalogue() {
  static const std::vector<oracle::cat_wave> c = oracle::parse_catalogue(test::signal_example_dir + "tamura.inp");
  return c;
}

struct factor_case {
  const char* name;
  std::array<double, 5> delta;  // per test group: LP, D, SD, TD, QD
  std::array<double, 5> kappa;  // degrees
  bool uneven_window = false;   // window 1 not evenly spaced: every hour recomputes
};

TEST(SignalPrediction, GroupParametersAgainstTheDirectSum) {
  const std::vector<factor_case> cases = {
      {"delta 1, kappa 0: the rigid-Earth tide of the grouped waves", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
      {"a factor and a lag per group", {1.1, 1.16, 1.18, 1.05, 1.0}, {0.3, -0.5, 1.2, 10.0, -30.0}},
      {"only the semidiurnal group", {0, 0, 1.2, 0, 0}, {0, 0, 45.0, 0, 0}},
      {"every hour recomputed", {1.1, 1.16, 1.18, 1.05, 1.0}, {0.3, -0.5, 1.2, 10.0, -30.0}, true},
  };
  for (const factor_case& c : cases) {
    SCOPED_TRACE(c.name);
    signal_fixture t;
    t.series(240);  // ten days from 2023-01-01 00:00
    t.build();
    for (std::size_t k = 0; k < test::test_groups.size(); ++k)
      test::set_group_parameters(t.est, t.group(test::test_groups[k].name), c.delta[k], c.kappa[k]);
    if (c.uneven_window) t.ds.flag(1) = 0;
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 239.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 240u);
    double worst = 0.0, rms = 0.0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const double thr = h2023 + static_cast<double>(k);
      const test::group_sums g = test::direct_group_sums(catalogue(), thr);
      double expected = 0.0;
      for (std::size_t q = 0; q < 5; ++q) {
        const double kap = c.kappa[q] * oracle::rad;
        expected += c.delta[q] * (g.c[q] * std::cos(kap) - g.s[q] * std::sin(kap));
      }
      worst = std::max(worst, std::fabs(rows[k].pred - expected));
      rms += expected * expected;
      ASSERT_DOUBLE_EQ(rows[k].thours, static_cast<double>(k));
    }
    if (c.delta[0] > 0) {
      EXPECT_GT(std::sqrt(rms / 240.0), 300.0);  // a mid-latitude gravity tide, nm/s^2
    }
    std::printf("%s: largest difference from the direct sum %.5f nm/s^2\n", c.name, worst);
    EXPECT_LT(worst, 0.01);
    EXPECT_EQ(rows[0].date, "20230101");
    EXPECT_EQ(rows[25].time, "010000");
  }
}

// The MSD of an hour: f sqrt((m1 C)^2 + (m2 S)^2) for the pair's MSDs m1,
// m2 and the MSD ratio f of the group's band; groups outside the band of
// the prediction add neither to the prediction nor to the MSD.
TEST(SignalPrediction, MsdAndTheBandOfThePrediction) {
  signal_fixture t;
  t.series(48);
  t.build();
  const int32_t gd = t.group("D"), glp = t.group("LP"), gtd = t.group("TD");
  for (int32_t g = 1; g <= t.groups.nmgroups; ++g) test::set_group_parameters(t.est, g, 1.0, 0.0);
  t.est.msd_unkn[static_cast<std::size_t>(2 * gd - 2)] = 0.01;
  t.est.msd_unkn[static_cast<std::size_t>(2 * gd - 1)] = 0.02;
  t.est.msd_unkn[static_cast<std::size_t>(2 * glp - 2)] = 0.5;  // outside the band: no effect
  t.est.msd_unkn[static_cast<std::size_t>(2 * gtd - 1)] = 0.5;
  const int32_t fd = t.groups.filt_of_group[static_cast<std::size_t>(gd - 1)];
  ASSERT_EQ(fd, 1);  // the diurnal group lies nearest to 15 deg/h
  t.est.ratio_cln_wn[static_cast<std::size_t>(fd)] = 2.0;
  t.com.cpd_pred_min = 0.5;
  t.com.cpd_pred_max = 2.6;  // D and SD only
  t.com.thr_pred1 = h2023;
  t.com.thr_pred2 = h2023 + 47.0;
  ASSERT_TRUE(t.run());
  const auto rows = t.rows();
  ASSERT_EQ(rows.size(), 48u);
  std::size_t k_max = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const test::group_sums g = test::direct_group_sums(catalogue(), h2023 + static_cast<double>(k));
    EXPECT_NEAR(rows[k].pred, g.c[1] + g.c[2], 0.01) << "hour " << k;
    const double msd = 2.0 * std::hypot(0.01 * g.c[1], 0.02 * g.s[1]);
    EXPECT_NEAR(rows[k].msd, msd, 1e-3) << "hour " << k;
    EXPECT_NEAR(rows[k].low, rows[k].pred - 1.96 * rows[k].msd, 2e-3);
    EXPECT_NEAR(rows[k].high, rows[k].pred + 1.96 * rows[k].msd, 2e-3);
    EXPECT_NEAR(rows[k].low3s, rows[k].pred - 3.0 * rows[k].msd, 3e-3);
    EXPECT_NEAR(rows[k].high3s, rows[k].pred + 3.0 * rows[k].msd, 3e-3);
    if (rows[k].msd > rows[k_max].msd) k_max = k;
  }
  // The closing lines: the label and the row of the largest MSD, up to its
  // high column, as a line of 130 characters.
  const auto lines = t.lines("signal.dat");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "maximum MSD of the prediction:");
  const std::string& last = lines.back();
  ASSERT_EQ(last.size(), 130u);
  std::string row_max;  // the row of hour k_max
  for (const auto& l : lines)
    if (l.size() == 135 && l[0] >= '0' && l[0] <= '9' &&
        std::fabs(std::stod(l.substr(15, 10)) - rows[k_max].thours) < 0.01)
      row_max = l;
  ASSERT_FALSE(row_max.empty());
  EXPECT_EQ(last, row_max.substr(0, 115) + std::string(15, ' '));
}

// The zero line (Z polynomial), the Z regression at the hours with an
// observation, the zero-line column with ind_pred_single, the layouts of
// the three files: the rows of signal.dat and predicted.dat are the lines
// of tests/tides/gfortran/signal_rows.f90 (gfortran 12, the same values
// written with the same formats).
TEST(SignalPrediction, ZeroLineRegressionAndLayouts) {
  signal_fixture t;
  t.series(48, h2023, 1.0, 24, 1);
  for (int32_t i = 1; i <= 48; ++i) t.ds.z(1, i) = 2.0f;
  t.build();
  // Tidal pairs 0 with MSD 0; one polynomial coefficient; the regression
  // coefficient 1.5 with MSD 0.25 (ratio 1): MSD = 0.25 x 2 = 0.5.
  t.est.nm_zpolyn = 1;
  t.est.nrx_zpol_last = t.add_unknown(-123.4375);
  t.est.thr_mid_record = h2023 + 24.0;
  t.est.thr_half_record = 24.0;
  t.est.nm_z_regr = 1;
  t.est.nrx_zreg_first = t.add_unknown(1.5, 0.25);
  t.com.thr_pred1 = h2023 + 5.0;
  t.com.thr_pred2 = h2023 + 5.0;
  ASSERT_TRUE(t.run());

  // signal_rows.f90: the row (I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,14F10.3) of
  // 2023 1 1 5 0 0, 5.0, 5/24, pred = real(-123.4375 + 3), Z -123.4375, yobs
  // 1005.0, resid, |resid|, 0.5, pred -/+ 1.96 x 0.5, pred -/+ 3 x 0.5.
  const std::string row =
      "20230101 050000       5.0      0.21  -120.438  -123.438  1005.000  1125.438  1125.438     0.500  -121.418  "
      "-119.457  -121.938  -118.938";
  const auto sig = t.lines("signal.dat");
  const std::string head =
      "yyyymmdd hhmisc    thours     tdays  pred_sig pre_zero_line  yobs     resid     absresid"
      "  MSD     low         high     low3s     high3s";
  ASSERT_GE(sig.size(), 6u);
  EXPECT_EQ(sig[0], head);
  EXPECT_EQ(sig[1], "");
  EXPECT_EQ(sig[2], "input file:");
  EXPECT_EQ(sig[sig.size() - 4], head);
  EXPECT_EQ(sig[sig.size() - 3], row);
  EXPECT_EQ(sig[sig.size() - 2], "maximum MSD of the prediction:");
  EXPECT_EQ(sig.back(), row.substr(0, 115) + std::string(15, ' '));  // gfortran: the internal write of 130

  EXPECT_THAT(t.lines("predicted.dat"),
              ElementsAre("hr    Date     Rel-time predicted", "predicted tides 14.12.2026, 09h 05m 07sec",
                          "05h 01.01.2023      1  -120.4 cm"));
  EXPECT_THAT(t.lines("low_high.dat"), ElementsAre("low & high water 14.12.2026, 09h 05m 07sec"));
  EXPECT_THAT(t.f.console.str(), HasSubstr(" start prediction, may take some time\n"
                                           " output of the prediction in signal.dat\n"));
  EXPECT_THAT(t.log(), HasSubstr(" start prediction, may take some time\n"));

  // With ind_pred_single the zero-line column shows drift_last; the
  // prediction keeps the Z terms.
  signal_fixture u;
  u.series(48, h2023, 1.0, 24, 1);
  for (int32_t i = 1; i <= 48; ++i) u.ds.z(1, i) = 2.0f;
  u.build();
  u.est = t.est;
  u.est.drift_last = 7.25;
  u.com.ind_pred_single = 1;
  u.com.thr_pred1 = h2023 + 5.0;
  u.com.thr_pred2 = h2023 + 5.0;
  ASSERT_TRUE(u.run());
  const auto r = u.rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_DOUBLE_EQ(r[0].zero, 7.25);
  EXPECT_DOUBLE_EQ(r[0].pred, -120.438);
}

// Z frequencies (argument: speed times the absolute epoch) and a Z
// polynomial of degree 2 in (t - thr_mid_record) / thr_half_record.
TEST(SignalPrediction, ZFrequenciesAndPolynomial) {
  signal_fixture t;
  t.series(48);
  t.build();
  t.est.nm_zfreq = 1;
  t.est.wangv_zfreq = {0.5};  // deg/h
  t.add_unknown(3.0);
  t.est.nrx_zfreq_last = t.add_unknown(-2.0);
  t.est.nm_zpolyn = 3;
  t.add_unknown(10.0);
  t.add_unknown(4.0);
  t.est.nrx_zpol_last = t.add_unknown(-8.0);
  t.est.thr_mid_record = h2023 + 20.0;
  t.est.thr_half_record = 10.0;
  t.com.thr_pred1 = h2023;
  t.com.thr_pred2 = h2023 + 47.0;
  ASSERT_TRUE(t.run());
  const auto rows = t.rows();
  ASSERT_EQ(rows.size(), 48u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double thr = h2023 + static_cast<double>(k);
    const double w = 0.5 * oracle::rad, u = (thr - (h2023 + 20.0)) / 10.0;
    const double z = 3.0 * std::cos(w * thr) - 2.0 * std::sin(w * thr) + 10.0 + 4.0 * u - 8.0 * u * u;
    EXPECT_NEAR(rows[k].pred, z, 2e-3) << "hour " << k;
    EXPECT_NEAR(rows[k].zero, z, 1e-3) << "hour " << k;
  }
}

// Observations: 30-minute data match only at whole hours; a missing hour
// shows 0; files merged out of time order are still searched past a later
// datum, from the last match on.
TEST(SignalPrediction, ObservationsOfTheHours) {
  {
    signal_fixture t;
    t.series(96, h2023, 0.5, 48);
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 5.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_DOUBLE_EQ(rows[k].yobs, 1000.0 + 2.0 * static_cast<double>(k));  // datum 2k + 1
      EXPECT_NEAR(rows[k].resid, rows[k].yobs - rows[k].pred, 1.5e-3);
      EXPECT_NEAR(rows[k].absresid, std::fabs(rows[k].resid), 1e-9);
    }
  }
  {
    // Hour 3 missing: data at hours 0, 1, 2, 4, 5, ... (datum 4 is hour 4).
    signal_fixture t;
    t.series(48);
    for (int32_t i = 4; i <= 48; ++i) t.ds.thr(i) = h2023 + i;
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 5.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_DOUBLE_EQ(rows[2].yobs, 1002.0);
    EXPECT_DOUBLE_EQ(rows[3].yobs, 0.0);
    EXPECT_DOUBLE_EQ(rows[3].resid, 0.0);
    EXPECT_DOUBLE_EQ(rows[3].absresid, 0.0);
    EXPECT_DOUBLE_EQ(rows[4].yobs, 1003.0);
  }
  {
    // Three files in the order typed: hours 0-23, 48-71, 24-47.
    signal_fixture t;
    t.series(72);
    for (int32_t i = 25; i <= 48; ++i) t.ds.thr(i) = h2023 + 48.0 + (i - 25);
    for (int32_t i = 49; i <= 72; ++i) t.ds.thr(i) = h2023 + 24.0 + (i - 49);
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 71.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 72u);
    EXPECT_DOUBLE_EQ(rows[23].yobs, 1023.0);  // datum 24
    EXPECT_DOUBLE_EQ(rows[24].yobs, 1048.0);  // datum 49, past the later data 25-48
    EXPECT_DOUBLE_EQ(rows[47].yobs, 1071.0);  // datum 72
    EXPECT_DOUBLE_EQ(rows[48].yobs, 0.0);     // data 25-48 lie before the last match
  }
}

// Minute data: every hour is paired with the datum at the hour, not with
// the first datum within 0.05 h (three minutes before it); the tolerance is
// half a sampling interval when that is below 0.05 h, and the nearest datum
// within it is taken.
TEST(SignalPrediction, ObservationsOfMinuteData) {
  {
    signal_fixture t;
    t.series(1440 * 2, h2023, 1.0 / 60.0, 1440);
    t.est.tstep_min = 1.0;
    t.build();
    t.com.thr_pred1 = h2023 + 1.0;
    t.com.thr_pred2 = h2023 + 30.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 30u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_DOUBLE_EQ(rows[k].yobs, 1000.0 + 60.0 * static_cast<double>(k + 1)) << "hour " << k + 1;
      EXPECT_NEAR(rows[k].resid, rows[k].yobs - rows[k].pred, 1.5e-3);
    }
  }
  {
    // Minute data with the datum of hour 2 missing: the data 1 minute on
    // either side lie beyond half a sampling interval.
    signal_fixture t;
    t.series(300, h2023, 1.0 / 60.0, 100);
    t.est.tstep_min = 1.0;
    for (int32_t i = 121; i <= 300; ++i) t.ds.thr(i) = h2023 + i / 60.0;  // from datum 121 one minute later
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 3.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[1].yobs, 1060.0);  // datum 61 at hour 1
    EXPECT_DOUBLE_EQ(rows[2].yobs, 0.0);     // 02:00 is missing
    EXPECT_DOUBLE_EQ(rows[3].yobs, 1179.0);  // datum 180 at hour 3
  }
  {
    // Hourly data keep the 0.05 h: a datum 0.04 h off pairs, 0.06 h off does
    // not; of two data within it the nearer one is taken.
    signal_fixture t;
    t.series(48);
    t.ds.thr(2) = h2023 + 1.04;
    t.ds.thr(3) = h2023 + 2.06;
    t.ds.thr(4) = h2023 + 2.96;  // hour 3: 0.04 before it
    t.ds.thr(5) = h2023 + 3.01;  // and 0.01 after it
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 4.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows[1].yobs, 1001.0);
    EXPECT_DOUBLE_EQ(rows[2].yobs, 0.0);
    EXPECT_DOUBLE_EQ(rows[3].yobs, 1004.0);
    EXPECT_DOUBLE_EQ(rows[4].yobs, 0.0);  // datum 5 belongs to hour 3, datum 6 to hour 5
  }
}

// The edges of the interval and the inputs refused.
TEST(SignalPrediction, EdgesOfTheInterval) {
  struct edge {
    const char* name;
    double p1, p2;  // hours after 2023-01-01 00:00 (p1 = nan: thr_pred1 = 0)
    std::vector<double> thours;
    const char* message;
  };
  const std::vector<edge> edges = {
      {"an hour at thr_pred2 is written, the next is not; none before thr_pred1", 2.0, 4.0, {2, 3, 4}, nullptr},
      {"reversed interval", 4.0, 2.0, {}, "the prediction interval ends before it begins"},
      {"interval before the first datum", -30.0, -10.0, {}, "no hour of the prediction interval"},
      {"thr_pred1 = 0: nothing at all", std::nan(""), 10.0, {}, nullptr},
  };
  for (const edge& e : edges) {
    SCOPED_TRACE(e.name);
    signal_fixture t;
    t.series(48);
    t.build();
    t.com.thr_pred1 = std::isnan(e.p1) ? 0.0 : h2023 + e.p1;
    t.com.thr_pred2 = h2023 + e.p2;
    ASSERT_TRUE(t.run());
    if (std::isnan(e.p1)) {
      EXPECT_FALSE(std::filesystem::exists("signal.dat"));
      EXPECT_FALSE(std::filesystem::exists("predicted.dat"));
      EXPECT_FALSE(std::filesystem::exists("low_high.dat"));
      continue;
    }
    std::vector<double> th;
    for (const auto& r : t.rows()) th.push_back(r.thours);
    EXPECT_EQ(th, e.thours);
    const auto sig = t.lines("signal.dat");
    EXPECT_EQ(sig[sig.size() - 2], "maximum MSD of the prediction:");
    if (e.thours.empty()) {
      EXPECT_EQ(sig.back(), std::string(130, ' '));
    }
    if (e.message) {
      EXPECT_THAT(t.f.console.str(), HasSubstr(e.message));
      EXPECT_THAT(t.log(), HasSubstr(e.message));
    }
  }
}

TEST(SignalPrediction, EstimatesThatDoNotFitAreRefused) {
  struct bad {
    const char* name;
    std::function<void(signal_fixture&)> spoil;
  };
  const std::vector<bad> cases = {
      {"group pairs past the estimates",
       [](signal_fixture& t) {
         t.est.xunkn.pop_back();
         t.est.msd_unkn.pop_back();
       }},
      {"MSDs and estimates of different length", [](signal_fixture& t) { t.est.msd_unkn.pop_back(); }},
      {"Z regression without an extra channel",
       [](signal_fixture& t) {
         t.est.nm_z_regr = 1;
         t.est.nrx_zreg_first = t.add_unknown(1.0);
       }},
      {"Z frequencies before unknown 1",
       [](signal_fixture& t) {
         t.est.nm_zfreq = 1;
         t.est.wangv_zfreq = {1.0};
         t.est.nrx_zfreq_last = 1 - 1;
       }},
      {"a series without windows", [](signal_fixture& t) { t.ds.nmwindows = 0; }},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(c.name);
    signal_fixture t;
    t.series(48);
    t.build();
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 5.0;
    c.spoil(t);
    EXPECT_THROW(t.run(), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists("signal.dat"));
  }
}

TEST(SignalPrediction, GroupParametersAsPairs) {
  signal_estimates est;
  test::set_group_parameters(est, 2, 2.0, 30.0);
  ASSERT_EQ(est.xunkn.size(), 4u);
  EXPECT_EQ(est.msd_unkn.size(), 4u);
  EXPECT_NEAR(est.xunkn[2], std::sqrt(3.0), 1e-15);  // delta cos(kappa)
  EXPECT_NEAR(est.xunkn[3], -1.0, 1e-15);            // -delta sin(kappa)
  EXPECT_THROW(test::set_group_parameters(est, 0, 1.0, 0.0), std::invalid_argument);
}

}  // namespace
}  // namespace qor

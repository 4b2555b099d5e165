// THEOSIG, mode by mode: the series of theosig.dat (single steps and block
// statistics), the absolute-gravity correction abs_grav.dat, and the third
// mode (latitude profile and statistics of the observed series), with the
// dialogue answers that steer them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

#include "theosig_oracle.hpp"
#include "theosig_support.hpp"
#include "tides/geodco.hpp"

namespace qor {
namespace {

using namespace oracle;
using test::theosig_fixture;

constexpr double t0 = 1078200.0;  // 2023-01-01 00:00

std::string fixed(const char* f, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

// ---------------------------------------------------------------------------
// Mode 2: the series
// ---------------------------------------------------------------------------

TEST(TheosigSeries, SingleStepsHeadRowsAndLayout) {
  theosig_fixture t("\n\n\n");
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 24.0;  // the step at the end of the interval is computed
  t.rq.t_origin = t0 - 48.0;
  EXPECT_FALSE(t.run());
  const auto lines = t.lines("theosig.dat");
  ASSERT_EQ(lines.size(), 9u + 25u);
  EXPECT_EQ(lines[0], "yyyymmdd hrmise      signal        thours      tdays      ");
  EXPECT_EQ(lines[1], "Predicted tidal signal 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3], "yyyymmdd hrmise:date=year, month, day, hour, minute & second");
  EXPECT_EQ(lines[4], "signal: predicted tidal signal by using input tidal parameters");
  EXPECT_EQ(lines[5], "thours: relative time in hours");
  EXPECT_EQ(lines[6], "tdays: relative time in days");
  EXPECT_EQ(lines[7], " ");
  EXPECT_EQ(lines[8], lines[0]);
  const auto rows = t.rows("theosig.dat");
  ASSERT_EQ(rows.size(), 25u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto& r = rows[k];
    // (I4,2I2.2,I3.2,2I2.2,F13.4,F13.4,F13.5), written again by printf
    char expect[80];
    std::snprintf(expect, sizeof expect, "%8d %06d%13.4f%13.4f%13.5f", r.date, r.time, r.signal, r.thours, r.tdays);
    EXPECT_EQ(lines[9 + k], expect);
    EXPECT_EQ(r.date, k < 24 ? 20230101 : 20230102);
    EXPECT_EQ(r.time, static_cast<int>(k % 24) * 10000);
    EXPECT_DOUBLE_EQ(r.thours, 48.0 + static_cast<double>(k));
  }
  // The questions of the mode, and its stop label.
  EXPECT_NE(t.f.console.str().find(" nsteptime,thr_pred1:    60    1078200.0000"), std::string::npos);
  // The wave range of the sums: from nrfist_theosig to the last of the
  // 1192 catalogue waves of the shipped catalogue.
  EXPECT_NE(t.f.console.str().find(" nrwfirst_allw,nrwlast_allw,nrfist_theosig:      3   1192      3\n"),
            std::string::npos);
  EXPECT_NE(t.f.console.str().find(" end theoretical signal, output in theosig.dat:\n"), std::string::npos);
}

// A sampling interval of 15 minutes, and one of 90 seconds: the steps and
// the truncated whole minutes of the question.
TEST(TheosigSeries, StepsOfTheSamplingInterval) {
  struct row { double tstep_min; int nsteps; int32_t nsteptime; };
  for (const row c : {row{15.0, 9, 15}, row{1.5, 81, 1}}) {
    theosig_fixture t("\n\n\n");
    t.rq.tstep_min = c.tstep_min;
    t.rq.thr_pred1 = t0;
    t.rq.thr_pred2 = t0 + 2.0;
    t.rq.t_origin = t0;
    EXPECT_FALSE(t.run());
    const auto rows = t.rows("theosig.dat");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.nsteps)) << c.tstep_min;
    EXPECT_NEAR(rows.back().thours, 2.0, 1e-9);
    EXPECT_NEAR(rows[1].thours, c.tstep_min / 60.0, 1e-4);
    EXPECT_NE(t.f.console.str().find(fixed(" nsteptime,thr_pred1:%6.0f", c.nsteptime)), std::string::npos);
  }
}

// Blocks of N steps: the block statistics of the single steps; a block cut
// by the end of the interval is not written.
TEST(TheosigSeries, BlockStatisticsOfNSteps) {
  theosig_fixture single("\n\n\n");
  single.rq.thr_pred1 = t0;
  single.rq.thr_pred2 = t0 + 13.0;
  single.rq.t_origin = t0;
  EXPECT_FALSE(single.run());
  const auto steps = single.rows("theosig.dat");
  ASSERT_EQ(steps.size(), 14u);

  theosig_fixture blocks("\n\n\n");
  blocks.rq = single.rq;
  blocks.rq.ind_theosig = 3;
  EXPECT_FALSE(blocks.run());
  const auto lines = blocks.lines("theosig.dat");
  ASSERT_EQ(lines.size(), 3u + 4u);  // 14 steps: 4 blocks of 3, the last 2 steps are cut off
  EXPECT_EQ(lines[0], "        nr   thours    tdays     meansqr   meanabs  max-tide year  m  d hr min");
  EXPECT_EQ(lines[1], "meansqr=mean square root of the squares ");
  EXPECT_EQ(lines[2], "meanabs=mean of the absolute values");
  for (int b = 0; b < 4; ++b) {
    double sq = 0, ab = 0, mx = 0;
    for (int j = 0; j < 3; ++j) {
      const double s = steps[static_cast<std::size_t>(3 * b + j)].signal;
      sq += s * s;
      ab += std::fabs(s);
      mx = std::max(mx, std::fabs(s));
    }
    int nr = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double h = 0, d = 0, msq = 0, mab = 0, mmax = 0;
    const std::string& l = lines[static_cast<std::size_t>(3 + b)];
    ASSERT_EQ(std::sscanf(l.c_str(), "%d %lf %lf %lf %lf %lf %d %d %d %d %d", &nr, &h, &d, &msq, &mab, &mmax, &year,
                          &month, &day, &hour, &minute),
              11)
        << l;
    EXPECT_EQ(nr, 3 * b);
    EXPECT_DOUBLE_EQ(h, 3.0 * b + 1.0);  // the middle step, hours after thr_pred1
    EXPECT_NEAR(msq, std::sqrt(sq / 3), 2e-3);
    EXPECT_NEAR(mab, ab / 3, 2e-3);
    EXPECT_NEAR(mmax, mx, 2e-3);
    EXPECT_EQ(year * 10000 + month * 100 + day, 20230101);
    EXPECT_EQ(hour, 3 * b + 1);
    // (I10,F10.1,F10.3,3F10.3,I5,4I3.2)
    char expect[100];
    std::snprintf(expect, sizeof expect, "%10d%10.1f%10.3f%10.3f%10.3f%10.3f%5d%3.2d%3.2d%3.2d%3.2d", nr, h, d, msq,
                  mab, mmax, year, month, day, hour, minute);
    EXPECT_EQ(l, expect);
  }
}

TEST(TheosigSeries, IntervalShorterThanOneBlock) {
  theosig_fixture t("\n\n\n");
  t.rq.ind_theosig = 24;
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 10.0;
  t.rq.t_origin = t0;
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.lines("theosig.dat").size(), 3u);
  EXPECT_NE(t.f.console.str().find("the prediction interval holds no complete block of 24 steps"), std::string::npos);
}

TEST(TheosigSeries, ReversedIntervalWritesNoRows) {
  theosig_fixture t("\n\n\n");
  t.rq.thr_pred1 = t0 + 10.0;
  t.rq.thr_pred2 = t0;
  t.rq.t_origin = t0;
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.lines("theosig.dat").size(), 9u);
  EXPECT_TRUE(t.rows("theosig.dat").empty());
  EXPECT_NE(t.f.console.str().find("the prediction interval ends before it begins"), std::string::npos);
  EXPECT_NE(t.f.console.str().find(" end theoretical signal, output in theosig.dat:\n"), std::string::npos);
}

// nrfist_theosig 3 leaves out the permanent tide of waves 1 and 2; the
// added waves (non-tidal, compound) never enter the sum.
TEST(TheosigSeries, WaveRangeOfTheSums) {
  auto series = [](int32_t nrfist, bool added_wave) {
    theosig_fixture t("\n\n\n");
    t.rq.nrfist_theosig = nrfist;
    t.rq.thr_pred1 = t0;
    t.rq.thr_pred2 = t0 + 5.0;
    t.rq.t_origin = t0;
    if (added_wave) {
      t.ts.wangv_added_groups = {15.0};
      t.ts.name_added_groups = {"X1  "};
      t.ts.nm_added_groups = 1;
    }
    EXPECT_FALSE(t.run());
    EXPECT_EQ(t.waves.nmwaves, added_wave ? 1193 : 1192);
    return t.rows("theosig.dat");
  };
  const auto from3 = series(3, false), from1 = series(1, false), with_added = series(3, true);
  const rigid_tide tide(parse_catalogue(test::example_dir + "tamura.inp"), {49.0, 8.4, 120.0, 1, 0.0, 0.0});
  ASSERT_EQ(from3.size(), 6u);
  for (std::size_t k = 0; k < from3.size(); ++k) {
    const double permanent = tide.at(t0 + static_cast<double>(k), 1, 2, tamura_arguments);
    EXPECT_GT(std::fabs(permanent), 100.0);  // the permanent tide at 49 degrees, nm/s^2
    EXPECT_NEAR(from1[k].signal - from3[k].signal, permanent, 2e-3);
    EXPECT_EQ(with_added[k].signal, from3[k].signal);
  }
}

// What the range of the sums leaves out is told once per run: a catalogue
// that yields no wave (the signal is 0 throughout) with the question, and
// catalogue waves after wave 1200 (which the analysis uses).
TEST(TheosigSeries, WaveRangeLeavingWavesOutIsTold) {
  struct range_case {
    const char* what;
    std::string catalogue;   // empty: the example's
    double speed_min = -1.0;  // of the catalogue range option
    std::string told;         // "" for none
    std::size_t first_nonzero_rows;
  };
  std::string many = test::read_file(test::example_dir + "tamura.inp");
  {
    // The first 60 catalogue lines twice.
    std::string doubled;
    std::size_t at = 0;
    int waves = 0;
    for (std::size_t nl; (nl = many.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string line = many.substr(at, nl + 1 - at);
      doubled += line;
      if (line[0] != '*' && waves++ < 60) doubled += line;
    }
    many = doubled;
  }
  const range_case cases[] = {
      {"every wave", "", -1.0, "", 6},
      {"no wave in the range", "", 1000.0,
       " the catalogue yields no wave for the theoretical signal (waves 3 to 1200 of 0 catalogue waves): the signal is "
       "0 throughout\n blank to continue or xxx to stop:  ",
       0},
      {"1250 waves (two JU and VE lines among the 60 copied are dropped)", many, -1.0,
       " the theoretical signal sums the catalogue waves 3 to 1200: the 50 waves after them (of 1250) are left out\n", 6},
  };
  for (const range_case& c : cases) {
    SCOPED_TRACE(c.what);
    theosig_fixture t("\n\n\n\n");
    if (!c.catalogue.empty()) test::write_file("tamura.inp", c.catalogue);
    t.ts.wangv_cat_min = c.speed_min;
    t.rq.thr_pred1 = t0;
    t.rq.thr_pred2 = t0 + 5.0;
    t.rq.t_origin = t0;
    EXPECT_FALSE(t.run());
    const std::string console = t.f.console.str();
    const std::string key = c.told.empty() ? std::string("left out") : c.told;
    const std::size_t at = console.find(key);
    if (c.told.empty()) {
      EXPECT_EQ(at, std::string::npos) << console;
      EXPECT_EQ(console.find("yields no wave"), std::string::npos);
    } else {
      EXPECT_NE(at, std::string::npos) << console;
      EXPECT_EQ(console.find(key, at + 1), std::string::npos) << "told once";
    }
    std::size_t nonzero = 0;
    for (const auto& r : t.rows("theosig.dat")) nonzero += r.signal != 0.0;
    EXPECT_EQ(nonzero, c.first_nonzero_rows);
  }
}

// ---------------------------------------------------------------------------
// Mode 1: absolute gravity
// ---------------------------------------------------------------------------

TEST(TheosigAbsoluteGravity, RowsGapsAndCorrection) {
  theosig_fixture t("\n");
  const std::vector<std::array<double, 2>> obs = {
      {t0 + 10.0, 9808123456.0}, {t0 + 12.0, 9808123460.0}, {t0 + 14.5, 9808123470.0}, {t0 + 14.75, 9808123471.0}};
  t.rq.abs_grav_obs = obs;
  t.rq.t_origin = t0;
  EXPECT_FALSE(t.run());
  const auto lines = t.lines("abs_grav.dat");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "yyyymmdd hrmise   signal    thours        tdays     grav_obs    grav_corrected");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "input file:");
  EXPECT_EQ(lines[3], "data\\example.dat 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[4].substr(0, 47), "Tidal correction of absolute gravity readings. ");
  // The second head follows the explanatory block, then the rows; 2.0 h
  // apart no empty line, 2.5 h apart one.
  std::size_t head2 = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == "yyyymmdd hrmise   signal    thours        tdays     grav_obs  grav_corrected") head2 = i;
  ASSERT_GT(head2, 4u);
  ASSERT_EQ(lines.size(), head2 + 6);
  EXPECT_NE(lines[head2 + 1], "");
  EXPECT_NE(lines[head2 + 2], "");
  EXPECT_EQ(lines[head2 + 3], "");
  EXPECT_NE(lines[head2 + 4], "");
  EXPECT_NE(lines[head2 + 5], "");

  const rigid_tide tide(parse_catalogue(test::example_dir + "tamura.inp"), {49.0, 8.4, 120.0, 1, 0.0, 0.0});
  const auto rows = t.rows("abs_grav.dat");
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    EXPECT_NEAR(r.signal, tide.at(obs[i][0], 3, 1192, tamura_arguments), 2e-3);
    EXPECT_NEAR(r.thours, obs[i][0] - t0, 1e-4);
    EXPECT_NEAR(r.tdays, (obs[i][0] - t0) / 24.0, 1e-5);
    EXPECT_EQ(r.obs, obs[i][1]);
    EXPECT_EQ(r.corrected, std::round(obs[i][1] - r.signal));
  }
  // (I4,2I2.2,I3.2,2I2.2,F10.3,F12.4,F13.5,2F12.0): the gravity with a
  // trailing point.
  char expect[100];
  std::snprintf(expect, sizeof expect, "%8d %06d%10.3f%12.4f%13.5f%11.0f.%11.0f.", rows[0].date, rows[0].time,
                rows[0].signal, rows[0].thours, rows[0].tdays, rows[0].obs, rows[0].corrected);
  EXPECT_EQ(lines[head2 + 1], expect);
  EXPECT_EQ(rows[2].date, 20230101);
  EXPECT_EQ(rows[2].time, 143000);
  EXPECT_NE(t.f.console.str().find(" end absolute gravity, output in abs_grav.dat:\n"), std::string::npos);
}

// "co" after the absolute gravity goes on to the series.
TEST(TheosigAbsoluteGravity, ContinuedIntoTheSeries) {
  theosig_fixture t("co\n\n\n\n");
  const std::vector<std::array<double, 2>> obs = {{t0 + 10.0, 9808123456.0}};
  t.rq.abs_grav_obs = obs;
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 3.0;
  t.rq.t_origin = t0;
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.rows("abs_grav.dat").size(), 1u);
  ASSERT_EQ(t.rows("theosig.dat").size(), 4u);
  // The series restarts from its own first epoch after the readings.
  const rigid_tide tide(parse_catalogue(test::example_dir + "tamura.inp"), {49.0, 8.4, 120.0, 1, 0.0, 0.0});
  EXPECT_NEAR(t.rows("theosig.dat")[3].signal, tide.at(t0 + 3.0, 3, 1192, tamura_arguments), 2e-3);
}

// ---------------------------------------------------------------------------
// Mode 3
// ---------------------------------------------------------------------------

// Without a series or readings THEOSIG goes straight to the questions; a
// "till latitude:" below the first computes no latitude.
TEST(TheosigThirdMode, StraightToTheQuestionsAndAnEmptyProfile) {
  theosig_fixture t("0\n\n\n47\n45\nco\n");
  EXPECT_TRUE(t.run());
  const std::string console = t.f.console.str();
  EXPECT_EQ(console.find(" nsteptime"), std::string::npos);
  EXPECT_NE(console.find(" compute the theor.signal for days number, blank= 365:"), std::string::npos);
  EXPECT_NE(console.find(" , end theoretical signal:\n"), std::string::npos);
  const auto lines = t.lines("theosig.dat");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "      latit   thours    tdays      tyears  meansqr   meanabs year  m  d hr");
  EXPECT_EQ(lines[1], "meansqr=mean square root of the squares ");
  EXPECT_EQ(lines[5], "meanabs=absolute value every hour ");
  EXPECT_FALSE(std::filesystem::exists("geodcoeff.dat"));
  EXPECT_EQ(t.stations[0][1], 49.0);
}

// The hours answer of the third mode replaces ind_theosig; a blank answer
// takes 24; the range of the sums shown by the series follows nrfist_theosig
// and the added waves, which do not enter the sums.
TEST(TheosigThirdMode, HoursAnswerReplacesIndTheosig) {
  struct hours_case {
    const char* answers;
    int32_t ind_theosig;
  };
  for (const hours_case& c : {hours_case{"0\n12\n\n47\n45\nco\n", 12}, hours_case{"0\n\n\n47\n45\nco\n", 24}}) {
    theosig_fixture t(c.answers);
    EXPECT_TRUE(t.run());
    EXPECT_EQ(t.ts.ind_theosig, c.ind_theosig) << c.answers;
  }
  theosig_fixture t("\n\n\n");
  t.rq.nrfist_theosig = 1;
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 1.0;
  t.rq.t_origin = t0;
  t.ts.wangv_added_groups = {15.0};
  t.ts.name_added_groups = {"X1  "};
  t.ts.nm_added_groups = 1;
  EXPECT_FALSE(t.run());
  EXPECT_NE(t.f.console.str().find(" nrwfirst_allw,nrwlast_allw,nrfist_theosig:      1   1192      1\n"),
            std::string::npos)
      << t.f.console.str();
}

// The latitude profile of a tilt station whose gravity is computed: every
// latitude takes its own normal gravity, and the last latitude stays.
TEST(TheosigThirdMode, LatitudeProfileOfTheGeodeticCoefficients) {
  theosig_fixture t("\n\nco\n0\n\n\n0\n80\nco\n");
  t.stations[0] = {-8.4, 49.0, 120.0, 0.0, 0.0, 2.0};  // north-south tilt, gravity 0
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 1.0;
  t.rq.t_origin = t0;
  EXPECT_TRUE(t.run());
  const auto lines = t.lines("geodcoeff.dat");
  ASSERT_EQ(lines.size(), 1u + 81u);
  EXPECT_EQ(lines[0], "     latit    GLP2      GLP3        GD2       GD3       GSD2      GSD3");
  for (int lat : {0, 1, 45, 80}) {
    station_row row{-8.4, static_cast<double>(lat), 120.0, 0.0, 0.0, 2.0};
    geodetic_coefficients gc;
    ASSERT_TRUE(GEODCO(2, row, gc, 0, 0, 0, 0));
    char expect[60];
    std::snprintf(expect, sizeof expect, "%10.3f%10.3f%10.3f%10.3f", static_cast<double>(lat),
                  gc.geod_coef(2, 0) * 156303.0 / 1e6, gc.geod_coef(2, 0) * 82569.0 / 1e6,
                  gc.geod_coef(3, 0) * 4660.0 / 1e6);
    EXPECT_EQ(lines[static_cast<std::size_t>(1 + lat)], expect) << lat;
  }
  EXPECT_EQ(t.stations[0][1], 80.0);
}

// Answers of 0 for the hours are asked again; a step above the block
// length is reduced to it; negative days give the statistics of the
// observed series, and the run ends when the blocks pass the data.
TEST(TheosigThirdMode, StatisticsOfTheObservedSeries) {
  theosig_fixture t("-1\n0\n\n0\n30\n");
  std::vector<float> y(100);
  for (int i = 0; i < 100; ++i) y[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  t.rq.yobs = y;
  t.rq.nr_data_last = 100;
  EXPECT_FALSE(t.run());
  const std::string console = t.f.console.str();
  EXPECT_NE(console.find("the number of hours must be 1 or more, not 0: please answer again"), std::string::npos);
  EXPECT_NE(console.find(" compute through (every) hours number, blank=  24:"), std::string::npos);
  const auto lines = t.lines("theosig.dat");
  ASSERT_EQ(lines.size(), 6u + 4u);  // blocks at 1, 25, 49, 73; the one at 97 passes the data
  for (int b = 0; b < 4; ++b) {
    const int m = 1 + 24 * b;
    double sq = 0, ab = 0;
    for (int i = m; i < m + 24; ++i) {
      sq += double(i) * i;
      ab += i;
    }
    char expect[100];
    std::snprintf(expect, sizeof expect, "%10.3f%10d%10.3f%10.3f%10.3f%10.3f%5d%3d%3d%3d", 49.0, m, m / 24.0,
                  m / 24.0 / 365.25, std::sqrt(sq / 24), ab / 24, 0, 0, 0, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(6 + b)], expect);
  }
}

// An answer of 0 repeated without end is refused after a while: the run
// ends with a message instead of asking for ever.
TEST(TheosigThirdMode, EndlessZerosEndTheRun) {
  std::string answers = "5\n";
  for (int i = 0; i < 100; ++i) answers += "0\n";
  theosig_fixture t(answers);
  EXPECT_FALSE(t.run());
  EXPECT_NE(t.f.console.str().find("no usable number of hours was given"), std::string::npos);
  EXPECT_NE(t.f.console.str().find("stop execution, time used:"), std::string::npos);
}

}  // namespace
}  // namespace qor

// The example of the theoretical-signal mode through the console dialogue:
// theosig.dat of the example gravity station over 2023, its rows, its
// layout and its signal against independent evaluations; the absolute
// gravity readings; the third mode; and the ordinary analysis, which ends
// after its set-up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "support/e2e.hpp"
#include "tides/theosig_oracle.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::mask_times;
using qor::test::text_lines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace qor::oracle;

constexpr double t_2023 = 1078200.0;  // 2023-01-01 00:00, absolute hours
const rigid_station example_station{49.0, 8.4, 120.0, 1, 0.0, 0.0};

struct series_row {
  int date = 0, time = 0;
  double signal = 0, thours = 0, tdays = 0;
};

std::vector<series_row> series_rows(const std::vector<std::string>& lines, std::size_t first) {
  std::vector<series_row> v;
  for (std::size_t i = first; i < lines.size(); ++i) {
    series_row r;
    if (std::sscanf(lines[i].c_str(), "%8d %6d %lf %lf %lf", &r.date, &r.time, &r.signal, &r.thours, &r.tdays) == 5)
      v.push_back(r);
  }
  return v;
}

// Entry 3 of the example (the default at the selection): the theoretical
// tide of 2023, then Enter at its stop question.
TEST(TheosigExample, TheoreticalTideOfTheYear) {
  e2e_folder w;
  w.copy_example();
  const e2e_result r = w.run("\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" nsteptime,thr_pred1:    60    1078200.0000"));
  EXPECT_THAT(r.console, HasSubstr(" end theoretical signal, output in theosig.dat:\n"));

  const auto lines = text_lines(mask_times(w.file("theosig.dat")));
  ASSERT_EQ(lines.size(), 9u + 8760u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 9),
              ElementsAre("yyyymmdd hrmise      signal        thours      tdays      ",
                          "Predicted tidal signal dd.mm.yyyy, hhh mmm sssec", " ",
                          "yyyymmdd hrmise:date=year, month, day, hour, minute & second",
                          "signal: predicted tidal signal by using input tidal parameters",
                          "thours: relative time in hours", "tdays: relative time in days", " ",
                          "yyyymmdd hrmise      signal        thours      tdays      "));
  // (I4,2I2.2,I3.2,2I2.2,F13.4,F13.4,F13.5)
  const std::regex layout(R"(\d{8} \d{6} {0,12}-?\d+\.\d{4} {0,12}\d+\.\d{4} {0,12}\d+\.\d{5})");
  for (std::size_t i = 9; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 54u) << i;
    ASSERT_TRUE(std::regex_match(lines[i], layout)) << lines[i];
  }
  const auto rows = series_rows(lines, 9);
  ASSERT_EQ(rows.size(), 8760u);
  EXPECT_EQ(rows.front().date, 20230101);
  EXPECT_EQ(rows.front().time, 0);
  EXPECT_EQ(rows.back().date, 20231231);
  EXPECT_EQ(rows.back().time, 230000);

  // The signal: the rigid-Earth tide of the catalogue, waves 3 to 1192.
  const rigid_tide tide(parse_catalogue(qor::test::example_path("tamura.inp").string()), example_station);
  double sum2 = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double thr = t_2023 + static_cast<double>(k);
    EXPECT_DOUBLE_EQ(rows[k].thours, static_cast<double>(k));  // t_origin is the first epoch
    // Against Meeus's mean elements: the accuracy over the year.
    const double meeus = tide.at(thr, 3, 1192, meeus_tamura_arguments);
    sum2 += (rows[k].signal - meeus) * (rows[k].signal - meeus);
    if (k % 613 != 0) continue;
    // A direct sum without recursion, with the arguments the catalogue
    // refers to: single-precision rounding of the wave terms.
    EXPECT_NEAR(rows[k].signal, tide.at(thr, 3, 1192, tamura_arguments), 0.01) << k;
    // The degree-2 equilibrium tide of the Moon and the Sun, plus the
    // permanent tide the series leaves out: up to the omitted degree-3 term.
    const equilibrium e = equilibrium_gravity(thr, example_station.lat, example_station.lon_east,
                                              example_station.height);
    const double permanent = tide.at(thr, 1, 2, tamura_arguments);
    EXPECT_NEAR(rows[k].signal + permanent, e.gravity2, e.degree3_bound + 3.0) << k;
  }
  EXPECT_LT(std::sqrt(sum2 / static_cast<double>(rows.size())), 0.05);
}

// Entry 2: the absolute gravity readings, corrected by the tide.
TEST(TheosigExample, AbsoluteGravityReadings) {
  e2e_folder w;
  w.copy_example();
  const e2e_result r = w.run("2\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" end absolute gravity, output in abs_grav.dat:\n"));
  const auto lines = text_lines(w.file("abs_grav.dat"));
  std::size_t head2 = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == "yyyymmdd hrmise   signal    thours        tdays     grav_obs  grav_corrected") head2 = i;
  ASSERT_GT(head2, 0u);
  ASSERT_EQ(lines.size(), head2 + 10);
  EXPECT_EQ(lines[head2 + 6], "");  // 3 hours between the two sets of readings
  int n = 0;
  for (std::size_t i = head2 + 1; i < lines.size(); ++i) {
    double s = 0, h = 0, d = 0, obs = 0, corr = 0;
    int date = 0, time = 0;
    if (std::sscanf(lines[i].c_str(), "%8d %6d %lf %lf %lf %lf %lf", &date, &time, &s, &h, &d, &obs, &corr) != 7)
      continue;
    ++n;
    EXPECT_EQ(date, 20230601);
    EXPECT_NEAR(corr, 9808123456.0, 6.0) << lines[i];  // the readings' noise is a few nm/s^2
    EXPECT_NEAR(corr, obs - s, 1.0);  // both gravity columns are rounded to whole nm/s^2
  }
  EXPECT_EQ(n, 8);
}

// The series continued ("co") into the third mode: the latitude profile of
// the geodetic coefficients, then the normal end.
TEST(TheosigExample, ThirdModeLatitudeProfile) {
  e2e_folder w;
  w.copy_example();
  const e2e_result r = w.run("3\n\n\nco\n0\n\n\n47\n49\nco\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" compute the theor.signal for days number, blank= 365:"));
  EXPECT_THAT(r.console, HasSubstr(" >Normal end of the program QOR/2006\n"));
  const auto geo = text_lines(w.file("geodcoeff.dat"));
  ASSERT_EQ(geo.size(), 4u);
  EXPECT_EQ(geo[1].substr(0, 10), "    47.000");
  EXPECT_EQ(geo[3].substr(0, 10), "    49.000");
  const auto lines = text_lines(w.file("theosig.dat"));
  EXPECT_EQ(lines.size(), 9u + 8760u + 6u);
}

// Answers of 0 at the questions of the third mode are asked again.
TEST(TheosigExample, ZeroAnswersAreAskedAgain) {
  e2e_folder w;
  w.copy_example();
  const e2e_result r = w.run("3\n\n\nco\n0\n0\n0\n\n0\n\n\n\nco\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr("the number of hours must be 1 or more, not 0: please answer again"));
  EXPECT_THAT(r.console, HasSubstr(" >Normal end of the program QOR/2006\n"));
}

// Entry 1: the ordinary analysis ends after its set-up.
// The README's first command runs entry 1 with the answers of answers.txt:
// the ordinary analysis of the synthetic station, whose body tide carries
// the amplitude factor 1.16 and no phase lag in every wave.
TEST(TheosigExample, OrdinaryAnalysisReachesItsNormalEnd) {
  e2e_folder w;
  w.copy_example();
  const e2e_result r = w.run(w.file("answers.txt"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" >start of the analysis, time:"));
  EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  EXPECT_THAT(r.console, Not(HasSubstr("was not found in out_text.inp")));
  const std::string log = w.file("analysis99.dat");
  EXPECT_THAT(log, HasSubstr("\n comment: EXAMPLE GRAVITY STATION"));
  EXPECT_FALSE(w.exists("theosig.dat"));
  for (const char* f : {"residfn_00.dat", "residfn_01.dat", "all_tides_out.dat", "a_delta.dat", "drift.dat",
                        "normal_out.unf", "out_files.dat"})
    EXPECT_TRUE(w.exists(f)) << f;
  EXPECT_THAT(w.file("out_files.dat"), HasSubstr("residfn_00.dat\n"));

  // The group rows of the results tables: "name amplitude msd delta msd kappa msd".
  int rows = 0;
  for (const char* g : {" O1 ", " K1 ", " M2 "}) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find(g);
      if (at == std::string::npos || line.find(" : ") == std::string::npos) continue;
      std::istringstream nums(line.substr(at + std::string(g).size()));
      double amp = 0, msd_amp = 0, delta = 0, msd_delta = 0, kappa = 0, msd_kappa = 0;
      if (!(nums >> amp >> msd_amp >> delta >> msd_delta >> kappa >> msd_kappa)) continue;
      ++rows;
      EXPECT_NEAR(delta, 1.16, 4.0 * msd_delta + 1e-3) << line;
      EXPECT_NEAR(kappa, 0.0, 4.0 * msd_kappa + 0.05) << line;
    }
  }
  EXPECT_GE(rows, 3);
}

// A prediction interval that ends before it begins: a message, no rows.
TEST(TheosigExample, ReversedPredictionInterval) {
  e2e_folder w;
  w.copy_example();
  std::string control = w.file("control/theosig.ini");
  control = std::regex_replace(control, std::regex(">PREDICT INTERVAL:.*\n"), ">PREDICT INTERVAL: 2023 12 31 0 2023 1 1 0\n");
  w.put("control/theosig.ini", control);
  const e2e_result r = w.run("3\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr("the prediction interval ends before it begins: theosig.dat gets no rows"));
  EXPECT_EQ(text_lines(w.file("theosig.dat")).size(), 9u);
}

}  // namespace

// The zero line of the long-period groups that the analysis chooses itself
// for a long record follows the drift of the record: a polynomial of the
// degree of the whole years of the record (3 for three years), so that
// neither the drift of the instrument nor the slow tides that no group
// holds reach the long-period groups through the window levels.
//
// The records are three years of hourly gravity at 48.62 N, 7.68 E: the
// rigid-Earth tide of the catalogue (an evaluation of its own,
// tides/theosig_oracle.hpp) times 1.16 in every wave, phase lag 0, on a
// level of 5000 nm/s**2, with white noise of 2 nm/s**2 (the same noise in
// every case), and in turn no drift, a linear drift, a quadratic drift and
// an exponential settling with a line; the options are the defaults with
// windows of 24 hours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e/run_log_rows.hpp"
#include "support/e2e.hpp"
#include "tides/theosig_oracle.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

constexpr double t_2020 = 1051896.0;  // 2020-01-01 00:00, absolute hours
constexpr int record_days = 1096;     // 2020-01-01 to 2022-12-31
constexpr double truth_delta = 1.16, truth_kappa = 0.0;
constexpr double hours_per_year = 8766.0;

const std::string control =
    ">TITLE: three years of synthetic gravity\n"
    ">STATION LONGITUDE: 7.68\n"
    ">STATION LATITUDE: 48.62\n"
    ">STATION HEIGHT: 120\n"
    ">STATION GRAVITY: 0\n"
    ">STATION AZIMUTH: 0\n"
    ">STATION COMPONENT: GRAV\n"
    ">D-Format: DAK\n"
    ">F-twindow: 24\n";

// Tide and noise of every hour from 2020-01-01 00:00, computed once.
const std::vector<double>& tide_and_noise() {
  static const std::vector<double> values = [] {
    const qor::oracle::rigid_station station{48.62, 7.68, 120.0, 1, 0.0, 0.0};
    const qor::oracle::rigid_tide tide(qor::oracle::parse_catalogue(qor::test::example_path("tamura.inp").string()),
                                       station);
    std::mt19937 gen(20200102);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<double> v(static_cast<std::size_t>(record_days) * 24);
    for (std::size_t h = 0; h < v.size(); ++h)
      v[h] = 5000.0 + truth_delta * tide.at(t_2020 + static_cast<double>(h), 3, 1192, qor::oracle::tamura_arguments) +
             noise(gen);
    return v;
  }();
  return values;
}

// The working folder: data\station.dat with the record plus drift(hours
// from the first datum), the control file of the defaults with `extra`.
void record_with_drift(const e2e_folder& w, const std::function<double(double)>& drift, const std::string& extra) {
  w.copy_example();
  std::string out =
      "Synthetic hourly gravity: 1.16 x the rigid-Earth tide, noise and drift\n"
      "C*******************************************************************************\n"
      "00000000 000000     1.000     1.000     0.000\n";
  const std::vector<double>& values = tide_and_noise();
  namespace chr = std::chrono;
  const chr::sys_days day0 =
      chr::sys_days(chr::year{1900} / chr::January / 1) + chr::days(static_cast<int>(t_2020 / 24.0));
  for (int d = 0; d < record_days; ++d) {
    const chr::year_month_day ymd(day0 + chr::days(d));
    for (int h = 0; h < 24; ++h) {
      const int k = 24 * d + h;
      char line[64];
      std::snprintf(line, sizeof line, "%04d%02u%02u %02d0000 %9.3f\n", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), h,
                    values[static_cast<std::size_t>(k)] + drift(static_cast<double>(k)));
      out += line;
    }
  }
  out += "88888888\n";
  w.put("data/station.dat", out);
  w.put("control/station.ini", control + extra);
}

using qor::test::group_row;
using qor::test::last_pass_rows;

// The long-period groups of the results tables (below 0.5 cpd).
const std::vector<std::string> long_period_names{"SA", "SSA", "MSM", "MM", "MSF", "MF", "MTM", "MSQM"};

int count_lines(const std::string& log, const std::string& line) {
  int n = 0;
  for (const std::string& l : text_lines(log)) n += l == line ? 1 : 0;
  return n;
}

const std::string chosen_line =
    " record of 1096 days: zero line of the long-period groups, a polynomial of degree 3 (the whole years of the "
    "record, at most 6)";

struct drift_case {
  const char* name;
  std::function<double(double)> drift;  // nm/s**2 at hours from the first datum
  // Long-period groups of more than 3 nm/s**2 (theoretical amplitude) that
  // must lie within 3 MSD of the truth; empty: all of them.
  std::vector<std::string> within;
};

// Every case: the zero line of degree 3; every long-period group of more
// than 3 nm/s**2 (SA 3.3, MSF 3.9, MSM 4.4, MTM 8.4, SSA 20, MM 23, MF 44)
// within 3 MSD of the truth; K1 and P1 as precise as with a zero line of
// one level and no drift (within 30 %), and no less precise than without
// long-period groups (the variant 0, whose slow tides inside the windows
// make them less precise with the default drift of degree 0 per window).
// The settling of 60 days at the start of the record is no polynomial of
// degree 3: there SA, SSA, MSM and MM miss the truth (SA 0.36 +- 0.08,
// kappa 267 deg; SSA 1.232 +- 0.012; MM kappa -0.65 +- 0.19 deg), only MF
// and MTM keep it.
TEST(RecordZeroLineDegree, LongPeriodGroupsFreeOfTheDrift) {
  const drift_case cases[] = {
      {"no drift", [](double) { return 0.0; }, {}},
      {"linear drift of 50 nm/s**2 a year", [](double h) { return 50.0 * h / hours_per_year; }, {}},
      {"drift 20 t - 3 t**2",
       [](double h) {
         const double t = h / hours_per_year;
         return 20.0 * t - 3.0 * t * t;
       },
       {}},
      {"settling -100 exp(-t / 60 days) + 10 t",
       [](double h) { return -100.0 * std::exp(-h / 24.0 / 60.0) + 10.0 * h / hours_per_year; },
       {"MF", "MTM"}},
  };
  // K1 and P1 of the record without drift: with the zero line of one level
  // (">G-VARIANT LP: 1" given) and without long-period groups.
  e2e_folder level, none;
  record_with_drift(level, [](double) { return 0.0; }, ">G-VARIANT LP: 1\n");
  record_with_drift(none, [](double) { return 0.0; }, ">G-VARIANT LP: 0\n");
  for (const e2e_folder* w : {&level, &none}) {
    const e2e_result r = w->run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
  }
  const auto rows_level = last_pass_rows(level.file("analysis99.dat"));
  const auto rows_none = last_pass_rows(none.file("analysis99.dat"));
  for (const drift_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder automatic;
    record_with_drift(automatic, c.drift, "");
    const e2e_result r = automatic.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
    const std::string log = automatic.file("analysis99.dat");
    EXPECT_EQ(count_lines(log, chosen_line), 1) << log;
    // The zero-line table holds the powers 0 to 3 and no more.
    EXPECT_THAT(log, HasSubstr("\n                 3 124 "));
    EXPECT_THAT(log, Not(HasSubstr("\n                 4 125 ")));

    const auto rows = last_pass_rows(log);
    int checked = 0;
    for (const std::string& name : long_period_names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(rows.count(name));
      const group_row& g = rows.at(name);
      if (g.amplitude / g.delta <= 3.0) continue;
      if (!c.within.empty() && std::find(c.within.begin(), c.within.end(), name) == c.within.end()) continue;
      ++checked;
      EXPECT_GT(g.msd_delta, 0.0);
      EXPECT_NEAR(g.delta, truth_delta, 3.0 * g.msd_delta);
      EXPECT_NEAR(g.kappa, truth_kappa, 3.0 * g.msd_kappa);
    }
    EXPECT_EQ(checked, c.within.empty() ? 7 : static_cast<int>(c.within.size()));
    for (const char* name : {"K1", "P1"}) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(rows.count(name) && rows_level.count(name) && rows_none.count(name));
      const group_row &g = rows.at(name), &l = rows_level.at(name), &n = rows_none.at(name);
      EXPECT_NEAR(g.msd_delta, l.msd_delta, 0.3 * l.msd_delta);
      EXPECT_NEAR(g.msd_kappa, l.msd_kappa, 0.3 * l.msd_kappa);
      EXPECT_LE(g.msd_delta, 1.3 * n.msd_delta);
      EXPECT_LE(g.msd_kappa, 1.3 * n.msd_kappa);
    }
  }
}

// Jumps of the instrument with ">Z-JUMP:": every jump segment gets a zero
// line of the chosen degree, lowered to what the windows of the shortest
// segment carry (a jump a day and a half before the end leaves a segment of
// two windows: degree 1).
TEST(RecordZeroLineDegree, EveryJumpSegmentGetsTheDegree) {
  constexpr double jump_1 = 517.0 * 24.0, jump_2 = 1094.0 * 24.0;  // 2021-06-01 and 2022-12-30, 00:00
  struct row {
    const char* options;
    std::function<double(double)> drift;
    const char* line;
    const char* last_power;  // a row of the zero-line table of the first segment
    const char* no_power;
  };
  const row rows[] = {
      {">Z-JUMP: 2021 6 1 0\n",
       [=](double h) { return 50.0 * h / hours_per_year + (h >= jump_1 ? 30.0 : 0.0); },
       " record of 1096 days: zero line of the long-period groups, a polynomial of degree 3 in every jump segment "
       "(the whole years of the record, at most 6)",
       "\n                 3 124 ", "\n                 4 125 "},
      {">Z-JUMP: 2021 6 1 0\n>Z-JUMP: 2022 12 30 0\n",
       [=](double h) {
         return 50.0 * h / hours_per_year + (h >= jump_1 ? 30.0 : 0.0) + (h >= jump_2 ? -40.0 : 0.0);
       },
       " record of 1096 days: zero line of the long-period groups, a polynomial of degree 1 in every jump segment "
       "(3 by the whole years of the record, at most 6, but the shortest jump segment has only 2 windows)",
       "\n                 1 122 ", "\n                 2 123 "},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.options);
    e2e_folder w;
    record_with_drift(w, c.drift, c.options);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
    const std::string log = w.file("analysis99.dat");
    EXPECT_EQ(count_lines(log, c.line), 1) << log;
    EXPECT_THAT(log, HasSubstr(c.last_power));
    EXPECT_THAT(log, Not(HasSubstr(c.no_power)));
    const auto rows_found = last_pass_rows(log);
    for (const std::string& name : long_period_names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(rows_found.count(name));
      const group_row& g = rows_found.at(name);
      if (g.amplitude / g.delta <= 3.0) continue;
      EXPECT_NEAR(g.delta, truth_delta, 3.0 * g.msd_delta);
      EXPECT_NEAR(g.kappa, truth_kappa, 3.0 * g.msd_kappa);
    }
  }
}

// A zero line given by option is kept as given: ">G-VARIANT LP: 1" alone
// gives one level (degree 0), ">Z-K-DEGREE-POLYN: 1" a line; no line of the
// choice in the run log.
TEST(RecordZeroLineDegree, GivenZeroLineKept) {
  struct row {
    const char* extra;
    const char* last_power;  // the last row of the zero-line table
    const char* no_power;
  };
  for (const row& r : {row{">G-VARIANT LP: 1\n", "   0 121 ", "\n                 1 122 "},
                       row{">Z-K-DEGREE-POLYN: 1\n", "\n                 1 122 ", "\n                 2 123 "}}) {
    SCOPED_TRACE(r.extra);
    e2e_folder w;
    record_with_drift(w, [](double h) { return 50.0 * h / hours_per_year; }, r.extra);
    const e2e_result res = w.run(answers);
    ASSERT_EQ(res.status, 0) << res.errors;
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr(" zero (mean) level(s):"));
    EXPECT_THAT(log, HasSubstr(r.last_power));
    EXPECT_THAT(log, Not(HasSubstr(r.no_power)));
    EXPECT_THAT(log, Not(HasSubstr("zero line of the long-period groups")));
  }
}

}  // namespace

// The drift line of all_tides_out.dat as a user meets it: the example
// station analysed with one iteration writes the drift constant of its
// last regular pass, the same as the run without iterations; the table,
// with the "*" before the constant removed as its own text says, read back
// by the stand-alone prediction, predicts the record at its level.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;

// The drift line of the example record; the constant is the one the
// program has always written for this record without iterations.
const char* const drift_line_of_the_example = "drift constant to be added at prediction: *    4948.477";

std::string drift_line(const e2e_folder& w) {
  for (const std::string& l : w.file_lines("all_tides_out.dat"))
    if (l.rfind("drift constant", 0) == 0) return l;
  return "";
}

void set_iterations(const e2e_folder& w, int n) {
  std::string ini = w.file("control/station.ini");
  const std::string key = ">E-NM-ITERATIONS: 1";
  const auto at = ini.find(key);
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, key.size(), ">E-NM-ITERATIONS: " + std::to_string(n));
  w.put("control/station.ini", ini);
}

// Values of a series by date and time (yyyymmdd, hhmmss): the records of
// the example's data file, or the rows of predicted.dat.
std::map<std::pair<int, int>, double> series(const std::string& text, int value_column) {
  std::map<std::pair<int, int>, double> v;
  for (const std::string& l : qor::test::text_lines(text)) {
    int date = 0, time = 0;
    double c[3] = {0, 0, 0};
    const int n = std::sscanf(l.c_str(), "%8d %6d %lf %lf %lf", &date, &time, &c[0], &c[1], &c[2]);
    if (n < 2 + value_column || date < 19000101 || date == 88888888) continue;
    v[{date, time}] = c[value_column - 1];
  }
  return v;
}

TEST(AllTidesDriftLine, IteratedRunWritesTheConstantOfTheRunWithout) {
  for (const int iterations : {0, 1, 2}) {
    SCOPED_TRACE(iterations);
    e2e_folder w;
    w.copy_example();
    set_iterations(w, iterations);
    const e2e_result r = w.run(w.file("answers.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(drift_line(w), drift_line_of_the_example);
  }
}

TEST(AllTidesDriftLine, PredictionFromTheTableOfAnIteratedRun) {
  e2e_folder w;
  w.copy_example();
  // The example analyses with one iteration.
  ASSERT_THAT(w.file("control/station.ini"), HasSubstr(">E-NM-ITERATIONS: 1\n"));
  const e2e_result analysis = w.run(w.file("answers.txt"));
  ASSERT_EQ(analysis.status, 0) << analysis.errors;

  // The user's table: the "*" removed from the drift line.
  std::string table = w.file("all_tides_out.dat");
  const std::string starred = "prediction: *";
  const auto at = table.find(starred);
  ASSERT_NE(at, std::string::npos);
  table.replace(at, starred.size(), "prediction:  ");
  w.put("all_tides.dat", table);
  w.put("control/predict.ini",
        ">TITLE: prediction from all_tides.dat\n>STATION LONGITUDE: 8.4\n>STATION LATITUDE: 49.0\n"
        ">STATION HEIGHT: 120\n>STATION GRAVITY: 0\n>STATION AZIMUTH: 0\n>STATION COMPONENT: GRAV\n"
        ">PREDICT INTERVAL: 2023 1 1 0 2023 3 1 23\n>PREDICT FROM ALL_TIDES: -1 0 1\n");
  w.put("a_list_files.inp", "control\\predict.ini\ndata\\station.dat\n.\\\n.\\\nend\n");
  const e2e_result r = w.run(std::string(20, '\n'));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" drift_last:       4948.4770\n"));

  // Observed against predicted over the record: the difference is what the
  // table does not hold (the drift along the record, the long-period tides,
  // the noise), tens of nm/s**2 on a level near 5000 nm/s**2.
  const auto observed = series(w.file("data/station.dat"), 1);
  const auto predicted = series(w.file("predicted.dat"), 3);
  ASSERT_EQ(observed.size(), 1435u);
  ASSERT_EQ(predicted.size(), 1440u);
  double sum_obs = 0, sum_diff = 0, sum_diff2 = 0;
  for (const auto& [epoch, obs] : observed) {
    const auto p = predicted.find(epoch);
    ASSERT_NE(p, predicted.end()) << epoch.first << " " << epoch.second;
    sum_obs += obs;
    sum_diff += obs - p->second;
    sum_diff2 += (obs - p->second) * (obs - p->second);
  }
  const double n = static_cast<double>(observed.size());
  EXPECT_NEAR(sum_obs / n, 4991.6, 0.1);
  EXPECT_LT(std::abs(sum_diff / n), 100.0);
  EXPECT_LT(std::sqrt(sum_diff2 / n), 100.0);
}

}  // namespace

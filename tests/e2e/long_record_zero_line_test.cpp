// Long records and their long-period groups.  A record of more than 730
// days gets the long-period grouping variant 1 when its options give none,
// and with it a zero line of the degree of its whole years: the levels of
// the windows (filter 0) then carry the long-period tides.
// Where window weights or a cross-regression rule the zero line out, the
// record gets no long-period groups and the run log says so.
//
// The records are three years of hourly gravity at the example station
// built here: the rigid-Earth tide of the catalogue (an evaluation of its
// own, tides/theosig_oracle.hpp) times the amplitude factor 1.16 in every
// wave, phase lag 0, on a level of 5000 nm/s**2, with white noise of
// 3 nm/s**2; the options are those of the example station.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_log_rows.hpp"
#include "support/e2e.hpp"
#include "tides/theosig_oracle.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::mask_times;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

constexpr double t_2020 = 1051896.0;  // 2020-01-01 00:00, absolute hours (hours since 1900-01-01)
constexpr int record_days_max = 1096;  // 2020-01-01 to 2022-12-31
constexpr double truth_delta = 1.16, truth_kappa = 0.0;

// The hourly values of the record from 2020-01-01 00:00, computed once.
const std::vector<double>& hourly_values() {
  static const std::vector<double> values = [] {
    const qor::oracle::rigid_station station{49.0, 8.4, 120.0, 1, 0.0, 0.0};
    const qor::oracle::rigid_tide tide(qor::oracle::parse_catalogue(qor::test::example_path("tamura.inp").string()),
                                       station);
    std::mt19937 gen(20200101);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<double> v(static_cast<std::size_t>(record_days_max) * 24);
    for (std::size_t h = 0; h < v.size(); ++h) {
      const double thr = t_2020 + static_cast<double>(h);
      v[h] = 5000.0 + truth_delta * tide.at(thr, 3, 1192, qor::oracle::tamura_arguments) + noise(gen);
    }
    return v;
  }();
  return values;
}

// The example folder with data\station.dat holding the first `days` days
// of the record and the lines `extra` added to control\station.ini.
void long_record(const e2e_folder& w, int days, const std::string& extra) {
  w.copy_example();
  std::string out =
      "Synthetic hourly gravity: 1.16 x the rigid-Earth tide, 3 nm/s**2 of noise\n"
      "C*******************************************************************************\n"
      "00000000 000000     1.000     1.000     0.000\n";
  const std::vector<double>& values = hourly_values();
  namespace chr = std::chrono;
  const chr::sys_days day0 =
      chr::sys_days(chr::year{1900} / chr::January / 1) + chr::days(static_cast<int>(t_2020 / 24.0));
  for (int d = 0; d < days; ++d) {
    const chr::year_month_day ymd(day0 + chr::days(d));
    for (int h = 0; h < 24; ++h) {
      char line[64];
      std::snprintf(line, sizeof line, "%04d%02u%02u %02d0000 %9.3f\n", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), h,
                    values[static_cast<std::size_t>(24 * d + h)]);
      out += line;
    }
  }
  out += "88888888\n";
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + extra);
}

using qor::test::group_row;
using qor::test::last_pass_rows;

// Every file of the working folder (relative paths); the control file,
// which differs on purpose, left out.
std::map<std::string, std::string> written_files(const e2e_folder& w) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(w.path())) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), w.path()).string();
    if (rel == "control/station.ini") continue;
    files[rel] = w.file(rel);
  }
  return files;
}

// The run log without the echo of the option lines given by `words`.
std::string without_echo(const std::string& log, const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& l : text_lines(log)) {
    bool echo = false;
    for (const std::string& word : words) echo = echo || l.compare(0, word.size(), word) == 0;
    if (!echo) out += l + "\n";
  }
  return out;
}

// The first line in which two texts differ, dates and clock times masked,
// with its number; "" when they are the same.  Only the lines that differ
// are masked: the files are long.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const auto la = text_lines(a), lb = text_lines(b);
  for (std::size_t k = 0; k < std::max(la.size(), lb.size()); ++k) {
    const std::string x = k < la.size() ? la[k] : "(none)", y = k < lb.size() ? lb[k] : "(none)";
    if (x != y && mask_times(x) != mask_times(y)) return "line " + std::to_string(k + 1) + ":\n" + x + "\n" + y;
  }
  return "";
}

// The two runs wrote the same files with the same contents, the run log
// apart from the echo of the option words, the lines `log_only_in_a` and
// the lines `log_only_in_b`.
void expect_same_run(const e2e_folder& a, const e2e_folder& b, const std::vector<std::string>& echo_words,
                     const std::vector<std::string>& log_only_in_a = {},
                     const std::vector<std::string>& log_only_in_b = {}) {
  std::map<std::string, std::string> fa = written_files(a), fb = written_files(b);
  std::vector<std::string> skipped_a = echo_words, skipped_b = echo_words;
  skipped_a.insert(skipped_a.end(), log_only_in_a.begin(), log_only_in_a.end());
  skipped_b.insert(skipped_b.end(), log_only_in_b.begin(), log_only_in_b.end());
  fa["analysis99.dat"] = without_echo(fa["analysis99.dat"], skipped_a);
  fb["analysis99.dat"] = without_echo(fb["analysis99.dat"], skipped_b);
  std::set<std::string> names;
  for (const auto& [name, text] : fa) names.insert(name);
  for (const auto& [name, text] : fb) names.insert(name);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fa.count(name) && fb.count(name));
    EXPECT_EQ(first_difference(fa[name], fb[name]), "");
  }
}

// The lines of the question that a Z polynomial given with iterations
// asks at the end of the option files.
const std::vector<std::string> iterations_question{"iterations:", " blank to continue or xxx to stop:"};

// The run-log line of the zero line chosen for a record of `days` days
// of `degree`.
std::string chosen_zero_line(int days, int degree) {
  return " record of " + std::to_string(days) + " days: zero line of the long-period groups, a polynomial of degree " +
         std::to_string(degree) + " (the whole years of the record, at most 6)";
}

// Three years without a long-period variant: the run is the run with
// ">G-VARIANT LP: 1" and the zero line of degree 3 (the whole years of the
// record) given, apart from the line of the choice.  The long-period
// factors come out at the truth, and the diurnal waves next to the 1 cpd
// band keep the precision of a run without long-period groups.
TEST(LongRecordZeroLine, AutomaticLongPeriodGroupsRunAsAGivenVariant) {
  e2e_folder automatic, given, none;
  long_record(automatic, record_days_max, "");
  long_record(given, record_days_max, ">G-VARIANT LP: 1\n>Z-K-DEGREE-POLYN: 3\n");
  long_record(none, record_days_max, ">G-VARIANT LP: 0\n");
  for (const e2e_folder* w : {&automatic, &given, &none}) {
    const e2e_result r = w->run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  }
  // A degree given with the iterations of the example station asks its
  // "iterations:" question, which the choice of the analysis does not.
  expect_same_run(automatic, given, {">G-VARIANT LP:", ">Z-K-DEGREE-POLYN:"},
                  {chosen_zero_line(record_days_max, 3)}, iterations_question);

  const std::string log = automatic.file("analysis99.dat");
  EXPECT_THAT(log, HasSubstr(" zero (mean) level(s):"));
  EXPECT_THAT(log, HasSubstr("  results at filter frequency  0.000 cpd"));
  EXPECT_THAT(log, Not(HasSubstr("grouping variant LP 0")));
  const auto rows = last_pass_rows(log), rows_none = last_pass_rows(none.file("analysis99.dat"));
  for (const char* name : {"MM", "MF"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rows.count(name));
    const group_row& g = rows.at(name);
    EXPECT_GT(g.msd_delta, 0.0);
    EXPECT_LT(g.msd_delta, 0.02);
    EXPECT_NEAR(g.delta, truth_delta, 3.0 * g.msd_delta);
    EXPECT_NEAR(g.kappa, truth_kappa, 3.0 * g.msd_kappa);
    EXPECT_EQ(rows_none.count(name), 0u);
  }
  for (const char* name : {"K1", "P1"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rows.count(name) && rows_none.count(name));
    EXPECT_NEAR(rows.at(name).msd_delta, rows_none.at(name).msd_delta, 0.3 * rows_none.at(name).msd_delta);
    EXPECT_NEAR(rows.at(name).msd_kappa, rows_none.at(name).msd_kappa, 0.3 * rows_none.at(name).msd_kappa);
  }
}

// Interval weights rule the zero line out: the three years get no
// long-period groups, the run log says so in one line, and the run is the
// run with ">G-VARIANT LP: 0" given.
TEST(LongRecordZeroLine, IntervalWeightsLeaveTheLongPeriodVariantAtZero) {
  const std::string weights = ">E-NM-ITERATIONS: 0\n>D-WITH-INTERVAL-WEIGHTS: 1\n";
  const std::string line =
      " record of 1096 days: grouping variant LP 0, the zero line that long-period groups need cannot be used "
      "with >D-WITH-INTERVAL-WEIGHTS:";
  e2e_folder automatic, none;
  long_record(automatic, record_days_max, weights);
  long_record(none, record_days_max, weights + ">G-VARIANT LP: 0\n");
  for (const e2e_folder* w : {&automatic, &none}) {
    const e2e_result r = w->run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
  }
  const std::string log = automatic.file("analysis99.dat");
  int count = 0;
  for (const std::string& l : text_lines(log)) count += l == line ? 1 : 0;
  EXPECT_EQ(count, 1) << log;
  EXPECT_THAT(automatic.file("analysis99.dat"), Not(HasSubstr(" zero (mean) level(s):")));
  EXPECT_EQ(last_pass_rows(log).count("MM"), 0u);
  expect_same_run(automatic, none, {">G-VARIANT LP:"}, {line});
}

// The bound: 730 days keep the record without long-period groups, as
// before (the run of ">G-VARIANT LP: 0"); 731 days get them with their zero
// line of degree 2 (the run of ">G-VARIANT LP: 1" with that degree given).
TEST(LongRecordZeroLine, LongPeriodGroupsFrom731Days) {
  struct row {
    int days;
    const char* same_as;
    bool zero_line;
  };
  for (const row& c : {row{730, ">G-VARIANT LP: 0\n", false},
                       row{731, ">G-VARIANT LP: 1\n>Z-K-DEGREE-POLYN: 2\n", true}}) {
    SCOPED_TRACE(c.days);
    e2e_folder automatic, given;
    long_record(automatic, c.days, "");
    long_record(given, c.days, c.same_as);
    for (const e2e_folder* w : {&automatic, &given}) {
      const e2e_result r = w->run(answers);
      ASSERT_EQ(r.status, 0) << r.errors;
    }
    // With the degree given the example station's iterations ask their
    // "iterations:" question.
    std::vector<std::string> only_automatic, only_given;
    if (c.zero_line) {
      only_automatic.push_back(chosen_zero_line(c.days, 2));
      only_given = iterations_question;
    }
    expect_same_run(automatic, given, {">G-VARIANT LP:", ">Z-K-DEGREE-POLYN:"}, only_automatic, only_given);
    const std::string log = automatic.file("analysis99.dat");
    EXPECT_EQ(log.find(" zero (mean) level(s):") != std::string::npos, c.zero_line);
    EXPECT_EQ(last_pass_rows(log).count("MM"), c.zero_line ? 1u : 0u);
    EXPECT_THAT(log, Not(HasSubstr("grouping variant LP 0")));
  }
}

}  // namespace

// Stretches filled by a line in the example station (delta 1.16 in every
// wave), as a user runs it: the data between two real data replaced by the
// straight line between them, kept with three decimals.  The run tells the
// stretch with its file, its epochs and its number of data and asks once
// whether to go on; under interval weights the windows that hold filled
// data are left out, each with its line, so that the tides come out within
// 3 MSD of the truth whatever the window noise the fill leaves.  Without
// interval weights nothing else changes; stopped, the run ends before the
// analysis.  So too a line written in whole units, a missing-value code
// repeated for 30 hours and half a day on a line in one-minute data;
// records of smooth tides stored coarsely (sea level in cm, gravity in
// whole nm/s**2, tilt in 0.1 mas) lie on lines for many short stretches of
// their own, and tell none.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');
const std::string weights = ">E-NM-ITERATIONS: 0\n>D-WITH-INTERVAL-WEIGHTS: 1\n";
const std::string question = " blank to continue or xxx to stop:  ";

// The example with the data strictly between the records dated `from` and
// `to` ("yyyymmdd hhmmss") on the straight line between those two, written
// with `decimals` decimals (or each the text `code`, a missing-value code),
// and the options `extra` added to its control file.
void filled_example(const e2e_folder& w, const std::string& from, const std::string& to, const std::string& extra,
                    int decimals = 3, const std::string& code = "") {
  w.copy_example();
  std::vector<std::string> lines = text_lines(w.file("data/station.dat"));
  std::size_t k0 = 0, k1 = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].compare(0, 15, from) == 0) k0 = k;
    if (lines[k].compare(0, 15, to) == 0) k1 = k;
  }
  ASSERT_GT(k1, k0 + 1);
  const double a = std::stod(lines[k0].substr(16)), b = std::stod(lines[k1].substr(16));
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > k0 && k < k1) {
      char text[64];
      const double v = a + (b - a) * static_cast<double>(k - k0) / static_cast<double>(k1 - k0);
      if (code.empty())
        std::snprintf(text, sizeof text, "%s %9.*f", lines[k].substr(0, 15).c_str(), decimals, v);
      else
        std::snprintf(text, sizeof text, "%s %9s", lines[k].substr(0, 15).c_str(), code.c_str());
      out += std::string(text) + "\n";
    } else {
      out += lines[k] + "\n";
    }
  }
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + extra);
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct group_row {
  std::string name;
  double delta = 0.0, msd_delta = 0.0, kappa = 0.0, msd_kappa = 0.0;
};

// The rows of the tidal groups in the run log (the lines holding the
// frequency interval "f1 : f2").
std::vector<group_row> group_rows(const std::string& log) {
  std::vector<group_row> rows;
  for (const std::string& l : text_lines(log)) {
    if (l.size() <= 20 || l.compare(9, 3, " : ") != 0) continue;
    std::istringstream in(l);
    std::string f1, colon, f2, count;
    double amp = 0.0, msd_amp = 0.0;
    group_row r;
    in >> f1 >> colon >> f2 >> count >> r.name >> amp >> msd_amp >> r.delta >> r.msd_delta >> r.kappa >> r.msd_kappa;
    rows.push_back(r);
  }
  return rows;
}

// O1, K1, M2, S2 and M3 within 3 MSD of delta 1.16 and kappa 0.
void expect_the_truth(const std::string& log) {
  int found = 0;
  for (const group_row& r : group_rows(log)) {
    if (r.name != "O1" && r.name != "K1" && r.name != "M2" && r.name != "S2" && r.name != "M3") continue;
    ++found;
    EXPECT_NEAR(r.delta, 1.16, 3.0 * r.msd_delta) << r.name;
    EXPECT_NEAR(r.kappa, 0.0, 3.0 * r.msd_kappa) << r.name;
  }
  EXPECT_EQ(found, 5);
}

struct fill_case {
  const char* what;
  const char* from;
  const char* to;
  std::string options;
  std::string told;    // the stretch on the console
  std::string window;  // the line of the (first) window left out, up to its noise
  int decimals = 3;
  std::string code;
  int windows = 1;  // windows left out
};

const fill_case cases[] = {
    // Before: no word; window 12 had the noise 0.70 against the median 2.44
    // and about 3.5 times the weight of a window of real data: M2 1.08408
    // +- 0.02215, K1 0.98056 +- 0.03385, M3 3.09 +- 0.21.
    {"2023-01-12 00h to 21h, 23h of the day before real",
     "20230111 230000",
     "20230112 220000",
     weights,
     " data file 1 (data\\station.dat): 24 data from 20230111 230000 to 20230112 220000 on a straight line to 0.001\n",
     " window with filled data, eliminated:    12  2023.01.12.00.00.00 - 2023.01.12.23.00.00  noise:",
     3,
     "",
     1},
    // Before: noise 16.1 against 2.44, M2 1.15940 +- 0.00162 (four times
    // the MSD of the record without the fill).
    {"12 hours in the middle of window 40",
     "20230208 170000",
     "20230209 060000",
     weights,
     " data file 1 (data\\station.dat): 14 data from 20230208 170000 to 20230209 060000 on a straight line to 0.001\n",
     " window with filled data, eliminated:    40  2023.02.08.12.00.00 - 2023.02.09.11.00.00  noise:",
     3,
     "",
     1},
    // Windows of 48 hours, half of window 6 filled.  Before: M2 1.15905 +-
    // 0.00221 (seven times the MSD of the record without the fill).
    {"a 48-hour window half filled",
     "20230111 230000",
     "20230112 220000",
     weights + ">F-twindow: 48\n",
     " data file 1 (data\\station.dat): 24 data from 20230111 230000 to 20230112 220000 on a straight line to 0.001\n",
     " window with filled data, eliminated:     6  2023.01.11.00.00.00 - 2023.01.12.23.00.00  noise:",
     3,
     "",
     1},
    // 50 hours written in whole units among the three decimals of the
    // record.  Before: not found (the resolution of the file, 0.001, is
    // finer than the fill's), M2 0.94133 +- 0.03089.  The window that
    // holds nothing but the fill is left out as far quieter than the
    // others, the two beside it for their filled data.
    {"50 hours in whole units",
     "20230205 000000",
     "20230207 030000",
     weights,
     " data file 1 (data\\station.dat): 50 data from 20230205 010000 to 20230207 020000 on a straight line to 1\n",
     " window with filled data, eliminated:    36  2023.02.04.12.00.00 - 2023.02.05.11.00.00  noise:",
     0,
     "",
     3},
    // 30 hours of a missing-value code: the code is no datum of the
    // record's grid and sets no resolution but its own run's.
    {"30 hours of 99999.000",
     "20230215 000000",
     "20230216 070000",
     weights,
     " data file 1 (data\\station.dat): 30 data from 20230215 010000 to 20230216 060000 on a straight line to 0.001\n",
     " window with filled data, eliminated:    46  2023.02.14.12.00.00 - 2023.02.15.11.00.00  noise:",
     3,
     "99999.000",
     2},
};

TEST(FilledStretchesRun, WindowsWithFilledDataAreLeftOutUnderIntervalWeights) {
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    filled_example(w, c.from, c.to, c.options, c.decimals, c.code);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.console, HasSubstr(c.told +
                                     "   the time windows that hold them are left out (interval weights)\n"
                                     " stretches filled in, not observed:\n" +
                                     question + " >start of the analysis"));
    EXPECT_THAT(r.console, HasSubstr(c.window));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr(c.told.substr(1) +
                               "  the time windows that hold them are left out (interval weights)\n"
                               "stretches filled in, not observed:\n" +
                               question + "     \n"));
    EXPECT_THAT(log, HasSubstr(c.window));
    // The windows of the fill left out, none other.
    EXPECT_EQ(count_of(r.console, "eliminated:"), c.windows);
    expect_the_truth(log);
  }
}

// Without interval weights the stretch is told and asked for, and the
// analysis takes every window as before.
TEST(FilledStretchesRun, WithoutIntervalWeightsOnlyTheReportComes) {
  e2e_folder w;
  filled_example(w, cases[0].from, cases[0].to, ">E-NM-ITERATIONS: 0\n");
  const e2e_result r = w.run(answers);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(cases[0].told +
                                   "   they are analysed as the other data (no interval weights)\n"
                                   " stretches filled in, not observed:\n" +
                                   question + " >start of the analysis"));
  EXPECT_THAT(r.console, Not(HasSubstr("eliminated:")));
  const std::string log = w.file("analysis99.dat");
  EXPECT_THAT(log, HasSubstr("eliminated data:  0.0%"));
  EXPECT_THAT(log, HasSubstr("61 intervals"));
}

// Stopped at the question, the run ends before the analysis, with status
// 0 and no result file.
TEST(FilledStretchesRun, StoppedTheRunEndsBeforeTheAnalysis) {
  for (const std::string& options : {weights, std::string(">E-NM-ITERATIONS: 0\n")}) {
    e2e_folder w;
    filled_example(w, cases[0].from, cases[0].to, options);
    const e2e_result r = w.run("1\nx\n");
    EXPECT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console,
                HasSubstr(" stretches filled in, not observed:\n" + question + " stop execution, time used:"));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr(question + "x    \n stop execution, time used:"));
    EXPECT_THAT(log, Not(HasSubstr(">start of the analysis")));
    for (const char* file : {"a_delta.dat", "residfn_00.dat", "drift.dat", "all_tides_out.dat"})
      EXPECT_FALSE(w.exists(file)) << file;
  }
}

// The example as it comes tells no stretch.
TEST(FilledStretchesRun, TheExampleHasNone) {
  for (const std::string& options : {std::string(), weights}) {
    e2e_folder w;
    w.copy_example();
    w.put("control/station.ini", w.file("control/station.ini") + options);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.console, Not(HasSubstr("straight line")));
    EXPECT_THAT(r.console, Not(HasSubstr("filled")));
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">Normal end of the program QOR/2006"));
  }
}

// A record of the marker-line format from 2023-01-01 00h: `n` data on the
// step `step_s` seconds, datum i written as value(i) (a text of up to 10
// columns).
std::string marker_record(int n, double step_s, const std::function<std::string(int)>& value) {
  std::string out = "synthetic record\nC" + std::string(79, '*') + "\n00000000 000000     1.000     1.000     0.000\n";
  for (int i = 0; i < n; ++i) {
    const long s = std::lround(i * step_s);
    const long day = s / 86400, hh = s % 86400 / 3600, mm = s % 3600 / 60, ss = s % 60;
    char date[64];
    std::snprintf(date, sizeof date, "202301%02ld %02ld%02ld%02ld", day + 1, hh, mm, ss);
    const std::string v = value(i);
    out += date + std::string(10 - std::min<std::size_t>(v.size(), 10), ' ') + v + "\n";
  }
  return out + "88888888\n";
}

// Tides of the four main waves at their periods with amplitudes amps (O1,
// K1, M2, S2), hours t: an independent signal, not the catalogue's.
double four_waves(double t, const std::array<double, 4>& amps) {
  const double speeds[] = {13.9430356, 15.0410686, 28.9841042, 30.0};
  const double phases[] = {0.3, 1.1, 2.0, 4.1};
  double s = 0.0;
  for (std::size_t k = 0; k < 4; ++k) s += amps[k] * std::cos(speeds[k] * t * M_PI / 180.0 + phases[k]);
  return s;
}

struct record_case {
  const char* what;
  double step_s;
  int days;
  double level;
  std::array<double, 4> amps;
  double noise, resolution;
  std::string options;  // the sampling step
};

// Records of smooth tides stored coarsely, 4 days at 1 minute, 10 days at
// 6 minutes.  Before, over 30 days: sea level at 1 cm told 988 stretches
// (noise-free) and 1325 (noise 3 mm) and gravity at 1 nm/s**2 with noise
// 0.2 told 2012, tilt at 0.1 mas with noise 0.02 told 1517, sea level at 6
// minutes 134: every window was left out under interval weights ("no time
// window is left for the observation equations"); sea level in mm with
// noise 1 told 55 and left 24 of 30 windows out, M2 9.8 MSD off.
const record_case records[] = {
    {"sea level, 1 min, 1 cm", 60, 4, 2000, {120, 150, 500, 200}, 0.0, 10.0, ">D-SAMPLING STEP: 1\n"},
    {"sea level, 1 min, 1 mm, noise 1 mm", 60, 4, 2000, {120, 150, 500, 200}, 1.0, 1.0, ">D-SAMPLING STEP: 1\n"},
    {"sea level, 6 min, 1 cm", 360, 10, 2000, {120, 150, 500, 200}, 1.0, 10.0, ">D-SAMPLING STEP: 6\n"},
    {"gravity, 1 min, 1 nm/s**2, noise 0.2", 60, 4, 5000, {310, 430, 520, 240}, 0.2, 1.0, ">D-SAMPLING STEP: 1\n"},
    {"tilt, 1 min, 0.1 mas", 60, 4, 100, {4, 5, 9.5, 4}, 0.0, 0.1, ">D-SAMPLING STEP: 1\n"},
    // The values of 1 cm times 2.5: on a grid of 25.
    {"sea level, 1 min, 1 cm, times 2.5 in the program", 60, 4, 2000, {120, 150, 500, 200}, 0.0, 10.0,
     ">D-SAMPLING STEP: 1\n>D-FACTOR-CHANNEL: 1 2.5\n"},
};

std::string value_text(double v, double resolution) {
  const int decimals = resolution < 1.0 ? static_cast<int>(std::lround(-std::log10(resolution))) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::round(v / resolution) * resolution);
  return text;
}

// The record of a case in the example's working folder, data from `fill_from` to
// `fill_to` (data numbers; none when equal) on the line between them.
void record_example(const e2e_folder& w, const record_case& c, int fill_from = 0, int fill_to = 0) {
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0.0, 1.0);
  const int n = static_cast<int>(c.days * 86400 / c.step_s);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i * c.step_s / 3600.0;
    v[static_cast<std::size_t>(i)] = std::round((c.level + 0.01 * t + four_waves(t, c.amps) + c.noise * noise(gen)) /
                                                c.resolution) * c.resolution;
  }
  for (int i = fill_from + 1; i < fill_to; ++i)
    v[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(fill_from)] +
                                     (v[static_cast<std::size_t>(fill_to)] - v[static_cast<std::size_t>(fill_from)]) *
                                         (i - fill_from) / (fill_to - fill_from);
  w.copy_example();
  w.put("data/station.dat",
        marker_record(n, c.step_s, [&](int i) { return value_text(v[static_cast<std::size_t>(i)], c.resolution); }));
  w.put("control/station.ini", w.file("control/station.ini") + weights + c.options);
}

// Under interval weights no stretch is told and no window left out: the
// results are those of the program without the search.
TEST(FilledStretchesRun, CoarseRecordsOfSmoothTidesTellNone) {
  for (const record_case& c : records) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    record_example(w, c);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.console, Not(HasSubstr("straight line")));
    EXPECT_THAT(r.console, Not(HasSubstr("filled")));
    EXPECT_THAT(r.console, Not(HasSubstr("eliminated:")));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr("eliminated data:  0.0%"));
    EXPECT_THAT(log, HasSubstr(std::to_string(c.days) + " intervals"));
    EXPECT_THAT(log, HasSubstr(">Normal end of the program QOR/2006"));
  }
}

// Half a day on a line in the one-minute records (the line between two
// real data, rounded to the record's resolution) is told, and the windows
// that hold it are left out.
TEST(FilledStretchesRun, HalfADayFilledInOneMinuteData) {
  for (const record_case& c : {records[0], records[3]}) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    // 2023-01-02 06h to 18h.
    record_example(w, c, 1800, 2520);
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    // The line from 06h to 18h, give or take a minute or two at its ends
    // where the data beside it lie on it to the resolution.
    EXPECT_EQ(count_of(r.console, " on a straight line to "), 1) << r.console;
    EXPECT_TRUE(std::regex_search(
        r.console, std::regex(R"( 7[12]\d data from 20230102 0(55[89]|60[01])00 to 20230102 18(00|01|02)00 on a straight line to )")))
        << r.console;
    EXPECT_THAT(r.console, HasSubstr("   the time windows that hold them are left out (interval weights)\n"));
    EXPECT_EQ(count_of(r.console, " window with filled data, eliminated:     2  2023.01.02.00.00.00 - 2023.01.02.23.59.00"), 1);
    EXPECT_EQ(count_of(r.console, "eliminated:"), 1);
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">Normal end of the program QOR/2006"));
  }
}

}  // namespace

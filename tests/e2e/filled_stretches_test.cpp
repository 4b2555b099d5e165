// Stretches filled by a line in the example station (delta 1.16 in every
// wave), as a user runs it: the data between two real data replaced by the
// straight line between them, kept with three decimals.  The run tells the
// stretch with its file, its epochs and its number of data and asks once
// whether to go on; under interval weights the windows that hold filled
// data are left out, each with its line, so that the tides come out within
// 3 MSD of the truth whatever the window noise the fill leaves.  Without
// interval weights nothing else changes; stopped, the run ends before the
// analysis.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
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
// `to` ("yyyymmdd hhmmss") on the straight line between those two, and the
// options `extra` added to its control file.
void filled_example(const e2e_folder& w, const std::string& from, const std::string& to, const std::string& extra) {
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
      std::snprintf(text, sizeof text, "%s %9.3f", lines[k].substr(0, 15).c_str(), v);
      out += std::string(text) + "\n";
    } else {
      out += lines[k] + "\n";
    }
  }
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + extra);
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
  std::string window;  // the line of the window left out, up to its noise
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
     " window with filled data, eliminated:    12  2023.01.12.00.00.00 - 2023.01.12.23.00.00  noise:"},
    // Before: noise 16.1 against 2.44, M2 1.15940 +- 0.00162 (four times
    // the MSD of the record without the fill).
    {"12 hours in the middle of window 40",
     "20230208 170000",
     "20230209 060000",
     weights,
     " data file 1 (data\\station.dat): 14 data from 20230208 170000 to 20230209 060000 on a straight line to 0.001\n",
     " window with filled data, eliminated:    40  2023.02.08.12.00.00 - 2023.02.09.11.00.00  noise:"},
    // Windows of 48 hours, half of window 6 filled.  Before: M2 1.15905 +-
    // 0.00221 (seven times the MSD of the record without the fill).
    {"a 48-hour window half filled",
     "20230111 230000",
     "20230112 220000",
     weights + ">F-twindow: 48\n",
     " data file 1 (data\\station.dat): 24 data from 20230111 230000 to 20230112 220000 on a straight line to 0.001\n",
     " window with filled data, eliminated:     6  2023.01.11.00.00.00 - 2023.01.12.23.00.00  noise:"},
};

TEST(FilledStretchesRun, WindowsWithFilledDataAreLeftOutUnderIntervalWeights) {
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    filled_example(w, c.from, c.to, c.options);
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
    // One window left out, none other.
    EXPECT_EQ(r.console.find("eliminated:"), r.console.rfind("eliminated:"));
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

}  // namespace

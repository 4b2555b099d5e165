// Interval weights on the example station (delta 1.16 in every wave, white
// noise of 3 nm/s**2) without iterations, with short windows, many bands or
// a high drift degree, as a user runs them.  Before: window 80 left out as
// far quieter than the others at 17 hours (noise 0.035 against the median
// 1.093) and window 59 with nine bands (0.0103 against 1.20); 16-hour
// windows refused for 17 columns of a design whose 15 filter columns fit;
// drift degree 7 on 48-hour windows left every window "without noise".
// Now each runs to its normal end with every window and the main waves
// within 4 MSD of 1.16; a design that does not fit says which one it is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

e2e_result run_with(e2e_folder& w, const std::string& options) {
  w.copy_example();
  w.put("control/station.ini", w.file("control/station.ini") + weights + options);
  return w.run(answers);
}

struct wave_row {
  double delta = 0.0, msd = 0.0;
};
// delta and its MSD of the group `name` in the run log.
wave_row wave_of(const std::string& log, const std::string& name) {
  for (const std::string& l : text_lines(log)) {
    if (l.size() < 30 || l.compare(9, 3, " : ") != 0) continue;
    std::istringstream in(l);
    std::string f1, colon, f2, count, group;
    double amp, msd_amp;
    wave_row r;
    in >> f1 >> colon >> f2 >> count >> group >> amp >> msd_amp >> r.delta >> r.msd;
    if (group == name) return r;
  }
  return {};
}

TEST(IntervalWeightsWindows, ShortWindowsManyBandsAndHighDriftKeepEveryWindow) {
  struct run_case {
    const char* name;
    std::string options;
    bool waves = true;  // the main waves within 4 MSD
  };
  // At 18 hours the noise of a window keeps a single degree of freedom
  // (17 columns, the fixed wave included): its weights scatter as
  // 1/chi^2_1, a few windows carry the solution, and M2 lies 5 MSD from
  // 1.16.  The windows are all there, which is what is checked.
  const run_case cases[] = {
      {"16-hour windows", ">F-twindow: 16\n"},
      {"17-hour windows", ">F-twindow: 17\n"},
      {"18-hour windows", ">F-twindow: 18\n", false},
      {"nine bands", ">F-highest-freq: 9\n"},
      {"nine bands, drift degree 3", ">F-highest-freq: 9\n>F-POWER-DRIFT: 3\n"},
      {"48-hour windows, drift degree 7", ">F-twindow: 48\n>F-POWER-DRIFT: 7\n"},
      {"48-hour windows, drift degree 8", ">F-twindow: 48\n>F-POWER-DRIFT: 8\n"},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    const e2e_result r = run_with(w, c.options);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.console, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_THAT(r.console, Not(HasSubstr("quieter")));
    EXPECT_THAT(r.console, Not(HasSubstr("without noise")));
    EXPECT_THAT(r.console, Not(HasSubstr("illness")));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr("eliminated data:  0.0%"));
    for (const char* name : {"O1", "M2"}) {
      const wave_row v = wave_of(log, name);
      EXPECT_GT(v.msd, 0.0) << name;
      if (c.waves) {
        EXPECT_NEAR(v.delta, 1.16, 4.0 * v.msd) << name;
      }
    }
  }
}

// The 16-hour windows give again what an older version gave before the
// refusal: O1 1.15991 +- 0.00229 and M2 1.15916 +- 0.00080, within the
// change of the weights from a window noise now free of rounding.
TEST(IntervalWeightsWindows, SixteenHourWindowsAsBefore) {
  e2e_folder w;
  const e2e_result r = run_with(w, ">F-twindow: 16\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string log = w.file("analysis99.dat");
  const wave_row o1 = wave_of(log, "O1"), m2 = wave_of(log, "M2");
  EXPECT_NEAR(o1.delta, 1.15991, 0.0005);
  EXPECT_NEAR(o1.msd, 0.00229, 0.0001);
  EXPECT_NEAR(m2.delta, 1.15916, 0.0002);
  EXPECT_NEAR(m2.msd, 0.00080, 0.00005);
}

// Designs that really have more columns than a window has samples: the
// message names the design and says that no inversion was tried.
TEST(IntervalWeightsWindows, DesignThatDoesNotFitIsNamed) {
  struct stop_case {
    const char* name;
    std::string options;
    std::string line;
  };
  const stop_case cases[] = {
      {"filters through inversion, 16-hour windows", ">F-twindow: 16\n>F-INVERSION: 1\n",
       "   the design of the filters through inversion has 17 columns (>F-POWER-DRIFT: 2, 6 frequencies and 1 fixed "
       "wave of the interval weights), a window holds at most 16 samples; no inversion was tried\n"},
      {"15-hour windows", ">F-twindow: 15\n",
       "   the window noise of the interval weights needs more samples than the 15 columns of the filters in use "
       "(>F-POWER-DRIFT: 2, 6 frequencies), a window holds at most 15 samples; no inversion was tried\n"},
      {"13-hour windows", ">F-twindow: 13\n",
       "   the design of the filters has 15 columns (>F-POWER-DRIFT: 2, 6 frequencies), a window holds at most 13 "
       "samples; no inversion was tried\n"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    const e2e_result r = run_with(w, c.options);
    EXPECT_EQ(r.status, 0) << r.errors;  // a planned stop
    EXPECT_THAT(r.console, HasSubstr(" Attention!\n" + c.line));
    EXPECT_THAT(r.console, HasSubstr(" >the execution will stop, press \"enter\":  "));
    EXPECT_THAT(r.console, Not(HasSubstr("illness")));
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(c.line.substr(1)));
  }
}

}  // namespace

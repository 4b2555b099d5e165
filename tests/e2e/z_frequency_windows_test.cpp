// Z frequencies against the time windows, as a user gives them: the zero
// line is seen through one level per window, one window every step, so a
// Z frequency (>Z-FREQUENCY:, cycles per year) whose period is not longer
// than twice the window step cannot be told from a constant or a slower
// term.  It is refused after the option files are read, with its line, its
// period and the window step, and the continue/stop question follows;
// continued, it is dropped and the run gives the results of the run
// without it.  The annual and semiannual frequencies, and the fortnightly
// one, pass with windows of 24 and 48 hours and with shifted windows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string question = " blank to continue or xxx to stop:  ";

// The example with the Z options of the zero line (no iterations, which
// the Z options exclude) and the lines `extra`.
void example_with(const e2e_folder& w, const std::string& extra) {
  w.copy_example();
  std::string ini;
  for (const std::string& l : text_lines(w.file("control/station.ini")))
    ini += (l.rfind(">E-NM-ITERATIONS:", 0) == 0 ? std::string(">E-NM-ITERATIONS: 0") : l) + "\n";
  w.put("control/station.ini", ini + ">Z-K-DEGREE-POLYN: 0\n" + extra);
}

// The rows of the tidal groups and of the zero line in the run log.
std::vector<std::string> result_rows(const std::string& log) {
  std::vector<std::string> rows;
  bool periodic = false;
  for (const std::string& l : text_lines(log)) {
    if (l.find("periodic components of the zero-line") != std::string::npos) periodic = true;
    if (l.compare(0, 14, " iteration nr:") == 0) periodic = false;
    if ((l.size() > 20 && l.compare(9, 3, " : ") == 0) || periodic || l.find("regression coeff.") != std::string::npos)
      rows.push_back(l);
  }
  return rows;
}

struct refused_case {
  const char* what;
  const char* window;       // the window line ("" the example's 24 hours)
  const char* frequencies;  // the >Z-FREQUENCY: lines, the first ones refused
  int nm_refused;
  std::vector<std::string> told;
  const char* kept;  // the frequency lines of the run without the refused ones
};

const refused_case refused[] = {
    {"1 and 2 cycles per day with windows of 24 hours",
     "",
     ">Z-FREQUENCY: 365.25\n>Z-FREQUENCY: 730.5\n",
     2,
     {" control\\station.ini, line 17: >Z-FREQUENCY: 365.25 (cycles per year): its period of 24.00 hours is not "
      "longer than twice the window step of 24 hours",
      "   the levels of the windows, one every 24 hours, see it as a constant or a slower term",
      " now this Z frequency will not be used:", question,
      " control\\station.ini, line 18: >Z-FREQUENCY: 730.5 (cycles per year): its period of 12.00 hours is not "
      "longer than twice the window step of 24 hours"},
     ""},
    {"a period just under twice the window step beside the annual frequency",
     "",
     ">Z-FREQUENCY: 183\n>Z-FREQUENCY: 1\n",
     1,
     {" control\\station.ini, line 17: >Z-FREQUENCY: 183 (cycles per year): its period of 47.90 hours is not "
      "longer than twice the window step of 24 hours"},
     ">Z-FREQUENCY: 1\n"},
    {"a period under 4 days with windows of 48 hours",
     ">F-twindow: 48\n",
     ">Z-FREQUENCY: 92\n>Z-FREQUENCY: 2\n",
     1,
     {" control\\station.ini, line 18: >Z-FREQUENCY: 92 (cycles per year): its period of 95.29 hours is not "
      "longer than twice the window step of 48 hours"},
     ">Z-FREQUENCY: 2\n"},
};

TEST(ZFrequencyWindows, RefusedThenDroppedOnContinue) {
  for (const refused_case& c : refused) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    example_with(w, std::string(c.window) + c.frequencies);
    const e2e_result r = w.run("1\n" + std::string(40, '\n'));
    ASSERT_EQ(r.status, 0) << r.console << r.errors;
    std::string told;
    for (const std::string& l : c.told) told += l == question ? l : l + "\n";
    EXPECT_THAT(r.console, HasSubstr(told));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_THAT(log, HasSubstr(c.told[0].substr(1)));
    EXPECT_THAT(log, Not(HasSubstr("********")));
    // Dropped, the frequency leaves the results of the run without it.
    e2e_folder without;
    example_with(without, std::string(c.window) + c.kept);
    ASSERT_EQ(without.run("1\n" + std::string(40, '\n')).status, 0);
    EXPECT_EQ(result_rows(log), result_rows(without.file("analysis99.dat")));
    EXPECT_FALSE(result_rows(log).empty());
  }
}

TEST(ZFrequencyWindows, StoppedAtTheQuestion) {
  e2e_folder w;
  example_with(w, ">Z-FREQUENCY: 365.25\n");
  const e2e_result r = w.run("1\nx\n");
  EXPECT_EQ(r.status, 0) << r.console << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" now this Z frequency will not be used:\n" + question + " stop execution"));
  EXPECT_FALSE(w.exists("a_delta.dat"));
}

// Ordinary Z frequencies are not refused: the annual, semiannual and
// fortnightly (26.1 cycles per year, 14 days) ones with windows of 24 and
// 48 hours, and 1 cycle per day with windows of 24 hours that start every
// 6 hours (a period of 24 hours, four window levels per cycle).
TEST(ZFrequencyWindows, OrdinaryFrequenciesPass) {
  const std::vector<std::string> runs = {
      ">Z-FREQUENCY: 1\n>Z-FREQUENCY: 2\n",
      ">F-twindow: 48\n>Z-FREQUENCY: 1\n>Z-FREQUENCY: 2\n>Z-FREQUENCY: 26.1\n",
      ">F-twindow: 24 12\n>Z-FREQUENCY: 1\n>Z-FREQUENCY: 2\n>Z-FREQUENCY: 26.1\n",
      ">F-twindow: 24 6\n>Z-FREQUENCY: 365.25\n",
  };
  for (const std::string& extra : runs) {
    SCOPED_TRACE(extra);
    e2e_folder w;
    example_with(w, extra);
    const e2e_result r = w.run("1\n" + std::string(40, '\n'));
    ASSERT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console, Not(HasSubstr("window step")));
    EXPECT_THAT(r.console, Not(HasSubstr("will not be used")));
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr("periodic components of the zero-line"));
  }
}

}  // namespace

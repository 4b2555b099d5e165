// The readings of the title page ("data used: ... readings") and the
// nmdata column of the cumulative files, as a user meets them: the data of
// the record that lie in the windows used, each datum once, whatever the
// windows' overlap.  The title page belongs to the first solution: windows
// of the bad-interval list are not used, windows eliminated in a later pass
// are; the cumulative row of each pass counts the windows of that pass.
// Oracle: the records of the example's data file (1435 hourly values, five
// hours missing).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;

// The records of date and value of a data file of the marker-line format.
int records_of(const std::string& text) {
  int n = 0;
  for (const std::string& l : qor::test::text_lines(text)) {
    int date = 0, time = 0;
    double value = 0;
    if (std::sscanf(l.c_str(), "%8d %6d %lf", &date, &time, &value) == 3 && date >= 19000101 && date != 88888888)
      ++n;
  }
  return n;
}

void replace(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string line_starting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return l;
  return "";
}

// The nmdata column of the run rows of a_delta.dat, pass by pass.
std::vector<int> nmdata_of_the_passes(const std::vector<std::string>& lines) {
  std::vector<int> v;
  for (const std::string& l : lines) {
    if (l.rfind("RUN_", 0) != 0 || l.rfind("RUN_NR", 0) == 0 || l.size() < 8 + 6 * 8 + 7) continue;
    v.push_back(std::stoi(l.substr(8 + 6 * 8, 7)));
  }
  return v;
}

struct readings_case {
  const char* what;
  std::function<void(const e2e_folder&)> edit;
  int readings;            // on the title page
  int intervals;           // windows of the title page
  std::vector<int> nmdata; // of a_delta.dat, pass 0 and pass 1
};

TEST(ReadingsUsed, TitlePageAndCumulativeRows) {
  const std::vector<readings_case> cases = {
      // The five-hour gap: the window at the end of the first block
      // reaches back into the one before it (formerly 61 x 24 = 1464).
      {"the example with its gap", [](const e2e_folder&) {}, 1435, 61, {1435, 1435}},
      // 24-hour windows every 12 hours: each datum lies in two windows
      // (formerly 118 x 24 = 2832).
      {"24-hour windows shifted by 12 hours",
       [](const e2e_folder& w) {
         std::string ini = w.file("control/station.ini");
         replace(ini, ">F-twindow: 24\n", ">F-twindow: 24 12\n>D-SAMPLING STEP: 60 60 2\n");
         w.put("control/station.ini", ini);
       },
       1435, 118, {1435, 1435}},
      // One window of the bad-interval list is used by no pass.
      {"a window of the bad-interval list",
       [](const e2e_folder& w) {
         w.put("control/station.ini", w.file("control/station.ini") + ">E-BADINT-LEVEL: 1\n");
         w.put("badint.dat", "   3     49     72  0  0  0  0  0\n");
       },
       1411, 61, {1411, 1411}},
      // A spike eliminates its window (2023-02-10 12:00 to 2023-02-11
      // 11:00) after pass 0: the title page keeps it, pass 1 does not.
      {"a window eliminated after pass 0",
       [](const e2e_folder& w) {
         std::string data = w.file("data/station.dat");
         const std::string key = "20230210 180000  ";
         const auto at = data.find(key);
         ASSERT_NE(at, std::string::npos);
         data.replace(at + key.size(), 8, "9999.000");
         w.put("data/station.dat", data);
       },
       1435, 61, {1435, 1411}},
  };
  for (const readings_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    w.copy_example();
    ASSERT_EQ(records_of(w.file("data/station.dat")), 1435);
    c.edit(w);
    const e2e_result r = w.run(w.file("answers.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    char expected[80];
    std::snprintf(expected, sizeof expected, "data used:   59.8 days, %6d readings, %5d intervals    2 blocks:",
                  c.readings, c.intervals);
    EXPECT_EQ(line_starting(w.file_lines("analysis99.dat"), "data used:"), expected);
    EXPECT_EQ(nmdata_of_the_passes(w.file_lines("a_delta.dat")), c.nmdata);
  }
}

}  // namespace

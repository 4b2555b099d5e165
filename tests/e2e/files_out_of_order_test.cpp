// Two data files of the example station selected in either order: the
// record they make is the same, from the earliest to the latest datum, so
// its grouping, its zero line and its results are the same.  d0.dat holds
// 400 hourly data from 2023-01-26 05h, d1.dat 500 from 2023-01-01 00h; each
// is analysed alone first (which writes its cache), then both are selected
// together, the earlier file first ("4 3") or the later one first ("3 4",
// told as files not in time order and continued).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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

// `count` data records of the example's data file from the record dated
// `from` on, with the file's header and end marker.
std::string example_part(const e2e_folder& w, const std::string& from, int count) {
  std::string out;
  bool header = true, started = false;
  int n = 0;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) {
    if (header || line.compare(0, 8, "00000000") == 0) {
      out += line + "\n";
      if (line.compare(0, 5, "C****") == 0) header = false;
      continue;
    }
    if (line.compare(0, 8, "88888888") == 0) break;
    started = started || line.compare(0, 15, from) == 0;
    if (started && n < count) {
      out += line + "\n";
      ++n;
    }
  }
  return out + "88888888\n";
}

std::string entry(const std::string& data, const std::string& folder) {
  return "control\\station.ini\n" + data + "\n" + folder + "\n" + folder + "\n";
}

// Entries 1 and 2 analyse d0 and d1 alone into the working folder, entries
// 3 and 4 are the same files for the run of both into merged\.
void prepare(const e2e_folder& w, const std::string& extra_options) {
  w.copy_example();
  w.put("control/station.ini", w.file("control/station.ini") + extra_options);
  w.put("data/d0.dat", example_part(w, "20230126 050000", 400));
  w.put("data/d1.dat", example_part(w, "20230101 000000", 500));
  w.put("a_list_files.inp", entry("data\\d0.dat", ".\\") + entry("data\\d1.dat", ".\\") +
                                entry("data\\d0.dat", "merged\\") + entry("data\\d1.dat", "merged\\") + "end\n");
  w.mkdir("merged");
  for (const char* alone : {"1\n", "2\n"}) {
    ASSERT_EQ(w.run(alone + std::string(40, '\n')).status, 0);
    std::filesystem::remove(w.path() / "analysis99.dat");
  }
}

// The rows of the results tables: the tidal groups ("f1 : f2" in columns
// 10 to 12) without their theoretical amplitude, which is that of the time
// origin (the first datum of the file selected first), and the lines of the
// zero line and of the noise.
std::vector<std::string> result_rows(const std::string& log) {
  // " 2023.01.21.10   2  29   -12.34567   +-    1.23456": the middle of the
  // record, the power and the coefficient of the zero line.
  static const std::regex zero_line_row(R"(^ \d{4}\.\d\d\.\d\d\.\d\d +\d+ +\d+ )");
  std::vector<std::string> rows;
  for (const std::string& l : text_lines(log)) {
    if (l.size() > 20 && l.compare(9, 3, " : ") == 0) {
      std::istringstream in(l);
      std::string field, row;
      for (int k = 0; in >> field; ++k)
        if (k != 5) row += field + " ";
      rows.push_back(row);
      continue;
    }
    if (l.find("global criterion AIC") != std::string::npos ||
        l.find("MSD under the assumption of white noise") != std::string::npos ||
        l.find(" record of ") == 0 || l.find("data used:") == 0 || std::regex_search(l, zero_line_row))
      rows.push_back(l);
  }
  return rows;
}

struct order_case {
  const char* what;
  const char* extra_options;  // lines added to control\station.ini
};

const order_case cases[] = {
    {"the example's options", ""},
    // The zero line of the window levels over the record, a polynomial of
    // degree 2 in (t - middle) / half length.
    {"a zero line of degree 2", ">E-NM-ITERATIONS: 0\n>Z-K-DEGREE-POLYN: 2\n"},
};

TEST(FilesOutOfOrder, BothOrdersGiveTheRecordOfTheSameLengthAndTheSameResults) {
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    prepare(w, c.extra_options);
    std::vector<std::string> rows[2];
    int n = 0;
    for (const char* selection : {"4 3", "3 4"}) {
      SCOPED_TRACE(selection);
      const e2e_result r = w.run(std::string(selection) + "\n" + std::string(40, '\n'));
      ASSERT_EQ(r.status, 0) << r.console << r.errors;
      const std::string log = w.file("merged/analysis99.dat");
      EXPECT_THAT(log, HasSubstr(">Normal end of the program QOR/2006"));
      if (std::strcmp(selection, "3 4") == 0) {
        EXPECT_THAT(r.console, HasSubstr(" the files are not in time order:"));
      }
      rows[n++] = result_rows(log);
      // The next run writes its own run log under the same name.
      std::filesystem::remove(w.path() / "merged" / "analysis99.dat");
    }
    // 37 days of data from 2023-01-01 00h to 2023-02-11 20h (41 days):
    // the grouping of records of 29 to 177 days, 13 groups from Q1 to M4.
    EXPECT_THAT(rows[0], ::testing::Contains(HasSubstr(" K1 ")));
    const auto nm_rows = std::count_if(rows[0].begin(), rows[0].end(),
                                       [](const std::string& l) { return l.find(" : ") != std::string::npos; });
    EXPECT_GT(nm_rows, 0);
    EXPECT_EQ(nm_rows % 13, 0);  // 13 groups in every pass
    EXPECT_EQ(rows[0], rows[1]);
  }
}

}  // namespace

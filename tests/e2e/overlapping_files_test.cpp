// Several data files of the example station analysed together, as a user
// runs them: each file is analysed alone once (which writes its cache),
// then the files are selected together and read from their caches.  A file
// that overlaps in time a file merged before it (the same file twice, two
// files sharing a day), or that lies before it, is told on the console and
// in the run log with both files and their spans, and the continue/stop
// question follows: continued, the run goes on as before; stopped, the run
// ends (status 0) before the analysis writes anything.  Files that follow
// each other are analysed without a word.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

// The records of the example's data file whose date text ("yyyymmdd
// hhmmss") lies from `from` to `to`, with the file's header and end marker.
std::string example_part(const e2e_folder& w, const std::string& from, const std::string& to) {
  std::string out;
  bool header = true;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) {
    if (header || line.compare(0, 8, "00000000") == 0) {
      out += line + "\n";
      if (line.compare(0, 5, "C****") == 0) header = false;
      continue;
    }
    if (line.compare(0, 8, "88888888") == 0) break;
    const std::string date = line.substr(0, 15);
    if (date >= from && date <= to) out += line + "\n";
  }
  return out + "88888888\n";
}

std::string entry(const std::string& data, const std::string& folder) {
  return "control\\station.ini\n" + data + "\n" + folder + "\n" + folder + "\n";
}

struct overlap_case {
  const char* what;
  const char* a_to;    // last record of data\a.dat (the first one of the example on)
  const char* b_from;  // first record of data\b.dat (up to the last one)
  bool same_file;      // both entries name data\station.dat instead
  const char* selection;
  std::vector<std::string> told;  // the message on the console, before the question
  // The title page's line "data used:" after a continued run: its days,
  // and its windows and blocks.
  std::array<const char*, 2> data_used;
};

const overlap_case cases[] = {
    {"the same file twice",
     "",
     "",
     true,
     "3 4",
     {" data file 2 (data\\station.dat) overlaps in time data file 1 (data\\station.dat) merged before it",
      "   file 1 from 20230101 000000 to 20230301 230000", "   file 2 from 20230101 000000 to 20230301 230000",
      "   both   from 20230101 000000 to 20230301 230000", " the series would hold these data twice:"},
     {"data used:  119.6 days,", "   122 intervals    4 blocks:"}},
    {"two files sharing a day",
     "20230131 230000",
     "20230131 000000",
     false,
     "3 4",
     {" data file 2 (data\\b.dat) overlaps in time data file 1 (data\\a.dat) merged before it",
      "   file 1 from 20230101 000000 to 20230131 230000", "   file 2 from 20230131 000000 to 20230301 230000",
      "   both   from 20230131 000000 to 20230131 230000", " the series would hold these data twice:"},
     {"data used:   60.8 days,", "    62 intervals    3 blocks:"}},
    {"two files that follow each other, the later one first",
     "20230131 230000",
     "20230201 000000",
     false,
     "4 3",
     {" data file 2 (data\\a.dat) starts before the end of data file 1 (data\\b.dat) merged before it",
      "   file 1 from 20230201 000000 to 20230301 230000", "   file 2 from 20230101 000000 to 20230131 230000",
      " the files are not in time order:"},
     {"data used:   59.8 days,", "    61 intervals    3 blocks:"}},
    {"two files that follow each other",
     "20230131 230000",
     "20230201 000000",
     false,
     "3 4",
     {},
     {"data used:   59.8 days,", "    61 intervals    3 blocks:"}},
};

// The example folder with the files of a case: entries 1 and 2 analyse
// them alone into the working folder, entries 3 and 4 are the same files
// with the folder merged\ for the run of both.  The single runs have
// written the caches.
void prepare(const e2e_folder& w, const overlap_case& c) {
  w.copy_example();
  std::string a = "data\\station.dat", b = a;
  if (!c.same_file) {
    w.put("data/a.dat", example_part(w, "00000000 000000", c.a_to));
    w.put("data/b.dat", example_part(w, c.b_from, "99999999 999999"));
    a = "data\\a.dat";
    b = "data\\b.dat";
  }
  w.put("a_list_files.inp", entry(a, ".\\") + entry(b, ".\\") + entry(a, "merged\\") + entry(b, "merged\\") + "end\n");
  w.mkdir("merged");
  for (const char* alone : {"1\n", "2\n"}) {
    ASSERT_EQ(w.run(alone + std::string(40, '\n')).status, 0);
    std::filesystem::remove(w.path() / "analysis99.dat");
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const std::string question = " blank to continue or xxx to stop:  ";

TEST(OverlappingFiles, ContinuedTheRunGoesOnAsBefore) {
  for (const overlap_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    prepare(w, c);
    // The selection, one answer for each question told, and the Enter of
    // the normal end: a question more would meet the end of the input.
    const std::string answers = std::string(c.selection) + "\n" + (c.told.empty() ? "" : "\n") + "\n";
    const e2e_result r = w.run(answers);
    EXPECT_EQ(r.status, 0) << r.console << r.errors;
    const std::string log = w.file("merged/analysis99.dat");
    if (c.told.empty()) {
      EXPECT_THAT(r.console, Not(HasSubstr("data file 2")));
      EXPECT_THAT(r.console, Not(HasSubstr(question)));
      EXPECT_THAT(log, Not(HasSubstr("data file 2")));
    } else {
      EXPECT_THAT(r.console, HasSubstr(joined(c.told) + question + " >start of the analysis"));
      // The run log holds the lines without the console's leading blank,
      // and the answer.
      std::string logged;
      for (const std::string& l : c.told) logged += l.substr(1) + "\n";
      EXPECT_THAT(log, HasSubstr(logged + question + "     \n"));
    }
    for (const char* part : c.data_used) EXPECT_THAT(log, HasSubstr(part));
    EXPECT_THAT(log, HasSubstr(">Normal end of the program QOR/2006"));
    EXPECT_TRUE(w.exists("merged/a_delta.dat"));
  }
}

TEST(OverlappingFiles, StoppedTheRunEndsBeforeTheAnalysis) {
  for (const overlap_case& c : cases) {
    if (c.told.empty()) continue;
    SCOPED_TRACE(c.what);
    e2e_folder w;
    prepare(w, c);
    const e2e_result r = w.run(std::string(c.selection) + "\nx\n");
    EXPECT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console, HasSubstr(joined(c.told) + question + " stop execution, time used:"));
    const std::string log = w.file("merged/analysis99.dat");
    EXPECT_THAT(log, HasSubstr(question + "x    \n stop execution, time used:"));
    EXPECT_THAT(log, Not(HasSubstr("data used:")));
    EXPECT_THAT(log, Not(HasSubstr(">start of the analysis")));
    EXPECT_FALSE(w.exists("merged/a_delta.dat"));
    EXPECT_FALSE(w.exists("merged/residfn_00.dat"));
  }
}

}  // namespace

// Records in the wrong place of the example's data file, as a user meets
// them: a marker-line file without its parameter record, one mistyped date
// far ahead, and a second header of the native format that puts the date
// past the end of the data lines.  Each run is compared with the run of the
// record as it should be, file by file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/native_station.hpp"
#include "e2e/same_results.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::differing_files;
using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

// The example's data file with its lines passed through `edit` (lines
// numbered from 1).
void edit_station(const e2e_folder& w, const std::function<std::string(int nr, const std::string& line)>& edit) {
  w.copy_example();
  std::string out;
  int nr = 0;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) out += edit(++nr, line);
  w.put("data/station.dat", out);
}

std::string data_used(const std::string& log) {
  for (const std::string& l : text_lines(log))
    if (l.rfind("data used:", 0) == 0) return l;
  return "";
}

// Line 10 of the example's data file is its parameter record
// "00000000 000000     1.000     1.000     0.000".  Without it, the first
// data record was taken for it and every value was multiplied by 4779.555
// (asterisks in ten result files after ">Normal end"); a 12-digit
// 999999999999 in its place was taken for a parameter record without a
// word.  Now each is told, and continued the run gives the example's
// results.
TEST(MisplacedRecords, MarkerFileWithoutItsParameterRecord) {
  struct row {
    const char* what;
    std::string in_place;  // the line put in the place of the parameter record ("" none)
    std::vector<std::string> told;
  };
  const row rows[] = {
      {"the first data record straight after the C**** line",
       "",
       {"data file data\\station.dat, line 10: the record after the C**** line must be the parameter record (factor of "
        "column 1, factor of column 2, time correction), but it is a data record: \"20230101 000000  4779.555\""}},
      {"a 12-digit 999999999999 line in its place",
       "999999999999",
       {"data file data\\station.dat, line 10: the record after the C**** line must be the parameter record (factor of "
        "column 1, factor of column 2, time correction), but it is the section break 99999999: \"999999999999\"",
        "data file data\\station.dat, line 11: the record after the section break 99999999 must be the parameter "
        "record (factor of column 1, factor of column 2, time correction), but it is a data record: \"20230101 "
        "000000  4779.555\""}},
  };
  e2e_folder example;
  example.copy_example();
  const e2e_result ex = example.run(answers);
  ASSERT_EQ(ex.status, 0) << ex.errors;
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    e2e_folder w;
    edit_station(w, [&](int nr, const std::string& line) {
      if (nr != 10) return line + "\n";
      return rw.in_place.empty() ? std::string() : rw.in_place + "\n";
    });
    const e2e_result r = w.run(answers);
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const std::string& t : rw.told) EXPECT_THAT(r.console, HasSubstr(" " + t + "\n"));
    EXPECT_THAT(r.console, HasSubstr("  continued, it is read as a data record, after the parameter record 1, 1, 0 "
                                     "(factors 1, no time correction)\n"));
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(rw.told.back()));
    EXPECT_THAT(differing_files(w, example, {"data/station.dat", "analysis99.dat"}), IsEmpty());
    EXPECT_THAT(w.file("drift.dat"), Not(HasSubstr("****")));
  }
}

// An hourly record of 2023 (the example's first 472 data in 483 lines)
// with line 204 dated 20520101 000000: the 278 records after it were each
// left out as "not after 20520101 000000" and the analysis ran on 8.0 of
// 19.6 days (193 readings).  Now only line 204 is left out: the run gives
// the results of the file without that line (471 readings in 19.6 days).
TEST(MisplacedRecords, OneMistypedDateLeavesOutOnlyItsRecord) {
  auto first_472 = [](int nr, const std::string& line) {
    if (nr <= 482) return line + "\n";
    return nr == 483 ? std::string("88888888\n") : std::string();
  };
  e2e_folder w, without;
  edit_station(w, [&](int nr, const std::string& line) {
    return nr == 204 ? "20520101 000000" + line.substr(15) + "\n" : first_472(nr, line);
  });
  edit_station(without, [&](int nr, const std::string& line) { return nr == 204 ? std::string() : first_472(nr, line); });
  ASSERT_EQ(text_lines(w.file("data/station.dat")).size(), 483u);
  const e2e_result r = w.run(answers), ref = without.run(answers);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(ref.status, 0) << ref.errors;
  EXPECT_THAT(r.console, HasSubstr(" data file data\\station.dat, line 204: the epoch 20520101 000000 lies ahead of "
                                   "20230109 020000 of line 205, which follows 20230109 000000 of the datum before "
                                   "it: the record of line 204 is left out, the records after it are kept\n"));
  EXPECT_THAT(r.console, Not(HasSubstr("is not after")));
  const std::string log = w.file("analysis99.dat");
  EXPECT_EQ(data_used(log), data_used(without.file("analysis99.dat")));
  EXPECT_THAT(data_used(log), HasSubstr("19.6 days,    471 readings"));
  EXPECT_THAT(differing_files(w, without, {"data/station.dat", "analysis99.dat", "qor_out.dat"}), IsEmpty());
  // qor_out.dat holds the record as a comment where it stood.
  EXPECT_THAT(w.file("qor_out.dat"), HasSubstr("\n*gap  \n*20520101 000000 3637.940 "));
}

// The native format with a second header "YYYY", 120 blanks, "MMDD" after
// the first 100 data lines: the data lines after it were skipped without a
// word (100 readings used).  Now they are told with the file, the first
// line, their count and the header's date columns.
TEST(MisplacedRecords, NativeDataLinesLeftWithoutADateAreTold) {
  e2e_folder w;
  qor::test::native_station(w, "YYYYMMDD HRMISE");
  std::vector<std::string> lines = text_lines(w.file("data/station.qor"));
  ASSERT_GT(lines.size(), 101u);
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 101) text += "YYYY" + std::string(120, ' ') + "MMDD\n";
    text += lines[k] + "\n";
  }
  w.put("data/station.qor", text);
  const int after = static_cast<int>(lines.size()) - 101;
  const e2e_result r = w.run(answers);
  ASSERT_EQ(r.status, 0) << r.errors;
  char told[160];
  std::snprintf(told, sizeof told, " data lines without a date skipped, first line:%8d, lines:%8d of file %s\n", 103,
                after, "data\\station.qor");
  const std::string layout =
      "  the header of line 102 puts the year in columns 1 to 4, the month in 125 to 126 and the day in 127 to 128\n";
  EXPECT_THAT(r.console, HasSubstr(std::string(told) + layout));
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(std::string(told) + layout));
  EXPECT_THAT(data_used(w.file("analysis99.dat")), HasSubstr("100 readings"));
}

}  // namespace

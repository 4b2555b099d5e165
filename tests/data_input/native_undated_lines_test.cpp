// Data lines of the native format that the header in force leaves without
// a date (its year, month or day columns blank in the line, or past its
// end) are skipped and told once per header: the file, the first of them,
// their count and the header's date columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::h2004;
using test::logged_run;
using test::read_with;

std::string hourly(int from, int to) {
  std::string s;
  for (int h = from; h <= to; ++h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "200401%02d %02d0000 %d.5\n", 1 + h / 24, h % 24, h);
    s += buf;
  }
  return s;
}

TEST(NativeUndatedLines, LinesWithoutTheirDateAreToldOncePerHeader) {
  const std::string head = "YYYYMMDD HRMISE\n";
  struct row {
    const char* what;
    std::string text;
    int kept;             // data read
    std::vector<std::string> told;  // the lines of the message, in order
  };
  const row rows[] = {
      {"a second header with the month and the day past the end of the lines",
       head + hourly(0, 3) + "YYYY" + std::string(120, ' ') + "MMDD\n" + hourly(4, 9),
       4,
       {" data lines without a date skipped, first line:       7, lines:       6 of file data.dat",
        "  the header of line 6 puts the year in columns 1 to 4, the month in 125 to 126 and the day in 127 to 128"}},
      {"blank day columns in two lines of the file, the lines between kept",
       head + hourly(0, 1) + "200401   020000 7.0\n" + hourly(2, 3) + "200401   050000 8.0\n" + hourly(4, 5),
       6,
       {" data lines without a date skipped, first line:       4, lines:       2 of file data.dat",
        "  the header of line 1 puts the year in columns 1 to 4, the month in 5 to 6 and the day in 7 to 8"}},
      {"lines cut short within their date",
       "YYYY MM DD HR\n" + std::string("2004 01 01 00  1.0\n") + "2004 01\n" + "2004\n" + "2004 01 01 01  2.0\n",
       2,
       {" data lines without a date skipped, first line:       3, lines:       2 of file data.dat",
        "  the header of line 1 puts the year in columns 1 to 4, the month in 6 to 7 and the day in 9 to 10"}},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    logged_run r;
    const auto res = read_with(r, "QOR", rw.text);
    EXPECT_EQ(res.fa.nmdata_file, rw.kept);
    std::string expected;
    for (const std::string& l : rw.told) expected += l + "\n";
    EXPECT_NE(r.console().find(expected), std::string::npos) << r.console();
    EXPECT_NE(r.log().find(expected), std::string::npos) << r.log();
  }
}

// Lines with their dates, and the lines that hold no value after a date
// (skipped as before), give no such message; a data line before any header
// stays a run-time input error.
TEST(NativeUndatedLines, DatedLinesAndLinesWithoutValuesGiveNoMessage) {
  logged_run r;
  const auto res = read_with(r, "QOR", "YYYYMMDD HRMISE\n" + hourly(0, 2) + "20040101 030000\n" + hourly(4, 5));
  EXPECT_EQ(res.fa.nmdata_file, 5);
  EXPECT_DOUBLE_EQ(res.fa.thr(1), h2004);
  EXPECT_EQ(r.console().find("without a date"), std::string::npos);
  logged_run e;
  EXPECT_THROW(read_with(e, "QOR", "20040101 000000 1\n"), io_error);
}

}  // namespace
}  // namespace qor

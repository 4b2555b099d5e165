// Edges shared by the data readers: epochs that do not go forward, the
// largest number of data of one file, time corrections beyond the stored
// hundredths, and records shorter than their layout.
//
// Epochs: hours since 1900 (2004-01-01 00:00 is 911640, Python datetime).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::h2004;
using test::hour_text;
using test::logged_run;
using test::marker_file;
using test::marker_record;
using test::read_with;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

// One datum of 2004-01-01 at hour h with the value v, as a line of each format.
std::string datum_line(const std::string& format, int h, int v) {
  char buf[96];
  if (format == "DAK") return marker_record(hour_text(h), {std::to_string(v)});
  if (format == "QOR") {
    std::snprintf(buf, sizeof buf, "200401%02d %02d0000 %d\n", 1 + h / 24, h % 24, v);
  } else if (format == "TOLMA") {
    std::snprintf(buf, sizeof buf, "%.10f %d\n", (h2004 + h) / 24.0, v);
  } else if (format == "SAN") {
    std::snprintf(buf, sizeof buf, "%.10f %d\n", 2004.0 + h / (366.0 * 24.0), v);  // 2004 has 366 days
  } else {  // JIR
    std::snprintf(buf, sizeof buf, "ST01    2004-01-%02d %02d:00:00     %10d\n", 1 + h / 24, h % 24, v);
  }
  return buf;
}

// A file of the format holding the data of `hours` with the values 1, 2, ...;
// `before` is the number of lines ahead of the first datum.
std::string file_of(const std::string& format, const std::vector<int>& hours, int& before) {
  std::string records;
  for (std::size_t k = 0; k < hours.size(); ++k) records += datum_line(format, hours[k], static_cast<int>(k) + 1);
  if (format == "DAK") {
    before = 3;
    return marker_file(records);
  }
  before = format == "QOR" ? 1 : format == "SAN" ? 1 : 0;
  if (format == "QOR") return "YYYYMMDD HRMISE\n" + records;
  if (format == "SAN") return "title\n" + records;
  return records;
}

// A datum whose epoch is not after that of the datum before it (going back,
// or equal) is reported with the file, its line and both dates, and left
// out; the data around it stay in their block.  Every reader.
TEST(ReaderEdges, EpochNotAfterTheDatumBeforeIsLeftOut) {
  for (const std::string format : {"DAK", "QOR", "TOLMA", "SAN", "JIR"}) {
    SCOPED_TRACE(format);
    int before = 0;
    const std::string text = file_of(format, {0, 1, 2, 1, 2, 3}, before);
    logged_run r("\n");  // the closing question of DATA_TOLMA
    const auto res = read_with(r, format, text);
    EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004, h2004 + 1, h2004 + 2, h2004 + 3}));
    const double f = format == "SAN" ? 100.0 : 1.0;
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1 * f, 2 * f, 3 * f, 6 * f}));
    EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 4}}));
    const std::string log = r.log();
    for (const auto& [k, date] : {std::pair{4, "20040101 010000"}, std::pair{5, "20040101 020000"}}) {
      const std::string msg = "data file data.dat, line " + std::to_string(before + k) + ": the epoch " + date +
                              " is not after 20040101 020000, the epoch of the datum before it: the record is left out";
      EXPECT_NE(r.console().find(" " + msg), std::string::npos) << r.console();
      EXPECT_NE(log.find(msg), std::string::npos) << log;
    }
  }
}

// The case seen: 40 good hours, a record dated back into them, a gap of 10
// hours and 40 more hours.  The record going back used to end block 1 at its
// own early epoch, so that the block looked 5 hours long and was deleted with
// its 40 good hours; the gap entry measured the step from it.
TEST(ReaderEdges, DateGoingBackKeepsTheBlockBeforeIt) {
  std::string records;
  for (int h = 0; h < 40; ++h) records += marker_record(hour_text(h % 24, h / 24), {"1"});
  records += marker_record(hour_text(5), {"9"});
  for (int h = 50; h < 90; ++h) records += marker_record(hour_text(h % 24, h / 24), {"1"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  EXPECT_EQ(res.fa.nmdata_file, 80);
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 40}, {41, 80}}));
  EXPECT_DOUBLE_EQ(res.fa.thr(40), h2004 + 39);
  const std::string log = r.log();
  EXPECT_NE(log.find("line 44: the epoch 20040101 050000 is not after 20040102 150000"), std::string::npos) << log;
  EXPECT_NE(log.find(" time gap in line:      45 betw:20040102 150000 - 20040103 020000"), std::string::npos) << log;
}

// One file holds at most 1,000,000 data (with nmdata_max above it): a further
// datum ends the reading with a message naming the file, the line and the
// limit, and the continue/stop question.  A file of exactly 1,000,000 data
// reads without a word.  With nmdata_max 1,000,000 the count of " the data
// are restricted to:" has room.
TEST(ReaderEdges, MillionDataOfOneFile) {
  constexpr int32_t million = 1000000;
  // 1,000,001 one-minute records; an end marker may stand before the last.
  std::string body;
  body.reserve(26u * (million + 2));
  idate6_t d{};
  for (int32_t k = 0; k <= million; ++k) {
    double t = h2004 + k / 60.0;
    DATEPOCH(-1, d, t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d%10d\n", d[0], d[1], d[2], d[3], d[4], d[5], k % 1000);
    body += buf;
  }
  const std::size_t last_record = body.rfind('\n', body.size() - 2) + 1;
  reader_options opt;
  opt.stepnogap = 1.0;
  opt.nmdata_max = million + 10;
  {
    logged_run r("\n");
    const auto res = read_with(r, "DAK", marker_file(body), opt);
    EXPECT_EQ(res.fa.nmdata_file, million);
    const std::string msg = "data file data.dat, line 1000004: one file holds at most 1000000 data, the reading of "
                            "the file ends here";
    EXPECT_NE(r.console().find(" " + msg + "\n blank to continue or xxx to stop:"), std::string::npos);
    EXPECT_NE(r.log().find(msg), std::string::npos);
  }
  {
    // Exactly one million: no message and no question (the keyboard is empty).
    logged_run r;
    const std::string exactly = body.substr(0, last_record) + "88888888\n" + body.substr(last_record);
    const auto res = read_with(r, "DAK", marker_file(exactly), opt);
    EXPECT_EQ(res.fa.nmdata_file, million);
    EXPECT_EQ(r.console().find("at most"), std::string::npos);
  }
  {
    logged_run r("\n");
    opt.nmdata_max = million;
    const auto res = read_with(r, "DAK", marker_file(body), opt);
    EXPECT_EQ(res.fa.nmdata_file, million);
    EXPECT_NE(r.console().find(" the data are restricted to: 1000000\n blank to continue or xxx to stop:"),
              std::string::npos);
    EXPECT_NE(r.log().find(" the data are restricted to: 1000000\n"), std::string::npos);
    EXPECT_EQ(r.console().find("at most"), std::string::npos);
  }
}

// A time correction is stored in hundredths of a second as a 32-bit
// integer: one beyond 21474836.47 s is a run-time error naming the file and
// the line, in the parameter records of the marker-line format and in the
// >TIME commands of the native formats; the limit itself is stored.
TEST(ReaderEdges, TimeCorrectionBeyondTheStoredHundredths) {
  const std::string rec = marker_record(hour_text(0), {"1"});
  struct row {
    const char* what;
    std::string format, text;
    int line;  // 0: no error
    int32_t itime;
  };
  const row rows[] = {
      {"parameter record", "DAK", marker_file(rec, "1.0|1.0|30000000."), 3, 0},
      {"parameter record after a section break", "DAK",
       marker_file(rec + marker_record("99999999", {}) + marker_record("", {"1", "1", "-21474837"}) + rec), 6, 0},
      {"the largest correction of its field", "DAK", marker_file(rec, "1.0|1.0|-21474836."), 0, 2147483600},
      {"native >TIME", "QOR", "YYYYMMDD HRMISE\n>TIME 21474836.48\n20040101 000000 1\n", 2, 0},
      {"native >TIME, the limit", "QOR", "YYYYMMDD HRMISE\n>TIME -21474836.47\n20040101 000000 1\n", 0, -2147483647},
      {"older native >TIME", "TOLMA", ">TIME 100000000000\n37985.0 1\n", 1, 0},
  };
  for (const auto& rw : rows) {
    SCOPED_TRACE(rw.what);
    logged_run r("\n");
    try {
      const auto res = read_with(r, rw.format, rw.text);
      EXPECT_EQ(rw.line, 0) << "no error";
      ASSERT_EQ(res.fa.nmdata_file, 1);
      EXPECT_EQ(res.fa.itime(1), rw.itime);
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(rw.line, 0) << m;
      EXPECT_NE(m.find("data file data.dat, line " + std::to_string(rw.line) + ": the time correction "),
                std::string::npos)
          << m;
      EXPECT_NE(m.find("does not fit the hundredths of a second that are stored"), std::string::npos) << m;
    }
  }
}

// A value that is no finite number (written as NaN or Inf, or beyond the
// reals after its factor) is a run-time error naming the file and the line:
// the analysis and the cache hold numbers only.  A value written as NaN or
// Inf is refused where it is read, naming its field; one that its factor
// carries beyond the reals where it is stored, naming the corrections.
TEST(ReaderEdges, ValuesThatAreNoNumbers) {
  struct row {
    const char* what;
    std::string format, text, fault;
    int line;
  };
  const row rows[] = {
      {"NaN in column 2", "DAK",
       marker_file(marker_record(hour_text(0), {"1", "2"}) + marker_record(hour_text(1), {"1", "NaN"})),
       "the value \"       NaN\" (column 26) is not a finite number", 5},
      {"-Infinity in column 2", "DAK", marker_file(marker_record(hour_text(0), {"1", "-Infinity"})),
       "the value \" -Infinity\" (column 26) is not a finite number", 4},
      // The value window looks at column 1: a NaN there is refused, not
      // taken for a value outside the window and dropped.
      {"NaN in column 1", "DAK",
       marker_file(marker_record(hour_text(0), {"1", "2"}) + marker_record(hour_text(1), {"NaN", "2"})),
       "the value \"       NaN\" (column 16) is not a finite number", 5},
      {"beyond the reals after the factor", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0e+10"}), "1.0e+300|1.0|0.0"),
       "the value of column 1 is inf after its corrections", 4},
  };
  for (const auto& rw : rows) {
    SCOPED_TRACE(rw.what);
    logged_run r;
    try {
      read_with(r, rw.format, rw.text);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("data file data.dat, line " + std::to_string(rw.line) + ": " + rw.fault), std::string::npos)
          << m;
    }
  }
}

// Records shorter than their fixed layout read blanks in the fields they do
// not reach (blanks read as 0), in the native, the dated single-value and
// the daily hourly-value formats; a field that is there but no number stays
// an error.
TEST(ReaderEdges, ShortRecordsReadBlanks) {
  {
    // Native: a line that ends within its date columns has no number left and is skipped.
    logged_run r;
    const auto res = read_with(r, "QOR", "YYYYMMDD HRMISE\n20040101 00\n20040101 010000 5\n");
    EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004 + 1}));
  }
  {
    // Native with channel fields: a line that ends before a field gives 0 there.
    logged_run r;
    const auto res =
        read_with(r, "QOR", "YYYYMMDD HRMISE  CH11111111 CH22222222\n20040101 12        4.25\n");
    EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004 + 12}));
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{4.25}));
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{0.0}));
  }
  {
    // Dated single values: a record cut within its minute field.
    logged_run r;
    const auto res = read_with(r, "JIR", "ST01    2004 01 01 10 3\nST01    2004 01 01 11\n");
    EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004 + 10.05, h2004 + 11}));
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{0.0, 0.0}));
  }
}

// Channel fields of the native format hold one value each, in its place: a
// blank field is 0 and the next field keeps its column; a field that holds a
// word, two numbers or a "*" is a run-time error naming the file, the line,
// the field and its columns (a word used to drop out, and the next field's
// value slid into its column).
TEST(ReaderEdges, NativeChannelFields) {
  const std::string hdr = "YYYYMMDD HRMISE  CH1111111 CH2222222\n";  // fields 18-26 and 28-36
  {
    logged_run r;
    const auto res = read_with(r, "QOR", hdr + "20040101 000000             511.515\n");
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{0.0}));
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{511.515}));
  }
  struct row {
    const char* what;
    std::string line, field;
  };
  const row rows[] = {
      {"a letter before the value", "20040101 000000  x140.000   511.515", "x140.000 "},
      {"two numbers in one field", "20040101 000000   140 0.1   511.515", " 140 0.1 "},
      {"a comment mark", "20040101 000000   140.000  *511.515", "*511.515 "},
  };
  for (const auto& rw : rows) {
    SCOPED_TRACE(rw.what);
    logged_run r;
    try {
      read_with(r, "QOR", hdr + "20040101 010000   1.0       2.0\n" + rw.line + "\n");
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("data file data.dat, line 3: the channel field \"" + rw.field + "\""), std::string::npos) << m;
      EXPECT_NE(m.find("is not a number in the line \"" + rw.line + "\""), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace qor

// The native text reader DATA_QOR.

#include <gtest/gtest.h>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::h2004;
using test::logged_run;
using test::read_with;

using blocks = std::vector<std::pair<int32_t, int32_t>>;

// A shared header naming the date fields in lower case. The tests below show that the reader takes
// lower-case tokens as readily as upper-case ones.
const std::string header = "yyyymmdd hrmise\n";

// Builds one data line per hour, from hour `from` to hour `to` inclusive, counted from 2004-01-01
// 00:00. The day is 1 + h / 24 and the hour is h % 24, so h = 25 gives "20040102 010000 " followed
// by `values`.
std::string hourly(int from, int to, const std::string& values = "1.0 2.0") {
  std::string s;
  for (int h = from; h <= to; ++h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "200401%02d %02d0000 ", 1 + h / 24, h % 24);
    s += buf + values + "\n";
  }
  return s;
}

TEST(DataQor, HeaderAndDataLines) {
  logged_run r;
  // The second line carries a third value, 7.0, which is not checked. The two epochs lie one hour
  // apart and form a single block 1-2, and the origin is the first epoch.
  const auto res = read_with(r, "QOR", header + "20040101 000000 1.5 -2.25\n20040101 010000 2.5 3.0 7.0\n");
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004, h2004 + 1}));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{-2.25, 3.0}));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 2}}));
  EXPECT_DOUBLE_EQ(res.t_origin, h2004);
}

// The header columns of the example header, each date field read alone.
TEST(DataQor, HeaderWithChannelFields) {
  // Each CH token's place in the header sets where its channel is read on data lines. The two
  // spaces before CH1 put it at column 18, and each token's width, ten characters, is the width of
  // its field.
  const std::string hdr = "YYYYMMDD HRMISE  CH11111111 CH22222222\n";
  // Channel 1 in columns 18-27, channel 2 in 29-38; text outside them is ignored.
  const std::string line = "20040203 040506 x   12.5000x    -3.250 99\n";
  logged_run r;
  const auto res = read_with(r, "QOR", hdr + line);
  ASSERT_EQ(res.fa.nmdata_file, 1);
  idate6_t d{2004, 2, 3, 4, 5, 6};
  double t = 0;
  // Direction 1 turns the date into hours since 1900, the same epoch the reader stores.
  DATEPOCH(1, d, t);
  EXPECT_DOUBLE_EQ(res.fa.thr(1), t);
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{12.5}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{-3.25}));
}

TEST(DataQor, FewerChannelFieldsThanColumnsGiveZero) {
  logged_run r;
  // CH111111 spans columns 17-24. The value 4.25 sits in columns 19-22 and is read, while 9.0
  // begins at column 25, outside every field. Column 2 has no field, so it reads 0.
  const auto res = read_with(r, "QOR", "YYYYMMDD HRMISE CH111111\n20040101 000000   4.25  9.0\n");
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{4.25}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{0.0}));
}

TEST(DataQor, TwoDigitYearsAndLowerCaseHeader) {
  struct row {
    const char* year;
    int32_t full;
  };
  // These rows pin the century: 98 and 12 fall in the 1900s, and 05 and 00 fall in the 2000s.
  const row rows[] = {{"98", 1998}, {"05", 2005}, {"12", 1912}, {"00", 2000}};
  for (const auto& rw : rows) {
    logged_run r;
    const auto res = read_with(r, "QOR", std::string("yymmdd hrmise\n") + rw.year + "0101 000000 1\n");
    idate6_t d{rw.full, 1, 1, 0, 0, 0};
    double t = 0;
    DATEPOCH(1, d, t);
    ASSERT_EQ(res.fa.nmdata_file, 1) << rw.year;
    EXPECT_DOUBLE_EQ(res.fa.thr(1), t) << rw.year;
  }
}

TEST(DataQor, HeaderWithoutTimeTokensPutsEveryDatumAtMidnight) {
  logged_run r;
  // HHMMSS is not one of the time tokens, so only the date is read. The epoch is therefore
  // 2004-01-02 00:00, which is h2004 + 24.
  const auto res = read_with(r, "QOR", "YYYYMMDD HHMMSS\n20040102 120000 5\n");
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004 + 24}));
  // The time digits lie outside the date span and are read as a value.
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{120000}));
}

// Commands, one row per case: the file body after the header, the values of
// column 1, the time corrections and the blocks.
TEST(DataQor, Commands) {
  struct row {
    const char* what;
    std::string body;
    std::vector<double> col1;
    std::vector<int32_t> itime;
    blocks b;
  };
  // Worked cases. Two >ADD 1 5 commands give 1+5=6 and then 1+5+5=11, whereas a repeated >MULT 1 2
  // gives 2 both times. >TIME stores hundredths, so 1.5 becomes 150 and -1.234 becomes -123. A
  // changed >TIME value starts a new block, but the same value repeated does not.
  const row rows[] = {
      {">ADD twice adds", ">ADD 1 5\n" + hourly(0, 0) + ">ADD 1 5\n" + hourly(1, 1), {6, 11}, {0, 0}, {{1, 1}, {2, 2}}},
      {">MULT is not cumulative", ">MULT 1 2\n" + hourly(0, 0) + ">mult 1 2\n" + hourly(1, 1), {2, 2}, {0, 0},
       {{1, 1}, {2, 2}}},
      {">TIME 0 changes nothing", ">TIME 0\n" + hourly(0, 1), {1, 1}, {0, 0}, {{1, 2}}},
      {">TIME 1.5", hourly(0, 0) + ">TIME 1.5\n" + hourly(1, 2), {1, 1, 1}, {0, 150, 150}, {{1, 1}, {2, 3}}},
      {">TIME -1.234 truncates toward zero", ">TIME -1.234\n" + hourly(0, 0), {1}, {-123}, {{1, 1}}},
      {">TIME same value again", ">TIME 2\n" + hourly(0, 0) + ">TIME 2\n" + hourly(1, 1), {1, 1}, {200, 200}, {{1, 2}}},
      {"!GAP is >GAP", hourly(0, 0) + "!GAP\n" + hourly(1, 1), {1, 1}, {0, 0}, {{1, 1}, {2, 2}}},
      {">VALUE skips", ">VALUE 2 9999\n" + hourly(0, 0) + hourly(1, 1, "7 9999") + hourly(2, 2), {1, 1}, {0, 0},
       {{1, 1}, {2, 2}}},
      {"blank lines ignored", hourly(0, 0) + "\n\n" + hourly(1, 1), {1, 1}, {0, 0}, {{1, 2}}},
      {">BLANK: blank lines break once", ">BLANK\n" + hourly(0, 0) + "\n   \n" + hourly(1, 1), {1, 1}, {0, 0},
       {{1, 1}, {2, 2}}},
      {"comments and other lines", "* comment\n-0.5 1\n.5 1\ntext\n" + hourly(0, 0), {1}, {0}, {{1, 1}}},
      {">END", hourly(0, 0) + ">END\n" + hourly(1, 1), {1}, {0}, {{1, 1}}},
      {"gap command first", ">GAP\n" + hourly(0, 1), {1, 1}, {0, 0}, {{1, 2}}},
      // A datum at the epoch of the one before it is left out (reported).
      {"an equal epoch is left out", hourly(0, 0) + hourly(0, 0), {1}, {0}, {{1, 1}}},
  };
  for (const auto& rw : rows) {
    // Each row gets a fresh run, so the commands of one row never carry into the next.
    logged_run r;
    const auto res = read_with(r, "QOR", header + rw.body);
    EXPECT_EQ(test::column_of(res.fa, 1), rw.col1) << rw.what;
    EXPECT_EQ(test::itimes_of(res.fa), rw.itime) << rw.what;
    EXPECT_EQ(test::blocks_of(res.fa), rw.b) << rw.what;
  }
}

TEST(DataQor, TimeAllShiftsEveryEpoch) {
  logged_run r;
  // >TIME ALL moves the epochs themselves: 3600 seconds puts hours 0 and 1 at h2004 + 1 and h2004
  // + 2.
  const auto res = read_with(r, "QOR", header + ">TIME ALL 3600\n" + hourly(0, 1));
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004 + 1, h2004 + 2}));
}

TEST(DataQor, ElapsedTimeMode) {
  struct row {
    const char* command;
    const char* lines;
    std::vector<double> epochs;
  };
  // The first elapsed value lands on the date given to >EPOCH, and the later values are offset by
  // their difference in the stated unit. In hours, 10 and 11 give h2004 and h2004 + 1. In minutes,
  // 0 and 30 give h2004 and h2004 + 0.5. In seconds, read from column 2, 7200 and 10800 give h2004
  // and h2004 + 1.
  const row rows[] = {
      {">EPOCH 1 2004 1 1 0 0 0", "10.0 5.1\n11.0 5.2\n", {h2004, h2004 + 1}},
      {">EPOCH 1 2004 1 1 0 0 0 MINUTE", "0 5.1\n30 5.2\n", {h2004, h2004 + 0.5}},
      {">EPOCH 2 2004 1 1 0 0 0 SECONDS", "5.1 7200\n5.2 10800\n", {h2004, h2004 + 1}},
  };
  for (const auto& rw : rows) {
    // A blank answer is given to the prompt, and the console shows nr_col_epoch: in every case.
    logged_run r("\n");
    const auto res = read_with(r, "QOR", std::string(rw.command) + "\n" + rw.lines);
    EXPECT_EQ(test::epochs_of(res.fa), rw.epochs) << rw.command;
    EXPECT_NE(r.console().find(" nr_col_epoch:"), std::string::npos);
  }
  logged_run r("\n");
  const auto res = read_with(r, "QOR", ">EPOCH 1 2004 1 1 0 0 0\n10.0 5.1\n11.0 5.2\n");
  // The elapsed column is kept as data alongside the other values.
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{10.0, 11.0}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{5.1, 5.2}));
}

TEST(DataQor, UnknownCommandAsksStop) {
  // The answer "co" keeps reading past the unknown command. The message shows the command
  // upper-cased, and the command still splits the data into blocks 1-1 and 2-2.
  logged_run r("co\n");
  const auto res = read_with(r, "QOR", header + hourly(0, 0) + ">FOO bar\n" + hourly(1, 1));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
  EXPECT_NE(r.console().find("  attention, there is not an option:\n >FOO BAR"), std::string::npos) << r.console();
}

TEST(DataQor, ColumnOutsideItsTableIsRefused) {
  logged_run r("\n\n");
  // Each refused column draws one question, so two blank answers are supplied. The limits differ
  // by command, 1 to 2 for >ADD and 1 to 20 for >MULT, and column 1 stays 1.
  const auto res = read_with(r, "QOR", header + ">ADD 3 5\n>MULT 21 2\n" + hourly(0, 1));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 1}));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 2}}));
  EXPECT_NE(r.console().find(" column 3 of this command is outside 1 to 2"), std::string::npos) << r.console();
  EXPECT_NE(r.console().find(" column 21 of this command is outside 1 to 20"), std::string::npos);
}

TEST(DataQor, BlockTableFullAsksAndThenEnds) {
  // A third block would exceed nmblocks_max = 2. After the blank answer reading ends, and the
  // third datum is not kept.
  logged_run r("\n\n");
  reader_options opt;
  opt.nmblocks_max = 2;
  const auto res = read_with(r, "QOR", header + hourly(0, 0) + ">GAP\n" + hourly(1, 1) + ">GAP\n" + hourly(2, 2), opt);
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
  EXPECT_EQ(res.fa.nmdata_file, 2);
}

TEST(DataQor, BadDatesAreRunTimeErrors) {
  struct row {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  // Without a header no date span is known, so the first row reports month 0. Every error is an
  // io_error that names the file and the line.
  const row rows[] = {
      {"data line before any header", "20040101 000000 1\n", {"data.dat", "line 1", "month 0"}},
      {"letters in a date field", header + "2004x101 000000 1\n", {"data.dat", "line 2", "2004x101"}},
      {"month 13", header + "20041301 000000 1\n", {"data.dat", "line 2", "month 13"}},
  };
  for (const auto& rw : rows) {
    logged_run r;
    try {
      read_with(r, "QOR", rw.text);
      ADD_FAILURE() << rw.what;
    } catch (const io_error& e) {
      for (const std::string& s : rw.expected)
        EXPECT_NE(std::string(e.what()).find(s), std::string::npos) << rw.what << ": " << e.what();
    }
  }
}

TEST(DataQor, LongLinesAreSplitWhole) {
  // A line of more than 130 characters: its values are all read.
  std::string line = "20040101 000000";
  // The line is 15 characters for the date, plus ten for each of columns 1-9, plus eleven for each
  // of columns 10-14, which comes to 160.
  for (int c = 1; c <= 14; ++c) line += "   " + std::to_string(c) + ".12345";
  logged_run r;
  reader_options opt;
  // This raises the column count to 14 so the last value has a column to go into.
  opt.nm_inp_columns = 14;
  const auto res = read_with(r, "QOR", header + line + "\n", opt);
  ASSERT_GT(line.size(), 130u);
  EXPECT_DOUBLE_EQ(res.fa.value(1, 14), 14.12345);
}

TEST(DataQor, StepsAtTheGapTolerance) {
  // Elapsed seconds: steps of 60, 60.000005, 60.0001 and 61 minutes (the
  // tolerance is 1e-5 minute).
  struct row {
    const char* second;
    int nmblocks;
  };
  // 3600.0003 s is 60.000005 min and lies within the tolerance, so it makes one block. 3600.006 s
  // is 60.0001 min and lies beyond it, so it makes two.
  const row rows[] = {{"3600", 1}, {"3600.0003", 1}, {"3600.006", 2}, {"3660", 2}};
  for (const auto& rw : rows) {
    logged_run r("\n");
    // The first datum, elapsed 0, sits at h2004, and the second follows it by the row's number of
    // seconds.
    const auto res = read_with(r, "QOR", std::string(">EPOCH 1 2004 1 1 0 0 0 SECONDS\n0 1\n") + rw.second + " 1\n");
    EXPECT_EQ(res.fa.nmblocks_file, rw.nmblocks) << rw.second;
  }
}

}  // namespace
}  // namespace qor

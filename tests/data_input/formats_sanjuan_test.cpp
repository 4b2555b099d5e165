// The reader of free-format station listings DATA_SANJUAN and its
// qor_out.dat.
//
// Expected epochs come from Python datetime (hours since 1900-01-01); the
// expected lines were written by gfortran 12 with the same layouts.

#include <gtest/gtest.h>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_result;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

// read_san writes the text to data.dat, sizes the file arrays from the options, opens the file on
// unit "inp" and lets DATA_SANJUAN fill the arrays and t_origin; every test reads through it, so
// each case is one complete file.
read_result read_san(logged_run& r, const std::string& text, const reader_options& opt = reader_options()) {
  test::write_file("data.dat", text);
  read_result out;
  out.fa.allocate(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  const int32_t unit = OPEN(r.ctx(), "inp", "data.dat ");
  DATA_SANJUAN(r.ctx(), opt, unit, out.fa, out.t_origin);
  return out;
}

// 103 years from 1900 give 103 × 8760 = 902280 hours, plus 25 leap days (1904 to 2000, 1900 not
// being one) × 24 = 600, so 902880.
constexpr double h2003 = 902880.0;  // 2003-01-01 00:00 (a common year of 8760 hours)

// Decimal year of hour k of 2003.
std::string hour_of_2003(int k, const std::string& value = "1.0") {
  char buf[48];
  // Eight decimals keep one hour apart: k = 24 gives 2003 + 24/8760 = 2003.00273973; the newline
  // makes each call one line of the file.
  std::snprintf(buf, sizeof buf, "%.8f %s\n", 2003.0 + k / 8760.0, value.c_str());
  return buf;
}

TEST(FormatsSanjuan, EpochAndValue) {
  struct row {
    const char* line;
    double hours;
    double value;
  };
  // Expected values are the file's value times 100 (1.234 gives 123.4). For 2004.5, the leap year
  // has 8784 hours, half is 4392, and 911640 + 4392 = 916032. The fractions 0.000057 and
  // 0.00005715 times 8760 give 0.4993 h and 0.5006 h, so the epoch rounds to the nearest hour.
  const row rows[] = {
      {"2004.5 1.234", 916032.0, 123.4},        // 2004-07-02 00:00, 2004 a leap year
      {"2003.0 0.5", h2003, 50.0},              // 2003-01-01 00:00
      {"2003.00005700 1", h2003, 100.0},        // 0.4993 h rounds down
      {"2003.5 1", h2003 + 4380.0, 100.0},      // 4380.0 h exactly
      {"2003.00005715 1", h2003 + 1.0, 100.0},  // 0.5006 h up
      {"  2003.5   -2.5   words 9", h2003 + 4380.0, -250.0},
  };
  for (const auto& rw : rows) {
    logged_run r;
    // The first line of the file is a title and is never read as a datum, so each row's line is
    // datum 1.
    const auto res = read_san(r, std::string("title\n") + rw.line + "\n");
    ASSERT_EQ(res.fa.nmdata_file, 1) << rw.line;
    EXPECT_DOUBLE_EQ(res.fa.thr(1), rw.hours) << rw.line;
    EXPECT_NEAR(res.fa.value(1, 1), rw.value, 1e-12) << rw.line;
    EXPECT_DOUBLE_EQ(res.fa.value(1, 2), 0.0) << rw.line;  // one value per line
    // Every row expects itime 0.
    EXPECT_EQ(res.fa.itime(1), 0) << rw.line;
  }
}

TEST(FormatsSanjuan, QorOutFileAndBlockTable) {
  logged_run r;
  std::string text = "Station San Juan, sea level\n";
  // 24 hourly data with values k.5, two blank lines, then hours 24 and 26: the blank lines and the
  // two-hour step each open a block, giving three blocks.
  for (int k = 0; k < 24; ++k) text += hour_of_2003(k, std::to_string(k) + ".5");
  text += "\n\n";
  text += hour_of_2003(24, "1") + hour_of_2003(26, "2");
  read_san(r, text);
  const auto lines = test::lines_of(r.written("qor_out.dat"));
  // Three header lines, 24 + 2 data lines and three gap lines: one for each blank line, one before
  // hour 26.
  ASSERT_EQ(lines.size(), 3u + 24u + 2u + 3u);
  EXPECT_EQ(lines[0], "yyyymmdd hrmise channel01    thours     tdays");
  EXPECT_EQ(lines[1], "output in qor format 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(lines[3], "20030101 000000    50.000      0.000     0.0000  2003.000000");
  EXPECT_EQ(lines[26], "20030101 230000  2350.000     23.000     0.9583  2003.002626");
  EXPECT_EQ(lines[27], ">gap  blank");
  EXPECT_EQ(lines[28], ">gap  blank");
  EXPECT_EQ(lines[30], ">gap  ");
  const std::string log = r.log();
  EXPECT_NE(log.find("<end program data_sanjuan, time:"), std::string::npos) << log;
  // Each row of the block table gives first and last datum, last minus first (23 for data 1 to
  // 24), then their hours after t_origin.
  EXPECT_NE(log.find("     1    24    23        0.00       23.00\n"
                     "    25    25     0       24.00       24.00\n"
                     "    26    26     0       26.00       26.00\n"),
            std::string::npos)
      << log;
}

TEST(FormatsSanjuan, LineKinds) {
  struct row {
    const char* what;
    std::string body;
    std::vector<double> col1;
    blocks b;
  };
  // Each row gives the file body after the title, the expected column 1 (1.0 stored as 100) and
  // the blocks as (first, last) datum pairs; in the third row 0.00001 × 8760 = 0.0876 h rounds to
  // hour 0.
  const row rows[] = {
      {"two blank lines open one block", hour_of_2003(0) + "\n\n" + hour_of_2003(1), {100, 100}, {{1, 1}, {2, 2}}},
      {"a two-hour step is a gap", hour_of_2003(0) + hour_of_2003(2), {100, 100}, {{1, 1}, {2, 2}}},
      // Epochs within half an hour fall on one hour: the second is left out.
      {"epochs within half an hour fall on one hour", hour_of_2003(0) + "2003.00001 2\n" + hour_of_2003(1),
       {100, 100}, {{1, 2}}},
      {"comments, words and ** lines are skipped",
       hour_of_2003(0) + "* comment\n**\n *x 5\nno numbers here\n" + hour_of_2003(1), {100, 100}, {{1, 2}}},
      {"a blank line before the first datum", "\n" + hour_of_2003(0), {100}, {{1, 1}}},
  };
  for (const auto& rw : rows) {
    logged_run r;
    const auto res = read_san(r, "title\n" + rw.body);
    EXPECT_EQ(test::column_of(res.fa, 1), rw.col1) << rw.what;
    EXPECT_EQ(test::blocks_of(res.fa), rw.b) << rw.what;
  }
}

TEST(FormatsSanjuan, Limits) {
  {
    reader_options opt;
    opt.nmdata_max = 2;
    logged_run r("\n");
    // Three data lines against room for two: two are stored and the console reports the limit; the
    // "\n" is the answer to the question asked there.
    const auto res = read_san(r, "t\n" + hour_of_2003(0) + hour_of_2003(1) + hour_of_2003(2), opt);
    EXPECT_EQ(res.fa.nmdata_file, 2);
    EXPECT_NE(r.console().find("the data are restricted to:"), std::string::npos);
  }
  {
    // The block table holds two blocks: the reading ends where a third would open.
    reader_options opt;
    opt.nmblocks_max = 2;
    logged_run r("\n");
    // Hours 0, 2 and 4 each start a block by the two-hour steps; at hour 4 the third block would
    // open, so only two data remain.
    const auto res = read_san(r, "t\n" + hour_of_2003(0) + hour_of_2003(2) + hour_of_2003(4) + hour_of_2003(5), opt);
    EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
    EXPECT_NE(r.console().find("nmblocks>=nmblocks_max:"), std::string::npos);
  }
}

TEST(FormatsSanjuan, BadInput) {
  struct row {
    const char* what;
    std::string text;
    const char* reason;
    const char* answers;
  };
  const row rows[] = {
      {"an empty file", "", "empty", ""},
      {"a line cut short", "t\n2003.5\n", "no value", ""},
      {"the year 0", "t\n0.5 1\n", "outside", "\n"},
      {"a year beyond the calendar", "t\n2060.5 1\n", "outside", ""},
      {"an absurd year", "t\n99999999999 1\n", "outside", ""},
  };
  for (const auto& rw : rows) {
    logged_run r(rw.answers);
    try {
      read_san(r, rw.text);
      ADD_FAILURE() << rw.what << ": no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("data.dat"), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find(rw.reason), std::string::npos) << rw.what << ": " << m;
      if (!rw.text.empty()) {
        EXPECT_NE(m.find("line 2"), std::string::npos) << rw.what << ": " << m;
      }
    }
  }
  // The year 0 is reported by the calendar first.
  logged_run r("\n");
  EXPECT_THROW(read_san(r, "t\n0.5 1\n"), io_error);
  EXPECT_NE(r.console().find("there is no year zero"), std::string::npos);
  // A title alone: no data.
  logged_run t;
  // A title without data lines ends without an error and with nmdata_file 0.
  EXPECT_EQ(read_san(t, "title only\n").fa.nmdata_file, 0);
}

TEST(FormatsSanjuan, RoundTripThroughTheNativeReader) {
  reader_options opt;
  opt.nm_inp_columns = 1;  // the format has one value column
  std::string text = "title\n";
  // Hours 0 to 3 and 7 to 8, a blank line, then 9 and 10: the four-hour step and the blank line
  // split the data into the three blocks checked at the end.
  for (int k : {0, 1, 2, 3, 7, 8}) text += hour_of_2003(k, std::to_string(k) + ".25");
  text += "\n" + hour_of_2003(9, "-1.5") + hour_of_2003(10, "0.333");
  logged_run r1;
  const auto first = read_san(r1, text, opt);
  const std::string qor_out = r1.written("qor_out.dat");
  logged_run r2;
  // qor_out.dat is read back by the QOR reader; values are compared within 0.0005 because that
  // file writes three decimals.
  const auto back = test::read_with(r2, "QOR", qor_out, opt);
  ASSERT_EQ(back.fa.nmdata_file, first.fa.nmdata_file) << qor_out;
  EXPECT_EQ(test::epochs_of(back.fa), test::epochs_of(first.fa));
  EXPECT_EQ(test::itimes_of(back.fa), test::itimes_of(first.fa));
  EXPECT_EQ(test::blocks_of(back.fa), test::blocks_of(first.fa));
  for (int32_t i = 1; i <= first.fa.nmdata_file; ++i)
    EXPECT_NEAR(back.fa.value(i, 1), first.fa.value(i, 1), 0.0005) << "datum " << i;
  EXPECT_EQ(first.fa.nmblocks_file, 3);
}

}  // namespace
}  // namespace qor

// The reader of dated single-value listings DATA_JIR and its qor_out.dat.
//
// Expected epochs come from Python datetime (hours since 1900-01-01); the
// expected qor_out.dat lines were written by gfortran 12 with the same
// layouts; the fields of a record are placed by column.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_result;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

// Each call rewrites data.dat, sizes the arrays from the same options the reader gets, opens the
// file on an "inp" unit and lets DATA_JIR fill the arrays and the time origin, so every row of a
// table starts from a fresh file.
read_result read_jir(logged_run& r, const std::string& text, const reader_options& opt = reader_options()) {
  test::write_file("data.dat", text);
  read_result out;
  out.fa.allocate(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  const int32_t unit = OPEN(r.ctx(), "inp", "data.dat ");
  DATA_JIR(r.ctx(), opt, unit, out.fa, out.t_origin);
  return out;
}

// A record: station text in columns 1-8, "yyyy-mm-dd hh:mi:se" in 9-27, the
// value right-justified in 33-42.
std::string record(const char* date19, const std::string& value, const char* station = "ST01    ") {
  // The station (8 columns) and the date (19 columns) end in column 27; resizing to 32 blanks out
  // columns 28 to 32, and the value is padded on the left to 10 characters, so "12.345" gets four
  // blanks and ends in column 42; an empty value leaves the field all blanks.
  std::string r = std::string(station) + date19;
  r.resize(32, ' ');
  r += std::string(10 - value.size(), ' ') + value;
  return r + "\n";
}

// Hour h of 2004-03-15.
std::string hour_record(int h, const std::string& value) {
  char d[24];
  // The buffer holds the 19 characters and the terminating zero; h = 5 gives "2004-03-15
  // 05:00:00".
  std::snprintf(d, sizeof d, "2004-03-15 %02d:00:00", h);
  return record(d, value);
}

constexpr double h20040315 = 913416.0;  // 2004-03-15 00:00

TEST(FormatsJir, RecordFields) {
  struct row {
    std::string rec;
    double hours;
    double value;
  };
  // The rows check by column: 10:30 is 913416 + 10.5 hours, and "1  3  0" is 1 hour 3 minutes, so
  // 1 + 3/60 = 1.05 hours after midnight; a blank value field reads as 0.
  const row rows[] = {
      {record("2004-03-15 10:30:00", "12.345"), 913426.5, 12.345},
      {record("2004-03-15 10:30:00", "1234"), 913426.5, 1234.0},      // no point: a whole number
      {record("2004-03-15 10:30:00", "-0.5"), 913426.5, -0.5},
      {record("  04/03/15 10:30:00", "7"), 913426.5, 7.0},            // a two-digit year, other separators
      {"ST01    2004  3 15  1  3  0\n", h20040315 + 1.05, 0.0},       // blank separators, a blank value
      {"ST01    2004 3  15 1  3  0 \n", h20040315 + 1.05, 0.0},       // "3 " and "1 " read as 3 and 1
  };
  for (const auto& rw : rows) {
    logged_run r;
    const auto res = read_jir(r, rw.rec);
    ASSERT_EQ(res.fa.nmdata_file, 1) << rw.rec;
    EXPECT_NEAR(res.fa.thr(1), rw.hours, 1e-9) << rw.rec;
    EXPECT_DOUBLE_EQ(res.fa.value(1, 1), rw.value) << rw.rec;
    EXPECT_DOUBLE_EQ(res.fa.value(1, 2), 0.0) << rw.rec;  // the format has one value
    // Each datum read from this format has an itime of 0.
    EXPECT_EQ(res.fa.itime(1), 0) << rw.rec;
  }
}

TEST(FormatsJir, QorOutFile) {
  logged_run r;
  // The comment line and the empty line between the two records are skipped, so the second record
  // is datum 2 and lies 1 hour (1/24 = 0.042 days) after the first.
  read_jir(r, "* station ST01\n" + record("2004-03-15 10:30:00", "12.345") + "\n" +
                  record("2004-03-15 11:30:00", "-1.5"));
  const auto lines = test::lines_of(r.written("qor_out.dat"));
  // Even with one value per record, the second channel is written, as zeros.
  const std::vector<std::string> expected = {
      "yyyymmdd hrmise channel01 channel02      thours       tdays      tyears",
      "output in qor format 14.12.2026, 09h 05m 07sec",
      "20040315 103000    12.345     0.000       0.000       0.000  2004.203381",
      "20040315 113000    -1.500     0.000       1.000       0.042  2004.203495",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_NE(r.log().find(">output file: qor_out.dat"), std::string::npos);
}

TEST(FormatsJir, BlocksAndGaps) {
  struct row {
    const char* what;
    std::string body;
    blocks b;
    int gap_lines;
  };
  // Blocks are (first, last) index pairs; a missing hour closes the block before it and writes one
  // gap line, and a second record with an equal epoch is dropped rather than opening a block.
  const row rows[] = {
      {"hourly data", hour_record(0, "1") + hour_record(1, "2") + hour_record(2, "3"), {{1, 3}}, 0},
      {"one missing hour", hour_record(0, "1") + hour_record(2, "2") + hour_record(3, "3"), {{1, 1}, {2, 3}}, 1},
      {"blank and comment records", "\n* x\n" + hour_record(0, "1") + "   \n" + hour_record(1, "2"), {{1, 2}}, 0},
      // With "-" and ":" between its fields a date is no number: a record
      // without its value holds none and is skipped.
      {"a record without its value", hour_record(0, "1") + record("2004-03-15 01:00:00", "") + hour_record(2, "3"),
       {{1, 1}, {2, 2}}, 1},
      {"an equal epoch is left out", hour_record(5, "1") + hour_record(5, "2"), {{1, 1}}, 0},
  };
  for (const auto& rw : rows) {
    logged_run r;
    const auto res = read_jir(r, rw.body);
    EXPECT_EQ(test::blocks_of(res.fa), rw.b) << rw.what;
    const std::string out = r.written("qor_out.dat");
    int n = 0;
    // Adding the comparison counts the lines that are exactly the gap text.
    for (const auto& l : test::lines_of(out)) n += l == ">gap due to time sequence";
    EXPECT_EQ(n, rw.gap_lines) << rw.what;
  }
}

TEST(FormatsJir, HourSelectionIsNotApplied) {
  reader_options opt;
  opt.nhour_step = 3;
  logged_run r;
  // With nhour_step 3 all three hourly records are still kept.
  const auto res = read_jir(r, hour_record(0, "1") + hour_record(1, "2") + hour_record(2, "3"), opt);
  EXPECT_EQ(res.fa.nmdata_file, 3);
}

TEST(FormatsJir, TestWavesAreAddedAndListed) {
  reader_options opt;
  opt.nm_artif_w = 1;
  opt.wangv_artif_w[0] = 30.0;
  opt.amplit_artif_w[0] = 10.0;
  logged_run r;
  // The wave of 10 units at 30 degrees per hour is added from the first datum on: hour 0 gives cos
  // 0 = 1, so 1 + 10 = 11; hour 2 gives 60 degrees; hour 3 gives 90 degrees, whose cosine leaves
  // the value at 3 within 1e-12.
  const auto res = read_jir(r, hour_record(0, "1") + hour_record(2, "2") + hour_record(3, "3"), opt);
  EXPECT_DOUBLE_EQ(res.fa.value(1, 1), 11.0);
  EXPECT_NEAR(res.fa.value(2, 1), 2.0 + 10.0 * std::cos(60.0 * std::numbers::pi / 180.0), 1e-12);
  EXPECT_NEAR(res.fa.value(3, 1), 3.0, 1e-12);  // cos 90 deg
  const auto lines = test::lines_of(r.written("qor_out.dat"));
  ASSERT_GE(lines.size(), 4u);
  // The header and title come first, then the list of added waves, and the data lines follow it.
  EXPECT_EQ(lines[2], " Attention, added waves:");
  EXPECT_EQ(lines[3], "* 01   30.0000000000");
  EXPECT_EQ(lines[4].substr(0, 25), "20040315 000000    11.000");
}

TEST(FormatsJir, Limits) {
  {
    reader_options opt;
    opt.nmdata_max = 2;
    // The blank answer accepts the restriction, so reading stops after nmdata_max = 2 data.
    logged_run r("\n");
    const auto res = read_jir(r, hour_record(0, "1") + hour_record(1, "2") + hour_record(2, "3"), opt);
    EXPECT_EQ(res.fa.nmdata_file, 2);
    EXPECT_NE(r.console().find("the data are restricted to:"), std::string::npos);
  }
  {
    // Two places in the block table: asked when the last is taken, and the
    // reading ends when a third block would open.
    reader_options opt;
    opt.nmblocks_max = 2;
    logged_run r("\n\n");
    // Hours 0, 2 and 4 are each one block, as the hour between them is missing; the two answers go
    // to the questions that this case raises.
    const auto res = read_jir(r, hour_record(0, "1") + hour_record(2, "2") + hour_record(4, "3"), opt);
    EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
    EXPECT_NE(r.console().find("nmblocks>=nmblocks_max:"), std::string::npos);
  }
  {
    reader_options opt;
    opt.nm_inp_columns = 21;
    // Even with the answer "co" the run stops: 21 input columns exceed what the reader holds.
    logged_run r("co\n");
    EXPECT_THROW(read_jir(r, hour_record(0, "1"), opt), planned_stop);
    EXPECT_NE(r.console().find("raise nm_inp_columns_max in data_jir"), std::string::npos);
  }
}

// Bad records: each one a run-time input error naming the file, the line
// and the text.
TEST(FormatsJir, BadInput) {
  struct row {
    const char* what;
    std::string bad;
    const char* reason;
  };
  const row rows[] = {
      {"letters in a date field", record("2004-0x-15 10:30:00", "1"), "cannot read"},
      {"a text line", "station ST01, gravity in nm/s**2 from 2004\n", "cannot read"},
      {"a malformed value", record("2004-03-15 10:30:00", "1.2.3"), "cannot read"},
      {"a month that does not exist", record("2004-13-15 10:30:00", "1"), "month 13"},
      {"a year outside the calendar", record("2060-01-15 10:30:00", "1"), "year 2060"},
  };
  for (const auto& rw : rows) {
    logged_run r;
    try {
      read_jir(r, hour_record(0, "1") + rw.bad);
      ADD_FAILURE() << rw.what << ": no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("data.dat"), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find("line 2"), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find(rw.reason), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find(rw.bad.substr(0, rw.bad.size() - 1)), std::string::npos) << rw.what << ": " << m;
    }
  }
  // A file without data.
  logged_run r;
  // With no datum read, the time origin keeps its unset value.
  const auto res = read_jir(r, "* only a comment\n\n");
  EXPECT_EQ(res.fa.nmdata_file, 0);
  EXPECT_DOUBLE_EQ(res.t_origin, t_not_set);
}

TEST(FormatsJir, RoundTripThroughTheNativeReader) {
  reader_options opt;
  opt.nm_artif_w = 2;
  opt.wangv_artif_w[0] = 28.9841042;
  opt.wangv_artif_w[1] = 15.0410686;
  opt.amplit_artif_w[0] = 10.0;
  opt.amplit_artif_w[1] = 5.0;
  std::string text = "* listing\n";
  // Hours 3 to 4 and 9 to 11 are missing, so three blocks are expected; the values are 100 + 3h
  // plus .125, e.g. h = 5 gives "115.125".
  for (int h : {0, 1, 2, 5, 6, 7, 8, 12, 13}) text += hour_record(h, std::to_string(100 + 3 * h) + ".125");
  // The half-past record with seconds checks that an epoch off the full hour survives the written
  // date and time fields.
  text += record("2004-03-15 13:30:20", "-7.5");
  logged_run r1;
  const auto first = read_jir(r1, text, opt);
  const std::string qor_out = r1.written("qor_out.dat");

  logged_run r2;
  // The native reader reads qor_out.dat back with default options, and its epochs, itimes, blocks
  // and time origin must equal those of the first read.
  const auto back = test::read_with(r2, "QOR", qor_out);
  ASSERT_EQ(back.fa.nmdata_file, first.fa.nmdata_file) << qor_out;
  EXPECT_EQ(test::epochs_of(back.fa), test::epochs_of(first.fa));
  EXPECT_EQ(test::itimes_of(back.fa), test::itimes_of(first.fa));
  EXPECT_EQ(test::blocks_of(back.fa), test::blocks_of(first.fa));
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t i = 1; i <= first.fa.nmdata_file; ++i)
      EXPECT_NEAR(back.fa.value(i, c), first.fa.value(i, c), 0.0005) << "datum " << i << " column " << c;
  EXPECT_DOUBLE_EQ(back.t_origin, first.t_origin);
  EXPECT_EQ(first.fa.nmblocks_file, 3);
}

}  // namespace
}  // namespace qor

// The marker-line reader DATA_DAK and its qor_out.dat.

#include <gtest/gtest.h>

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

// Offsets, a section break with new factors and a time correction, the end
// marker: the example worked by hand.
TEST(DataDak, SectionsOffsetsAndFactors) {
  // The record after the 99999999 break sets the factors 2 and 0 (read as 1) and a correction of
  // -1.5 s, so the time correction is 150 from the fifth datum on. The 3.5 offset of column 2 from
  // the 77777777 record stays in force across the break, so 50 becomes 53.5, while column 1 gives
  // 5 * 2 = 10 and 6 * 2 = 12. The datum after 88888888 is never read.
  const std::string records = marker_record(hour_text(0), {"1.0", "10.0"}) + marker_record(hour_text(1), {"2.0", "20.0"}) +
                              marker_record(hour_text(2), {"3.0", "30.0"}) + marker_record("77777777", {"0", "3.5"}) +
                              marker_record(hour_text(3), {"4.0", "40.0"}) + marker_record("99999999", {}) +
                              marker_record("", {"2.0", "0.0", "-1.5"}) + marker_record(hour_text(4), {"5.0", "50.0"}) +
                              marker_record(hour_text(5), {"6.0", "60.0"}) + "88888888\n" +
                              marker_record(hour_text(6), {"7.0", "70.0"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  // Six epochs only: the seventh record lies past the end marker.
  EXPECT_EQ(test::epochs_of(res.fa),
            (std::vector<double>{h2004, h2004 + 1, h2004 + 2, h2004 + 3, h2004 + 4, h2004 + 5}));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 2, 3, 4, 10, 12}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{10, 20, 30, 43.5, 53.5, 63.5}));
  EXPECT_EQ(test::itimes_of(res.fa), (std::vector<int32_t>{0, 0, 0, 0, 150, 150}));
  // The section break closes the first block after four data, while the offset record before the
  // fourth datum opens no block.
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 4}, {5, 6}}));
  // The time origin is the epoch of the first datum read.
  EXPECT_DOUBLE_EQ(res.t_origin, h2004);
}

TEST(DataDak, ParameterRecordFactorsZeroMeanOne) {
  // Factors 0 and 0, correction 2.5 s: factors 1, time_add_sec -2.5 (-250).
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1.5", "2.5"}), "0|0|2.5"));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1.5}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{2.5}));
  EXPECT_EQ(test::itimes_of(res.fa), (std::vector<int32_t>{-250}));
}

TEST(DataDak, ParameterRecordTimeCorrectionIsReadWithOneColumn) {
  logged_run r;
  reader_options opt;
  opt.nm_inp_columns = 1;
  // The parameter record is read in full even with a single data column, so its third field still
  // sets the time correction.
  const auto res = read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1.5"}), "1|1|-2.3"), opt);
  // In double arithmetic 2.3 times 100 lies just below 230, so the truncation gives 229 and not
  // 230.
  EXPECT_EQ(test::itimes_of(res.fa), (std::vector<int32_t>{229}));  // 2.3 s * 100 truncated
}

TEST(DataDak, OffsetsAccumulateAndOpenNoBlock) {
  // The second offset record leaves column 1 blank, which adds nothing, and adds 1.5 to column 2
  // on top of the earlier 3.5: 1, then 1 + 3.5 = 4.5, then 4.5 + 1.5 = 6.0.
  const std::string records = marker_record(hour_text(0), {"1", "1"}) + marker_record("77777777", {"0", "3.5"}) +
                              marker_record(hour_text(1), {"1", "1"}) + marker_record("77777777", {"", "1.5"}) +
                              marker_record(hour_text(2), {"1", "1"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{1, 4.5, 6.0}));
  // The offset records leave the three data in a single block.
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 3}}));
}

TEST(DataDak, SectionBreakFollowedByTheEndMarker) {
  // The end marker stands where the parameter record of the new section would be, and it still
  // ends the reading: the datum after it is not read.
  const std::string records = marker_record(hour_text(0), {"1"}) + marker_record("99999999", {}) + "88888888\n" +
                              marker_record(hour_text(1), {"1"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  EXPECT_EQ(res.fa.nmdata_file, 1);
}

TEST(DataDak, FieldWithoutPointIsAWholeNumber) {
  logged_run r;
  // Fields without a decimal point are expected as the plain integers they show, negative ones
  // included.
  const auto res = read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1234", "-5"})));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1234}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{-5}));
}

TEST(DataDak, ChannelFactorsAndWavesAfterThem) {
  logged_run r;
  reader_options opt;
  // factor_channels is indexed from zero, so index 1 scales column 2.
  opt.factor_channels[1] = -2.0;
  opt.nm_artif_w = 1;
  opt.amplit_artif_w[0] = 10.0;
  opt.wangv_artif_w[0] = 15.0;
  const std::string records = marker_record(hour_text(0), {"1", "1"}) + marker_record(hour_text(6), {"1", "1"});
  // The parameter record 3|1|0 gives column 1 the file factor 3 and column 2 the factor 1, with no
  // time correction; the test wave is expected on column 1 only.
  const auto res = read_with(r, "DAK", marker_file(records, "3|1|0"), opt);
  // 3 * 1 + 10 cos(0) at the first datum; 15 deg/h over 6 h is 90 deg.
  EXPECT_DOUBLE_EQ(res.fa.value(1, 1), 13.0);
  // The cosine of 90 degrees is not exactly zero in double arithmetic, so the second datum is
  // compared within a tolerance.
  EXPECT_NEAR(res.fa.value(2, 1), 3.0, 1e-12);
  // Column 2 carries no wave: its value 1 times the file factor 1 times the channel factor -2.
  EXPECT_DOUBLE_EQ(res.fa.value(1, 2), -2.0);
}

TEST(DataDak, DateTextWithSeconds) {
  logged_run r;
  // The seconds field adds 30 / 3600 hours to the 12 hours of the date text.
  const auto res = read_with(r, "DAK", marker_file(marker_record("20040101 120030", {"1"})));
  EXPECT_DOUBLE_EQ(res.fa.thr(1), h2004 + 12.0 + 30.0 / 3600.0);
}

// Date texts of plain digits are taken at once, the others through the
// format (I4,2I2,I3,2I2), where blanks count as zeros: the same hours either
// way, worked by hand from 2004-01-01.
TEST(DataDak, DateTextsPlainAndThroughTheFormat) {
  struct row {
    const char* text;
    double hours_after_2004;
  };
  // Each date text has fifteen columns, read as year (4), month (2), day (2), a three-column hour
  // that takes in the blank after the day, minute (2) and second (2). In 200401021000000 the hour
  // field is 100, and in 2004 102 070000 the month field is a blank and a 1, read as 1.
  const row rows[] = {
      {"20040101 000000", 0.0},
      {"20040229 235959", (31 + 28) * 24.0 + 23.0 + 59.0 / 60.0 + 59.0 / 3600.0},
      {"20041231 123456", 365 * 24.0 + 12.0 + 34.0 / 60.0 + 56.0 / 3600.0},
      {"200401021000000", 24.0 + 100.0},  // the hour field is three columns: 100 hours
      {"20040102  70000", 24.0 + 7.0},    // blank leading column of the hour
      {"2004 102 070000", 24.0 + 7.0},    // a blank in the month: read by the format
      {"20040102 07 0 0", 24.0 + 7.0},    // blanks in minute and second
  };
  // A fresh run for each row, so each date text is the first and only datum of its file.
  for (const row& c : rows) {
    logged_run r;
    const auto res = read_with(r, "DAK", marker_file(marker_record(c.text, {"1"})));
    ASSERT_EQ(res.fa.nmdata_file, 1) << c.text;
    EXPECT_DOUBLE_EQ(res.fa.thr(1), h2004 + c.hours_after_2004) << c.text;
  }
}

TEST(DataDak, ValueWindow) {
  struct row {
    double lo, hi;
    std::vector<double> kept;
  };
  const row rows[] = {
      {1.0e10, -1.0e10, {999, 1000, 1500, 2000, 2001, 9999}},  // the default drops nothing
      {9999, 9999, {999, 1000, 1500, 2000, 2001}},             // one number: exactly that value
      {1000, 2000, {999, 2001, 9999}},                         // the closed range
  };
  std::string records;
  int h = 0;
  // Six records an hour apart, with values below, on and inside both ends of the windows and above
  // them.
  for (const char* v : {"999", "1000", "1500", "2000", "2001", "9999"}) records += marker_record(hour_text(h++), {v});
  for (const auto& rw : rows) {
    logged_run r;
    reader_options opt;
    // thr_select_max holds the lower end and thr_select_min the upper end of a closed window of
    // values that are dropped. When the lower end lies above the upper, as in the first row, no
    // value falls inside it.
    opt.thr_select_max = rw.lo;
    opt.thr_select_min = rw.hi;
    const auto res = read_with(r, "DAK", marker_file(records), opt);
    EXPECT_EQ(test::column_of(res.fa, 1), rw.kept) << rw.lo << " " << rw.hi;
  }
}

TEST(DataDak, ThinningDrawsOneNumberPerRecordAndTheSeedLivesOn) {
  std::string records;
  for (int h = 0; h < 6; ++h) records += marker_record(hour_text(h), {std::to_string(h + 1)});
  struct row {
    double p;
    std::vector<double> kept;
  };
  // Draws from seed 0: 0.415999 0.091965 0.756410 0.529700 0.930436 0.383502.
  const row rows[] = {{0.5, {1, 2, 6}}, {1.0, {1, 2, 3, 4, 5, 6}}, {0.0, {1, 2, 3, 4, 5, 6}}};
  // A datum is kept when its draw is below p. With 0.5, the draws 0.416, 0.092 and 0.384 keep data
  // 1, 2 and 6, and the other three are dropped. A p of 1 keeps all, and so does 0, which leaves
  // the data unthinned.
  for (const auto& rw : rows) {
    logged_run r;
    reader_options opt;
    opt.prob_thinning = rw.p;
    opt.stepnogap = 1000.0;
    // Each row starts from seed 0, so each one sees the draws listed above.
    int32_t seed = 0;
    const auto res = read_with(r, "DAK", marker_file(records), opt, &seed);
    EXPECT_EQ(test::column_of(res.fa, 1), rw.kept) << rw.p;
  }
}

TEST(DataDak, TimeGapsOpenBlocksAndAreListed) {
  const std::string header = "h1\nh2\nh3\nh4\nh5\nh6\n";
  const std::string records = marker_record(hour_text(0), {"1"}) + marker_record(hour_text(1), {"1"}) +
                              marker_record(hour_text(2), {"1"}) + marker_record(hour_text(4), {"1"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records, "1|1|0", header));
  // The two-hour step between hours 2 and 4 closes the first block after three data; the fourth
  // datum is a block of its own.
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 3}, {4, 4}}));
  const std::string log = r.log();
  // The second log line holds the hours of the two epochs after the origin and the gap between
  // them in minutes: 4 - 2 = 2 hours, which is 120 minutes.
  EXPECT_NE(log.find(" time gap in line:      12 betw:20040101 020000 - 20040101 040000\n"
                     "                                          2.000          4.000        120.000\n"),
            std::string::npos)
      << log;
}

TEST(DataDak, GapRuleAtTheStepLimit) {
  struct row {
    const char* second_date;
    int nmblocks;
  };
  // A step of 60 minutes stays in its block and one of 61 minutes opens a new one, so a gap is a
  // step longer than the limit, not one equal to it.
  const row rows[] = {{"20040101 010000", 1}, {"20040101 010100", 2}};  // 60 and 61 minutes
  for (const auto& rw : rows) {
    logged_run r;
    const auto res = read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1"}) + marker_record(rw.second_date, {"1"})));
    EXPECT_EQ(res.fa.nmblocks_file, rw.nmblocks) << rw.second_date;
  }
}

TEST(DataDak, HourSelection) {
  std::string records;
  for (int h = 0; h < 7; ++h) records += marker_record(hour_text(h), {std::to_string(h)});
  logged_run r;
  reader_options opt;
  // Of the hourly records 0 to 6, only those at hours 0, 3 and 6 are expected to be kept.
  opt.nhour_step = 3;
  const auto res = read_with(r, "DAK", marker_file(records), opt);
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{0, 3, 6}));
  // Each kept datum lies 3 hours after the last one: a new block each.
  EXPECT_EQ(res.fa.nmblocks_file, 3);
}

TEST(DataDak, BlankRecordsAreSkippedWithALine) {
  // An empty line, a record with a value but no date, and a line of blanks: none of them gives a
  // datum, and the two data, an hour apart, stay in one block.
  const std::string records = marker_record(hour_text(0), {"1"}) + "\n" + marker_record("", {"5"}) +
                              marker_record(hour_text(1), {"2"}) + "   \n";
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 2}));
  EXPECT_EQ(res.fa.nmblocks_file, 1);
  EXPECT_NE(r.log().find(" record without a date skipped, line:       5 of file data.dat"), std::string::npos);
}

TEST(DataDak, UnreadableDateTextEndsTheFileAndKeepsTheData) {
  // The unreadable date text sits between two good records.
  const std::string records = marker_record(hour_text(0), {"1"}) + marker_record("end of data", {"7"}) +
                              marker_record(hour_text(1), {"2"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  // The reading ends at the unreadable date: the datum before it is kept, and the one after it is
  // not read.
  EXPECT_EQ(res.fa.nmdata_file, 1);
  // The date text is quoted at its full fifteen columns, padded with blanks, and the same message
  // goes to the console and to the run log.
  const std::string expected =
      " the date text \"end of data    \" in line 5 of file data.dat cannot be read: the reading of the file ends here";
  EXPECT_NE(r.console().find(expected), std::string::npos) << r.console();
  EXPECT_NE(r.log().find(expected), std::string::npos);
}

// A record shorter than its layout reads as if padded with blanks: a record
// of its date alone (or cut within its date) is a datum with the values 0,
// and the reading goes on.
TEST(DataDak, ShortRecordsReadBlanks) {
  // The second record is its date alone, and the third is cut within its date and reads as hour 2
  // with blank minutes and seconds. The fourth gives column 1 only. Fields that are missing read
  // as 0.
  const std::string records = marker_record(hour_text(0), {"1", "5"}) + hour_text(1) + "\n" + "20040101 02\n" +
                              "20040101 030000      2.5\n" + marker_record(hour_text(4), {"3", "6"});
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records));
  EXPECT_EQ(res.fa.nmdata_file, 5);
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 0, 0, 2.5, 3}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{5, 0, 0, 0, 6}));
  // The epochs still step one hour each from 911640, so the cut dates are read as whole hours.
  for (int32_t i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(res.fa.thr(i), 911640.0 + (i - 1)) << i;
  EXPECT_EQ(test::blocks_of(res.fa), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
  // No message about a record cut short reaches the console.
  EXPECT_EQ(r.console().find("cut short"), std::string::npos);
}

// Run-time input errors: each names the file, the line and the text.
TEST(DataDak, BadInputIsARunTimeErrorNamingFileAndLine) {
  struct row {
    const char* what;
    std::string file;
    std::vector<std::string> expected;
  };
  std::string no_c_line;
  // 1001 header lines put the C**** line past the first 1000 lines, the span that the message
  // names.
  for (int k = 0; k < 1001; ++k) no_c_line += "header line\n";
  no_c_line += "C****\n";
  const row rows[] = {
      {"malformed value", marker_file(marker_record(hour_text(0), {"1.2x"})), {"data.dat", "line 4", "1.2x"}},
      {"month 13", marker_file(marker_record("20041301 000000", {"1"})), {"data.dat", "line 4", "20041301", "month 13"}},
      {"year outside the calendar", marker_file(marker_record("17000101 000000", {"1"})),
       {"data.dat", "line 4", "1700"}},
      {"header cut short", "only a header\n", {"data.dat", "C****"}},
      {"no C**** line", no_c_line, {"data.dat", "no C**** line in the first 1000 lines"}},
  };
  for (const auto& rw : rows) {
    logged_run r;
    try {
      read_with(r, "DAK", rw.file);
      ADD_FAILURE() << rw.what;
    } catch (const io_error& e) {
      // Every expected piece, the file, the line and the text, must appear in the message.
      for (const std::string& s : rw.expected)
        EXPECT_NE(std::string(e.what()).find(s), std::string::npos) << rw.what << ": " << e.what();
    }
  }
}

TEST(DataDak, DataLimitAsksOnceAndEndsTheFile) {
  std::string records;
  // k % 24 and k / 24 give 150 epochs an hour apart, with no gap between them.
  for (int k = 0; k < 150; ++k) records += marker_record(hour_text(k % 24, k / 24), {std::to_string(k)});
  // The one console line is the answer that the run reads when the limit is reached.
  logged_run r("\n");
  reader_options opt;
  opt.nmdata_max = 100;
  const auto res = read_with(r, "DAK", marker_file(records), opt);
  // The reading ends at nmdata_max: 100 of the 150 data are kept.
  EXPECT_EQ(res.fa.nmdata_file, 100);
  EXPECT_NE(r.console().find(" the data are restricted to:     100"), std::string::npos);
}

TEST(DataDak, FullBlockTableEndsTheFile) {
  // Three blocks for a table of two: the reading ends before the third.
  const std::string records = marker_record(hour_text(0), {"1"}) + marker_record(hour_text(3), {"2"}) +
                              marker_record(hour_text(6), {"3"}) + marker_record(hour_text(9), {"4"});
  logged_run r("\n");
  reader_options opt;
  opt.nmblocks_max = 2;
  const auto res = read_with(r, "DAK", marker_file(records), opt);
  EXPECT_EQ(res.fa.nmdata_file, 2);
  // Both counts stop at 2: the third datum would open a third block, so the reading ends before
  // it.
  EXPECT_EQ(res.fa.nmblocks_file, 2);
  EXPECT_NE(r.console().find(" nmblocks>=nmblocks_max:        2        2"), std::string::npos) << r.console();
}

TEST(DataDak, MoreThan300GapsEndTheRunWithAMessage) {
  std::string records;
  for (int k = 0; k < 302; ++k) records += marker_record(hour_text((2 * k) % 24, (2 * k) / 24), {"1"});
  logged_run r;
  try {
    read_with(r, "DAK", marker_file(records));
    ADD_FAILURE();
  } catch (const planned_stop& s) {
    // The run ends as a planned stop with status 0, not as an input error.
    EXPECT_EQ(s.status, 0);
  }
  EXPECT_NE(r.console().find(" more than 300 time gaps in file data.dat (line 305)"), std::string::npos) << r.console();
}

TEST(DataDak, MoreThanTwentyColumnsEndTheRun) {
  logged_run r("co\n");
  reader_options opt;
  // 21 columns are more than the reader takes: the run stops, and the message points to
  // nm_inp_columns_max.
  opt.nm_inp_columns = 21;
  EXPECT_THROW(read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1"})), opt), planned_stop);
  EXPECT_NE(r.console().find(",raise nm_inp_columns_max in data_dak"), std::string::npos);
}

TEST(DataDak, QorOutFile) {
  // One header line starts with >. In the expected output it, like every header line after the
  // first, is written behind a *.
  const std::string header = "station test\n2004 data\n>not a command\n";
  const std::string records = marker_record(hour_text(0), {"1.0", "10.0"}) + marker_record(hour_text(1), {"2.0", "20.0"}) +
                              marker_record(hour_text(3), {"3.0", "30.0"}) + marker_record("99999999", {}) +
                              marker_record("", {"1", "1", "-1.5"}) + marker_record(hour_text(4), {"4.0", "40.0"});
  logged_run r;
  reader_options opt;
  opt.nm_artif_w = 1;
  opt.wangv_artif_w[0] = 28.9841042;
  // With the amplitude 0 the wave only appears in the list of added waves, and the values stay as
  // they were read.
  opt.amplit_artif_w[0] = 0.0;
  read_with(r, "DAK", marker_file(records, "1|1|0", header), opt);
  // A step of two hours and the section break each write a >gap line. Each section opens with its
  // >time_add_sec: -0.000 for the first (correction 0) and 1.500 after the -1.5 s record. tdays is
  // thours / 24, as 1 / 24 = 0.042 shows.
  const std::string expected =
      "yyyymmdd hrmise channel01 channel02      thours       tdays    tyears\n"
      "output in qor format 14.12.2026, 09h 05m 07sec\n"
      " Attention, added waves:\n"
      "* 01   28.9841042000\n"
      "station test\n"
      "*2004 data\n"
      "*>not a command\n"
      "C*******************\n"
      "yyyymmdd hrmise channel01 channel02      thours       tdays    tyears\n"
      "C*******************\n"
      ">time_add_sec      -0.000\n"
      "20040101 000000     1.000    10.000       0.000       0.000  2004.000000\n"
      "20040101 010000     2.000    20.000       1.000       0.042  2004.000114\n"
      ">gap  \n"
      "20040101 030000     3.000    30.000       3.000       0.125  2004.000342\n"
      ">time_add_sec       1.500\n"
      ">gap  \n"
      "20040101 040000     4.000    40.000       4.000       0.167  2004.000455\n";
  EXPECT_EQ(r.written("qor_out.dat"), expected);
  // The run log names the output file.
  EXPECT_NE(r.log().find(">output file: qor_out.dat "), std::string::npos);
}

}  // namespace
}  // namespace qor

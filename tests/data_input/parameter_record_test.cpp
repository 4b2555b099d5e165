// The parameter record of the marker-line format, after the C**** line and
// after a section break: a record in its place that is a data record or a
// marker is told with the file, the line and its text, and the question;
// continued, it is read as what it is, after the neutral parameter record
// (factors 1 and 1, no time correction).  Any other record there is the
// parameter record, whatever its date text holds, without a word.
//
// The oracle of each told case is the same file with the neutral parameter
// record written out before the misplaced record.

#include <gtest/gtest.h>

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
using test::marker_record;
using test::read_with;

const std::string head = "station test\nC*******************\n";
const std::string neutral = marker_record("", {"1", "1", "0"});

struct read_back {
  std::vector<double> epochs, col1, col2;
  std::vector<int32_t> itimes;
  std::vector<std::pair<int32_t, int32_t>> blocks;
  std::string console, log, qor_out;
};

read_back read_file(const std::string& text, const std::string& answers) {
  logged_run r(answers);
  reader_options opt;
  const auto res = read_with(r, "DAK", text, opt);
  read_back b;
  b.epochs = test::epochs_of(res.fa);
  b.col1 = test::column_of(res.fa, 1);
  b.col2 = test::column_of(res.fa, 2);
  b.itimes = test::itimes_of(res.fa);
  b.blocks = test::blocks_of(res.fa);
  b.console = r.console();
  b.log = r.log();
  b.qor_out = r.written("qor_out.dat");
  return b;
}

// The qor_out.dat lines after its title line (the title holds the clock).
std::string after_title(const std::string& q) { return q.substr(q.find('\n', q.find("output in qor format")) + 1); }

// Records in the place of the parameter record that are no parameter record.
TEST(ParameterRecord, DataRecordOrMarkerInItsPlaceIsToldAndReadAsWhatItIs) {
  const std::string d0 = marker_record(hour_text(0), {"4779.555", "2.5"});
  const std::string d1 = marker_record(hour_text(1), {"4964.116", "3.5"});
  const std::string d2 = marker_record(hour_text(2), {"5112.057", "4.5"});
  struct row {
    const char* what;
    std::string records;   // after the C**** line
    std::string with_neutral;  // the same with the neutral parameter record where it belongs
    int line;              // line of the first misplaced record
    std::string kind;
    int questions;
  };
  const std::string nines = "999999999999\n";
  const row rows[] = {
      {"the first data record", d0 + d1 + d2, neutral + d0 + d1 + d2, 3, "a data record", 1},
      {"a data record with seconds",
       marker_record("20040101 000030", {"7.0"}) + d1, neutral + marker_record("20040101 000030", {"7.0"}) + d1, 3,
       "a data record", 1},
      {"an offset record", marker_record("77777777", {"0", "3.5"}) + d0 + d1,
       neutral + marker_record("77777777", {"0", "3.5"}) + d0 + d1, 3, "the offset marker 77777777", 1},
      {"a section break of 12 digits, then the first data record", nines + d0 + d1,
       neutral + nines + neutral + d0 + d1, 3, "the section break 99999999", 2},
      {"the end marker", "88888888\n" + d0, neutral + "88888888\n" + d0, 3, "the end marker 88888888", 1},
      {"a data record after a section break", neutral + d0 + "99999999\n" + d1 + d2,
       neutral + d0 + "99999999\n" + neutral + d1 + d2, 6, "a data record", 1},
      {"an offset record after a section break", neutral + d0 + "99999999\n" + marker_record("77777777", {"1"}) + d1,
       neutral + d0 + "99999999\n" + neutral + marker_record("77777777", {"1"}) + d1, 6,
       "the offset marker 77777777", 1},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    const read_back told = read_file(head + rw.records, "\n\n\n");
    const read_back oracle = read_file(head + rw.with_neutral, "");
    EXPECT_EQ(told.epochs, oracle.epochs);
    EXPECT_EQ(told.col1, oracle.col1);
    EXPECT_EQ(told.col2, oracle.col2);
    EXPECT_EQ(told.itimes, oracle.itimes);
    EXPECT_EQ(told.blocks, oracle.blocks);
    EXPECT_EQ(after_title(told.qor_out), after_title(oracle.qor_out));
    const std::string msg = "data file data.dat, line " + std::to_string(rw.line) + ": the record after ";
    const auto at = told.console.find(" " + msg);
    ASSERT_NE(at, std::string::npos) << told.console;
    const std::string line = told.console.substr(at, told.console.find('\n', at) - at);
    EXPECT_NE(line.find("must be the parameter record (factor of column 1, factor of column 2, time correction), "
                        "but it is " + rw.kind + ": \""),
              std::string::npos)
        << line;
    EXPECT_NE(told.log.find(msg), std::string::npos);
    EXPECT_NE(told.console.find("  continued, it is read as " + rw.kind +
                                ", after the parameter record 1, 1, 0 (factors 1, no time correction)"),
              std::string::npos);
    std::size_t questions = 0;
    for (std::size_t p = told.console.find("blank to continue"); p != std::string::npos;
         p = told.console.find("blank to continue", p + 1))
      ++questions;
    EXPECT_EQ(questions, static_cast<std::size_t>(rw.questions));
    EXPECT_EQ(oracle.console.find("must be the parameter record"), std::string::npos);
  }
}

// The first data record in the place of the parameter record: its values
// are not the factors of the data (4779.555 once made every value 4779.555
// times too large).  Stopped at the question, the run ends.
TEST(ParameterRecord, MissingParameterRecordNoLongerScalesTheData) {
  const std::string records = marker_record(hour_text(0), {"4779.555"}) + marker_record(hour_text(1), {"4964.116"});
  const read_back b = read_file(head + records, "\n");
  EXPECT_EQ(b.col1, (std::vector<double>{4779.555, 4964.116}));
  EXPECT_EQ(b.epochs, (std::vector<double>{h2004, h2004 + 1}));
  logged_run r("xxx\n");
  EXPECT_THROW(read_with(r, "DAK", head + records), planned_stop);
}

// Parameter records as files write them: whatever the date text holds
// (blank, zeros, words, a date that is no calendar date), the record is
// taken for the parameter record and no question is asked.
TEST(ParameterRecord, ParameterRecordsOfManyKindsAreTakenWithoutAWord) {
  struct row {
    std::string date15;
    std::vector<std::string> fields;
    double factor1, factor2;
    int32_t itime;
  };
  const row rows[] = {
      {"", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"00000000 000000", {"1.000", "1.000", "0.000"}, 1.0, 1.0, 0},
      {"00000000", {"2.0", "0.5", "-3.5"}, 2.0, 0.5, 350},
      {"parameters", {"-0.95", "0", "1.25"}, -0.95, 1.0, -125},
      {"C factors", {"1000", "1000", "0"}, 1000.0, 1000.0, 0},
      {"20230000 000000", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"20231301 000000", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"20230100 000000", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"20230101 256000", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"2023-01-01", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"7777", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"9999", {"1.0", "1.0", "0.0"}, 1.0, 1.0, 0},
      {"", {}, 1.0, 1.0, 0},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.date15);
    const std::string records = marker_record(hour_text(0), {"10.0", "20.0"}) + marker_record(hour_text(1), {"11.0", "21.0"});
    const read_back b = read_file(head + marker_record(rw.date15, rw.fields) + records, "");
    EXPECT_EQ(b.console.find("must be the parameter record"), std::string::npos) << b.console;
    EXPECT_EQ(b.console.find("blank to continue"), std::string::npos);
    EXPECT_EQ(b.col1, (std::vector<double>{10.0 * rw.factor1, 11.0 * rw.factor1}));
    EXPECT_EQ(b.col2, (std::vector<double>{20.0 * rw.factor2, 21.0 * rw.factor2}));
    EXPECT_EQ(b.itimes, (std::vector<int32_t>{rw.itime, rw.itime}));
  }
}

}  // namespace
}  // namespace qor

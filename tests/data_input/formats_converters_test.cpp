// The converters of fixed-layout listings DATA_CADIZ, NUXA and ZORMAN:
// native data lines on the run log.
//
// The expected lines were written by gfortran 12: the records read with the
// converters' layouts into single precision, written with
// (I4,2I2.2,I3.2,2I2.2,20F10.3).

#include <gtest/gtest.h>

#include "data_input/converters.hpp"
#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "shared/text.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;

using converter = void (*)(run_context&, const std::string&);

// The run-log lines that are native data lines (they begin with a digit).
std::vector<std::string> data_lines(const std::string& text) {
  std::vector<std::string> v;
  for (const auto& l : test::lines_of(text))
    if (!l.empty() && l[0] >= '0' && l[0] <= '9') v.push_back(l);
  return v;
}

TEST(FormatsConverters, RecordsToNativeLines) {
  struct row {
    const char* what;
    converter conv;
    std::string records;
    std::vector<std::string> lines;
    std::string answers;  // DATA_CADIZ asks at the start, at the file and after every record
  };
  const row rows[] = {
      {"NUXA", NUXA, "  12.345      7     3  4 2001\n", {"20010403 070000    12.345"}, ""},
      {"NUXA, implied decimals and blanks in fields", NUXA, "   12345   1 2 xyz  1  420 01\n",
       {"20010401 120000    12.345"}, ""},
      {"DATA_CADIZ with its minute", DATA_CADIZ, " 123.45   7 30  3  4 2001\n", {"20010403 073000   123.450"},
       "\n\n\n"},
      {"DATA_CADIZ, two implied decimals", DATA_CADIZ, "  12345   7 30  3  4 2001\n  -0.50   0  0 31 12 1999\n",
       {"20010403 073000   123.450", "19991231 000000    -0.500"}, "\n\n\n\n"},
      {"ZORMAN", ZORMAN, "XXXXXXXXXX    12.345  3 11  7\n", {"19951103 070000    12.345"}, ""},
      {"ZORMAN, months 11 12 1 2 and a later drop", ZORMAN,
       "          1.0         1 11  1\n          2.0         1 12  2\n          3.0         1  1  3\n"
       "          4.0         1  2  4\n          5.0         1  1  5\n",
       {"19951101 010000     1.000", "19951201 020000     2.000", "19960101 030000     3.000",
        "19960201 040000     4.000", "19960101 050000     5.000"},
       ""},
  };
  for (const auto& rw : rows) {
    logged_run r(rw.answers);
    test::write_file("listing.dat", rw.records);
    rw.conv(r.ctx(), pad("listing.dat", 80));
    EXPECT_EQ(data_lines(r.log()), rw.lines) << rw.what;
  }
}

TEST(FormatsConverters, NuxaAndZormanWriteTheRunLogOnly) {
  for (converter conv : {NUXA, ZORMAN}) {
    logged_run r;
    test::write_file("listing.dat", "  12.345      7     3  4 2001\n");
    conv(r.ctx(), pad("listing.dat", 80));
    EXPECT_EQ(data_lines(r.log()).size(), 1u);
    EXPECT_TRUE(data_lines(r.console()).empty()) << r.console();
  }
}

TEST(FormatsConverters, CadizAsksForEveryRecord) {
  logged_run r("\n\n\n\n");
  test::write_file("listing.dat", " 123.45   7 30  3  4 2001\n 124.45   8 30  3  4 2001\n");
  DATA_CADIZ(r.ctx(), pad("listing.dat", 80));
  const std::string con = r.console();
  EXPECT_NE(con.find("INPCadiz_data:"), std::string::npos);
  EXPECT_NE(con.find("nfnameinp,INPC2 adiz_data:"), std::string::npos);
  EXPECT_NE(con.find(" listing.dat"), std::string::npos);
  // On the console each line follows the open prompt of the question before it.
  EXPECT_NE(con.find("stop:  20010403 073000   123.450\n"), std::string::npos) << con;
  EXPECT_NE(con.find("stop:  20010403 083000   124.450\n"), std::string::npos) << con;
  EXPECT_EQ(data_lines(r.log()), (std::vector<std::string>{"20010403 073000   123.450", "20010403 083000   124.450"}));
  std::size_t n = 0;
  for (auto at = con.find("Cadiz_data:"); at != std::string::npos; at = con.find("Cadiz_data:", at + 1)) ++n;
  EXPECT_EQ(n, 3u);  // "INPCadiz_data:" and one question per record
  // Any answer but a blank one at a record ends the run.
  logged_run stop("\n\nx\n");
  test::write_file("listing.dat", " 123.45   7 30  3  4 2001\n 124.45   8 30  3  4 2001\n");
  EXPECT_THROW(DATA_CADIZ(stop.ctx(), pad("listing.dat", 80)), planned_stop);
  EXPECT_EQ(data_lines(stop.log()).size(), 1u);
}

TEST(FormatsConverters, EmptyFileWritesNothing) {
  for (converter conv : {NUXA, ZORMAN, DATA_CADIZ}) {
    logged_run r("\n\n");
    test::write_file("listing.dat", "");
    conv(r.ctx(), pad("listing.dat", 80));
    EXPECT_TRUE(data_lines(r.log()).empty());
  }
}

TEST(FormatsConverters, BadInput) {
  struct row {
    const char* what;
    converter conv;
    std::string records;
    const char* text;  // the part of the message naming the bad field
    std::string answers;
  };
  const row rows[] = {
      {"NUXA, letters in the hour", NUXA, "  12.345      7     3  4 2001\n  12.345    7x     3  4 2001\n", "7x", ""},
      {"ZORMAN, a malformed value", ZORMAN, "XXXXXXXXXX    12.3.5  3 11  7\n", "12.3.5", ""},
      {"DATA_CADIZ, letters in the year", DATA_CADIZ, " 123.45   7 30  3  4 20O1\n", "20O1", "\n\n"},
  };
  for (const auto& rw : rows) {
    logged_run r(rw.answers);
    test::write_file("listing.dat", rw.records);
    try {
      rw.conv(r.ctx(), pad("listing.dat", 80));
      ADD_FAILURE() << rw.what << ": no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("listing.dat"), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find(rw.text), std::string::npos) << rw.what << ": " << m;
      const auto last = test::lines_of(rw.records).back();
      EXPECT_NE(m.find(last), std::string::npos) << rw.what << ": " << m;
    }
  }
  // A missing file.
  logged_run r;
  EXPECT_THROW(NUXA(r.ctx(), pad("no_such_listing.dat", 80)), io_error);
}

// The lines on the run log are native data lines: put under a native header
// they read back through the native reader as the listing's dates and values.
TEST(FormatsConverters, LinesReadBackThroughTheNativeReader) {
  logged_run r;
  test::write_file("listing.dat",
                   "   1.125      0     1  1 2004\n  -2.250      1     1  1 2004\n   3.500      5     1  1 2004\n");
  NUXA(r.ctx(), pad("listing.dat", 80));
  std::string native = "yyyymmdd hrmise\n";
  for (const auto& l : data_lines(r.log())) native += l + "\n";
  logged_run back_run;
  reader_options opt;
  opt.nm_inp_columns = 1;
  const auto back = test::read_with(back_run, "QOR", native, opt);
  EXPECT_EQ(test::epochs_of(back.fa), (std::vector<double>{test::h2004, test::h2004 + 1, test::h2004 + 5}));
  EXPECT_EQ(test::column_of(back.fa, 1), (std::vector<double>{1.125, -2.25, 3.5}));
  EXPECT_EQ(test::blocks_of(back.fa), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 3}}));
}

}  // namespace
}  // namespace qor

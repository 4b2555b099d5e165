// The order of the epochs in every reader that keeps it: a record whose
// date lies ahead of the record after it, while that record follows the
// datum before it (a date mistyped into the future), is the one left out,
// and the records after it are kept; a record dated before the datum before
// it is left out as before.  Each case is read by each reader; the readers
// that write qor_out.dat turn the lines of a withdrawn datum into comments,
// so that the native reader reads the same epochs and blocks back.
//
// Epochs: hours since 1900; 2004-01-01 00:00 is 911640, 2040-01-01 00:00 is
// 1227216 (Python datetime).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::h2004;
using test::logged_run;
using test::marker_file;
using test::marker_record;
using test::read_with;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

// A stray hour: 2040-01-01 00:00, as hours after 2004-01-01 00:00.
constexpr int S = 1227216 - 911640;

// One datum at hour h after 2004-01-01 00:00 with the value v, as a line of
// each format.
std::string datum_line(const std::string& format, int h, int v) {
  idate6_t d{};
  double t = h2004 + h;
  DATEPOCH(-1, d, t);
  char buf[128];
  if (format == "DAK") {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d", d[0], d[1], d[2], d[3], d[4], d[5]);
    return marker_record(buf, {std::to_string(v)});
  }
  if (format == "QOR") {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d %d\n", d[0], d[1], d[2], d[3], d[4], d[5], v);
  } else if (format == "TOLMA") {
    std::snprintf(buf, sizeof buf, "%.10f %d\n", (h2004 + h) / 24.0, v);
  } else if (format == "SAN") {
    idate6_t jan1 = {d[0], 1, 1, 0, 0, 0};
    double t1 = 0.0;
    DATEPOCH(1, jan1, t1);
    const double days = d[0] % 4 == 0 ? 366.0 : 365.0;
    std::snprintf(buf, sizeof buf, "%.10f %d\n", d[0] + (h2004 + h - t1) / (days * 24.0), v);
  } else {  // JIR
    std::snprintf(buf, sizeof buf, "ST01    %04d-%02d-%02d %02d:%02d:%02d     %10d\n", d[0], d[1], d[2], d[3], d[4],
                  d[5], v);
  }
  return buf;
}

// The file of a format with the data of `hours` (values 1, 2, ...); `before`
// is the number of lines ahead of the first datum.
std::string file_of(const std::string& format, const std::vector<int>& hours, int& before) {
  std::string records;
  for (std::size_t k = 0; k < hours.size(); ++k) records += datum_line(format, hours[k], static_cast<int>(k) + 1);
  before = format == "DAK" ? 3 : format == "QOR" || format == "SAN" ? 1 : 0;
  if (format == "DAK") return marker_file(records);
  if (format == "QOR") return "YYYYMMDD HRMISE\n" + records;
  if (format == "SAN") return "title\n" + records;
  return records;
}

TEST(EpochOrder, RecordAheadOfItsNeighboursIsTheOneLeftOut) {
  struct row {
    const char* what;
    std::vector<int> hours;
    std::vector<int> kept;       // the hours kept
    std::vector<int> values;     // their values (the record numbers)
    blocks blocks_kept;
    std::vector<int> ahead;      // records (1-based) left out as ahead of the records after them
    std::vector<int> not_after;  // records left out as not after the datum before them
  };
  const row rows[] = {
      {"a stray record in the middle", {0, 1, 2, S, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 5, 6, 7}, {{1, 6}}, {4}, {}},
      {"a stray record followed by a gap", {0, 1, 2, S, 10, 11}, {0, 1, 2, 10, 11}, {1, 2, 3, 5, 6}, {{1, 3}, {4, 5}},
       {4},
       {}},
      {"a stray first record: two records in order before it tell",
       {S, 0, 1, 2, 3},
       {1, 2, 3},
       {3, 4, 5},
       {{1, 3}},
       {1},
       {2}},
      {"a stray last record is kept: no record after it tells", {0, 1, 2, S}, {0, 1, 2, S}, {1, 2, 3, 4}, {{1, 3}, {4, 4}},
       {},
       {}},
      {"two stray records in a row: the records after them stay left out",
       {0, 1, S, S + 1, 2, 3},
       {0, 1, S, S + 1},
       {1, 2, 3, 4},
       {{1, 2}, {3, 4}},
       {},
       {5, 6}},
      {"a record dated before the datum before it", {0, 1, 2, -30, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3, 5, 6}, {{1, 5}}, {},
       {4}},
      {"the clock set back by three hours: the repeated hours go", {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7},
       {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 11, 12}, {{1, 8}}, {}, {7, 8, 9, 10}},
      {"a record at the epoch of the one after it is not ahead of it", {0, 1, 2, 3, 3, 4}, {0, 1, 2, 3, 4},
       {1, 2, 3, 4, 6}, {{1, 5}}, {}, {5}},
  };
  for (const std::string format : {"DAK", "QOR", "TOLMA", "SAN", "JIR"}) {
    for (const row& rw : rows) {
      SCOPED_TRACE(format + ": " + rw.what);
      int before = 0;
      const std::string text = file_of(format, rw.hours, before);
      // Blank answers: the questions of DATA_TOLMA ("gap:", "stop 2006:", its closing one).
      logged_run r(std::string(20, '\n'));
      const auto res = read_with(r, format, text);
      std::vector<double> epochs, values;
      for (const int h : rw.kept) epochs.push_back(h2004 + h);
      for (const int v : rw.values) values.push_back(format == "SAN" ? 100.0 * v : v);
      EXPECT_EQ(test::epochs_of(res.fa), epochs);
      EXPECT_EQ(test::column_of(res.fa, 1), values);
      EXPECT_EQ(test::blocks_of(res.fa), rw.blocks_kept);
      EXPECT_DOUBLE_EQ(res.t_origin, epochs.front());
      const std::string log = r.log();
      for (const int k : rw.ahead) {
        const std::string msg = "data file data.dat, line " + std::to_string(before + k) + ": the epoch ";
        const auto at = log.find(msg + (k == 1 ? "20400101 000000 of the first datum" : "20400101 000000") +
                                 " lies ahead of ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(": the record of line " + std::to_string(before + k) +
                            " is left out, the records after it are kept"),
                  std::string::npos)
            << line;
        EXPECT_NE(r.console().find(" " + line), std::string::npos);
      }
      std::size_t ahead = 0, not_after = 0;
      for (std::size_t p = log.find(" lies ahead of "); p != std::string::npos; p = log.find(" lies ahead of ", p + 1))
        ++ahead;
      for (std::size_t p = log.find(" is not after "); p != std::string::npos; p = log.find(" is not after ", p + 1))
        ++not_after;
      EXPECT_EQ(ahead, rw.ahead.size());
      EXPECT_EQ(not_after, rw.not_after.size());
      for (const int k : rw.not_after)
        EXPECT_NE(log.find("data file data.dat, line " + std::to_string(before + k) + ": the epoch "), std::string::npos)
            << k;

      // qor_out.dat read back by the native reader: the same epochs and blocks.
      if (format == "QOR") continue;
      const std::string qor_out = r.written("qor_out.dat");
      for (const int k : rw.ahead) EXPECT_NE(qor_out.find("\n*20400101 000000"), std::string::npos) << k << qor_out;
      logged_run back;
      const auto again = read_with(back, "QOR", qor_out);
      EXPECT_EQ(test::epochs_of(again.fa), epochs) << qor_out;
      EXPECT_EQ(test::blocks_of(again.fa), rw.blocks_kept) << qor_out;
      EXPECT_EQ(back.log().find(" lies ahead of "), std::string::npos);
    }
  }
}

// The same rule at every sampling, from seconds to hours: a stray record
// among data of 1 s, 1 min and 1 h steps is the one left out, and a record
// dated one step back is left out as before.
TEST(EpochOrder, SamplingFromSecondsToHours) {
  for (const int step : {1, 60, 3600}) {
    SCOPED_TRACE(step);
    auto text = [&](int k) {
      idate6_t d{};
      double t = h2004 + k * step / 3600.0;
      DATEPOCH(-1, d, t);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d", d[0], d[1], d[2], d[3], d[4], d[5]);
      return std::string(buf);
    };
    std::string records;
    int v = 0;
    for (const int k : {0, 1, 2}) records += marker_record(text(k), {std::to_string(++v)});
    records += marker_record("20400101 000000", {std::to_string(++v)});
    for (const int k : {3, 4, 3, 5}) records += marker_record(text(k), {std::to_string(++v)});
    logged_run r;
    const auto res = read_with(r, "DAK", marker_file(records));
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1, 2, 3, 5, 6, 8}));
    ASSERT_EQ(res.fa.nmdata_file, 6);
    EXPECT_NEAR(res.fa.thr(6) - res.fa.thr(1), 5.0 * step / 3600.0, 1e-6);
    EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 6}}));
    const std::string log = r.log();
    EXPECT_NE(log.find("line 7: the epoch 20400101 000000 lies ahead of " + text(3) + " of line 8"), std::string::npos)
        << log;
    EXPECT_NE(log.find("line 10: the epoch " + text(3) + " is not after " + text(4)), std::string::npos) << log;
  }
}

// The withdrawn record's lines of qor_out.dat become comments of the same
// length in their place: its data line and the ">gap" line of its own time
// gap; a line that came between (a section break's ">gap") stays.
TEST(EpochOrder, WithdrawnRecordBecomesACommentInQorOut) {
  const std::string records = datum_line("DAK", 0, 1) + datum_line("DAK", 1, 2) + datum_line("DAK", S, 3) +
                              "99999999\n" + marker_record("", {"1", "1", "0"}) + datum_line("DAK", 2, 4);
  logged_run r;
  const auto res = read_with(r, "DAK", marker_file(records, "1|1|0", ""));
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2004, h2004 + 1, h2004 + 2}));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 2}, {3, 3}}));
  const std::string q = r.written("qor_out.dat");
  const std::string expected =
      ">time_add_sec      -0.000\n"
      "20040101 000000     1.000     0.000       0.000       0.000  2004.000000\n"
      "20040101 010000     2.000     0.000       1.000       0.042  2004.000114\n"
      "*gap  \n"
      "*20400101 000000    3.000     0.000  315576.000   13149.000  2040.000000\n"
      ">gap  \n"
      "20040101 020000     4.000     0.000       2.000       0.083  2004.000228\n";
  EXPECT_EQ(q.substr(q.find(">time_add_sec")), expected);
  EXPECT_NE(r.log().find(" time gap in line:       5 betw:20040101 010000 - 20400101 000000"), std::string::npos);
}

}  // namespace
}  // namespace qor

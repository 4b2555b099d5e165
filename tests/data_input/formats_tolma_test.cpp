// The older native-format reader DATA_TOLMA and its qor_out.dat.
//
// Expected epochs come from Python datetime (hours since 1900-01-01); the
// expected qor_out.dat lines were written by gfortran 12 with the same
// layouts.

#include <gtest/gtest.h>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_result;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

constexpr double h2000_noon = 876588.0;  // 2000-01-01 12:00

read_result read_tolma(logged_run& r, const std::string& text, const reader_options& opt = reader_options()) {
  test::write_file("data.dat", text);
  read_result out;
  out.fa.allocate(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  const int32_t unit = OPEN(r.ctx(), "inp", "data.dat ");
  DATA_TOLMA(r.ctx(), opt, unit, out.fa, out.t_origin);
  return out;
}

// Day numbers of hourly data from 2000-01-01 12:00 on: hour k is 36524.5 + k/24.
std::string hourly(int from, int to, const std::string& values = "1.0 2.0") {
  std::string s;
  for (int k = from; k <= to; ++k) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.10f ", 36524.5 + k / 24.0);
    s += buf + values + "\n";
  }
  return s;
}

// The lines of qor_out.dat after the header and the title.
std::vector<std::string> body_of(const std::string& qor_out) {
  auto v = test::lines_of(qor_out);
  v.erase(v.begin(), v.begin() + 2);
  return v;
}

TEST(FormatsTolma, EpochInDaysAndValues) {
  logged_run r("\n");
  const auto res = read_tolma(r, "36524.5 1.25 3.5\n");
  ASSERT_EQ(res.fa.nmdata_file, 1);
  EXPECT_DOUBLE_EQ(res.fa.thr(1), h2000_noon);
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1.25}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{3.5}));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}}));
  EXPECT_DOUBLE_EQ(res.t_origin, h2000_noon);
  const auto body = body_of(r.written("qor_out.dat"));
  // The first datum opens block 1 without a gap line and without the "gap:" question.
  EXPECT_EQ(body, (std::vector<std::string>{"20000101 120000     1.250     3.500       0.000       0.000         0.0"}));
  EXPECT_EQ(r.console().find("gap:"), std::string::npos);
  EXPECT_NE(r.console().find("end formatted data input, nmblocks:"), std::string::npos);
}

// Rounding of the epoch to whole minutes at 50 seconds, one row per case.
TEST(FormatsTolma, EpochRoundedToTheMinuteAtFiftySeconds) {
  struct row {
    const char* days;
    double hours;
  };
  const row rows[] = {
      {"36524.5005671296", h2000_noon},                 // 12:00:49
      {"36524.5005787037", h2000_noon + 1.0 / 60.0},    // 12:00:50
      {"36524.5006828704", h2000_noon + 1.0 / 60.0},    // 12:00:59
      {"36524.9998842593", h2000_noon + 12.0},          // 23:59:50 carries into the next day
      {"36524.9998726852", h2000_noon + 12.0 - 1.0 / 60.0},  // 23:59:49
  };
  for (const auto& rw : rows) {
    logged_run r("\n");
    const auto res = read_tolma(r, std::string(rw.days) + " 1\n");
    ASSERT_EQ(res.fa.nmdata_file, 1) << rw.days;
    EXPECT_NEAR(res.fa.thr(1), rw.hours, 1e-9) << rw.days;
  }
  logged_run r("\n");
  read_tolma(r, "36524.9998842593 1\n");
  EXPECT_EQ(body_of(r.written("qor_out.dat")).at(0).substr(0, 15), "20000102 000000");
}

// Commands: the file body, the answers at the questions, column 1, the time
// corrections, the blocks and the command lines of qor_out.dat.
TEST(FormatsTolma, Commands) {
  struct row {
    const char* what;
    std::string body;
    std::vector<double> col1;
    std::vector<int32_t> itime;
    blocks b;
    std::vector<std::string> commands;  // qor_out.dat lines that are no data lines
  };
  const row rows[] = {
      {">ADD twice adds", ">ADD 1 5\n" + hourly(0, 0) + ">add 1 5\n" + hourly(1, 1), {6, 11}, {0, 0}, {{1, 1}, {2, 2}},
       {"*>add to channel  01 constant     5.000", "*>add to channel  01 constant     5.000", ">gap  "}},
      {">MULT is not cumulative", ">MULT 1 2\n" + hourly(0, 0) + "!mult 1 2\n" + hourly(1, 1), {2, 2}, {0, 0},
       {{1, 1}, {2, 2}},
       {"*>multiply channel   1 by coefficient:      2.000000", "*>multiply channel   1 by coefficient:      2.000000",
        ">gap  "}},
      {">TIME 2 twice", ">TIME 2\n" + hourly(0, 0) + ">TIME 2\n" + hourly(1, 1), {1, 1}, {200, 200}, {{1, 2}},
       {">time_add sec       2.000"}},
      {">TIME ALL is a plain time correction", hourly(0, 0) + ">TIME ALL 3600\n" + hourly(1, 1), {1, 1}, {0, 360000},
       {{1, 1}, {2, 2}}, {">time_add sec    3600.000"}},
      {">TIME 0 changes nothing", ">TIME 0\n" + hourly(0, 1), {1, 1}, {0, 0}, {{1, 2}}, {}},
      {">VALUE 2 9999 tests the first value", ">VALUE 2 9999\n" + hourly(0, 0) + hourly(1, 1, "9999 1") + hourly(2, 2),
       {1, 1}, {0, 0}, {{1, 1}, {2, 2}}, {">gap due to time sequence"}},
      {">VALUE 1 tests the epoch", ">VALUE 1 36524.5\n" + hourly(0, 1), {1}, {0}, {{1, 1}}, {}},
      {"blank lines without >BLANK", hourly(0, 0) + "\n\n" + hourly(1, 1), {1, 1}, {0, 0}, {{1, 2}}, {}},
      {">BLANK: blank lines break once", ">BLANK\n" + hourly(0, 0) + "\n  \n\n" + hourly(1, 1), {1, 1}, {0, 0},
       {{1, 1}, {2, 2}}, {">gap due to a blank line"}},
      {">GAP first writes nothing", ">GAP\n" + hourly(0, 1), {1, 1}, {0, 0}, {{1, 2}}, {}},
      {">GAP twice writes once", hourly(0, 0) + ">GAP\n>GAP\n" + hourly(1, 1), {1, 1}, {0, 0}, {{1, 1}, {2, 2}},
       {">gap  "}},
      {">END", hourly(0, 0) + ">END\n" + hourly(1, 1), {1}, {0}, {{1, 1}}, {}},
      {"comments and lines without numbers", "* comment\ntext only\n" + hourly(0, 0), {1}, {0}, {{1, 1}}, {}},
      {"words between the numbers are ignored", "36524.5 abc 7 8\n", {7}, {0}, {{1, 1}}, {}},
      // A datum not after the one before it is left out (reported).
      {"an equal epoch is left out", hourly(0, 0) + hourly(0, 0), {1}, {0}, {{1, 1}}, {}},
      {"an epoch going back is left out", hourly(1, 1) + hourly(0, 0), {1}, {0}, {{1, 1}}, {}},
  };
  for (const auto& rw : rows) {
    logged_run r("\n\n");  // the gap question of the >VALUE case, the final question
    const auto res = read_tolma(r, rw.body);
    EXPECT_EQ(test::column_of(res.fa, 1), rw.col1) << rw.what;
    EXPECT_EQ(test::itimes_of(res.fa), rw.itime) << rw.what;
    EXPECT_EQ(test::blocks_of(res.fa), rw.b) << rw.what;
    std::vector<std::string> commands;
    for (const auto& l : body_of(r.written("qor_out.dat")))
      if (l[0] == '>' || l[0] == '*') commands.push_back(l);
    EXPECT_EQ(commands, rw.commands) << rw.what;
  }
}

TEST(FormatsTolma, EpochCommandIsAnnouncedAndChangesNothing) {
  logged_run r("\n\n");
  const auto res = read_tolma(r, ">EPOCH 1 2004 1 1 0 0 0\n" + hourly(0, 0));
  EXPECT_NE(r.console().find("nr_col_epoch:"), std::string::npos);
  EXPECT_EQ(test::epochs_of(res.fa), (std::vector<double>{h2000_noon}));
}

TEST(FormatsTolma, TimeGapAsksAndWritesItsLine) {
  logged_run r("\n\n");
  const auto res = read_tolma(r, hourly(0, 0) + hourly(2, 3));
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 3}}));
  EXPECT_NE(r.console().find("gap:"), std::string::npos);
  const auto body = body_of(r.written("qor_out.dat"));
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[1], ">gap due to time sequence");
  // Hours, days and minutes since t_origin.
  EXPECT_EQ(body[2], "20000101 140000     1.000     2.000       2.000       0.083       120.0");
}

TEST(FormatsTolma, AnswerAtTheGapQuestionEndsTheRun) {
  logged_run r("x\n");
  EXPECT_THROW(read_tolma(r, hourly(0, 0) + hourly(2, 2)), planned_stop);
}

TEST(FormatsTolma, EveryDatumAfter2005AsksTheQuestion) {
  // 2006-01-01 is day 38716; two data, two questions, then the final one.
  logged_run r("\n\n\n");
  const auto res = read_tolma(r, "38716 1\n38716.0416666667 2\n");
  EXPECT_EQ(res.fa.nmdata_file, 2);
  const std::string con = r.console();
  std::size_t n = 0;
  for (auto at = con.find("stop 2006:"); at != std::string::npos; at = con.find("stop 2006:", at + 1)) ++n;
  EXPECT_EQ(n, 2u);
}

TEST(FormatsTolma, ColumnOutsideItsTableIsRefused) {
  struct row {
    const char* command;
  };
  const row rows[] = {{">ADD 3 5"}, {">ADD 0 5"}, {">MULT 21 2"}, {">VALUE 21 1"}};
  for (const auto& rw : rows) {
    logged_run r("\n\n");
    const auto res = read_tolma(r, std::string(rw.command) + "\n" + hourly(0, 0));
    EXPECT_NE(r.console().find("the command is ignored:"), std::string::npos) << rw.command;
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{1})) << rw.command;
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{2})) << rw.command;
  }
}

TEST(FormatsTolma, UnknownCommand) {
  // "co" at the stop question goes on, and the command opens a block.
  logged_run r("co\n\n");
  const auto res = read_tolma(r, hourly(0, 0) + ">FOO 1\n" + hourly(1, 1));
  EXPECT_NE(r.console().find("  attention, there is not an option:\n >FOO 1"), std::string::npos) << r.console();
  EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
  logged_run stop("\n");
  EXPECT_THROW(read_tolma(stop, ">FOO 1\n" + hourly(0, 0)), planned_stop);
}

TEST(FormatsTolma, TestWavesAreAddedToColumnOne) {
  reader_options opt;
  opt.nm_artif_w = 1;
  opt.wangv_artif_w[0] = 15.0;
  opt.amplit_artif_w[0] = 10.0;
  logged_run r("\n\n\n");
  const auto res = read_tolma(r, hourly(0, 0) + hourly(6, 6) + hourly(12, 12), opt);
  // cos(0), cos(90 deg), cos(180 deg); stepnogap 60 min makes each a block of
  // its own, so the two gaps ask their questions.
  ASSERT_EQ(res.fa.nmdata_file, 3);
  EXPECT_DOUBLE_EQ(res.fa.value(1, 1), 11.0);
  EXPECT_NEAR(res.fa.value(2, 1), 1.0, 1e-12);
  EXPECT_NEAR(res.fa.value(3, 1), -9.0, 1e-12);
}

TEST(FormatsTolma, Limits) {
  {
    // nmdata_max 3 and five data lines: three stored, one question.
    reader_options opt;
    opt.nmdata_max = 3;
    logged_run r("\n\n");
    const auto res = read_tolma(r, hourly(0, 4), opt);
    EXPECT_EQ(res.fa.nmdata_file, 3);
    EXPECT_NE(r.console().find("the data are restricted to:"), std::string::npos);
  }
  {
    // Two places in the block table and three blocks: the reading ends at the third.
    reader_options opt;
    opt.nmblocks_max = 2;
    logged_run r("\n\n\n\n\n");
    const auto res = read_tolma(r, hourly(0, 0) + ">GAP\n" + hourly(1, 1) + ">GAP\n" + hourly(2, 2), opt);
    EXPECT_EQ(res.fa.nmdata_file, 2);
    EXPECT_EQ(test::blocks_of(res.fa), (blocks{{1, 1}, {2, 2}}));
    EXPECT_NE(r.console().find("nmblocks>=nmblocks_max:"), std::string::npos);
  }
  {
    // More than 20 columns: the run ends whatever the answer.
    reader_options opt;
    opt.nm_inp_columns = 21;
    logged_run r("co\n");
    EXPECT_THROW(read_tolma(r, hourly(0, 0), opt), planned_stop);
    EXPECT_NE(r.console().find("raise nm_inp_columns_max in data_tolma"), std::string::npos);
  }
}

TEST(FormatsTolma, BadInput) {
  {
    // Day 60000 lies in 2064, beyond the calendar: the file, the line and the text.
    logged_run r;
    try {
      read_tolma(r, "* comment\n60000 1 2\n");
      FAIL() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("data.dat"), std::string::npos) << m;
      EXPECT_NE(m.find("line 2"), std::string::npos) << m;
      EXPECT_NE(m.find("60000 1 2"), std::string::npos) << m;
    }
  }
  {
    // A file with no data.
    logged_run r("\n");
    const auto res = read_tolma(r, "* nothing here\n\n");
    EXPECT_EQ(res.fa.nmdata_file, 0);
    EXPECT_EQ(res.fa.nmblocks_file, 0);
    EXPECT_DOUBLE_EQ(res.t_origin, t_not_set);
  }
  {
    // A line cut short after its epoch: the missing values are 0.
    logged_run r("\n");
    const auto res = read_tolma(r, "36524.5\n");
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{0}));
  }
}

// qor_out.dat reads back through the native reader as the same data.
TEST(FormatsTolma, RoundTripThroughTheNativeReader) {
  reader_options opt;
  opt.nm_inp_columns = 3;
  opt.nm_artif_w = 1;
  opt.wangv_artif_w[0] = 28.9841042;
  opt.amplit_artif_w[0] = 10.0;
  const std::string text = ">TIME -1.25\n" + hourly(0, 2, "1.5 -2.25 30") + ">ADD 2 0.5\n" + hourly(3, 4, "2.5 -3.5 31") +
                           ">MULT 1 2\n" + hourly(5, 5, "3.125 4 32") + hourly(8, 9, "4 5 33") + ">BLANK\n" +
                           hourly(10, 10, "5 6 34") + "\n\n" + hourly(11, 11, "6 7 35") + ">TIME 2\n" +
                           hourly(12, 13, "7 8 36") + "* comment\n" + "36525.0422453704 9 9 9\n";  // 13:00:50 is 13:01
  logged_run r1(std::string(8, '\n'));
  const auto first = read_tolma(r1, text, opt);
  const std::string qor_out = r1.written("qor_out.dat");

  logged_run r2;
  reader_options native;
  native.nm_inp_columns = 3;
  const auto back = test::read_with(r2, "QOR", qor_out, native);

  ASSERT_EQ(back.fa.nmdata_file, first.fa.nmdata_file) << qor_out;
  EXPECT_EQ(test::epochs_of(back.fa), test::epochs_of(first.fa));
  EXPECT_EQ(test::itimes_of(back.fa), test::itimes_of(first.fa));
  EXPECT_EQ(test::blocks_of(back.fa), test::blocks_of(first.fa)) << qor_out;
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t i = 1; i <= first.fa.nmdata_file; ++i)
      EXPECT_NEAR(back.fa.value(i, c), first.fa.value(i, c), 0.0005) << "datum " << i << " column " << c;
  EXPECT_DOUBLE_EQ(back.t_origin, first.t_origin);
  // Not trivial: several blocks, both corrections, two time corrections.
  EXPECT_EQ(first.fa.nmblocks_file, 6);
  EXPECT_EQ(first.fa.nmdata_file, 13);
  EXPECT_EQ(first.fa.itime(1), -125);
  EXPECT_EQ(first.fa.itime(first.fa.nmdata_file), 200);
  EXPECT_DOUBLE_EQ(first.fa.value(4, 2), -3.0);
}

}  // namespace
}  // namespace qor

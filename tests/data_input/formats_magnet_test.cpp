// The converter of daily hourly-value files DATA_MAGNET and its
// qor_out.dat.
//
// Records are built field by field in the layout (3X,2I2,A1,I2,I10,24I4);
// expected values are worked by hand from the offsets, expected epochs come
// from Python datetime, and the expected output line was written by
// gfortran 12 with the same layout.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "data_input/readers.hpp"
#include "shared/errors.hpp"
#include "shared/text.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_result;

constexpr double h1984 = 736320.0;  // 1984-01-01 00:00

using hours24 = std::array<int, 24>;

hours24 all(int v) {
  hours24 h;
  h.fill(v);
  return h;
}

// One day record of one component.
std::string rec(int yy, int mm, char comp, int dd, int base, const hours24& v) {
  char buf[160];
  int n = std::snprintf(buf, sizeof buf, "   %02d%02d%c%02d%10d", yy, mm, comp, dd, base);
  for (int x : v) n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%4d", x);
  return std::string(buf) + "\n";
}

// One period of one day: the X, Y and Z records of that day.
std::string day(int yy, int mm, int dd, const hours24& x, const hours24& y, const hours24& z) {
  return rec(yy, mm, 'X', dd, 250, x) + rec(yy, mm, 'Y', dd, 16, y) + rec(yy, mm, 'Z', dd, 391, z);
}

// Runs the converter on the file `name` (written beforehand); the answer at
// the final question decides whether it returns.
read_result run_magnet(logged_run& r, const std::string& name, reader_options opt = reader_options()) {
  if (opt.nm_inp_columns == 2) opt.nm_inp_columns = 3;
  read_result out;
  out.fa.allocate(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  r.ctx().dname = pad(name, 80);
  const int32_t unit = OPEN(r.ctx(), "inp", r.ctx().dname);
  DATA_MAGNET(r.ctx(), opt, unit, out.fa, out.t_origin);
  return out;
}

// The data lines of qor_out.dat (no header, title or gap lines).
std::vector<std::string> data_lines(const std::string& qor_out) {
  std::vector<std::string> v;
  for (const auto& l : test::lines_of(qor_out))
    if (!l.empty() && l[0] >= '0' && l[0] <= '9') v.push_back(l);
  return v;
}

TEST(FormatsMagnet, ValuesAndOutputLine) {
  logged_run r("co\n");
  test::write_file("m84.dat", day(84, 1, 1, all(120), all(120), all(120)) + day(84, 12, 31, all(7), all(8), all(9)));
  const auto res = run_magnet(r, "m84.dat");
  // The arrays were only the buffer of a period: no data reach the driver.
  EXPECT_EQ(res.fa.nmdata_file, 0);
  EXPECT_EQ(res.fa.nmblocks_file, 0);
  EXPECT_DOUBLE_EQ(res.t_origin, h1984);
  const std::string out = r.written("qor_out.dat");
  const auto lines = test::lines_of(out);
  ASSERT_EQ(lines.size(), 3u + 48u) << out;
  EXPECT_EQ(lines[0], "yyyymmdd hrmise channel01 channel02 channel03      thours       tdays");
  EXPECT_EQ(lines[1], "*output in qor format 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(lines[2], lines[0]);
  // X: (250 - 230) * 1000 + 120, Y: (16 - 8) * 1000 + 120, Z: (391 - 390) * 1000 + 120.
  EXPECT_EQ(lines[3], "19840101 000000    20120.     8120.     1120.       0.000       0.000");
  EXPECT_EQ(lines[4].substr(0, 15), "19840101 010000");
  // 31 December 1984 at 23h: 365 days and 23 hours after the first hour.
  EXPECT_EQ(lines[50], "19841231 230000    20007.     8008.     1009.    8783.000     365.958");
  const std::string con = r.console();
  EXPECT_NE(con.find(" input magnet-format"), std::string::npos);
  EXPECT_NE(con.find(">input formatted data file: m84.dat"), std::string::npos);
  EXPECT_NE(con.find("no year in its characters 19 to 22"), std::string::npos);
  EXPECT_NE(con.find("end of magnet-format"), std::string::npos);
}

TEST(FormatsMagnet, BaseValues) {
  // Base 400 is taken as 391, one row per case: component, base, hourly value, result.
  struct row {
    char comp;
    int base;
    int value;
    const char* expected;  // the field in the output line
  };
  const row rows[] = {
      {'X', 250, 120, "    20120."},
      {'X', 400, 5, "   161005."},   // (391 - 230) * 1000 + 5
      {'Y', 8, -3, "       -3."},
      {'Z', 400, 77, "     1077."},  // (391 - 390) * 1000 + 77
      {'Z', 390, 0, "        0."},
  };
  for (const auto& rw : rows) {
    logged_run r("co\n");
    std::string f = rec(84, 12, 'X', 31, 250, all(1)) + rec(84, 12, 'Y', 31, 8, all(1)) + rec(84, 12, 'Z', 31, 390, all(1));
    const int k = rw.comp == 'X' ? 0 : rw.comp == 'Y' ? 1 : 2;
    const std::string repl = rec(84, 12, rw.comp, 31, rw.base, all(rw.value));
    f.replace(static_cast<std::size_t>(k) * repl.size(), repl.size(), repl);
    test::write_file("m84.dat", f);
    run_magnet(r, "m84.dat");
    const auto lines = data_lines(r.written("qor_out.dat"));
    ASSERT_EQ(lines.size(), 24u) << rw.comp;
    EXPECT_EQ(lines[0].substr(15 + 10 * static_cast<std::size_t>(k), 10), rw.expected) << rw.comp << rw.base;
  }
}

TEST(FormatsMagnet, MissingHoursGiveOneGapLinePerRun) {
  hours24 y = all(100);
  y[5] = 9999;  // 05h
  hours24 z = all(100);
  z[10] = z[11] = z[12] = 9999;  // 10h to 12h
  logged_run r("co\n");
  test::write_file("m84.dat", day(84, 12, 31, all(100), y, z));
  run_magnet(r, "m84.dat");
  std::vector<std::string> kinds;
  for (const auto& l : test::lines_of(r.written("qor_out.dat"))) {
    if (l == ">gap") kinds.push_back("gap");
    if (!l.empty() && l[0] == '1') kinds.push_back(l.substr(9, 2));
  }
  std::vector<std::string> expected;
  for (int h = 0; h < 24; ++h) {
    char hh[4];
    std::snprintf(hh, sizeof hh, "%02d", h);
    if (h == 5 || h == 10) expected.push_back("gap");
    if (h != 5 && (h < 10 || h > 12)) expected.push_back(hh);
  }
  EXPECT_EQ(kinds, expected);
}

TEST(FormatsMagnet, TwoDigitYears) {
  struct row {
    int yy;
    const char* date;
  };
  const row rows[] = {{84, "19841231"}, {80, "19801231"}, {99, "19991231"}, {5, "20051231"}, {0, "20001231"}};
  for (const auto& rw : rows) {
    logged_run r("co\n");
    test::write_file("m84.dat", day(rw.yy, 12, 31, all(1), all(1), all(1)));
    run_magnet(r, "m84.dat");
    const auto lines = data_lines(r.written("qor_out.dat"));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0].substr(0, 8), rw.date) << rw.yy;
  }
}

// A yearly series: the next file's name carries the next year in the
// characters 19 to 22 of the first name.
TEST(FormatsMagnet, TheNextYearsFileFollows) {
  const std::string first = "data\\magnet\\hourly1984.dat";
  logged_run r;
  test::write_file("data/magnet/hourly1984.dat", day(84, 1, 1, all(1), all(2), all(3)) + day(84, 12, 31, all(4), all(5), all(6)));
  test::write_file("data/magnet/hourly1985.dat", day(85, 12, 31, all(7), all(8), all(9)) + "trailing text is not read\n");
  // No file of 1986: the missing-file error, with qor_out.dat complete.
  EXPECT_THROW(run_magnet(r, first), io_error);
  const std::string con = r.console();
  EXPECT_NE(con.find(">input formatted data file: data\\magnet\\hourly1985.dat"), std::string::npos) << con;
  EXPECT_NE(con.find(">input formatted data file: data\\magnet\\hourly1986.dat"), std::string::npos) << con;
  const auto lines = data_lines(test::read_file("qor_out.dat"));
  ASSERT_EQ(lines.size(), 72u);
  EXPECT_EQ(lines[71].substr(0, 45), "19851231 230000    20007.     8008.     1009.");
  EXPECT_EQ(r.ctx().dname, pad("data\\magnet\\hourly1986.dat", 80));
}

TEST(FormatsMagnet, TheSeriesEndsWith2002) {
  auto write_series = [] {
    for (int y = 1984; y <= 2002; ++y)
      test::write_file("data/magnet/hourly" + std::to_string(y) + ".dat", day(y % 100, 12, 31, all(1), all(2), all(3)));
  };
  {
    logged_run r("\n");  // a blank answer at the final question ends the run
    write_series();
    EXPECT_THROW(run_magnet(r, "data\\magnet\\hourly1984.dat"), planned_stop);
    EXPECT_EQ(data_lines(r.written("qor_out.dat")).size(), 19u * 24u);
    EXPECT_EQ(r.console().find("hourly2003"), std::string::npos);
  }
  logged_run r("co\n");
  write_series();
  const auto res = run_magnet(r, "data\\magnet\\hourly1984.dat");
  EXPECT_EQ(res.fa.nmdata_file, 0);
}

TEST(FormatsMagnet, FewerThanThreeColumnsAreRefused) {
  reader_options opt;
  opt.nm_inp_columns = 1;
  logged_run r;
  test::write_file("m84.dat", day(84, 12, 31, all(1), all(1), all(1)));
  EXPECT_THROW(run_magnet(r, "m84.dat", opt), planned_stop);
  EXPECT_NE(r.console().find("nm_inp_columns is 1"), std::string::npos);
}

TEST(FormatsMagnet, BadInput) {
  const std::string good = rec(84, 12, 'X', 30, 250, all(1));
  std::string malformed = rec(84, 12, 'Y', 30, 8, all(1));
  malformed.replace(40, 4, "12a4");
  struct row {
    const char* what;
    std::string second;  // the record of line 2
    const char* reason;
    bool names_line = true;
  };
  const row rows[] = {
      {"a component letter W", rec(84, 12, 'W', 30, 8, all(1)), "component letter \"W\""},
      {"a malformed hourly value", malformed, "cannot read \"12a4\""},
      {"a month that does not exist", rec(84, 13, 'Y', 30, 8, all(1)), "month 13"},
      {"a year beyond the calendar", rec(79, 12, 'Y', 30, 8, all(1)), "year 2079"},
      {"the file ends before 31 December", rec(84, 12, 'Y', 30, 8, all(1)), "before the Z record of 31 December", false},
  };
  for (const auto& rw : rows) {
    logged_run r;
    test::write_file("m84.dat", good + rw.second);
    try {
      run_magnet(r, "m84.dat");
      ADD_FAILURE() << rw.what << ": no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("m84.dat"), std::string::npos) << rw.what << ": " << m;
      EXPECT_NE(m.find(rw.reason), std::string::npos) << rw.what << ": " << m;
      if (rw.names_line) {
        EXPECT_NE(m.find("line 2"), std::string::npos) << rw.what << ": " << m;
        EXPECT_NE(m.find(rw.second.substr(0, 30)), std::string::npos) << rw.what << ": " << m;
      }
    }
  }
  // A period whose Y records are for other days than its X records.
  {
    logged_run r;
    test::write_file("m84.dat", rec(84, 12, 'X', 30, 250, all(1)) + rec(84, 12, 'Y', 29, 8, all(1)) +
                                    rec(84, 12, 'Z', 30, 390, all(1)) + rec(84, 12, 'X', 31, 250, all(1)));
    try {
      run_magnet(r, "m84.dat");
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find("not for the same days"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
    }
  }
  // More hours in one period than the arrays hold.
  reader_options opt;
  opt.nmdata_max = 30;
  logged_run r;
  test::write_file("m84.dat", good + rec(84, 12, 'X', 31, 250, all(1)));
  try {
    run_magnet(r, "m84.dat", opt);
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("nmdata_max = 30"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

TEST(FormatsMagnet, RoundTripThroughTheNativeReader) {
  hours24 x, y = all(-5), z;
  for (int h = 0; h < 24; ++h) {
    x[static_cast<std::size_t>(h)] = 10 * h;
    z[static_cast<std::size_t>(h)] = 3 * h + 1;
  }
  y[20] = 9999;
  logged_run r1("co\n");
  test::write_file("m84.dat", day(84, 12, 30, x, y, z) + day(84, 12, 31, z, x, all(2)));
  run_magnet(r1, "m84.dat");
  const std::string qor_out = r1.written("qor_out.dat");

  logged_run r2;
  reader_options native;
  native.nm_inp_columns = 3;
  const auto back = test::read_with(r2, "QOR", qor_out, native);
  ASSERT_EQ(back.fa.nmdata_file, 47) << qor_out;
  // Hour 20 of 30 December is missing: two blocks around it, the first
  // datum of 30 December is the time origin.
  EXPECT_EQ(test::blocks_of(back.fa), (std::vector<std::pair<int32_t, int32_t>>{{1, 20}, {21, 47}}));
  const double t0 = h1984 + 24.0 * 364;
  EXPECT_DOUBLE_EQ(back.t_origin, t0);
  for (int32_t i = 1; i <= 47; ++i) {
    const int k = i <= 20 ? i - 1 : i;  // hour counted from 30 December 00h
    const int h = k % 24;
    const bool second_day = k >= 24;
    EXPECT_DOUBLE_EQ(back.fa.thr(i), t0 + k) << i;
    const auto hx = static_cast<std::size_t>(h);
    const double vx = 20000 + (second_day ? z[hx] : x[hx]);
    const double vy = 8000 + (second_day ? x[hx] : y[hx]);
    const double vz = 1000 + (second_day ? 2 : z[hx]);
    EXPECT_DOUBLE_EQ(back.fa.value(i, 1), vx) << i;
    EXPECT_DOUBLE_EQ(back.fa.value(i, 2), vy) << i;
    EXPECT_DOUBLE_EQ(back.fa.value(i, 3), vz) << i;
  }
}

}  // namespace
}  // namespace qor

// The files of the analysis set-up: the bad-interval list badint.dat, the
// normalisation file normal.unf and the wave list listtides.dat.

#include <gtest/gtest.h>

#include <cstring>

#include "setup_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

// ---------------------------------------------------------------------------
// badint.dat
// ---------------------------------------------------------------------------

// A list as a former run writes it: headings, the explanatory block, the
// title line with the window length and the number of windows, the rows.
std::string badint_list(double twindow, int nmwindows, const std::vector<std::string>& rows) {
  char title[80];
  std::snprintf(title, sizeof title, " time window:%8.2f number of intervals:%6d", twindow, nmwindows);
  std::string s = " nrint    nra    nrb   from_hour   till_hour    from_day    till_day   nriter\n"
                  "\ninput file:\ndata\\station.dat 14.12.2026, 09h 05m 07sec\n"
                  " The bad intervals determined for:\n" +
                  std::string(title) + "\n" +
                  " nrint    nra    nrb   from_hour   till_hour    from_day    till_day   nriter\n";
  for (const auto& r : rows) s += r + "\n";
  return s;
}

// (3I7,4F12.3,I7): window, first and last sample, hours, days, iteration.
std::string badint_row(int w, int first, int last, int iter) {
  char buf[100];
  std::snprintf(buf, sizeof buf, "%7d%7d%7d%12.3f%12.3f%12.3f%12.3f%7d", w, first, last, first - 1.0, last - 1.0,
                (first - 1) / 24.0, (last - 1) / 24.0, iter);
  return buf;
}

std::vector<int32_t> flagged(const std::vector<int32_t>& flags) {
  std::vector<int32_t> v;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i] != 0) v.push_back(static_cast<int32_t>(i + 1));
  return v;
}

TEST(SetupBadint, RowsFlagTheWindowsOfTheirSamples) {
  struct row {
    std::vector<std::string> rows;
    int32_t level;
    std::vector<int32_t> windows;
  };
  const row rows[] = {
      {{badint_row(3, 49, 72, 0)}, 1, {3}},
      {{badint_row(3, 49, 72, 1)}, 1, {}},               // the iteration equals the level: ignored
      {{badint_row(3, 49, 72, 1)}, 2, {3}},
      {{badint_row(0, 48, 49, 0)}, 1, {2, 3}},           // both ends inclusive
      {{badint_row(0, 24, 24, 0)}, 1, {1}},              // the last datum of window 1
      {{badint_row(0, 217, 217, 0)}, 1, {10}},           // the first datum of window 10
      {{badint_row(0, 1, 240, 0)}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{"   12   49   72"}, 1, {}},                     // a text line with three numbers flags nothing
      {{"   1 2 3 4 5 6 7"}, 1, {}},
      {{badint_row(2, 30, 35, 0), badint_row(9, 200, 210, 0)}, 1, {2, 9}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.rows[0]);
    test::setup_fixture t("\n");
    t.hourly_series(240);
    t.st.rec.nr_badint_level = r.level;
    test::write_file("badint.dat", badint_list(24.0, 10, r.rows));
    std::vector<int32_t> flags(10, 0);
    const int32_t n = read_badint(t.f.ctx, t.st, t.ds, 24.0, flags);
    EXPECT_EQ(flagged(flags), r.windows);
    EXPECT_EQ(n, static_cast<int32_t>(r.windows.size()));
    // Nothing flagged: the entry number and the question.
    EXPECT_EQ(t.console().find(" no window eliminated by badint.dat of list entry:     1") != std::string::npos,
              r.windows.empty());
    EXPECT_EQ(t.console().find("now used numb. intervals"), std::string::npos);
  }
}

// A row of badint_out.dat names its window by number and by its samples:
// when a window of the run has that number and exactly those samples, the
// row flags that window alone, so that the shifted last window of a block
// (which shares samples with the window before it) and that window each
// come back alone.  Other rows flag every window that holds one of their
// samples.
TEST(SetupBadint, ListedWindowsOfTheRunComeBackAlone) {
  struct row {
    std::vector<std::string> rows;
    std::vector<int32_t> windows;
  };
  // 250 hourly data: windows 1..10 of 24 data, window 11 = data 227..250.
  const row rows[] = {
      {{badint_row(11, 227, 250, 0)}, {11}},
      {{badint_row(10, 217, 240, 0)}, {10}},
      {{badint_row(10, 217, 240, 0), badint_row(11, 227, 250, 0)}, {10, 11}},
      {{badint_row(0, 227, 250, 0)}, {10, 11}},  // no window number: every window of the samples
      {{badint_row(10, 227, 250, 0)}, {10, 11}},  // the number and the samples disagree
      {{badint_row(12, 227, 250, 0)}, {10, 11}},  // no such window in this run
      {{badint_row(11, 230, 235, 0)}, {10, 11}},  // samples inside two windows, written by hand
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.rows[0]);
    test::setup_fixture t;
    t.hourly_series(250);
    ASSERT_EQ(t.ds.nmwindows, 11);
    t.st.rec.nr_badint_level = 1;
    test::write_file("badint.dat", badint_list(24.0, 11, r.rows));
    std::vector<int32_t> flags(11, 0);
    EXPECT_EQ(read_badint(t.f.ctx, t.st, t.ds, 24.0, flags), static_cast<int32_t>(r.windows.size()));
    EXPECT_EQ(flagged(flags), r.windows);
  }
}

// A list of another window length or number of windows: two prints, and
// the list is used all the same.
TEST(SetupBadint, HeadingOfAnotherRun) {
  test::setup_fixture t;
  t.hourly_series(240);
  t.st.rec.nr_badint_level = 1;
  test::write_file("badint.dat", badint_list(48.0, 12, {badint_row(3, 49, 72, 0)}));
  std::vector<int32_t> flags(10, 0);
  read_badint(t.f.ctx, t.st, t.ds, 24.0, flags);
  EXPECT_EQ(flagged(flags), std::vector<int32_t>{3});
  EXPECT_NE(t.console().find(" now used numb. intervals and twindow:    10         24.0000"), std::string::npos);
  EXPECT_NE(t.console().find(" in badint numb.intervals and twindow:    12         48.0000"), std::string::npos);
}

TEST(SetupBadint, ReversedIntervalIsSkippedWithAMessage) {
  test::setup_fixture t("\n");
  t.hourly_series(240);
  t.st.rec.nr_badint_level = 1;
  test::write_file("badint.dat", badint_list(24.0, 10, {badint_row(3, 72, 49, 0)}));
  std::vector<int32_t> flags(10, 0);
  EXPECT_EQ(read_badint(t.f.ctx, t.st, t.ds, 24.0, flags), 0);
  EXPECT_TRUE(flagged(flags).empty());
  EXPECT_NE(t.console().find(".\\badint.dat, line 8: the samples 72 to 49 are not an interval; the line is skipped"),
            std::string::npos);
}

// A missing list is created empty; the entry number and the question follow,
// and a stop answer ends the run.
TEST(SetupBadint, MissingListReadsAsEmpty) {
  test::setup_fixture t("x\n");
  t.hourly_series(240);
  t.st.rec.nr_badint_level = 1;
  std::vector<int32_t> flags(10, 0);
  EXPECT_THROW(read_badint(t.f.ctx, t.st, t.ds, 24.0, flags), planned_stop);
  EXPECT_TRUE(std::filesystem::exists("badint.dat"));
  EXPECT_NE(t.console().find(" no window eliminated by badint.dat of list entry:"), std::string::npos);
}

// The list of each data file lies in the output folder (b) of its entry.
TEST(SetupBadint, OneListPerDataFile) {
  test::setup_fixture t;
  t.hourly_series(240);
  t.st.rec.nm_files = 2;
  t.st.outfolder_b_files[0] = t.pad80("out1\\");
  t.st.outfolder_b_files[1] = t.pad80("out2\\");
  t.st.rec.nr_badint_level = 1;
  test::write_file("out1/badint.dat", badint_list(24.0, 10, {badint_row(1, 1, 24, 0)}));
  test::write_file("out2/badint.dat", badint_list(24.0, 10, {badint_row(5, 100, 100, 0)}));
  std::vector<int32_t> flags(10, 0);
  EXPECT_EQ(read_badint(t.f.ctx, t.st, t.ds, 24.0, flags), 2);
  EXPECT_EQ(flagged(flags), (std::vector<int32_t>{1, 5}));
  // With two files the title line is not checked.
  EXPECT_EQ(t.console().find("now used numb."), std::string::npos);
}

// ---------------------------------------------------------------------------
// normal.unf
// ---------------------------------------------------------------------------

// A file of binary records: a 4-byte length before and after each record.
void write_records(const std::string& path, const std::vector<std::vector<char>>& records) {
  std::string s;
  for (const auto& r : records) {
    const int32_t n = static_cast<int32_t>(r.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
    s.append(r.data(), r.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
  }
  test::write_file(path, s);
}

template <class T>
void put(std::vector<char>& r, T v) {
  const char* p = reinterpret_cast<const char*>(&v);
  r.insert(r.end(), p, p + sizeof v);
}

std::vector<char> counts(int32_t nmtides, int32_t nmgroups) {
  std::vector<char> r;
  put(r, nmtides);
  put(r, nmgroups);
  return r;
}

std::vector<char> tables(const std::vector<int32_t>& group_of_wave, const std::vector<std::array<double, 2>>& pairs) {
  std::vector<char> r;
  for (int32_t g : group_of_wave) put(r, g);
  for (const auto& p : pairs) {
    put(r, p[0]);
    put(r, p[1]);
  }
  return r;
}

TEST(SetupNormal, TablesOfTheFormerRun) {
  test::setup_fixture t("\n\n\n");
  t.st.rec.ind_normalization = 1;
  t.st.rec.nr_groups_norm = {2, 0, 5, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int32_t> gw(2150, 0);
  gw[0] = 1;
  gw[895] = 3;
  gw[1199] = 2;
  write_records("normal.unf", {counts(2150, 3), tables(gw, {{1.1, 0.1}, {1.2, 0.2}, {1.3, -0.3}})});
  read_normal_unf(t.f.ctx, t.st, t.a);
  EXPECT_EQ(t.a.nmtides_norm, 2150);
  EXPECT_EQ(t.a.nmgroups_norm, 3);
  EXPECT_EQ(t.a.waves.rotgroup_of_wave, gw);
  // Group 2 keeps its own parameters; group 5 does not exist.
  EXPECT_EQ(t.a.ts.rot_groups, (std::vector<std::array<double, 2>>{{1.1, 0.1}, {1.0, 0.0}, {1.3, -0.3}}));
  const std::string console = t.console();
  EXPECT_NE(console.find(" .\\\n .\\normal.unf\n normalize1:"), std::string::npos);
  EXPECT_NE(console.find(" normalize2:"), std::string::npos);
  EXPECT_NE(console.find(" nmtides_norm,nmgroups_norm:     2150        3"), std::string::npos);
  EXPECT_NE(console.find("the group 5 of the normalisation groups is not in .\\normal.unf"), std::string::npos);
  EXPECT_NE(t.log().find(" normalized tidal parameters by using: .\\normal.unf"), std::string::npos);
}

TEST(SetupNormal, FilesThatDoNotFitTheRunAreInputErrors) {
  struct row {
    std::vector<std::vector<char>> records;
    std::string what;
  };
  const std::vector<int32_t> gw3(3, 1);
  const row rows[] = {
      {{}, "holds no record"},
      {{{'a', 'b', 'c'}}, "record 1: 3 bytes"},
      {{counts(0, 3)}, "the number of waves 0 is outside 1 to 2150"},
      {{counts(2151, 3)}, "the number of waves 2151"},
      {{counts(3, 0)}, "the number of groups 0 is outside 1 to 180"},
      {{counts(3, 181)}, "the number of groups 181"},
      {{counts(3, 2)}, "the second record of the normalisation is missing"},
      {{counts(3, 2), tables(gw3, {{1, 0}})}, "record 2: 28 bytes, where 3 waves and 2 groups take 44"},
      {{counts(3, 2), tables({0, 3, 1}, {{1, 0}, {1, 0}})}, "wave 2 has the group 3, outside 0 to 2"},
      {{counts(3, 2), tables({0, -1, 1}, {{1, 0}, {1, 0}})}, "wave 2 has the group -1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test::setup_fixture t("\n\n\n");
    t.st.rec.ind_normalization = 1;
    write_records("normal.unf", r.records);
    try {
      read_normal_unf(t.f.ctx, t.st, t.a);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find(".\\normal.unf"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(r.what), std::string::npos) << e.what();
    }
  }
}

TEST(SetupNormal, MissingFileIsAnInputError) {
  test::setup_fixture t("\n\n\n");
  t.st.rec.ind_normalization = 2;
  EXPECT_THROW(read_normal_unf(t.f.ctx, t.st, t.a), io_error);
}

// ---------------------------------------------------------------------------
// listtides.dat
// ---------------------------------------------------------------------------

// Expected lines written by gfortran 12 with the same layout.
TEST(SetupListtides, LinesOfTheWaveList) {
  test::setup_fixture t("\n");
  wave_table w;
  w.nmwaves = 3;
  auto set = [&](int n, std::array<int, 8> k, const char* name, double amp, int kdeg, int kph, double speed) {
    for (int j = 1; j <= 8; ++j) w.iarg(n, j) = k[static_cast<std::size_t>(j - 1)];
    w.name_waves[static_cast<std::size_t>(n - 1)] = name;
    w.amp_waves[static_cast<std::size_t>(n - 1)] = amp;
    w.kdeg_waves[static_cast<std::size_t>(n - 1)] = kdeg;
    w.kph_waves[static_cast<std::size_t>(n - 1)] = kph;
    w.wangv_waves[static_cast<std::size_t>(n - 1)] = speed;
  };
  set(1, {0, 0, 0, 0, 0, 0, 0, 0}, "M0S0", 7.383, 2, 0, 0.0);
  set(2, {2, 0, 0, 0, 0, 0, 0, 0}, "M2  ", -384.123456, 2, 0, 28.9841042);
  set(3, {1, -2, 0, 1, 0, 0, -1, 1}, "SIG1", 12.5, 3, 3, 13.3986609);
  write_listtides(t.f.ctx, w);
  t.f.ctx.close_all();
  const auto lines = test::lines_of(test::read_file("listtides.dat"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "   Nr   argument number Doodson Name '  hamplit Po Py   W(deg/hr)  Freq-cpd       Freq-cpy    Period-d");
  EXPECT_EQ(lines[0].size(), 102u);
  EXPECT_EQ(lines[1], "    1    0  0  0  0  0  0  0  0 M0S0   7.383000 2  0   0.00000000  0.00000000     0.00000000      0.000");
  EXPECT_EQ(lines[2], "    2    2  0  0  0  0  0  0  0 M2   384.123456 2  0  28.98410420  1.93227361   705.76293727      0.518");
  EXPECT_EQ(lines[3], "    3    1 -2  0  1  0  0 -1  1 SIG1  12.500000 3  3  13.39866090  0.89324406   326.25739292      1.120");
  EXPECT_EQ(lines[2].size(), 103u);
  EXPECT_NE(t.console().find(" list of tides is in listtides.dat:"), std::string::npos);
}

}  // namespace
}  // namespace qor

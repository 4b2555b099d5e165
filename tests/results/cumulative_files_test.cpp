// The cumulative result files: the run-time layouts, rows against
// gfortran 12, and the files over several runs (growing, restarted when
// they no longer belong together, nothing lost in long files).

#include "results/cumulative_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "outdelka_files_support.hpp"
#include "results/outdelka_files.hpp"
#include "shared/format.hpp"

namespace qor {
namespace {

using test::files_run;
using test::lines_of;
using test::out_file;
using test::temp_folder;
using test::write_file;

// Each row pairs a name count nm and a decimal count d with the seven format texts
// cumulative_formats_of must build. Reading across the rows: the count is always written with two
// digits; d = 6 widens the name gap from 4 to 5 spaces and every field from 8 to 9 columns; kappa
// edits use d - 2 decimals (f8.3 for 5, f8.0 for 2); the graphics row stays at f8.4 with 2·nm
// fields (12 for 6, 98 for 49).
TEST(CumulativeLayouts, PatchedTexts) {
  struct {
    int32_t nm, d;
    const char *names_write, *names_read, *delta_run, *kappa_run, *delta_msd, *kappa_msd, *grf_row;
  } rows[] = {
      {6, 5, "(a,06(4x,a4),a)", "(8x,06(4x,a4))", "(a/a,06f8.5,i7,f6.1,i4.2,i7)", "(a/a,06f8.3,i7,f6.1,i4.2,i7)",
       "(  a,06f8.5,i3.2)", "(  a,06f8.3,i3.2)", "(6x,12f8.4,2i3.2)"},
      {6, 6, "(a,06(5x,a4),a)", "(8x,06(5x,a4))", "(a/a,06f9.6,i7,f6.1,i4.2,i7)", "(a/a,06f9.4,i7,f6.1,i4.2,i7)",
       "(  a,06f9.6,i3.2)", "(  a,06f9.4,i3.2)", "(6x,12f8.4,2i3.2)"},
      {2, 4, "(a,02(4x,a4),a)", "(8x,02(4x,a4))", "(a/a,02f8.4,i7,f6.1,i4.2,i7)", "(a/a,02f8.2,i7,f6.1,i4.2,i7)",
       "(  a,02f8.4,i3.2)", "(  a,02f8.2,i3.2)", "(6x,04f8.4,2i3.2)"},
      {49, 2, "(a,49(4x,a4),a)", "(8x,49(4x,a4))", "(a/a,49f8.2,i7,f6.1,i4.2,i7)", "(a/a,49f8.0,i7,f6.1,i4.2,i7)",
       "(  a,49f8.2,i3.2)", "(  a,49f8.0,i3.2)", "(6x,98f8.4,2i3.2)"},
      // 50 names: the count of a_delta_grf.dat takes three digits.
      {50, 5, "(a,50(4x,a4),a)", "(8x,50(4x,a4))", "(a/a,50f8.5,i7,f6.1,i4.2,i7)", "(a/a,50f8.3,i7,f6.1,i4.2,i7)",
       "(  a,50f8.5,i3.2)", "(  a,50f8.3,i3.2)", "(6x,100f8.4,2i3.2)"},
  };
  for (const auto& r : rows) {
    // The formats are rebuilt for every row, and each of the seven texts is compared as a plain
    // string, so a one-character drift in any layout fails the row.
    const cumulative_formats f = cumulative_formats_of(r.nm, r.d);
    EXPECT_EQ(f.names_write, r.names_write) << r.nm << " " << r.d;
    EXPECT_EQ(f.names_read, r.names_read) << r.nm << " " << r.d;
    EXPECT_EQ(f.delta_run, r.delta_run) << r.nm << " " << r.d;
    EXPECT_EQ(f.kappa_run, r.kappa_run) << r.nm << " " << r.d;
    EXPECT_EQ(f.delta_msd, r.delta_msd) << r.nm << " " << r.d;
    EXPECT_EQ(f.kappa_msd, r.kappa_msd) << r.nm << " " << r.d;
    EXPECT_EQ(f.grf_row, r.grf_row) << r.nm << " " << r.d;
  }
}

TEST(CumulativeLayouts, RunLabels) {
  struct {
    int32_t nr_run_log, pass;
    const char* label;
  } rows[] = {
      {99, 0, "RUN_01  "}, {99, 2, "RUN_01/2"}, {90, 1, "RUN_10/1"}, {1, 9, "RUN_99/9"}, {99, 12, "RUN_01/*"},
  };
  for (const auto& r : rows) EXPECT_EQ(cumulative_run_label(r.nr_run_log, r.pass), r.label) << r.nr_run_log;
}

// aic_integer truncates towards zero (12.9 to 12, -1234.7 to -1234). Negative infinity and NaN
// both map to the smallest int32_t instead of an undefined conversion.
TEST(CumulativeLayouts, AicAndJumpDays) {
  EXPECT_EQ(aic_integer(12.9), 12);
  EXPECT_EQ(aic_integer(-1234.7), -1234);
  EXPECT_EQ(aic_integer(-std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(aic_integer(std::nan("")), std::numeric_limits<int32_t>::min());
  // T0 in absolute days (2003-01-01 is day 37620), the jumps and the end in
  // days after the origin 903000 h, truncated towards zero.
  const std::array<double, 22> jumps{902880.0 + 12.0, 903000.0 + 50.0, 902990.0, 904000.0};
  // Only two jumps are counted, so the fourth entry is never read. The expected 37620 equals
  // 902892 / 24 truncated. The jump at 903050 h gives 50 / 24, which is 2. The jump at 902990 h
  // gives -10 / 24, which is 0 because truncation goes towards zero. The end, 983 h after the
  // origin, gives 40.
  const std::vector<int32_t> days = allpolar_jump_days(jumps, 2, 903000.0, 903000.0 + 24.0 * 40.0 + 23.0);
  EXPECT_EQ(days, (std::vector<int32_t>{37620, 2, 0, 40}));
}

// The layout text is parsed on every call and written into a fresh string. Each expected text ends
// with a newline, so every record fmt::write closes must end with one.
std::string write_layout(const std::string& layout, const std::vector<fmt::item>& items) {
  std::string out;
  fmt::write(out, fmt::format(layout), items);
  return out;
}

// Expected texts written by gfortran 12 (tests/results/gfortran/outdelka_files_cases.f90).
TEST(CumulativeLines, AgainstGfortran) {
  // Six names at five and at six decimals, so each row checks how the width change from 8 to 9
  // columns shows in the text.
  const cumulative_formats f5 = cumulative_formats_of(6, 5), f6 = cumulative_formats_of(6, 6);
  const std::string names[6] = {"O1  ", "K1  ", "N2  ", "M2  ", "S2  ", "M3  "};
  // Names-line items: the label, six four-character names and the trailing column heads; the same
  // items serve both decimal layouts.
  std::vector<fmt::item> head{fmt::item("RUN_NR  ")};
  for (const auto& n : names) head.emplace_back(n);
  head.emplace_back(" nmdata elim% iter   AIC");
  const float delta[6] = {1.14521F, 1.13210F, 1.15F, 1.16012F, 1.17F, 1.07F};
  const float kappa[6] = {0.123F, -0.5F, 2.25F, 1.234F, 179.5F, -12.75F};
  const float msd[6] = {0.00012F, 0.00034F, 0.0015F, 0.00024F, 0.0009F, 0.02F};
  // Builds the items of one run row in the order the layout reads them: title, label, six values,
  // data count, eliminated percent, pass and AIC. e10 is tenths of a percent, so 33 gives 3.3. The
  // "/" in the layout puts the title on a line of its own.
  const auto run = [](const char* title, const char* label, const float* v, int32_t e10, int32_t pass, int32_t aic) {
    std::vector<fmt::item> items{fmt::item(title), fmt::item(label)};
    for (int k = 0; k < 6; ++k) items.emplace_back(v[k]);
    items.emplace_back(2880);
    items.emplace_back(e10 / 10.0);
    items.emplace_back(pass);
    items.emplace_back(aic);
    return items;
  };
  // One item list serves the MSD rows of both decimal layouts.
  std::vector<fmt::item> msd_items{fmt::item("MSD     ")};
  for (float m : msd) msd_items.emplace_back(m);
  // Forty blanks, the title width the run rows print; a pass after the first writes this blank
  // title.
  const char* blank40 = "                                        ";
  std::string grf_names;
  {
    // The group repeats fifty times, but only five items are given. Output ends when they run out,
    // so just the O1 and K1 groups appear and the record is not padded for the other 48.
    static const fmt::format f("(A,50(2X,A4,3X,'MSD',A4))");
    const fmt::item items[] = {fmt::item("RUN_NR  "), fmt::item("O1  "), fmt::item("O1  "), fmt::item("K1  "),
                               fmt::item("K1  ")};
    fmt::write(grf_names, f, items);
  }
  // days carries T0, three jump days and no more; days2 carries only T0 and one further day, for
  // the Z-frequency row.
  const std::array<int32_t, 4> days{37620, 100, 200, 400};
  const std::array<int32_t, 2> days2{37620, 400};
  // Each row holds the text produced now next to the text the Fortran layout produced, with a name
  // for the failure message.
  struct row {
    const char* what;
    std::string got;
    const char* expected;
  } rows[] = {
      {"names line", write_layout(f5.names_write, head),
       "RUN_NR      O1      K1      N2      M2      S2      M3   nmdata elim% iter   AIC\n"},
      {"names line, 6 decimals", write_layout(f6.names_write, head),
       "RUN_NR       O1       K1       N2       M2       S2       M3   nmdata elim% iter   AIC\n"},
      {"grf names line", grf_names, "RUN_NR    O1     MSDO1    K1     MSDK1  \n"},
      {"delta run row", write_layout(f5.delta_run, run("comment of the run                      ", "RUN_01/2", delta, 33, 2, -1234)),
       "comment of the run                      \n"
       "RUN_01/2 1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   3.3  02  -1234\n"},
      {"delta run row, 6 decimals", write_layout(f6.delta_run, run(blank40, "RUN_01  ", delta, 0, 0, 98765)),
       "                                        \n"
       "RUN_01   1.145210 1.132100 1.150000 1.160120 1.170000 1.070000   2880   0.0  00  98765\n"},
      {"kappa run row", write_layout(f5.kappa_run, run(blank40, "RUN_01  ", kappa, 0, 0, 98765)),
       "                                        \n"
       "RUN_01     0.123  -0.500   2.250   1.234 179.500 -12.750   2880   0.0  00  98765\n"},
      {"kappa run row, 6 decimals", write_layout(f6.kappa_run, run(blank40, "RUN_01  ", kappa, 0, 0, 98765)),
       "                                        \n"
       "RUN_01     0.1230  -0.5000   2.2500   1.2340 179.5000 -12.7500   2880   0.0  00  98765\n"},
      {"msd row", write_layout(f5.delta_msd, msd_items), "MSD      0.00012 0.00034 0.00150 0.00024 0.00090 0.02000\n"},
      {"msd row, 6 decimals", write_layout(f6.delta_msd, msd_items),
       "MSD      0.000120 0.000340 0.001500 0.000240 0.000900 0.020000\n"},
      {"grf row",
       write_layout(cumulative_formats_of(2, 5).grf_row,
                    {fmt::item(1.14521F), fmt::item(0.00012F), fmt::item(1.13210F), fmt::item(0.00034F), fmt::item(1),
                     fmt::item(0)}),
       "        1.1452  0.0001  1.1321  0.0003 01 00\n"},
      {"diff row", write_layout("(A,50F8.5)", {fmt::item("DIFF    "), fmt::item(1.14F - delta[0]), fmt::item(1.13F - delta[1])}),
       "DIFF    -0.00521-0.00210\n"},
      {"allpolar Z regression", allpolar_row_zreg(2, 1.234567, 0.001234, -5678, 3, days),
       "   2  1.23457 0.001234   -5678     3 37620   100   200   400\n"},
      {"allpolar large coefficient", allpolar_row_zreg(2, -123.456789, 0.123456, -5678, 3, days),
       "   2 -123.457   0.1235   -5678     3 37620   100   200   400\n"},
      {"allpolar Z frequencies", allpolar_row_zfreq(1, 1.5, 0.25, -2.125, 0.5, 12345, days2),
       "   1    1.500    0.250   -2.125    0.500   12345 37620   400\n"},
  };
  // Among the rows: in the diff row each negative value fills all eight columns, so fields touch
  // with no gap (1.14 - 1.14521 = -0.00521). In the large-coefficient allpolar row, -123.456789 is
  // printed with three decimals and its MSD with four, unlike the 1.234567 row.
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

// With 20 jumps the row holds one day more than its 21 fields: the format
// starts again at its group on a new line, where integers meet the real
// edits and are written as integers of the same width.
TEST(CumulativeLines, AllpolarRowWithTwentyJumps) {
  // Twenty-two days: T0, twenty jump days and the end, one more than the row's fields.
  std::vector<int32_t> days(22);
  for (int k = 0; k < 22; ++k) days[static_cast<std::size_t>(k)] = k;
  const auto lines = lines_of(allpolar_row_zreg(2, 1.0, 0.5, 7, 3, days));
  ASSERT_EQ(lines.size(), 2u);
  // The last two days, 20 and 21, land on a second line, each right-aligned in nine columns.
  EXPECT_EQ(lines[1], "       20       21");
}

// ---- The files over several runs ----

struct cumulative_run : files_run {
  // The values match the comparison tests. aic_global of -1234.7 shows as -1234 in the AIC column
  // through aic_integer's truncation.
  cumulative_run() {
    st.com.title_text = pad("comment of the run", 60);
    const float delta[6] = {1.14521F, 1.13210F, 1.15F, 1.16012F, 1.17F, 1.07F};
    for (int k = 0; k < 6; ++k) {
      state.rows.delta[static_cast<std::size_t>(k)] = delta[k];
      state.rows.msd_delta[static_cast<std::size_t>(k)] = 0.0001F * static_cast<float>(k + 1);
      state.rows.kappa[static_cast<std::size_t>(k)] = static_cast<float>(k) - 2.5F;
      state.rows.amplit[static_cast<std::size_t>(k)] = 10.0F * static_cast<float>(k + 1);
    }
    sol.aic_global = -1234.7;
  }
  // Runs the stages of one pass in a fixed order: open_files, then zero_line_row only when ind_z >
  // 0, then pass_rows. Pass 0 reports 2880 data and 0.0 %, later passes 2784 and 3.3 %.
  void pass(int32_t nr, int32_t nm_iter) {
    outdelka_context oc = context(outdelka_stage::open_files, nr, nm_iter);
    oc.nr_run_log = 99;
    oc.nmdata_pass = nr == 0 ? 2880 : 2784;  // 4 of 120 windows of 24 hours left out from pass 1 on
    oc.eliminated_percent = nr == 0 ? 0.0 : 3.3;
    // One zero per unknown. The last is set to 0.001234, which reappears as the msdel column of
    // allpolar.dat; the empty() guard keeps nunkn = 0 runs from touching back().
    oc.msd_zero_line.assign(static_cast<std::size_t>(lay.nunkn), 0.0);
    if (!oc.msd_zero_line.empty()) oc.msd_zero_line.back() = 0.001234;
    WRITE_CUMULATIVE_FILES(ctx, oc);
    if (st.com.ind_z > 0) {
      oc.stage = outdelka_stage::zero_line_row;
      WRITE_CUMULATIVE_FILES(ctx, oc);
    }
    oc.stage = outdelka_stage::pass_rows;
    WRITE_CUMULATIVE_FILES(ctx, oc);
  }
  // Passes run from 0 to nm_iter inclusive, so passes(1) writes two passes. close_all comes last
  // so every file is complete before the test reads it.
  void passes(int32_t nm_iter) {
    for (int32_t p = 0; p <= nm_iter; ++p) pass(p, nm_iter);
    ctx.close_all();
  }
};

// Header of a fresh a_delta.dat: the names line with its column heads and two description lines.
const char* const delta_heads =
    "RUN_NR      O1      K1      N2      M2      S2      M3   nmdata elim% iter   AIC\n"
    "delta factor from various analyses of\n"
    "data\\station.dat 14.12.2026, 09h 05m 07sec\n";
// Rows of a two-pass run. Pass 0 carries the comment, label RUN_01, 2880 data and iteration 00.
// Pass 1 has a blank title, label RUN_01/1, 2784 data, 3.3 % and iteration 01. Each run row is
// followed by its MSD row.
const char* const delta_rows_run =
    "comment of the run                      \n"
    "RUN_01   1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   0.0  00  -1234\n"
    "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060\n"
    "                                        \n"
    "RUN_01/1 1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2784   3.3  01  -1234\n"
    "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060\n";

// A first run of two passes gives 3 header lines plus 2 × 3 rows, so 9 lines in each text file.
// The kappa names line stops after the names, without the column heads a_delta.dat has.
// a_delta_grf.dat gets the names line and one row for the run.
TEST(CumulativeFiles, NewFilesThenASecondRunAppends) {
  temp_folder dir;
  cumulative_run().passes(1);
  EXPECT_EQ(out_file("a_delta.dat"), std::string(delta_heads) + delta_rows_run);
  const auto kappa = lines_of(out_file("a_kappa.dat"));
  ASSERT_EQ(kappa.size(), 9u);
  EXPECT_EQ(kappa[0], "RUN_NR      O1      K1      N2      M2      S2      M3  ");
  EXPECT_EQ(kappa[1], "phase lag from various analyses of");
  EXPECT_EQ(kappa[4], "RUN_01    -2.500  -1.500  -0.500   0.500   1.500   2.500   2880   0.0  00  -1234");
  EXPECT_EQ(lines_of(out_file("a_hamplit.dat"))[1], "amplitudes from various analyses of");
  const auto grf = lines_of(out_file("a_delta_grf.dat"));
  ASSERT_EQ(grf.size(), 3u);
  EXPECT_EQ(grf[0].substr(0, 24), "RUN_NR    O1     MSDO1  ");
  EXPECT_EQ(grf[1],
            "        1.1452  0.0001  1.1321  0.0002  1.1500  0.0003  1.1601  0.0004  1.1700  0.0005  1.0700  0.0006 00"
            "-01");

  // A one-pass run appends three lines to each text file (9 to 12) and one row to a_delta_grf.dat
  // (3 to 4), leaving the first run's lines untouched.
  cumulative_run().passes(0);
  const std::string second = "comment of the run                      \n"
                             "RUN_01   1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   0.0  00  -1234\n"
                             "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060\n";
  EXPECT_EQ(out_file("a_delta.dat"), std::string(delta_heads) + delta_rows_run + second);
  EXPECT_EQ(lines_of(out_file("a_kappa.dat")).size(), 12u);
  EXPECT_EQ(lines_of(out_file("a_delta_grf.dat")).size(), 4u);
}

// Files whose last line has lost its line end (an editor, a copy cut
// short): the next run's rows stand on lines of their own, and the rows
// are counted as before.
TEST(CumulativeFiles, LastLineWithoutItsEndIsEndedBeforeTheNextRun) {
  // Rewrites the file without its final newline; the ASSERTs make sure the previous run really
  // ended the file with one.
  temp_folder dir;
  const auto drop_last_end = [](const std::string& name) {
    std::string text = out_file(name);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    text.pop_back();
    test::write_file(std::filesystem::path("out") / name, text);
  };
  // Z regression settings make the run write allpolar.dat too, so all five cumulative files are
  // checked.
  const auto run_with_z = [](int32_t nm_iter) {
    cumulative_run r;
    r.st.com.ind_z = 1;
    r.st.com.nm_zpolyn = 3;
    r.lay.nrx_zreg_first = r.lay.nrx_zreg_last = r.lay.nunkn = 4;
    r.sol.xunkn = {0.0, 0.0, 0.0, 1.234567};
    r.passes(nm_iter);
  };
  run_with_z(1);
  for (const char* name : {"a_delta.dat", "a_kappa.dat", "a_hamplit.dat", "a_delta_grf.dat", "allpolar.dat"})
    drop_last_end(name);
  run_with_z(0);
  const std::string second = "comment of the run                      \n"
                             "RUN_01   1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   0.0  00  -1234\n"
                             "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060\n";
  EXPECT_EQ(out_file("a_delta.dat"), std::string(delta_heads) + delta_rows_run + second);
  const auto kappa = lines_of(out_file("a_kappa.dat"));
  ASSERT_EQ(kappa.size(), 12u);
  // The kappa MSD row of the first run's second pass shows zeros, since these runs fill only
  // msd_delta.
  EXPECT_EQ(kappa[8], "MSD        0.000   0.000   0.000   0.000   0.000   0.000");
  EXPECT_EQ(kappa[9], "comment of the run                      ");
  const auto grf = lines_of(out_file("a_delta_grf.dat"));
  ASSERT_EQ(grf.size(), 4u);
  // The appended row equals the previous one: it starts on its own line instead of being glued
  // onto the unterminated row.
  EXPECT_EQ(grf[3], grf[2]);
  const auto polar = lines_of(out_file("allpolar.dat"));
  ASSERT_EQ(polar.size(), 4u);
  EXPECT_EQ(polar[3], polar[2]);
}

// Changing only the sixth name to M4 makes the next run start all four files again. Each keeps
// only this run's lines: 3 headers plus 3 rows for the text files, the names line plus one row for
// a_delta_grf.dat.
TEST(CumulativeFiles, ChangedNamesRestartAllFour) {
  temp_folder dir;
  cumulative_run().passes(1);
  cumulative_run r;
  r.st.com.tide_names[5] = "M4  ";
  r.passes(0);
  EXPECT_NE(r.console.str().find(" will be deleted due to changed tidal names"), std::string::npos);
  const auto delta = lines_of(out_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 6u);
  EXPECT_EQ(delta[0], "RUN_NR      O1      K1      N2      M2      S2      M4   nmdata elim% iter   AIC");
  EXPECT_EQ(lines_of(out_file("a_delta_grf.dat")).size(), 2u);
  EXPECT_EQ(lines_of(out_file("a_kappa.dat")).size(), 6u);
}

TEST(CumulativeFiles, ShortKappaFileRestartsThreeAndKeepsTheGraphicsRows) {
  temp_folder dir;
  cumulative_run().passes(1);
  std::string kappa = out_file("a_kappa.dat");
  // rfind from size - 2 skips the final newline and finds the end of the second-last line, so the
  // erase drops exactly the last row.
  kappa.erase(kappa.rfind('\n', kappa.size() - 2) + 1);  // one row less
  write_file("out/a_kappa.dat", kappa);
  cumulative_run r;
  r.passes(0);
  EXPECT_NE(r.console.str().find(" due to different number of rows in these files"), std::string::npos);
  // The three text files restart with this run's single pass, 3 headers plus 3 rows.
  EXPECT_EQ(out_file("a_delta.dat"), std::string(delta_heads) +
                                         "comment of the run                      \n"
                                         "RUN_01   1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   0.0  00  "
                                         "-1234\n"
                                         "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060\n");
  EXPECT_EQ(lines_of(out_file("a_kappa.dat")).size(), 6u);
  // The graphics file is not restarted: its 3 lines from the first run gain one row.
  EXPECT_EQ(lines_of(out_file("a_delta_grf.dat")).size(), 4u);  // names line, 2 + 1 rows
}

// The console warns about many data but nothing is cut. a_delta.dat keeps its 6 lines and 1200
// added rows, then gains 3; a_delta_grf.dat keeps 2 plus 1100 and gains 1.
TEST(CumulativeFiles, LongFilesLoseNothing) {
  temp_folder dir;
  cumulative_run().passes(0);
  // 1200 more rows in the three files, 1100 in a_delta_grf.dat.
  for (const char* name : {"a_delta.dat", "a_kappa.dat", "a_hamplit.dat", "a_delta_grf.dat"}) {
    std::string text = out_file(name);
    const int n = std::string(name) == "a_delta_grf.dat" ? 1100 : 1200;
    for (int k = 0; k < n; ++k) text += "row " + std::to_string(k) + "\n";
    write_file(std::filesystem::path("out") / name, text);
  }
  cumulative_run r;
  r.passes(0);
  EXPECT_NE(r.console.str().find(" Attention, may be too many data in a_delta, a_kappa & a_hamplit.dat"),
            std::string::npos);
  const auto delta = lines_of(out_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 6u + 1200u + 3u);
  EXPECT_EQ(delta[6 + 1199], "row 1199");
  EXPECT_EQ(delta[6 + 1200], "comment of the run                      ");
  const auto grf = lines_of(out_file("a_delta_grf.dat"));
  ASSERT_EQ(grf.size(), 2u + 1100u + 1u);
  EXPECT_EQ(grf[2 + 1099], "row 1099");
}

// The stored names line has seven names and the new run six that agree with its first six, so the
// run is appended (6 + 3 = 9 lines). The label takes 8 columns and six names 8 each, so M4 stays
// at columns 56 to 63.
TEST(CumulativeFiles, LongerNamesLineWithAgreeingNamesIsAccepted) {
  temp_folder dir;
  cumulative_run r0;
  r0.st.com.nm_tide_names = 7;
  r0.st.com.tide_names[6] = "M4  ";
  r0.passes(0);
  cumulative_run().passes(0);
  const auto delta = lines_of(out_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 9u);
  EXPECT_EQ(delta[0].substr(56, 8), "    M4  ");
}

// The files restart (6 lines) only when one run uses six decimals and the other fewer, where the
// fields change from 8 to 9 columns. Runs of 6 and 6, or of 4 and 5, keep the old lines (9).
TEST(CumulativeFiles, DecimalsAcrossFiveRestartTheFiles) {
  struct {
    int32_t d1, d2;
    std::size_t lines;
  } rows[] = {{5, 6, 6u}, {6, 5, 6u}, {6, 6, 9u}, {4, 5, 9u}};
  for (const auto& c : rows) {
    temp_folder dir;
    cumulative_run r1;
    r1.st.rec.nr_decimals_out = c.d1;
    r1.passes(0);
    cumulative_run r2;
    r2.st.rec.nr_decimals_out = c.d2;
    r2.passes(0);
    EXPECT_EQ(lines_of(out_file("a_delta.dat")).size(), c.lines) << c.d1 << " " << c.d2;
  }
}

// With a reference table for all six names, three table lines follow the headers, and each pass
// block gains a DIFF row between its run row and its MSD row. So two passes give 3 + 3 + 2 × 4 =
// 14 lines. The DIFF is the table's value minus this run's: 1.15 - 1.14521 = 0.00479, and for
// kappa 1.0 - (-2.5) = 3.5.
TEST(CumulativeFiles, ComparisonTableRows) {
  temp_folder dir;
  cumulative_run r;
  r.st.com.nm_compare_ref = 6;
  for (std::size_t k = 0; k < 6; ++k) {
    r.st.com.compare_table[k][0] = {1.15F, 0.0002F};
    r.st.com.compare_table[k][1] = {1.0F, 0.05F};
    r.st.com.compare_table[k][2] = {20.0F, 0.5F};
    r.st.com.compare_given[k] = true;
  }
  r.passes(1);
  const auto delta = lines_of(out_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 3u + 7u + 4u);
  EXPECT_EQ(delta[3], "**************");
  EXPECT_EQ(delta[4], "ETERNA   1.15000 1.15000 1.15000 1.15000 1.15000 1.15000");
  EXPECT_EQ(delta[5], "MSD      0.00020 0.00020 0.00020 0.00020 0.00020 0.00020");
  EXPECT_EQ(delta[8], "DIFF     0.00479 0.01790 0.00000-0.01012-0.02000 0.08000");
  EXPECT_EQ(delta[12], "DIFF     0.00479 0.01790 0.00000-0.01012-0.02000 0.08000");
  const auto kappa = lines_of(out_file("a_kappa.dat"));
  EXPECT_EQ(kappa[4], "ETERNA     1.000   1.000   1.000   1.000   1.000   1.000");
  EXPECT_EQ(kappa[8], "DIFF       3.500   2.500   1.500   0.500  -0.500  -1.500");
}

// Two runs of two passes give four identical rows below one column-heads line. Each row shows
// xunkn[3] as 1.23457, the zero-line MSD 0.001234, aic_global truncated to -1234, and the lag 2
// from nlag_z_channels[0], followed by the day columns.
TEST(CumulativeFiles, AllpolarWithZRegressionOverTwoRuns) {
  temp_folder dir;
  for (int run = 0; run < 2; ++run) {
    cumulative_run r;
    r.st.com.ind_z = 1;
    r.st.com.nm_zpolyn = 3;
    r.st.com.nlag_z_channels[0] = 2;
    r.st.com.nmjumps_2 = 1;
    r.st.com.thr_jumps = {902880.0 + 12.0, 903000.0 + 24.0 * 5.0, 903000.0 + 24.0 * 9.0};
    r.a.thr_last = 903000.0 + 24.0 * 9.5;
    r.lay.nrx_zreg_first = r.lay.nrx_zreg_last = r.lay.nunkn = 4;
    r.sol.xunkn = {0.0, 0.0, 0.0, 1.234567};
    r.passes(1);
  }
  const auto lines = lines_of(out_file("allpolar.dat"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "   k    delta   msdel     aic  lagCh1  T0   Ta    Tb  Tc     Tend");
  for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(lines[k], "   2  1.23457 0.001234   -1234     2 37620     5     9") << k;
}

// ind_z is set, but the layout has only one Z-frequency unknown and no Z regression unknowns, so
// allpolar.dat must never be created.
TEST(CumulativeFiles, AllpolarNotOpenedWithoutZUnknowns) {
  temp_folder dir;
  cumulative_run r;
  r.st.com.ind_z = 1;
  r.lay.nrx_zfreq_first = 3, r.lay.nrx_zfreq_last = 3;  // a single Z-frequency unknown
  r.passes(0);
  EXPECT_FALSE(std::filesystem::exists("out/allpolar.dat"));
}

}  // namespace
}  // namespace qor

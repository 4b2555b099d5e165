// The files of the data residuals, line by line, on a record whose values
// are exact in single precision: 48 hourly data from the time origin
// 2023-01-01 00:00, y(k) = 10.03125 + 0.25 (k - 12), two windows of 24 data, no
// tidal model (all estimates 0), drift of degree 0.  The drift of a window is
// then its mean, the short-term drift the line itself.  The expected lines
// come from gfortran 12 (gfortran/dataresid_lines.f90).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dataresid_support.hpp"
#include "shared/prints.hpp"

namespace qor {
namespace {

// gfortran 12: the sample rows of windows 1 and 2.
const std::vector<std::string> rows_gfortran = {
    "20230101 000000      0.00     0.000    10.156    10.156     7.281    -2.875     7.281",
    "20230101 010000      1.00     0.042    10.156    10.156     7.531    -2.625     7.531",
    "20230101 020000      2.00     0.083    10.156    10.156     7.781    -2.375     7.781",
    "20230101 030000      3.00     0.125    10.156    10.156     8.031    -2.125     8.031",
    "20230101 040000      4.00     0.167    10.156    10.156     8.281    -1.875     8.281",
    "20230101 050000      5.00     0.208    10.156    10.156     8.531    -1.625     8.531",
    "20230101 060000      6.00     0.250    10.156    10.156     8.781    -1.375     8.781",
    "20230101 070000      7.00     0.292    10.156    10.156     9.031    -1.125     9.031",
    "20230101 080000      8.00     0.333    10.156    10.156     9.281    -0.875     9.281",
    "20230101 090000      9.00     0.375    10.156    10.156     9.531    -0.625     9.531",
    "20230101 100000     10.00     0.417    10.156    10.156     9.781    -0.375     9.781",
    "20230101 110000     11.00     0.458    10.156    10.156    10.031    -0.125    10.031    10.031    10.281",
    "20230101 120000     12.00     0.500    10.156    10.156    10.281     0.125    10.281    10.281    10.531",
    "20230101 130000     13.00     0.542    10.156    10.156    10.531     0.375    10.531    10.531    10.781",
    "20230101 140000     14.00     0.583    10.156    10.156    10.781     0.625    10.781    10.781    11.031",
    "20230101 150000     15.00     0.625    10.156    10.156    11.031     0.875    11.031    11.031    11.281",
    "20230101 160000     16.00     0.667    10.156    10.156    11.281     1.125    11.281    11.281    11.531",
    "20230101 170000     17.00     0.708    10.156    10.156    11.531     1.375    11.531    11.531    11.781",
    "20230101 180000     18.00     0.750    10.156    10.156    11.781     1.625    11.781    11.781    12.031",
    "20230101 190000     19.00     0.792    10.156    10.156    12.031     1.875    12.031    12.031    12.281",
    "20230101 200000     20.00     0.833    10.156    10.156    12.281     2.125    12.281    12.281    12.531",
    "20230101 210000     21.00     0.875    10.156    10.156    12.531     2.375    12.531    12.531    12.781",
    "20230101 220000     22.00     0.917    10.156    10.156    12.781     2.625    12.781    12.781    13.031",
    "20230101 230000     23.00     0.958    10.156    10.156    13.031     2.875    13.031    13.031    13.281",
    "20230102 000000     24.00     1.000    16.156    16.156    13.281    -2.875    13.281",
    "20230102 010000     25.00     1.042    16.156    16.156    13.531    -2.625    13.531",
    "20230102 020000     26.00     1.083    16.156    16.156    13.781    -2.375    13.781",
    "20230102 030000     27.00     1.125    16.156    16.156    14.031    -2.125    14.031",
    "20230102 040000     28.00     1.167    16.156    16.156    14.281    -1.875    14.281",
    "20230102 050000     29.00     1.208    16.156    16.156    14.531    -1.625    14.531",
    "20230102 060000     30.00     1.250    16.156    16.156    14.781    -1.375    14.781",
    "20230102 070000     31.00     1.292    16.156    16.156    15.031    -1.125    15.031",
    "20230102 080000     32.00     1.333    16.156    16.156    15.281    -0.875    15.281",
    "20230102 090000     33.00     1.375    16.156    16.156    15.531    -0.625    15.531",
    "20230102 100000     34.00     1.417    16.156    16.156    15.781    -0.375    15.781",
    "20230102 110000     35.00     1.458    16.156    16.156    16.031    -0.125    16.031    16.031    16.281",
    "20230102 120000     36.00     1.500    16.156    16.156    16.281     0.125    16.281    16.281    16.531",
    "20230102 130000     37.00     1.542    16.156    16.156    16.531     0.375    16.531    16.531    16.781",
    "20230102 140000     38.00     1.583    16.156    16.156    16.781     0.625    16.781    16.781    17.031",
    "20230102 150000     39.00     1.625    16.156    16.156    17.031     0.875    17.031    17.031    17.281",
    "20230102 160000     40.00     1.667    16.156    16.156    17.281     1.125    17.281    17.281    17.531",
    "20230102 170000     41.00     1.708    16.156    16.156    17.531     1.375    17.531    17.531    17.781",
    "20230102 180000     42.00     1.750    16.156    16.156    17.781     1.625    17.781    17.781    18.031",
    "20230102 190000     43.00     1.792    16.156    16.156    18.031     1.875    18.031    18.031    18.281",
    "20230102 200000     44.00     1.833    16.156    16.156    18.281     2.125    18.281    18.281    18.531",
    "20230102 210000     45.00     1.875    16.156    16.156    18.531     2.375    18.531    18.531    18.781",
    "20230102 220000     46.00     1.917    16.156    16.156    18.781     2.625    18.781    18.781    19.031",
    "20230102 230000     47.00     1.958    16.156    16.156    19.031     2.875    19.031    19.031    19.281",
};
// The residual file header for one channel; rows_of keeps only the lines after the last copy of
// the header. Rows before hour 11 of each window end at channel01, and later rows carry two
// further fields.
const std::string header1_gfortran =
    "yyyymmdd hrmnsc    thours     tdays yadjusted    drift  dr_resid residuals channel01 drift_8h";
// With two channels, a channel02 column comes before drift_8h, so the header depends on
// nm_channels.
const std::string header2_gfortran =
    "yyyymmdd hrmnsc    thours     tdays yadjusted    drift  dr_resid residuals channel01 channel02 drift_8h";
// The drift file has one row per window, stamped at the window's centre epoch; its tdays 0.48 is
// 11.5 h / 24.
const std::string drift_header_gfortran = "yyyymmdd hhmnsc      tyears     tdays    thours  drift_estim  MSD-interv";
// Window 1 averages y over k = 1..24, mean k = 12.5: 10.03125 + 0.25 × 0.5 = 10.156. Window 2 has
// mean k = 36.5, so 16.156. MSD 1.73 is 0.25 × sqrt((24² − 1)/12), the spread of the line about
// its mean.
const std::vector<std::string> drift_rows_gfortran = {
    "20230101 113000  2023.00131      0.48      11.5     10.16      1.73",
    "20230102 113000  2023.00405      1.48      35.5     16.16      1.73",
};
// The same rows without the MSD column, as the drift-only run (opt_a74 = 1) prints them.
const std::vector<std::string> drift_short_rows_gfortran = {
    "20230101 113000  2023.00131      0.48      11.5     10.16",
    "20230102 113000  2023.00405      1.48      35.5     16.16",
};

// The line record of the layout tests, with window 1 eliminated.
void line_record(test::resid_fixture& r) {
  // Makes two windows of 24 hourly data, hours 0..23 and 24..47.
  r.hourly(48);
  // Level 2 writes all three residual files.
  r.t.st.rec.opt_a35 = 2;
  // start allocates the zero solution, so every tidal estimate stays 0 and the adjusted model is
  // the drift alone.
  r.start();
  // 10.03125 is 10 + 1/32 and the step is 0.25, so each y is a short binary fraction stored
  // exactly in float. The printed values therefore carry no rounding noise from the input.
  for (int32_t k = 1; k <= 48; ++k) r.t.ds.y(k, 1) = static_cast<float>(10.03125 + 0.25 * (k - 12));
  // Index 0 is window 1; this flag sends it to resid_bad.dat and keeps it out of resid_good.dat.
  r.sol.window_elim_flags[0] = 1;
}

// Copies n lines from index from on; the caller must keep from + n within v.
std::vector<std::string> slice(const std::vector<std::string>& v, std::size_t from, std::size_t n) {
  return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(from),
                                  v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// The header depends only on the channel count, so it is checked without running anything.
TEST(DataresidLayout, HeadersAgainstGfortran) {
  EXPECT_EQ(dataresid_header(1), header1_gfortran);
  EXPECT_EQ(dataresid_header(2), header2_gfortran);
}

TEST(DataresidLayout, ResidualFilesAgainstGfortran) {
  test::resid_fixture r;
  line_record(r);
  // A sentinel value, so the check below proves DATARESID overwrote drift_last.
  r.sol.drift_last = -5.0;
  r.run();
  // w1 is rows 0..23 (window 1) and w2 is rows 24..47 (window 2).
  const std::vector<std::string> w1 = slice(rows_gfortran, 0, 24), w2 = slice(rows_gfortran, 24, 24);

  // Every residual file: header, explanatory block, header again.
  for (const char* name : {"resid_bad.dat", "resid_good.dat", "resid_all.dat"}) {
    // The checks below run on the raw file, before rows_of strips the header and explanatory
    // block.
    const std::vector<std::string> l = test::lines_of(test::read_file(name));
    ASSERT_GE(l.size(), 5U) << name;
    EXPECT_EQ(l[0], header1_gfortran) << name;
    // An empty line separates the first header from the explanatory block.
    EXPECT_EQ(l[1], "") << name;
    EXPECT_EQ(l[2], "input file:") << name;
  }

  // The eliminated window 1 in resid_bad.dat after its marker.
  std::vector<std::string> expect_bad{">bad time window"};
  // The eliminated window follows its marker with no empty line.
  expect_bad.insert(expect_bad.end(), w1.begin(), w1.end());
  EXPECT_EQ(r.rows_of("resid_bad.dat"), expect_bad);

  // The used window 2 in resid_good.dat, after the marker of window 1.
  std::vector<std::string> expect_good{">bad time window"};
  // Window 1 is eliminated, so window 2 is preceded by the marker of the break it leaves.
  expect_good.insert(expect_good.end(), w2.begin(), w2.end());
  EXPECT_EQ(r.rows_of("resid_good.dat"), expect_good);

  // Both in resid_all.dat, each window after an empty line.
  std::vector<std::string> expect_all{""};
  // resid_all.dat has no markers; an empty line opens each window, eliminated or not.
  expect_all.insert(expect_all.end(), w1.begin(), w1.end());
  expect_all.push_back("");
  expect_all.insert(expect_all.end(), w2.begin(), w2.end());
  EXPECT_EQ(r.rows_of("resid_all.dat"), expect_all);

  // The drift at the last sample of the record (no datum after it).
  EXPECT_DOUBLE_EQ(r.sol.drift_last, 19.03125);
  // Both windows are reported as processed. drift_last above, 19.03125, is y(48) = 10.03125 + 0.25
  // × 36, the line at the last datum.
  EXPECT_NE(r.t.console().find(" <resid.ready     2 intervals of     2 time:"), std::string::npos);
  // nr_resid is printed even though no distribution test runs here.
  EXPECT_NE(r.t.console().find("nr_resid:"), std::string::npos);
}

TEST(DataresidLayout, DriftFileAgainstGfortran) {
  test::resid_fixture r;
  line_record(r);
  r.run();
  // The block is built at run time because its second line carries date_text of the context.
  std::vector<std::string> expect{drift_header_gfortran,
                                  "estimated drift, prog dataresid " + date_text(r.t.f.ctx),
                                  "drift_estim is determined in the following way:",
                                  "The drift is approximated by different polynomials of the time",
                                  "in every one of the filtered intervals, like d0+d1.t+d2.t**2",
                                  "The origine of the time is the central epoch of the intervals.",
                                  "Thus the coefficient d0 is equal to the value of the drift",
                                  "in the central epoch.",
                                  "QOR estimates the coeficients of the polynomials by MLS.",
                                  "Thus we get drift_estim = estimated d0.",
                                  " ",
                                  "MSD-interv is the mean square (standard) deviation,",
                                  "obtained by the approximation of the data in the intervals",
                                  " "};
  // The 14 lines of the fixed block are followed by one row per window, the eliminated window 1
  // included.
  expect.insert(expect.end(), drift_rows_gfortran.begin(), drift_rows_gfortran.end());
  EXPECT_EQ(test::lines_of(test::read_file("drift_MSD_estim.dat")), expect);
}

// Drift constants only: short drift rows, residual files with their headers
// and marker lines, drift_last untouched.
TEST(DataresidLayout, DriftOnly) {
  test::resid_fixture r;
  line_record(r);
  // opt_a74 = 1 keeps only the drift constants: the MSD column and the sample rows are dropped.
  r.t.st.rec.opt_a74 = 1;
  r.sol.drift_last = -5.0;
  r.run();
  const std::vector<std::string> l = test::lines_of(test::read_file("drift_MSD_estim.dat"));
  ASSERT_GE(l.size(), 2U);
  // The two window rows are the last lines of the file, after the same block.
  EXPECT_EQ(slice(l, l.size() - 2, 2), drift_short_rows_gfortran);
  // The files are still opened with their headers and markers, but hold no sample rows.
  EXPECT_EQ(r.rows_of("resid_bad.dat"), std::vector<std::string>{">bad time window"});
  EXPECT_EQ(r.rows_of("resid_good.dat"), std::vector<std::string>{">bad time window"});
  // One empty line per window and nothing after it.
  EXPECT_EQ(r.rows_of("resid_all.dat"), (std::vector<std::string>{"", ""}));
  // drift_last keeps the sentinel because no short-term drift is computed in this mode.
  EXPECT_DOUBLE_EQ(r.sol.drift_last, -5.0);
  // nr_resid is not printed at all in this mode.
  EXPECT_EQ(r.t.console().find("nr_resid:"), std::string::npos);
}

// A regression channel: the model holds b (y2 - mean2), which leaves the
// residuals of the line record; the rows carry the second channel.
TEST(DataresidLayout, RegressionChannel) {
  test::resid_fixture r;
  std::vector<double> hours;
  for (int32_t i = 0; i < 48; ++i) hours.push_back(i);
  // Two channel slots per datum, with the same two windows as line_record.
  r.series(hours, {{1, 24}, {25, 48}}, 2);
  r.t.st.rec.opt_a35 = 2;
  r.start();
  // Set after start, so the set-up itself sees one channel and the residual code sees two.
  r.t.a.nm_channels = 2;
  // y2 = 4 (k mod 3) takes 0, 4 and 8 sixteen times each over k = 1..48, so 4.0 is its true mean.
  r.t.ds.channel_means[1] = 4.0;
  // Index 1 is the second channel; its coefficient b = 0.5.
  r.sol.regr_coef_first[1] = 0.5;
  for (int32_t k = 1; k <= 48; ++k) {
    const double y2 = 4.0 * (k % 3);
    r.t.ds.y(k, 2) = static_cast<float>(y2);
    // Channel 1 is the line plus exactly b (y2 − mean2), which the model takes out again.
    r.t.ds.y(k, 1) = static_cast<float>(10.03125 + 0.25 * (k - 12) + 0.5 * (y2 - 4.0));
  }
  r.run();
  const std::vector<std::string> all = r.rows_of("resid_all.dat");
  // 48 sample rows plus the two empty lines that open the windows.
  ASSERT_EQ(all.size(), 50U);
  EXPECT_EQ(test::lines_of(test::read_file("resid_all.dat"))[0], header2_gfortran);
  for (int32_t k = 1; k <= 48; ++k) {
    // Row k sits at index k after the first empty line, and one further down in window 2, after
    // the second.
    const std::string& row = all[static_cast<std::size_t>(k + (k > 24 ? 1 : 0))];
    const std::string& line_row = rows_gfortran[static_cast<std::size_t>(k - 1)];
    // dr_resid (the line), residuals: as in the record without regression.
    // drift, dr_resid (the line) and residuals as without regression; the
    // adjusted model holds the regression part; then both channels.
    EXPECT_EQ(row.substr(46, 30), line_row.substr(46, 30)) << k;
    // yadjusted gains 0.5 (y2 − 4); for example, k = 2 gives y2 = 8 and adds 2.0.
    EXPECT_NEAR(test::resid_column(row, 3), test::resid_column(line_row, 3) + 0.5 * (4.0 * (k % 3) - 4.0), 1e-9) << k;
    // The expected value is computed in double, not read from a printed row, so the tolerance
    // covers the three-decimal printing (±0.0005).
    EXPECT_NEAR(test::resid_column(row, 7), 10.03125 + 0.25 * (k - 12) + 0.5 * (4.0 * (k % 3) - 4.0), 6e-4) << k;
    // y2 is a whole number, so the printed channel02 matches exactly.
    EXPECT_DOUBLE_EQ(test::resid_column(row, 8), 4.0 * (k % 3)) << k;
  }
}

}  // namespace
}  // namespace qor

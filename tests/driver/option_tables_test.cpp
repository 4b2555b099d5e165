// The options that read a table from the lines that follow them in their
// option file (codes 16, 49, 105, 106, 135, 136): one row per option-file
// fragment (option line, table lines, end) with the table it must leave and
// the line the option reader reads next.
//
// Oracles: epochs from Python datetime (hours since 1900-01-01 00:00), band
// limits by hand ((x - 1e-5) * 15, (x + 5e-6) * 15), the diagnostic line of
// code 106 from gfortran 12 with the same layout and the same arithmetic.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "option_test_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::option_fixture;
using ::testing::HasSubstr;
using ::testing::Not;

// An option line of `code` with its table in the option file opt.inp,
// after the option lines `before` (lines without a table).
struct table_run {
  // The answers are handed to the console questions in the order they are asked.
  explicit table_run(const std::string& answers) : f(answers) {}
  void run(const std::vector<std::pair<int32_t, std::string>>& before, int32_t code, const std::string& args,
           const std::string& following) {
    // The earlier option lines run first, so the state they set is in place when the table is
    // read: tide names of code 102, bands of code 134, the mode of code 111.
    for (const auto& [c, a] : before) f.line(c, a);
    test::write_file("opt.inp", following);
    unit = OPEN(f.ctx, "out", "opt.inp ");
    // Only the table option gets the unit. Its handler reads rows from opt.inp, and next() resumes
    // at the file position the handler left.
    f.line(code, args, 1, 1, unit);
  }
  // The line the option reader reads next, without trailing blanks; "EOF" at
  // the end of the file.
  std::string next() {
    const int32_t first = INPUT(f.ctx, unit);
    if (first == end_of_input && f.ctx.in.nm_numbers == 0) return "EOF";
    return std::string(rtrim(f.ctx.in.line));
  }
  option_fixture f;
  int32_t unit = 0;
};

using check_fn = std::function<void(const option_state&, const std::string& console)>;

// following is the text of opt.inp. answers are the console replies in order. next is the line
// expected after the handler returns, or "EOF".
struct table_case {
  const char* name;
  std::vector<std::pair<int32_t, std::string>> before;
  int32_t code;
  const char* args;
  const char* following;
  const char* answers;
  const char* next;
  check_fn check;
};

const std::string stg_ask = " blank to continue or xxx to stop:  ";

// k (table row) and q (quantity) are 1-based, as in the case texts. cell[0] is the value and
// cell[1] its mean square deviation, compared as floats.
void expect_cell(const common_options& c, int k, int q, float value, float msd) {
  const auto& cell = c.compare_table[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(q - 1)];
  EXPECT_FLOAT_EQ(cell[0], value) << "k " << k << " q " << q;
  EXPECT_FLOAT_EQ(cell[1], msd) << "k " << k << " q " << q;
}

// Band k is 1-based. wdkcor holds the lower and upper limit, compared within 1e-12. dkcor holds
// the factor and the phase.
void expect_band(const common_options& c, int k, double lower, double upper, double factor, double phase) {
  const auto at = static_cast<std::size_t>(k - 1);
  EXPECT_NEAR(c.wdkcor[at][0], lower, 1e-12) << "band " << k;
  EXPECT_NEAR(c.wdkcor[at][1], upper, 1e-12) << "band " << k;
  EXPECT_DOUBLE_EQ(c.dkcor[at][0], factor) << "band " << k;
  EXPECT_DOUBLE_EQ(c.dkcor[at][1], phase) << "band " << k;
}

const std::vector<table_case>& cases() {
  // Built once on first call and shared by the test.
  static const std::vector<table_case> v = {
      // --- 16: absolute gravity observations
      {"16 heading and one row up to end", {}, 16, "3",
       "station year day hour min sec value\n1 2004 123 10 30 0 9.8\nend\n>NEXT: 1\n", "", ">NEXT: 1",
       [](const option_state& s, const std::string& console) {
         EXPECT_EQ(s.rec.nm_abs_grav_rows, 3);
         EXPECT_EQ(s.rec.nm_abs_grav_obs, 1);
         EXPECT_EQ(s.rec.ind_theosig, 1);
         // Three rows are announced but only one is stored: the table ends at "end" before the
         // count is reached.
         ASSERT_EQ(s.rec.abs_grav_obs.size(), 1u);  // the rows stored, not the rows announced
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][0], 914578.5);  // 2004-05-02 10:30
         // The value is stored times 1e9: 9.8 becomes 9.8e9.
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][1], 9.8e9);
         EXPECT_EQ(console, "");
       }},
      {"16 the announced rows end the table; blank and * lines are not counted", {}, 16, "2",
       "heading\n1 2004 123 10 30 0 9.8\n\n* comment\n** two stars\n1 04 366 23 59 60 -1.5\n>NEXT: 1\n", "",
       ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         // The blank line and the two * lines are skipped without counting. The second data row
         // reaches the count of 2, so ">NEXT: 1" is read next.
         EXPECT_EQ(s.rec.nm_abs_grav_obs, 2);
         // Day 366 of 2004 (a two-digit year), 23:59:60: 2005-01-01 00:00.
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[1][0], 920424.0);
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[1][1], -1.5e9);
       }},
      {"16 with 0 rows reads nothing", {}, 16, "0", ">NEXT: 1\n", "", ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         // With a count of 0 not even the heading is read.
         EXPECT_EQ(s.rec.nm_abs_grav_rows, 0);
         EXPECT_TRUE(s.rec.abs_grav_obs.empty());
         EXPECT_EQ(s.rec.ind_theosig, 1);
       }},
      {"16 with a negative count reads nothing", {}, 16, "-1", ">NEXT: 1\n", "", ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         // The negative count is kept as given, and no row is read.
         EXPECT_EQ(s.rec.nm_abs_grav_rows, -1);
         EXPECT_TRUE(s.rec.abs_grav_obs.empty());
       }},
      {"16 an end in place of the heading closes the table", {}, 16, "2", "end\n1 2004 123 10 30 0 9.8\n", "",
       "1 2004 123 10 30 0 9.8",
       [](const option_state& s, const std::string&) {
         // "end" in the heading's place closes the table. The data row after it is left for the
         // option reader.
         EXPECT_EQ(s.rec.nm_abs_grav_obs, 0);
         EXPECT_TRUE(s.rec.abs_grav_obs.empty());
       }},
      // --- 49: noise weights
      {"49 with 2 reads no row", {}, 49, "2", "12 0 0 0 0 0 0.8\n", "\n", "12 0 0 0 0 0 0.8",
       [](const option_state& s, const std::string& console) {
         // Mode 2 only asks the ind_weight_noise question and reads no row. Weight 12 keeps its
         // default of 1.0.
         EXPECT_EQ(s.com.ind_weight_noise, 2);
         EXPECT_EQ(s.com.weights_noise[12], 1.0);
         EXPECT_EQ(console, " ind_weight_noise:     2\n" + stg_ask);
       }},
      {"49 rows of seven numbers up to end", {}, 49, "1",
       "12 0 0 0 0 0 0.8\n0 1 1 1 1 1 0.25\n100 1 2 3 4 5 6 7\nshort row 1 2 3 4 5\nEND\nend\n>NEXT: 1\n", "\n",
       ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         // The row "100 1 2 3 4 5 6 7" has eight numbers and its seventh, 6, is stored. The short
         // row and the upper-case END are passed over. Only the lower-case "end" closes the table.
         EXPECT_EQ(s.com.ind_weight_noise, 1);
         EXPECT_EQ(s.com.weights_noise[12], 0.8);
         EXPECT_EQ(s.com.weights_noise[0], 0.25);
         EXPECT_EQ(s.com.weights_noise[100], 6.0);
         EXPECT_EQ(s.com.weights_noise[1], 1.0);
       }},
      {"49 with 0 reads the rows as well", {}, 49, "0", "5 0 0 0 0 0 0.5\nend\n", "\n", "EOF",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.weights_noise[5], 0.5); }},
      // --- 105: the program's own earlier results
      {"105 rows of tide names; short rows, other names and other case are passed over",
       {{102, "M2"}, {102, "O1"}}, 105, "1",
       "  1.91445 : 1.95880  12   M2    52.3456  0.0123  1.16123 0.00200   1.234  0.123\n"
       "  0.72 : 0.90  13   O1    3.5 0.01 1.161 0.002 0.5\n  1.0 : 1.1  14   K1   1 2 3 4 5 6\n"
       "  1.9 : 1.95  15   m2   1 2 3 4 5 6\n  1.9 : 1.95  16   M2X  1 2 3 4 5 6\nend\n>NEXT: 1\n",
       "", ">NEXT: 1",
       [](const option_state& s, const std::string& console) {
         // Only the M2 row is stored. The O1 row holds 8 numbers, fewer than 9. K1, "m2" and "M2X"
         // match no registered name. The numbers after the name map as follows: 4th/5th to
         // amplitude, 6th/7th to delta, 8th/9th to kappa. Table rows follow the order of
         // registration, so O1's row 2 stays empty.
         EXPECT_EQ(s.com.nm_compare_own, 1);
         expect_cell(s.com, 1, 1, 1.16123f, 0.002f);  // delta
         expect_cell(s.com, 1, 2, 1.234f, 0.123f);    // kappa
         expect_cell(s.com, 1, 3, 52.3456f, 0.0123f); // amplitude
         expect_cell(s.com, 2, 1, 0.0f, 0.0f);
         EXPECT_EQ(console, "");
       }},
      {"105 without tide-name lines stores nothing", {}, 105, "1",
       "1.9 : 1.95 12 M2 3.5 0.01 1.161 0.002 0.5 0.03\nend\n", "", "EOF",
       [](const option_state& s, const std::string&) {
         // No code-102 line ran, so the M2 row matches nothing and row 4 stays empty.
         EXPECT_EQ(s.com.nm_compare_own, 0);
         expect_cell(s.com, 4, 1, 0.0f, 0.0f);  // M2 is the fourth start name
       }},
      // --- 106: another program's printed results
      {"106 group rows; PSK1 is K1 and S2K2 is S2; END is a row", {{102, "K1"}, {102, "S2"}, {102, "M2"}}, 106,
       "1",
       "PSK1 15.04 1.0 30.0 1.14 0.003 0.2 0.1\nS2K2 30.0 1.0 40.0 1.17 0.004 0.3 0.2\n"
       "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nN2 28.44 1.0 20.0 1.15 0.01 0.4 0.5\nEND\n"
       "M2 1 2 3 4 5\nend\n>NEXT: 1\n",
       "", ">NEXT: 1",
       [](const option_state& s, const std::string& console) {
         // K1, S2 and M2 take rows 1 to 3, and N2 is not registered. The 4th/5th numbers give
         // delta and the 6th/7th give kappa. Amplitude is the 3rd number times delta and times its
         // deviation: for M2, 100 * 1.16 = 116 and 100 * 0.002 = 0.2. END is passed over, and "M2
         // 1 2 3 4 5" is too short.
         EXPECT_EQ(s.com.nm_compare_ref, 3);
         expect_cell(s.com, 1, 1, 1.14f, 0.003f);
         expect_cell(s.com, 1, 2, 0.2f, 0.1f);
         expect_cell(s.com, 1, 3, static_cast<float>(30.0 * 1.14), static_cast<float>(30.0 * 0.003));
         expect_cell(s.com, 2, 1, 1.17f, 0.004f);
         expect_cell(s.com, 2, 3, static_cast<float>(40.0 * 1.17), static_cast<float>(40.0 * 0.004));
         expect_cell(s.com, 3, 1, 1.16f, 0.002f);
         expect_cell(s.com, 3, 2, 0.5f, 0.03f);
         expect_cell(s.com, 3, 3, 116.0f, 0.2f);
         EXPECT_EQ(console, "");  // no noise levels: no diagnostic line
         EXPECT_FALSE(s.compare_regr_rows);
       }},
      {"106 noise levels, standard deviation and degree of freedom give a diagnostic line per row",
       {{102, "M2"}, {102, "SGQ1"}}, 106, "1",
       "Average noise level in nm/s**2 at frequency bands\n1 2 0.4 4 0.5\n9 0.3 9 0.2 0.1\n"
       "Standard deviation: 2.5 nm/s**2\nDegree of freedom: 3000\n"
       "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nSGQ1 12.85 1.0 20.0 1.15 0.01 0.4 0.5\nMK 1 2 3 4 5 6 7\nend\n",
       "\n\n", "EOF",
       [](const option_state& s, const std::string& console) {
         // The first noise line "1 2 0.4 4 0.5" gives its 3rd and 5th numbers. The second line
         // gives its 2nd, 4th and 5th. The two answers go to the stand_dev_WN and deg_fr_ET
         // echoes.
         EXPECT_EQ(s.noise_levels, (std::array<double, 5>{0.4, 0.5, 0.3, 0.2, 0.1}));
         EXPECT_EQ(s.stand_dev_WN, 2.5);
         EXPECT_EQ(s.deg_fr_ET, 3000.0);
         // The diagnostic lines from gfortran 12, (1X,A,2F9.3,2F10.5,2F10.3); the
         // row MK has no species digit and gets none.
         EXPECT_EQ(console, " stand_dev_WN :          2.5000\n" + stg_ask + " deg_fr_ET:       3000.0000\n" + stg_ask +
                                " M2       1.549    2.500   0.00399   0.00200     0.170     0.030\n"
                                " SGQ1     1.936    2.500   0.01596   0.01000     0.691     0.500\n");
         EXPECT_EQ(s.com.nm_compare_ref, 2);
         // SGQ1 is the second registered name. Its amplitude is 20 * 1.15 = 23 and its deviation
         // 20 * 0.01 = 0.2.
         expect_cell(s.com, 2, 3, 23.0f, 0.2f);
       }},
      {"106 noise levels from a line of 6 numbers", {}, 106, "1", "Average\n1 2 3 0.4 5 0.5\n7 0.3 8 0.2 0.1\nend\n",
       "", "EOF",
       [](const option_state& s, const std::string&) {
         // With six numbers on the first line, its 4th and 6th are taken (0.4, 0.5). The second
         // line again gives its 2nd, 4th and 5th.
         EXPECT_EQ(s.noise_levels, (std::array<double, 5>{0.4, 0.5, 0.3, 0.2, 0.1}));
       }},
      {"106 regression rows after regr.coeff.", {{102, "M2"}}, 106, "1",
       "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nregr.coeff. 1 2 3\n1 0.25 0.05\n2 0.5\nend\n>NEXT: 1\n", "",
       ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         // After "regr.coeff." each row is appended after the stored rows. The row "1 0.25 0.05"
         // takes row 2 and fills all three quantities with its 2nd and 3rd numbers. "2 0.5" is too
         // short, so row 3 stays empty.
         EXPECT_TRUE(s.compare_regr_rows);
         EXPECT_EQ(s.com.nm_compare_ref, 2);
         expect_cell(s.com, 1, 1, 1.16f, 0.002f);
         for (int q = 1; q <= 3; ++q) expect_cell(s.com, 2, q, 0.25f, 0.05f);
         expect_cell(s.com, 3, 1, 0.0f, 0.0f);
       }},
      // --- 136: a priori correction table
      {"136 one row of four numbers", {}, 136, "1", "0.0 0.5 1.16 2.0\nend\n>NEXT: 1\n", "\n", ">NEXT: 1",
       [](const option_state& s, const std::string& console) {
         EXPECT_EQ(s.com.ndkcor, 2);
         // The row "0.0 0.5 1.16 2.0" gives a lower limit of (0 - 1e-5) * 15 = -1.5e-4 and an
         // upper limit of (0.5 + 5e-6) * 15 = 7.500075. The factor is 1 / 1.16 and the phase is
         // -2. The closing band starts 1e-6 higher and ends at 180.
         expect_band(s.com, 1, -1.5e-4, 7.500075, 1.0 / 1.16, -2.0);
         expect_band(s.com, 2, 7.500076, 180.0, 0.0, 0.0);
         EXPECT_EQ(s.rec.nrfist_theosig, 1);
         EXPECT_EQ(s.rec.ind_theosig, 1);
         EXPECT_EQ(console, " ndkcor:     2\n" + stg_ask);
       }},
      {"136 rows of eight numbers and a factor 0; * lines and short rows are passed over", {{111, "2"}}, 136, "1",
       "0.8 1.2 0 0 0 1.25 0 3.0\n* comment\n1 2 3\nwords only\n0.0 0.5 0 7\nend\n", "\n\n", "EOF",
       [](const option_state& s, const std::string& console) {
         EXPECT_EQ(s.com.ndkcor, 3);
         // An eight-number row takes its factor as the inverse of the 6th number (1 / 1.25 = 0.8)
         // and its phase as the negated 8th. The limits come from the first two numbers: (0.8 -
         // 1e-5) * 15 = 11.99985 and (1.2 + 5e-6) * 15 = 18.000075. The 6th number is echoed with
         // a question.
         expect_band(s.com, 1, 11.99985, 18.000075, 0.8, -3.0);
         // A third number of 0 is stored as factor 0, not inverted. The closing band then follows
         // this last row's upper limit, 7.500076, rather than the higher 18.000075.
         expect_band(s.com, 2, -1.5e-4, 7.500075, 0.0, -7.0);
         expect_band(s.com, 3, 7.500076, 180.0, 0.0, 0.0);
         EXPECT_EQ(s.rec.nrfist_theosig, 1);
         EXPECT_EQ(s.rec.ind_theosig, 2);  // a theoretical-signal mode already set stays
         EXPECT_THAT(console, HasSubstr(" idk,wdkcor(1,idk),rnumbs(6):     1"));
         EXPECT_THAT(console, HasSubstr("          1.2500\n" + stg_ask));
       }},
      // A table without a row is told (with the question) before its closing band.
      {"136 without rows: one closing band from -1.5e-4", {}, 136, "1", "end\n", "\n\n", "EOF",
       [](const option_state& s, const std::string& console) {
         EXPECT_THAT(console, HasSubstr(" file opt.inp, line 1, option code 136: the a priori correction table ends "
                                        "here without a row taken (a row needs 4 or more numbers); the closing band "
                                        "gives every wave the factor 0: the theoretical signal is 0\n" +
                                        stg_ask));
         EXPECT_EQ(s.com.ndkcor, 1);
         // Without rows the single closing band covers -1.5e-4 to 180 with factor 0, and
         // nrfist_theosig becomes 3 instead of the 1 seen when rows are read.
         expect_band(s.com, 1, -1.5e-4, 180.0, 0.0, 0.0);
         EXPECT_EQ(s.rec.nrfist_theosig, 3);
       }},
      {"136 rows replace the bands of code 134 from band 1", {{134, "0.9 1.1 CPD -2 3"}, {134, "28 29 1.16 2"}}, 136,
       "1", "0.0 0.5 1.16 2.0\nend\n", "\n", "EOF",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.ndkcor, 2);
         // The rows of code 136 start again at band 1, so both bands of code 134 are overwritten
         // and ndkcor is 2.
         expect_band(s.com, 1, -1.5e-4, 7.500075, 1.0 / 1.16, -2.0);
         expect_band(s.com, 2, 7.500076, 180.0, 0.0, 0.0);
       }},
      {"136 without rows after code 134 closes after its bands", {{134, "0.9 1.1 CPD -2 3"}, {134, "28 29 1.16 2"}},
       136, "1", "end\n", "\n\n", "EOF",
       [](const option_state& s, const std::string& console) {
         EXPECT_THAT(console, HasSubstr("a row needs 4 or more numbers); 2 bands given before stay, and the closing "
                                        "band gives the waves above 29.000001 deg/h the factor 0\n"));
         EXPECT_EQ(s.com.ndkcor, 3);
         // The code-134 values stay as given: factor 1.16 is not inverted and phase 2 is not
         // negated. The closing band starts at 29 + 1e-6.
         expect_band(s.com, 2, 28.0, 29.0, 1.16, 2.0);
         expect_band(s.com, 3, 29.000001, 180.0, 0.0, 0.0);
       }},
      // --- 135: the stand-alone prediction goes on as 136
      // (Without all_tides.dat the prediction first asks whether to go on.)
      {"135 species range and the correction table", {}, 135, "2 3 0.5", "0.0 0.5 1.16 2.0\nend\n>NEXT: 1\n",
       "\nco\n\n",
       ">NEXT: 1",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.nr_species_shallow_min, 2);
         EXPECT_EQ(s.com.nr_species_shallow_max, 3);
         EXPECT_EQ(s.com.ndkcor, 2);
         EXPECT_EQ(s.rec.ind_theosig, 1);
         // The three answers include "co" for the question the prediction asks first.
         EXPECT_EQ(s.rec.nsteps_pred, 1);  // without code 116: one step at hour 0
       }},
      {"135 option lines of 4 or more numbers after it are rows until end", {}, 135, "2 2 1",
       ">PREDICT INTERVAL: 2004 1 1 0\n>NEXT: 1\nend\n>AFTER: 1\n", "\nco\n\n", ">AFTER: 1",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.ndkcor, 2);
         // The option line's four numbers form a band: lower (2004 - 1e-5) * 15, upper (1 + 5e-6)
         // * 15, factor 1 / 1 and phase -0. ">NEXT: 1" holds one number and is passed over.
         // ">AFTER: 1" follows "end".
         expect_band(s.com, 1, (2004.0 - 1.0e-5) * 15.0, (1.0 + 5.0e-6) * 15.0, 1.0, 0.0);
       }},
  };
  return v;
}

TEST(OptionTables, FragmentsLeaveTheirTables) {
  for (const table_case& c : cases()) {
    SCOPED_TRACE(c.name);
    table_run t(c.answers);
    t.run(c.before, c.code, c.args, c.following);
    EXPECT_EQ(t.next(), c.next);
    c.check(t.f.st, t.f.console.str());
    // Leftover answers fail the case as surely as missing ones would.
    EXPECT_EQ(t.f.unread_answers(), "");
  }
}

// The rows of every table read numbers as option lines do: a number with an
// exponent is the number ("1.1600E+00" used to be a word, the row lost a
// number and was skipped), an integer past the 32-bit range refuses the row
// with its file and line (it read as 0), Inf and NaN end the run with the
// file, the line and the text.  A row passed over for too few numbers is
// named in the run log.
TEST(OptionTables, RowsReadTheirNumbersAsOptionLinesDo) {
  struct row_case {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> before;
    int32_t code;
    const char* args;
    const char* following;
    const char* answers;
    // Compared in full, so an extra message or question fails the case.
    std::string console;  // exactly, after the questions of the option lines
    std::string log;      // a line of the run log ("" for none expected)
    check_fn check;
  };
  const std::string ask49 = " ind_weight_noise:     1\n" + stg_ask;
  const std::vector<row_case> rows = {
      {"16 exponents", {}, 16, "1", "heading\n1 2.004E3 1.23e2 1.0E1 3.0e1 0 9.8E0\nend\n", "", "", "",
       [](const option_state& s, const std::string&) {
         ASSERT_EQ(s.rec.nm_abs_grav_obs, 1);
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][0], 914578.5);
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][1], 9.8e9);
       }},
      {"16 a value that times 1.0e9 leaves the doubles", {}, 16, "1", "heading\n1 2004 123 10 30 0 1e300\nend\n",
       "\n",
       " file opt.inp, line 2, option code  16: the value 1e300 times 1.0e9 lies past the range of a double, the row "
       "is dropped:\n 1 2004 123 10 30 0 1e300\n" + stg_ask,
       "", [](const option_state& s, const std::string&) { EXPECT_EQ(s.rec.nm_abs_grav_obs, 0); }},
      {"16 a day that carries the date out of the calendar", {}, 16, "1",
       "heading\n1 2004 2000000000 10 30 0 9.8\nend\n", "\n",
       " file opt.inp, line 2, option code  16: epoch 48000911626.5000 hours is outside the calendar years 1848 to "
       "2052, the row is dropped:\n 1 2004 2000000000 10 30 0 9.8\n" + stg_ask,
       "", [](const option_state& s, const std::string&) { EXPECT_EQ(s.rec.nm_abs_grav_obs, 0); }},
      {"49 exponents", {}, 49, "1", "1.2e1 0 0 0 0 0 8E-1\nend\n", "\n", ask49, "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.weights_noise[12], 0.8); }},
      {"49 a filter index past the integers", {}, 49, "1", "1e20 0 0 0 0 0 0.5\nend\n", "\n\n",
       ask49 + " file opt.inp, line 1, option code  49: the integer 1e20 is outside -2147483648 to 2147483647, the "
               "row is dropped:\n 1e20 0 0 0 0 0 0.5\n" + stg_ask,
       " file opt.inp, line 1, option code  49: the integer 1e20 is outside -2147483648 to 2147483647, the row is "
       "dropped:",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.weights_noise[0], 1.0); }},
      {"49 a short row is named in the run log", {}, 49, "1", "12 0 0 0 0 0.8\nend\n", "\n", ask49,
       " file opt.inp, line 1, option code  49: the row holds 6 numbers, fewer than the 7 the table reads, and is "
       "passed over: \"12 0 0 0 0 0.8\"",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.weights_noise[12], 1.0); }},
      {"105 exponents", {{102, "M2"}}, 105, "1",
       "  1.91445 : 1.95880  12   M2    5.23456E1  1.23E-2  1.16123 2.0E-3   1.234  0.123\nend\n", "", "", "",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.nm_compare_own, 1);
         expect_cell(s.com, 1, 1, 1.16123f, 0.002f);
         expect_cell(s.com, 1, 3, 52.3456f, 0.0123f);
       }},
      {"105 a short row is named in the run log", {{102, "M2"}}, 105, "1", "  1.9 : 1.95  12   M2  1,16 0.002\nend\n",
       "", "",
       " file opt.inp, line 1, option code 105: the row holds 4 numbers, fewer than the 9 the table reads, and is "
       "passed over: \"  1.9 : 1.95  12   M2  1,16 0.002\"",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.nm_compare_own, 0); }},
      {"106 exponents", {{102, "M2"}}, 106, "1", "M2 28.98 1.0 1.0E2 1.16 2.0D-3 0.5 3e-2\nend\n", "", "", "",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.nm_compare_ref, 1);
         expect_cell(s.com, 1, 1, 1.16f, 0.002f);
         expect_cell(s.com, 1, 2, 0.5f, 0.03f);
         expect_cell(s.com, 1, 3, 116.0f, 0.2f);
       }},
      {"106 a short row is named, a line whose number is taken is not", {{102, "M2"}}, 106, "1",
       "Standard deviation: 2.5 nm/s**2\nM2 28.98 1.0 100.0 1.16\nend\n", "\n",
       " stand_dev_WN :          2.5000\n" + stg_ask,
       " file opt.inp, line 2, option code 106: the row holds 4 numbers, fewer than the 7 the table reads, and is "
       "passed over: \"M2 28.98 1.0 100.0 1.16\"",
       [](const option_state& s, const std::string&) {
         EXPECT_EQ(s.com.nm_compare_ref, 0);
         EXPECT_EQ(s.stand_dev_WN, 2.5);
       }},
      {"136 exponents", {}, 136, "1", "0.0 5.0E-1 1.16E0 2.0\nend\n", "\n", " ndkcor:     2\n" + stg_ask, "",
       [](const option_state& s, const std::string&) {
         expect_band(s.com, 1, -1.5e-4, 7.500075, 1.0 / 1.16, -2.0);
       }},
  };
  for (const row_case& r : rows) {
    SCOPED_TRACE(r.name);
    table_run t(r.answers);
    t.run(r.before, r.code, r.args, r.following);
    const std::string console = t.f.console.str();
    EXPECT_EQ(console, r.console);
    const std::string log = t.f.log();
    if (!r.log.empty()) {
      EXPECT_THAT(log, HasSubstr(r.log + "\n"));
    }
    // A line whose numbers were all taken is not named.
    if (r.log.find("passed over") == std::string::npos) {
      // Whenever a case expects no "passed over" line, the log must hold none.
      EXPECT_THAT(log, Not(HasSubstr("passed over")));
    }
    r.check(t.f.st, console);
    EXPECT_EQ(t.f.unread_answers(), "");
  }
  // Inf and NaN in any table: a run-time input error with the file, the line
  // and the text.
  const std::vector<std::pair<int32_t, std::string>> faults = {
      {49, "12 0 0 0 0 0 NaN\nend\n"},
      {105, "  1.9 : 1.95  12   M2    52.3  0.01  1.16 0.002   1.2  Inf\nend\n"},
      {106, "M2 28.98 1.0 100.0 -inf 0.002 0.5 0.03\nend\n"},
      {136, "0.0 0.5 Infinity 2.0\nend\n"},
  };
  for (const auto& [code, following] : faults) {
    SCOPED_TRACE(following);
    table_run t("\n");
    try {
      t.run({{102, "M2"}}, code, "1", following);
      // Reached only if run returned normally.
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      EXPECT_THAT(std::string(e.what()), HasSubstr("file opt.inp, line 1: the value \""));
      EXPECT_THAT(std::string(e.what()), HasSubstr("is not a finite number in the line \""));
    }
  }
}

// The "regr.coeff." switch holds for the later code-106 tables too: their
// group rows are then taken as regression rows.
TEST(OptionTables, RegressionSwitchHoldsForLaterTables) {
  table_run t("");
  // The first table holds a regression row but no group row, so it takes row 1. The line after the
  // first "end" is the M2 group row of the second table.
  t.run({{102, "M2"}}, 106, "1", "regr.coeff.\n1 0.25 0.05\nend\nM2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nend\n");
  EXPECT_EQ(t.f.st.com.nm_compare_ref, 1);
  t.f.line(106, "1", 1, 1, t.unit);
  // The second code-106 line reads from the same unit. The switch still holds, so the M2 row is
  // stored as a regression row from its 2nd and 3rd numbers (1.0, 100.0) in all three quantities.
  EXPECT_EQ(t.f.st.com.nm_compare_ref, 2);
  for (int q = 1; q <= 3; ++q) expect_cell(t.f.st.com, 2, q, 1.0f, 100.0f);
  expect_cell(t.f.st.com, 1, 1, 0.25f, 0.05f);  // M2 itself is not stored as a group
}

// A second code-16 line replaces the observations of the first.
TEST(OptionTables, SecondAbsoluteGravityTableReplacesTheFirst) {
  table_run t("");
  t.run({}, 16, "3",
        "heading\n1 2004 123 10 30 0 9.8\n1 2004 124 10 30 0 9.7\nend\n"
        "heading\n1 2004 125 0 0 0 1\nend\n");
  // The first table announces 3 rows but its "end" closes it after 2.
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_obs, 2);
  t.f.line(16, "1", 1, 1, t.unit);
  // The second code-16 line reads the next heading and one row on the same unit. The count and the
  // stored rows are both reset to this table.
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_rows, 1);
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_obs, 1);
  ASSERT_EQ(t.f.st.rec.abs_grav_obs.size(), 1u);
  EXPECT_DOUBLE_EQ(t.f.st.rec.abs_grav_obs[0][0], 911640.0 + 124 * 24.0);  // 2004-05-04 00:00
  EXPECT_EQ(t.next(), "end");  // the announced row ended the table, its "end" is an ordinary line
}

// A table without its "end" line at the end of the file: the reader
// returns, and the end of the file stays (the option file ends too).
TEST(OptionTables, TableWithoutEndEndsWithTheFile) {
  struct row {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> before;
    int32_t code;
    const char* args;
    const char* following;
    const char* answers;
    check_fn check;
  };
  const std::vector<row> rows = {
      {"16 fewer rows than announced", {}, 16, "5", "heading\n1 2004 123 10 30 0 9.8\n", "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.rec.nm_abs_grav_obs, 1); }},
      {"16 no heading", {}, 16, "5", "", "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.rec.nm_abs_grav_obs, 0); }},
      {"49", {}, 49, "1", "12 0 0 0 0 0 0.8\nshort\n", "\n",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.weights_noise[12], 0.8); }},
      {"105", {{102, "M2"}}, 105, "1", "1.9 : 1.95 12 M2 3.5 0.01 1.161 0.002 0.5 0.03\n", "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.nm_compare_own, 1); }},
      {"106 after its group rows", {{102, "M2"}}, 106, "1", "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\n", "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.nm_compare_ref, 1); }},
      {"106 after Average", {}, 106, "1", "Average\n1 2 0.4 4 0.5\n", "",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.noise_levels[0], 0.4); }},
      {"136", {}, 136, "1", "0.0 0.5 1.16 2.0\n", "\n",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.ndkcor, 2); }},
      {"135", {}, 135, "1 1", "", "\nco\n\n\n",
       [](const option_state& s, const std::string&) { EXPECT_EQ(s.com.ndkcor, 1); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    table_run t(r.answers);
    t.run(r.before, r.code, r.args, r.following);
    // Asking twice shows that the end of the file stays reached and is not consumed by the first
    // read.
    EXPECT_EQ(t.next(), "EOF");
    EXPECT_EQ(t.next(), "EOF");
    r.check(t.f.st, t.f.console.str());
    EXPECT_EQ(t.f.unread_answers(), "");
  }
}

// A stop answer at a question of a table ends the run.
TEST(OptionTables, StopAnswerEndsTheRun) {
  table_run t("x\n");
  // The answer "x" at the ind_weight_noise question throws planned_stop before any row is read, so
  // weight 12 keeps its default.
  EXPECT_THROW(t.run({}, 49, "1", "12 0 0 0 0 0 0.8\nend\n"), planned_stop);
  EXPECT_EQ(t.f.st.com.weights_noise[12], 1.0);
}

}  // namespace
}  // namespace qor

// The limits of the tables that options read from their option file, and
// rows that cannot be stored: a message with the continue/stop question, the
// row is not stored, and nothing is written past the end of a table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;
using ::testing::HasSubstr;

// The question printed after each message and each echoed value. The expected console texts append
// it after every one of them, so its exact text must match, including the two trailing blanks.
const std::string stg_ask = " blank to continue or xxx to stop:  ";

// `n` lines made by `line(k)` for k = 1..n.
std::string lines(int n, const std::function<std::string(int)>& line) {
  std::string s;
  // Each line gets its own newline, so the result can be followed directly by "end\n" without a
  // blank line in between.
  for (int k = 1; k <= n; ++k) s += line(k) + "\n";
  return s;
}

// Holds one option fixture and the unit of opt.inp. run writes the table file, opens it, then
// feeds the option line with that unit, so the handler reads its rows from the file. next then
// reads the line the option reader would see after the handler returned.
struct limit_run {
  explicit limit_run(const std::string& answers) : f(answers) {}
  void run(int32_t code, const std::string& args, const std::string& following) {
    test::write_file("opt.inp", following);
    unit = OPEN(f.ctx, "out", "opt.inp ");
    f.line(code, args, 1, 1, unit);
  }
  std::string next() {
    const int32_t first = INPUT(f.ctx, unit);
    // End of input with no number read means the file is exhausted. It is reported as "EOF" so
    // that a case can tell it from an empty line.
    if (first == end_of_input && f.ctx.in.nm_numbers == 0) return "EOF";
    return std::string(rtrim(f.ctx.in.line));
  }
  int count(const std::string& what) {
    const std::string c = f.console.str();
    int n = 0;
    // Counts every occurrence of `what` in the console text. The search resumes one character past
    // each hit.
    for (std::size_t p = c.find(what); p != std::string::npos; p = c.find(what, p + 1)) ++n;
    return n;
  }
  option_fixture f;
  int32_t unit = 0;
};

// Band k of code 136 from the row "k k+0.5 1 0".
std::string band_row(int k) { return std::to_string(k) + " " + std::to_string(k) + ".5 1 0"; }

// Row 69 is "69 69.5 1 0", so its upper limit is (69.5 + 5e-6) * 15. The closing band, the 70th,
// starts 1e-6 above that and ends at 180. The only question is the ndkcor echo, and the line after
// "end" is left for the option reader.
TEST(OptionTablesLimits, CorrectionTableOf69RowsFillsTheBandsWithItsClosingBand) {
  limit_run t("\n");
  t.run(136, "1", lines(69, band_row) + "end\n>NEXT: 1\n");
  const common_options& c = t.f.st.com;
  EXPECT_EQ(c.ndkcor, 70);
  EXPECT_NEAR(c.wdkcor[68][1], (69.5 + 5.0e-6) * 15.0, 1e-9);
  EXPECT_NEAR(c.wdkcor[69][0], (69.5 + 5.0e-6) * 15.0 + 1.0e-6, 1e-9);
  EXPECT_EQ(c.wdkcor[69][1], 180.0);
  EXPECT_EQ(t.f.console.str(), " ndkcor:    70\n" + stg_ask);
  EXPECT_EQ(t.next(), ">NEXT: 1");
}

// Two answers are used: one for the message at row 70 and one for the ndkcor echo. Row 70 is
// consumed and printed in the message. Rows 71, 72 and "end" stay in the file.
TEST(OptionTablesLimits, CorrectionTableOfMoreRowsEndsBeforeRow70) {
  limit_run t("\n\n");
  t.run(136, "1", lines(72, band_row) + "end\n");
  const common_options& c = t.f.st.com;
  EXPECT_EQ(c.ndkcor, 70);
  EXPECT_NEAR(c.wdkcor[68][0], (69.0 - 1.0e-5) * 15.0, 1e-9);
  EXPECT_NEAR(c.wdkcor[69][0], (69.5 + 5.0e-6) * 15.0 + 1.0e-6, 1e-9);  // the closing band
  // The closing band carries factor 0.
  EXPECT_EQ(c.dkcor[69][0], 0.0);
  const std::string message =
      " option code 136: no more than 69 bands (the 70th closes the table), the table ends before this row:\n"
      " 70 70.5 1 0\n";
  EXPECT_EQ(t.f.console.str(), message + stg_ask + " ndkcor:    70\n" + stg_ask);
  EXPECT_THAT(t.f.log(), HasSubstr(message));
  EXPECT_EQ(t.next(), "71 71.5 1 0");  // the rest is read as option lines (none of them is one)
  EXPECT_EQ(t.f.unread_answers(), "");
}

// The 70 bands of code 134 are fed without a unit. They are stored as given (70, 70.5 in band 70),
// so code 136 finds no free place. It prints its message and skips the ndkcor echo, which leaves
// the second answer unread.
TEST(OptionTablesLimits, NoPlaceForTheClosingBandAfter70BandsOfCode134) {
  limit_run t("\n\n");
  for (int k = 1; k <= 70; ++k) t.f.line(134, std::to_string(k) + " " + std::to_string(k) + ".5 1 0");
  t.run(136, "1", "end\n");
  const common_options& c = t.f.st.com;
  EXPECT_EQ(c.ndkcor, 70);
  EXPECT_EQ(c.wdkcor[69][0], 70.0);
  EXPECT_EQ(c.wdkcor[69][1], 70.5);
  EXPECT_EQ(t.f.console.str(),
            " option code 136: the 70 a priori bands are full, no closing band is added:\n" + stg_ask);
  EXPECT_EQ(t.f.unread_answers(), "\n");  // no ndkcor question
}

// Indices 101 and -1 each get a message and a question, and index 100 is stored. Three answers
// cover the ind_weight_noise echo and the two messages. After "end" the file is exhausted.
TEST(OptionTablesLimits, NoiseWeightOutsideTheFilterIndices) {
  limit_run t("\n\n\n");
  t.run(49, "1", "101 0 0 0 0 0 0.5\n-1 0 0 0 0 0 0.5\n100 0 0 0 0 0 0.5\nend\n");
  const common_options& c = t.f.st.com;
  EXPECT_EQ(c.weights_noise[100], 0.5);
  EXPECT_EQ(c.weights_noise[0], 1.0);
  EXPECT_EQ(t.f.console.str(), " ind_weight_noise:     1\n" + stg_ask +
                                   " option code  49: filter indices 0 to 100 only, the row is dropped:\n"
                                   " 101 0 0 0 0 0 0.5\n" +
                                   stg_ask +
                                   " option code  49: filter indices 0 to 100 only, the row is dropped:\n"
                                   " -1 0 0 0 0 0 0.5\n" +
                                   stg_ask);
  EXPECT_EQ(t.next(), "EOF");
}

TEST(OptionTablesLimits, NoiseWeightsEndAfter50Rows) {
  limit_run t("\n");
  // The rows carry indices 0 to 50. Only the first 50 rows (indices 0 to 49) are stored, without
  // any message. The row of index 50 is the next line the option reader sees.
  t.run(49, "1", lines(51, [](int k) { return std::to_string(k - 1) + " 0 0 0 0 0 0.5"; }) + "end\n");
  EXPECT_EQ(t.f.st.com.weights_noise[49], 0.5);
  EXPECT_EQ(t.f.st.com.weights_noise[50], 1.0);
  EXPECT_EQ(t.next(), "50 0 0 0 0 0 0.5");
}

// A mistyped count announces more rows than memory holds: the table grows
// only with the rows actually stored.
TEST(OptionTablesLimits, AbsoluteGravityHugeCountTakesNoMemory) {
  // With no answer supplied, any question would leave the run without input, so this case also
  // proves that no message is printed.
  limit_run t("");
  t.run(16, "2000000000", "heading\n1 2004 5 0 0 0 1.0\nend\n");
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_rows, 2000000000);
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_obs, 1);
  EXPECT_LT(t.f.st.rec.abs_grav_obs.capacity(), 1000u);
}

TEST(OptionTablesLimits, AbsoluteGravityRowsBeyondTheAnnouncedCount) {
  limit_run t("");
  // The count of 2 closes the table after the second row. The third row and "end" are left for the
  // option reader.
  t.run(16, "2", "heading\n" + lines(3, [](int k) { return "1 2004 " + std::to_string(k) + " 0 0 0 1.0"; }) + "end\n");
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_obs, 2);
  EXPECT_EQ(t.f.st.rec.abs_grav_obs.size(), 2u);
  EXPECT_EQ(t.next(), "1 2004 3 0 0 0 1.0");
}

TEST(OptionTablesLimits, OwnResultsEndAfter100RowsOfOtherNames) {
  limit_run t("");
  // Code 102 registers M2 as a tide name. The 100 K1 rows match no registered name, but they still
  // count toward the limit of 100. The M2 row, the 101st, is therefore never read.
  t.f.line(102, "M2");
  const std::string row_m2 = "1.9 : 1.95 12 M2 3.5 0.01 1.161 0.002 0.5 0.03";
  t.run(105, "1",
        lines(100, [](int k) { return "1.0 : 1.1 " + std::to_string(k) + " K1 1 2 3 4 5 6"; }) + row_m2 + "\nend\n");
  EXPECT_EQ(t.f.st.com.nm_compare_own, 0);
  EXPECT_EQ(t.next(), row_m2);
}

TEST(OptionTablesLimits, OtherProgramsResultsEndAfter200RowsOfOtherNames) {
  limit_run t("");
  t.f.line(102, "M2");
  const std::string row_m2 = "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03";
  // Rows of tide names and short rows are not counted.
  t.run(106, "1",
        row_m2 + "\nM2 1 2\n" + lines(200, [](int k) { return "K1 " + std::to_string(k) + " 1 2 3 4 5 6"; }) + row_m2 +
            "\nend\n");
  EXPECT_EQ(t.f.st.com.nm_compare_ref, 1);
  EXPECT_EQ(t.next(), row_m2);
}

TEST(OptionTablesLimits, RegressionRowsPast50AreDropped) {
  limit_run t("\n");
  // Starting at 48, regression rows "1" and "2" fill places 49 and 50. Row "3" gets the message,
  // and it, row "4" and "end" are consumed, so ">NEXT: 1" follows.
  t.f.st.com.nm_compare_ref = 48;
  t.run(106, "1", "regr.coeff.\n" + lines(4, [](int k) { return std::to_string(k) + " 0.5 0.1"; }) + "end\n>NEXT: 1\n");
  const common_options& c = t.f.st.com;
  EXPECT_EQ(c.nm_compare_ref, 50);
  // Place 50 is index 49. A regression row fills every q, so q 3 also holds 0.5.
  EXPECT_FLOAT_EQ(c.compare_table[49][2][0], 0.5f);
  EXPECT_EQ(t.f.console.str(),
            " option code 106: no more than 50 comparison rows, this row and the rows after it are dropped:\n"
            " 3 0.5 0.1\n" +
                stg_ask);
  EXPECT_EQ(t.next(), ">NEXT: 1");
}

// Rows that cannot be stored: one row per case, with the messages expected.
TEST(OptionTablesLimits, MalformedRows) {
  struct row {
    const char* name;
    int32_t code;
    const char* args;
    const char* following;
    const char* answers;
    // Counted with count(" option code"). It is the number of rows refused with a message, each
    // followed by one question.
    int messages;  // "option code" messages on the console
    std::function<void(const option_state&)> check;
  };
  const std::vector<row> rows = {
      {"16 a row of 3 numbers counts but is not stored", 16, "2",
       "heading\n1 2004 123\n1 2004 123 10 30 0 9.8\n1 2004 124 0 0 0 1\n", "\n", 1,
       [](const option_state& s) {
         EXPECT_EQ(s.rec.nm_abs_grav_obs, 1);
         // The 3-number row takes one of the two announced rows, so the third line is not read.
         // The stored row is day 123 at 10:30 of 2004.
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][0], 914578.5);
       }},
      {"16 a row of words counts but is not stored", 16, "1", "heading\nsecond heading\n", "\n", 1,
       [](const option_state& s) { EXPECT_EQ(s.rec.nm_abs_grav_obs, 0); }},
      {"16 a date outside the calendar", 16, "2", "heading\n1 1700 1 0 0 0 5\n1 2004 123 10 30 0 9.8\n", "\n", 1,
       [](const option_state& s) {
         EXPECT_EQ(s.rec.nm_abs_grav_obs, 1);
         // The 1700 row is dropped. The next row's value 9.8 is stored times 1e9.
         EXPECT_DOUBLE_EQ(s.rec.abs_grav_obs[0][1], 9.8e9);
       }},
      {"49 rows of fewer than 7 numbers are passed over without a question", 49, "1", "12 0 0 0 0 0.8\nend\n", "\n", 0,
       [](const option_state& s) { EXPECT_EQ(s.com.weights_noise[12], 1.0); }},
      {"105 rows whose fields run together are passed over without a question", 105, "1",
       "1.9 : 1.95 12 M2 3.5 0.01 1.161-0.002 0.5 0.03\nend\n", "", 0,
       [](const option_state& s) { EXPECT_EQ(s.com.nm_compare_own, 0); }},
      {"106 rows of fewer than 7 numbers are passed over without a question", 106, "1", "M2 28.98 1.0 100.0 1.16 0.002\nend\n",
       "", 0, [](const option_state& s) { EXPECT_EQ(s.com.nm_compare_ref, 0); }},
      // Rows of 3 numbers or words are passed over (the run log names them);
      // a table left without a row is told before the closing band.
      {"136 rows of 3 numbers or words are passed over, the empty table is told", 136, "1",
       "0 0.5 1.16\nband 0 0.5 1.16\nend\n", "\n\n", 1, [](const option_state& s) { EXPECT_EQ(s.com.ndkcor, 1); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    limit_run t(r.answers);
    t.f.line(102, "M2");
    t.run(r.code, r.args, r.following);
    EXPECT_EQ(t.count(" option code"), r.messages);
    // The answers of each case match its questions exactly: one too many or too few fails here.
    EXPECT_EQ(t.f.unread_answers(), "");
    r.check(t.f.st);
  }
}

TEST(OptionTablesLimits, MessagesOfDroppedRows) {
  limit_run t("\n\n");
  t.run(16, "3", "heading\n1 2004 123\n1 1700 1 0 0 0 5\nend\n");
  const std::string messages =
      " file opt.inp, line 2, option code  16: a row needs 7 numbers (x, year, day of year, hour, minute, second,"
      " value), the row is dropped:\n 1 2004 123\n" +
      stg_ask +
      " file opt.inp, line 3, option code  16: year 1700 is outside the calendar years 1848 to 2052, the row is "
      "dropped:\n"
      " 1 1700 1 0 0 0 5\n" +
      stg_ask;
  EXPECT_EQ(t.f.console.str(), messages);
  EXPECT_THAT(t.f.log(), HasSubstr(" option code  16: a row needs 7 numbers"));
  EXPECT_THAT(t.f.log(), HasSubstr(" option code  16: year 1700 is outside the calendar years 1848 to 2052"));
  EXPECT_EQ(t.f.st.rec.nm_abs_grav_obs, 0);
}

}  // namespace
}  // namespace qor

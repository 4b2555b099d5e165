// The free-format line reader.

#include "shared/input.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;

struct split_case {
  const char* line;
  std::vector<double> numbers;
  std::vector<int32_t> ints;
  std::vector<std::string> words;
};

// Splits `line` through unit 0.
input_line_area split(console_fixture& f, const std::string& line) {
  // The reader works on a line of 130 columns, so the text is padded with blanks to that width,
  // and anything longer is cut there.
  f.ctx.in.line = line;
  f.ctx.in.line.resize(130, ' ');
  INPUT(f.ctx, 0);
  // The area is returned by value, so each case checks its own copy after the fixture has split
  // the line.
  return f.ctx.in;
}

TEST(Input, SplitsTokensIntoNumbersAndWords) {
  const split_case cases[] = {
      {"12 ab 3.5 cd", {12, 3.5}, {12, 3}, {"ab", "cd"}},
      {"12 3 * 4 5", {12, 3}, {12, 3}, {}},
      {"12* 3", {3}, {3}, {"12*"}},
      {"-2.7", {-2.7}, {-2}, {}},
      {"+5", {5}, {5}, {}},
      {"-. +. 5. .5", {0, 0, 5, 0.5}, {0, 0, 5, 0}, {}},
      {". + -", {}, {}, {".", "+", "-"}},
      {"1e5 1.5.2 1-2 3,5 +-5 5-", {}, {}, {"1e5", "1.5.2", "1-2", "3,5", "+-5", "5-"}},
      {"1\t2", {}, {}, {"1\t2"}},
      {"*comment 1 2", {}, {}, {}},
      {"  0.001 -17 007", {0.001, -17, 7}, {0, -17, 7}, {}},
  };
  // A fresh fixture for each case keeps the counts of numbers and words from carrying over from
  // the case before.
  for (const auto& c : cases) {
    console_fixture f;
    const input_line_area a = split(f, c.line);
    SCOPED_TRACE(c.line);
    ASSERT_EQ(a.nm_numbers, static_cast<int32_t>(c.numbers.size()));
    for (std::size_t k = 0; k < c.numbers.size(); ++k) {
      // strtod is the oracle for the value of a numeric token
      EXPECT_DOUBLE_EQ(a.rval[k], c.numbers[k]);
      EXPECT_EQ(a.ival[k], c.ints[k]);
    }
    ASSERT_EQ(a.nm_words, static_cast<int32_t>(c.words.size()));
    for (std::size_t k = 0; k < c.words.size(); ++k) {
      // Words are stored padded with blanks to 40 columns, while wordlen keeps the length as
      // typed.
      EXPECT_EQ(a.words[k], std::string(c.words[k]).append(40 - c.words[k].size(), ' '));
      EXPECT_EQ(a.wordlen[k], static_cast<int32_t>(c.words[k].size()));
    }
    // word1 repeats the first word, or is 40 blanks when the line has no word.
    EXPECT_EQ(a.word1, c.words.empty() ? std::string(40, ' ') : a.words[0]);
  }
}

TEST(Input, LongTokensAndBigNumbers) {
  console_fixture f;
  const std::string word45(45, 'w');
  input_line_area a =
      split(f, word45 + " 1234567890123 2147483648 2147483647 -2147483648 -2147483649 -2147483648.9");
  // A 45-character word keeps only its first 40 characters, but wordlen still reports 45.
  EXPECT_EQ(a.words[0], std::string(40, 'w'));
  EXPECT_EQ(a.wordlen[0], 45);
  EXPECT_DOUBLE_EQ(a.rval[0], 1234567890123.0);
  EXPECT_EQ(a.ival[0], 0);  // 13 digits: no integer form
  // 2147483648 is one past the largest 32-bit integer, so it has no integer form, while its double
  // is still kept.
  EXPECT_EQ(a.ival[1], 0);  // beyond a 32-bit integer
  EXPECT_EQ(a.ival[2], 2147483647);
  EXPECT_EQ(a.ival[3], -2147483647 - 1);  // the most negative 32-bit integer is one
  EXPECT_EQ(a.ival[4], 0);
  EXPECT_EQ(a.ival[5], -2147483647 - 1);  // truncated toward zero
  EXPECT_DOUBLE_EQ(a.rval[5], -2147483648.9);
}

// The 130 columns hold the tokens up to k = 21 plus the "2" of "22", which makes 22 numbers and 21
// words, so the cap of 20 is reached for both.
TEST(Input, ItemsPastTwentyAreIgnored) {
  console_fixture f;
  std::string line;
  for (int k = 1; k <= 25; ++k) line += std::to_string(k) + " w" + std::to_string(k) + " ";
  line.resize(130, ' ');
  input_line_area a = split(f, line.substr(0, 130));
  EXPECT_LE(a.nm_numbers, 20);
  EXPECT_LE(a.nm_words, 20);
  EXPECT_EQ(a.ival[0], 1);
}

TEST(Input, ReadsFileLinesWithCommentsAndEnd) {
  test::temp_folder dir;
  test::write_file("a.inp", "*skipped\n 7 8\n\n   \n** x 1\n *x 5\nlast 9\r\n");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "a.inp ");
  EXPECT_EQ(u, 11);
  int32_t i = 0;
  double r = 0;
  // i takes the integer form of the line's first number, which is 7 here.
  INPUT(f.ctx, u, i, r);  // the comment in column 1 is skipped
  EXPECT_EQ(i, 7);
  EXPECT_EQ(f.ctx.in.nm_numbers, 2);
  // A line with a single '*' in column 1 is passed over, but these four lines still count as reads
  // and give empty results.
  for (int k = 0; k < 4; ++k) {  // empty, blank, "**" and " *x" lines return empty
    INPUT(f.ctx, u, i, r);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f.ctx.in.nm_numbers + f.ctx.in.nm_words, 0);
  }
  INPUT(f.ctx, u, i, r);  // the carriage return is stripped
  EXPECT_EQ(i, 9);
  EXPECT_EQ(f.ctx.in.line.substr(0, 7), "last 9 ");
  // At the end, i becomes end_of_input and r becomes 0, on every later read as well.
  for (int k = 0; k < 2; ++k) {  // the end of the file is sticky
    INPUT(f.ctx, u, i, r);
    EXPECT_EQ(i, end_of_input);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(f.ctx.in.nm_numbers + f.ctx.in.nm_words, 0);
  }
}

TEST(Input, UnitZeroDoesNotSkipAComment) {
  console_fixture f;
  // Unit 0 splits the line in place, so a leading '*' does not move on to another line; it ends
  // the tokens at once.
  input_line_area a = split(f, "*5 6");
  EXPECT_EQ(a.nm_numbers, 0);
}

TEST(Input, KeyboardLinesAndTheirEnd) {
  console_fixture f("3 1\n");
  EXPECT_EQ(INPUT(f.ctx, 5), 3);
  EXPECT_EQ(f.ctx.in.ival[1], 1);
  // Unit 5 reads the keyboard; once its one answer is used up, the next read throws io_error.
  EXPECT_THROW(INPUT(f.ctx, 5), io_error);
}

}  // namespace
}  // namespace qor

// Numbers with an exponent, as the option reader splits its argument texts
// (strtod is the oracle of their values); the words that stand for values
// that are not finite; where each number stands in the line; and how far a
// record read from a unit ran past the 130 columns kept.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;

void split(console_fixture& f, const std::string& text, number_syntax syntax) {
  f.ctx.in.line = pad(text, input_line_area::line_length);
  int32_t i = 0;
  double r = 0.0;
  INPUT(f.ctx, 0, i, r, syntax);
}

TEST(InputExponent, NumbersWithAnExponentWhereTheOptionReaderAsks) {
  struct token_case {
    const char* token;
    bool number;  // read as a number with the exponent syntax
  };
  const token_case cases[] = {
      {"4.86E1", true},   {"1E30", true},     {"-1D-3", true},   {"+2.5e+2", true}, {".5E1", true},
      {"5.E-1", true},    {"1e-400", true},   {"E5", false},     {"1E", false},     {"1E+", false},
      {"1.5.2E3", false}, {"1E3.5", false},   {"1-2", false},    {"1E5X", false},   {"--1E5", false},
      {"1,5E3", false},   {".E3", false},     {"2D", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    console_fixture f;
    split(f, std::string("7 ") + c.token + " 9", number_syntax::with_exponent);
    if (!c.number) {
      EXPECT_EQ(f.ctx.in.nm_numbers, 2);
      EXPECT_EQ(f.ctx.in.nm_words, 1);
      EXPECT_EQ(rtrim(f.ctx.in.words[0]), c.token);
      continue;
    }
    ASSERT_EQ(f.ctx.in.nm_numbers, 3);
    std::string c_text = c.token;
    for (char& ch : c_text)
      if (ch == 'D' || ch == 'd') ch = 'E';
    EXPECT_EQ(f.ctx.in.rval[1], std::strtod(c_text.c_str(), nullptr));
    EXPECT_EQ(f.ctx.in.rval[2], 9.0);  // the numbers after it keep their places
    EXPECT_EQ(f.ctx.in.typed_number(2), c.token);
    // The plain syntax of every other reader keeps such a token a word.
    split(f, std::string("7 ") + c.token + " 9", number_syntax::plain);
    EXPECT_EQ(f.ctx.in.nm_numbers, 2);
    EXPECT_EQ(rtrim(f.ctx.in.words[0]), c.token);
  }
}

TEST(InputExponent, AnExponentPastTheRangeOfADoubleIsRefused) {
  for (const char* token : {"1E400", "-4.5D309", "1e99999999999999999999"}) {
    SCOPED_TRACE(token);
    console_fixture f;
    try {
      split(f, std::string("1 ") + token, number_syntax::with_exponent);
      ADD_FAILURE() << "read as " << f.ctx.in.rval[1];
    } catch (const number_past_range& e) {
      EXPECT_EQ(e.fault, std::string("the number \"") + token + "\" lies past the range of a double");
    }
  }
}

TEST(InputExponent, WordsOfValuesThatAreNotFinite) {
  for (const char* w : {"INF", "inf", "-Inf", "+INFINITY", "NAN", "nan", "NaN(0x1)", "-nan"})
    EXPECT_TRUE(is_non_finite_word(w)) << w;
  for (const char* w : {"INFO", "IN", "NA", "CPD", "DAYS", "YES", "INFINITE", ""})
    EXPECT_FALSE(is_non_finite_word(w)) << w;
}

TEST(InputExponent, EachNumberAsItWasTyped) {
  console_fixture f;
  split(f, "  9223372036854775807 x -0.50 +7 12.", number_syntax::plain);
  ASSERT_EQ(f.ctx.in.nm_numbers, 4);
  EXPECT_EQ(f.ctx.in.typed_number(1), "9223372036854775807");  // the double prints as ...808
  EXPECT_EQ(f.ctx.in.typed_number(2), "-0.50");
  EXPECT_EQ(f.ctx.in.typed_number(3), "+7");
  EXPECT_EQ(f.ctx.in.typed_number(4), "12.");
  EXPECT_EQ(f.ctx.in.typed_number(5), "");
  EXPECT_EQ(f.ctx.in.typed_number(0), "");
}

TEST(InputExponent, HowFarARecordRan) {
  struct record_case {
    std::string record;
    int32_t columns;
  };
  const record_case cases[] = {
      {"1 2 3", 5},
      {"1 2 3      ", 5},  // trailing blanks do not count
      {std::string(130, '7'), 130},
      {std::string(129, ' ') + "12", 131},
      {std::string(131, '1') + "   ", 131},
  };
  test::temp_folder dir;
  std::string text;
  for (const auto& c : cases) text += c.record + "\n";
  test::write_file("r.inp", text);
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "r.inp ");
  for (const auto& c : cases) {
    INPUT(f.ctx, u);
    EXPECT_EQ(f.ctx.in.record_columns, c.columns) << c.record;
  }
  // A split in place has no record.
  split(f, "1 2", number_syntax::plain);
  EXPECT_EQ(f.ctx.in.record_columns, 0);
}

}  // namespace
}  // namespace qor

// Case conversion and blank-padded texts.

#include "shared/text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace qor {
namespace {

TEST(Letters, ConvertsTheFirstCharactersWithTheFixedAlphabets) {
  struct row {
    const char* in;
    int n;
    const char* out;
    int n_after;
  };
  const row rows[] = {
      {"ABC>x", -20, "abc!x", -20},
      {"a!b_c", 5, "A>B_C", 5},
      {"abc", 2, "ABc", 2},
      {"\xe4q-9 z", 6, "\xe4Q-9 Z", 6},  // only a-z change, no locale
      {"time origin!", 0, "TIME ORIGIN>", 130},  // 0 means 130 and is stored back
  };
  for (const auto& r : rows) {
    std::string s = r.in;
    int n = r.n;
    LETTERS(s, n);
    EXPECT_EQ(s, r.out) << r.in;
    EXPECT_EQ(n, r.n_after) << r.in;
  }
}

TEST(Text, PaddingAndPositions) {
  EXPECT_EQ(pad("ab", 4), "ab  ");
  EXPECT_EQ(pad("abcdef", 4), "abcd");
  EXPECT_EQ(rtrim("ab  "), "ab");
  EXPECT_EQ(concat({" ", "ab", "", "c "}), " abc ");
  EXPECT_EQ(concat({}), "");
  EXPECT_EQ(index_of("analysisxx.dat", "xx"), 9);
  EXPECT_EQ(index_of("abc", "z"), 0);
  std::string buf = "out\\           ";
  put_at(buf, 5, "analysis99.dat_too_long");
  EXPECT_EQ(buf, "out\\analysis99.");  // the buffer keeps its 15 characters
}

// Numbers in messages: fixed point while short, and every text reads back
// as the value (strtod as the oracle).
TEST(Text, NumberTexts) {
  const std::pair<double, const char*> rows[] = {
      {30000000.0, "30000000"}, {-21474836.48, "-21474836.48"}, {0.1, "0.1"}, {0.0, "0"},
      {1e32, "1e+32"},          {-2147483648.0, "-2147483648"}, {1e-9, "0.000000001"},
  };
  for (const auto& [v, text] : rows) {
    EXPECT_EQ(number_text(v), text);
    EXPECT_EQ(std::strtod(number_text(v).c_str(), nullptr), v);
  }
}

}  // namespace
}  // namespace qor

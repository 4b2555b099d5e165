// Numbers of the line reader at the ends of the range of a double: a token
// past the largest double is refused with a message naming it; one below the
// smallest double is 0; and the words that stand before a number of a line.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shared/input.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;

const std::string nines309(309, '9');                // 9.99e308, above the largest double 1.797e308
const std::string one_e308 = "1" + std::string(308, '0');  // 1e308, a double
// The largest double written out, and the first number that rounds above it
// (the halfway point to the next power of two's step).
const std::string dbl_max = "17976931348623157" + std::string(292, '0');
const std::string above_dbl_max = "17976931348623159" + std::string(292, '0');

struct range_case {
  const char* what;
  std::string line;
  double value;        // the first number when the line is read
  const char* refused;  // "": read; else a part of the message
};

TEST(InputNumberRange, NumbersPastTheLargestDoubleAreRefused) {
  const range_case cases[] = {
      {"309 nines", "12 " + nines309 + " 5", 0.0, "(309 digits before its point) lies past the range of a double"},
      {"a negative one", "-" + nines309, 0.0, "\"-9999999999999999999...\" (309 digits"},
      {"with a point", nines309 + ".5", 0.0, "(309 digits before its point)"},
      {"400 digits", std::string(400, '7'), 0.0, "(400 digits before its point)"},
      {"above the largest double", above_dbl_max, 0.0, "(309 digits before its point)"},
      {"the largest double", dbl_max, std::numeric_limits<double>::max(), ""},
      {"1e308", one_e308, 1e308, ""},
      {"leading zeros", std::string(400, '0') + "25", 25.0, ""},
      // Below the smallest double: the nearest double, 0.
      {"400 zeros after the point", "0." + std::string(400, '0') + "1", 0.0, ""},
      {"a negative one below the smallest", "-." + std::string(400, '0') + "1", -0.0, ""},
      {"a subnormal", "0." + std::string(320, '0') + "1", 1e-321, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console_fixture f;
    f.ctx.in.line = c.line;
    if (*c.refused == '\0') {
      INPUT(f.ctx, 0);
      ASSERT_EQ(f.ctx.in.nm_numbers, 1);
      EXPECT_EQ(f.ctx.in.rval[0], c.value);
      EXPECT_EQ(std::signbit(f.ctx.in.rval[0]), std::signbit(c.value));
      continue;
    }
    try {
      INPUT(f.ctx, 0);
      ADD_FAILURE() << "read as " << f.ctx.in.rval[0];
    } catch (const number_past_range& e) {
      EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
      EXPECT_EQ(e.fault, e.what());  // a text split in place: the caller names where it comes from
      EXPECT_EQ(e.fault.find(std::string(30, '9')), std::string::npos) << "the number is shown by its first digits";
    }
  }
}

// A line read from a unit keeps 130 characters: a token of more digits is
// cut to 130 of them (about 1e130), which a double holds.  The reader tells
// how far the record ran, so that the option reader refuses such a line;
// an answer of the keyboard that runs past the columns kept ends the run
// with a message instead of a number cut short.
TEST(InputNumberRange, ALineReadFromAUnitTellsHowFarItRan) {
  test::temp_folder dir;
  test::write_file("a.inp", nines309 + "\n");
  console_fixture f(nines309 + "\n");
  const int32_t u = OPEN(f.ctx, "inp", "a.inp ");
  INPUT(f.ctx, u);
  ASSERT_EQ(f.ctx.in.nm_numbers, 1);
  EXPECT_DOUBLE_EQ(f.ctx.in.rval[0], 1e130);
  EXPECT_EQ(f.ctx.in.record_columns, 309);
  try {
    INPUT(f.ctx, 5);
    ADD_FAILURE() << "read as " << f.ctx.in.rval[0];
  } catch (const io_error& e) {
    EXPECT_STREQ(e.what(), "keyboard, line 1: the answer runs to column 309, past the 130 columns a line keeps");
  }
}

TEST(InputNumberRange, WordBeforeTheLastNumber) {
  struct word_case {
    const char* text;
    const char* word;
  };
  const word_case cases[] = {
      {"  5402.374   300.000", ""},
      {" x5402.374   300.000", "x5402.374"},
      {"  5402.374 1e5 300.000 7", "1e5"},
      {"  5402.374 a b 300.000", "a"},
      {"  5402.374   300.000 checked twice", ""},  // words after the last number: a remark
      {"  ok 5402.374", "ok"},
      {"  5402.374 *x 300.000", ""},  // a token beginning with '*' ends the line
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(word_before_last_number(c.text), c.word) << c.text;
}

}  // namespace
}  // namespace qor

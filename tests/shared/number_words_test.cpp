// Words of a line that are meant as numbers INPUT cannot read (Inf, NaN,
// exponent forms), with strtod as the oracle of their values, and the
// number a line read from a unit loses to the cut at 130 characters.

#include "shared/number_words.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

TEST(NumberWords, WordsMeantAsNumbers) {
  struct row {
    const char* token;
    bool word;    // a number word
    bool finite;  // its value is finite (when a number word)
  };
  const row rows[] = {
      {"Inf", true, false},      {"-inf", true, false},      {"+INFINITY", true, false}, {"NaN", true, false},
      {"-nan", true, false},     {"1e400", true, false},     {"1.0E+400", true, false},  {"-1.0E400", true, false},
      {"1.8E+308", true, false}, {"1.7E+308", true, true},   {"1.5E3", true, true},      {"1e-400", true, true},
      {"0.001e310", true, true}, {"0.1e310", true, false},   {"1.0D+05", true, true},    {".5e1", true, true},
      {"1.5", false, true},      {"-2", false, true},        {"2Q1", false, true},       {"3Q1", false, true},
      {"2N2", false, true},      {"E5", false, true},        {"1e", false, true},        {"1e+", false, true},
      {"1.2.3e4", false, true},  {"infx", false, true},      {"1e5,", false, true},      {"M2", false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.token);
    bool finite = true;
    EXPECT_EQ(is_number_word(r.token, &finite), r.word);
    if (!r.word) continue;
    EXPECT_EQ(finite, r.finite);
    // The oracle for E forms: strtod, which gives HUGE_VAL past the range.
    const std::string t(r.token);
    if (t.find_first_of("dD") == std::string::npos) {
      EXPECT_EQ(std::isfinite(std::strtod(t.c_str(), nullptr)), r.finite);
    }
  }
}

TEST(NumberWords, FirstNumberWordOfALine) {
  struct row {
    const char* text;
    const char* fault;  // "" for none
  };
  const row rows[] = {
      {"  1 2023 152 8 0 0 Inf", "the value \"Inf\" (column 20) is not a finite number"},
      {"  1.5 NaN 2Q1 1e400", "the value \"NaN\" (column 7) is not a finite number"},
      {"  1.5 3e2", "the number \"3e2\" (column 7) is written with an exponent, which this file does not read "
                    "(write it with digits and a point)"},
      {"  1.5 2.5 * Inf", ""},  // a token beginning with "*" ends the line, as for INPUT
      {"  1.5 2.5 M2 2Q1", ""},
      {"", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const auto u = number_word_in(r.text);
    if (r.fault[0] == '\0') {
      EXPECT_FALSE(u.has_value());
    } else {
      ASSERT_TRUE(u.has_value());
      EXPECT_EQ(u->fault, r.fault);
    }
  }
}

// A line of a file longer than 130 characters: INPUT keeps 130 of them and
// records the token the cut divides; a number among them is refused, a word
// or a cut on a blank is not.
TEST(NumberWords, NumbersCutByTheEndOfTheLine) {
  const std::string nines(320, '9');
  struct row {
    std::string line;
    bool refused;
  };
  const row rows[] = {
      {"  1 2023 152 8 0 0 " + nines, true},
      {std::string(125, ' ') + "1.25 3.5", false},     // the cut falls on a blank
      {std::string(120, ' ') + "1.250000000 3.5", true},  // a number cut after its first 11 characters
      {std::string(120, ' ') + "remark_that_goes_on", false},
      {std::string(129, ' ') + "7", false},  // 130 characters: nothing is cut
      {"* " + nines, false},                 // a comment line
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line.substr(0, 40));
    test::temp_folder dir;
    test::write_file("t.inp", r.line + "\n5 6\n");
    test::console_fixture f;
    const int32_t u = OPEN(f.ctx, "inp", "t.inp ");
    INPUT(f.ctx, u);
    if (r.refused) {
      EXPECT_TRUE(cut_number(f.ctx.in).has_value());
      EXPECT_THROW(refuse_unread_numbers(f.ctx.in, "t.inp, line 1"), io_error);
    } else {
      EXPECT_FALSE(cut_number(f.ctx.in).has_value());
      EXPECT_NO_THROW(refuse_unread_numbers(f.ctx.in, "t.inp, line 1"));
    }
    // The next line starts afresh.
    INPUT(f.ctx, u);
    EXPECT_TRUE(f.ctx.in.cut_token.empty());
  }
  // The message names the place, the column, the length and the line.
  test::temp_folder dir;
  test::write_file("t.inp", "  1 2023 152 8 0 0 " + nines + "\n");
  test::console_fixture f;
  INPUT(f.ctx, OPEN(f.ctx, "inp", "t.inp "));
  try {
    refuse_unread_numbers(f.ctx.in, "file t.inp, line 1");
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_EQ(std::string(e.what()).find(
                  "file t.inp, line 1: the number \"99999999999999999999...\" (column 20, 320 characters) runs on "
                  "past column 130, where the lines of this file are cut: only its first 111 characters would be "
                  "read in the line \"  1 2023 152 8 0 0 9999"),
              0u)
        << e.what();
  }
}

}  // namespace
}  // namespace qor

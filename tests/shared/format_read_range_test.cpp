// Fixed-column reals past the range of their variable.  gfortran 12 reads
// them as Infinity (the rows of format_read_test.cpp); the program's reads
// refuse them: a read_error that names the field, its column and the range,
// and through READ the file and the line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using fmt::format;
using fmt::on_overflow;
using fmt::read_error;
using fmt::target;

struct refused_case {
  const char* fmt;
  std::vector<std::string> records;
  const char* variables;  // one letter each: i int32, d double, f float, a text of 15
  int column;
  std::string field;
  const char* range;
};

// Variables of the kinds of `letters`, read refusing numbers past the range.
void read_refusing(const refused_case& c) {
  std::int32_t i[4] = {};
  double d[4] = {};
  float s[4] = {};
  std::string a[4];
  std::vector<target> t;
  for (std::size_t k = 0; c.variables[k] != '\0'; ++k) {
    if (c.variables[k] == 'i') t.emplace_back(&i[k]);
    if (c.variables[k] == 'd') t.emplace_back(&d[k]);
    if (c.variables[k] == 'f') t.emplace_back(&s[k]);
    if (c.variables[k] == 'a') t.emplace_back(&a[k], 15);
  }
  std::size_t next = 1;
  const fmt::record_source source = [&]() -> std::optional<std::string> {
    if (next < c.records.size()) return c.records[next++];
    return std::nullopt;
  };
  fmt::read(format(c.fmt), c.records.at(0), t, source, on_overflow::refuse);
}

TEST(FormatReadRange, NumbersPastTheRangeAreRefusedWithFieldAndColumn) {
  const char* dbl = "a double";
  const refused_case cases[] = {
      {"(f10.0)", {"    1e400"}, "d", 1, "    1e400 ", dbl},
      {"(f10.0)", {"   -1e400"}, "d", 1, "   -1e400 ", dbl},
      {"(f10.0)", {"  1.8e308"}, "d", 1, "  1.8e308 ", dbl},
      {"(f10.3)", {"    1e400"}, "d", 1, "    1e400 ", dbl},
      // 400 digits with 3 decimals: 1e397, past the range by its digits alone
      {"(f400.3)", {std::string(400, '9')}, "d", 1, std::string(400, '9'), dbl},
      {"(f10.0)", {"     1e39"}, "f", 1, "     1e39 ", "a single-precision real"},
      // A marker-line record (flat layout) and a layout with a record change.
      {"(a15,2f10.0)", {"20040101 000000     1.000  1.0E+400"}, "add", 26, "  1.0E+400", dbl},
      {"(i4,/,f10.0)", {"   1", "   -1.E999"}, "id", 1, "   -1.E999", dbl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fmt) + " \"" + c.records.back().substr(0, 40) + "\"");
    try {
      read_refusing(c);
      ADD_FAILURE() << "no error";
    } catch (const read_error& e) {
      EXPECT_EQ(e.field, c.field);
      EXPECT_EQ(e.column, c.column);
      EXPECT_EQ(e.past_range, c.range);
      EXPECT_NE(std::string(e.what()).find("lies past the range of"), std::string::npos) << e.what();
    }
  }
}

// Refusing changes nothing else: a number below the smallest one is 0, the
// largest ones and Inf written as such are read, a malformed field is the
// malformed-field error.
TEST(FormatReadRange, EverythingElseReadsAsBefore) {
  struct kept_case {
    const char* record;
    double value;
  };
  const kept_case kept[] = {{"   1e-400", 0.0},
                            {"  -1e-400", -0.0},
                            {"1.79e308", 1.79e308},
                            {"   12345", 12345.0}};
  // (Inf, Infinity and NaN spelt out are refused by these reads as well:
  // format_read_not_finite_test.cpp.)
  for (const auto& c : kept) {
    double v = -7.0;
    const target t[] = {&v};
    fmt::read(format("(f11.0)"), c.record, t, {}, on_overflow::refuse);
    EXPECT_EQ(v, c.value) << c.record;
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.record;
  }
  double v = 0.0;
  const target t[] = {&v};
  try {
    fmt::read(format("(f10.0)"), "    1.5e3x", t, {}, on_overflow::refuse);
    ADD_FAILURE() << "no error";
  } catch (const read_error& e) {
    EXPECT_TRUE(e.past_range.empty());
  }
}

// READ and READ_INTERNAL, the program's reads: the message names the file
// (or the text), the line, the field and the range.
TEST(FormatReadRange, ProgramReadsNameTheFileTheLineAndTheNumber) {
  test::temp_folder dir;
  test::write_file("c.dat", "   1.0\n  1.0e400\n");
  test::console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "c.dat ");
  double v = 0.0;
  const format f10("(f10.0)");
  ASSERT_TRUE(READ(f.ctx, u, f10, &v));
  EXPECT_EQ(v, 1.0);
  try {
    READ(f.ctx, u, f10, &v);
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_STREQ(e.what(),
                 "file c.dat, line 2: the number \"  1.0e400 \" (column 1, format (f10.0)) lies past the range of a "
                 "double in the line \"  1.0e400\"");
  }
  const target t[] = {&v};
  try {
    READ_INTERNAL("  1.0e400", f10, t, "tamura.inp, line 9");
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_STREQ(e.what(),
                 "tamura.inp, line 9: the number \"  1.0e400 \" (column 1, format (f10.0)) lies past the range of a "
                 "double in the text \"  1.0e400\"");
  }
}

}  // namespace
}  // namespace qor

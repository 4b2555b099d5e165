// Formatted fixed-column input of the engine against gfortran 12.
//
// The rows of `gfortran_rows` and `gfortran_bad_fields` were produced by
// tests/shared/gfortran/gen_read_cases.f90 (see the README there): one READ
// statement of gfortran 12 each, with the values it read and the number of
// records it used, or the field it refused (and where the field starts).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/format.hpp"

namespace {

using qor::fmt::format;
using qor::fmt::format_error;
using qor::fmt::read_error;
using qor::fmt::target;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const float inff = std::numeric_limits<float>::infinity();

// One variable: its type is the type of the expected value; a text variable
// has the length of the expected text.
using value = std::variant<std::int32_t, double, float, std::string>;

struct read_case {
  const char* fmt;
  std::vector<std::string> records;
  std::vector<value> expected;
  std::size_t used;  // records the statement consumed
};

struct bad_case {
  const char* fmt;
  const char* record;
  char kind;  // 'i': integer variables, 'd': double variables
  int column;
  std::string field;
};

// Variables of the types of `like`, filled with values that no case reads.
std::vector<value> variables_like(const std::vector<value>& like) {
  std::vector<value> v;
  for (const auto& e : like) {
    if (std::holds_alternative<std::int32_t>(e)) v.emplace_back(std::int32_t{-777});
    if (std::holds_alternative<double>(e)) v.emplace_back(-777.0);
    if (std::holds_alternative<float>(e)) v.emplace_back(-777.0f);
    if (std::holds_alternative<std::string>(e)) v.emplace_back(std::string("?"));
  }
  return v;
}

std::vector<target> targets_of(std::vector<value>& vars, const std::vector<value>& like) {
  std::vector<target> t;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (auto* p = std::get_if<std::int32_t>(&vars[i])) t.emplace_back(p);
    if (auto* p = std::get_if<double>(&vars[i])) t.emplace_back(p);
    if (auto* p = std::get_if<float>(&vars[i])) t.emplace_back(p);
    if (auto* p = std::get_if<std::string>(&vars[i]))
      t.emplace_back(p, std::get<std::string>(like[i]).size());
  }
  return t;
}

// Same value, bit for bit (so -0.0 differs from 0.0), any NaN equal to NaN.
bool same(const value& a, const value& b) {
  if (a.index() != b.index()) return false;
  if (auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return (std::isnan(*x) && std::isnan(y)) ||
           std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(y);
  }
  if (auto* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return (std::isnan(*x) && std::isnan(y)) ||
           std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(y);
  }
  return a == b;
}

std::string show(const value& v) {
  if (auto* x = std::get_if<std::int32_t>(&v)) return std::to_string(*x);
  if (auto* x = std::get_if<double>(&v)) return std::to_string(*x);
  if (auto* x = std::get_if<float>(&v)) return std::to_string(*x) + "f";
  return "\"" + std::get<std::string>(v) + "\"";
}

// Reads `records` (the first, then the others through the record source)
// into variables like `like`; returns the values and the records used.
std::vector<value> run(const char* fmt, const std::vector<std::string>& records,
                       const std::vector<value>& like, std::size_t& used) {
  std::vector<value> vars = variables_like(like);
  const std::vector<target> t = targets_of(vars, like);
  std::size_t next = 1;
  const qor::fmt::record_source source = [&]() -> std::optional<std::string> {
    if (next < records.size()) return records[next++];
    return std::nullopt;
  };
  qor::fmt::read(format(fmt), records.at(0), t, source);
  used = next;
  return vars;
}

void check(const read_case& c) {
  std::size_t used = 0;
  const std::vector<value> got = run(c.fmt, c.records, c.expected, used);
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(same(got[i], c.expected[i]))
        << "format " << c.fmt << " record \"" << c.records[0] << "\" variable " << i + 1
        << ": got " << show(got[i]) << ", expected " << show(c.expected[i]);
  EXPECT_EQ(used, c.used) << "format " << c.fmt << " record \"" << c.records[0] << "\"";
}

// clang-format off
const std::vector<read_case> gfortran_rows = {
    {"(i5)", {"  1 2"}, {12, }, 1},
    {"(i5)", {"     "}, {0, }, 1},
    {"(i5)", {""}, {0, }, 1},
    {"(i5)", {" -12"}, {-12, }, 1},
    {"(i5)", {"- 1"}, {-1, }, 1},
    {"(i5)", {"   +7"}, {7, }, 1},
    {"(i5)", {"1234567"}, {12345, }, 1},
    {"(i2)", {"1 "}, {1, }, 1},
    {"(i11)", {"-2147483648"}, {INT32_MIN, }, 1},
    {"(i10)", {"2147483647"}, {2147483647, }, 1},
    {"(f7.2)", {"  12345"}, {1.23450000000000003E+002, }, 1},
    {"(f7.2)", {"  1 2"}, {1.19999999999999996E-001, }, 1},
    {"(f7.2)", {" 123.4 "}, {1.23400000000000006E+002, }, 1},
    {"(f7.2)", {"  -.5"}, {-5.00000000000000000E-001, }, 1},
    {"(f7.2)", {"1e5"}, {1.00000000000000000E+003, }, 1},
    {"(f7.2)", {"1d2"}, {1.00000000000000000E+000, }, 1},
    {"(f7.2)", {"1.5D-3"}, {1.50000000000000003E-003, }, 1},
    {"(f7.2)", {"1.5 e 3"}, {1.50000000000000000E+003, }, 1},
    {"(f7.2)", {"1.5E+03"}, {1.50000000000000000E+003, }, 1},
    {"(f7.2)", {"-"}, {0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"."}, {0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"e5"}, {0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"+-1"}, {0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"       "}, {0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"-0.0"}, {-0.00000000000000000E+000, }, 1},
    {"(f7.2)", {"  inf"}, {inf, }, 1},
    {"(f7.2)", {"NaN"}, {nan, }, 1},
    {"(f6.0)", {"1.5-3"}, {1.50000000000000003E-003, }, 1},
    {"(f6.0)", {"2.5+2"}, {2.50000000000000000E+002, }, 1},
    {"(f10.0)", {"      1234"}, {1.23400000000000000E+003, }, 1},
    {"(f10.0)", {"-Infinity"}, {-inf, }, 1},
    {"(f10.0)", {"   1e-310"}, {9.99999999999996945E-311, }, 1},
    {"(f10.0)", {"   1e-400"}, {0.00000000000000000E+000, }, 1},
    {"(f10.0)", {"  -1e-400"}, {-0.00000000000000000E+000, }, 1},
    {"(f10.0)", {"    1e400"}, {inf, }, 1},
    {"(f10.0)", {"   -1e400"}, {-inf, }, 1},
    {"(f10.0)", {"  1.8e308"}, {inf, }, 1},
    {"(f10.0)", {"1.79e308"}, {1.78999999999999996E+308, }, 1},
    {"(f10.3)", {"    1e400"}, {inf, }, 1},
    {"(f400.3)", {"9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"}, {inf, }, 1},
    {"(f22.0)", {"12.345678901234567890"}, {1.23456789012345673E+001, }, 1},
    {"(f10.3)", {"981.123456"}, {9.81123456000000033E+002, }, 1},
    {"(f10.3)", {"   -123456"}, {-1.23456000000000003E+002, }, 1},
    {"(f10.0)", {"0.1"}, {1.00000001E-01f, }, 1},
    {"(f10.0)", {"16777217"}, {1.67772160E+07f, }, 1},
    {"(f10.4)", {"   9812345"}, {9.81234497E+02f, }, 1},
    {"(f10.0)", {"     1e39"}, {inff, }, 1},
    {"(f10.0)", {"    -1e39"}, {-inff, }, 1},
    {"(a)", {"abcdefghij"}, {"abcd", }, 1},
    {"(a6)", {"abcdefghij"}, {"cdef", }, 1},
    {"(a2)", {"abcdefghij"}, {"ab  ", }, 1},
    {"(a2,a)", {"abcdefghij"}, {"ab  ", "cdefgh", }, 1},
    {"(a,a)", {"abc"}, {"abc ", "      ", }, 1},
    {"(2x,a3,1x,a4)", {"abcdefghij"}, {"cde ", "ghij  ", }, 1},
    {"(8x,3(4x,a4))", {"HRMISE      M2      S2  K1"}, {"M2  ", "S2  ", "    ", }, 1},
    {"(a15)", {"20040102 120030"}, {"20040102 120030", }, 1},
    {"(8X,I4,5(1X,I2))", {"xxxxxxxx2004 01 02 03 04 05"}, {2004, 1, 2, 3, 4, 5, }, 1},
    {"(8X,I4,5(1X,I2))", {"xxxxxxxx2004  1 2"}, {2004, 1, 2, 0, 0, 0, }, 1},
    {"(32X,F10.0)", {"20040102 120030 marker text      981.1234 and more text after it"}, {9.81123399999999947E+002, }, 1},
    {"(i4,2i2,i3,2i2)", {"20040102 30405"}, {2004, 1, 2, 30, 40, 5, }, 1},
    {"(f10.3,i5)", {"     1.5"}, {1.50000000000000000E+000, 0, }, 1},
    {"(i4, (f9.5,f9.6))", {"   1  1.00000 2.000000", "  3.00000 4.000000"}, {1, 1.00000000000000000E+000, 2.00000000000000000E+000, 3.00000000E+00f, }, 2},
    {"(i4,/,i4)", {"   1", "   2", "   3"}, {1, 2, }, 2},
    {"(i4)", {"   1   2", "   3", "   4"}, {1, 3, 4, }, 3},
    {"(i4,(i4))", {"   1   2   3", "   4   5", "   6"}, {1, 2, 4, 6, }, 3},
    {"(i4,/)", {"   1", "   2", "   3"}, {1, }, 2},
    {"(i4,2x,/)", {"   1", "   2", "   3"}, {1, }, 2},
    {"(i4,:,/)", {"   1", "   2", "   3"}, {1, }, 1},
    {"(3i4)", {"   1   2", "   3"}, {1, 2, }, 1},
    {"(/,i4)", {"   1", "   2", "   3"}, {2, }, 2},
    {"(i4,2/,i4)", {"   1", "   2", "   3"}, {1, 3, }, 3},
};

const std::vector<bad_case> gfortran_bad_fields = {
    {"(i5)", "1.5e", 'i', 1, "1.5e "},  // Bad value during integer read
    {"(i5)", "    x", 'i', 1, "    x"},  // Bad value during integer read
    {"(i5)", "-", 'i', 1, "-    "},  // Bad value during integer read
    {"(i5)", "  +  ", 'i', 1, "  +  "},  // Bad value during integer read
    {"(i5)", "1,5", 'i', 1, "1,5  "},  // Bad value during integer read
    {"(i5)", "1e5", 'i', 1, "1e5  "},  // Bad value during integer read
    {"(i5)", "+-1", 'i', 1, "+-1  "},  // Bad value during integer read
    {"(i10)", "2147483648", 'i', 1, "2147483648"},  // Value overflowed during integer read
    {"(i11)", "-2147483649", 'i', 1, "-2147483649"},  // Value overflowed during integer read
    {"(i4,i4)", "   1  x2", 'i', 5, "  x2"},  // Bad value during integer read
    {"(8X,I4,5(1X,I2))", "xxxxxxxx2004 01 0a 03 04 05", 'i', 17, "0a"},  // Bad value during integer read
    {"(f7.2)", "1.5e", 'd', 1, "1.5e   "},  // Bad value during floating point read
    {"(f7.2)", "1.5+", 'd', 1, "1.5+   "},  // Bad value during floating point read
    {"(f7.2)", "1.5e+", 'd', 1, "1.5e+  "},  // Bad value during floating point read
    {"(f7.2)", "x", 'd', 1, "x      "},  // Bad value during floating point read
    {"(f7.2)", "1.2.3", 'd', 1, "1.2.3  "},  // Bad value during floating point read
    {"(f7.2)", "1,5", 'd', 1, "1,5    "},  // Bad value during floating point read
    {"(f7.2)", "1.5e3x", 'd', 1, "1.5e3x "},  // Bad value during floating point read
    {"(f7.2)", "1.5e3.1", 'd', 1, "1.5e3.1"},  // Bad value during floating point read
    {"(f7.2)", "12-3-4", 'd', 1, "12-3-4 "},  // Bad value during floating point read
    {"(f7.2)", "infx", 'd', 1, "infx   "},  // Bad value during floating point read
    {"(32X,F10.0)", "20040102 120030 marker text      981.12O4", 'd', 33, " 981.12O4 "},  // Bad value during floating point read
};
// clang-format on

TEST(FormatRead, MatchesGfortran) {
  for (const auto& c : gfortran_rows) check(c);
}

TEST(FormatRead, RefusesWhatGfortranRefusesWithFieldAndColumn) {
  for (const auto& c : gfortran_bad_fields) {
    std::vector<value> like;
    for (int k = 0; k < 6; ++k) {
      if (c.kind == 'i') like.emplace_back(std::int32_t{0});
      else like.emplace_back(0.0);
    }
    std::size_t used = 0;
    try {
      run(c.fmt, {c.record}, like, used);
      ADD_FAILURE() << "no error for \"" << c.record << "\" with " << c.fmt;
    } catch (const read_error& e) {
      EXPECT_EQ(e.field, c.field) << c.fmt << " \"" << c.record << "\"";
      EXPECT_EQ(e.column, c.column) << c.fmt << " \"" << c.record << "\"";
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

// A variable whose type does not match its edit is read with an edit of its
// own type and the same width (integer: Iw, real: Fw.0, text: Aw); a zero
// repeat count means zero repetitions.
// clang-format off
const std::vector<read_case> program_rows = {
    {"(i5)",        {"  123"},      {123.0},              1},
    {"(i5)",        {" 1.25"},      {1.25f},              1},
    {"(f7.2)",      {"    123"},    {std::int32_t{123}},  1},
    {"(a4)",        {"  12xx"},     {std::int32_t{12}},   1},
    {"(i3)",        {"abcdef"},     {std::string("abc ")}, 1},
    {"(f3.1,i2)",   {"abc12"},      {std::string("abc  "), std::int32_t{12}}, 1},
    {"(a,0(i3),i2)", {"abcd 7"},    {std::string("abcd"), std::int32_t{7}}, 1},
    {"(0i3,i2)",    {" 5"},         {std::int32_t{5}},    1},
};
// clang-format on

TEST(FormatRead, ProgramRules) {
  for (const auto& c : program_rows) check(c);
}

TEST(FormatRead, EndOfFileWhenARecordIsMissing) {
  std::int32_t a = 0, b = 0;
  const target t[] = {&a, &b};
  EXPECT_THROW(qor::fmt::read(format("(i4,/,i4)"), "   1", t), read_error);
  EXPECT_THROW(qor::fmt::read(format("(i4)"), "   1", t, [] { return std::optional<std::string>(); }),
               read_error);
  EXPECT_EQ(a, 1);
}

TEST(FormatRead, LiteralsCannotBeRead) {
  std::int32_t a = 0;
  const target t[] = {&a};
  EXPECT_THROW(qor::fmt::read(format("('x',i4)"), "   1", t), format_error);
}

TEST(FormatRead, OneFormatServesManyRecords) {
  const format date("(8X,I4,5(1X,I2))");
  std::int32_t v[6] = {};
  const target t[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]};
  qor::fmt::read(date, "marker  2004 01 02 03 04 05", t);
  EXPECT_EQ(v[0] * 100 + v[5], 200405);
  qor::fmt::read(date, "marker  1999 12 31 23 59 58 trailing text", t);
  EXPECT_EQ(v[0] * 100 + v[5], 199958);
}
}  // namespace

// Formatted output of the engine against gfortran 12.
//
// The rows of `gfortran_rows` were produced by tests/shared/gfortran/
// gen_write_cases.f90 (see the README there): each is one WRITE statement
// of gfortran 12 and the exact bytes it wrote, records ended by '\n' and the
// last record left open after "$".  The rows of `program_rows` are the two
// rules where this program goes its own way (gfortran stops with a run-time
// error): a value whose type does not match its edit, and a zero repeat count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "shared/format.hpp"

namespace {

using qor::fmt::format;
using qor::fmt::format_error;
using qor::fmt::item;

// Infinity and quiet NaN for the rows that fill a field with a non-finite value: "Infinity" when
// the width allows it, "Inf" when it does not, and asterisks when even that does not fit, as the
// f8.3, f7.3 and f2.0 rows of inf show.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// One WRITE statement: the format text, the items in the order the data edits take them, and the
// exact output expected from a single call.
struct write_case {
  const char* fmt;
  std::vector<item> values;
  std::string expected;  // every record with its '\n', but one left open by "$"
};

// Writes into an empty string, so the expected text is the whole output of the call. The format is
// parsed again for each row, so a row with a malformed format throws here.
std::string run(const write_case& c) {
  std::string out;
  // write appends to `out` rather than replacing it; the AppendsAndReportsAnOpenRecord test relies
  // on this.
  qor::fmt::write(out, format(c.fmt), c.values);
  return out;
}

// clang-format off
const std::vector<write_case> gfortran_rows = {
    {"(i5)", {42}, "   42\n"},
    {"(i5)", {-42}, "  -42\n"},
    {"(i1)", {0}, "0\n"},
    {"(i1)", {-1}, "*\n"},
    {"(i3)", {1000}, "***\n"},
    {"(i3.2)", {-5}, "-05\n"},
    {"(i2.2)", {-5}, "**\n"},
    {"(i2.2)", {5}, "05\n"},
    {"(i4.4)", {12}, "0012\n"},
    {"(i5.0)", {0}, "     \n"},
    {"(i5.0)", {3}, "    3\n"},
    {"(i0)", {-123}, "-123\n"},
    {"(i11)", {-2147483647 - 1}, "-2147483648\n"},
    {"(i10)", {-2147483647 - 1}, "**********\n"},
    {"(i4,2i2.2,i3.2,2i2.2)", {2004, 1, 2, 3, 4, 5}, "20040102 030405\n"},
    {"(f4.1)", {0.25}, " 0.2\n"},
    {"(f4.1)", {0.45}, " 0.5\n"},
    {"(f5.1)", {0.05}, "  0.1\n"},
    {"(f5.1)", {-0.05}, " -0.1\n"},
    {"(f6.2)", {2.675}, "  2.67\n"},
    {"(f3.0)", {0.5}, " 0.\n"},
    {"(f3.0)", {1.5}, " 2.\n"},
    {"(f3.0)", {2.5}, " 2.\n"},
    {"(f6.2)", {0.125}, "  0.12\n"},
    {"(f6.2)", {0.375}, "  0.38\n"},
    {"(f8.3)", {9999.9995}, "9999.999\n"},
    {"(f8.3)", {999.9996}, "1000.000\n"},
    {"(f10.3)", {1.0005}, "     1.000\n"},
    {"(f20.15)", {0.1}, "   0.100000000000000\n"},
    {"(f25.20)", {1e-5}, "   0.00001000000000000000\n"},
    {"(f25.20)", {0.1}, "   0.10000000000000000555\n"},
    {"(f30.1)", {1e25}, "  10000000000000000905969664.0\n"},
    {"(f8.0)", {123456.5}, " 123456.\n"},
    {"(f12.9)", {0.1f}, " 0.100000001\n"},
    {"(f13.6)", {-1234.5678915}, " -1234.567892\n"},
    {"(f12.1)", {-123456789.25}, "-123456789.2\n"},
    {"(f4.3)", {0.5}, ".500\n"},
    {"(f5.3)", {0.5}, "0.500\n"},
    {"(f5.3)", {-0.5}, "-.500\n"},
    {"(f4.3)", {-0.5}, "****\n"},
    {"(f3.1)", {-0.04}, "-.0\n"},
    {"(f4.1)", {-0.04}, "-0.0\n"},
    {"(f2.1)", {0.04}, ".0\n"},
    {"(f10.3)", {-0.0}, "    -0.000\n"},
    {"(f10.3)", {0.0}, "     0.000\n"},
    {"(f16.4)", {-0.00001}, "         -0.0000\n"},
    {"(f9.0)", {12345.4}, "   12345.\n"},
    {"(f9.0)", {-12345.6}, "  -12346.\n"},
    {"(f2.0)", {0.4}, "0.\n"},
    {"(f1.0)", {0.4}, "*\n"},
    {"(f2.0)", {-0.4}, "**\n"},
    {"(f3.0)", {-0.4}, "-0.\n"},
    {"(f1.0)", {5.0}, "*\n"},
    {"(f0.3)", {-0.25}, "-.250\n"},
    {"(f0.3)", {123.4567}, "123.457\n"},
    {"(f16.4)", {1e12}, "****************\n"},
    {"(f16.4)", {1e10}, "10000000000.0000\n"},
    {"(f10.3)", {123456.789}, "123456.789\n"},
    {"(f10.3)", {1234567.5}, "**********\n"},
    {"(f10.3)", {-12345.6789}, "-12345.679\n"},
    {"(f12.3)", {1e300}, "************\n"},
    {"(f8.3)", {1e-300}, "   0.000\n"},
    {"(f8.3)", {inf}, "Infinity\n"},
    {"(f7.3)", {inf}, "    Inf\n"},
    {"(f3.0)", {inf}, "Inf\n"},
    {"(f2.0)", {inf}, "**\n"},
    {"(f9.3)", {-inf}, "-Infinity\n"},
    {"(f8.3)", {-inf}, "    -Inf\n"},
    {"(f4.0)", {-inf}, "-Inf\n"},
    {"(f3.0)", {-inf}, "***\n"},
    {"(f5.2)", {nan}, "  NaN\n"},
    {"(f3.0)", {nan}, "NaN\n"},
    {"(f2.1)", {nan}, "**\n"},
    {"(a)", {"ab  "}, "ab  \n"},
    {"(a)", {""}, "\n"},
    {"(a5)", {"ab"}, "   ab\n"},
    {"(a3)", {"abcdef"}, "abc\n"},
    {"(a4)", {"abcd"}, "abcd\n"},
    {"(a33,a46)", {R"(c:\data\)", "rec1.dat"}, "                         c:\\data\\                                      rec1.dat\n"},
    {"(1x,a)", {"x"}, " x\n"},
    {"(1x,a)", {""}, " \n"},
    {"(1x,a)", {}, "\n"},
    {"(a,2x)", {"x"}, "x\n"},
    {"(a,2x,i3)", {"x"}, "x\n"},
    {"(a,2x,i3)", {"x", 7}, "x    7\n"},
    {"(a,2x,'b')", {"x"}, "x  b\n"},
    {"(a,2x,/,a)", {"x", "y"}, "x\ny\n"},
    {"(x,a)", {"x"}, " x\n"},
    {"(i4,3x,a4,2x)", {12, "M2"}, "  12     M2\n"},
    {"('it''s')", {}, "it's\n"},
    {"(\"say \"\"hi\"\" \",a)", {"x"}, "say \"hi\" x\n"},
    {"(f9.5,2h :,f8.5)", {1.5, 0.25}, "  1.50000 : 0.25000\n"},
    {"(a,2(f6.1,4h_cpd),a)", {"f:", 1.0, 2.0, "end"}, "f:   1.0_cpd   2.0_cpdend\n"},
    {"(a,'lit',i3)", {"q"}, "qlit\n"},
    {"('lit',a,'z')", {}, "lit\n"},
    {"(1x,78('-'))", {}, " ------------------------------------------------------------------------------\n"},
    {"(a,:,'lit')", {"q"}, "q\n"},
    {"(a,'lit',:)", {"q"}, "qlit\n"},
    {"('   tyears     tdays ',3(:,' del',a4,' inf',a4,' sup',a4))", {"M2", "M2", "M2", "O1", "O1", "O1"}, "   tyears     tdays  del  M2 inf  M2 sup  M2 del  O1 inf  O1 sup  O1\n"},
    {"(2a,/)", {"a", "b"}, "ab\n\n"},
    {"(a/a)", {"x", "y"}, "x\ny\n"},
    {"(a,2/,a)", {"x", "y"}, "x\n\ny\n"},
    {"(/,a)", {"x"}, "\nx\n"},
    {"(/,a,/)", {"x"}, "\nx\n\n"},
    {"(a,/)", {}, "\n"},
    {"(a)", {}, "\n"},
    {"(i3)", {1, 2, 3}, "  1\n  2\n  3\n"},
    {"(3x,i3)", {1, 2}, "     1\n     2\n"},
    {"(3i3)", {1, 2}, "  1  2\n"},
    {"(a,2(i2),a)", {"q"}, "q\n"},
    {"(a,2(a,i2.2))", {"head", "a", 1, "b", 2, "c", 3, "d", 4, "e"}, "heada01b02\nc03d04\ne\n"},
    {"(A,20(A,I2.2))", {"head", "c", 1, "c", 2, "c", 3, "c", 4, "c", 5, "c", 6, "c", 7, "c", 8, "c", 9, "c", 10, "c", 11, "c", 12, "c", 13, "c", 14, "c", 15, "c", 16, "c", 17, "c", 18, "c", 19, "c", 20, "tail"}, "headc01c02c03c04c05c06c07c08c09c10c11c12c13c14c15c16c17c18c19c20\ntail\n"},
    {"(i4, (f9.5,f9.6),i8,2i6)", {1, 1.0, 2.0, 3, 4, 5, 6.0, 7.0, 8}, "   1  1.00000 2.000000       3     4     5\n  6.00000 7.000000       8\n"},
    {"(i2,2(i3,2(i4)))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, " 1  2   3   4  5   6   7\n  8   9  10 11\n"},
    {"(a/a,3f8.3,i7,f6.1,i4.2,i7)", {"title", "row", 1.0, 2.0, 3.0, 4, 5.0, 6, 7}, "title\nrow   1.000   2.000   3.000      4   5.0  06      7\n"},
    {"(a,06(1x,a2))", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "a  b  c  d  e  f  g\n  h  i\n"},
    {"(8x,03(4x,a4))", {"M2", "S2", "K1"}, "              M2      S2      K1\n"},
    {"(2(I2.2,'.'),I4,', ',I2.2,'h ',I2.2,'m ',I2.2,'sec')", {5, 3, 2004, 14, 7, 9}, "05.03.2004, 14h 07m 09sec\n"},
    {"( I 4 , 2 I2 . 2 , F 8 . 3 )", {2004, 1, 2, 1.5}, "20040102   1.500\n"},
    {"(1X,A,I6,2F16.4,2X)", {"label:", 7, 1.5, -2.25}, " label:     7          1.5000         -2.2500\n"},
    {"((i2))", {1, 2}, " 1\n 2\n"},
    {"(1x,a,', blank=',i4,':   '$)", {"label", 5}, " label, blank=   5:   "},
    {"(1x,a,', blank=',f8.3,':  '$)", {"label", 2.5}, " label, blank=   2.500:  "},
    {"(a,2x$)", {"x"}, "x"},
    {"(1X,A,I3.2,':   ',$)", {"enter Nr of a file, \"return\" is accepted as", 2}, " enter Nr of a file, \"return\" is accepted as 02:   "},
    {"(i4,2i2.2,i3.2,2i2.2,3f10.3,f12.3)", {2004, 1, 2, 3, 0, 0, 981.123456, -0.0004, 12345.6785, -1e8}, "20040102 030000   981.123    -0.000 12345.678************\n"},
    {"(f9.5,2h :,f8.5,i4,3x,a4,f9.4,f8.4,f9.2,f8.2,f8.3,f7.3)", {0.72192, 0.906315, 12, "O1", 1.14553, 0.00042, -0.2154, 0.0213, 1.2345, 0.04}, "  0.72192 : 0.90631  12     O1   1.1455  0.0004    -0.22    0.02   1.234  0.040\n"},
    {"(I5,2X,8I3,1X,A4,F11.6,I2,I3,F13.8,F12.8,F15.8,F11.3)", {1, 2, 0, 0, 0, 0, 0, 0, -1, "M2", 28.984104, 2, 1, 0.63192, -0.0123, 123.45678912, 30.5}, "    1    2  0  0  0  0  0  0 -1   M2  28.984104 2  1   0.63192000 -0.01230000   123.45678912     30.500\n"},
};
// clang-format on

TEST(FormatWrite, MatchesGfortran) {
  // Each row is compared as a whole string, so a missing newline or blank fails the row. The
  // format text is printed because it is what tells the rows apart.
  for (const auto& c : gfortran_rows) EXPECT_EQ(run(c), c.expected) << "format " << c.fmt;
}

// A value whose type does not match its edit keeps its own type and the
// width of the edit: an integer as Iw, a text as Aw, a real as Fw.d with the
// most decimals that fit in w (one less when rounding adds a digit); a real
// met by A without width is its shortest text.  A zero repeat count means
// zero repetitions.
// clang-format off
const std::vector<write_case> program_rows = {
    {"(f7.3)",        {42},              "     42\n"},
    {"(f7.3)",        {-42},             "    -42\n"},
    {"(f2.0)",        {123},             "**\n"},
    {"(i5)",          {"ab"},            "   ab\n"},
    {"(f8.3)",        {"abcdefghij"},    "abcdefgh\n"},
    {"(i4)",          {2.5},             "2.50\n"},
    {"(i4)",          {0.5},             "0.50\n"},
    {"(i6)",          {-3.14159},        "-3.142\n"},
    {"(i4)",          {9.996},           "10.0\n"},
    {"(i5)",          {123456.7},        "*****\n"},
    {"(i5)",          {1234.4},          "1234.\n"},
    {"(i8)",          {inf},             "Infinity\n"},
    {"(a6)",          {3.14159},         "3.1416\n"},
    {"(a)",           {2.5},             "2.5\n"},
    {"(a4)",          {7},               "   7\n"},
    {"(a)",           {-17},             "-17\n"},
    // under reversion: the last group, then the whole format
    {"(a,3(1x,f7.3))", {"t", 1.0, 2.0, 3.0, 4, 5.5},  "t   1.000   2.000   3.000\n       4   5.500\n"},
    {"(a4,2f6.2)",    {"date", 1.0, 2.0, 3.5},        "date  1.00  2.00\n3.50\n"},
    {"(a,2(a,i2.2))", {"head", "a", 1, "b", 2, 3, "x"}, "heada01b02\n3 x\n"},
    // zero repeat counts
    {"(a,0(i3),a)",   {"x", "y"},        "xy\n"},
    {"(a,00(1x,a4),a)", {"x", "y"},      "xy\n"},
    {"(0i3,a)",       {"x"},             "x\n"},
    {"(a,0x,a)",      {"x", "y"},        "xy\n"},
    {"(6x,00f8.4,2i3.2)", {1, 2},        "       01 02\n"},
    {"(6x,03f8.4,2i3.2)", {1.0, 2.0, 3.0, 1, 2}, "        1.0000  2.0000  3.0000 01 02\n"},
};
// clang-format on

TEST(FormatWrite, ProgramRules) {
  // These rows match no gfortran output. gfortran stops with a run-time error for them, while this
  // program applies the rules given in the comment above the table.
  for (const auto& c : program_rows) EXPECT_EQ(run(c), c.expected) << "format " << c.fmt;
}

// An item that can reach no data edit makes write throw format_error instead of dropping the item.
TEST(FormatWrite, ItemsWithoutReachableEditAreRefused) {
  const std::vector<item> two = {1, 2};
  const std::vector<item> one = {1};
  std::string out;
  // `('only text')` has no data edit for the item. In `(2x,0(i3))` the only edit repeats zero
  // times. With `(i3,0(i2))` the first item takes i3, and the second is left with only the
  // zero-repeat group.
  EXPECT_THROW(qor::fmt::write(out, format("('only text')"), one), format_error);
  EXPECT_THROW(qor::fmt::write(out, format("(2x,0(i3))"), one), format_error);
  EXPECT_THROW(qor::fmt::write(out, format("(i3,0(i2))"), two), format_error);
}

// write returns true when the output ends in a record left open by "$", and false when the last
// record ends with '\n'. The next call continues an open record on the same line.
TEST(FormatWrite, AppendsAndReportsAnOpenRecord) {
  const format prompt("(1x,a,', blank=',i4,':   '$)");
  const format line("(a,i3)");
  std::string out = "before|";
  const std::vector<item> p = {"n", 5};
  // The prompt leaves " n, blank=   5:   " open after "before|", so the first "x  7" below lands
  // on that same line.
  EXPECT_TRUE(qor::fmt::write(out, prompt, p));
  // Since the item only views the string, `name` is declared before `l` so that it outlives every
  // write that uses `l`.
  const std::string name = "x";  // a std::string item is a view of it
  const std::vector<item> l = {name, 7};
  EXPECT_FALSE(qor::fmt::write(out, line, l));
  EXPECT_FALSE(qor::fmt::write(out, line, l));
  // The first `line` write completes the open prompt record, and the second starts a record of its
  // own.
  EXPECT_EQ(out, "before| n, blank=   5:   x  7\nx  7\n");
}

// The variadic overload takes the items as arguments and returns the written text. It accepts int,
// long, long long and float alike.
TEST(FormatWrite, VariadicConvenience) {
  const format f("(i4,2i2.2,i3.2,2i2.2,f10.3)");
  EXPECT_EQ(qor::fmt::write(f, 2004, 1, 2, 3, 4L, 5LL, 981.5f), "20040102 030405   981.500\n");
  // With no items, output stops at the first data edit `a`, so the pending 1x is never written and
  // only the ending '\n' remains.
  EXPECT_EQ(qor::fmt::write(format("(1x,a)")), "\n");
  const format copy = f;  // a copy carries its own parsed form
  // The copy writes 1 as "   1", then 2 and 3 as "02" and "03", 4 as " 04" (i3.2), 5 and 6 as "05"
  // and "06", which gives "   10203 040506". 0.0 under f10.3 gives "     0.000".
  EXPECT_EQ(qor::fmt::write(copy, 1, 2, 3, 4, 5, 6, 0.0), "   10203 040506     0.000\n");
  // text() gives back the format string exactly as it was passed in.
  EXPECT_EQ(copy.text(), "(i4,2i2.2,i3.2,2i2.2,f10.3)");
}

// write_internal produces exactly one record of the given length. The output "analysis" + "07" +
// ".dat" is 14 characters, so a length of 15 adds one trailing blank and a length of 14 adds none.
TEST(FormatWrite, InternalWriteIsOneBlankPaddedRecord) {
  const std::vector<item> v = {"analysis", 7, ".dat"};
  EXPECT_EQ(qor::fmt::write_internal(format("(a,i2.2,a)"), 15, v), "analysis07.dat ");
  EXPECT_EQ(qor::fmt::write_internal(format("(a,i2.2,a)"), 14, v), "analysis07.dat");
  const std::vector<item> n = {3};
  EXPECT_EQ(qor::fmt::write_internal(format("(i2.2)"), 2, n), "03");
}

// An internal write that would not fit throws format_error, and the message holds the full text it
// would have written.
TEST(FormatWrite, InternalWriteThatDoesNotFitNamesTheText) {
  const std::vector<item> v = {"analysis", 7, ".dat"};
  try {
    // 14 characters of output do not fit in a record of 10.
    qor::fmt::write_internal(format("(a,i2.2,a)"), 10, v);
    FAIL() << "no error";
  } catch (const format_error& e) {
    EXPECT_NE(std::string(e.what()).find("analysis07.dat"), std::string::npos) << e.what();
  }
  const std::vector<item> two = {"a", "b"};
  // A slash asks for a second record, which an internal write does not have.
  EXPECT_THROW(qor::fmt::write_internal(format("(a,/,a)"), 10, two), format_error);
  // The second item comes back to `a` through reversion, which starts a new record and so also
  // needs a second one.
  EXPECT_THROW(qor::fmt::write_internal(format("(a)"), 10, two), format_error);  // reversion
}

TEST(FormatWrite, MalformedFormatsAreRefused) {
  for (const char* text : {"i4", "(i4", "i4)", "(i4))", "(e10.3)", "(g12.4)", "(t10,a)", "(f10)",
                           "(i)", "(3'ab')", "(a,,a)", "(,a)", "(a,)", "(2h)", "(a0)", "(i4.5)",
                           "(3:)", "('open)", "(i4)x", "(h)", "(f8.)"}) {
    EXPECT_THROW(format{text}, format_error) << text;
  }
}

// Repeat counts and widths that would make one pass through a format longer
// than 1,048,576 characters or steps are refused when the text is parsed:
// quickly, without the gigabytes and hours they would ask for.
TEST(FormatWrite, ExtremeRepeatCountsAreRefusedAtOnce) {
  // The whole loop of refusals must finish in under a second (checked below). So the length has to
  // be bounded by counting when the text is parsed, not by building the output.
  const auto start = std::chrono::steady_clock::now();
  // 21 nested groups of the count 2 around one character: 2^21 characters.
  std::string nested = "(";
  // 21 nested "2(" groups around 'a' give 2^21 = 2,097,152 characters, twice the bound of
  // 1,048,576 = 2^20.
  for (int k = 0; k < 21; ++k) nested += "2(";
  // 21 closing parentheses end the nested groups, and the last one ends the format itself.
  nested += "'a'" + std::string(21, ')') + ")";
  // Each text goes past the bound in characters or in steps. For example, 1048577x is one more
  // than the bound, 1025(1025x) is 1,050,625 blanks, and 1048577(:) writes nothing yet takes more
  // than a million steps.
  for (const std::string& text : {std::string("(100000000x,'a')"), std::string("(100000000('ab'))"),
                                  std::string("(i100000000)"), std::string("(3I22222 000I7)"),
                                  std::string("(100000000(100000000('a')))"), std::string("(100000000(100000000(1x)))"),
                                  std::string("(1048577x,'a')"), std::string("(1025(1025x))"), nested,
                                  std::string("(1048577/)"), std::string("(1048577(:))"), std::string("(f1048577.3)"),
                                  std::string("(a1048577)"), std::string("(f0.2000000)")}) {
    try {
      // The constructor itself must throw, so a layout this long is never built.
      const format f(text);
      ADD_FAILURE() << text << " was taken";
    } catch (const format_error& e) {
      // The message must name both the reason and the offending format text.
      EXPECT_THAT(e.what(), ::testing::HasSubstr("one pass through it is longer than")) << text;
      EXPECT_THAT(e.what(), ::testing::HasSubstr(text)) << text;
    }
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  // Up to the bound a layout is taken, and a long line is written.
  std::string out;
  // 1,048,575 blanks plus 'a' make exactly 1,048,576 characters, which is at the bound and still
  // accepted. With the ending '\n' the output is 1,048,577 bytes.
  qor::fmt::write(out, format("(1048575x,'a')"), std::span<const item>());
  EXPECT_EQ(out.size(), 1048577u);
  // One pass through 100(150f10.3) is 100 × 150 × 10 = 150,000 characters, which is within the
  // bound.
  const std::vector<item> items(150, item(1.5));
  out.clear();
  // The 150 items run out after the first repetition of the inner group, so only one record of 150
  // fields is written.
  qor::fmt::write(out, format("(100(150f10.3))"), items);
  std::string line;
  for (int k = 0; k < 150; ++k) line += "     1.500";
  EXPECT_EQ(out, line + "\n");
}

// More decimals than the field has columns never fit: asterisks, at once
// (gfortran 12 writes F12.50 of 1.5 as 12 asterisks too), also for a count
// of decimals in the millions.
TEST(FormatWrite, DecimalsWiderThanTheFieldGiveAsterisksAtOnce) {
  // Refusing takes no time for the digits themselves, so even millions of decimals return at once
  // (timed below).
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(qor::fmt::write(format("(F12.50)"), 1.5), "************\n");
  // 3F12.94303559 gives three fields of 12 asterisks each, 36 in all, for every one of the values.
  EXPECT_EQ(qor::fmt::write(format("(3F12.94303559)"), 1.5, -2.0, 0.0), std::string(36, '*') + "\n");
  // 0.5 with four decimals needs ".5000", which is five columns, so four columns give asterisks.
  // F5.4 just fits it, with the leading zero dropped.
  EXPECT_EQ(qor::fmt::write(format("(F4.4)"), 0.5), "****\n");
  EXPECT_EQ(qor::fmt::write(format("(F5.4)"), 0.5), ".5000\n");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}
}  // namespace

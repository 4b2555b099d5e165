// Fields that spell a value that is not finite (Inf, Infinity, NaN, with or
// without a sign, any case): the format engine reads them as gfortran 12
// does (Infinity with its sign, NaN); the program's own reads refuse them
// like a number past the range, with a message that names the field.

#include <gtest/gtest.h>

#include <cmath>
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

TEST(FormatReadNotFinite, EngineReadsThemTheProgramRefusesThem) {
  struct row {
    const char* record;
    int sign;  // 1 or -1 for an infinity, 0 for NaN
  };
  const row rows[] = {{"        Inf", 1},  {"       -inf", -1}, {"  +Infinity", 1},
                      {"  -INFINITY", -1}, {"        NaN", 0},  {"       -nan", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.record);
    double v = 0.0;
    float w = 0.0f;
    const target t[] = {&v};
    const target tw[] = {&w};
    fmt::read(format("(f11.0)"), r.record, t);
    fmt::read(format("(f11.0)"), r.record, tw);
    if (r.sign == 0) {
      EXPECT_TRUE(std::isnan(v));
      EXPECT_TRUE(std::isnan(w));
    } else {
      EXPECT_TRUE(std::isinf(v) && (v > 0) == (r.sign > 0));
      EXPECT_TRUE(std::isinf(w) && (w > 0) == (r.sign > 0));
    }
    for (const target* tt : {t, tw}) {
      try {
        fmt::read(format("(f11.0)"), r.record, std::span<const target>(tt, 1), {}, on_overflow::refuse);
        ADD_FAILURE() << "no error";
      } catch (const read_error& e) {
        EXPECT_TRUE(e.not_finite);
        EXPECT_TRUE(e.past_range.empty());
        EXPECT_EQ(e.field, r.record);
        EXPECT_EQ(e.column, 1);
      }
    }
  }
}

// READ_INTERNAL and READ name the text or the file, the line, the field
// and its column.
TEST(FormatReadNotFinite, ProgramReadsNameTheField) {
  double a = 0.0, b = 0.0;
  const target t[] = {&a, &b};
  try {
    READ_INTERNAL("  1.5         NaN", format("(f5.0,f12.0)"), t, "tamura.inp, line 7");
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_EQ(std::string(e.what()), "tamura.inp, line 7: the value \"         NaN\" (column 6, format (f5.0,f12.0)) "
                                     "is not a finite number in the text \"  1.5         NaN\"");
  }
  test::temp_folder dir;
  test::write_file("c.dat", "   1.0\n  -Inf\n");
  test::console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "c.dat ");
  const format f6("(f6.0)");
  ASSERT_TRUE(READ(f.ctx, u, f6, &a));
  try {
    READ(f.ctx, u, f6, &a);
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "file c.dat, line 2: the value \"  -Inf\" (column 1, format (f6.0)) is not a finite number in the line "
              "\"  -Inf\"");
  }
}

}  // namespace
}  // namespace qor

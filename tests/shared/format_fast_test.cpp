// The direct Fw.d writer of the long data files against gfortran and
// against the format engine's own F edit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "shared/format.hpp"
#include "shared/format_fast.hpp"

namespace {

std::string engine(double v, int w, int d) {
  const qor::fmt::format f("(F" + std::to_string(w) + "." + std::to_string(d) + ")");
  std::string s = qor::fmt::write(f, v);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string direct(double v, int w, int d) {
  std::string s;
  qor::fmt::append_fixed(s, v, w, d);
  return s;
}

// Written by gfortran 12 with (f10.3,f12.3,f13.6,f5.3,f6.0).
struct gfortran_row {
  double v;
  const char* f10_3;
  const char* f12_3;
  const char* f13_6;
  const char* f5_3;
  const char* f6_0;
};

TEST(FixedInto, FieldsAsGfortranWritesThem) {
  const gfortran_row rows[] = {
      {0.0, "     0.000", "       0.000", "     0.000000", "0.000", "    0."},
      {-0.0, "    -0.000", "      -0.000", "    -0.000000", "-.000", "   -0."},
      {0.0005, "     0.001", "       0.001", "     0.000500", "0.001", "    0."},
      {-0.0004, "    -0.000", "      -0.000", "    -0.000400", "-.000", "   -0."},
      {1234.5675, "  1234.568", "    1234.568", "  1234.567500", "*****", " 1235."},
      {-999.9995, " -1000.000", "   -1000.000", "  -999.999500", "*****", "-1000."},
      {999999.9994, "999999.999", "  999999.999", "999999.999400", "*****", "******"},
      {0.125, "     0.125", "       0.125", "     0.125000", "0.125", "    0."},
      {-0.125, "    -0.125", "      -0.125", "    -0.125000", "-.125", "   -0."},
      {12.3456785, "    12.346", "      12.346", "    12.345678", "*****", "   12."},
      {99999.9996, "100000.000", "  100000.000", " 99999.999600", "*****", "******"},
      {2023.999999, "  2024.000", "    2024.000", "  2023.999999", "*****", " 2024."},
  };
  for (const gfortran_row& r : rows) {
    SCOPED_TRACE(r.v);
    EXPECT_EQ(direct(r.v, 10, 3), r.f10_3);
    EXPECT_EQ(direct(r.v, 12, 3), r.f12_3);
    EXPECT_EQ(direct(r.v, 13, 6), r.f13_6);
    EXPECT_EQ(direct(r.v, 5, 3), r.f5_3);
    EXPECT_EQ(direct(r.v, 6, 0), r.f6_0);
  }
}

// Values the short way leaves to the engine: it must say so, and the
// appended field is then the engine's.
TEST(FixedInto, LeavesTiesAndSpecialValuesToTheEngine) {
  const double values[] = {0.5, 2.5, 0.0625, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           1.0e300, 0x1p41};
  for (const double v : values) {
    char field[12];
    const int d = v == 0.0625 ? 3 : 0;
    EXPECT_FALSE(qor::fmt::fixed_into(field, v, 12, d)) << v;
    EXPECT_EQ(direct(v, 12, d), engine(v, 12, d)) << v;
  }
}

// Random values over many magnitudes, widths and decimals: the same
// characters as the engine, and the short way takes nearly all of them.
TEST(FixedInto, AgreesWithTheEngineOverRandomValues) {
  std::mt19937_64 gen(20261215);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 12);
  std::uniform_int_distribution<int> decimals(0, 9);
  std::uniform_int_distribution<int> width(1, 24);
  long taken = 0;
  const long cases = 400000;
  for (long k = 0; k < cases; ++k) {
    double v = mantissa(gen) * std::pow(10.0, exponent(gen));
    if (k % 7 == 0) v = std::round(v * 1000.0) / 1000.0;  // data of three decimals
    const int d = decimals(gen);
    const int w = width(gen);
    char field[40];
    if (qor::fmt::fixed_into(field, v, w, d)) {
      ++taken;
      ASSERT_EQ(std::string(field, static_cast<std::size_t>(w)), engine(v, w, d))
          << std::bit_cast<std::uint64_t>(v) << " F" << w << "." << d;
    } else {
      ASSERT_EQ(direct(v, w, d), engine(v, w, d)) << std::bit_cast<std::uint64_t>(v) << " F" << w << "." << d;
    }
  }
  EXPECT_GT(taken, cases / 2);
}

// Fields of 10 columns in the shapes data files hold and in odd ones: the
// short reader gives the engine's value bit for bit wherever it takes a
// field, and it takes every plain number.
TEST(ReadPlainFixed, AgreesWithTheEngine) {
  std::mt19937_64 gen(1900);
  const char alphabet[] = "0123456789     .-+e";
  const qor::fmt::format f0("(F10.0)");
  const qor::fmt::format f3("(F10.3)");
  long plain = 0, taken_plain = 0;
  for (int k = 0; k < 300000; ++k) {
    std::string field(10, ' ');
    if (k % 2 == 0) {
      // A plain number, right-justified: sign, digits, maybe a point.
      char buf[32];
      const double v = std::uniform_real_distribution<double>(-1.0e6, 1.0e6)(gen);
      const int dec = static_cast<int>(gen() % 5);
      const int n = std::snprintf(buf, sizeof buf, gen() % 4 == 0 ? "%.*f" : "%+.*f", dec, v);
      if (n > 10) continue;
      field.replace(static_cast<std::size_t>(10 - n), static_cast<std::size_t>(n), buf);
      ++plain;
    } else {
      for (char& c : field) c = alphabet[gen() % (sizeof alphabet - 1)];
    }
    for (const int d : {0, 3}) {
      double v = 0.0;
      if (!qor::fmt::read_plain_fixed(field, d, v)) continue;
      if (k % 2 == 0 && d == 0) ++taken_plain;
      double expected = 0.0;
      const qor::fmt::target t[] = {qor::fmt::target(&expected)};
      qor::fmt::read(d == 0 ? f0 : f3, field, t);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(expected))
          << "\"" << field << "\" F10." << d;
    }
  }
  EXPECT_EQ(taken_plain, plain);
}

}  // namespace

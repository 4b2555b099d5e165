// DOODSON: printable Doodson codes against the published numbering.

#include <gtest/gtest.h>

#include <array>

#include "tides/doodson.hpp"

namespace qor {
namespace {

// Each case pairs a label shown on failure with eight Doodson arguments and the nine-character
// code expected: three digits, a dash, three digits, then two places for the last two arguments,
// which stay blank when both are zero.
struct doodson_case {
  const char* what;
  std::array<int32_t, 8> iarg;
  const char* code;
};

TEST(Doodson, CodesOfKnownWaves) {
  const doodson_case cases[] = {
      {"M2", {2, 0, 0, 0, 0, 0, 0, 0}, "255-555  "},
      {"O1", {1, -1, 0, 0, 0, 0, 0, 0}, "145-555  "},
      {"K1", {1, 1, 0, 0, 0, 0, 0, 0}, "165-555  "},
      {"S2", {2, 2, -2, 0, 0, 0, 0, 0}, "273-555  "},
      {"N2", {2, -1, 0, 1, 0, 0, 0, 0}, "245-655  "},
      {"SIG1", {1, -3, 2, 0, 0, 0, 0, 0}, "127-555  "},
      {"Sa", {0, 0, 1, 0, 0, -1, 0, 0}, "056-554  "},
      {"MU2", {2, -2, 2, 0, 0, 0, 0, 0}, "237-555  "},
      {"planetary kept", {0, 0, 0, 0, 0, 0, 1, 0}, "055-55565"},
      {"second 6 -> I", {0, 6, 0, 0, 0, 0, 0, 0}, "0I5-555  "},
      {"second 16 -> *", {0, 16, 0, 0, 0, 0, 0, 0}, "0*5-555  "},
      {"first -1 -> A", {-1, 0, 0, 0, 0, 0, 0, 0}, "A55-555  "},
      {"first 21 -> *", {21, 0, 0, 0, 0, 0, 0, 0}, "*55-555  "},
      {"-8 + 5 -> C", {0, -8, 0, 0, 0, 0, 0, 0}, "0C5-555  "},
      {"-13 + 5 is -8 -> H", {0, -13, 0, 0, 0, 0, 0, 0}, "0H5-555  "},
      {"-14 + 5 out of range", {0, -14, 0, 0, 0, 0, 0, 0}, "0*5-555  "},
      {"frequency-given wave", {3, 99, 0, 0, 0, 0, 0, 0}, "   -     "},
      // Doodson numbers of a compound wave may be any integers.
      {"the largest integers", {2147483647, 2147483647, 0, 0, 0, 2147483647, 0, 2147483647}, "**5-55*5*"},
  };
  // As the cases show, the first argument prints as is and the others plus 5; values of -1 to -8
  // print as A to H and out-of-range ones as '*'. A second argument of 99 blanks the code, and the
  // int32 maximum must give '*' rather than a wrapped sum.
  for (const auto& c : cases) EXPECT_EQ(DOODSON(c.iarg), c.code) << c.what;
}

}  // namespace
}  // namespace qor

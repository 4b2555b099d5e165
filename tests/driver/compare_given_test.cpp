// The names that the comparison tables give values (codes 105 and 106):
// every row stored marks its place, so that the cumulative files can tell a
// name without a comparison value from a value 0.  One row per option-file
// fragment, with the places expected to hold a value.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "option_test_support.hpp"

namespace qor {
namespace {

struct given_case {
  const char* name;
  std::vector<const char*> tide_names;  // code-102 lines before the table
  int32_t code;
  const char* following;                // the lines after the option line
  std::vector<int32_t> given;           // places (1-based) that hold a value
};

const std::vector<given_case>& cases() {
  static const std::vector<given_case> v = {
      {"105 rows of O1 and M2 among six names", {"O1", "K1", "N2", "M2", "S2", "M3"}, 105,
       "  0.92194 : 0.94049  58   O1   357.0000  0.2933  1.16000 0.00095   0.000  0.052\n"
       "  1.92377 : 1.94275  56   M2   375.0000  0.1306  1.16000 0.00040   0.000  0.020\nend\n",
       {1, 4}},
      {"105 a row of zeros is a value", {"O1", "K1"}, 105,
       "  1.0 : 1.1  14   K1   0 0 0 0 0 0\nend\n", {2}},
      {"105 short rows and other names give nothing", {"O1", "K1"}, 105,
       "  0.72 : 0.90  13   O1    3.5 0.01 1.161 0.002 0.5\n  1.9 : 1.95  16   M2  1 2 3 4 5 6\nend\n", {}},
      {"105 without tide-name lines", {}, 105, "1.9 : 1.95 12 M2 3.5 0.01 1.161 0.002 0.5 0.03\nend\n", {}},
      {"106 group rows, PSK1 taken for K1", {"O1", "K1", "M2"}, 106,
       "PSK1 15.04 1.0 30.0 1.14 0.003 0.2 0.1\nM2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nend\n", {2, 3}},
      {"106 regression rows take the next places", {"M2", "S2", "N2"}, 106,
       "M2 28.98 1.0 100.0 1.16 0.002 0.5 0.03\nregr.coeff. 1 2 3\n1 0.25 0.05\nend\n", {1, 2}},
  };
  return v;
}

TEST(CompareGiven, PlacesOfTheRowsStored) {
  for (const given_case& c : cases()) {
    SCOPED_TRACE(c.name);
    test::option_fixture f;
    for (const char* name : c.tide_names) f.line(102, name);
    test::write_file("opt.inp", c.following);
    const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
    f.line(c.code, "1", 1, 1, unit);
    std::vector<int32_t> given;
    for (int32_t k = 1; k <= opt_limits::tide_names; ++k)
      if (f.st.com.compare_given[static_cast<std::size_t>(k - 1)]) given.push_back(k);
    EXPECT_EQ(given, c.given);
  }
}

}  // namespace
}  // namespace qor

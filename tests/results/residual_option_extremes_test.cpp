// Option values at the ends of the 32-bit integers in the residual
// procedures: the range of main frequencies of the bad-window test (its
// loop is cut to the frequencies 1 to 4), and the residuals skipped by the
// thinning of the distribution test (the step 2147483647 + 1 keeps the
// first residual alone).

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "results/distrib.hpp"
#include "results/weights.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

TEST(ResidualOptionExtremes, MainFrequencyRangeOfTheWholeIntegers) {
  struct row {
    double freq;
    int32_t e1, e2;
    bool tested;
  };
  const row rows[] = {
      {15.0, 1, int_max, true},       {60.0, 1, int_max, true},       {75.0, 1, int_max, false},
      {15.0, int_min, int_max, true}, {45.0, int_min, 2, false},      {30.0, int_min, 2, true},
      {15.0, int_max, int_max, false}, {15.0, int_min, int_min, false}, {60.0, 4, int_max, true},
  };
  for (const row& r : rows)
    EXPECT_EQ(band_tested(r.freq, r.e1, r.e2), r.tested) << r.freq << " " << r.e1 << " " << r.e2;
}

TEST(ResidualOptionExtremes, ThinningWithTheLargestStepKeepsTheFirstResidual) {
  test::temp_folder dir;
  test::console_fixture fx;
  std::vector<double> x(500);
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = static_cast<double>(k % 17) - 8.0;
  const int32_t unit = OPEN(fx.ctx, "out", "distribution.dat ");
  DISTRIB(fx.ctx, x, 500, 500, unit, 20, int_max);
  fx.ctx.close_all();
  const std::string file = test::read_file("distribution.dat");
  EXPECT_NE(file.find("number residuals used:     1\n"), std::string::npos) << file;
  EXPECT_EQ(x[0], -8.0);
}

}  // namespace
}  // namespace qor

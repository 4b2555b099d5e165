// The chi-square distribution: the quantiles against a printed table of the
// chi-square distribution (lower-tail probabilities 0.005 to 0.999), the
// lower 1e-6 quantiles against the closed forms of the distribution
// function for 1 to 12 degrees of freedom, and the incomplete gamma
// function across the change from its series to its continued fraction.

#include "shared/chi_square.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace qor {
namespace {

// The quantiles as printed in the usual tables, to the digits given: the
// value x below which a chi-square deviate of nu degrees of freedom lies
// with the probability p.
TEST(ChiSquare, QuantilesAsInThePrintedTable) {
  struct row {
    double p, nu, x, half_unit;  // half a unit of the last printed digit
  };
  const row rows[] = {
      {0.005, 1, 0.0000393, 5e-8}, {0.005, 2, 0.0100, 5e-5},  {0.005, 5, 0.412, 5e-4},   {0.005, 10, 2.156, 5e-4},
      {0.005, 20, 7.434, 5e-4},    {0.005, 30, 13.787, 5e-4}, {0.01, 1, 0.000157, 5e-7}, {0.01, 2, 0.0201, 5e-5},
      {0.01, 5, 0.554, 5e-4},      {0.01, 10, 2.558, 5e-4},   {0.01, 20, 8.260, 5e-4},   {0.05, 1, 0.00393, 5e-6},
      {0.05, 2, 0.103, 5e-4},      {0.05, 5, 1.145, 5e-4},    {0.05, 10, 3.940, 5e-4},   {0.05, 20, 10.851, 5e-4},
      {0.5, 1, 0.455, 5e-4},       {0.5, 2, 1.386, 5e-4},     {0.5, 10, 9.342, 5e-4},    {0.95, 1, 3.841, 5e-4},
      {0.95, 2, 5.991, 5e-4},      {0.95, 10, 18.307, 5e-4},  {0.95, 20, 31.410, 5e-4},  {0.999, 1, 10.828, 5e-4},
      {0.999, 10, 29.588, 5e-4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("p " + std::to_string(r.p) + " nu " + std::to_string(r.nu));
    EXPECT_NEAR(chi_square_quantile(r.p, r.nu), r.x, r.half_unit);
  }
}

// The distribution function in closed form: for even nu
// 1 - exp(-x/2) sum_{k < nu/2} (x/2)^k / k!, for odd nu
// erf(sqrt(x/2)) - exp(-x/2) sqrt(2x/pi) sum_{k <= (nu-3)/2} x^k / (3 5 .. (2k+1)).
double closed_cdf(int nu, double x) {
  if (nu % 2 == 0) {
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < nu / 2; ++k) sum += (term *= x / 2.0 / k);
    return -std::expm1(-x / 2.0) - std::exp(-x / 2.0) * (sum - 1.0);
  }
  double term = 1.0, sum = 0.0;
  for (int k = 0; k <= (nu - 3) / 2; ++k) {
    if (k > 0) term *= x / (2.0 * k + 1.0);
    sum += term;
  }
  return std::erf(std::sqrt(x / 2.0)) - std::exp(-x / 2.0) * std::sqrt(2.0 * x / std::numbers::pi) * sum;
}

// The lower 1e-6 quantiles, the bounds of the far quieter windows: the
// closed forms give 1e-6 at the quantile, and a hundredth of a percent
// either side of it they give less and more.
TEST(ChiSquare, MillionthQuantilesAgainstTheClosedForms) {
  for (int nu = 1; nu <= 12; ++nu) {
    SCOPED_TRACE(nu);
    const double q = chi_square_quantile(1e-6, nu);
    EXPECT_NEAR(closed_cdf(nu, q), 1e-6, 1e-6 * (nu <= 8 ? 1e-8 : 1e-5));
    EXPECT_LT(closed_cdf(nu, q * 0.9999), 1e-6);
    EXPECT_GT(closed_cdf(nu, q * 1.0001), 1e-6);
    EXPECT_NEAR(chi_square_cdf(nu, q), 1e-6, 1e-14);
  }
  // One degree of freedom: erf(sqrt(x/2)) ~ sqrt(2x/pi), so x = pi/2 1e-12.
  EXPECT_NEAR(chi_square_quantile(1e-6, 1), std::numbers::pi / 2.0 * 1e-12, 1e-17);
  // Two: 1 - exp(-x/2), so x = -2 ln(1 - 1e-6).
  EXPECT_NEAR(chi_square_quantile(1e-6, 2), -2.0 * std::log1p(-1e-6), 1e-18);
}

// The series below a + 1 and the continued fraction above it meet; both
// agree with the closed forms far from the change, and P runs from 0 to 1.
TEST(ChiSquare, IncompleteGammaAcrossItsTwoForms) {
  for (const double a : {0.5, 1.0, 3.5, 10.0, 60.0}) {
    SCOPED_TRACE(a);
    const double x = a + 1.0;
    EXPECT_NEAR(gamma_p(a, x * (1.0 - 1e-12)), gamma_p(a, x * (1.0 + 1e-12)), 1e-10);
    EXPECT_EQ(gamma_p(a, 0.0), 0.0);
    EXPECT_NEAR(gamma_p(a, 50.0 * a + 200.0), 1.0, 1e-14);
  }
  // P(1, x) = 1 - exp(-x); P(1/2, x) = erf(sqrt(x)).
  for (const double x : {1e-8, 0.3, 1.9, 2.1, 7.0, 40.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(gamma_p(1.0, x), -std::expm1(-x), 1e-14);
    EXPECT_NEAR(gamma_p(0.5, x), std::erf(std::sqrt(x)), 1e-14);
  }
  for (int nu : {3, 5, 7, 9, 4, 8}) {
    for (const double x : {0.5, 5.0, 20.0}) EXPECT_NEAR(chi_square_cdf(nu, x), closed_cdf(nu, x), 1e-13);
  }
}

TEST(ChiSquare, ArgumentsOutsideTheDistributionAreRefused) {
  EXPECT_THROW(gamma_p(0.0, 1.0), std::invalid_argument);
  EXPECT_THROW(gamma_p(-1.0, 1.0), std::invalid_argument);
  EXPECT_THROW(gamma_p(1.0, std::nan("")), std::invalid_argument);
  EXPECT_THROW(chi_square_quantile(0.0, 3.0), std::invalid_argument);
  EXPECT_THROW(chi_square_quantile(1.0, 3.0), std::invalid_argument);
  EXPECT_THROW(chi_square_quantile(0.5, 0.0), std::invalid_argument);
  EXPECT_EQ(gamma_p(2.0, -1.0), 0.0);
}

}  // namespace
}  // namespace qor

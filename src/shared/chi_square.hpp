// The chi-square distribution: its lower tail and its lower quantiles.
//
// A sum of squares of nu independent normal deviates of unit variance is
// chi-square distributed with nu degrees of freedom; its distribution
// function at x is the regularized lower incomplete gamma function
// P(nu/2, x/2).
#pragma once

namespace qor {

// P(a, x) = gamma(a, x) / Gamma(a), the regularized lower incomplete gamma
// function, for a > 0 and x >= 0 (0 for x <= 0): by its power series below
// x = a + 1 and by the continued fraction of its complement above.  Throws
// std::invalid_argument for a <= 0 or a value that is not a number.
double gamma_p(double a, double x);

// The probability that a chi-square deviate of nu degrees of freedom lies
// below x: P(nu/2, x/2).
double chi_square_cdf(double nu, double x);

// The lower p-quantile of the chi-square distribution with nu degrees of
// freedom: the x with chi_square_cdf(nu, x) = p, found by bisection to a
// relative width of 1e-13.  Throws std::invalid_argument for nu <= 0 or p
// outside (0, 1).
double chi_square_quantile(double p, double nu);

}  // namespace qor

// The chi-square distribution through the regularized incomplete gamma
// function.

#include "shared/chi_square.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace qor {

namespace {

constexpr int max_terms = 100000;
constexpr double tiny = 1e-300;
constexpr double eps = std::numeric_limits<double>::epsilon();

// Series: P(a, x) = x^a e^-x / Gamma(a + 1) * sum_k x^k / ((a + 1) .. (a + k)).
double p_series(double a, double x) {
  double term = 1.0, sum = 1.0;
  for (int k = 1; k <= max_terms; ++k) {
    term *= x / (a + k);
    sum += term;
    if (term < sum * eps) break;
  }
  return std::exp(a * std::log(x) - x - std::lgamma(a + 1.0)) * sum;
}

// Continued fraction of Q(a, x) = 1 - P(a, x) (modified Lentz).
double q_fraction(double a, double x) {
  double b = x + 1.0 - a;
  double c = 1.0 / tiny;
  double d = 1.0 / b;
  double h = d;
  for (int k = 1; k <= max_terms; ++k) {
    const double an = -k * (k - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < eps) break;
  }
  return std::exp(a * std::log(x) - x - std::lgamma(a)) * h;
}

}  // namespace

double gamma_p(double a, double x) {
  if (!(a > 0.0) || std::isnan(x))
    throw std::invalid_argument("gamma_p: a = " + std::to_string(a) + ", x = " + std::to_string(x) +
                                ": a must be above 0");
  if (x <= 0.0) return 0.0;
  if (x < a + 1.0) return p_series(a, x);
  return 1.0 - q_fraction(a, x);
}

double chi_square_cdf(double nu, double x) { return gamma_p(nu / 2.0, x / 2.0); }

double chi_square_quantile(double p, double nu) {
  if (!(nu > 0.0) || !(p > 0.0 && p < 1.0))
    throw std::invalid_argument("chi_square_quantile: p = " + std::to_string(p) + ", nu = " + std::to_string(nu) +
                                ": p must lie in (0, 1) and nu above 0");
  double hi = std::max(nu, 1.0);
  while (chi_square_cdf(nu, hi) < p) hi *= 2.0;
  // The quantiles of small p and few degrees of freedom are tiny (1.6e-12
  // for p = 1e-6 and one degree of freedom): halve the upper end first.
  while (chi_square_cdf(nu, hi / 2.0) >= p && hi > tiny) hi /= 2.0;
  double lo = hi / 2.0;
  for (int k = 0; k < 200 && hi - lo > 1e-13 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    if (chi_square_cdf(nu, mid) < p)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace qor

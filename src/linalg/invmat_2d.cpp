// MATRTRI, MSTRIINV, MATAINV on full square arrays in column order.  The
// systems are small (a few tens of unknowns), so the loops follow the
// formulas as they stand.

#include "linalg/invmat_2d.hpp"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {

// Refuses a block that does not fit its array.
void check_square(const char* routine, const char* name, std::size_t size, int32_t ldn, int32_t n) {
  const bool fits = n >= 0 && ldn >= n &&
                    (n == 0 || static_cast<long long>(n - 1) * ldn + n <= static_cast<long long>(size));
  if (!fits) {
    throw std::invalid_argument(std::string(routine) + ": " + name + " of " + std::to_string(size) +
                                " elements does not hold an " + std::to_string(n) + " x " + std::to_string(n) +
                                " block with leading dimension " + std::to_string(ldn));
  }
}

// Element (i, j), 1-based, of an array with leading dimension ld.
inline std::size_t at(int32_t i, int32_t j, int32_t ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

}  // namespace

// Row-oriented Cholesky: R(i,j) = (N(i,j) - sum_{k<i} R(k,i) R(k,j)) / R(i,i).
void MATRTRI(std::span<const double> N, std::span<double> R, int32_t& ierr, int32_t ldn, int32_t n) {
  check_square("MATRTRI", "N", N.size(), ldn, n);
  check_square("MATRTRI", "R", R.size(), ldn, n);
  ierr = 0;
  if (n == 1) {
    R[0] = std::sqrt(N[0]);  // no pivot test for a single unknown
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i; j <= n; ++j) {
      double s = 0.0;
      for (int32_t k = 1; k < i; ++k) s += R[at(k, i, ldn)] * R[at(k, j, ldn)];
      R[at(i, j, ldn)] = N[at(i, j, ldn)] - s;
    }
    const double pivot = R[at(i, i, ldn)];
    if (!(pivot > 0.0)) {  // zero, negative or not a number
      ierr = i;
      return;
    }
    const double rii = std::sqrt(pivot);
    R[at(i, i, ldn)] = rii;
    for (int32_t j = i + 1; j <= n; ++j) R[at(i, j, ldn)] /= rii;
  }
}

// X(i,i) = 1/R(i,i); X(i,j) = -(sum_{k=i}^{j-1} X(i,k) R(k,j)) / R(j,j).
void MSTRIINV(std::span<const double> R, std::span<double> X, int32_t ldn, int32_t n) {
  check_square("MSTRIINV", "R", R.size(), ldn, n);
  check_square("MSTRIINV", "X", X.size(), ldn, n);
  if (n > 0 && R.data() == X.data()) {
    throw std::invalid_argument("MSTRIINV: input and output must be different arrays");
  }
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= n; ++i) X[at(i, j, ldn)] = 0.0;
  }
  for (int32_t i = 1; i <= n; ++i) {
    X[at(i, i, ldn)] = 1.0 / R[at(i, i, ldn)];
    for (int32_t j = i + 1; j <= n; ++j) {
      double s = 0.0;
      for (int32_t k = i; k < j; ++k) s += X[at(i, k, ldn)] * R[at(k, j, ldn)];
      X[at(i, j, ldn)] = -s / R[at(j, j, ldn)];
    }
  }
}

// Q(i,j) = Q(j,i) = sum_{k=j}^{n} X(i,k) X(j,k), row by row; the diagonal
// element of each row is tested when the row is complete.
void MATAINV(run_context& ctx, std::span<const double> X, std::span<double> Q, int32_t ldn, int32_t n) {
  static const fmt::format failure(
      "('          failure in matainv,'/'                 unknown number',I6/' diagonal element matrix "
      "atainv',F20.8)");
  check_square("MATAINV", "X", X.size(), ldn, n);
  check_square("MATAINV", "Q", Q.size(), ldn, n);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i; j <= n; ++j) {
      double s = 0.0;
      for (int32_t k = j; k <= n; ++k) s += X[at(i, k, ldn)] * X[at(j, k, ldn)];
      Q[at(i, j, ldn)] = s;
      Q[at(j, i, ldn)] = s;
    }
    const double qii = Q[at(i, i, ldn)];
    if (qii <= 0.0) {  // a value that is not a number passes
      WRITE(ctx, 6, failure, i, qii);
      WRITE(ctx, 7, failure, i, qii);
      throw planned_stop{0};
    }
  }
}

}  // namespace qor

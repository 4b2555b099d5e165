// MATATA, MATATY: products of a design in column order.

#include "linalg/matprod.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace qor {

namespace {

// Refuses dimensions that do not fit the arrays.
void check_fit(const char* routine, const char* name, std::size_t size, long long ld, long long rows,
               long long cols) {
  // An empty block passes whatever the array size; otherwise the last column's last element, at
  // offset (cols - 1) ld + rows, must lie inside the array. For example, 5 x 3 with ld 8 needs 2 *
  // 8 + 5 = 21 elements. The arithmetic is done in long long, so the product of two int32 values
  // does not overflow.
  const bool fits = rows >= 0 && cols >= 0 && ld >= rows &&
                    (rows == 0 || cols == 0 || (cols - 1) * ld + rows <= static_cast<long long>(size));
  if (!fits) {
    throw std::invalid_argument(std::string(routine) + ": " + name + " of " + std::to_string(size) +
                                " elements does not hold " + std::to_string(rows) + " x " + std::to_string(cols) +
                                " with leading dimension " + std::to_string(ld));
  }
}

// Maps 1-based (i, j) to a column-order offset; (2, 3) with ld 4 gives 2 * 4 + 1 = 9.
inline std::size_t at(int32_t i, int32_t j, int32_t ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

}  // namespace

void MATATA(std::span<const double> A, int32_t lda, int32_t nrows, int32_t ldn, int32_t ncols,
            std::span<double> N) {
  check_fit("MATATA", "A", A.size(), lda, nrows, ncols);
  check_fit("MATATA", "N", N.size(), ldn, ncols, ncols);
  for (int32_t i = 1; i <= ncols; ++i) {
    // j starts at i, so only the diagonal and the upper triangle of N are written, which is the
    // part MATRTRI reads.
    for (int32_t j = i; j <= ncols; ++j) {
      double s = 0.0;
      for (int32_t l = 1; l <= nrows; ++l) s += A[at(l, i, lda)] * A[at(l, j, lda)];
      N[at(i, j, ldn)] = s;
    }
  }
}

void MATATY(std::span<const double> A, int32_t lda, int32_t nrows, int32_t ldn, int32_t ncols,
            std::span<const double> y, std::span<double> b) {
  check_fit("MATATY", "A", A.size(), lda, nrows, ncols);
  // y and b are plain vectors, so only their lengths are checked; ldn is checked against ncols but
  // is not used in the product.
  if (ldn < ncols || y.size() < static_cast<std::size_t>(nrows) || b.size() < static_cast<std::size_t>(ncols)) {
    throw std::invalid_argument("MATATY: y of " + std::to_string(y.size()) + " and b of " +
                                std::to_string(b.size()) + " elements, ldn " + std::to_string(ldn) +
                                " do not fit " + std::to_string(nrows) + " rows and " + std::to_string(ncols) +
                                " columns");
  }
  for (int32_t j = 1; j <= ncols; ++j) {
    double s = 0.0;
    // Dot product of column j of A with y.
    for (int32_t i = 1; i <= nrows; ++i) s += A[at(i, j, lda)] * y[static_cast<std::size_t>(i - 1)];
    b[static_cast<std::size_t>(j - 1)] = s;
  }
}

}  // namespace qor

// MATATA, MATATY: the normal matrix A'A and the right-hand side A'y of a
// design A held in column order with the leading dimension lda (element
// (l, j), 1-based, at a[(j - 1) lda + l - 1]); rows 1..nrows are used.  The
// normal matrix has the leading dimension ldn.  lda >= nrows and ldn >= ncols
// are the caller's duty.
#pragma once

#include <cstdint>
#include <span>

namespace qor {

// MATATA: N(i,j) := sum_{l=1}^{nrows} A(l,i) A(l,j) for 1 <= i <= j <= ncols;
// the lower triangle of N is not touched.
void MATATA(std::span<const double> A, int32_t lda, int32_t nrows, int32_t ldn, int32_t ncols,
            std::span<double> N);

// MATATY: b(j) := sum_{i=1}^{nrows} A(i,j) y(i) for j = 1..ncols.
void MATATY(std::span<const double> A, int32_t lda, int32_t nrows, int32_t ldn, int32_t ncols,
            std::span<const double> y, std::span<double> b);

}  // namespace qor

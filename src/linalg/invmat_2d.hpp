// MATRTRI, MSTRIINV, MATAINV: the Cholesky steps of the small least-squares
// problems (the filter design of a window, the drift polynomial of an
// interval) on full square arrays.
//
// Arrays are in column order with the leading dimension ldn: element (i, j)
// (1-based) of an array with leading dimension ldn is a[(j - 1) ldn + i - 1].
// The leading n x n block is used; ldn >= n is the caller's duty, and an
// array must hold at least (n - 1) ldn + n elements.
#pragma once

#include <cstdint>
#include <span>

#include "shared/run_context.hpp"

namespace qor {

// MATRTRI: Cholesky factor N = R'R of the leading block of N (read in its
// upper triangle only) into the upper triangle of R, row by row.  ierr := row
// i of the first pivot not greater than 0 (zero, negative, not a number);
// rows from i on are then incomplete.  n = 1: R(1,1) = sqrt(N(1,1)) with no
// pivot test.  The lower triangles of N and R are neither read nor written.
void MATRTRI(std::span<const double> N, std::span<double> R, int32_t& ierr, int32_t ldn, int32_t n);

// MSTRIINV: X := R^-1 for the upper triangular R: the whole n x n block of X
// is set, zeros below the diagonal.  No test of the pivots (the caller has
// checked the factor).  R and X must be different arrays.
void MSTRIINV(std::span<const double> R, std::span<double> X, int32_t ldn, int32_t n);

// MATAINV: Q := X X' for the upper triangular X, as a full symmetric n x n
// block (N^-1 when X = R^-1).  A diagonal element of Q that is zero or
// negative (not a number passes) ends the run: its unknown number and value
// go to the console and the run log, and planned_stop is thrown.
void MATAINV(run_context& ctx, std::span<const double> X, std::span<double> Q, int32_t ldn, int32_t n);

}  // namespace qor

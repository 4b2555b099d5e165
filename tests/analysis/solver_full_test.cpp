// The full-storage routines MATRTRI, MSTRIINV, MATAINV and the products
// MATATA, MATATY: systems worked by hand, the triangles each routine reads
// and writes, leading dimensions larger than the block, LAPACK
// (dpotrf, dtrtri, dpotri) as an independent oracle, and the stop of MATAINV.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linalg/invmat_2d.hpp"
#include "linalg/matprod.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

#ifdef QOR_HAVE_LAPACK
extern "C" {
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info, std::size_t,
             std::size_t);
}
#endif

namespace qor {
namespace {

using test::console_fixture;
using test::temp_folder;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double untouched = -12345.0;

// Element (i, j), 1-based, of a column-order array with leading dimension ld.
std::size_t at(int i, int j, int ld) { return static_cast<std::size_t>((j - 1) * ld + (i - 1)); }

TEST(Matrtri, HandWorkedCases) {
  struct row {
    std::vector<double> n;  // column order, ldn = n
    int32_t size, ierr;
    std::vector<double> r;  // expected upper triangle, column order (lower left as filled)
  };
  const row rows[] = {
      {{4.0, 0.0, 2.0, 5.0}, 2, 0, {2.0, untouched, 1.0, 2.0}},
      {{1.0, 0.0, 1.0, 1.0}, 2, 2, {1.0, untouched, 1.0, 0.0}},  // (1, 1; 1, 1): second pivot exactly 0
      {{9.0}, 1, 0, {3.0}},
  };
  for (const row& c : rows) {
    std::vector<double> R(c.n.size(), untouched);
    int32_t ierr = -1;
    MATRTRI(c.n, R, ierr, c.size, c.size);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(R, c.r);
  }
}

TEST(Matrtri, SingleUnknownHasNoPivotTest) {
  const std::vector<double> N = {-4.0};
  std::vector<double> R = {0.0};
  int32_t ierr = -1;
  MATRTRI(N, R, ierr, 1, 1);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(std::isnan(R[0]));
}

// MATAINV of MSTRIINV's result for N = (4, 2; 2, 5) fills all four places.
TEST(Matainv, InverseOfTheWorkedSystemInAllFourPlaces) {
  console_fixture f;
  const std::vector<double> N = {4.0, nan, 2.0, 5.0};  // the lower triangle is never read
  std::vector<double> R(4, untouched), X(4, untouched), Q(4, untouched);
  int32_t ierr = -1;
  MATRTRI(N, R, ierr, 2, 2);
  MSTRIINV(R, X, 2, 2);
  EXPECT_EQ(X, (std::vector<double>{0.5, 0.0, -0.25, 0.5}));
  MATAINV(f.ctx, X, Q, 2, 2);
  EXPECT_EQ(Q, (std::vector<double>{5.0 / 16.0, -1.0 / 8.0, -1.0 / 8.0, 0.25}));
}

// With ldn = 5 > n = 3, NaN in the lower triangle of N and around the block:
// nothing outside each routine's part of the block is read or written.
TEST(FullStorage, NothingOutsideTheContractIsTouched) {
  const int ldn = 5, n = 3;
  // N = R'R with R = (2, 1, 1; 0, 3, 2; 0, 0, 1).
  const double upper[3][3] = {{4, 2, 2}, {0, 10, 7}, {0, 0, 6}};
  std::vector<double> N(ldn * n + 2, nan);
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) N[at(i, j, ldn)] = upper[i - 1][j - 1];
  std::vector<double> R(N.size(), untouched), X(N.size(), untouched), Q(N.size(), untouched);
  int32_t ierr = -1;
  MATRTRI(N, R, ierr, ldn, n);
  MSTRIINV(R, X, ldn, n);
  console_fixture f;
  MATAINV(f.ctx, X, Q, ldn, n);
  EXPECT_EQ(ierr, 0);
  const double rinv[3][3] = {{0.5, -1.0 / 6, -1.0 / 6}, {0, 1.0 / 3, -2.0 / 3}, {0, 0, 1}};
  const double qinv[3][3] = {{11.0 / 36, 1.0 / 18, -1.0 / 6}, {1.0 / 18, 5.0 / 9, -2.0 / 3}, {-1.0 / 6, -2.0 / 3, 1}};
  const double rr[3][3] = {{2, 1, 1}, {0, 3, 2}, {0, 0, 1}};
  for (std::size_t p = 0; p < N.size(); ++p) {
    const int i = static_cast<int>(p) % ldn + 1, j = static_cast<int>(p) / ldn + 1;
    const bool in_block = i <= n && j <= n;
    if (in_block && i <= j) {
      EXPECT_NEAR(R[p], rr[i - 1][j - 1], 1e-15) << i << "," << j;
    } else {
      EXPECT_EQ(R[p], untouched) << i << "," << j;  // lower triangle and outside the block
    }
    if (in_block) {
      EXPECT_NEAR(X[p], rinv[i - 1][j - 1], 1e-15) << i << "," << j;  // zeros below the diagonal
      EXPECT_NEAR(Q[p], qinv[i - 1][j - 1], 1e-15) << i << "," << j;
    } else {
      EXPECT_EQ(X[p], untouched) << i << "," << j;
      EXPECT_EQ(Q[p], untouched) << i << "," << j;
    }
  }
}

TEST(Matainv, NonPositiveDiagonalEndsTheRun) {
  temp_folder dir;
  console_fixture f;
  open_run_log(f.ctx, "analysis99.dat");
  const std::vector<double> X = {1.0, 0.0, 2.0, 0.0};  // row 2 is zero: Q(2,2) = 0
  std::vector<double> Q(4, untouched);
  try {
    MATAINV(f.ctx, X, Q, 2, 2);
    ADD_FAILURE() << "no stop";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  }
  const char* lines =
      "          failure in matainv,\n"
      "                 unknown number     2\n"
      " diagonal element matrix atainv          0.00000000\n";
  EXPECT_EQ(f.console.str(), lines);
  f.ctx.close_all();
  EXPECT_EQ(test::read_file("analysis99.dat"), lines);
}

// A = (1, 2; 3, 4; 5, 6) in rows 1..3 of an array with lda = 4 (row 4 is
// not part of the design): A'A = (35, 44; 44, 56), A'(1, 1, 1) = (9, 12).
TEST(Matprod, ProductsOfASmallDesign) {
  const std::vector<double> A = {1, 3, 5, 1000, 2, 4, 6, 1000};
  std::vector<double> N(4, untouched);
  MATATA(A, 4, 3, 2, 2, N);
  EXPECT_EQ(N, (std::vector<double>{35.0, untouched, 44.0, 56.0}));  // lower triangle not touched
  const std::vector<double> y = {1, 1, 1, 1000};
  std::vector<double> b(3, untouched);
  MATATY(A, 4, 3, 2, 2, y, b);
  EXPECT_EQ(b, (std::vector<double>{9.0, 12.0, untouched}));
}

// The filter design and the drift fit: A'A, the factor, R^-1 and N^-1 of a
// design with 24 rows and 7 columns give (A'A) N^-1 = I and N^-1 A'y the
// coefficients used to build y.
TEST(FullStorage, LeastSquaresCoefficientsOfAPolynomialDesign) {
  const int rows = 24, cols = 7;
  std::vector<double> A(rows * cols), y(rows);
  const double coef[cols] = {1.0, -2.0, 0.5, 0.25, -0.125, 3.0, 0.75};
  for (int l = 1; l <= rows; ++l) {
    const double x = (l - 12.5) / 11.5;
    double s = 0.0;
    for (int j = 1; j <= cols; ++j) {
      A[at(l, j, rows)] = std::pow(x, j - 1);
      s += coef[j - 1] * A[at(l, j, rows)];
    }
    y[l - 1] = s;
  }
  std::vector<double> N(cols * cols, 0.0), R(N.size()), X(N.size()), Q(N.size()), b(cols);
  MATATA(A, rows, rows, cols, cols, N);
  int32_t ierr = -1;
  MATRTRI(N, R, ierr, cols, cols);
  ASSERT_EQ(ierr, 0);
  MSTRIINV(R, X, cols, cols);
  console_fixture f;
  MATAINV(f.ctx, X, Q, cols, cols);
  MATATY(A, rows, rows, cols, cols, y, b);
  for (int i = 1; i <= cols; ++i) {
    double c = 0.0;
    for (int k = 1; k <= cols; ++k) c += Q[at(i, k, cols)] * b[k - 1];
    EXPECT_NEAR(c, coef[i - 1], 1e-9) << i;
    EXPECT_EQ(Q[at(i, 1, cols)], Q[at(1, i, cols)]);  // symmetric block
  }
}

#ifdef QOR_HAVE_LAPACK
// Random positive definite N = B'B + I of order 12 in arrays with ldn = 15.
TEST(FullStorage, AgreesWithLapack) {
  const int n = 12, ldn = 15;
  std::mt19937_64 gen(20240601);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> B(n * n);
  for (double& v : B) v = u(gen);
  std::vector<double> N(ldn * n, nan);
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) {
      double s = i == j ? 1.0 : 0.0;
      for (int l = 0; l < n; ++l) s += B[l + (i - 1) * n] * B[l + (j - 1) * n];
      N[at(i, j, ldn)] = s;
    }
  std::vector<double> R(N.size(), 0.0), X(N.size(), 0.0), Q(N.size(), 0.0);
  int32_t ierr = -1;
  MATRTRI(N, R, ierr, ldn, n);
  ASSERT_EQ(ierr, 0);
  MSTRIINV(R, X, ldn, n);
  console_fixture f;
  MATAINV(f.ctx, X, Q, ldn, n);

  std::vector<double> L = N;  // LAPACK works in place on the upper triangle
  int info = -1;
  dpotrf_("U", &n, L.data(), &ldn, &info, 1);
  ASSERT_EQ(info, 0);
  std::vector<double> Linv = L;
  dtrtri_("U", "N", &n, Linv.data(), &ldn, &info, 1, 1);
  ASSERT_EQ(info, 0);
  std::vector<double> Lq = L;
  dpotri_("U", &n, Lq.data(), &ldn, &info, 1);
  ASSERT_EQ(info, 0);
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) {
      const std::size_t p = at(i, j, ldn);
      EXPECT_NEAR(R[p], L[p], 1e-12 * std::abs(L[at(j, j, ldn)]) + 1e-13) << i << "," << j;
      EXPECT_NEAR(X[p], Linv[p], 1e-11 * std::abs(Linv[at(i, i, ldn)])) << i << "," << j;
      EXPECT_NEAR(Q[p], Lq[p], 1e-10 * std::sqrt(std::abs(Lq[at(i, i, ldn)] * Lq[at(j, j, ldn)]))) << i << "," << j;
      EXPECT_EQ(Q[at(j, i, ldn)], Q[p]);
    }
}
#endif

TEST(FullStorage, RefusesBlocksThatDoNotFit) {
  std::vector<double> N(8), R(8);
  int32_t ierr = 0;
  EXPECT_THROW(MATRTRI(N, R, ierr, 2, 3), std::invalid_argument);  // ldn < n
  EXPECT_THROW(MATRTRI(N, R, ierr, 3, 3), std::invalid_argument);  // 9 elements needed
  EXPECT_THROW(MSTRIINV(R, R, 2, 2), std::invalid_argument);       // in place would lose R
  EXPECT_THROW(MATATA(N, 2, 3, 2, 2, R), std::invalid_argument);   // lda < nrows
}

}  // namespace
}  // namespace qor

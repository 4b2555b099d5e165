// The packed solver on random systems of the sizes of an analysis: LAPACK
// (dpptrf, dpptri, dppsv with 'U', the same packed layout) as an independent
// oracle, the residual sum against the residuals of the design itself, the
// textbook row-by-row formulas bit for bit, and nothing written past the
// end of the triangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "linalg/invmat_1d.hpp"
#include "support/fixtures.hpp"

#ifdef QOR_HAVE_LAPACK
extern "C" {
void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t);
void dpptri_(const char* uplo, const int* n, double* ap, int* info, std::size_t);
void dppsv_(const char* uplo, const int* n, const int* nrhs, double* ap, double* b, const int* ldb, int* info,
            std::size_t);
}
#endif

namespace qor {
namespace {

using test::console_fixture;

constexpr double deg2rad = std::numbers::pi / 180.0;
constexpr double guard = -31415.0;  // fills the elements after the triangle

// A random design of m rows and n columns, the observations, and the
// packed normal equations summed from them.
struct random_system {
  random_system(int n_, int m_, unsigned seed) : n(n_), m(m_), npacked(n_ * (n_ + 1) / 2) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    A.resize(static_cast<std::size_t>(m) * n);
    for (double& v : A) v = g(gen);
    y.resize(static_cast<std::size_t>(m));
    for (double& v : y) v = g(gen);
    N.assign(static_cast<std::size_t>(npacked), 0.0);
    aty.assign(static_cast<std::size_t>(n), 0.0);
    for (int l = 0; l < m; ++l) {
      const double* row = &A[static_cast<std::size_t>(l) * n];
      yty += y[l] * y[l];
      for (int k = 1; k <= n; ++k) {
        aty[k - 1] += row[k - 1] * y[l];
        for (int i = 1; i <= k; ++i) N[JKAINV(i, k) - 1] += row[i - 1] * row[k - 1];
      }
    }
  }
  double a(int l, int k) const { return A[static_cast<std::size_t>(l) * n + (k - 1)]; }
  int n, m, npacked;
  std::vector<double> A, y, N, aty;
  double yty = 0.0;
};

// The textbook formulas row by row, as they stand, for the bitwise check.
void rows_factor(const std::vector<double>& N, std::vector<double>& R, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double s = 0.0;
      for (int k = 1; k <= i - 1; ++k) s += R[JKAINV(k, i) - 1] * R[JKAINV(k, j) - 1];
      R[JKAINV(i, j) - 1] = N[JKAINV(i, j) - 1] - s;
    }
    R[JKAINV(i, i) - 1] = std::sqrt(R[JKAINV(i, i) - 1]);
    for (int j = i + 1; j <= n; ++j) R[JKAINV(i, j) - 1] = R[JKAINV(i, j) - 1] / R[JKAINV(i, i) - 1];
  }
}
void rows_triinv(const std::vector<double>& R, std::vector<double>& X, int n) {
  std::fill(X.begin(), X.end(), 0.0);
  for (int i = 1; i <= n; ++i) {
    X[JKAINV(i, i) - 1] = 1.0 / R[JKAINV(i, i) - 1];
    for (int j = i + 1; j <= n; ++j) {
      double s = 0.0;
      for (int k = i; k <= j - 1; ++k) s += X[JKAINV(i, k) - 1] * R[JKAINV(k, j) - 1];
      X[JKAINV(i, j) - 1] = -s / R[JKAINV(j, j) - 1];
    }
  }
}
void rows_inverse(const std::vector<double>& X, std::vector<double>& Q, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) {
      double s = 0.0;
      for (int k = j; k <= n; ++k) s += X[JKAINV(i, k) - 1] * X[JKAINV(j, k) - 1];
      Q[JKAINV(i, j) - 1] = s;
    }
}

TEST(PackedSolver, MembersEqualTheRowByRowFormulasBitForBit) {
  const random_system s(41, 60, 7);
  const int n = s.n, np = s.npacked;
  std::vector<double> R(np, 0.0), X(np, 0.0), Q(np, 0.0);
  int32_t jw = -1;
  MATRTRI_1D(s.N, R, jw, n, np, n);
  ASSERT_EQ(jw, 0);
  MSTRIINV_1D(R, X, n, np, n);
  console_fixture f;
  MATAINV_1D(f.ctx, X, Q, n, np, n);
  std::vector<double> R0(np, 0.0), X0(np, 0.0), Q0(np, 0.0);
  rows_factor(s.N, R0, n);
  rows_triinv(R0, X0, n);
  rows_inverse(X0, Q0, n);
  EXPECT_EQ(R, R0);
  EXPECT_EQ(X, X0);
  EXPECT_EQ(Q, Q0);
}

// The residual sum and the mean errors of a solution against the design:
// RSS = |y - A x|^2 summed from the residuals.
TEST(PackedSolver, ResidualSumAgreesWithTheResidualsOfTheDesign) {
  const random_system s(30, 90, 11);
  std::vector<double> N = s.N, rtri(s.N.size()), x(30), msd(30);
  double yty = s.yty, err = 0.0, aic = 0.0;
  int32_t jw = -1;
  console_fixture f;
  invmat_state st;
  INVMAT_1D(f.ctx, st, rtri_layout{}, N, s.aty, rtri, jw, s.n, s.npacked, s.n, x, yty, err, msd, s.m, 0, aic,
            deg2rad);
  double rss = 0.0;
  for (int l = 0; l < s.m; ++l) {
    double r = s.y[l];
    for (int k = 1; k <= s.n; ++k) r -= s.a(l, k) * x[k - 1];
    rss += r * r;
  }
  EXPECT_NEAR(yty, rss, 1e-10 * s.yty);
  EXPECT_NEAR(err, std::sqrt(rss / (s.m - s.n)), 1e-10);
  EXPECT_NEAR(aic, s.m * (std::log(2 * std::numbers::pi * rss / (s.m - s.n)) + 1) + 2 * (s.n + 1), 1e-7);
  for (int i = 1; i <= s.n; ++i) EXPECT_NEAR(msd[i - 1], std::sqrt(N[JKAINV(i, i) - 1]) * err, 1e-15);
}

#ifdef QOR_HAVE_LAPACK
// Sizes of analyses: 40 unknowns, and 200 with 2 more (the running pair)
// outside the solved block; arrays longer than the triangle.
TEST(PackedSolver, AgreesWithLapack) {
  struct row { int n, mxall, m; unsigned seed; };
  const row rows[] = {{40, 40, 80, 1}, {202, 200, 400, 2}, {1, 1, 3, 3}, {2, 2, 5, 4}};
  for (const row& c : rows) {
    const random_system s(c.n, c.m, c.seed);
    const int nm = c.mxall, npm = nm * (nm + 1) / 2;
    const std::size_t extra = 16;
    std::vector<double> N = s.N, rtri(s.N.size(), 0.0), x(c.n, guard), msd(c.n, guard);
    N.resize(N.size() + extra, guard);
    rtri.resize(rtri.size() + extra, guard);
    double yty = s.yty, err = 0.0, aic = 0.0;
    int32_t jw = -1;
    console_fixture f;
    invmat_state st;
    std::vector<double> R(npm, 0.0);
    int32_t jwr = -1;
    MATRTRI_1D(s.N, R, jwr, nm, npm, nm);  // the leading block alone
    INVMAT_1D(f.ctx, st, rtri_layout{}, N, s.aty, rtri, jw, c.n, s.npacked, nm, x, yty, err, msd, c.m, 0, aic,
              deg2rad);
    ASSERT_EQ(jw, 0) << c.n;

    // LAPACK on the leading block (its first npm positions).
    std::vector<double> L(s.N.begin(), s.N.begin() + npm);
    int info = -1;
    dpptrf_("U", &nm, L.data(), &info, 1);
    ASSERT_EQ(info, 0);
    std::vector<double> Lq = L;
    dpptri_("U", &nm, Lq.data(), &info, 1);
    ASSERT_EQ(info, 0);
    std::vector<double> Ls(s.N.begin(), s.N.begin() + npm), b(s.aty.begin(), s.aty.begin() + nm);
    const int one = 1;
    dppsv_("U", &nm, &one, Ls.data(), b.data(), &nm, &info, 1);
    ASSERT_EQ(info, 0);

    double rmax = 0.0, qmax = 0.0;
    for (int p = 0; p < npm; ++p) {
      rmax = std::max(rmax, std::abs(L[p]));
      qmax = std::max(qmax, std::abs(Lq[p]));
    }
    for (int p = 0; p < npm; ++p) {
      EXPECT_NEAR(R[p], L[p], 1e-12 * rmax) << c.n << " factor at " << p + 1;
      EXPECT_NEAR(N[p], Lq[p], 1e-10 * qmax) << c.n << " inverse at " << p + 1;
    }
    for (int i = 0; i < nm; ++i) EXPECT_NEAR(x[i], b[i], 1e-9 * (1.0 + std::abs(b[i]))) << c.n << " x" << i + 1;
    // Columns after mxall are 0; nothing after the triangle is written;
    // estimates and mean errors after mxall are untouched.
    for (int p = npm; p < s.npacked; ++p) EXPECT_EQ(N[p], 0.0) << p + 1;
    for (std::size_t p = 0; p < extra; ++p) {
      EXPECT_EQ(N[s.npacked + p], guard);
      EXPECT_EQ(rtri[s.npacked + p], guard);
    }
    for (int i = nm; i < c.n; ++i) {
      EXPECT_EQ(x[i], guard);
      EXPECT_EQ(msd[i], guard);
    }
  }
}

// Ill-conditioned but positive definite: the Hilbert matrix of order 8
// (condition about 1.5e10); factor and inverse as LAPACK gives them, within
// what the condition allows.
TEST(PackedSolver, IllConditionedSystemAgreesWithLapack) {
  const int n = 8, np = n * (n + 1) / 2;
  std::vector<double> H(np);
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= k; ++i) H[JKAINV(i, k) - 1] = 1.0 / (i + k - 1);
  std::vector<double> N = H, rtri(np), aty(n, 1.0), x(n), msd(n);
  double yty = 100.0, err = 0.0, aic = 0.0;
  int32_t jw = -1;
  console_fixture f;
  invmat_state st;
  INVMAT_1D(f.ctx, st, rtri_layout{}, N, aty, rtri, jw, n, np, n, x, yty, err, msd, 20, 0, aic, deg2rad);
  ASSERT_EQ(jw, 0);
  std::vector<double> L = H;
  int info = -1;
  dpptrf_("U", &n, L.data(), &info, 1);
  dpptri_("U", &n, L.data(), &info, 1);
  ASSERT_EQ(info, 0);
  for (int p = 0; p < np; ++p) EXPECT_NEAR(N[p], L[p], 1e-5 * std::abs(L[p])) << p + 1;
}
#endif

}  // namespace
}  // namespace qor

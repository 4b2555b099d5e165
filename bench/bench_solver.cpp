// The packed solver at the sizes of an analysis (200 and 400 unknowns): the
// factor alone, factor + triangular inverse + inverse, and the whole
// INVMAT_1D with the estimates; the full-storage steps of one filter design
// (24 samples, 14 columns).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "linalg/invmat_1d.hpp"
#include "linalg/invmat_2d.hpp"
#include "linalg/matprod.hpp"
#include "shared/run_context.hpp"

namespace {

using namespace qor;

// A positive definite packed N = B'B + n I of order n and a right side.
struct packed_setup {
  explicit packed_setup(int n_) : n(n_), npacked(n_ * (n_ + 1) / 2), ctx(keyboard, console) {
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> B(static_cast<std::size_t>(n) * n);
    for (double& v : B) v = u(gen);
    N.assign(static_cast<std::size_t>(npacked), 0.0);
    for (int k = 1; k <= n; ++k)
      for (int i = 1; i <= k; ++i) {
        double s = i == k ? n : 0.0;
        for (int l = 0; l < n; ++l) {
          const std::size_t r = static_cast<std::size_t>(l) * n;
          s += B[r + i - 1] * B[r + k - 1];
        }
        N[static_cast<std::size_t>(JKAINV(i, k) - 1)] = s;
      }
    aty.assign(static_cast<std::size_t>(n), 1.0);
    work = N;
    rtri = N;
    x.assign(aty.size(), 0.0);
    msd.assign(aty.size(), 0.0);
  }
  int n, npacked;
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx;
  std::vector<double> N, aty, work, rtri, x, msd;
};

void BM_PackedFactor(benchmark::State& state) {
  packed_setup s(static_cast<int>(state.range(0)));
  int32_t jw = 0;
  for (auto _ : state) {
    MATRTRI_1D(s.N, s.rtri, jw, s.n, s.npacked, s.n);
    benchmark::DoNotOptimize(s.rtri.data());
  }
}
BENCHMARK(BM_PackedFactor)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_PackedFactorInverse(benchmark::State& state) {
  packed_setup s(static_cast<int>(state.range(0)));
  int32_t jw = 0;
  for (auto _ : state) {
    MATRTRI_1D(s.N, s.rtri, jw, s.n, s.npacked, s.n);
    MSTRIINV_1D(s.rtri, s.work, s.n, s.npacked, s.n);
    s.rtri = s.work;
    MATAINV_1D(s.ctx, s.rtri, s.work, s.n, s.npacked, s.n);
    benchmark::DoNotOptimize(s.work.data());
  }
}
BENCHMARK(BM_PackedFactorInverse)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_Invmat1d(benchmark::State& state) {
  packed_setup s(static_cast<int>(state.range(0)));
  invmat_state st;
  const rtri_layout layout;
  int32_t jw = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.work = s.N;  // the caller keeps N and hands over a copy
    state.ResumeTiming();
    double yty = 1.0e6, err = 0.0, aic = 0.0;
    INVMAT_1D(s.ctx, st, layout, s.work, s.aty, s.rtri, jw, s.n, s.npacked, s.n, s.x, yty, err, s.msd, 10 * s.n, 0,
              aic, 3.141592653589793 / 180.0);
    benchmark::DoNotOptimize(s.x.data());
  }
}
BENCHMARK(BM_Invmat1d)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// One window's filter design (24 hourly samples, the constant and the six
// bands 15 .. 90 deg/h, a linear drift): A'A, factor, R^-1 and N^-1.
void BM_FullFilterDesign(benchmark::State& state) {
  const int rows = 24, cols = 14;
  std::vector<double> A(static_cast<std::size_t>(rows) * cols);
  for (int i = 0; i < rows; ++i) {
    const double t = i - 11.5;
    A[static_cast<std::size_t>(i)] = 1.0;
    A[static_cast<std::size_t>(rows + i)] = t / 11.5;
    for (int b = 1; b <= 6; ++b) {
      const double a = 15.0 * b * t * 3.141592653589793 / 180.0;
      A[static_cast<std::size_t>((2 * b) * rows + i)] = std::sin(a);
      A[static_cast<std::size_t>((2 * b + 1) * rows + i)] = std::cos(a);
    }
  }
  std::vector<double> N(cols * cols), R(N.size()), X(N.size()), Q(N.size());
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx(keyboard, console);
  int32_t ierr = 0;
  for (auto _ : state) {
    MATATA(A, rows, rows, cols, cols, N);
    MATRTRI(N, R, ierr, cols, cols);
    MSTRIINV(R, X, cols, cols);
    R = X;
    MATAINV(ctx, R, Q, cols, cols);
    benchmark::DoNotOptimize(Q.data());
  }
}
BENCHMARK(BM_FullFilterDesign)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

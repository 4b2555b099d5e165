// Test support of the window filters: windows of synthetic samples, the
// settings of a case, a wave list, and independent least-squares oracles
// (Gram-Schmidt with re-orthogonalisation and Gauss-Jordan elimination, in
// long double) that share nothing with the Cholesky steps of the filters.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/filters.hpp"
#include "records/wave_table.hpp"
#include "support/fixtures.hpp"

namespace qor::test {

inline constexpr double deg2rad = std::numbers::pi / 180.0;
// The fixed waves of the interval weights (deg/h).
inline constexpr double fixed_waves[5] = {13.9430356067, 28.9841042469, 43.4761563704, 15.5832369344,
                                          28.4397295455};

// A record of samples: epochs, time corrections and channel values.
struct sample_record {
  std::vector<double> thr;
  std::vector<int32_t> itime;
  std::vector<float> y;  // (nmdata, nm_channels)
  int32_t nmdata = 0;
  int32_t nm_channels = 1;

  // n samples every `step` hours from t0, channel values 0.
  static sample_record even(int32_t n, double t0, double step, int32_t nm_channels = 1) {
    sample_record r;
    r.nmdata = n;
    r.nm_channels = nm_channels;
    for (int32_t k = 0; k < n; ++k) r.thr.push_back(t0 + k * step);
    r.itime.assign(static_cast<std::size_t>(n), 0);
    r.y.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(nm_channels), 0.0f);
    return r;
  }
  float& value(int32_t k, int32_t c) {
    return y[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nmdata) + static_cast<std::size_t>(k - 1)];
  }
  // Time of datum k in hours, with its time correction.
  double time(int32_t k) const {
    return thr[static_cast<std::size_t>(k - 1)] + itime[static_cast<std::size_t>(k - 1)] / 360000.0;
  }
  filter_series series() const {
    filter_series s;
    s.yobs = y;
    s.nmdata_max = nmdata;
    s.thr_data = thr;
    s.itime_corr = itime;
    s.nm_channels = nm_channels;
    return s;
  }
};

// The settings of one case: bands, fixed waves in the design only, drift
// degree, kind of filters.
inline filter_settings settings_of(const std::vector<double>& bands, int32_t nfixed, int32_t power_drift,
                                   int32_t inversion, int32_t nmdata_window_max, double twindow) {
  filter_settings s;
  s.nmomegas = static_cast<int32_t>(bands.size());
  s.nmomegas_design = s.nmomegas + nfixed;
  for (std::size_t b = 0; b < bands.size(); ++b) s.freq_bands[b] = bands[b];
  for (int32_t k = 0; k < nfixed; ++k) s.freq_bands[bands.size() + static_cast<std::size_t>(k)] = fixed_waves[k];
  s.nr_filt_last = 2 * s.nmomegas;
  s.power_drift = power_drift;
  s.ind_filt_inversion = inversion;
  s.nmdata_window_max = nmdata_window_max;
  s.twindow = twindow;
  s.ncol_used = power_drift + s.nr_filt_last + 1;
  s.ncol_design = power_drift + 2 * s.nmomegas_design + 1;
  s.weights_noise.fill(1.0);
  return s;
}

// A wave list whose grouped waves are `speeds` (deg/h), waves 1..n.
inline wave_table waves_of(const std::vector<double>& speeds) {
  wave_table w(static_cast<int32_t>(std::max<std::size_t>(speeds.size(), 1)));
  for (std::size_t k = 0; k < speeds.size(); ++k) w.wangv_waves[k] = speeds[k];
  w.nmwaves = static_cast<int32_t>(speeds.size());
  w.nrwfirst_allw = 1;
  w.nrwlast_allw = static_cast<int32_t>(speeds.size());
  return w;
}

// One filter run: the context, the state kept by the caller and the outputs.
struct filter_run {
  explicit filter_run(const std::string& answers = "") : f(answers) {}
  console_fixture f;
  filter_state st;
  filter_outputs out;
  double noise = -1.0;
  void call(const filter_settings& s, const sample_record& r, const wave_table& w, const filter_window& win) {
    FILTERS(f.ctx, st, s, r.series(), w, win, out, noise);
  }
};

// The window of data first..last of a record, its centre midway between the
// first and the last epoch.
inline filter_window window_of(const sample_record& r, int32_t first, int32_t last, int32_t even, int32_t nr = 1) {
  filter_window w;
  w.nr_data_first = first;
  w.nr_data_last = last;
  w.thr_window_mid = (r.thr[static_cast<std::size_t>(first - 1)] + r.thr[static_cast<std::size_t>(last - 1)]) / 2.0;
  w.nr_window_even = even;
  w.nr_window = nr;
  return w;
}

// Times of the samples of a window from its centre, hours.
inline std::vector<double> taus_of(const sample_record& r, const filter_window& w) {
  std::vector<double> tau;
  for (int32_t k = w.nr_data_first; k <= w.nr_data_last; ++k) tau.push_back(r.time(k) - w.thr_window_mid);
  return tau;
}

inline std::vector<double> design_freqs(const filter_settings& s) {
  return {s.freq_bands.begin(), s.freq_bands.begin() + s.nmomegas_design};
}

// n hourly samples from t0 with time corrections of up to +-5 minutes.
inline sample_record jittered(int32_t n, unsigned seed, double t0 = 1000.0) {
  sample_record r = sample_record::even(n, t0, 1.0);
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int32_t> d(-30000, 30000);
  for (auto& c : r.itime) c = d(gen);
  return r;
}

// A dense column-ordered matrix in long double.
struct matrix {
  int rows = 0, cols = 0;
  std::vector<long double> a;
  matrix(int r, int c) : rows(r), cols(c), a(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0.0L) {}
  long double& operator()(int i, int j) { return a[static_cast<std::size_t>(j) * rows + i]; }
  long double operator()(int i, int j) const { return a[static_cast<std::size_t>(j) * rows + i]; }
};

// The design of the filters written out from its definition: rows are the
// samples (times tau from the centre, hours), columns x^0..x^pd, then sine
// and cosine of each design frequency.
inline matrix design_of(const std::vector<double>& tau, double thalf, int32_t power_drift,
                        const std::vector<double>& freqs) {
  const int n = static_cast<int>(tau.size());
  const int P = power_drift + 1;
  matrix A(n, P + 2 * static_cast<int>(freqs.size()));
  for (int i = 0; i < n; ++i) {
    const long double x = tau[static_cast<std::size_t>(i)] / thalf;
    for (int m = 0; m < P; ++m) A(i, m) = std::pow(x, m);
    for (std::size_t b = 0; b < freqs.size(); ++b) {
      const long double phi = static_cast<long double>(tau[static_cast<std::size_t>(i)]) * freqs[b] *
                              std::numbers::pi_v<long double> / 180.0L;
      A(i, P + 2 * static_cast<int>(b)) = std::sin(phi);
      A(i, P + 2 * static_cast<int>(b) + 1) = std::cos(phi);
    }
  }
  return A;
}

// Q of A = QR with a positive diagonal of R: classical Gram-Schmidt, each
// column orthogonalised twice against the earlier ones.
inline matrix gram_schmidt_q(const matrix& A) {
  matrix Q = A;
  for (int j = 0; j < A.cols; ++j) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int l = 0; l < j; ++l) {
        long double d = 0.0L;
        for (int i = 0; i < A.rows; ++i) d += Q(i, l) * Q(i, j);
        for (int i = 0; i < A.rows; ++i) Q(i, j) -= d * Q(i, l);
      }
    }
    long double norm = 0.0L;
    for (int i = 0; i < A.rows; ++i) norm += Q(i, j) * Q(i, j);
    norm = std::sqrt(norm);
    for (int i = 0; i < A.rows; ++i) Q(i, j) /= norm;
  }
  return Q;
}

// Inverse of a symmetric positive definite matrix by Gauss-Jordan
// elimination with partial pivoting.
inline matrix inverse_of(matrix M) {
  const int n = M.rows;
  matrix X(n, n);
  for (int i = 0; i < n; ++i) X(i, i) = 1.0L;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r) if (std::fabs(M(r, c)) > std::fabs(M(p, c))) p = r;
    if (M(p, c) == 0.0L) throw std::runtime_error("singular matrix");
    for (int k = 0; k < n; ++k) {
      std::swap(M(c, k), M(p, k));
      std::swap(X(c, k), X(p, k));
    }
    const long double d = M(c, c);
    for (int k = 0; k < n; ++k) {
      M(c, k) /= d;
      X(c, k) /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = M(r, c);
      for (int k = 0; k < n; ++k) {
        M(r, k) -= f * M(c, k);
        X(r, k) -= f * X(c, k);
      }
    }
  }
  return X;
}

// The least-squares estimators A (A'A)^-1 of every design coefficient.
inline matrix estimators_of(const matrix& A) {
  matrix N(A.cols, A.cols);
  for (int i = 0; i < A.cols; ++i)
    for (int j = 0; j < A.cols; ++j)
      for (int l = 0; l < A.rows; ++l) N(i, j) += A(l, i) * A(l, j);
  const matrix Ninv = inverse_of(N);
  matrix E(A.rows, A.cols);
  for (int i = 0; i < A.rows; ++i)
    for (int j = 0; j < A.cols; ++j)
      for (int l = 0; l < A.cols; ++l) E(i, j) += A(i, l) * Ninv(l, j);
  return E;
}

// The least-squares coefficients of y on the columns of A.
inline std::vector<long double> fit_of(const matrix& A, const std::vector<double>& y) {
  const matrix E = estimators_of(A);
  std::vector<long double> x(static_cast<std::size_t>(A.cols), 0.0L);
  for (int j = 0; j < A.cols; ++j)
    for (int i = 0; i < A.rows; ++i) x[static_cast<std::size_t>(j)] += E(i, j) * y[static_cast<std::size_t>(i)];
  return x;
}

}  // namespace qor::test

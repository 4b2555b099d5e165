// INVMAT_1D and its members MATRTRI_1D, MSTRIINV_1D, MATAINV_1D, MXESTIM_1D,
// OUT_RTRI and the index function JKAINV: the packed solver of the normal
// equations (see invmat_1d.hpp for the storage).
//
// The loops run over contiguous columns of the packed arrays, but every
// element is summed over the same terms in the same order as the textbook
// row-by-row formulas, so the results are those of the formulas bit for bit.

#include "linalg/invmat_1d.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

// Offset of column k (1-based) in a packed array: element (i, k) is at
// [col(k) + i - 1].
inline std::size_t col(int32_t k) {
  const auto kk = static_cast<std::size_t>(k);
  return (kk * kk - kk) / 2;
}

// Refuses dimensions that do not fit the arrays handed over.
void check_packed(const char* routine, std::size_t size, int32_t nunkn, int32_t npacked, int32_t n) {
  const long long expect = static_cast<long long>(nunkn) * (static_cast<long long>(nunkn) + 1) / 2;
  if (nunkn < 0 || npacked != expect || n < 0 || n > nunkn || size < static_cast<std::size_t>(npacked)) {
    throw std::invalid_argument(std::string(routine) + ": nunkn " + std::to_string(nunkn) + ", npacked " +
                                std::to_string(npacked) + ", n " + std::to_string(n) + " do not fit an array of " +
                                std::to_string(size) + " elements");
  }
}

void check_vector(const char* routine, const char* name, std::size_t size, int32_t n) {
  if (size < static_cast<std::size_t>(n)) {
    throw std::invalid_argument(std::string(routine) + ": " + name + " holds " + std::to_string(size) +
                                " elements, " + std::to_string(n) + " needed");
  }
}

void check_distinct(const char* routine, const double* a, const double* b) {
  if (a == b) throw std::invalid_argument(std::string(routine) + ": input and output must be different arrays");
}

}  // namespace

void TELL_FAILURE_NOTE(run_context& ctx, const failure_note& note) {
  if (!note) return;
  for (const std::string& line : note()) {
    write_line(ctx, 6, line);
    write_line(ctx, 7, line);
  }
}

double scaled_condition(std::span<const double> packed, int32_t n) {
  if (n < 1) return 1.0;
  const std::size_t np = col(n + 1);
  if (packed.size() < np) throw std::invalid_argument("scaled_condition: the matrix holds fewer than n(n+1)/2 elements");
  std::vector<double> scale(static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    const double d = packed[col(i) + i - 1];
    if (!(d > 0.0) || !std::isfinite(d)) return std::numeric_limits<double>::infinity();
    scale[static_cast<std::size_t>(i - 1)] = 1.0 / std::sqrt(d);
  }
  std::vector<double> S(np), R(np), X(np);
  double frobenius = 0.0;
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t i = 1; i <= k; ++i) {
      const double v = packed[col(k) + i - 1] * scale[static_cast<std::size_t>(i - 1)] * scale[static_cast<std::size_t>(k - 1)];
      S[col(k) + i - 1] = v;
      frobenius += (i == k ? 1.0 : 2.0) * v * v;
    }
  }
  const auto npacked = static_cast<int32_t>(np);
  int32_t failed = 0;
  if (n == 1) return 1.0;
  MATRTRI_1D(S, R, failed, n, npacked, n);
  if (failed > 0) return std::numeric_limits<double>::infinity();
  MSTRIINV_1D(R, X, n, npacked, n);
  double trace_inverse = 0.0;  // |R^-1|_F^2 = trace(S^-1)
  for (const double x : X) trace_inverse += x * x;
  const double c = std::sqrt(frobenius) * trace_inverse;
  return std::isfinite(c) ? c : std::numeric_limits<double>::infinity();
}

int32_t JKAINV(int32_t j, int32_t k) {
  const long long lo = std::min(j, k), hi = std::max(j, k);
  return static_cast<int32_t>((hi * hi - hi) / 2 + lo);
}

// Row-oriented Cholesky: R(i,j) = (N(i,j) - sum_{k<i} R(k,i) R(k,j)) / R(i,i),
// R(i,i) = sqrt(N(i,i) - sum_{k<i} R(k,i)^2).  The sums of a row are formed
// four columns at a time: four independent sums, each in the order of k.
void MATRTRI_1D(std::span<const double> N, std::span<double> R, int32_t& jwxxill, int32_t nunkn, int32_t npacked,
                int32_t n) {
  check_packed("MATRTRI_1D", std::min(N.size(), R.size()), nunkn, npacked, n);
  jwxxill = 0;
  if (n == 1) {
    R[0] = std::sqrt(N[0]);  // no pivot test for a single unknown
    return;
  }
  const double* const rn = N.data();
  double* const r = R.data();
  for (int32_t i = 1; i <= n; ++i) {
    const double* const ri = r + col(i);  // column i: R(k,i) at ri[k - 1]
    int32_t j = i;
    for (; j + 3 <= n; j += 4) {
      const std::size_t c0 = col(j), c1 = col(j + 1), c2 = col(j + 2), c3 = col(j + 3);
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      for (int32_t k = 0; k < i - 1; ++k) {
        const double rki = ri[k];
        s0 += rki * r[c0 + k];
        s1 += rki * r[c1 + k];
        s2 += rki * r[c2 + k];
        s3 += rki * r[c3 + k];
      }
      const auto d = static_cast<std::size_t>(i - 1);
      r[c0 + d] = rn[c0 + d] - s0;
      r[c1 + d] = rn[c1 + d] - s1;
      r[c2 + d] = rn[c2 + d] - s2;
      r[c3 + d] = rn[c3 + d] - s3;
    }
    for (; j <= n; ++j) {
      const std::size_t cj = col(j);
      double s = 0.0;
      for (int32_t k = 0; k < i - 1; ++k) s += ri[k] * r[cj + k];
      r[cj + i - 1] = rn[cj + i - 1] - s;
    }
    const std::size_t dii = col(i) + i - 1;
    if (!(r[dii] > 0.0)) {  // zero, negative or not a number
      jwxxill = i;
      return;
    }
    r[dii] = std::sqrt(r[dii]);
    for (int32_t jj = i + 1; jj <= n; ++jj) r[col(jj) + i - 1] /= r[dii];
  }
}

// X(i,i) = 1/R(i,i); X(i,j) = -(sum_{k=i}^{j-1} X(i,k) R(k,j)) / R(j,j) for
// i < j.  Column j of X is accumulated from the columns k < j of X, two at
// a time, which adds the terms of each X(i,j) in the order of k.
void MSTRIINV_1D(std::span<const double> R, std::span<double> X, int32_t nunkn, int32_t npacked, int32_t n) {
  check_packed("MSTRIINV_1D", std::min(R.size(), X.size()), nunkn, npacked, n);
  check_distinct("MSTRIINV_1D", R.data(), X.data());
  std::fill(X.begin(), X.begin() + npacked, 0.0);
  const double* const r = R.data();
  double* const x = X.data();
  for (int32_t j = 1; j <= n; ++j) {
    double* const xj = x + col(j);
    const double* const rj = r + col(j);
    int32_t k = 1;
    for (; k + 1 < j; k += 2) {
      const double ra = rj[k - 1], rb = rj[k];
      const double* const xa = x + col(k);
      const double* const xb = x + col(k + 1);
      for (int32_t i = 0; i < k; ++i) xj[i] = (xj[i] + xa[i] * ra) + xb[i] * rb;
      xj[k] += xb[k] * rb;
    }
    for (; k < j; ++k) {
      const double rkj = rj[k - 1];
      const double* const xk = x + col(k);
      for (int32_t i = 0; i < k; ++i) xj[i] += xk[i] * rkj;
    }
    const double rjj = rj[j - 1];
    for (int32_t i = 0; i < j - 1; ++i) xj[i] = -xj[i] / rjj;
    xj[j - 1] = 1.0 / rjj;
  }
}

// Q(i,j) = sum_{k=j}^{n} X(i,k) X(j,k) for i <= j, accumulated column by
// column of X (rank-one updates for the columns k and k + 1 together, k
// ascending), which adds the terms of each Q(i,j) in the order of k.
void MATAINV_1D(run_context& ctx, std::span<const double> X, std::span<double> Q, int32_t nunkn, int32_t npacked,
                int32_t n, const failure_note& note) {
  static const fmt::format failure(
      "('          failure in matainv,'/'                 unknown number',I6/' diagonal element matrix "
      "atainv',F20.8)");
  check_packed("MATAINV_1D", std::min(X.size(), Q.size()), nunkn, npacked, n);
  check_distinct("MATAINV_1D", X.data(), Q.data());
  const double* const x = X.data();
  double* const q = Q.data();
  std::fill(q, q + col(n + 1), 0.0);
  int32_t k = 1;
  for (; k + 1 <= n; k += 2) {
    const double* const xa = x + col(k);
    const double* const xb = x + col(k + 1);
    for (int32_t j = 1; j <= k; ++j) {
      const double a = xa[j - 1], b = xb[j - 1];
      double* const qj = q + col(j);
      for (int32_t i = 0; i < j; ++i) qj[i] = (qj[i] + xa[i] * a) + xb[i] * b;
    }
    const double b = xb[k];  // column k + 1 alone reaches Q(., k + 1)
    double* const qb = q + col(k + 1);
    for (int32_t i = 0; i <= k; ++i) qb[i] += xb[i] * b;
  }
  for (; k <= n; ++k) {
    const double* const xk = x + col(k);
    for (int32_t j = 1; j <= k; ++j) {
      const double xjk = xk[j - 1];
      double* const qj = q + col(j);
      for (int32_t i = 0; i < j; ++i) qj[i] += xk[i] * xjk;
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    const double qii = q[col(i) + i - 1];
    if (qii <= 0.0) {  // a value that is not a number passes
      WRITE(ctx, 6, failure, i, qii);
      WRITE(ctx, 7, failure, i, qii);
      TELL_FAILURE_NOTE(ctx, note);
      throw planned_stop{0};
    }
  }
}

void MXESTIM_1D(run_context& ctx, std::span<const double> Q, std::span<const double> aty, int32_t nunkn,
                int32_t npacked, int32_t n, std::span<double> xunkn, double& yty, double& errmsydata,
                std::span<double> msd_unkn, int32_t nmallobseq, int32_t kfordf, double& aic_global, double deg2rad,
                const failure_note& note) {
  check_packed("MXESTIM_1D", Q.size(), nunkn, npacked, n);
  check_vector("MXESTIM_1D", "aty", aty.size(), n);
  check_vector("MXESTIM_1D", "xunkn", xunkn.size(), n);
  check_vector("MXESTIM_1D", "msd_unkn", msd_unkn.size(), n);
  const double* const q = Q.data();

  // Estimates x = N^-1 A'y, and RSS = y'y - x'A'y.
  double explained = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    double s = 0.0;
    for (int32_t k = 1; k <= n; ++k) s += q[JKAINV(i, k) - 1] * aty[static_cast<std::size_t>(k - 1)];
    xunkn[static_cast<std::size_t>(i - 1)] = s;
  }
  for (int32_t i = 0; i < n; ++i) explained += xunkn[static_cast<std::size_t>(i)] * aty[static_cast<std::size_t>(i)];
  double rss = yty - explained;
  // A residual sum just below 0 is rounding of an exact fit.
  if (rss < 0.0 && rss >= -1e-10) rss = 0.0;

  const int32_t m = nmallobseq, nq = n + kfordf;
  if (m < nq) {
    GPI2(ctx, " avinv,nmallobseq.le.mxall+kfordf:", m, nq);
    TELL_FAILURE_NOTE(ctx, note);
    STG(ctx, "stop:");
  }
  yty = rss;
  if (m == nq) {
    errmsydata = 0.0;
    aic_global = 0.0;
  } else if (m > nq) {
    if (rss < -1e-10 || std::isnan(rss)) {
      errmsydata = rss;  // no square root: reported below
    } else {
      errmsydata = std::sqrt(rss / (m - nq));
      // Residuals that all vanish (a record without variation, fitted
      // exactly) leave the likelihood without bound and the AIC without a
      // value: it is 0, as for m = n + q.
      aic_global = errmsydata > 0.0
                       ? m * (std::log(errmsydata * errmsydata) + std::log(360.0 * deg2rad) + 1.0) + 2.0 * n + 2.0
                       : 0.0;
    }
  } else {
    errmsydata = rss;  // the run went on with too few equations
  }
  if (errmsydata < -1e-10 || std::isnan(errmsydata)) {
    GPR(ctx, "errmsydata.lt.-zero:", errmsydata);
    TELL_FAILURE_NOTE(ctx, note);
    STG(ctx, "stop avinv2 or errmsydata=9999:");
    errmsydata = 9999.0;
    yty = 9999.0;
    aic_global = -999999.0;
  }
  for (int32_t i = 1; i <= n; ++i) {
    msd_unkn[static_cast<std::size_t>(i - 1)] = std::sqrt(q[col(i) + i - 1]) * errmsydata;
  }
}

void OUT_RTRI(run_context& ctx, const rtri_layout& layout, int32_t npacked, std::span<const double> R,
              int32_t nm_calls_invmat, int32_t jwxxill, const failure_note& note) {
  static const fmt::format head(
      "(' Failure in invmat_1d/matrtri_1d,'/'               number calls of invmat_1d:',I6/'                "
      "          row or jwxxill:',I6/'          diagonal element matrix R=rtri:',F20.8)");
  static const fmt::format pair_line("(' grx',I3.3,2(' x',I3.3,F14.7))");
  static const fmt::format one_line("('        x',I3.3,F14.7)");
  const auto size = std::min(R.size(), static_cast<std::size_t>(std::max(npacked, 0)));
  // Diagonal element i of the factor array; 0 outside the array.
  auto diag = [&](int32_t i) -> double {
    if (i < 1) return 0.0;
    const auto p = static_cast<std::size_t>(JKAINV(i, i));
    return p <= size ? R[p - 1] : 0.0;
  };
  auto inside = [&](int32_t i) { return i >= 1 && static_cast<std::size_t>(JKAINV(i, i)) <= size; };

  WRITE(ctx, 6, head, nm_calls_invmat, jwxxill, diag(jwxxill));
  WRITE(ctx, 7, head, nm_calls_invmat, jwxxill, diag(jwxxill));

  write_line(ctx, 7, " tidal unknowns:");
  const int32_t first_added = layout.nrx_tidal_last / 2 - layout.nm_added_groups + 1;
  for (int32_t i = 1; i + 1 <= layout.nrx_tidal_last && inside(i + 1); i += 2) {
    const int32_t g = (i + 1) / 2;
    if (layout.nm_added_groups > 0 && g == first_added) write_line(ctx, 7, " added groups-waves (e.g. shallow):");
    WRITE(ctx, 7, pair_line, g, i, diag(i), i + 1, diag(i + 1));
  }
  struct kind {
    const char* heading;
    int32_t first, last;
  };
  const kind kinds[] = {
      {" MCH unknowns:", layout.nrx_mch_first, layout.nrx_mch_last},
      {" Z-polyn unknowns:", layout.nrx_zpol_first, layout.nrx_zpol_last},
      {" Z-frequency unknowns:", layout.nrx_zfreq_first, layout.nrx_zfreq_last},
      {" Z-regression (delta) unknowns:", layout.nrx_zreg_first, layout.nrx_zreg_last},
      {" non-tidal frequencies unknowns:", layout.nrx_nontid_first, layout.nrx_nontid_last},
  };
  for (const kind& k : kinds) {
    write_line(ctx, 7, k.heading);
    for (int32_t i = std::max(k.first, 1); i <= k.last && inside(i); ++i) WRITE(ctx, 7, one_line, i, diag(i));
  }
  TELL_FAILURE_NOTE(ctx, note);
  STG(ctx, "stop stop due to failure in the triangular matrix:");
}

void INVMAT_1D(run_context& ctx, invmat_state& st, const rtri_layout& layout, std::span<double> nmat_packed,
               std::span<const double> aty, std::span<double> rtri, int32_t& jwxxill, int32_t nunkn,
               int32_t npacked, int32_t mxall, std::span<double> xunkn, double& yty, double& errmsydata,
               std::span<double> msd_unkn, int32_t nmallobseq, int32_t kfordf, double& aic_global,
               double deg2rad) {
  check_packed("INVMAT_1D", std::min(nmat_packed.size(), rtri.size()), nunkn, npacked, mxall);
  check_distinct("INVMAT_1D", nmat_packed.data(), rtri.data());
  ++st.nm_calls_invmat;
  MATRTRI_1D(nmat_packed, rtri, jwxxill, nunkn, npacked, mxall);
  if (jwxxill > 0) OUT_RTRI(ctx, layout, npacked, rtri, st.nm_calls_invmat, jwxxill, st.note);
  // The storage of N receives R^-1, a copy goes to the work array, and the
  // storage of N then receives N^-1 = R^-1 R^-T: two packed arrays suffice.
  MSTRIINV_1D(rtri, nmat_packed, nunkn, npacked, mxall);
  std::copy(nmat_packed.begin(), nmat_packed.begin() + npacked, rtri.begin());
  MATAINV_1D(ctx, rtri, nmat_packed, nunkn, npacked, mxall, st.note);
  MXESTIM_1D(ctx, nmat_packed, aty, nunkn, npacked, mxall, xunkn, yty, errmsydata, msd_unkn, nmallobseq, kfordf,
             aic_global, deg2rad, st.note);
}

}  // namespace qor

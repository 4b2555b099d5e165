// DRIFT and the least-squares fit it shares with DRIFT_02.

#include "results/drift.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "linalg/invmat_2d.hpp"
#include "linalg/matprod.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

inline std::size_t at(int32_t i, int32_t j, int32_t ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

[[noreturn]] void refuse(const char* routine, const std::string& what) {
  throw std::invalid_argument(std::string(routine) + ": " + what);
}

void check_interval(const char* routine, std::span<const double> residuals, std::span<const double> thr_data,
                    int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, int32_t nmdata_window_max,
                    std::span<float> drift_values, double twindow, int32_t degree) {
  const auto str = [](auto v) { return std::to_string(v); };
  if (nmdata_all < 1 || nmdata_all > nmdata_max || thr_data.size() < static_cast<std::size_t>(nmdata_max)) {
    refuse(routine, "a record of nmdata_all = " + str(nmdata_all) + " data does not fit nmdata_max = " +
                        str(nmdata_max) + " and thr_data of " + str(thr_data.size()) + " elements");
  }
  if (i1 < 1 || i2 < i1 || i2 > nmdata_all) {
    refuse(routine, "the interval " + str(i1) + ".." + str(i2) + " is not inside the record of " + str(nmdata_all) +
                        " data");
  }
  const int32_t L = i2 - i1 + 1;
  if (L + 1 > nmdata_window_max) {
    refuse(routine, "the interval of " + str(L) + " data and the datum after it need " + str(L + 1) +
                        " rows, nmdata_window_max = " + str(nmdata_window_max));
  }
  if (residuals.size() < static_cast<std::size_t>(L) || drift_values.size() < static_cast<std::size_t>(L + 1)) {
    refuse(routine, "residuals of " + str(residuals.size()) + " and drift_values of " + str(drift_values.size()) +
                        " elements do not hold an interval of " + str(L) + " data");
  }
  if (!(twindow > 0.0)) refuse(routine, "the window length must be above 0 hours, twindow = " + str(twindow));
  if (degree < 0) refuse(routine, "the degree of the drift polynomial must be 0 or more, degree = " + str(degree));
}

// First call: fixes the degree, the half window and the rows for the run.
void start(const char* routine, drift_state& st, int32_t nmdata_window_max, double twindow, int32_t degree) {
  if (!st.started) {
    st.started = true;
    st.degree = degree;
    st.m = degree + 1;
    st.h = twindow / 2.0;
    st.ld = nmdata_window_max;
    const auto mm = static_cast<std::size_t>(st.m) * static_cast<std::size_t>(st.m);
    st.drift_design.assign(static_cast<std::size_t>(st.ld) * static_cast<std::size_t>(st.m), 0.0);
    st.ptpmat.assign(mm, 0.0);
    st.rtri.assign(mm, 0.0);
    st.rinv.assign(mm, 0.0);
    st.qmat.assign(mm, 0.0);
    st.coef.assign(static_cast<std::size_t>(st.m), 0.0);
    return;
  }
  if (degree != st.degree || twindow != 2.0 * st.h || nmdata_window_max != st.ld) {
    refuse(routine, "degree " + std::to_string(degree) + ", twindow " + std::to_string(twindow) +
                        " and nmdata_window_max " + std::to_string(nmdata_window_max) +
                        " differ from the first call of the run (" + std::to_string(st.degree) + ", " +
                        std::to_string(2.0 * st.h) + ", " + std::to_string(st.ld) + ")");
  }
}

// The design of the interval and its inverse normal matrix Q.  Rows 1..L are
// the samples, row L + 1 the datum after the interval; only rows 1..L enter
// the normal matrix.
void design(run_context& ctx, drift_state& st, std::span<const double> thr_data, int32_t nmdata_all, int32_t i1,
            int32_t i2, double t_mid, double step_after) {
  const int32_t L = i2 - i1 + 1;
  for (int32_t r = 1; r <= L + 1; ++r) {
    const int32_t k = i1 + r - 1;
    // Past the last datum of the record the row is placed one spacing after
    // it, so that element L + 1 is always an extrapolation of this fit.
    const double t = k <= nmdata_all ? thr_data[static_cast<std::size_t>(k - 1)]
                                     : thr_data[static_cast<std::size_t>(i2 - 1)] + step_after;
    const double x = (t - t_mid) / st.h;
    st.drift_design[at(r, 1, st.ld)] = 1.0;
    for (int32_t p = 1; p <= st.degree; ++p) {
      st.drift_design[at(r, p + 1, st.ld)] = st.drift_design[at(r, p, st.ld)] * x;
    }
  }
  MATATA(st.drift_design, st.ld, L, st.m, st.m, st.ptpmat);
  // A cleared factor keeps an incomplete one (after a continue answer)
  // free of the values of an earlier interval.
  std::fill(st.rtri.begin(), st.rtri.end(), 0.0);
  int32_t ierr = 0;
  MATRTRI(st.ptpmat, st.rtri, ierr, st.m, st.m);
  if (ierr > 0) {
    GPI(ctx, " jwomegaill in ptpmat:", ierr);
    STG(ctx, ":");
  }
  MSTRIINV(st.rtri, st.rinv, st.m, st.m);
  st.rtri = st.rinv;
  MATAINV(ctx, st.rtri, st.qmat, st.m, st.m);
}

}  // namespace

void drift_fit(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
               int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double t_mid, double step_after,
               int32_t flag, int32_t nmdata_window_max, std::span<float> drift_values, double twindow, int32_t degree,
               double& drift_const, const char* routine) {
  check_interval(routine, residuals, thr_data, nmdata_max, nmdata_all, i1, i2, nmdata_window_max, drift_values,
                 twindow, degree);
  start(routine, st, nmdata_window_max, twindow, degree);
  const int32_t L = i2 - i1 + 1;

  // Evenly spaced windows of the common length share their normalised
  // times: the first is designed and saved, the later ones reuse it.  A
  // flagged interval of another length (which evenly spaced windows of the
  // common length never give) is designed for itself.
  bool reuse = false;
  if (flag > 0) {
    ++st.nm_even_calls;
    if (st.nm_even_calls == 1) {
      design(ctx, st, thr_data, nmdata_all, i1, i2, t_mid, step_after);
      st.design_saved = st.drift_design;
      st.q_saved = st.qmat;
      st.length_saved = L;
    } else if (L == st.length_saved) {
      reuse = true;
    } else {
      design(ctx, st, thr_data, nmdata_all, i1, i2, t_mid, step_after);
    }
  } else {
    design(ctx, st, thr_data, nmdata_all, i1, i2, t_mid, step_after);
  }
  const std::vector<double>& A = reuse ? st.design_saved : st.drift_design;
  const std::vector<double>& Q = reuse ? st.q_saved : st.qmat;

  // c = Q A' y over the L samples.
  std::vector<double> b(static_cast<std::size_t>(st.m), 0.0);
  MATATY(A, st.ld, L, st.m, st.m, residuals, b);
  for (int32_t i = 1; i <= st.m; ++i) {
    double s = 0.0;
    for (int32_t j = 1; j <= st.m; ++j) s += Q[at(i, j, st.m)] * b[static_cast<std::size_t>(j - 1)];
    st.coef[static_cast<std::size_t>(i - 1)] = s;
  }
  drift_const = st.coef[0];

  // The polynomial at the samples and at the datum after them, summed in
  // single precision as the drift is stored.
  for (int32_t r = 1; r <= L + 1; ++r) {
    float v = 0.0f;
    for (int32_t p = 1; p <= st.m; ++p) {
      v = static_cast<float>(static_cast<double>(v) + A[at(r, p, st.ld)] * st.coef[static_cast<std::size_t>(p - 1)]);
    }
    drift_values[static_cast<std::size_t>(r - 1)] = v;
  }
}

void DRIFT(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
           int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double& drift_const, double& thr_drift_mid,
           int32_t flag, int32_t nmdata_window_max, std::span<float> drift_values, double twindow, int32_t degree) {
  check_interval("DRIFT", residuals, thr_data, nmdata_max, nmdata_all, i1, i2, nmdata_window_max, drift_values,
                 twindow, degree);
  const double t1 = thr_data[static_cast<std::size_t>(i1 - 1)];
  const double t2 = thr_data[static_cast<std::size_t>(i2 - 1)];
  const double t_mid = (t1 + t2) / 2.0;
  // DRIFT knows no sampling interval: past the end of the record the row
  // after the interval lies one mean spacing of the interval further on.
  const double step_after = i2 > i1 ? (t2 - t1) / (i2 - i1) : 0.0;
  drift_fit(ctx, st, residuals, thr_data, nmdata_max, nmdata_all, i1, i2, t_mid, step_after, flag, nmdata_window_max,
            drift_values, twindow, degree, drift_const, "DRIFT");
  thr_drift_mid = t_mid;
}

}  // namespace qor

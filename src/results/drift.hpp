// DRIFT: the drift polynomial of a data interval, centred on the midpoint
// between its first and last sample (DRIFT_02, in drift_02.hpp, centres it on
// a nominal window instead; both share the state and the fit below).
//
// The data residuals of one time window are fitted by least squares with a
// polynomial in the normalised time x = (t - t_mid) / h, h half the window
// length in hours, and the polynomial is evaluated at every sample of the
// interval and at the datum after it.  Evenly spaced windows of the common
// length have the same normalised times, so the design and the inverse
// normal matrix of the first of them are saved and serve all later ones.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/run_context.hpp"

namespace qor {

// What DRIFT (or DRIFT_02) keeps from call to call; each procedure has its
// own, which the data-residual stage owns for the run.  Matrices are in
// column order: element (i, j), 1-based, of an array with leading dimension
// ld at (j - 1) ld + i - 1.
struct drift_state {
  bool started = false;
  int32_t degree = 0;             // of the polynomial, fixed at the first call
  int32_t m = 1;                  // terms, degree + 1
  double h = 12.0;                // half the window length, hours
  int32_t ld = 0;                 // rows of the design (nmdata_window_max)

  std::vector<double> drift_design;  // (ld, m): x^p of every datum, p = 0..degree
  std::vector<double> ptpmat;        // (m, m): normal matrix of the first L rows
  std::vector<double> rtri;          // (m, m): its factor R, then a copy of R^-1
  std::vector<double> rinv;          // (m, m): R^-1
  std::vector<double> qmat;          // (m, m): the inverse normal matrix Q

  // The design and Q of the first evenly spaced window, with its length.
  std::vector<double> design_saved;
  std::vector<double> q_saved;
  int32_t length_saved = 0;
  int32_t nm_even_calls = 0;  // calls with a flag above 0

  // The coefficients of the last fit: c(1) constant, c(p + 1) of x^p.
  std::vector<double> coef;

  double design(int32_t r, int32_t j) const {
    return drift_design[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) +
                        static_cast<std::size_t>(r - 1)];
  }
};

// The fit common to DRIFT and DRIFT_02, for the centre t_mid (hours) chosen
// by the caller.  step_after: the spacing, in hours, at which the row after
// the interval is placed when the interval ends at the last datum of the
// record.  Arguments as for DRIFT.
void drift_fit(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
               int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double t_mid, double step_after,
               int32_t flag, int32_t nmdata_window_max, std::span<float> drift_values, double twindow, int32_t degree,
               double& drift_const, const char* routine);

// DRIFT: fits the polynomial of degree `degree` (power_drift of the window
// filters) to the residuals of the interval i1..i2 of the record, centred on
// t_mid = (thr_data(i1) + thr_data(i2)) / 2, time scaled by twindow / 2.
//   residuals       the L = i2 - i1 + 1 values to fit; element 1 belongs to
//                   datum i1
//   thr_data        epochs of the record in hours (nmdata_max elements)
//   nmdata_all      data in the record
//   i1, i2          first and last datum of the interval, 1-based
//   drift_const     out: the constant coefficient, the polynomial at t_mid
//   thr_drift_mid   out: t_mid, hours
//   flag            the window's entry of window_flags: above 0 for an
//                   evenly spaced window of the common length
//   nmdata_window_max  rows of the design: at least L + 1
//   drift_values    out, single precision: the polynomial at the L samples
//                   and, in element L + 1, at the datum after i2 (when i2 is
//                   the last datum of the record, one mean sample spacing of
//                   the interval after it; the value of the last sample when
//                   L = 1)
//   twindow         window length in hours
// The first call fixes the degree, twindow and nmdata_window_max for the
// run.  The first call with a flag above 0 designs and saves; later calls
// with a flag above 0 and the same L reuse the saved design and Q (so also
// the normalised times of the saved window and its row L + 1); any other
// call designs for its own interval and leaves the saved copy untouched.
// A singular normal matrix (fewer distinct times than terms) shows
// " jwomegaill in ptpmat:" with the row and the continue/stop question, and
// after a continue answer goes on with the incomplete factor; MATAINV stops
// the run on a non-positive diagonal of Q.  Throws planned_stop when the
// user stops, std::invalid_argument for an interval outside the record or
// the arrays, or a degree, twindow or nmdata_window_max that differs from
// the first call.
void DRIFT(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
           int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double& drift_const, double& thr_drift_mid,
           int32_t flag, int32_t nmdata_window_max, std::span<float> drift_values, double twindow, int32_t degree);

}  // namespace qor

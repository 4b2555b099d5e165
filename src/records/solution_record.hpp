// The solution record of the least-squares analysis: the normal equations,
// the estimates with their mean errors, the statistics of the last solution,
// the window eliminations and weights, and the observation-equation store.
//
// Packed matrices hold the upper triangle column by column: element (i, k),
// i <= k, 1-based, at position (k k - k)/2 + i (vector index one less).
// The store keeps, for window w and filter j, the row of nunkn single
// precision values (weighted by the window weight under interval weights)
// and the unweighted right side (the filtered number of the analysed
// channel).  A window that takes no part keeps zero rows and zero right
// sides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/unknowns_layout.hpp"
#include "shared/allocate.hpp"

namespace qor {

struct solution_record {
  std::vector<double> xunkn;        // (nunkn) estimates
  std::vector<double> msd_unkn;     // (nunkn) mean errors
  std::vector<double> nmat_packed;  // (npacked) normal matrix; its inverse after a solution
  std::vector<double> nmat_backup;  // (npacked) normal matrix before the last solution
  std::vector<double> rtri;         // (npacked) solver work: factor, its inverse
  std::vector<double> aty;          // (nunkn) A'y
  double yty = 0.0;                 // y'y; the residual sum of squares after a solution
  double errmsydata = 0.0;          // mean square error of unit weight
  double aic_global = 0.0;
  int32_t nmallobseq = 0;           // observation equations of the first solution
  int32_t kfordf = 0;
  int32_t nm_obs_equations = 0;     // equations of the current solution
  int32_t nriteration = 0;          // current pass, 0 first
  std::vector<int32_t> window_elim_flags;  // (nmwindows) 0 used
  int32_t nm_windows_elim = 0;
  int32_t nm_windows_used = 0;
  std::vector<double> window_noise;  // (nmwindows)
  double weight_mean = 0.0;
  double drift_last = 0.0;
  // First regression coefficient of each channel slot c = 2 .. nm_channels
  // at index c - 1 (the results tables write it; the data residuals read it).
  std::array<double, 10> regr_coef_first{};
  std::array<double, 49> ratio_cln_wn{};  // (0:48)
  int32_t nmdata_used = 0;  // readings of the first solution (title page)
  int32_t nmdata_pass = 0;  // readings of the windows the present pass solved with
  double thr_mid_record = 0.0, thr_half_record = 0.0;

  // The store.
  int32_t nunkn = 0, nr_filt_last = 0, nmwindows = 0;
  std::vector<float> amat_rows;  // (nunkn, 0:nr_filt_last, nmwindows)
  std::vector<float> amat_rhs;   // (0:nr_filt_last, nmwindows)

  // Sizes every array for the layout and the windows; zero-filled (the
  // ratios start at 1).
  void allocate(const unknowns_layout& l, int32_t nr_filt, int32_t nm_windows) {
    nunkn = l.nunkn;
    nr_filt_last = nr_filt;
    nmwindows = nm_windows;
    const auto n = static_cast<std::size_t>(l.nunkn);
    const auto np = static_cast<std::size_t>(l.npacked);
    const auto nw = static_cast<std::size_t>(nm_windows);
    allocate_array(xunkn, n, 0.0, "xunkn, the unknowns");
    allocate_array(msd_unkn, n, 0.0, "msd_unkn, the mean square deviations of the unknowns");
    allocate_array(aty, n, 0.0, "aty, the right side of the normal equations");
    allocate_array(nmat_packed, np, 0.0, "nmat_packed, the normal matrix");
    allocate_array(nmat_backup, np, 0.0, "nmat_backup, the copy of the normal matrix");
    allocate_array(rtri, np, 0.0, "rtri, the triangular factor of the normal matrix");
    allocate_array(window_elim_flags, nw, int32_t{0}, "window_elim_flags, the elimination flags of the windows");
    allocate_array(window_noise, nw, 0.0, "window_noise, the noise of the windows");
    ratio_cln_wn.fill(1.0);
    const std::size_t per_window = static_cast<std::size_t>(nr_filt + 1);
    allocate_array(amat_rows, n * per_window * nw, 0.0F, "amat_rows, the observation rows of all windows");
    allocate_array(amat_rhs, per_window * nw, 0.0F, "amat_rhs, the observed filtered numbers of all windows");
  }

  // First of the nunkn values of the row of window w (1..) and filter j (0..).
  float* row(int32_t j, int32_t w) { return amat_rows.data() + row_at(j, w); }
  const float* row(int32_t j, int32_t w) const { return amat_rows.data() + row_at(j, w); }
  float& rhs(int32_t j, int32_t w) { return amat_rhs[rhs_at(j, w)]; }
  float rhs(int32_t j, int32_t w) const { return amat_rhs[rhs_at(j, w)]; }

 private:
  std::size_t rhs_at(int32_t j, int32_t w) const {
    return static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(nr_filt_last + 1) + static_cast<std::size_t>(j);
  }
  std::size_t row_at(int32_t j, int32_t w) const { return rhs_at(j, w) * static_cast<std::size_t>(nunkn); }
};

}  // namespace qor

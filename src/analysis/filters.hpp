// FILTERS: the least-squares sine/cosine filters of one time window.
//
// In a window of n samples a design is set up from a polynomial in the
// normalised time x = tau / (twindow / 2) up to the degree power_drift and a
// sine and a cosine at each design frequency; tau is the time of a sample
// from the window centre, in hours.  Design columns, 1-based:
//
//   1 .. P                P = power_drift + 1 polynomial columns (1: constant)
//   P + 2b - 1, P + 2b    sine and cosine of design frequency b
//
// and one filter is formed per design column, either by orthogonalisation
// (the columns of A R^-1, A'A = R'R, taken column by column) or through the
// inverse normal matrix (the least-squares estimator of each coefficient,
// scaled to unit norm).  The filters in use, and their numbers:
//
//   filter 0        design column 1, the level of the window (coefficients
//                   1/n for orthogonal filters, 1/sqrt(n) with norm_zfilt);
//   filter 2b - 1   the sine filter of band b  (design column P + 2b - 1),
//   filter 2b       the cosine filter of band b (design column P + 2b),
//
// b = 1 .. nmomegas, so nr_filt_last = 2 nmomegas and ncol_used = P +
// nr_filt_last.  The higher polynomial columns and the design frequencies
// after nmomegas (the fixed waves of the interval weights) take part in the
// design only.
//
// Per window FILTERS returns the filtered numbers of every channel slot, the
// response of every filter in use to a unit cosine and sine at each grouped
// wave, and, with interval weights, the window noise.  The filters of evenly
// spaced windows of the same length are identical, so the first of them
// (running number 1) is designed and saved, and the later ones reuse it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "records/wave_table.hpp"
#include "shared/run_context.hpp"

namespace qor {

struct data_series;
struct options_record;
struct common_options;

// The settings of the filters, fixed for the run.
struct filter_settings {
  std::array<double, 48> freq_bands{};  // design frequencies, deg/h: bands 1..nmomegas, then the fixed waves
  int32_t nmomegas = 0;                 // bands whose filters are used
  int32_t nmomegas_design = 0;          // frequencies in the design (nmomegas + fixed waves)
  int32_t ind_interval_weights = 0;     // above 0: the window noise is computed
  int32_t nmdata_window_max = 0;        // bound for the samples of one window (rows of the filter arrays)
  double twindow = 24.0;                // window length, hours
  int32_t nr_filt_last = 0;             // 2 nmomegas
  double deg2rad = std::numbers::pi / 180.0;
  int32_t power_drift = 0;              // degree of the polynomial inside the window, 0 or more
  int32_t ind_filt_inversion = 0;       // 0 orthogonal filters, otherwise filters through inversion
  int32_t norm_zfilt = 0;               // above 0: filter 0 keeps unit norm
  int32_t ind_filt_reuse = 2;           // 0, 1: the saved set comes back; above 1: the set in use stays
  int32_t ncol_used = 0;                // power_drift + nr_filt_last + 1
  int32_t ncol_design = 0;              // power_drift + 2 nmomegas_design + 1
  // Shared options read by the filters.
  std::array<double, 101> weights_noise{};  // (0:100) weight of each filter number
  int32_t ind_weight_noise = 0;             // 1: orthogonal filter f is divided by weights_noise(f)
  int32_t ind_filt_output = 0;              // above 0: the diagnostic files are written
  double t_origin = 0.0;                    // hours, for the times of the diagnostic files
};

// The designs against the longest window (nmdata_window_max - 1 samples),
// before any array is sized from them.  The filters need at least as many
// samples as the columns they are made from: the drift polynomial of
// degree power_drift and a sine and a cosine per band (power_drift + 2
// nmomegas + 1) for orthogonal filters, and also the fixed waves of the
// interval weights (power_drift + 2 nmomegas_design + 1) for filters
// through inversion.  Under interval weights the window noise needs at
// least one sample beyond the columns of the filters in use.  Otherwise
// the design, its columns and the samples of a window, that no inversion
// was tried, the hints of the failure lines of the filters, the "stop:"
// question, and the run ends whatever the answer (planned_stop).
void check_filter_columns(run_context& ctx, const options_record& rec, int32_t nmdata_window_max);

// The settings from the options of the run; nmdata_window_max comes from the
// data series.  Throws std::invalid_argument for a negative power_drift or a
// band count outside 0..48.
filter_settings make_filter_settings(const options_record& rec, const common_options& com,
                                     int32_t nmdata_window_max);

// The samples the filters read: views of the data series.
struct filter_series {
  std::span<const float> yobs;          // (nmdata_max, nm_channels), first index fastest
  int32_t nmdata_max = 0;
  std::span<const double> thr_data;     // epoch of each datum, hours
  std::span<const int32_t> itime_corr;  // time correction of each datum, 1/100 s
  int32_t nm_channels = 1;              // channel slots filtered (1: the analysed channel only)
};
filter_series filter_series_of(const data_series& ds, int32_t nm_channels);

// One call: the window and its place among the windows.
struct filter_window {
  double thr_window_mid = 0.0;  // centre of the window, absolute hours
  int32_t nr_data_first = 1;    // first and last datum of the window (1-based)
  int32_t nr_data_last = 0;
  int32_t nr_window_even = 0;   // 0: design for this window only; 1: design and save; 2..: reuse
  int32_t nr_window = 1;        // number of the window in the record
};

// The arrays the caller owns: outputs of each call and the saved filters.
// FILTERS sizes them at its first call (and enlarges them, after the index
// question, should a later call not fit).  The caller reads them and leaves
// them as they are: with ind_filt_reuse above 1 the responses of the set in
// use are not written again for the evenly spaced windows that reuse it.
struct filter_outputs {
  int32_t nr_filt_last = 0;
  int32_t nm_channels = 0;
  int32_t nmwaves_groups = 0;
  int32_t nmdata_window_max = 0;
  int32_t ncol_design = 0;
  std::vector<float> filt_numbers;      // (0:nr_filt_last, nm_channels)
  std::vector<float> filt_resp;         // (nmwaves_groups, 0:nr_filt_last, 2)
  std::vector<double> filt_coef_saved;  // (nmdata_window_max, ncol_design): filters of running number 1

  void allocate(const filter_settings& s, int32_t nm_channels, int32_t nmwaves_groups);
  // Filtered number of filter f (0..nr_filt_last) for channel slot c (1..).
  float numbers(int32_t f, int32_t c) const { return filt_numbers[num_at(f, c)]; }
  float& numbers(int32_t f, int32_t c) { return filt_numbers[num_at(f, c)]; }
  // Response of filter f to grouped wave w (1 = the first grouped wave):
  // k = 1 to a unit cosine, 2 to a unit sine of the wave's phase from the
  // window centre.
  float resp(int32_t w, int32_t f, int32_t k) const { return filt_resp[resp_at(w, f, k)]; }
  float& resp(int32_t w, int32_t f, int32_t k) { return filt_resp[resp_at(w, f, k)]; }
  // The responses of filter f (k as above) to all grouped waves, the first
  // grouped wave first.
  const float* resp_of_filter(int32_t f, int32_t k) const { return filt_resp.data() + resp_at(1, f, k); }
  double coef_saved(int32_t i, int32_t j) const { return filt_coef_saved[coef_at(i, j)]; }
  double& coef_saved(int32_t i, int32_t j) { return filt_coef_saved[coef_at(i, j)]; }

 private:
  std::size_t num_at(int32_t f, int32_t c) const {
    return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nr_filt_last + 1) + static_cast<std::size_t>(f);
  }
  std::size_t resp_at(int32_t w, int32_t f, int32_t k) const {
    return (static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(nr_filt_last + 1) + static_cast<std::size_t>(f)) *
               static_cast<std::size_t>(nmwaves_groups) +
           static_cast<std::size_t>(w - 1);
  }
  std::size_t coef_at(int32_t i, int32_t j) const {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nmdata_window_max) + static_cast<std::size_t>(i - 1);
  }
};

// What FILTERS keeps from call to call (the analysis owns it for the run).
// Matrices are in column order: element (i, j), 1-based, of an array with
// leading dimension ld at (j - 1) ld + i - 1.
struct filter_state {
  bool started = false;
  int32_t P = 1;          // polynomial columns
  double thalf = 12.0;    // half the window, hours
  int32_t ld_rows = 0;    // leading dimension of the row arrays (nmdata_window_max)
  int32_t ncol = 0;       // ncol_design

  std::vector<double> filt_design;  // (ld_rows, ncol): the design A of the window
  std::vector<double> filt_normal;  // (ncol, ncol): A'A, then R^-1, then N^-1
  std::vector<double> filt_rtri;    // (ncol, ncol): the factor R
  std::vector<double> filt_coef;    // (ld_rows, ncol): the filters in use
  double filt0_scale = 1.0;         // the extra factor of filter 0 of the set in use

  // The orthonormal basis of the noise design of the set in use (its first
  // n_basis columns); the explained sum of squares of the window noise
  // comes from it in both kinds of filters.
  std::vector<double> filt_basis;   // (ld_rows, ncol)
  int32_t n_basis = 0;
  std::vector<double> tau;          // (ld_rows): times of the samples the set in use was designed for, hours
  std::vector<double> wave_cos, wave_sin;  // (ld_rows): work of a design, one wave at the samples
  int32_t n_rows = 0;               // samples of the set in use

  // The set saved at the first evenly spaced window (the coefficients
  // themselves are in filter_outputs::filt_coef_saved).
  bool have_saved = false;
  bool in_use_is_saved = false;     // the set in use is the saved set
  std::vector<float> filt_resp_saved;
  double filt0_scale_saved = 1.0;
  std::vector<double> filt_basis_saved;
  int32_t n_basis_saved = 0;
  std::vector<double> tau_saved;
  int32_t n_rows_saved = 0;

  // Diagnostic files (0 while not open) and the time of the previous row.
  int32_t unit_filtnumb = 0;
  int32_t unit_filnumb3d = 0;
  bool design_files_done = false;
  double t_prev = 0.0;

  // Coefficient of sample i (1..n) in design column j of the set in use;
  // column 1 is filter 0 (the filter of the Z channels of the window).
  double coef(int32_t i, int32_t j) const {
    return filt_coef[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld_rows) + static_cast<std::size_t>(i - 1)];
  }
};

// The design of the window noise of a window of n samples: the columns of
// the filters in use (ncol_used), then the sine and the cosine of each
// design-only frequency (the fixed waves of the interval weights) as long
// as the window keeps at least one sample beyond the columns.  A window
// too short for a fixed wave leaves it out of its noise design: the wave
// is not told apart from the band beside it in such a window (O1 keeps
// 1e-9 of its norm beside the band at 15 deg/h and the drift in 17 hourly
// samples), so it takes nothing from the noise that the band does not.
int32_t noise_columns(const filter_settings& s, int32_t n);
// The degrees of freedom of the residual of that design: n less its
// columns.
int32_t noise_dof(const filter_settings& s, int32_t n);

// An orthonormal basis of the first ncols columns of A (n rows, leading
// dimension ld) into U, by modified Gram-Schmidt with every column taken
// twice against the basis before it, straight from the columns: it holds
// to the rounding also where two columns are nearly alike, which a basis
// A R^-1 from the factor of A'A (whose condition is that of A squared)
// does not.  A column that is a combination of the columns before it adds
// nothing.  Returns the number of basis columns.
int32_t orthonormal_columns(std::span<const double> A, int32_t ld, int32_t n, int32_t ncols, std::span<double> U);

// The arrays of one design: A (ld_rows, ncol_design), A'A then R^-1
// (ncol_design, ncol_design), the factor R, the orthonormal basis of the
// noise design (ld_rows, ncol_design; n_basis columns) and the sample
// times (ld_rows).
struct filter_basis_work {
  int32_t ld_rows = 0;
  std::vector<double>* design = nullptr;
  std::vector<double>* normal = nullptr;
  std::vector<double>* rtri = nullptr;
  std::vector<double>* basis = nullptr;
  std::vector<double>* tau = nullptr;
  int32_t n_basis = 0;  // out
};

// The design of window `win` (n samples): the polynomial and sine/cosine
// columns at the times of the samples from the window centre, the Cholesky
// factor of A'A and R^-1, and the orthonormal basis of the noise design
// (noise_columns, orthonormal_columns).  Returns the row of the first pivot
// that is not positive (0 when the factor is complete); the filters are
// then those of the incomplete factor.
int32_t design_basis(filter_basis_work& b, const filter_settings& s, const filter_series& data,
                     const filter_window& win, int32_t n);

// The window noise of the samples y(0 .. n-1) from the orthonormal basis
// (ld rows, ncol columns): sqrt(|r|^2 / dof) with the residual r = y - U U'y
// formed sample by sample and projected once more, so that a window the
// design explains whole (a constant stretch) has a noise of the order of
// the rounding of its values, or 0; 0 when dof <= 0.
double noise_of_basis(std::span<const double> basis, int32_t ld, int32_t ncol, const float* y, int32_t n,
                      int32_t dof);

// What WINDOW_NOISE keeps from window to window: its own design arrays and
// the basis of the first evenly spaced window (running number 1).
struct noise_state {
  int32_t ld_rows = 0;
  std::vector<double> design, normal, rtri, basis, tau;
  std::vector<double> basis_saved;
  int32_t ld_saved = 0;
  int32_t n_saved = 0;
  int32_t n_basis_saved = 0;
  bool have_saved = false;
};

// WINDOW_NOISE: the noise FILTERS gives window `win` under interval
// weights, without the filters and their responses: the basis of the
// window is designed, or, for an evenly spaced window (running number 2 or
// more) of the length of the saved one, the basis of running number 1 is
// taken, as FILTERS takes its saved set.  A factor that fails gives the
// noise of the incomplete factor without a question (FILTERS asks when it
// designs that window).  0 without interval weights.
double WINDOW_NOISE(noise_state& st, const filter_settings& s, const filter_series& data, const filter_window& win);

// FILTERS: filters window `win` of the series.  Outputs: out.filt_numbers
// (every channel slot), out.filt_resp (waves nrwfirst_allw..nrwlast_allw of
// `waves`, single precision), out.filt_coef_saved at running number 1, and
// window_noise: with interval weights the root mean square of what the
// noise design leaves unexplained in channel 1, divided by n - ncol_used (0 when
// no sample is left over; see noise_of_basis), else exactly 0.
//
// A design whose normal matrix is not positive definite (too many
// frequencies for the window) shows the failure lines and the "stop:"
// question; after "co" the filters come from the incomplete factor.  With
// ind_filt_output above 0 the diagnostic files filtnumb.dat and
// filnumb3d.dat get a row per window, and at running number 1 filtcoef.dat
// and filtspec.dat are written (window 1 only) and "filters:" is asked.
// Throws planned_stop when the user stops, std::invalid_argument for a window
// outside the series.
void FILTERS(run_context& ctx, filter_state& st, const filter_settings& s, const filter_series& data,
             const wave_table& waves, const filter_window& win, filter_outputs& out, double& window_noise);

}  // namespace qor

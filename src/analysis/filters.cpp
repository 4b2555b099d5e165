// FILTERS: design, reuse and application of the window filters.

#include "analysis/filters.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "analysis/filter_files.hpp"
#include "linalg/invmat_2d.hpp"
#include "linalg/matprod.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/allocate.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

constexpr double hundredths_per_hour = 360000.0;  // time corrections are in 1/100 s

// A design column that keeps less than this part of its norm beside the
// columns before it is taken as a combination of them in the noise design.
// The rounding of a column that is one lies near 1e-15; the fixed waves of
// the interval weights beside their bands and a drift of degree 7 in 48
// hourly samples keep 4e-9; the residual of a column kept at 1e-11 is still
// right to some 1e-3 of the noise.
constexpr double dependent_column = 1e-11;

// The arrays of the filters, as a failed allocation names them.
namespace names {
constexpr std::string_view design = "filt_design, the design matrix of a window";
constexpr std::string_view normal = "filt_normal, the normal matrix of the window design";
constexpr std::string_view rtri = "filt_rtri, the triangular factor of the window design";
constexpr std::string_view coef = "filt_coef, the coefficients of the window filters";
constexpr std::string_view basis = "filt_basis, the orthonormal basis of the window design";
constexpr std::string_view basis_saved = "filt_basis_saved, the orthonormal basis of the saved filters";
constexpr std::string_view tau = "tau, the sample times of the window filters";
constexpr std::string_view tau_saved = "tau_saved, the sample times of the saved filters";
constexpr std::string_view coef_saved = "filt_coef_saved, the coefficients of the saved filters";
constexpr std::string_view numbers = "filt_numbers, the filtered numbers of a window";
constexpr std::string_view resp = "filt_resp, the responses of the filters to the grouped waves";
constexpr std::string_view resp_saved = "filt_resp_saved, the responses of the saved filters";
constexpr std::string_view wave = "wave_cos, wave_sin, one wave at the samples of a window";
}  // namespace names

inline std::size_t at(int32_t i, int32_t j, int32_t ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

// The sizes of the settings must agree with each other.
void check_settings(const filter_settings& s) {
  auto refuse = [](const std::string& what) { throw std::invalid_argument("FILTERS: " + what); };
  if (s.power_drift < 0) {
    refuse("the drift polynomial of the windows needs a degree of 0 or more, power_drift = " +
           std::to_string(s.power_drift));
  }
  if (s.nmomegas < 0 || s.nmomegas > 48 || s.nmomegas_design < s.nmomegas || s.nmomegas_design > 48) {
    refuse("band counts nmomegas = " + std::to_string(s.nmomegas) + ", nmomegas_design = " +
           std::to_string(s.nmomegas_design) + " outside 0 <= nmomegas <= nmomegas_design <= 48");
  }
  const int32_t P = s.power_drift + 1;
  if (s.nr_filt_last != 2 * s.nmomegas || s.ncol_used != P + s.nr_filt_last ||
      s.ncol_design != P + 2 * s.nmomegas_design) {
    refuse("nr_filt_last = " + std::to_string(s.nr_filt_last) + ", ncol_used = " + std::to_string(s.ncol_used) +
           ", ncol_design = " + std::to_string(s.ncol_design) + " do not follow from power_drift = " +
           std::to_string(s.power_drift) + ", nmomegas = " + std::to_string(s.nmomegas) +
           " and nmomegas_design = " + std::to_string(s.nmomegas_design));
  }
  if (!(s.twindow > 0.0)) refuse("the window length twindow must be positive, twindow = " + std::to_string(s.twindow));
}

// The cells of an array of n1 x n2 values.
std::size_t cells(int32_t n1, int32_t n2) { return static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2); }

// Copies a column-ordered array into a larger leading dimension.
void relayout(std::vector<double>& a, int32_t old_ld, int32_t new_ld, int32_t ncol, std::string_view what) {
  if (a.empty()) return;
  std::vector<double> b;
  allocate_array(b, cells(new_ld, ncol), 0.0, what);
  for (int32_t j = 1; j <= ncol; ++j) {
    for (int32_t i = 1; i <= old_ld; ++i) b[at(i, j, new_ld)] = a[at(i, j, old_ld)];
  }
  a.swap(b);
}

// The row arrays of the state and the saved coefficients of the caller take
// windows of up to ld samples.
void size_rows(filter_state& st, filter_outputs& out, int32_t ld) {
  if (st.ld_rows == 0) {
    allocate_array(st.filt_design, cells(ld, st.ncol), 0.0, names::design);
    allocate_array(st.filt_coef, cells(ld, st.ncol), 0.0, names::coef);
    allocate_array(st.filt_basis, cells(ld, st.ncol), 0.0, names::basis);
  } else {
    relayout(st.filt_design, st.ld_rows, ld, st.ncol, names::design);
    relayout(st.filt_coef, st.ld_rows, ld, st.ncol, names::coef);
    relayout(st.filt_basis, st.ld_rows, ld, st.ncol, names::basis);
    relayout(st.filt_basis_saved, st.ld_rows, ld, st.ncol, names::basis_saved);
  }
  resize_array(st.tau, static_cast<std::size_t>(ld), 0.0, names::tau);
  if (!st.tau_saved.empty()) resize_array(st.tau_saved, static_cast<std::size_t>(ld), 0.0, names::tau_saved);
  if (out.nmdata_window_max != ld) {
    relayout(out.filt_coef_saved, out.nmdata_window_max, ld, out.ncol_design, names::coef_saved);
    out.nmdata_window_max = ld;
  }
  st.ld_rows = ld;
}

// First call of the run: work arrays, the caller's arrays, the number files.
void start(run_context& ctx, filter_state& st, const filter_settings& s, const filter_series& data,
           int32_t nmwaves_groups, filter_outputs& out) {
  check_settings(s);
  st.P = s.power_drift + 1;
  st.thalf = s.twindow / 2.0;
  st.ncol = s.ncol_design;
  allocate_array(st.filt_normal, cells(st.ncol, st.ncol), 0.0, names::normal);
  allocate_array(st.filt_rtri, cells(st.ncol, st.ncol), 0.0, names::rtri);
  if (out.nr_filt_last != s.nr_filt_last || out.ncol_design != s.ncol_design ||
      out.nmdata_window_max != s.nmdata_window_max || out.nm_channels < data.nm_channels ||
      out.nmwaves_groups != nmwaves_groups) {
    out.allocate(s, data.nm_channels, nmwaves_groups);
  }
  st.ld_rows = 0;
  size_rows(st, out, std::max(s.nmdata_window_max, 1));
  allocate_array(st.filt_resp_saved, out.filt_resp.size(), 0.0f, names::resp_saved);
  if (s.ind_filt_output > 0) open_filter_number_files(ctx, st, s);
  st.started = true;
}

// The guards of the sizes the caller fixed: each asks the continue/stop
// question, and a continued run gets arrays that fit.
void guard_sizes(run_context& ctx, filter_state& st, const filter_series& data, int32_t nmwaves_groups,
                 filter_outputs& out, int32_t n) {
  if (n > st.ld_rows) {
    STG(ctx, "fil:");
    size_rows(st, out, n);
  }
  if (data.nm_channels > out.nm_channels) {
    STG(ctx, "filters:");
    out.nm_channels = data.nm_channels;
    allocate_array(out.filt_numbers, cells(out.nr_filt_last + 1, out.nm_channels), 0.0f, names::numbers);
  }
  if (nmwaves_groups != out.nmwaves_groups) {
    STG(ctx, "filts:");
    out.nmwaves_groups = nmwaves_groups;
    allocate_array(out.filt_resp, 2 * cells(std::max(nmwaves_groups, 0), out.nr_filt_last + 1), 0.0f, names::resp);
    allocate_array(st.filt_resp_saved, out.filt_resp.size(), 0.0f, names::resp_saved);
    st.have_saved = false;  // saved responses of another wave list are of no use
    st.in_use_is_saved = false;
  }
}

// The lines of a window design that cannot be factored: too many
// frequencies (or too high a drift polynomial) for the samples of a window.
void failure_lines(run_context& ctx, int32_t nmomegas, double twindow) {
  write_line(ctx, 6, " Attention!");
  write_line(ctx, 6, "    illness in the program filters");
  write_line(ctx, 6, "    in the inversion of the triangular matrix");
  write_line(ctx, 7, "   illness in the program filters");
  write_line(ctx, 7, "   in the inversion of the triangular matrix");
  GPI(ctx, "  most likely too many filters frequencies nmomegas:", nmomegas);
  GPR(ctx, "  for a too short time window twindow:", twindow);
  GPT(ctx, "  reduce the nmomegas through e.g. >F-highest-freq:");
  GPT(ctx, "  or raise the twindow through >F-twindow:");
}

// The failure dialogue of a normal matrix that is not positive definite.
void factor_failure(run_context& ctx, const filter_settings& s) {
  failure_lines(ctx, s.nmomegas, s.twindow);
  STG(ctx, "stop:");
}

// The noise weight of the orthogonal filter of design column j: filter f
// takes weights_noise(f); the higher polynomial columns and the design-only
// frequencies give no filter and take no weight.
double noise_weight(const filter_settings& s, int32_t P, int32_t j) {
  if (s.ind_weight_noise != 1) return 1.0;
  if (j == 1) return s.weights_noise[0];
  if (j > P && j <= s.ncol_used) return s.weights_noise[static_cast<std::size_t>(j - P)];
  return 1.0;
}

// Design column of filter f.
inline int32_t column_of_filter(int32_t f, int32_t P) { return f == 0 ? 1 : P + f; }

}  // namespace

int32_t noise_columns(const filter_settings& s, int32_t n) {
  int32_t ncols = s.ncol_used;
  while (ncols + 2 <= s.ncol_design && ncols + 2 <= n - 1) ncols += 2;
  return ncols;
}

int32_t noise_dof(const filter_settings& s, int32_t n) { return n - noise_columns(s, n); }

int32_t orthonormal_columns(std::span<const double> A, int32_t ld, int32_t n, int32_t ncols, std::span<double> U) {
  int32_t nb = 0;
  for (int32_t j = 1; j <= ncols; ++j) {
    double* u = &U[at(1, nb + 1, ld)];
    const double* a = &A[at(1, j, ld)];
    double norm0 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      u[i] = a[i];
      norm0 += a[i] * a[i];
    }
    // Twice against the columns before it: the second pass takes out what
    // the rounding of the first left of them.
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t k = 1; k <= nb; ++k) {
        const double* q = &U[at(1, k, ld)];
        double d = 0.0;
        for (int32_t i = 0; i < n; ++i) d += q[i] * u[i];
        for (int32_t i = 0; i < n; ++i) u[i] -= d * q[i];
      }
    }
    double norm = 0.0;
    for (int32_t i = 0; i < n; ++i) norm += u[i] * u[i];
    norm = std::sqrt(norm);
    if (!(norm > dependent_column * std::sqrt(norm0))) continue;  // a combination of the columns before it
    for (int32_t i = 0; i < n; ++i) u[i] /= norm;
    ++nb;
  }
  return nb;
}

// The design A of a window of n samples, its factor A'A = R'R, R^-1 (in
// normal), and the orthonormal basis of the columns of the noise design.
// Returns the error row of the factor (0 when it is complete).
int32_t design_basis(filter_basis_work& b, const filter_settings& s, const filter_series& data,
                     const filter_window& win, int32_t n) {
  const int32_t P = s.power_drift + 1;
  const int32_t ncol = s.ncol_design;
  const int32_t ld = b.ld_rows;
  std::vector<double>& A = *b.design;
  const double thalf = s.twindow / 2.0;

  // Time of each sample from the window centre, its normalised time x, the
  // polynomial and the sine/cosine columns.
  for (int32_t i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(win.nr_data_first + i - 2);
    const double tau = data.thr_data[k] + data.itime_corr[k] / hundredths_per_hour - win.thr_window_mid;
    (*b.tau)[static_cast<std::size_t>(i - 1)] = tau;
    const double x = tau / thalf;
    A[at(i, 1, ld)] = 1.0;  // x^0 = 1, also for x = 0
    for (int32_t m = 1; m <= s.power_drift; ++m) A[at(i, m + 1, ld)] = A[at(i, m, ld)] * x;
    for (int32_t f = 1; f <= s.nmomegas_design; ++f) {
      const double phi = tau * s.freq_bands[static_cast<std::size_t>(f - 1)] * s.deg2rad;
      A[at(i, P + 2 * f - 1, ld)] = std::sin(phi);
      A[at(i, P + 2 * f, ld)] = std::cos(phi);
    }
  }

  // A'A = R'R; R^-1 into normal.  The factor starts from zeros, so the rows
  // a failed factorisation leaves are defined.
  std::fill(b.normal->begin(), b.normal->end(), 0.0);
  std::fill(b.rtri->begin(), b.rtri->end(), 0.0);
  MATATA(A, ld, n, ncol, ncol, *b.normal);
  int32_t ierr = 0;
  MATRTRI(*b.normal, *b.rtri, ierr, ncol, ncol);
  MSTRIINV(*b.rtri, *b.normal, ncol, ncol);

  b.n_basis = orthonormal_columns(A, ld, n, noise_columns(s, n), *b.basis);
  return ierr;
}

double noise_of_basis(std::span<const double> basis, int32_t ld, int32_t ncol, const float* y, int32_t n,
                      int32_t dof) {
  if (dof <= 0) return 0.0;
  // The residual r = y - U U'y, sample by sample, and the projection once
  // more from r: the second projection takes out what the rounding of the
  // first left of the design in r.
  std::vector<double> r(y, y + n);
  std::vector<double> v(static_cast<std::size_t>(ncol), 0.0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t j = 1; j <= ncol; ++j) {
      const double* u = &basis[at(1, j, ld)];
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += r[static_cast<std::size_t>(i)] * u[i];
      v[static_cast<std::size_t>(j - 1)] = sum;
    }
    for (int32_t j = 1; j <= ncol; ++j) {
      const double* u = &basis[at(1, j, ld)];
      const double vj = v[static_cast<std::size_t>(j - 1)];
      for (int32_t i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] -= vj * u[i];
    }
  }
  double rr = 0.0;
  for (const double ri : r) rr += ri * ri;
  return std::sqrt(rr / dof);
}

namespace {

// Designs the filters of the window: the design A, its factor, the
// orthonormal basis A R^-1, the filters and their responses.
void design(run_context& ctx, filter_state& st, const filter_settings& s, const filter_series& data,
            const wave_table& waves, const filter_window& win, filter_outputs& out, int32_t n) {
  const int32_t P = st.P;
  const int32_t ncol = st.ncol;
  const int32_t ld = st.ld_rows;
  const std::vector<double>& A = st.filt_design;
  filter_basis_work work{ld, &st.filt_design, &st.filt_normal, &st.filt_rtri, &st.filt_basis, &st.tau};
  const int32_t ierr = design_basis(work, s, data, win, n);
  st.n_basis = work.n_basis;
  // Orthogonal filter j is made from the design columns 1..j: a factor that
  // fails only at a column after those in use (a fixed wave of the interval
  // weights that the window does not tell apart from its band) leaves every
  // filter in use complete.  Filters through inversion need the whole
  // factor.
  const bool orthogonal = s.ind_filt_inversion == 0;
  const bool failed_after_used = orthogonal && ierr > s.ncol_used;
  if (ierr != 0 && !failed_after_used) factor_failure(ctx, s);  // after "co": the incomplete factor serves
  const std::vector<double>& Rinv = st.filt_normal;

  std::vector<double>& C = st.filt_coef;
  if (orthogonal) {
    // Orthogonal filters: the columns of A R^-1.  Filter 0 is the unit
    // constant column scaled once more by R^-1(1,1) = 1/sqrt(n): every
    // coefficient is 1/n and the filtered number is the mean of the window
    // (unit norm kept with norm_zfilt).  The columns after a factor that
    // failed after the columns in use give no filter and stay 0.
    const double s1 = s.norm_zfilt > 0 ? 1.0 : Rinv[at(1, 1, ncol)];
    for (int32_t j = 1; j <= ncol; ++j) {
      const double factor = (j == 1 ? s1 : 1.0) / noise_weight(s, P, j);
      for (int32_t i = 1; i <= n; ++i) {
        double sum = 0.0;
        if (!failed_after_used || j < ierr)
          for (int32_t l = 1; l <= j; ++l) sum += A[at(i, l, ld)] * Rinv[at(l, j, ncol)];
        C[at(i, j, ld)] = factor * sum;
      }
    }
    st.filt0_scale = s1;
  } else {
    // Filters through inversion: N^-1 = R^-1 R^-T from a copy of R^-1, and
    // filter j = A N^-1 e_j, the estimator of coefficient j, scaled to unit
    // norm (filter 0 unscaled: the level of the window at its centre).
    std::copy(st.filt_normal.begin(), st.filt_normal.end(), st.filt_rtri.begin());
    MATAINV(ctx, st.filt_rtri, st.filt_normal, ncol, ncol);
    const std::vector<double>& Ninv = st.filt_normal;
    for (int32_t j = 1; j <= ncol; ++j) {
      const double d = j == 1 ? 1.0 : std::sqrt(Ninv[at(j, j, ncol)]);
      for (int32_t i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int32_t l = 1; l <= ncol; ++l) sum += A[at(i, l, ld)] * Ninv[at(l, j, ncol)];
        C[at(i, j, ld)] = sum / d;
      }
    }
    st.filt0_scale = 1.0;
  }
  st.n_rows = n;

  // Responses of the filters in use to a unit cosine and sine of each
  // grouped wave, its phase counted from the window centre.  The cosine and
  // sine of a wave at a sample serve every filter.
  std::vector<double>& cw = st.wave_cos;
  std::vector<double>& sw = st.wave_sin;
  resize_array(cw, static_cast<std::size_t>(n), 0.0, names::wave);
  resize_array(sw, static_cast<std::size_t>(n), 0.0, names::wave);
  for (int32_t w = 1; w <= out.nmwaves_groups; ++w) {
    const double omega = waves.wangv_waves[static_cast<std::size_t>(waves.nrwfirst_allw + w - 2)] * s.deg2rad;
    for (int32_t i = 1; i <= n; ++i) {
      const double phi = omega * st.tau[static_cast<std::size_t>(i - 1)];
      cw[static_cast<std::size_t>(i - 1)] = std::cos(phi);
      sw[static_cast<std::size_t>(i - 1)] = std::sin(phi);
    }
    for (int32_t f = 0; f <= s.nr_filt_last; ++f) {
      const double* c = &C[at(1, column_of_filter(f, P), ld)];
      double rc = 0.0, rs = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        rc += c[i] * cw[static_cast<std::size_t>(i)];
        rs += c[i] * sw[static_cast<std::size_t>(i)];
      }
      out.resp(w, f, 1) = static_cast<float>(rc);
      out.resp(w, f, 2) = static_cast<float>(rs);
    }
  }
}

// Saves the set in use as the set of running number 1.
void save_set(filter_state& st, filter_outputs& out) {
  std::copy(st.filt_coef.begin(), st.filt_coef.end(), out.filt_coef_saved.begin());
  st.filt_resp_saved = out.filt_resp;
  st.filt0_scale_saved = st.filt0_scale;
  st.filt_basis_saved = st.filt_basis;
  st.n_basis_saved = st.n_basis;
  st.tau_saved = st.tau;
  st.n_rows_saved = st.n_rows;
  st.have_saved = true;
  st.in_use_is_saved = true;
}

// Brings the saved set back into use.
void restore_set(filter_state& st, filter_outputs& out) {
  std::copy(out.filt_coef_saved.begin(), out.filt_coef_saved.end(), st.filt_coef.begin());
  out.filt_resp = st.filt_resp_saved;
  st.filt0_scale = st.filt0_scale_saved;
  st.filt_basis = st.filt_basis_saved;
  st.n_basis = st.n_basis_saved;
  st.tau = st.tau_saved;
  st.n_rows = st.n_rows_saved;
  st.in_use_is_saved = true;
}

}  // namespace

namespace {

// The design a count belongs to, as the options give it: the drift
// polynomial and the frequencies; for filters through inversion also the
// fixed waves of the interval weights, which are columns of their design.
std::string design_options(const options_record& rec, bool with_fixed) {
  std::string text = "(>F-POWER-DRIFT: " + std::to_string(rec.power_drift) + ", " + std::to_string(rec.nmomegas) +
                     " frequencies";
  const int64_t nfixed = int64_t{rec.nmomegas_design} - rec.nmomegas;
  if (with_fixed && nfixed > 0)
    text += " and " + std::to_string(nfixed) + " fixed wave" + (nfixed > 1 ? "s" : "") + " of the interval weights";
  return text + ")";
}

// The message of a design that cannot fit the windows: the design is not
// factored at all.
[[noreturn]] void design_does_not_fit(run_context& ctx, const options_record& rec, const std::string& what) {
  write_line(ctx, 6, " Attention!");
  console_and_log(ctx, what + "; no inversion was tried");
  GPI(ctx, "  most likely too many filters frequencies nmomegas:", rec.nmomegas);
  GPR(ctx, "  for a too short time window twindow:", static_cast<double>(rec.twindow));
  GPT(ctx, "  reduce the nmomegas through e.g. >F-highest-freq:");
  GPT(ctx, "  or raise the twindow through >F-twindow:");
  STG(ctx, "stop:");
  stop_run(ctx);
}

}  // namespace

void check_filter_columns(run_context& ctx, const options_record& rec, int32_t nmdata_window_max) {
  // The columns in 64 bits: the degree may be any 32-bit integer.  The
  // orthogonal filters are made from the columns in use only (the fixed
  // waves of the interval weights enter the window noise alone, as far as
  // a window has room for them); the filters through inversion from the
  // whole design.
  const bool inversion = rec.ind_filt_inversion != 0;
  const int64_t used = int64_t{rec.power_drift} + 2 * int64_t{rec.nmomegas} + 1;
  const int64_t columns = inversion ? int64_t{rec.power_drift} + 2 * int64_t{rec.nmomegas_design} + 1 : used;
  const int64_t samples = int64_t{nmdata_window_max} - 1;  // nmdata_window_max is one more than the longest window
  if (columns > samples) {
    design_does_not_fit(ctx, rec,
                        std::string("  the design of the filters") + (inversion ? " through inversion" : "") +
                            " has " + std::to_string(columns) + " columns " + design_options(rec, inversion) +
                            ", a window holds at most " + std::to_string(samples) + " samples");
  }
  // Interval weights: the window noise is what the filters in use leave of
  // the samples, and a window with no sample beyond them has none.
  if (rec.ind_weights_mode == 1 && rec.ind_interval_weights > 0 && used >= samples) {
    design_does_not_fit(ctx, rec,
                        "  the window noise of the interval weights needs more samples than the " +
                            std::to_string(used) + " columns of the filters in use " + design_options(rec, false) +
                            ", a window holds at most " + std::to_string(samples) + " samples");
  }
}

filter_settings make_filter_settings(const options_record& rec, const common_options& com,
                                     int32_t nmdata_window_max) {
  filter_settings s;
  s.freq_bands = rec.freq_bands;
  s.nmomegas = rec.nmomegas;
  s.nmomegas_design = rec.nmomegas_design;
  s.ind_interval_weights = rec.ind_interval_weights;
  s.nmdata_window_max = nmdata_window_max;
  s.twindow = static_cast<double>(rec.twindow);
  s.nr_filt_last = 2 * rec.nmomegas;
  s.power_drift = rec.power_drift;
  s.ind_filt_inversion = rec.ind_filt_inversion;
  s.norm_zfilt = rec.norm_zfilt;
  s.ind_filt_reuse = rec.ind_filt_reuse;
  s.ncol_used = rec.power_drift + s.nr_filt_last + 1;
  s.ncol_design = rec.power_drift + 2 * rec.nmomegas_design + 1;
  s.weights_noise = com.weights_noise;
  s.ind_weight_noise = com.ind_weight_noise;
  s.ind_filt_output = com.ind_filt_output;
  s.t_origin = com.t_origin;
  check_settings(s);
  return s;
}

filter_series filter_series_of(const data_series& ds, int32_t nm_channels) {
  filter_series d;
  d.yobs = ds.yobs;
  d.nmdata_max = ds.nmdata_max;
  d.thr_data = ds.thr_data;
  d.itime_corr = ds.itime_corr;
  d.nm_channels = nm_channels;
  return d;
}

void filter_outputs::allocate(const filter_settings& s, int32_t nchannels, int32_t nwaves) {
  nr_filt_last = s.nr_filt_last;
  nm_channels = nchannels;
  nmwaves_groups = nwaves;
  nmdata_window_max = std::max(s.nmdata_window_max, 1);
  ncol_design = s.ncol_design;
  allocate_array(filt_numbers, cells(nr_filt_last + 1, std::max(nchannels, 0)), 0.0f, names::numbers);
  allocate_array(filt_resp, 2 * cells(std::max(nwaves, 0), nr_filt_last + 1), 0.0f, names::resp);
  allocate_array(filt_coef_saved, cells(nmdata_window_max, ncol_design), 0.0, names::coef_saved);
}

double WINDOW_NOISE(noise_state& st, const filter_settings& s, const filter_series& data, const filter_window& win) {
  check_settings(s);
  const int32_t n = win.nr_data_last - win.nr_data_first + 1;
  if (win.nr_data_first < 1 || n < 1 || static_cast<std::size_t>(win.nr_data_last) > data.thr_data.size() ||
      static_cast<std::size_t>(win.nr_data_last) > data.itime_corr.size() ||
      static_cast<std::size_t>(win.nr_data_last) > data.yobs.size()) {
    throw std::invalid_argument("WINDOW_NOISE: window " + std::to_string(win.nr_window) + " with the data " +
                                std::to_string(win.nr_data_first) + " to " + std::to_string(win.nr_data_last) +
                                " lies outside the data series");
  }
  if (s.ind_interval_weights <= 0) return 0.0;
  const int32_t ncol = s.ncol_design;
  if (n > st.ld_rows) {
    st.ld_rows = std::max(n, s.nmdata_window_max);
    allocate_array(st.design, cells(st.ld_rows, ncol), 0.0, names::design);
    allocate_array(st.basis, cells(st.ld_rows, ncol), 0.0, names::basis);
    allocate_array(st.tau, static_cast<std::size_t>(st.ld_rows), 0.0, names::tau);
    allocate_array(st.normal, cells(ncol, ncol), 0.0, names::normal);
    allocate_array(st.rtri, cells(ncol, ncol), 0.0, names::rtri);
  }
  const float* y = &data.yobs[static_cast<std::size_t>(win.nr_data_first - 1)];
  const int32_t dof = n - s.ncol_used;
  if (win.nr_window_even >= 2 && st.have_saved && n == st.n_saved)
    return noise_of_basis(st.basis_saved, st.ld_saved, st.n_basis_saved, y, n, dof);
  filter_basis_work work{st.ld_rows, &st.design, &st.normal, &st.rtri, &st.basis, &st.tau};
  design_basis(work, s, data, win, n);
  if (win.nr_window_even == 1) {
    st.basis_saved = st.basis;
    st.ld_saved = st.ld_rows;
    st.n_saved = n;
    st.n_basis_saved = work.n_basis;
    st.have_saved = true;
  }
  return noise_of_basis(st.basis, st.ld_rows, work.n_basis, y, n, dof);
}

void FILTERS(run_context& ctx, filter_state& st, const filter_settings& s, const filter_series& data,
             const wave_table& waves, const filter_window& win, filter_outputs& out, double& window_noise) {
  const int32_t nmwaves_groups = std::max(waves.nrwlast_allw - waves.nrwfirst_allw + 1, 0);
  const int32_t n = win.nr_data_last - win.nr_data_first + 1;
  if (win.nr_data_first < 1 || n < 1 || win.nr_data_last > data.nmdata_max ||
      static_cast<std::size_t>(win.nr_data_last) > data.thr_data.size() ||
      static_cast<std::size_t>(win.nr_data_last) > data.itime_corr.size() ||
      data.yobs.size() < static_cast<std::size_t>(data.nmdata_max) * static_cast<std::size_t>(data.nm_channels)) {
    throw std::invalid_argument("FILTERS: window " + std::to_string(win.nr_window) + " with the data " +
                                std::to_string(win.nr_data_first) + " to " + std::to_string(win.nr_data_last) +
                                " lies outside the data series of " + std::to_string(data.nmdata_max) + " data");
  }
  if (nmwaves_groups > 0 && (waves.nrwfirst_allw < 1 ||
                             static_cast<std::size_t>(waves.nrwlast_allw) > waves.wangv_waves.size())) {
    throw std::invalid_argument("FILTERS: grouped waves " + std::to_string(waves.nrwfirst_allw) + " to " +
                                std::to_string(waves.nrwlast_allw) + " lie outside the wave table of " +
                                std::to_string(waves.wangv_waves.size()) + " waves");
  }
  if (!st.started) start(ctx, st, s, data, nmwaves_groups, out);
  guard_sizes(ctx, st, data, nmwaves_groups, out, n);

  // Design, reuse the set in use, or bring the saved set back.  A window of
  // running number 0 is designed for its own sample times and not saved; the
  // evenly spaced windows after it take the saved set in every reuse mode.
  // A window whose length differs from that of the saved set is designed.
  const bool designing = win.nr_window_even <= 1 || !st.have_saved || n != st.n_rows_saved;
  if (designing) {
    design(ctx, st, s, data, waves, win, out, n);
    if (win.nr_window_even == 1) {
      save_set(st, out);
      if (s.ind_filt_output > 0) write_filter_design_files(ctx, st, s, win);
    } else {
      st.in_use_is_saved = false;
    }
  } else if (!(s.ind_filt_reuse > 1 && st.in_use_is_saved)) {
    restore_set(st, out);
  }

  // Filtered numbers of every channel slot.
  const int32_t P = st.P;
  const int32_t ld = st.ld_rows;
  for (int32_t c = 1; c <= data.nm_channels; ++c) {
    const float* y = &data.yobs[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(data.nmdata_max) +
                                static_cast<std::size_t>(win.nr_data_first - 1)];
    for (int32_t f = 0; f <= s.nr_filt_last; ++f) {
      const double* coef = &st.filt_coef[at(1, column_of_filter(f, P), ld)];
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += static_cast<double>(y[i]) * coef[i];
      out.numbers(f, c) = static_cast<float>(sum);
    }
  }

  // Window noise of channel 1: what the noise design leaves unexplained.
  // The divisor counts the columns in use only.
  window_noise = 0.0;
  if (s.ind_interval_weights > 0)
    window_noise = noise_of_basis(st.filt_basis, ld, st.n_basis, &data.yobs[static_cast<std::size_t>(win.nr_data_first - 1)],
                                  n, n - s.ncol_used);

  if (s.ind_filt_output > 0) write_filter_numbers(ctx, st, s, win, out);
}

}  // namespace qor

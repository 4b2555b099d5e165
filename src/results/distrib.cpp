// DISTRIB: chi-square test of residuals against a Gaussian, and the test of
// the residuals of the filtered numbers band by band.

#include "results/distrib.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/allocate.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/random.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// The upper 5 % points of chi-square, rounded to 0.1, for the degrees of
// freedom 100, 102, ... 150, then 200, 250, 300, 400, ... 1000, 1500, 2000,
// 3000.  Single precision, as tabulated.
struct chi_entry {
  int32_t df;
  float chi;
};
constexpr std::array<chi_entry, 39> chi_table{{
    {100, 124.3f},  {102, 126.6f},  {104, 128.8f},  {106, 131.0f},  {108, 133.3f},  {110, 135.5f},
    {112, 137.7f},  {114, 139.9f},  {116, 142.1f},  {118, 144.4f},  {120, 146.6f},  {122, 148.8f},
    {124, 151.0f},  {126, 153.2f},  {128, 155.4f},  {130, 157.6f},  {132, 159.8f},  {134, 162.0f},
    {136, 164.2f},  {138, 166.4f},  {140, 168.6f},  {142, 170.8f},  {144, 173.0f},  {146, 175.2f},
    {148, 177.4f},  {150, 179.6f},  {200, 234.0f},  {250, 287.9f},  {300, 341.4f},  {400, 447.6f},
    {500, 553.1f},  {600, 658.1f},  {700, 762.7f},  {800, 866.9f},  {900, 970.9f},  {1000, 1074.7f},
    {1500, 1591.2f}, {2000, 2105.2f}, {3000, 3128.5f},
}};

constexpr int32_t nm_steps = 50000;     // steps of the walk up to 5 s
constexpr double steps_per_s = 10000.0;  // the step is s / 10000

}  // namespace

distrib_table distrib_intervals(std::span<const double> sorted, int32_t m, double mean, double s, double target) {
  distrib_table tab;
  const double dx = s / steps_per_s;
  const double pi2 = 360.0 * (std::numbers::pi / 180.0);
  // The Gaussian density times the step, g(x_t) dx = exp(-u^2/2) / sqrt(2 pi)
  // / 10000 with u = x_t / s = t / 10000: the walk is done in units of s, so
  // the expected counts are the same for every trial width, and two widths
  // whose counts are alike give the same chi-square.
  const double unit_mass = static_cast<double>(m) / (std::sqrt(pi2) * steps_per_s);

  // The positive half axis: intervals 0, 1, ... (interval 0 closes at half
  // the target; it becomes the central interval once mirrored).
  std::vector<float> lo, up, ex;
  double running = 0.0;
  int32_t first_step = 0;
  for (int32_t t = 0; t <= nm_steps; ++t) {
    const double u = t / steps_per_s;
    const double count = std::exp(-u * u / 2.0) * unit_mass;
    if (t == 0) tab.e0 = count;
    running += count;
    const double threshold = lo.empty() ? target / 2.0 : target;
    if (IGELE(running, threshold) >= 0) {
      lo.push_back(static_cast<float>(first_step * dx));
      up.push_back(static_cast<float>(t * dx));
      ex.push_back(static_cast<float>(running));
      running = 0.0;
      first_step = t + 1;
    }
  }
  if (lo.empty()) {
    // Too few residuals for even the central interval: the whole half axis.
    lo.push_back(0.0f);
    up.push_back(0.0f);
    ex.push_back(0.0f);
  }
  ex.back() = static_cast<float>(ex.back() + running);
  up.back() = static_cast<float>(5.0 * s);

  // Mirror the half axis: interval 0 spans -upper(0) .. upper(0) and its
  // expected count counts the step at x = 0 once.
  const auto N = static_cast<int32_t>(lo.size()) - 1;
  tab.N = N;
  const auto size = static_cast<std::size_t>(2 * N + 1);
  tab.lower.assign(size, 0.0f);
  tab.upper.assign(size, 0.0f);
  tab.expected.assign(size, 0.0f);
  tab.observed.assign(size, 0.0f);
  tab.lower[tab.at(0)] = -up[0];
  tab.upper[tab.at(0)] = up[0];
  tab.expected[tab.at(0)] = static_cast<float>(2.0 * ex[0] - tab.e0);
  for (int32_t i = 1; i <= N; ++i) {
    const auto k = static_cast<std::size_t>(i);
    tab.lower[tab.at(i)] = lo[k];
    tab.upper[tab.at(i)] = up[k];
    tab.expected[tab.at(i)] = ex[k];
    tab.lower[tab.at(-i)] = -up[k];
    tab.upper[tab.at(-i)] = -lo[k];
    tab.expected[tab.at(-i)] = ex[k];
  }
  // Neighbouring intervals meet half-way between the steps that end and
  // begin them.
  for (int32_t i = -N; i <= N - 1; ++i) {
    const float mid = (tab.upper[tab.at(i)] + tab.lower[tab.at(i + 1)]) / 2.0f;
    tab.upper[tab.at(i)] = mid;
    tab.lower[tab.at(i + 1)] = mid;
  }

  // Counting: the values are sorted, so the interval index only grows;
  // everything from interval N on falls into interval N.
  int32_t i = -N;
  for (int32_t k = 0; k < m; ++k) {
    const double d = sorted[static_cast<std::size_t>(k)] - mean;
    while (i < N && !(d < tab.upper[tab.at(i)])) ++i;
    if (i == N) {
      tab.observed[tab.at(N)] += static_cast<float>(m - k);
      break;
    }
    tab.observed[tab.at(i)] += 1.0f;
  }

  tab.chi_square = 0.0;
  for (int32_t j = -N; j <= N; ++j) {
    const double e = tab.e(j), o = tab.o(j);
    tab.chi_square += (e - o) * (e - o) / e;
  }
  return tab;
}

double distrib_critical(int32_t n_int) {
  for (std::size_t t = 0; t + 1 < chi_table.size(); ++t) {
    const chi_entry a = chi_table[t], b = chi_table[t + 1];
    if (a.df <= n_int && n_int < b.df) {
      return a.chi + static_cast<double>(n_int - a.df) * (b.chi - a.chi) / static_cast<double>(b.df - a.df);
    }
  }
  // Outside the table: Wilson and Hilferty's cube-root approximation with
  // the 95 % point 1.644854 of the standard normal distribution.
  const double df = n_int > 0 ? n_int : 1;
  const double c = 2.0 / (9.0 * df);
  const double w = 1.0 - c + 1.644854 * std::sqrt(c);
  return df * w * w * w;
}

void DISTRIB(run_context& ctx, std::span<double> x, int32_t dim, int32_t n, int32_t unit, int32_t nm_int_dist,
             int32_t nm_resid_omit) {
  if (nm_int_dist < 1) {
    throw std::invalid_argument("DISTRIB: the number of intervals must be 1 or more, nm_int_dist = " +
                                std::to_string(nm_int_dist));
  }
  if (nm_resid_omit < 0) {
    throw std::invalid_argument("DISTRIB: the residuals skipped must be 0 or more, nm_resid_omit = " +
                                std::to_string(nm_resid_omit));
  }
  if (n < 0 || static_cast<std::size_t>(n) > x.size()) {
    throw std::invalid_argument("DISTRIB: " + std::to_string(n) + " residuals in an array of " +
                                std::to_string(x.size()));
  }
  static const fmt::format f_heading("(3A)");
  static const fmt::format f_row("(I5,30F12.4)");
  static const fmt::format f_empty("(A)");
  static const fmt::format f_count("(A,I6)");
  static const fmt::format f_widths("(A,F6.2,/,A,F6.2,A,F6.2,A,F6.2)");
  static const fmt::format f_mean("(A,F10.3)");
  static const fmt::format f_result("(2(A,F10.2))");
  const auto at = [](int32_t k) { return static_cast<std::size_t>(k - 1); };  // 1-based element of x

  // Thinning: x(1), x(1 + step), x(1 + 2 step), ... to the front (the step
  // in 64 bits: the residuals skipped may be any 32-bit count).
  const int64_t step = int64_t{nm_resid_omit} + 1;
  int32_t m = 0;
  for (int64_t k = 1; k <= n; k += step) x[at(++m)] = x[static_cast<std::size_t>(k - 1)];

  double mean = 0.0, sigma = 0.0;
  if (m > 0) {
    double sum = 0.0, sumsq = 0.0;
    for (int32_t k = 1; k <= m; ++k) {
      sum += x[at(k)];
      sumsq += x[at(k)] * x[at(k)];
    }
    mean = sum / m;
    // The variance may go negative through rounding (sigma NaN): such a set
    // is not tested, below.
    sigma = std::sqrt(sumsq / m - mean * mean);

    REAR_ONE(x, m);

    // Cut what lies beyond 30 sigma on either side; the mean and sigma keep
    // the values cut.
    const int32_t half = m / 2;
    int32_t j1 = 1, j2 = m;
    for (int32_t j = 1; j <= half; ++j) {
      if (x[at(j)] >= -30.0 * sigma) {
        j1 = j;
        break;
      }
    }
    for (int32_t j = m; j >= std::max(half, 1); --j) {
      if (x[at(j)] <= 30.0 * sigma) {
        j2 = j;
        break;
      }
    }
    GPI3(ctx, "jresid1,jresid2,nm_resid:", j1, j2, m);
    for (int32_t j = j1; j <= j2; ++j) x[at(j - j1 + 1)] = x[at(j)];
    m = j2 - j1 + 1;
  }

  WRITE(ctx, unit, f_heading, " nr_int   xcentral      xinta       xintb     x/sigma   ",
        "fr_obs_dens fr_exp_dens  PR_obs_dens PR_exp_dens  ", "fr_obs_nm  chi_sq_int");
  TEXT_DATE(ctx, "distribution of residuals:", unit);

  // Without spread there is no Gaussian to compare with.  Values all alike
  // leave a sigma of rounding noise (or NaN) and count as without spread.
  if (m == 0 || !(sigma > 0.0) || x[at(1)] == x[at(m)]) {
    WRITE(ctx, unit, f_count, "max (all) number of residuals:", dim);
    WRITE(ctx, unit, f_count, "number residuals used:", m);
    WRITE(ctx, unit, f_count, "number of intervals finally applied:", 0);
    return;
  }

  const std::span<const double> sorted(x.data(), static_cast<std::size_t>(m));
  const double target = std::max(static_cast<double>(m) / nm_int_dist, 10.0);

  // The width from 70 % to 120 % of sigma with the smallest chi-square; the
  // first of equal ones wins.
  double chi_best = 9.0e10;
  int32_t p_best = 70;
  for (int32_t p = 70; p <= 120; ++p) {
    const double s = sigma * p / 100.0;
    const distrib_table tab = distrib_intervals(sorted, m, mean, s, target);
    if (tab.chi_square < chi_best) {
      chi_best = tab.chi_square;
      p_best = p;
    }
  }
  const double s = sigma * p_best / 100.0;
  const distrib_table tab = distrib_intervals(sorted, m, mean, s, target);
  const int32_t N = tab.N;

  for (int32_t i = -N; i <= N; ++i) {
    const double lower = tab.lo(i), upper = tab.up(i), e = tab.e(i), o = tab.o(i);
    const double width = upper - lower;
    const double centre = (lower + upper) / 2.0;
    WRITE(ctx, unit, f_row, i, centre, lower, upper, centre / s, o / width, e / width, o / width / m, e / width / m, o,
          (e - o) * (e - o) / e);
  }
  const int32_t n_int = 2 * N + 1;
  WRITE(ctx, unit, f_empty, "");
  WRITE(ctx, unit, f_count, "max (all) number of residuals:", dim);
  WRITE(ctx, unit, f_count, "number residuals used:", m);
  WRITE(ctx, unit, f_count, "number of intervals finally applied:", n_int);
  WRITE(ctx, unit, f_widths, "initial sigma residuals= ", sigma, "sigma used= ", p_best / 100.0, "*", s, ", 3*sigma=",
        3.0 * s);
  WRITE(ctx, unit, f_mean, "mean of residual:", mean);
  WRITE(ctx, unit, f_mean, "expected number in one interval:", target);
  const double critical = distrib_critical(n_int);
  WRITE(ctx, 6, f_result, " chi square:", tab.chi_square, " critical chi-sq:", critical);
  WRITE(ctx, unit, f_result, " chi square:", tab.chi_square, " critical chi-sq:", critical);
}

bool distrib_due(int32_t nm_int_dist, int32_t nriteration, int32_t nm_iter, int32_t ind_weight_noise) {
  if (nm_int_dist <= 10) return false;
  return (nriteration == nm_iter && ind_weight_noise <= 1) || (nriteration > nm_iter && ind_weight_noise == 2);
}

void distrib_filtered_numbers(run_context& ctx, const filtered_residuals& res, int32_t nm_int_dist,
                              int32_t nm_resid_omit) {
  const int32_t nf = res.nr_filt_last;
  const int32_t nw = res.nmwindows;
  const bool fits = nf >= 0 && nf % 2 == 0 && nw >= 0 &&
                    res.resid_filt.size() >= static_cast<std::size_t>(nf + 1) * static_cast<std::size_t>(nw) &&
                    res.window_elim_flags.size() >= static_cast<std::size_t>(nw);
  if (!fits) {
    throw std::invalid_argument("distrib_filtered_numbers: resid_filt of " + std::to_string(res.resid_filt.size()) +
                                " and window_elim_flags of " + std::to_string(res.window_elim_flags.size()) +
                                " elements do not hold the sine/cosine pairs of " + std::to_string(nf + 1) +
                                " filters of " + std::to_string(nw) + " windows");
  }
  double t = 0.0;
  TIMESEC(ctx, ">start distribution of residuals:", t, 6);

  const auto r = [&](int32_t j, int32_t w) {
    return static_cast<double>(res.resid_filt[static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(nf + 1) +
                                              static_cast<std::size_t>(j)]);
  };
  const auto taken = [&](int32_t w) { return res.window_elim_flags[static_cast<std::size_t>(w - 1)] == 0; };
  // The lengths in 64 bits; the files show them as 32-bit counts.
  const int64_t dim_band = 2 * int64_t{nw};
  const int64_t dim_all = int64_t{nw} * nf;
  std::vector<double> band, all;
  allocate_array(band, static_cast<std::size_t>(std::max<int64_t>(dim_band, 1)), 0.0,
                 "the residuals of one band for the distribution test");
  allocate_array(all, static_cast<std::size_t>(std::max<int64_t>(dim_all, 1)), 0.0,
                 "the residuals of all bands for the distribution test");
  const auto shown = [](int64_t dim) { return static_cast<int32_t>(std::min<int64_t>(dim, std::numeric_limits<int32_t>::max())); };
  int32_t nm_all = 0;

  static const fmt::format f_nn("(I2.2)");
  for (int32_t b = 1; b <= (nf + 1) / 2; ++b) {
    const int32_t j = 2 * b - 1;
    const int32_t unit = open_in_folder_b(
        ctx, concat({"distrib_fn", fmt::write_internal(f_nn, 2, std::vector<fmt::item>{fmt::item(b)}), ".dat "}));
    int32_t nm_band = 0;
    for (int32_t jj = j; jj <= j + 1; ++jj) {
      for (int32_t w = 1; w <= nw; ++w) {
        if (!taken(w)) continue;
        band[static_cast<std::size_t>(nm_band++)] = r(jj, w);
        all[static_cast<std::size_t>(nm_all++)] = r(jj, w);
      }
    }
    DISTRIB(ctx, band, shown(dim_band), nm_band, unit, nm_int_dist, nm_resid_omit);
  }
  const int32_t unit = open_in_folder_b(ctx, "distrib_fn_all.dat ");
  DISTRIB(ctx, all, shown(dim_all), nm_all, unit, nm_int_dist, nm_resid_omit);
}

}  // namespace qor

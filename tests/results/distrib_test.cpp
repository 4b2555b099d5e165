// DISTRIB: the chi-square test of residuals against a Gaussian, checked
// against counts made by hand in intervals from the normal distribution
// function (std::erfc), the chi-square quantiles, and the file layout.

#include "results/distrib.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/io.hpp"
#include "shared/random.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::lines_of;

double Phi(double u) { return 0.5 * std::erfc(-u / std::sqrt(2.0)); }

// The u with Phi(u) = p, by bisection.
double Phi_inv(double p) {
  double a = -10.0, b = 10.0;
  for (int k = 0; k < 200; ++k) {
    const double c = (a + b) / 2.0;
    (Phi(c) < p ? a : b) = c;
  }
  return (a + b) / 2.0;
}

// The Wilson-Hilferty 95 % point of chi-square.
double wilson_hilferty(double df) {
  const double c = 2.0 / (9.0 * df);
  return df * std::pow(1.0 - c + 1.644854 * std::sqrt(c), 3.0);
}

std::vector<double> gaussian(int n, int32_t seed, double scale = 1.0, double shift = 0.0) {
  random_state st;
  int32_t idum = seed;
  std::vector<double> v;
  for (int k = 0; k < n; ++k) v.push_back(shift + scale * GASDEV(st, idum));
  return v;
}

struct distrib_run {
  std::vector<std::string> file;  // lines of the distribution file
  std::string console;
};

distrib_run run_distrib(std::vector<double> x, int32_t dim, int32_t nm_int_dist, int32_t nm_resid_omit,
                        int32_t n = -1) {
  test::temp_folder dir;
  test::console_fixture fx;
  const int32_t unit = OPEN(fx.ctx, "out", "distribution.dat ");
  DISTRIB(fx.ctx, x, dim, n < 0 ? static_cast<int32_t>(x.size()) : n, unit, nm_int_dist, nm_resid_omit);
  fx.ctx.close_all();
  return {lines_of(test::read_file("distribution.dat")), fx.console.str()};
}

// The line that begins with `label`, or "" when there is none.
std::string line_with(const std::vector<std::string>& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.rfind(label, 0) == 0) return l;
  return "";
}
double number_after(const std::string& line, const std::string& label) { return std::stod(line.substr(label.size())); }

// Fixed-point and integer fields formatted independently of the program's
// format engine.
std::string field(const char* conversion, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, conversion, v);
  return buf;
}
std::string i6(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%6d", v);
  return buf;
}

const std::string heading =
    " nr_int   xcentral      xinta       xintb     x/sigma   fr_obs_dens fr_exp_dens  PR_obs_dens PR_exp_dens  "
    "fr_obs_nm  chi_sq_int";
const std::string title = "distribution of residuals 14.12.2026, 09h 05m 07sec";

// Thinning keeps x(1), x(1 + step), ...; the values k^2 tell which were kept.
TEST(DistribTest, ThinningKeepsEveryStepthResidual) {
  struct thin_case {
    int32_t omit, used;
    double mean;
  };
  const thin_case cases[] = {
      {0, 10, 38.5},                                // all of 1, 4, ..., 100
      {1, 5, (1 + 9 + 25 + 49 + 81) / 5.0},        // 1st, 3rd, 5th, ...
      {2, 4, (1 + 16 + 49 + 100) / 4.0},           // 1st, 4th, 7th, 10th
      {4, 2, (1 + 36) / 2.0},                       // 1st, 6th
  };
  std::vector<double> x;
  for (int k = 1; k <= 10; ++k) x.push_back(k * k);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.omit);
    const distrib_run r = run_distrib(x, 10, 100, c.omit);
    EXPECT_EQ(line_with(r.file, "number residuals used:"), "number residuals used:" + i6(c.used));
    EXPECT_NEAR(number_after(line_with(r.file, "mean of residual:"), "mean of residual:"), c.mean, 5e-4);
  }
}

// One value beyond 30 sigma is cut, but the mean and sigma include it.
TEST(DistribTest, OutlierBeyondThirtySigmaIsCut) {
  struct cut_case {
    double outlier;
    const char* print;  // the labelled print of the cut
  };
  const cut_case cases[] = {
      {200.0, " jresid1,jresid2,nm_resid:      1    999   1000"},
      {-200.0, " jresid1,jresid2,nm_resid:      2   1000   1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outlier);
    std::vector<double> x = gaussian(1000, -21);
    x[499] = c.outlier;
    double sum = 0, sumsq = 0;
    for (double v : x) sum += v, sumsq += v * v;
    const double mean = sum / 1000, sigma = std::sqrt(sumsq / 1000 - mean * mean);
    ASSERT_GT(std::fabs(c.outlier), 30.0 * sigma);
    const distrib_run r = run_distrib(x, 1000, 100, 0);
    EXPECT_NE(r.console.find(c.print), std::string::npos) << r.console;
    EXPECT_EQ(line_with(r.file, "number residuals used:"), "number residuals used:   999");
    EXPECT_NEAR(number_after(line_with(r.file, "mean of residual:"), "mean of residual:"), mean, 5e-4);
    EXPECT_NEAR(number_after(line_with(r.file, "initial sigma residuals= "), "initial sigma residuals= "), sigma, 5e-3);
  }
}

// The equiprobable intervals: the counts sum to m, the table is symmetric,
// each expected count is the Gaussian probability of its interval times m,
// and the number of intervals follows from m and the target count.
TEST(DistribTest, IntervalsAreEquiprobableAndSymmetric) {
  struct interval_case {
    int32_t m;
    double target;
    int32_t N;
  };
  const interval_case cases[] = {
      {1000, 10.0, 49},  // 5 + 49 x 10 of the half 500, the last 5 join interval 49
      {500, 10.0, 24},   // m / 100 = 5 raised to 10: about 50 intervals
      {200, 20.0, 4},
      {8, 10.0, 0},      // the half axis holds 4 < 5: one central interval
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    std::vector<double> x = gaussian(c.m, -4, 3.0, 1.0);
    std::sort(x.begin(), x.end());
    const double s = 2.7;
    const distrib_table tab = distrib_intervals(x, c.m, 1.0, s, c.target);
    // An interval closes at the first step that reaches its count, so it
    // may exceed it by up to the count of one step at the centre.
    const double step = c.m / (std::sqrt(2.0 * M_PI) * 10000.0);
    ASSERT_EQ(tab.N, c.N);
    double sum_o = 0.0;
    for (int32_t i = -tab.N; i <= tab.N; ++i) {
      sum_o += tab.o(i);
      EXPECT_EQ(tab.e(-i), tab.e(i));
      EXPECT_EQ(tab.lo(-i), -tab.up(i));
      if (i < tab.N) {
        EXPECT_EQ(tab.up(i), tab.lo(i + 1));
      }
      const double a = i == -tab.N ? -INFINITY : tab.lo(i) / s;
      const double b = i == tab.N ? INFINITY : tab.up(i) / s;
      EXPECT_NEAR(tab.e(i), c.m * (Phi(b) - Phi(a)), 2e-4 * c.m) << "interval " << i;
      if (i != 0 && std::abs(i) < tab.N) {
        EXPECT_NEAR(tab.e(i), c.target + step / 2.0, step / 2.0);
      }
    }
    EXPECT_EQ(sum_o, c.m);
    EXPECT_FLOAT_EQ(tab.up(tab.N), static_cast<float>(5.0 * s));
    if (tab.N > 0) {
      EXPECT_NEAR(tab.e(0), c.target, step);
    }
  }
}

// Counts made by hand: for every width from 70 % to 120 % of sigma the
// residuals are counted in the intervals, the chi-square is summed, and the
// first smallest one is the one written, with its width and its counts.  The
// limits and expected counts are either placed by hand from the inverse
// normal distribution (for a sample that keeps clear of them at every
// width, since the program's limits lie on steps of s/10000), or taken from
// distrib_intervals, whose limits are checked against Phi above.
struct hand_case {
  int32_t m, nm_int_dist;
  int32_t seed;
  double scale, shift;
  bool limits_by_hand;
};

struct hand_result {
  int32_t p_best = 0;
  double chi_best = 0.0;
  std::vector<double> observed;  // intervals -N..N at p_best
  double mean = 0.0, sigma = 0.0, target = 0.0;
  double margin = 1.0;  // smallest distance of a value from a limit, in units of s
};

// Upper limits of the intervals -N..N-1 in units of s, and the expected
// counts of -N..N, for m values and the count target per interval.
void limits_by_hand(double m, double target, std::vector<double>& u_lim, std::vector<double>& e) {
  // Cumulative counts of the upper limits on the half axis: target/2, then
  // steps of target while the half mass m/2 allows.
  std::vector<double> cum{target / 2.0};
  while (cum.back() + target <= m / 2.0) cum.push_back(cum.back() + target);
  const auto N = static_cast<int>(cum.size()) - 1;
  u_lim.clear();
  for (int i = N - 1; i >= 0; --i) u_lim.push_back(-Phi_inv(0.5 + cum[static_cast<std::size_t>(i)] / m));
  for (int i = 0; i < N; ++i) u_lim.push_back(Phi_inv(0.5 + cum[static_cast<std::size_t>(i)] / m));
  e.assign(static_cast<std::size_t>(2 * N + 1), 0.0);
  for (int i = -N; i <= N; ++i) {
    const double a = i == -N ? 0.0 : Phi(u_lim[static_cast<std::size_t>(i + N - 1)]);
    const double b = i == N ? 1.0 : Phi(u_lim[static_cast<std::size_t>(i + N)]);
    e[static_cast<std::size_t>(i + N)] = m * (b - a);
  }
}

hand_result by_hand(std::vector<double> x, int32_t nm_int_dist, bool by_hand_limits) {
  hand_result h;
  const auto m = static_cast<double>(x.size());
  double sum = 0, sumsq = 0;
  for (double v : x) sum += v, sumsq += v * v;
  h.mean = sum / m;
  h.sigma = std::sqrt(sumsq / m - h.mean * h.mean);
  h.target = std::max(m / nm_int_dist, 10.0);
  std::sort(x.begin(), x.end());
  h.chi_best = 9.0e10;
  for (int p = 70; p <= 120; ++p) {
    const double s = h.sigma * p / 100.0;
    std::vector<double> u_lim, e;  // limits in units of s for the hand limits, else in units of x
    if (by_hand_limits) {
      limits_by_hand(m, h.target, u_lim, e);
    } else {
      const distrib_table tab = distrib_intervals(x, static_cast<int32_t>(x.size()), h.mean, s, h.target);
      for (int32_t i = -tab.N; i < tab.N; ++i) u_lim.push_back(tab.up(i));
      for (int32_t i = -tab.N; i <= tab.N; ++i) e.push_back(tab.e(i));
    }
    std::vector<double> o(e.size(), 0.0);
    for (double v : x) {
      const double d = by_hand_limits ? (v - h.mean) / s : v - h.mean;
      std::size_t k = 0;
      while (k < u_lim.size() && d >= u_lim[k]) ++k;
      o[k] += 1.0;
      if (by_hand_limits)
        for (double u : u_lim) h.margin = std::min(h.margin, std::fabs(d - u));
    }
    double chi = 0.0;
    for (std::size_t k = 0; k < e.size(); ++k) chi += (e[k] - o[k]) * (e[k] - o[k]) / e[k];
    // With limits by hand the expected counts are exact, the program's
    // differ by the steps of the walk: a tolerance keeps equal counts equal.
    if (chi < h.chi_best - (by_hand_limits ? 1e-6 : 0.0)) {
      h.chi_best = chi;
      h.p_best = p;
      h.observed = o;
    }
  }
  return h;
}

TEST(DistribTest, ChiSquareAgainstCountsByHand) {
  const hand_case cases[] = {
      {40, 4, -19, 2.0, 3.0, true},     // 3 intervals, expected 15, 10, 15
      {40, 4, -5, 0.1, -7.0, true},
      {200, 10, -9, 0.5, -1.0, false},  // 9 intervals, expected 30, 20 x 7, 30
      {120, 100, -8, 1.0, 0.0, false},  // target 10: 11 intervals, expected 15, 10 x 9, 15
      {1000, 100, -3, 4.0, 0.5, false}, // 99 intervals
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    const std::vector<double> x = gaussian(c.m, c.seed, c.scale, c.shift);
    const hand_result h = by_hand(x, c.nm_int_dist, c.limits_by_hand);
    if (c.limits_by_hand) {
      ASSERT_GT(h.margin, 5e-4);
    }
    const distrib_run r = run_distrib(x, 2 * c.m, c.nm_int_dist, 0);

    const auto n_int = static_cast<int32_t>(h.observed.size());
    const int32_t N = (n_int - 1) / 2;
    ASSERT_EQ(r.file.size(), static_cast<std::size_t>(2 + n_int + 1 + 3 + 2 + 2 + 1));
    EXPECT_EQ(r.file[0], heading);
    EXPECT_EQ(r.file[1], title);
    for (int32_t i = -N; i <= N; ++i) {
      const std::string& row = r.file[static_cast<std::size_t>(2 + i + N)];
      ASSERT_EQ(row.size(), 5u + 10u * 12u);
      EXPECT_EQ(std::stoi(row.substr(0, 5)), i);
      EXPECT_EQ(std::stod(row.substr(5 + 8 * 12, 12)), h.observed[static_cast<std::size_t>(i + N)]) << "interval " << i;
    }
    const std::size_t k = static_cast<std::size_t>(2 + n_int);
    EXPECT_EQ(r.file[k], "");
    EXPECT_EQ(r.file[k + 1], "max (all) number of residuals:" + i6(2 * c.m));
    EXPECT_EQ(r.file[k + 2], "number residuals used:" + i6(c.m));
    EXPECT_EQ(r.file[k + 3], "number of intervals finally applied:" + i6(n_int));
    const double s = h.sigma * h.p_best / 100.0;
    EXPECT_EQ(r.file[k + 4], "initial sigma residuals= " + field("%6.2f", h.sigma));
    EXPECT_EQ(r.file[k + 5], "sigma used= " + field("%6.2f", h.p_best / 100.0) + "*" + field("%6.2f", s) +
                                 ", 3*sigma=" + field("%6.2f", 3.0 * s));
    EXPECT_EQ(r.file[k + 6], "mean of residual:" + field("%10.3f", h.mean));
    EXPECT_EQ(r.file[k + 7], "expected number in one interval:" + field("%10.3f", h.target));
    const std::string result = r.file[k + 8];
    ASSERT_EQ(result.size(), 12u + 10u + 17u + 10u);
    EXPECT_EQ(result.substr(0, 12), " chi square:");
    EXPECT_EQ(result.substr(22, 17), " critical chi-sq:");
    EXPECT_NEAR(std::stod(result.substr(12, 10)), h.chi_best, 0.011);
    EXPECT_EQ(result.substr(39, 10), field("%10.2f", distrib_critical(n_int)));
    EXPECT_NE(r.console.find(result), std::string::npos);
  }
}

// The critical chi-square: interpolated in the table of 95 % points, and by
// Wilson and Hilferty's approximation outside it.
TEST(DistribTest, CriticalChiSquare) {
  struct crit_case {
    int32_t n_int;
    double critical;
  };
  const crit_case cases[] = {
      {101, 125.45},                      // 124.3 + (126.6 - 124.3) / 2
      {149, 178.5},                       // between 177.4 and 179.6
      {199, 179.6 + 49 * 54.4 / 50},      // between 150 and 200
      {1001, 1074.7 + 516.5 / 500},       // between 1000 and 1500
      {2999, 2105.2 + 999 * 1023.3 / 1000},
      {99, wilson_hilferty(99)},          // below the table
      {3000, wilson_hilferty(3000)},      // the last entry only bounds the table
      {3001, wilson_hilferty(3001)},
      {1, wilson_hilferty(1)},
  };
  for (const auto& c : cases) EXPECT_NEAR(distrib_critical(c.n_int), c.critical, 2e-4) << c.n_int;
  EXPECT_NEAR(wilson_hilferty(100), 124.34, 0.005);
  EXPECT_NEAR(wilson_hilferty(3000), 3128.5, 0.05);
  // Against the quantiles themselves: within the rounding of the table in
  // the dense part, within the interpolation error beyond it.
  for (int32_t n = 101; n < 150; n += 2) EXPECT_NEAR(distrib_critical(n), wilson_hilferty(n), 0.06) << n;
  for (int32_t n = 151; n < 3000; n += 2) EXPECT_NEAR(distrib_critical(n), wilson_hilferty(n), 0.6) << n;
}

// Sets without spread are not tested: the file holds the heading, the
// title and the three count lines.
TEST(DistribTest, SetsWithoutSpread) {
  struct flat_case {
    const char* what;
    std::vector<double> x;
    int32_t n, omit, used;
  };
  const flat_case cases[] = {
      {"empty", {0.0}, 0, 0, 0},
      {"one value", {2.5}, 1, 0, 1},
      {"thinned to one", {1.0, 2.0, 3.0, 4.0, 5.0}, 5, 10, 1},
      {"all alike", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 7, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const distrib_run r = run_distrib(c.x, 50, 100, c.omit, c.n);
    const std::vector<std::string> expect{
        heading, title, "max (all) number of residuals:    50", "number residuals used:" + i6(c.used),
        "number of intervals finally applied:     0"};
    EXPECT_EQ(r.file, expect);
    EXPECT_EQ(r.console.find("chi square"), std::string::npos);
  }
}

// Eight residuals (four windows of one band): too few for the target of 10,
// so one interval holds them all.
TEST(DistribTest, TooFewResidualsGiveOneInterval) {
  const distrib_run r = run_distrib({0.3, -1.2, 0.8, 2.1, -0.4, -0.9, 1.5, -0.2}, 8, 100, 0);
  ASSERT_EQ(r.file.size(), 2u + 1u + 1u + 3u + 2u + 2u + 1u);
  EXPECT_EQ(std::stoi(r.file[2].substr(0, 5)), 0);
  EXPECT_EQ(std::stod(r.file[2].substr(5 + 8 * 12, 12)), 8.0);
  EXPECT_EQ(r.file[6], "number of intervals finally applied:     1");
  EXPECT_NEAR(std::stod(r.file[11].substr(12, 10)), 0.0, 0.005);
}

TEST(DistribTest, RefusesBadArguments) {
  test::console_fixture fx;
  std::vector<double> x{1.0, 2.0};
  EXPECT_THROW(DISTRIB(fx.ctx, x, 2, 2, 6, 0, 0), std::invalid_argument);
  EXPECT_THROW(DISTRIB(fx.ctx, x, 2, 2, 6, 100, -1), std::invalid_argument);
  EXPECT_THROW(DISTRIB(fx.ctx, x, 2, 3, 6, 100, 0), std::invalid_argument);
}

TEST(DistribTest, DueInTheLastRegularOrTheWeightedPass) {
  struct due_case {
    int32_t nm_int_dist, nriteration, nm_iter, ind_weight_noise;
    bool due;
  };
  const due_case cases[] = {
      {100, 2, 2, 0, true},  {100, 2, 2, 1, true},  {100, 2, 2, 2, false}, {100, 3, 2, 2, true},
      {100, 3, 2, 1, false}, {100, 1, 2, 0, false}, {10, 2, 2, 0, false},  {11, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(distrib_due(c.nm_int_dist, c.nriteration, c.nm_iter, c.ind_weight_noise), c.due)
        << c.nm_int_dist << " " << c.nriteration << " " << c.nm_iter << " " << c.ind_weight_noise;
  }
}

// The band files take the sine residuals of the windows in use, then their
// cosine residuals; the all-bands file takes the bands one after the other.
TEST(DistribTest, FilteredNumbersBandByBand) {
  test::temp_folder dir;
  test::console_fixture fx;
  std::filesystem::create_directories("outb");
  fx.ctx.fname_out = pad("outb\\", 80);
  fx.ctx.nr_fname_pos = 6;
  const int32_t nr_filt_last = 4, nmwindows = 6;
  std::vector<float> resid((nr_filt_last + 1) * nmwindows);
  for (int w = 1; w <= nmwindows; ++w)
    for (int j = 0; j <= nr_filt_last; ++j) {
      resid[static_cast<std::size_t>((w - 1) * (nr_filt_last + 1) + j)] = 10.0f * j + w;
    }
  const std::vector<int32_t> flags{0, 1, 0, 0, 2, 0};  // windows 1, 3, 4, 6 in use
  distrib_filtered_numbers(fx.ctx, {resid, nr_filt_last, nmwindows, flags}, 100, 1);
  fx.ctx.close_all();

  struct file_case {
    const char* name;
    int dim, used;
    double mean;  // of every second value
  };
  const file_case files[] = {
      {"outb/distrib_fn01.dat", 12, 4, (11 + 14 + 21 + 24) / 4.0},
      {"outb/distrib_fn02.dat", 12, 4, (31 + 34 + 41 + 44) / 4.0},
      {"outb/distrib_fn_all.dat", 24, 8, (11 + 14 + 21 + 24 + 31 + 34 + 41 + 44) / 8.0},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(std::filesystem::exists(f.name));
    const std::vector<std::string> lines = lines_of(test::read_file(f.name));
    EXPECT_EQ(line_with(lines, "max (all) number of residuals:"), "max (all) number of residuals:" + i6(f.dim));
    EXPECT_EQ(line_with(lines, "number residuals used:"), "number residuals used:" + i6(f.used));
    EXPECT_NEAR(number_after(line_with(lines, "mean of residual:"), "mean of residual:"), f.mean, 5e-4);
  }
  EXPECT_NE(fx.console.str().find(">start distribution of residuals, time:"), std::string::npos) << fx.console.str();
}

}  // namespace
}  // namespace qor

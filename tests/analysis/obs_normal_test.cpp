// The layout of the unknowns, the summation of rows into the packed normal
// equations, the tidal columns of a row, the weekday slots and the
// re-solution SOLVITER on a small store.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "analysis/solviter.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

TEST(ObsLayout, KindsFollowEachOtherWithoutGaps) {
  unknowns_counts c;
  c.nmgroups = 13;
  c.nm_added_groups = 2;
  c.nm_unkn_mch = 6;
  c.nm_zpol_segments = 2;
  c.nm_zpolyn = 3;
  c.nm_zfreq = 2;
  c.nm_zfreq_segments = 1;
  c.nm_z_regr = 1;
  c.running_pair = true;
  const unknowns_layout l = make_unknowns_layout(c);
  EXPECT_EQ(l.nrx_tidal_last, 26);
  EXPECT_EQ(l.nrx_mch_first, 27);
  EXPECT_EQ(l.nrx_mch_last, 32);
  EXPECT_EQ(l.nrx_zpol_first, 33);
  EXPECT_EQ(l.nrx_zpol_last, 38);
  EXPECT_EQ(l.nrx_zfreq_first, 39);
  EXPECT_EQ(l.nrx_zfreq_last, 42);
  EXPECT_EQ(l.nrx_zreg_first, 43);
  EXPECT_EQ(l.nrx_zreg_last, 43);
  EXPECT_EQ(l.mxall, 43);
  EXPECT_EQ(l.nrx_nontid_first, 44);
  EXPECT_EQ(l.nrx_nontid_last, 45);
  EXPECT_EQ(l.nunkn, 45);
  EXPECT_EQ(l.npacked, 45 * 46 / 2);

  // Tidal groups only: empty ranges, the running pair empty at mxall.
  unknowns_counts t;
  t.nmgroups = 4;
  const unknowns_layout m = make_unknowns_layout(t);
  EXPECT_EQ(m.mxall, 8);
  EXPECT_EQ(m.nunkn, 8);
  EXPECT_EQ(m.nrx_mch_first, 9);
  EXPECT_EQ(m.nrx_mch_last, 8);
  EXPECT_EQ(m.nrx_nontid_first, 9);
  EXPECT_EQ(m.nrx_nontid_last, 8);
}

// One window, two unknowns, by hand: rows (2, 1) and (0, 2) with right
// sides 3 and 2 give N = (4, 2; 2, 5), A'y = (6, 7), y'y = 13, and the
// solution x = (1, 1) with a residual sum of 0.
TEST(ObsNormal, TwoRowsByHand) {
  std::vector<double> nmat(3, 0.0), aty(2, 0.0);
  double yty = 0.0;
  const float r1[] = {2.0F, 1.0F};
  const float r2[] = {0.0F, 2.0F};
  {
    normal_rows sums(2, nmat, aty, yty);
    sums.add(r1, 3.0);
    sums.add(r2, 2.0);
  }
  EXPECT_DOUBLE_EQ(nmat[0], 4.0);  // (1,1)
  EXPECT_DOUBLE_EQ(nmat[1], 2.0);  // (1,2)
  EXPECT_DOUBLE_EQ(nmat[2], 5.0);  // (2,2)
  EXPECT_DOUBLE_EQ(aty[0], 6.0);
  EXPECT_DOUBLE_EQ(aty[1], 7.0);
  EXPECT_DOUBLE_EQ(yty, 13.0);

  test::console_fixture f;
  invmat_state inv;
  std::vector<double> rtri(3), x(2), msd(2);
  int32_t ill = 0;
  double err = 0.0, aic = 0.0;
  INVMAT_1D(f.ctx, inv, rtri_layout{}, nmat, aty, rtri, ill, 2, 3, 2, x, yty, err, msd, 4, 0, aic, M_PI / 180.0);
  EXPECT_EQ(ill, 0);
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 1.0, 1e-14);
  EXPECT_NEAR(yty, 0.0, 1e-12);
}

// The tidal columns of one filter for two grouped waves and one ungrouped.
TEST(ObsNormal, TidalColumnsByKindOfWindowAndFilter) {
  wave_table waves(4);
  waves.nmwaves = 3;
  waves.nrwfirst_allw = 1;
  waves.nrwlast_allw = 3;
  waves.group_of_wave = {1, 1, 0, 0};
  waves.ac_waves = {2.0F, 3.0F, 100.0F, 0.0F};
  waves.as_waves = {5.0F, 7.0F, 100.0F, 0.0F};
  filter_outputs fo;
  fo.nr_filt_last = 2;
  fo.nmwaves_groups = 3;
  fo.filt_resp.assign(3 * 3 * 2, 0.0F);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 0; j <= 2; ++j) {
      fo.resp(i, j, 1) = 0.5F * static_cast<float>(i + j);   // C
      fo.resp(i, j, 2) = 0.25F * static_cast<float>(i - j);  // S
    }
  struct row_case {
    int32_t j;
    bool even;
    float x, y;
  };
  // Wave 1: P 2, Q 5; wave 2: P 3, Q 7.
  const row_case cases[] = {
      // j 1 even window: x -SQ, y +SP; S(1,1) = 0, S(2,1) = 0.25
      {1, true, -(0.25F * 7.0F), 0.25F * 3.0F},
      // j 2 even window: x +CP, y +CQ; C(1,2) = 1.5, C(2,2) = 2
      {2, true, 1.5F * 2.0F + 2.0F * 3.0F, 1.5F * 5.0F + 2.0F * 7.0F},
      // j 2 uneven window: x CP - SQ, y CQ + SP; S(1,2) = -0.25, S(2,2) = 0
      {2, false, 1.5F * 2.0F + 0.25F * 5.0F + 2.0F * 3.0F, 1.5F * 5.0F - 0.25F * 2.0F + 2.0F * 7.0F},
  };
  for (const row_case& c : cases) {
    std::vector<float> row(4, 0.0F);
    tidal_columns(waves).add(row.data(), 0, c.j, c.j, waves, fo, c.even);
    EXPECT_FLOAT_EQ(row[0], c.x) << c.j << c.even;
    EXPECT_FLOAT_EQ(row[1], c.y) << c.j << c.even;
    EXPECT_EQ(row[2], 0.0F);
  }
}

// The rows summed one by one, a rank-1 update each, as the normal
// equations are defined: the products of a column whose row value is 0 are
// skipped, A'y takes every row.
void sum_row_by_row(const std::vector<std::vector<float>>& rows, const std::vector<double>& y, int32_t m,
                    std::vector<double>& n, std::vector<double>& aty, double& yty) {
  for (std::size_t b = 0; b < rows.size(); ++b) {
    yty += y[b] * y[b];
    const std::vector<float>& r = rows[b];
    for (int32_t k = 1; k <= m; ++k) {
      const double rk = r[static_cast<std::size_t>(k - 1)];
      aty[static_cast<std::size_t>(k - 1)] += rk * y[b];
      if (rk == 0.0) continue;
      double* col = n.data() + (k * k - k) / 2;
      for (int32_t i = 1; i <= k; ++i) col[i - 1] += static_cast<double>(r[static_cast<std::size_t>(i - 1)]) * rk;
    }
  }
}

// Blocks of rows give the sums of the rows one by one, bit for bit, for
// every count of rows around the block size and for rows with zeros (whole
// columns of a row, and an infinite value beside a zero that must not
// reach the matrix).
TEST(ObsNormal, BlocksOfRowsSumLikeRowByRow) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-3.0F, 3.0F);
  for (const int32_t m : {1, 7, 8, 9, 23, 64}) {
    for (const int32_t nrows : {1, 31, 32, 33, 65, 100}) {
      const auto mm = static_cast<std::size_t>(m);
      std::vector<std::vector<float>> rows(static_cast<std::size_t>(nrows), std::vector<float>(mm));
      std::vector<double> y(static_cast<std::size_t>(nrows));
      for (std::size_t b = 0; b < rows.size(); ++b) {
        for (auto& v : rows[b]) v = u(gen) * std::pow(10.0F, static_cast<float>(b % 5) - 2.0F);
        if (b % 3 == 0) rows[b][b % mm] = 0.0F;
        if (b % 7 == 1 && m > 1) {
          rows[b][0] = std::numeric_limits<float>::infinity();  // only in column 1, whose
          rows[b][mm - 1] = 0.0F;                               // products with 0 are skipped
        }
        y[b] = u(gen);
      }
      std::vector<double> n1(static_cast<std::size_t>(m * (m + 1) / 2), 0.5), a1(static_cast<std::size_t>(m), 0.25);
      std::vector<double> n2 = n1, a2 = a1;
      double y1 = 1.0, y2 = 1.0;
      sum_row_by_row(rows, y, m, n1, a1, y1);
      {
        normal_rows sums(m, n2, a2, y2);
        for (std::size_t b = 0; b < rows.size(); ++b) sums.add(rows[b].data(), y[b]);
      }
      SCOPED_TRACE(testing::Message() << m << " unknowns, " << nrows << " rows");
      for (std::size_t p = 0; p < n1.size(); ++p) {
        if (std::isnan(n1[p])) {
          EXPECT_TRUE(std::isnan(n2[p])) << p;
        } else {
          EXPECT_EQ(n2[p], n1[p]) << p;
        }
      }
      for (std::size_t k = 0; k < a1.size(); ++k) {
        if (std::isnan(a1[k])) {
          EXPECT_TRUE(std::isnan(a2[k])) << k;
        } else {
          EXPECT_EQ(a2[k], a1[k]) << k;
        }
      }
      EXPECT_EQ(y2, y1);
    }
  }
}

// The tidal columns of all filters of a window at once equal those of each
// filter's row built on its own, wave after wave, bit for bit: groups of
// several runs, ungrouped waves between them, both kinds of window, and
// rows that already hold values.
TEST(ObsNormal, TidalColumnsOfAWindowLikeRowByRow) {
  const int32_t nw = 40, nr_filt_last = 12, nunkn = 2 * 5 + 3;
  wave_table waves(nw + 5);
  waves.nmwaves = nw;
  waves.nrwfirst_allw = 3;
  waves.nrwlast_allw = nw - 2;
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-2.0F, 2.0F);
  for (int32_t i = 1; i <= nw; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    waves.group_of_wave[k] = i % 9 == 0 ? 0 : 1 + (i / 4) % 5;  // groups 1..5 in runs, some come back
    waves.ac_waves[k] = u(gen) * 100.0F;
    waves.as_waves[k] = u(gen) * 100.0F;
  }
  filter_outputs fo;
  fo.nr_filt_last = nr_filt_last;
  fo.nmwaves_groups = waves.nrwlast_allw - waves.nrwfirst_allw + 1;
  fo.filt_resp.resize(static_cast<std::size_t>(fo.nmwaves_groups) * (nr_filt_last + 1) * 2);
  for (auto& v : fo.filt_resp) v = u(gen);
  for (const bool even : {true, false}) {
    std::vector<float> start(static_cast<std::size_t>(nunkn * (nr_filt_last + 1)));
    for (auto& v : start) v = u(gen);
    // Row by row, as the columns are defined.
    std::vector<float> expect = start;
    for (int32_t j = 0; j <= nr_filt_last; ++j) {
      float* row = expect.data() + static_cast<std::size_t>(j * nunkn);
      for (int32_t i = waves.nrwfirst_allw; i <= waves.nrwlast_allw; ++i) {
        const int32_t g = waves.group_of_wave[static_cast<std::size_t>(i - 1)];
        if (g == 0) continue;
        const int32_t ip = i - waves.nrwfirst_allw + 1;
        const float P = waves.ac_waves[static_cast<std::size_t>(i - 1)];
        const float Q = waves.as_waves[static_cast<std::size_t>(i - 1)];
        const float C = fo.resp(ip, j, 1), S = fo.resp(ip, j, 2);
        float& x = row[2 * g - 2];
        float& y = row[2 * g - 1];
        if (even && j % 2 == 1) {
          x -= S * Q;
          y += S * P;
        } else if (even) {
          x += C * P;
          y += C * Q;
        } else {
          x += C * P - S * Q;
          y += C * Q + S * P;
        }
      }
    }
    std::vector<float> got = start;
    tidal_columns tidal(waves);
    tidal.add(got.data(), nunkn, 0, nr_filt_last, waves, fo, even);
    EXPECT_EQ(got, expect) << (even ? "evenly spaced" : "not evenly spaced");
    // Filters 3 .. 7 alone, twice with the same responses.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<float> part = start;
      tidal.add(part.data() + 3 * nunkn, nunkn, 3, 7, waves, fo, even);
      for (int32_t j = 0; j <= nr_filt_last; ++j)
        for (int32_t k = 0; k < nunkn; ++k) {
          const auto at = static_cast<std::size_t>(j * nunkn + k);
          EXPECT_EQ(part[at], j >= 3 && j <= 7 ? expect[at] : start[at]) << j << " " << k;
        }
    }
  }
}

TEST(ObsNormal, WeekdaySlots) {
  struct wd_case {
    double thr;
    int32_t slot;
  };
  const wd_case cases[] = {
      {0.0, 7},          // 1900-01-01, a Monday
      {23.9, 7},
      {24.0, 1},         // 1900-01-02, Tuesday
      {-24.0, 6},        // 1899-12-31, Sunday
      {-1.0, 6},
      {1078200.0, 6},    // 2023-01-01, a Sunday: 44925 days = 7 x 6417 + 6
  };
  for (const wd_case& c : cases) {
    EXPECT_EQ(weekday_slot(c.thr), c.slot) << c.thr;
  }
}

TEST(Passes, LastPassAndOverlapFactor) {
  struct pass_case {
    int32_t nm_iter, ind_freq_weights, ind_weight_noise, last;
  };
  const pass_case passes[] = {{0, 0, 0, 0}, {2, 1, 0, 3}, {2, 0, 2, 3}, {1, 0, 1, 1}};
  for (const pass_case& c : passes)
    EXPECT_EQ(pass_last(c.nm_iter, c.ind_freq_weights, c.ind_weight_noise), c.last) << c.nm_iter;
  struct overlap_case {
    double twindow, shift;
    int32_t a75;
    double factor;
  };
  const overlap_case overlaps[] = {
      {48, 24, 1, std::sqrt(2.0)}, {36, 24, 1, std::sqrt(1.5)}, {24, 48, 1, 1.0}, {48, 24, 0, 1.0}};
  for (const overlap_case& c : overlaps)
    EXPECT_DOUBLE_EQ(overlap_factor(c.twindow, c.shift, c.a75), c.factor) << c.twindow << " " << c.shift;
}

// A store of random rows: the rebuild of SOLVITER equals the normal
// equations summed directly, an eliminated window drops nr_filt_last
// equations, and the weighted pass leaves the store weighted.
struct store_fixture {
  store_fixture() {
    unknowns_counts c;
    c.nmgroups = 2;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, 4, 6);
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(-1.0F, 1.0F);
    for (int32_t w = 1; w <= 6; ++w)
      for (int32_t j = 0; j <= 4; ++j) {
        for (int32_t k = 0; k < lay.nunkn; ++k) sol.row(j, w)[k] = u(gen);
        sol.rhs(j, w) = u(gen);
      }
  }
  // Direct sums over the windows kept and filters 1..4.
  void direct(std::vector<double>& n, std::vector<double>& aty, double& yty) const {
    n.assign(static_cast<std::size_t>(lay.npacked), 0.0);
    aty.assign(static_cast<std::size_t>(lay.nunkn), 0.0);
    yty = 0.0;
    for (int32_t w = 1; w <= 6; ++w) {
      if (sol.window_elim_flags[static_cast<std::size_t>(w - 1)] >= 1) continue;
      for (int32_t j = 1; j <= 4; ++j) {
        const float* r = sol.row(j, w);
        const double y = sol.rhs(j, w);
        yty += y * y;
        for (int32_t k = 1; k <= lay.mxall; ++k) {
          aty[static_cast<std::size_t>(k - 1)] += r[k - 1] * y;
          for (int32_t i = 1; i <= k; ++i)
            n[static_cast<std::size_t>((k * k - k) / 2 + i - 1)] += static_cast<double>(r[i - 1]) * r[k - 1];
        }
      }
    }
  }
  unknowns_layout lay;
  solution_record sol;
  test::console_fixture f;
  invmat_state inv;
};

TEST(Passes, SolviterRebuildsWithoutEliminatedWindows) {
  for (const int32_t eliminated : {0, 3}) {
    store_fixture s;
    if (eliminated > 0) s.sol.window_elim_flags[static_cast<std::size_t>(eliminated - 1)] = 2;
    std::vector<double> n, aty;
    double yty = 0.0;
    s.direct(n, aty, yty);
    solviter_options opt;
    SOLVITER(s.f.ctx, s.inv, s.lay, s.sol, opt, 1);
    for (std::size_t p = 0; p < n.size(); ++p) EXPECT_NEAR(s.sol.nmat_backup[p], n[p], 1e-12);
    EXPECT_EQ(s.sol.nm_obs_equations, eliminated > 0 ? 20 : 24);
    // The estimates solve the directly summed equations.
    for (int32_t i = 1; i <= s.lay.mxall; ++i) {
      double r = -aty[static_cast<std::size_t>(i - 1)];
      for (int32_t k = 1; k <= s.lay.mxall; ++k) r += n[static_cast<std::size_t>(JKAINV(i, k) - 1)] * s.sol.xunkn[static_cast<std::size_t>(k - 1)];
      EXPECT_NEAR(r, 0.0, 1e-10);
    }
  }
}

TEST(Passes, WeightedPassWeighsTheStoreInPlace) {
  store_fixture s;
  const float row_before = s.sol.row(2, 1)[1];
  const float rhs_before = s.sol.rhs(2, 1);
  solviter_options opt;
  opt.nm_iter = 1;
  opt.ind_freq_weights = 1;
  opt.weights_freq.fill(1.0);
  opt.weights_freq[2] = 0.5;
  opt.weights_noise.fill(1.0);
  s.sol.nriteration = 1;  // not yet the weighted pass
  SOLVITER(s.f.ctx, s.inv, s.lay, s.sol, opt, 1);
  EXPECT_EQ(s.sol.row(2, 1)[1], row_before);
  s.sol.nriteration = 2;
  SOLVITER(s.f.ctx, s.inv, s.lay, s.sol, opt, 1);
  EXPECT_FLOAT_EQ(s.sol.row(2, 1)[1], 0.5F * row_before);
  EXPECT_FLOAT_EQ(s.sol.rhs(2, 1), 0.5F * rhs_before);
  // Noise weights of mode 2 win over the frequency weights.
  store_fixture t;
  const float rhs_t = t.sol.rhs(3, 2);
  opt.ind_weight_noise = 2;
  opt.weights_noise[3] = 0.25;
  t.sol.nriteration = 2;
  SOLVITER(t.f.ctx, t.inv, t.lay, t.sol, opt, 1);
  EXPECT_FLOAT_EQ(t.sol.rhs(3, 2), 0.25F * rhs_t);
}

// The weight of a filter in the weighted pass by the switches: the noise
// weights enter only with ind_weight_noise 2 (computed from the residuals);
// with 1 the user's table already acts inside the filters, and the weighted
// pass of frequency weights must not multiply by it again.
TEST(Passes, NoiseWeightsOfMode1StayOutOfTheWeightedPass) {
  struct weight_case {
    int32_t ind_freq_weights, ind_weight_noise;
    float factor;  // of filter 3
  };
  const weight_case cases[] = {{1, 0, 0.5F}, {1, 1, 0.5F}, {0, 1, 1.0F}, {1, 2, 0.25F}, {0, 2, 0.25F}, {0, 0, 1.0F}};
  for (const weight_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ind_freq_weights) + " " + std::to_string(c.ind_weight_noise));
    solviter_options opt;
    opt.nm_iter = 1;
    opt.ind_freq_weights = c.ind_freq_weights;
    opt.ind_weight_noise = c.ind_weight_noise;
    opt.weights_freq.fill(1.0);
    opt.weights_freq[3] = 0.5;
    opt.weights_noise.fill(1.0);
    opt.weights_noise[3] = 0.25;
    EXPECT_FLOAT_EQ(static_cast<float>(pass_weight(opt, 3)), c.factor);
    EXPECT_EQ(pass_weight(opt, 2), 1.0);
    store_fixture s;
    const float rhs = s.sol.rhs(3, 4);
    const float row = s.sol.row(3, 4)[2];
    s.sol.nriteration = 2;  // the weighted pass
    SOLVITER(s.f.ctx, s.inv, s.lay, s.sol, opt, 1);
    EXPECT_FLOAT_EQ(s.sol.rhs(3, 4), c.factor * rhs);
    EXPECT_FLOAT_EQ(s.sol.row(3, 4)[2], c.factor * row);
  }
}

}  // namespace
}  // namespace qor

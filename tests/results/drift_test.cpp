// DRIFT and DRIFT_02: the drift polynomial of a data interval against exact
// polynomials, a least-squares fit solved by hand (Cramer's rule on the
// normal equations), the reuse of the saved design, and the edges of the
// record and of the arrays.

#include "results/drift.hpp"
#include "results/drift_02.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/random.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double t0 = 1.0e6;  // an epoch of realistic size, hours since 1900
constexpr double twindow = 24.0;
constexpr int32_t nmdata_window_max = 26;

// Hourly epochs t0, t0 + 1, ...; `gap_after` inserts `gap` hours after that
// datum (0: none).
std::vector<double> hourly(int n, int gap_after = 0, double gap = 0.0) {
  std::vector<double> t(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    t[static_cast<std::size_t>(k - 1)] = t0 + (k - 1) + (gap_after && k > gap_after ? gap : 0.0);
  }
  return t;
}

struct fit {
  double drift_const = 0.0, thr_mid = 0.0;
  std::vector<float> values = std::vector<float>(nmdata_window_max, -1.0f);
};

// The residuals of i1..i2 from the function f of the epoch.
template <class F>
std::vector<double> residuals_of(const std::vector<double>& t, int i1, int i2, F f) {
  std::vector<double> r;
  for (int k = i1; k <= i2; ++k) r.push_back(f(t[static_cast<std::size_t>(k - 1)]));
  return r;
}

fit run_drift(run_context& ctx, drift_state& st, const std::vector<double>& t, const std::vector<double>& r, int i1,
              int i2, int flag, int degree) {
  fit f;
  const auto n = static_cast<int32_t>(t.size());
  DRIFT(ctx, st, r, t, n, n, i1, i2, f.drift_const, f.thr_mid, flag, nmdata_window_max, f.values, twindow, degree);
  return f;
}

fit run_drift_02(run_context& ctx, drift_state& st, const std::vector<double>& t, const std::vector<double>& r,
                 int i1, int i2, int flag, int degree, double tstep_hours = 1.0) {
  fit f;
  const auto n = static_cast<int32_t>(t.size());
  DRIFT_02(ctx, st, r, t, n, n, i1, i2, f.drift_const, flag, nmdata_window_max, f.values, twindow, tstep_hours,
           degree);
  return f;
}

// A straight line a + b (t - t_mid) is reproduced, at the datum after the
// interval too: at the next datum of the record, or past the end of the
// record one spacing after the last sample.
struct line_case {
  const char* what;
  int n, gap_after;  // record of n hourly data, a gap of 3 h after datum gap_after
  int i1, i2, flag;
  double t_after;  // epoch of the row after the interval, hours from t0
};

TEST(DriftTest, StraightLineWithDegreeOne) {
  const line_case cases[] = {
      {"full window, datum after it", 60, 0, 1, 24, 1, 24.0},
      {"window before a gap", 60, 24, 1, 24, 0, 27.0},
      {"window ending the record", 24, 0, 1, 24, 0, 24.0},
      {"short interval ending the record", 30, 0, 21, 30, 0, 30.0},
      {"two samples", 10, 0, 4, 5, 0, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::console_fixture fx;
    drift_state st;
    const std::vector<double> t = hourly(c.n, c.gap_after, 3.0);
    const double t_mid = (t[static_cast<std::size_t>(c.i1 - 1)] + t[static_cast<std::size_t>(c.i2 - 1)]) / 2.0;
    const auto line = [&](double tt) { return 7.5 - 0.3 * (tt - t_mid); };
    const fit f = run_drift(fx.ctx, st, t, residuals_of(t, c.i1, c.i2, line), c.i1, c.i2, c.flag, 1);
    EXPECT_NEAR(f.drift_const, 7.5, 1e-10);
    EXPECT_DOUBLE_EQ(f.thr_mid, t_mid);
    const int L = c.i2 - c.i1 + 1;
    for (int r = 1; r <= L; ++r) {
      EXPECT_NEAR(f.values[static_cast<std::size_t>(r - 1)], line(t[static_cast<std::size_t>(c.i1 + r - 2)]), 2e-6)
          << "sample " << r;
    }
    EXPECT_NEAR(f.values[static_cast<std::size_t>(L)], line(t0 + c.t_after), 2e-6);
  }
}

// Degree 0: the constant and every value are the mean of the interval.
TEST(DriftTest, DegreeZeroGivesTheMean) {
  test::console_fixture fx;
  drift_state st;
  const std::vector<double> t = hourly(40);
  const std::vector<double> r{3.0, -1.0, 4.0, 1.0, -5.0, 9.0, 2.0, 6.0};  // mean 19/8
  const fit f = run_drift(fx.ctx, st, t, r, 11, 18, 0, 0);
  EXPECT_NEAR(f.drift_const, 19.0 / 8.0, 1e-12);
  for (int k = 0; k <= 8; ++k) EXPECT_FLOAT_EQ(f.values[static_cast<std::size_t>(k)], 19.0f / 8.0f);
}

// Determinant of a 3 x 3 matrix, for Cramer's rule.
double det3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// A parabola with Gaussian noise, fitted with degree 2: the coefficients
// from the normal equations in x = (t - t_mid) / 12, solved by Cramer's rule.
TEST(DriftTest, NoisyParabolaMatchesTheNormalEquationsSolvedByHand) {
  struct parabola_case {
    const char* what;
    int i1, i2;
  };
  const parabola_case cases[] = {{"full window", 1, 24}, {"second half", 12, 24}, {"odd window", 30, 54}};
  random_state rs;
  int32_t idum = -3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::console_fixture fx;
    drift_state st;
    const std::vector<double> t = hourly(60);
    const double t_mid = (t[static_cast<std::size_t>(c.i1 - 1)] + t[static_cast<std::size_t>(c.i2 - 1)]) / 2.0;
    std::vector<double> r;
    std::vector<double> x;
    for (int k = c.i1; k <= c.i2; ++k) {
      const double xx = (t[static_cast<std::size_t>(k - 1)] - t_mid) / 12.0;
      x.push_back(xx);
      r.push_back(2.0 + 1.5 * xx - 0.8 * xx * xx + 0.2 * GASDEV(rs, idum));
    }
    double n[3][3] = {}, b[3] = {};
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double p[3] = {1.0, x[k], x[k] * x[k]};
      for (int i = 0; i < 3; ++i) {
        b[i] += p[i] * r[k];
        for (int j = 0; j < 3; ++j) n[i][j] += p[i] * p[j];
      }
    }
    double coef[3];
    for (int col = 0; col < 3; ++col) {
      double m[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = j == col ? b[i] : n[i][j];
      coef[col] = det3(m) / det3(n);
    }
    const fit f = run_drift(fx.ctx, st, t, r, c.i1, c.i2, 0, 2);
    EXPECT_NEAR(f.drift_const, coef[0], 1e-10);
    const double x_after = (t[static_cast<std::size_t>(c.i2)] - t_mid) / 12.0;
    x.push_back(x_after);
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double expect = coef[0] + coef[1] * x[k] + coef[2] * x[k] * x[k];
      EXPECT_NEAR(f.values[k], expect, 2e-6) << "row " << k + 1;
    }
  }
}

// Hourly samples of a 24-hour window map to x = -23/24, -21/24, ... 23/24.
TEST(DriftTest, FullHourlyWindowMapsToOddTwentyFourths) {
  test::console_fixture fx;
  drift_state st;
  const std::vector<double> t = hourly(30);
  const std::vector<double> r(24, 1.0);
  run_drift(fx.ctx, st, t, r, 1, 24, 0, 1);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_DOUBLE_EQ(st.design(row, 1), 1.0);
    EXPECT_NEAR(st.design(row, 2), (-23.0 + 2.0 * (row - 1)) / 24.0, 1e-15) << row;
  }
  EXPECT_NEAR(st.design(25, 2), 25.0 / 24.0, 1e-15);  // the datum after the window
}

// DRIFT_02 on a full window has the centre of DRIFT; on the second half of a
// window (from its middle datum) it is centred 11.5 h after the middle datum,
// after the middle of the interval.
TEST(DriftTest, Drift02Centres) {
  test::console_fixture fx;
  const std::vector<double> t = hourly(60);
  random_state rs;
  int32_t idum = -11;
  std::vector<double> noise;
  for (int k = 0; k < 24; ++k) noise.push_back(GASDEV(rs, idum));
  drift_state a, b;
  const fit f1 = run_drift(fx.ctx, a, t, noise, 1, 24, 0, 1);
  const fit f2 = run_drift_02(fx.ctx, b, t, noise, 1, 24, 0, 1);
  EXPECT_NEAR(f2.drift_const, f1.drift_const, 1e-12);
  EXPECT_EQ(f2.values, f1.values);

  // Second half of the window 1..24: the middle datum is (1 + 24) div 2 = 12.
  drift_state c;
  const double centre = t[12 - 1] + 11.5;
  const auto line = [&](double tt) { return -4.0 + 0.25 * (tt - centre); };
  const fit f3 = run_drift_02(fx.ctx, c, t, residuals_of(t, 12, 24, line), 12, 24, 0, 1);
  EXPECT_NEAR(f3.drift_const, -4.0, 1e-10);
  EXPECT_NEAR(f3.values[13], line(t[24]), 2e-6);  // the datum after the window
}

// At the end of the record DRIFT_02 places the row after the interval one
// sampling interval after the last datum.
TEST(DriftTest, Drift02RowAfterTheEndOfTheRecord) {
  test::console_fixture fx;
  drift_state st;
  // Samples every 0.5 h; the record ends with datum 48.
  std::vector<double> t;
  for (int k = 0; k < 48; ++k) t.push_back(t0 + 0.5 * k);
  const double centre = t[36 - 1] + (twindow - 0.5) / 2.0;
  const auto line = [&](double tt) { return 1.0 + 2.0 * (tt - centre); };
  const fit f = run_drift_02(fx.ctx, st, t, residuals_of(t, 36, 48, line), 36, 48, 0, 1, 0.5);
  EXPECT_NEAR(f.drift_const, 1.0, 1e-9);
  EXPECT_NEAR(f.values[13], line(t[47] + 0.5), 1e-5);
}

// Evenly spaced windows: the first (flag 1) is designed and saved; a flag-0
// window in between designs for itself and leaves the copy; the next flagged
// window reuses the copy and gives the values of a fresh design at its
// samples, but its row after the interval is the saved one.
TEST(DriftTest, SavedDesignServesLaterEvenWindows) {
  test::console_fixture fx;
  // Window A = 1..24 with a gap of 3 h after it; B = 25..40 (flag 0);
  // C = 41..64, followed by a regular datum 65.
  const std::vector<double> t = hourly(70, 24, 3.0);
  random_state rs;
  int32_t idum = -5;
  const auto noise = [&](int L) {
    std::vector<double> v;
    for (int k = 0; k < L; ++k) v.push_back(GASDEV(rs, idum));
    return v;
  };
  const std::vector<double> ra = noise(24), rb = noise(16), rc = noise(24);

  drift_state st;
  run_drift(fx.ctx, st, t, ra, 1, 24, 1, 1);
  const std::vector<double> saved_design = st.design_saved;
  const fit fb = run_drift(fx.ctx, st, t, rb, 25, 40, 0, 1);
  EXPECT_EQ(st.design_saved, saved_design);
  const fit fc = run_drift(fx.ctx, st, t, rc, 41, 64, 2, 1);

  // Fresh designs of B and C in states of their own.
  drift_state fresh_b, fresh_c;
  const fit gb = run_drift(fx.ctx, fresh_b, t, rb, 25, 40, 0, 1);
  const fit gc = run_drift(fx.ctx, fresh_c, t, rc, 41, 64, 0, 1);
  EXPECT_EQ(fb.values, gb.values);
  EXPECT_NEAR(fc.drift_const, gc.drift_const, 1e-12);
  for (std::size_t r = 0; r < 24; ++r) EXPECT_NEAR(fc.values[r], gc.values[r], 1e-6) << "sample " << r + 1;

  // Row 25: the saved window's datum after it lay 3 h further out, so the
  // reused row extrapolates to x = (11.5 + 3 + 1)/12 rather than 12.5/12.
  const double slope = (gc.values[23] - gc.values[0]) / 23.0;  // per hour
  EXPECT_NEAR(fc.values[24], gc.drift_const + slope * 15.5, 1e-5);
  EXPECT_NEAR(gc.values[24], gc.drift_const + slope * 12.5, 1e-5);
  EXPECT_EQ(st.nm_even_calls, 2);
}

// DRIFT and DRIFT_02 keep states of their own: the saved design of one is
// not that of the other.
TEST(DriftTest, SeparateStatesForDriftAndDrift02) {
  test::console_fixture fx;
  const std::vector<double> t = hourly(60);
  const auto line = [](double tt) { return tt - t0; };
  drift_state sd, s2;
  const fit a = run_drift(fx.ctx, sd, t, residuals_of(t, 1, 24, line), 1, 24, 1, 1);
  const fit b = run_drift_02(fx.ctx, s2, t, residuals_of(t, 12, 24, line), 12, 24, 1, 1);
  EXPECT_NEAR(a.drift_const, 11.5, 1e-10);
  EXPECT_NEAR(b.drift_const, 11.0 + 11.5, 1e-10);
  EXPECT_EQ(sd.length_saved, 24);
  EXPECT_EQ(s2.length_saved, 13);
}

// A window of the largest length writes its row n + 1 inside the arrays; a
// window one longer is refused.
TEST(DriftTest, LargestWindowFitsTheRows) {
  test::console_fixture fx;
  const std::vector<double> t = hourly(40);
  drift_state st;
  const std::vector<double> r(26, 2.0);
  const fit f = run_drift(fx.ctx, st, t, r, 1, 25, 0, 0);
  EXPECT_FLOAT_EQ(f.values[25], 2.0f);
  EXPECT_THROW(run_drift(fx.ctx, st, t, r, 1, 26, 0, 0), std::invalid_argument);
  EXPECT_THROW(run_drift(fx.ctx, st, t, r, 0, 5, 0, 0), std::invalid_argument);
  EXPECT_THROW(run_drift(fx.ctx, st, t, r, 6, 5, 0, 0), std::invalid_argument);
  EXPECT_THROW(run_drift(fx.ctx, st, t, r, 1, 5, 0, 1), std::invalid_argument);  // another degree
}

// Degree 1 on a single sample: the normal matrix is singular in its second
// row; the message and the question appear, a blank answer goes on, any
// other ends the run.
TEST(DriftTest, SingularNormalMatrixAsksToContinue) {
  const std::vector<double> t = hourly(10);
  const std::vector<double> r{1.0};
  {
    test::console_fixture fx("\n");
    drift_state st;
    EXPECT_NO_THROW(run_drift(fx.ctx, st, t, r, 4, 4, 0, 1));
    const std::string out = fx.console.str();
    EXPECT_NE(out.find("  jwomegaill in ptpmat:     2"), std::string::npos) << out;
    EXPECT_NE(out.find("blank to continue or xxx to stop:"), std::string::npos) << out;
  }
  {
    test::console_fixture fx("xxx\n");
    drift_state st;
    EXPECT_THROW(run_drift(fx.ctx, st, t, r, 4, 4, 0, 1), planned_stop);
  }
}

}  // namespace
}  // namespace qor

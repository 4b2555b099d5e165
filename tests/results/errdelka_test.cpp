// ERRDELKA: amplitude, phase and their mean errors against hand values, the
// textbook propagation of the covariance through the Jacobian, and a
// Monte-Carlo sample of Gaussian pairs.

#include "results/errdelka.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "shared/random.hpp"

namespace qor {
namespace {

constexpr double deg2rad = std::numbers::pi / 180.0;

struct pair_result {
  double amplit, phase, msd_ampl, msd_phase;
};

// One pair in unknowns 1 and 2 with the 2 x 2 inverse (q11, q12; q12, q22)
// packed as (q11, q12, q22).
pair_result run_pair(double x, double y, double q11, double q22, double q12, double msd_factor = 1.0,
                     double errmsydata = 1.0) {
  const std::vector<double> xunkn{x, y};
  const std::vector<double> packed{q11, q12, q22};
  pair_result r{};
  ERRDELKA(msd_factor, xunkn, packed, deg2rad, errmsydata, 2, 3, 2, r.amplit, r.phase, r.msd_ampl, r.msd_phase);
  return r;
}

struct hand_case {
  const char* what;
  double x, y, q11, q22, q12, msd_factor, errmsydata;
  double amplit, phase, msd_ampl, msd_phase;
};

TEST(ErrdelkaTest, HandCases) {
  const double r2d = 180.0 / std::numbers::pi;
  const hand_case cases[] = {
      // what                        x      y     q11   q22  q12  factor err   A     phase  msd_A  msd_phase
      {"vanishing pair", 0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 90.0, 0.0, 0.0},
      {"zero cosine, sine +2", 0.0, 2.0, 1.0, 1.0, 0.0, 1.0, 1.0, 2.0, 90.0, 1.0, r2d / 2.0},
      {"zero cosine, sine -2", 0.0, -2.0, 1.0, 1.0, 0.0, 1.0, 1.0, 2.0, 90.0, 1.0, r2d / 2.0},
      {"tiny negative cosine", -1e-7, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0, std::hypot(1e-7, 1.0), 270.0, 1.0, r2d},
      {"first quadrant", 1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0, std::sqrt(2.0), -45.0, 1.0, r2d / std::sqrt(2.0)},
      {"second quadrant", -1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0, std::sqrt(2.0), 225.0, 1.0, r2d / std::sqrt(2.0)},
      {"third quadrant", -1.0, -1.0, 1.0, 1.0, 0.0, 1.0, 1.0, std::sqrt(2.0), 135.0, 1.0, r2d / std::sqrt(2.0)},
      {"fourth quadrant", 1.0, -1.0, 1.0, 1.0, 0.0, 1.0, 1.0, std::sqrt(2.0), 45.0, 1.0, r2d / std::sqrt(2.0)},
      {"3-4-5, unit inverse", 3.0, 4.0, 1.0, 1.0, 0.0, 1.0, 1.0, 5.0, -std::atan(4.0 / 3.0) * r2d, 1.0, r2d / 5.0},
      {"correlated pair", 1.0, 1.0, 1.0, 1.0, 0.5, 1.0, 1.0, std::sqrt(2.0), -45.0, std::sqrt(1.5), 0.5 * r2d},
      {"scale 2 x 1.5", 3.0, 4.0, 1.0, 1.0, 0.0, 2.0, 1.5, 5.0, -std::atan(4.0 / 3.0) * r2d, 3.0, 3.0 * r2d / 5.0},
      {"zero inverse", 3.0, 4.0, 0.0, 0.0, 0.0, 1.0, 1.0, 5.0, -std::atan(4.0 / 3.0) * r2d, 0.0, 0.0},
      {"negative variance sums", 3.0, 4.0, -1.0, -1.0, 0.0, 1.0, 1.0, 5.0, -std::atan(4.0 / 3.0) * r2d, -25.0, 360.0},
      {"tiny amplitude", 1e-5, 1e-5, 1.0, 1.0, 0.0, 1.0, 1.0, std::sqrt(2.0) * 1e-5, -45.0, 1.0, 360.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pair_result r = run_pair(c.x, c.y, c.q11, c.q22, c.q12, c.msd_factor, c.errmsydata);
    EXPECT_NEAR(r.amplit, c.amplit, 1e-12);
    EXPECT_NEAR(r.phase, c.phase, 1e-9);
    EXPECT_NEAR(r.msd_ampl, c.msd_ampl, 1e-12);
    EXPECT_NEAR(r.msd_phase, c.msd_phase, 1e-9);
  }
}

// Unknown 4 is the sine term of the second pair: the inverse is read at the
// packed positions 6 (3,3), 10 (4,4) and 9 (3,4).
TEST(ErrdelkaTest, ReadsThePackedInverseAtTheSecondPair) {
  std::vector<double> xunkn{9.0, 9.0, 3.0, 4.0, 9.0};
  std::vector<double> packed(15, 100.0);
  packed[6 - 1] = 1.0;   // Q11
  packed[10 - 1] = 4.0;  // Q22
  packed[9 - 1] = 0.5;   // Q12
  double a = 0, p = 0, ma = 0, mp = 0;
  ERRDELKA(1.0, xunkn, packed, deg2rad, 1.0, 5, 15, 4, a, p, ma, mp);
  const double va = 9.0 * 1.0 + 16.0 * 4.0 + 2.0 * 12.0 * 0.5;
  const double vp = 16.0 * 1.0 + 9.0 * 4.0 - 2.0 * 12.0 * 0.5;
  EXPECT_DOUBLE_EQ(a, 5.0);
  EXPECT_DOUBLE_EQ(ma, std::sqrt(va) / 5.0);
  EXPECT_DOUBLE_EQ(mp, std::sqrt(vp) / 25.0 / deg2rad);
}

// Random pairs and covariances against the Jacobian J Q J' of A and phi,
// with the phase from the two-argument arc tangent brought into (-90, 270].
TEST(ErrdelkaTest, AgreesWithJacobianPropagation) {
  random_state st;
  int32_t idum = -7;
  for (int trial = 0; trial < 200; ++trial) {
    const double x = 2.0 * GASDEV(st, idum), y = 2.0 * GASDEV(st, idum);
    // Q = L L' with a random lower triangle: symmetric positive definite.
    const double l11 = 0.1 + std::fabs(GASDEV(st, idum)), l21 = GASDEV(st, idum),
                 l22 = 0.1 + std::fabs(GASDEV(st, idum));
    const double q11 = l11 * l11, q12 = l11 * l21, q22 = l21 * l21 + l22 * l22;
    const double s = 0.01 + std::fabs(GASDEV(st, idum));
    const pair_result r = run_pair(x, y, q11, q22, q12, s, 1.0);

    const double a = std::hypot(x, y);
    const double ja[2] = {x / a, y / a};                // dA/dx, dA/dy
    const double jp[2] = {y / (a * a), -x / (a * a)};  // dphi/dx, dphi/dy, radians
    const auto quad = [&](const double* j) { return j[0] * j[0] * q11 + 2.0 * j[0] * j[1] * q12 + j[1] * j[1] * q22; };
    double phase = std::atan2(-y, x) / deg2rad;
    if (phase <= -90.0) phase += 360.0;
    const double msd_phase = s * std::sqrt(quad(jp)) / deg2rad;

    SCOPED_TRACE(trial);
    EXPECT_NEAR(r.amplit, a, 1e-12 * a);
    EXPECT_NEAR(r.phase, phase, 1e-9);
    EXPECT_NEAR(r.msd_ampl, s * std::sqrt(quad(ja)), 1e-10 * r.msd_ampl);
    EXPECT_NEAR(r.msd_phase, std::min(msd_phase, 360.0), 1e-9 * msd_phase);
  }
}

// Pairs drawn from N((x, y), s^2 Q) with small s: the sample deviations of
// the amplitude and the phase match the propagated mean errors.
TEST(ErrdelkaTest, MonteCarloDeviationsMatchTheMeanErrors) {
  const double x0 = 0.8, y0 = -0.5;
  const double q11 = 2.0, q12 = 0.6, q22 = 1.0, s = 0.01;
  const double l11 = std::sqrt(q11), l21 = q12 / l11, l22 = std::sqrt(q22 - l21 * l21);
  const pair_result expect = run_pair(x0, y0, q11, q22, q12, s, 1.0);

  random_state st;
  int32_t idum = -12345;
  const int n = 40000;
  double sa = 0, saa = 0, sp = 0, spp = 0;
  for (int i = 0; i < n; ++i) {
    const double z1 = GASDEV(st, idum), z2 = GASDEV(st, idum);
    const double x = x0 + s * l11 * z1, y = y0 + s * (l21 * z1 + l22 * z2);
    const pair_result r = run_pair(x, y, q11, q22, q12);
    sa += r.amplit, saa += r.amplit * r.amplit;
    sp += r.phase, spp += r.phase * r.phase;
  }
  const double dev_a = std::sqrt(saa / n - (sa / n) * (sa / n));
  const double dev_p = std::sqrt(spp / n - (sp / n) * (sp / n));
  // The standard error of a sample deviation of 40000 values is 0.35 %.
  EXPECT_NEAR(dev_a / expect.msd_ampl, 1.0, 0.02);
  EXPECT_NEAR(dev_p / expect.msd_phase, 1.0, 0.02);
}

TEST(ErrdelkaTest, RefusesAPairOutsideTheArrays) {
  const std::vector<double> xunkn{1.0, 2.0, 3.0};
  const std::vector<double> packed(6, 1.0);
  double a = 0, p = 0, ma = 0, mp = 0;
  struct bad {
    int32_t nunkn, npacked, nr_sin;
  };
  for (const bad b : {bad{3, 6, 1}, bad{3, 6, 4}, bad{3, 5, 3}, bad{4, 6, 2}, bad{3, 7, 2}}) {
    EXPECT_THROW(ERRDELKA(1.0, xunkn, packed, deg2rad, 1.0, b.nunkn, b.npacked, b.nr_sin, a, p, ma, mp),
                 std::invalid_argument)
        << b.nunkn << " " << b.npacked << " " << b.nr_sin;
  }
  EXPECT_NO_THROW(ERRDELKA(1.0, xunkn, packed, deg2rad, 1.0, 3, 6, 3, a, p, ma, mp));
}

}  // namespace
}  // namespace qor

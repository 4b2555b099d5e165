// Uniform and Gaussian deviates, synthetic noise, sorting.

#include "shared/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace qor {
namespace {

TEST(RAN1, MinimalStandardCheckValue) {
  // Park and Miller's check: 10000 steps from the seed 1 give 1043618065.
  // A restart takes 40 steps, every call one more.
  random_state st;
  int32_t idum = -1;
  for (int k = 0; k < 9960; ++k) RAN1(st, idum);
  EXPECT_EQ(idum, 1043618065);
}

TEST(RAN1, FirstValuesFromSeedZero) {
  const float expected[] = {0.415999f, 0.091965f, 0.756410f, 0.529700f, 0.930436f, 0.383502f};
  random_state st;
  int32_t idum = 0;
  for (float e : expected) EXPECT_NEAR(RAN1(st, idum), e, 5e-7f);
  EXPECT_GT(idum, 0);  // later calls go on from the positive seed
}

TEST(RAN1, SeedsZeroAndMinusOneGiveOneSequenceInsideTheOpenInterval) {
  random_state a, b;
  int32_t ia = 0, ib = -1;
  float lo = 1.0f, hi = 0.0f;
  for (int k = 0; k < 1000000; ++k) {
    const float u = RAN1(a, ia);
    ASSERT_EQ(u, RAN1(b, ib)) << k;
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_EQ(ia, ib);
  EXPECT_GT(lo, 0.0f);
  EXPECT_LE(hi, 1.0f - 1.2e-7f);
  EXPECT_LT(hi, 1.0f);
}

TEST(RAN1, ANegativeSeedRestartsTheSharedTable) {
  random_state st;
  int32_t idum = -5;
  const float first = RAN1(st, idum);
  for (int k = 0; k < 100; ++k) RAN1(st, idum);
  idum = -5;
  EXPECT_EQ(RAN1(st, idum), first);
}

TEST(GASDEV, TwoCallsReturnBothDeviatesOfOnePair) {
  // The same pair from the uniform deviates: (y, z) accepted when
  // 0 < y^2 + z^2 < 1; first z f, then y f.
  random_state u;
  int32_t iu = -3;
  float y = 0, z = 0, r = 0;
  do {
    y = 2.0f * RAN1(u, iu) - 1.0f;
    z = 2.0f * RAN1(u, iu) - 1.0f;
    r = y * y + z * z;
  } while (r >= 1.0f || r == 0.0f);
  const float f = std::sqrt(-2.0f * std::log(r) / r);

  random_state st;
  int32_t idum = -3;
  EXPECT_EQ(GASDEV(st, idum), z * f);
  EXPECT_EQ(st.gauss_cached, 1);
  EXPECT_EQ(GASDEV(st, idum), y * f);
  EXPECT_EQ(st.gauss_cached, 0);
  EXPECT_EQ(idum, iu);
}

TEST(GASDEV, StandardNormalMoments) {
  random_state st;
  int32_t idum = -11;
  const int n = 200000;
  double s1 = 0, s2 = 0;
  int beyond2 = 0;
  for (int k = 0; k < n; ++k) {
    const double g = GASDEV(st, idum);
    s1 += g;
    s2 += g * g;
    if (std::fabs(g) > 2.0) ++beyond2;
  }
  EXPECT_NEAR(s1 / n, 0.0, 0.01);
  EXPECT_NEAR(s2 / n, 1.0, 0.01);
  EXPECT_NEAR(static_cast<double>(beyond2) / n, 0.0455, 0.003);  // P(|g| > 2)
}

constexpr std::array<double, 5> sigma(double s) { return {s, 7.0, 7.0, 7.0, 7.0}; }

TEST(RANDOM_MOD, NoiseOfTheFirstColumnFromTheFixedSeed) {
  const int32_t nmdim = 10, ncol = 2, ndata = 7;
  std::vector<double> x(nmdim * ncol);
  for (int k = 0; k < nmdim * ncol; ++k) x[k] = 100.0 + k;
  const std::vector<double> before = x;
  random_state st;
  int32_t thinning_seed = -2;
  RAN1(st, thinning_seed);  // the table is shared with other users
  const auto s = sigma(0.25);
  RANDOM_MOD(st, x, nmdim, ncol, ndata, s);

  // Oracle: a fresh stream from -17, the first deviate of each of
  // ndata + 24 pairs.
  random_state g;
  int32_t idum = -17;
  for (int k = 0; k < ndata + 24; ++k) {
    const float noise = static_cast<float>(0.25 * GASDEV(g, idum));
    GASDEV(g, idum);
    if (k < ndata) {
      EXPECT_EQ(x[k], before[k] + static_cast<double>(noise)) << k;
    }
  }
  for (int k = ndata; k < nmdim * ncol; ++k) EXPECT_EQ(x[k], before[k]) << k;
  // The shared table ends as after exactly 2 (ndata + 24) deviates.
  EXPECT_EQ(st.table, g.table);
  EXPECT_EQ(st.output, g.output);
  EXPECT_EQ(st.gauss_cached, 0);
}

TEST(RANDOM_MOD, SameNoiseForEveryFileAndNoneForSigmaZero) {
  const int32_t n = 50;
  std::vector<double> a(n, 1.0), b(n, 1.0), c(n);
  for (int k = 0; k < n; ++k) c[k] = 0.5 * k - 3.0;
  const std::vector<double> c0 = c;
  random_state st;
  RANDOM_MOD(st, a, n, 1, n, sigma(2.0));
  int32_t other = -9;
  for (int k = 0; k < 33; ++k) GASDEV(st, other);  // other use in between, cache left full
  RANDOM_MOD(st, b, n, 1, n, sigma(2.0));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, std::vector<double>(n, 1.0));
  RANDOM_MOD(st, c, n, 1, n, sigma(0.0));
  EXPECT_EQ(c, c0);
}

// Straight insertion, as the oracle of the sort.
void straight_insertion(std::vector<double>& a, int n) {
  for (int j = 1; j < n; ++j) {
    const double v = a[j];
    int i = j - 1;
    while (i >= 0 && a[i] > v) {
      a[i + 1] = a[i];
      --i;
    }
    a[i + 1] = v;
  }
}

TEST(REAR_ONE, StableAscendingSortOfThePrefix) {
  // Signed zeros compare equal, so they show whether equal values keep their
  // order.
  const struct {
    std::vector<double> in;
    int32_t n;
    std::vector<double> out;
  } cases[] = {
      {{}, 0, {}},
      {{5.0}, 1, {5.0}},
      {{2.0, 1.0}, 0, {2.0, 1.0}},
      {{2.0, 1.0}, 1, {2.0, 1.0}},
      {{3.0, 1.0, 2.0, 1.0}, 4, {1.0, 1.0, 2.0, 3.0}},
      {{0.0, -1.0, -0.0}, 3, {-1.0, 0.0, -0.0}},
      {{-0.0, 2.0, 0.0, -3.0}, 4, {-3.0, -0.0, 0.0, 2.0}},
      {{4.0, 3.0, 2.0, 1.0}, 2, {3.0, 4.0, 2.0, 1.0}},
  };
  for (const auto& c : cases) {
    std::vector<double> a = c.in;
    REAR_ONE(a, c.n);
    ASSERT_EQ(a.size(), c.out.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k], c.out[k]) << k;
      EXPECT_EQ(std::signbit(a[k]), std::signbit(c.out[k])) << k;
    }
  }
}

TEST(REAR_ONE, AgreesWithStraightInsertion) {
  random_state st;
  int32_t idum = -4;
  std::vector<double> a(3000);
  for (auto& v : a) {
    const int q = static_cast<int>(RAN1(st, idum) * 41.0f) - 20;  // many ties
    v = q == 0 && RAN1(st, idum) < 0.5f ? -0.0 : 0.25 * q;
  }
  std::vector<double> b = a;
  REAR_ONE(a, 2500);
  straight_insertion(b, 2500);
  for (std::size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(a[k], b[k]) << k;
    ASSERT_EQ(std::signbit(a[k]), std::signbit(b[k])) << k;
  }
}

}  // namespace
}  // namespace qor

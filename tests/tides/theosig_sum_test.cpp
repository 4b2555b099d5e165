// The sum of the theoretical signal over runs of waves, and the reduction of
// angles modulo 360 that the recomputation of the waves uses.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tides/reduce_degrees.hpp"
#include "tides/theosig.hpp"

namespace qor {
namespace {

// A wave table of the given degrees (wave n has degree kdeg[n - 1]) whose
// cosine terms are 1000 / n with alternating signs.
wave_table table_of(const std::vector<int32_t>& kdeg, int32_t dim) {
  wave_table w(dim);
  w.nmwaves = static_cast<int32_t>(kdeg.size());
  for (std::size_t i = 0; i < kdeg.size(); ++i) {
    w.kdeg_waves[i] = kdeg[i];
    w.ac_waves[i] = static_cast<float>((i % 2 ? -1000.0 : 1000.0) / static_cast<double>(i + 1));
  }
  return w;
}

// The sum wave after wave with the test of the degree, as the signal is
// defined.
double direct_sum(const wave_table& w, int32_t first, int32_t last) {
  double s = 0.0;
  for (int32_t n = std::max(first, 1); n <= std::min(last, w.nmwaves_dim); ++n)
    if (w.kdeg_waves[static_cast<std::size_t>(n - 1)] < 5) s += w.ac_waves[static_cast<std::size_t>(n - 1)];
  return s;
}

TEST(TheosigSum, RunsOfTheSummedWavesAndTheirSum) {
  struct row {
    std::vector<int32_t> kdeg;
    int32_t first, last;
    std::vector<std::array<int32_t, 2>> runs;  // [begin, end) of indices
  };
  const std::vector<row> rows = {
      {{2, 2, 3, 4, 2, 2, 3, 2, 2}, 1, 9, {{0, 9}}},
      {{2, 2, 3, 4, 2, 2, 3, 2, 2}, 3, 7, {{2, 7}}},
      {{2, 6, 2, 3, 6, 6, 4, 2, 6}, 1, 9, {{0, 1}, {2, 4}, {6, 8}}},
      {{6, 6, 2, 2, 2, 2, 2, 6, 2}, 2, 9, {{2, 7}, {8, 9}}},
      {{6, 6, 6}, 1, 3, {}},
      {{2, 3, 4}, 3, 2, {}},                 // an empty range
      {{2, 3, 4, 2, 2}, -4, 3, {{0, 3}}},    // the range begins at wave 1
      {{2, 3, 4, 2, 2, 0, 0, 0}, 1, 1200, {{0, 8}}},  // and ends with the table
  };
  for (const row& r : rows) {
    const wave_table w = table_of(r.kdeg, static_cast<int32_t>(r.kdeg.size()));
    const signal_waves sw = signal_wave_runs(w, r.first, r.last);
    EXPECT_EQ(sw.runs, r.runs) << "range " << r.first << ".." << r.last;
    const double direct = direct_sum(w, r.first, r.last);
    EXPECT_NEAR(theoretical_signal(w, sw), direct, 1e-12 * 1000.0);
    EXPECT_EQ(theoretical_signal(w, r.first, r.last), theoretical_signal(w, sw));
  }
}

// A long run with every remainder of four, against the sum wave after wave.
TEST(TheosigSum, PartialSumsAgreeWithTheSerialSum) {
  for (int32_t count : {1, 2, 3, 4, 5, 7, 8, 1190, 1191, 1192, 1193}) {
    std::vector<int32_t> kdeg(static_cast<std::size_t>(count), 2);
    const wave_table w = table_of(kdeg, 2150);
    const double direct = direct_sum(w, 1, count);
    EXPECT_NEAR(theoretical_signal(w, 1, count), direct, 1e-12 * 1000.0) << count;
  }
}

TEST(ReduceDegrees, SameDoubleAsTheLibraryRemainder) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> cases = {0.0,     -0.0,    1e-300, -1e-300, 4.9e-324, 180.0,  359.0,  360.0,  -360.0,
                               720.0,   -720.0,  1080.5, -1080.5, 1e6,      -1e6,   1e12,   -1e12,  999999999999999.0,
                               1e15,    -1e15,   1e16,   1e300,   -1e300,   inf,    -inf};
  // Both sides of every multiple of 360 up to about 1e14 degrees.
  for (double k = 1.0; k < 3e11; k *= 7.3) {
    const double m = std::round(k) * 360.0;
    for (double x : {m, std::nextafter(m, 0.0), std::nextafter(m, inf), m + 360.0 * 0x1p-30, m - 1e-9})
      cases.insert(cases.end(), {x, -x});
  }
  for (double x : {360.0, 720.0, 1080.0}) cases.insert(cases.end(), {std::nextafter(x, 0.0), std::nextafter(-x, 0.0)});
  std::mt19937_64 gen(17);
  std::uniform_real_distribution<double> wide(-2.0e5, 2.0e5), narrow(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) cases.push_back(i % 2 ? wide(gen) : narrow(gen) * std::pow(10.0, i % 16));
  for (double x : cases) {
    const double expect = std::fmod(x, 360.0), got = reduce_degrees(x);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expect)) << std::hexfloat << x;
  }
  EXPECT_TRUE(std::isnan(reduce_degrees(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace qor

// The theoretical signal of THEOSIG over a year of hourly values against
// independent evaluations of the same catalogue: a direct sum at every hour
// without recursion (Tamura's mean arguments), the rigid-Earth tide with
// Meeus's mean elements, for gravity and for tilt, and the degree-2
// equilibrium tide of the Moon and the Sun from their positions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "theosig_oracle.hpp"
#include "theosig_support.hpp"

namespace qor {
namespace {

using namespace oracle;

constexpr double t_2023 = 1078200.0;  // 2023-01-01 00:00, absolute hours

struct year_series {
  std::vector<test::signal_row> rows;
  std::vector<cat_wave> cat;
};

// THEOSIG over 2023, hourly, for the station; "co" would go on to the third
// mode, Enter ends the run after the series.
year_series run_year(const rigid_station& s) {
  test::theosig_fixture t("\n\n\n");
  t.stations[0] = {-s.lon_east, s.lat, s.height, s.gravity, s.azimuth, static_cast<double>(s.kind)};
  t.rq.thr_pred1 = t_2023;
  t.rq.thr_pred2 = t_2023 + 8759.0;
  t.rq.t_origin = t_2023;
  EXPECT_FALSE(t.run());
  return {t.rows("theosig.dat"), parse_catalogue(test::example_dir + "tamura.inp")};
}

TEST(TheosigAccuracy, GravityOverAYearAgreesWithDirectSums) {
  const rigid_station s{49.0, 8.4, 120.0, 1, 0.0, 0.0};
  const year_series y = run_year(s);
  ASSERT_EQ(y.rows.size(), 8760u);
  const rigid_tide tide(y.cat, s);
  const int last = static_cast<int>(y.cat.size());  // 1192: every catalogue wave

  double sum2_meeus = 0, sum2_signal = 0, max_direct = 0, max_eq_excess = -1e9;
  for (std::size_t k = 0; k < y.rows.size(); ++k) {
    const double thr = t_2023 + static_cast<double>(k);
    ASSERT_DOUBLE_EQ(y.rows[k].thours, static_cast<double>(k));
    const double s_prog = y.rows[k].signal;
    // Without the recursion, with the arguments the catalogue refers to:
    // equal up to the single-precision terms of the waves.
    const double direct = tide.at(thr, 3, last, tamura_arguments);
    max_direct = std::max(max_direct, std::fabs(s_prog - direct));
    // The rigid-Earth tide with Meeus's mean elements.
    const double meeus = tide.at(thr, 3, last, meeus_tamura_arguments);
    sum2_meeus += (s_prog - meeus) * (s_prog - meeus);
    sum2_signal += s_prog * s_prog;
    // The degree-2 equilibrium tide, plus the permanent part that waves 1
    // and 2 carry and the series leaves out.
    if (k % 97 == 0) {
      const equilibrium e = equilibrium_gravity(thr, s.lat, s.lon_east, s.height);
      const double permanent = tide.at(thr, 1, 2, tamura_arguments);
      max_eq_excess = std::max(max_eq_excess, std::fabs(s_prog + permanent - e.gravity2) - (e.degree3_bound + 3.0));
    }
  }
  const double n = static_cast<double>(y.rows.size());
  const double rms_meeus = std::sqrt(sum2_meeus / n), rms_signal = std::sqrt(sum2_signal / n);
  std::printf("gravity: rms signal %.2f nm/s^2, rms against Meeus %.4f, largest against the direct sum %.5f, "
              "equilibrium margin %.2f\n",
              rms_signal, rms_meeus, max_direct, -max_eq_excess);
  EXPECT_GT(rms_signal, 300.0);
  EXPECT_LT(max_direct, 0.01);
  EXPECT_LT(rms_meeus, 0.05);
  EXPECT_LT(max_eq_excess, 0.0);
}

TEST(TheosigAccuracy, TiltOverAYearAgreesWithTheRigidEarthTide) {
  const rigid_station s{49.0, 8.4, 120.0, 2, 981.0, 30.0};
  const year_series y = run_year(s);
  ASSERT_EQ(y.rows.size(), 8760u);
  const rigid_tide tide(y.cat, s);
  const int last = static_cast<int>(y.cat.size());
  double sum2 = 0, sum2_signal = 0, max_direct = 0;
  for (std::size_t k = 0; k < y.rows.size(); ++k) {
    const double thr = t_2023 + static_cast<double>(k);
    const double s_prog = y.rows[k].signal;
    const double meeus = tide.at(thr, 3, last, meeus_tamura_arguments);
    sum2 += (s_prog - meeus) * (s_prog - meeus);
    sum2_signal += s_prog * s_prog;
    max_direct = std::max(max_direct, std::fabs(s_prog - tide.at(thr, 3, last, tamura_arguments)));
  }
  const double n = static_cast<double>(y.rows.size());
  const double rms = std::sqrt(sum2 / n), rms_signal = std::sqrt(sum2_signal / n);
  std::printf("tilt: rms signal %.3f mas, rms against Meeus %.5f mas, largest against the direct sum %.5f\n",
              rms_signal, rms, max_direct);
  EXPECT_GT(rms_signal, 5.0);  // a mid-latitude tilt tide, mas
  EXPECT_LT(rms, 0.01);
  EXPECT_LT(max_direct, 0.001);
}

}  // namespace
}  // namespace qor

// Astronomical arguments and speeds against a direct evaluation of the mean
// longitudes of Meeus (see tide_oracle.hpp).

#include <gtest/gtest.h>

#include <cmath>

#include "tide_oracle.hpp"
#include "tides/phase.hpp"

namespace qor {
namespace {

using oracle::julian_day;
using oracle::meeus_arguments;
using oracle::wrap180;

TEST(AstroArguments, AgreeWithTheMeanElementsOfMeeus) {
  struct epoch_case { int y, mo; double day; double lon_east; };
  const epoch_case cases[] = {
      {1900, 1, 1.0, 0.0},          {1962, 7, 20.75, 13.4},  {1987, 4, 10.0, -120.0},
      {2000, 1, 1.5, 0.0},          {2004, 2, 29.3125, 6.5}, {2010, 6, 15.0, -157.87},
      {2026, 12, 14.3784722, 8.45}, {2049, 11, 30.9, 179.0},
  };
  tide_settings ts;
  for (const auto& c : cases) {
    const double jd = julian_day(c.y, c.mo, c.day);
    // 2415020.5 is the Julian day of 1900-01-01 00:00; for example, JD 2451545.0 (2000-01-01
    // 12:00) gives 36524.5 days, or 876588 hours.
    const double thr = (jd - 2415020.5) * 24.0;  // hours since 1900-01-01 00:00
    phase_state st;
    // The longitude goes in with its sign reversed, while the oracle takes it positive to the
    // east.
    compute_arguments(ts, st, phase_at(thr, 1, 1, 1.0, 1), -c.lon_east);
    const auto ref = meeus_arguments(jd, c.lon_east);
    const char* names[] = {"tau", "s", "h", "p", "N'", "ps"};
    // wrap180 brings each difference into -180..180, so an argument of 359.999 against a reference
    // of 0.001 counts as 0.002 apart rather than 359.998.
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(wrap180(st.arg_astro[static_cast<std::size_t>(i)] - ref[static_cast<std::size_t>(i)]), 0.0, 0.006)
          << names[i] << " at " << c.y << "-" << c.mo << "-" << c.day;
    // The daily rates agree as well (degrees per day).
    const auto ref1 = meeus_arguments(jd + 1.0, c.lon_east);
    // rate_astro is in degrees per day, so it is compared with the oracle's change over one day.
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(st.rate_astro[static_cast<std::size_t>(i)], ref1[static_cast<std::size_t>(i)] - ref[static_cast<std::size_t>(i)],
                  2e-6)
          << "rate of " << names[i];
  }
}

// At J2000 noon, with longitude 0, tau + s must equal 280.4606184 + 180 degrees modulo 360.
TEST(AstroArguments, AtJ2000TauIsSiderealTimePlus180MinusS) {
  tide_settings ts;
  phase_state st;
  // 876588 hours since 1900 is 36524.5 days, which is JD 2451545.0.
  const auto rq = phase_at(876588.0, 1, 1, 1.0, 1);  // 2000-01-01 12:00
  EXPECT_NEAR(rq.thr_of_day, 12.0, 1e-12);
  compute_arguments(ts, st, rq, 0.0);
  EXPECT_NEAR(wrap180(st.arg_astro[0] + st.arg_astro[1] - (280.4606184 + 180.0)), 0.0, 1e-9);
  // The test expects thr_j2000 to be 59 seconds, written in hours.
  EXPECT_NEAR(st.thr_j2000, 59.0 / 3600.0, 1e-9);
}

// The speed of a wave is the dot product of its Doodson numbers with the daily rates, divided by
// 24 to give degrees per hour. For example, M2 is 2 × the rate of tau / 24. The check runs at
// three epochs, so the speeds cannot be right at only one time.
TEST(AstroArguments, SpeedsOfTheMainWaves) {
  // Published speeds rounded to 7 decimals; the long-period terms of s add
  // up to 2.5e-7 deg/day to its rate.
  struct speed_case { const char* name; std::array<int, 6> k; double speed, tol; };
  const speed_case cases[] = {
      {"M2", {2, 0, 0, 0, 0, 0}, 28.9841042, 6e-8},
      {"S2", {2, 2, -2, 0, 0, 0}, 30.0000000, 6e-8},
      {"K1", {1, 1, 0, 0, 0, 0}, 15.0410686, 6e-8},
      {"O1", {1, -1, 0, 0, 0, 0}, 13.9430356, 6e-8},
      {"N2", {2, -1, 0, 1, 0, 0}, 28.4397295, 1e-7},
      {"Mf", {0, 2, 0, 0, 0, 0}, 1.0980331, 1e-7},
  };
  tide_settings ts;
  for (double thr : {876588.0, 700000.0, 1050000.0}) {
    phase_state st;
    compute_arguments(ts, st, phase_at(thr, 1, 1, 1.0, 1), 0.0);
    for (const auto& c : cases) {
      double rate = 0.0;
      // Only the first six Doodson numbers are used, since the cases carry no planetary terms.
      for (std::size_t j = 0; j < 6; ++j) rate += c.k[j] * st.rate_astro[j];
      EXPECT_NEAR(rate / 24.0, c.speed, c.tol) << c.name << " at " << thr;
    }
  }
}

// With a fixed perigee, ps has no rate, keeps the value 282.937348, and every argument is reduced
// below 360 degrees.
TEST(AstroArguments, FixedPerigeeAndUnreducedArguments) {
  tide_settings ts;
  ts.ind_fix_perigee = 1;
  phase_state st;
  compute_arguments(ts, st, phase_at(1000000.0, 1, 1, 1.0, 1), 0.0);
  EXPECT_EQ(st.rate_astro[5], 0.0);
  EXPECT_EQ(st.arg_astro[5], 282.937348);
  for (double a : st.arg_astro) EXPECT_LT(std::fabs(a), 360.0);

  // The same phase_state is reused; this second call must overwrite the fixed-perigee values.
  ts.ind_fix_perigee = 0;
  ts.ind_listtides = 1;  // kept unreduced for the wave list
  compute_arguments(ts, st, phase_at(1000000.0, 1, 1, 1.0, 1), 0.0);
  // At 1e6 hours the unreduced s has run far past 360 degrees, which shows that no reduction took
  // place.
  EXPECT_GT(st.arg_astro[1], 360.0);
  EXPECT_NE(st.rate_astro[5], 0.0);
}

// 876588 / 876600 is J2000 in centuries since 1900, since 876600 hours make 36525 days. The
// expected T is 59 seconds in centuries (3155760000 seconds per century). The midpoint lies half
// of 100 × 24 hours after T.
TEST(AstroArguments, TimesOfTheEvaluation) {
  const auto t = astro_times_of(876588.0 / 876600.0, 100, 24.0);
  EXPECT_NEAR(t.T0, 0.0, 1e-15);
  EXPECT_NEAR(t.T, 59.0 / 3155760000.0, 1e-15);
  EXPECT_NEAR(t.tcent_mid - t.T, 100 * 24.0 / 2 / 876600.0, 1e-15);
}

}  // namespace
}  // namespace qor

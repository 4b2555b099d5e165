// GEODCO and NMOLOD against hand values and against derivatives of the
// potential's latitude functions taken numerically.

#include <gtest/gtest.h>

#include <cmath>

#include "tide_oracle.hpp"
#include "tides/geodco.hpp"

namespace qor {
namespace {

using namespace oracle;

// Row layout as GEODCO reads it: index 0 unused, then latitude, height, gravity, azimuth and the
// kind as a double; index 3 may be written back.
station_row station(double lat, double height, double gravity, double azimuth, int kind) {
  return {0.0, lat, height, gravity, azimuth, static_cast<double>(kind)};
}

// EXPECT_TRUE records a failure without stopping the caller, which then checks whatever gc holds.
geodetic_coefficients rigid(int kind, station_row row) {
  geodetic_coefficients gc;
  EXPECT_TRUE(GEODCO(kind, row, gc, 1, 1, 1, 1));  // own groups: no degree ratios
  return gc;
}

// Equator at height 0 gives x = 1, z = 0, so each coefficient is a small multiple of K = 1e6 D =
// 41.290757; here ind_pot3 = ind_pot4 = 0, so degree ratios apply.
TEST(Geodco, GravityAtTheEquatorByHand) {
  EXPECT_NEAR(doodson_gravity(), 4.1290757e-5, 1e-12);
  auto row = station(0.0, 0.0, 978.03, 0.0, 1);
  geodetic_coefficients gc;
  ASSERT_TRUE(GEODCO(1, row, gc, 0, 0, 1, 1));
  EXPECT_NEAR(gc.geod_coef(2, 0), -41.290757, 1e-6);  // K (x cp - 2 z sp) with x = 1, z = 0
  EXPECT_NEAR(gc.geod_coef(2, 1), 0.0, 1e-12);
  EXPECT_NEAR(gc.geod_coef(2, 2), -2 * 41.290757, 2e-6);
  EXPECT_NEAR(gc.geod_coef(3, 0), 0.0, 1e-12);
  EXPECT_NEAR(gc.geod_coef(3, 3), -3 * 41.290757, 3e-6);  // (3,3) carries no degree ratio
  // (3,1) carries the degree-3 ratio 1.07/1.1575 of the gravity factors checked in
  // TheoreticalFactorsByHand.
  EXPECT_NEAR(gc.geod_coef(3, 1), 0.7261843774138907 * 3 * -41.290757 * 1.07 / 1.1575, 3e-6);
}

// Gravity: the derivative of the potential along the ellipsoid normal.
// Tilt: the horizontal gradient (north and east) over gravity.
TEST(Geodco, GravityAndTiltAreTheGradientOfThePotential) {
  // Sites cover both hemispheres, the equator, a high station and a negative height.
  struct site { double lat, height, azimuth; };
  const site sites[] = {{48.6, 180.0, 0.0}, {-33.9, 15.0, 30.0}, {0.0, 0.0, 45.0},
                        {71.3, 2500.0, 120.0}, {12.0, -50.0, 300.0}};
  const double D = doodson_gravity();
  for (const auto& st : sites) {
    const double g = 980.5;
    double x, z;
    station_position(st.lat, st.height, x, z);
    const double cp = std::cos(st.lat * rad), sp = std::sin(st.lat * rad);
    const auto grav = rigid(1, station(st.lat, st.height, g, st.azimuth, 1));
    const auto tilt = rigid(2, station(st.lat, st.height, g, st.azimuth, 2));
    const double ca = std::cos(st.azimuth * rad), sa = std::sin(st.azimuth * rad);
    for (int d = 2; d <= 4; ++d)
      for (int m = 0; m <= d; ++m) {
        // Central differences with step 1e-3 in the station coordinates x and z; a gravity reading
        // is -1e6 D times the slope along the normal (cos lat, sin lat).
        const double Fx = derivative([&](double u) { return solid_harmonic(d, m, u, z); }, x, 1e-3);
        const double Fz = derivative([&](double u) { return solid_harmonic(d, m, x, u); }, z, 1e-3);
        const double expect_g = -1e6 * D * (Fx * cp + Fz * sp);
        EXPECT_NEAR(grav.geod_coef(d, m), expect_g, 1e-9 * 50) << "gravity " << d << m << " lat " << st.lat;
        EXPECT_EQ(grav.geod_phase(d, m), 0.0);
        // 180/pi turns radians into degrees and 3.6e6 degrees into milliarcseconds; dividing by g
        // turns a gradient into tilt.
        const double Kt = D * (180.0 / pi) * 3.6e6 / g;
        const double north = Kt * (-Fx * sp + Fz * cp);
        // The longitude derivative of an order-m term is m times the harmonic; dividing by x, the
        // distance from the axis, makes it a horizontal gradient.
        const double east = Kt * m * solid_harmonic(d, m, x, z) / x;
        // East and north parts are a quarter period apart, so the coefficient is their combined
        // amplitude and the phase their atan2.
        EXPECT_NEAR(tilt.geod_coef(d, m), std::hypot(east * sa, north * ca), 1e-9 * 10)
            << "tilt " << d << m << " lat " << st.lat;
        // For m = 0 the east part is zero and the phase is only 0 or 180, which
        // TiltOrderZeroAtAzimuthsZeroAndNinety covers.
        if (m > 0) {
          EXPECT_NEAR(tilt.geod_phase(d, m), std::atan2(east * sa, north * ca) / rad, 1e-7)
              << "tilt phase " << d << m;
        }
      }
  }
}

// Linear strain in the azimuth direction: h V and the second derivatives of
// the latitude function in the colatitude theta (l times), per degree.
TEST(Geodco, LinearStrainIsTheSurfaceStrainOfThePotential) {
  // Per-degree constants indexed by d - 2.
  const double h[] = {0.606, 0.291, 0.178}, l[] = {0.084, 0.0149, 0.01};
  const double lats[] = {48.6, -20.0, 65.0};
  const double azimuths[] = {0.0, 90.0, 30.0};
  const double D = doodson_gravity(), g = 981.0, R = 637102360.0;
  for (double lat : lats)
    for (double az : azimuths) {
      const auto gc = rigid(4, station(lat, 0.0, g, az, 4));
      double x, z;
      station_position(lat, 0.0, x, z);
      // r in cm and psi, the geocentric latitude; theta below is its colatitude.
      const double r = a_cm * std::hypot(x, z), psi = std::atan2(z, x);
      const double K = r * r * (1e9 * D / (g * R)) / a_cm, q = r / a_cm;
      const double theta = pi / 2 - psi, s = std::sin(theta), c = std::cos(theta);
      const double ca = std::cos(az * rad), sa = std::sin(az * rad);
      for (int d = 2; d <= 4; ++d)
        for (int m = 0; m <= d; ++m) {
          auto G = [&](double t) { return doodson_G(d, m, std::cos(t), std::sin(t)); };
          const double G0 = G(theta), G1 = derivative(G, theta, 1e-3);
          // The second derivative nests two central differences of step 1e-3.
          const double G2 = derivative([&](double t) { return derivative(G, t, 1e-3); }, theta, 1e-3);
          const double k = K * std::pow(q, d - 2);
          const double U = k * h[d - 2] * G0;
          const double Ttt = k * l[d - 2] * G2;
          const double Tll = k * l[d - 2] * (c / s * G1 - m * m * G0 / (s * s));
          const double Ttl = -k * l[d - 2] * 2.0 * m * (G1 - c / s * G0) / s;
          // Strain along the azimuth: the normal parts weighted by sin² and cos² of it, the shear
          // part in quadrature, so hypot gives the amplitude.
          const double Ns = (Tll + U) * sa * sa + (Ttt + U) * ca * ca, Es = -Ttl * ca * sa;
          // The strain constants carry five or six digits.
          EXPECT_NEAR(gc.geod_coef(d, m), std::hypot(Es, Ns), 2e-5 * std::fabs(K) + 1e-7)
              << "strain " << d << m << " lat " << lat << " az " << az;
        }
    }
}

// Areal strain and sea level: K times Doodson's latitude function, which is
// P_dm(sin psi) times a constant of (d, m).
TEST(Geodco, ArealStrainAndSeaLevelFollowTheLegendreFunctions) {
  // Unnormalised associated Legendre functions for d = 2..4, m = 0..d in s = sin psi; other pairs
  // give 0.
  auto P = [](int d, int m, double s) {
    const double c = std::sqrt(1 - s * s);
    switch (10 * d + m) {
      case 20: return 0.5 * (3 * s * s - 1);
      case 21: return 3 * s * c;
      case 22: return 3 * c * c;
      case 30: return 0.5 * (5 * s * s * s - 3 * s);
      case 31: return 1.5 * c * (5 * s * s - 1);
      case 32: return 15 * s * c * c;
      case 33: return 15 * c * c * c;
      case 40: return (35 * std::pow(s, 4) - 30 * s * s + 3) / 8;
      case 41: return 2.5 * c * (7 * s * s * s - 3 * s);
      case 42: return 7.5 * c * c * (7 * s * s - 1);
      case 43: return 105 * s * c * c * c;
      case 44: return 105 * std::pow(c, 4);
    }
    return 0.0;
  };
  // No latitude is 0 or 90: there P is zero for odd d - m or for every m > 0, and the ratio would
  // divide by zero.
  const double lats[] = {5.0, 25.0, 40.0, 55.0, 80.0};
  for (int kind : {7, 8}) {
    double ratio_ref[3][5] = {};
    for (int i = 0; i < 5; ++i) {
      const auto gc = rigid(kind, station(lats[i], 0.0, 981.0, 0.0, kind));
      double x, z;
      station_position(lats[i], 0.0, x, z);
      const double q = std::hypot(x, z), s = z / q;
      for (int d = 2; d <= 4; ++d)
        for (int m = 0; m <= d; ++m) {
          // Coefficient over q^d P must not depend on latitude: the first latitude sets the
          // reference and the others must match it to 1e-6.
          const double ratio = gc.geod_coef(d, m) / (std::pow(q, d) * P(d, m, s));
          if (i == 0) {
            ratio_ref[d - 2][m] = ratio;
          } else {
            EXPECT_NEAR(ratio / ratio_ref[d - 2][m], 1.0, 1e-6) << kind << " " << d << m << " lat " << lats[i];
          }
          EXPECT_EQ(gc.geod_phase(d, m), 0.0);
        }
    }
  }
  // Sea level is the areal-strain table with D/g for 1e9 D/(g R), divided by 10.
  const auto areal = rigid(7, station(40.0, 0.0, 981.0, 0.0, 7));
  // Both at 40 degrees, so only the scale differs.
  const auto sea = rigid(8, station(40.0, 0.0, 981.0, 0.0, 8));
  for (int d = 2; d <= 4; ++d)
    for (int m = 0; m <= d; ++m)
      EXPECT_NEAR(sea.geod_coef(d, m), areal.geod_coef(d, m) * 637102360.0 / 1e9 / 10.0,
                  1e-12 * std::fabs(sea.geod_coef(d, m)) + 1e-15);
}

// The kind 8 factors equal those of kind 2.
TEST(Geodco, TheoreticalFactorsByHand) {
  struct factors_case { int kind; double d2, d3, d4; };
  const factors_case cases[] = {
      {1, 1.1575, 1.07, 1.0365},     // 1 + h - (n+1)/n k
      {2, 0.693, 0.802, 0.864},      // 1 + k - h
      {7, 0.708, 0.4032, 0.156},     // 2h - n(n+1) l
      {8, 0.693, 0.802, 0.864},
  };
  for (const auto& c : cases) {
    const auto gc = rigid(c.kind, station(45.0, 0.0, 980.6, 10.0, c.kind));
    EXPECT_NEAR(gc.delta_th2, c.d2, 1e-12) << c.kind;
    EXPECT_NEAR(gc.delta_th3, c.d3, 1e-12) << c.kind;
    EXPECT_NEAR(gc.delta_th4, c.d4, 1e-12) << c.kind;
  }
}

// base has no degree ratios; each switch case says which ratio scales orders 0..2 of degrees 3 and
// 4.
TEST(Geodco, DegreeRatiosFollowTheSwitches) {
  const auto row = station(48.6, 180.0, 980.9, 0.0, 1);
  const auto base = rigid(1, row);
  const double r3 = 1.07 / 1.1575, r4 = 1.0365 / 1.1575, r43 = 1.0365 / 1.07;
  struct ratio_case { int ind_pot3, ind_pot4, use_pot3, use_pot4; double e3, e4, e43; };
  const ratio_case cases[] = {
      {0, 0, 1, 1, r3, r4, r43},   // defaults: degree 3 and 4 carry their ratios
      {0, 0, 0, 1, 1.0, r4, r43},  // use_pot3 = 0: degree 3 unscaled
      {0, 0, 1, 0, r3, 1.0, 1.0},
      {1, 0, 1, 1, 1.0, r4, r43},  // degree-3 groups of their own
      {0, 1, 1, 1, r3, 1.0, 1.0},
      {1, 1, 1, 1, 1.0, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    auto r = row;
    geodetic_coefficients gc;
    ASSERT_TRUE(GEODCO(1, r, gc, c.ind_pot3, c.ind_pot4, c.use_pot3, c.use_pot4));
    // (4,3) follows only the degree-4 switches (case {1,0,1,1} keeps r43); (3,3), (4,4) and (2,0)
    // never change.
    for (int m = 0; m <= 2; ++m) {
      EXPECT_NEAR(gc.geod_coef(3, m), base.geod_coef(3, m) * c.e3, 1e-12);
      EXPECT_NEAR(gc.geod_coef(4, m), base.geod_coef(4, m) * c.e4, 1e-12);
    }
    EXPECT_NEAR(gc.geod_coef(4, 3), base.geod_coef(4, 3) * c.e43, 1e-12);
    EXPECT_EQ(gc.geod_coef(3, 3), base.geod_coef(3, 3));
    EXPECT_EQ(gc.geod_coef(4, 4), base.geod_coef(4, 4));
    EXPECT_EQ(gc.geod_coef(2, 0), base.geod_coef(2, 0));
  }
}

// Zero gravity is replaced by normal gravity: at 50 degrees and 300 m, 978.03 × (1 + 0.00528 ×
// 0.5868) = 981.060, minus 0.06, gives about 981.000.
TEST(Geodco, NormalGravityIsStoredWhenZero) {
  auto row = station(50.0, 300.0, 0.0, 0.0, 1);
  geodetic_coefficients gc;
  GEODCO(1, row, gc, 0, 0, 1, 1);
  const double s = std::sin(50.0 * rad);
  EXPECT_DOUBLE_EQ(row[3], 978.03 * (1 + 0.00528 * s * s) - 0.2 * 300.0 / 1000.0);
  // A given nonzero gravity is left as it is.
  auto given = station(50.0, 300.0, 981.123, 0.0, 2);
  GEODCO(2, given, gc, 0, 0, 1, 1);
  EXPECT_EQ(given[3], 981.123);
}

// At azimuth 0 the east part is multiplied by sin 0 = 0, so every phase is 0 or ±180.
TEST(Geodco, TiltOrderZeroAtAzimuthsZeroAndNinety) {
  const auto ns = rigid(2, station(48.0, 0.0, 981.0, 0.0, 2));
  for (int d = 2; d <= 4; ++d) {
    EXPECT_TRUE(ns.geod_phase(d, 0) == 0.0 || std::fabs(ns.geod_phase(d, 0)) == 180.0) << d;
    for (int m = 1; m <= d; ++m) EXPECT_TRUE(std::fabs(ns.geod_phase(d, m)) == 0.0 || std::fabs(ns.geod_phase(d, m)) == 180.0);
  }
  // East-west: the computed cosine of 90 degrees is about 6e-17, not 0, so the
  // order-0 coefficients shrink to that fraction of the north component.
  const auto ew = rigid(2, station(48.0, 0.0, 981.0, 90.0, 2));
  for (int d = 2; d <= 4; ++d) {
    EXPECT_NEAR(ew.geod_coef(d, 0) / ns.geod_coef(d, 0), std::cos(90.0 * rad), 1e-20);
    EXPECT_TRUE(ew.geod_phase(d, 0) == 0.0 || std::fabs(ew.geod_phase(d, 0)) == 180.0);
    // At 90 degrees the north part nearly vanishes, so phases of order m >= 1 come out ±90.
    for (int m = 1; m <= d; ++m) EXPECT_NEAR(std::fabs(ew.geod_phase(d, m)), 90.0, 1e-9);
  }
}

// These kinds return false and touch neither gc nor the row: the 7.0 and the zero gravity stay.
TEST(Geodco, KindsWithoutCoefficientsChangeNothing) {
  for (int kind : {0, 3, 5, 6, 9, -1}) {
    auto row = station(45.0, 0.0, 0.0, 0.0, kind);
    geodetic_coefficients gc;
    gc.geod_coef(2, 0) = 7.0;
    EXPECT_FALSE(GEODCO(kind, row, gc, 0, 0, 1, 1)) << kind;
    EXPECT_FALSE(has_geodetic_coefficients(kind));
    EXPECT_EQ(gc.geod_coef(2, 0), 7.0);
    EXPECT_EQ(row[3], 0.0);
  }
}

TEST(Nmolod, ResonanceFactorByHand) {
  struct nm_case { double speed; int kind; double expect; };
  const nm_case cases[] = {
      {15.04106864, 1, 1.137606},  // x = 1: c = 41.87/0.2136 + 1.9 = z
      {15.04106864, 2, 0.732476},
      {13.9430356, 1, 1.159300},   // O1
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that NMOLOD wrote the result for kinds 1 and 2; for kind 4 the value
    // below stays 42.
    double d = -1.0;
    NMOLOD(d, c.speed, c.kind);
    EXPECT_NEAR(d, c.expect, 5e-7) << c.speed << " kind " << c.kind;
  }
  double unchanged = 42.0;
  NMOLOD(unchanged, 15.0, 4);
  EXPECT_EQ(unchanged, 42.0);
}

}  // namespace
}  // namespace qor

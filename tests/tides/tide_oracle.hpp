// Independent evaluations for the tide tests: the Julian day, the mean
// longitudes of Meeus (Astronomical Algorithms, 2nd ed.: ch. 7, eq. 12.4,
// 25.2-25.3, 47.1-47.7; the Simon et al. 1994 / ELP mean elements), Doodson's
// latitude functions, the station on the ellipsoid, and numerical
// derivatives of the potential.
#pragma once

#include <array>
#include <cmath>
#include <functional>

namespace qor::oracle {

constexpr double pi = 3.141592653589793;
constexpr double rad = pi / 180.0;
constexpr double a_cm = 637813700.0;  // equatorial radius
constexpr double f_ell = 0.00335292;  // flattening

inline double julian_day(int y, int mo, double day) {
  if (mo <= 2) {
    y -= 1;
    mo += 12;
  }
  const int A = y / 100, B = 2 - A + A / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (mo + 1)) + day + B - 1524.5;
}

// Absolute hours since 1900-01-01 00:00 (JD 2415020.5) of a Julian day.
inline double hours_of_jd(double jd) { return (jd - 2415020.5) * 24.0; }

inline double wrap180(double a) {
  a = std::fmod(a, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a < -180.0) a += 360.0;
  return a;
}

// tau, s, h, p, N', ps in degrees at Julian day jd in the time of the data,
// station east longitude lon_east; dynamical time is taken 59 s later.
inline std::array<double, 6> meeus_arguments(double jd, double lon_east) {
  const double T = (jd + 59.0 / 86400.0 - 2451545.0) / 36525.0;
  const double Tu = (jd - 2451545.0) / 36525.0;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const double Lm = 218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841.0 - T4 / 65194000.0;
  const double Mm = 134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0 - T4 / 14712000.0;
  const double Om = 125.0445479 - 1934.1362891 * T + 0.0020754 * T2 + T3 / 467441.0 - T4 / 60616000.0;
  const double L0 = 280.46646 + 36000.76983 * T + 0.0003032 * T2;
  const double M0 = 357.52911 + 35999.05029 * T - 0.0001537 * T2;
  const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * Tu * Tu -
                      Tu * Tu * Tu / 38710000.0;
  return {gmst + 180.0 - Lm + lon_east, Lm, L0, Lm - Mm, -Om, L0 - M0};
}

// Doodson's latitude functions of degree d and order m, of the geocentric
// latitude given by its sine s and cosine c.
inline double doodson_G(int d, int m, double s, double c) {
  const double s2 = s * s;
  switch (10 * d + m) {
    case 20: return 0.5 * (1.0 - 3.0 * s2);
    case 21: return 2.0 * s * c;
    case 22: return c * c;
    case 30: return std::sqrt(5.0) / 2.0 * s * (3.0 - 5.0 * s2);
    case 31: return 3.0 * std::sqrt(15.0) / 16.0 * c * (1.0 - 5.0 * s2);
    case 32: return 3.0 * std::sqrt(3.0) / 2.0 * s * c * c;
    case 33: return c * c * c;
    case 40: return 0.125 * (35.0 * s2 * s2 - 30.0 * s2 + 3.0);
    case 41: return 0.47347309089902434 * 2.0 * s * c * (3.0 - 7.0 * s2);
    case 42: return 0.7777777777777778 * c * c * (1.0 - 7.0 * s2);
    case 43: return 3.079201435678004 * s * c * c * c;
    case 44: return c * c * c * c;
  }
  return 0.0;
}

// r^d G_dm at the point (x, z) of the meridian plane (units of a).
inline double solid_harmonic(int d, int m, double x, double z) {
  const double r = std::hypot(x, z);
  return std::pow(r, d) * doodson_G(d, m, z / r, x / r);
}

// Five-point derivative.
inline double derivative(const std::function<double(double)>& f, double x, double h) {
  return (f(x - 2 * h) - 8 * f(x - h) + 8 * f(x + h) - f(x + 2 * h)) / (12 * h);
}

// The station on the ellipsoid: x, z in units of a, from the prime-vertical
// radius of curvature N.
inline void station_position(double lat, double height_m, double& x, double& z) {
  const double e2 = 2 * f_ell - f_ell * f_ell;
  const double sp = std::sin(lat * rad), cp = std::cos(lat * rad);
  const double N = a_cm / std::sqrt(1 - e2 * sp * sp);
  x = (N + 100 * height_m) * cp / a_cm;
  z = (N * (1 - e2) + 100 * height_m) * sp / a_cm;
}

// Doodson's constant as a gravity (cm/s^2): 3/4 G M_moon a^2 / c^3 / a, the
// mean distance c given by the sine parallax.
inline double doodson_gravity() {
  const double sin_parallax = 3422.448 / 3600.0 * rad;
  return 0.75 * 0.012300034 * 3.98600448e20 * std::pow(sin_parallax, 3) / (a_cm * a_cm);
}

// Rigid-Earth gravity coefficient (microgal per unit of catalogue amplitude):
// minus the derivative of the potential along the ellipsoid normal.
inline double gravity_coefficient(int d, int m, double lat, double height_m) {
  double x, z;
  station_position(lat, height_m, x, z);
  const double Fx = derivative([&](double u) { return solid_harmonic(d, m, u, z); }, x, 1e-3);
  const double Fz = derivative([&](double u) { return solid_harmonic(d, m, x, u); }, z, 1e-3);
  return -1e6 * doodson_gravity() * (Fx * std::cos(lat * rad) + Fz * std::sin(lat * rad));
}

}  // namespace qor::oracle

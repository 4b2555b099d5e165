// GEODCO: geodetic coefficients of the tidal potential by degree and order
// for the station's latitude, height, azimuth and data kind.

#include "tides/geodco.hpp"

#include <cmath>

namespace qor {

namespace {

// Shared by every degree-to-radian conversion below: the latitude in GEODCO and the azimuth in
// set_tilt and set_linear_strain.
constexpr double pi = 3.141592653589793;
constexpr double deg2rad = pi / 180.0;

// Constants of the development, in the order the formulas use them.
constexpr double lunar_parallax = 3422.448;     // mean lunar parallax, seconds of arc
constexpr double moon_earth_mass = 0.012300034; // Moon/Earth mass ratio
constexpr double gm_earth = 3.98600448e20;      // geocentric gravitational constant, cm^3/s^2
constexpr double flattening = 0.00335292;
constexpr double a_equator = 637813700.0;       // equatorial radius, cm
constexpr double r_mean = 637102360.0;          // mean radius, cm

// Love and Shida numbers of degrees 2, 3, 4.
constexpr double h2 = 0.606, h3 = 0.291, h4 = 0.178;
constexpr double k2 = 0.299, k3 = 0.093, k4 = 0.042;
constexpr double l2 = 0.084, l3 = 0.0149, l4 = 0.01;

// Gravity coefficients for degrees 2 to 4 and orders 0 to degree, from x and z (the station's
// distances from the axis and from the equator plane in equatorial radii) and the cosine and sine
// of the geodetic latitude. The factors delta_th follow 1 + 2h/n - (n+1)k/n for degree n; for
// degree 2 this gives 1 + 0.606 - 0.4485 = 1.1575.
void set_gravity(geodetic_coefficients& gc, double x, double z, double cp, double sp, double D) {
  // D is in gal, so 1.0e6 turns it into microgal; every gravity coefficient carries this negative
  // sign.
  const double K = -1.0e6 * D;
  const double X = x * x, Z = z * z;
  gc.geod_coef(2, 0) = K * (x * cp - 2.0 * z * sp);
  gc.geod_coef(2, 1) = 2.0 * K * (x * sp + z * cp);
  gc.geod_coef(2, 2) = 2.0 * K * x * cp;
  gc.geod_coef(3, 0) = 3.3541019662496847 * K * ((X - 2.0 * Z) * sp + 2.0 * x * z * cp);
  gc.geod_coef(3, 1) = 0.7261843774138907 * K * ((3.0 * X - 4.0 * Z) * cp - 8.0 * x * z * sp);
  gc.geod_coef(3, 2) = 2.598076211353316 * K * x * (x * sp + 2.0 * z * cp);
  gc.geod_coef(3, 3) = 3.0 * K * X * cp;
  gc.geod_coef(4, 0) = 0.5 * K * (4.0 * z * (2.0 * Z - 3.0 * X) * sp + 3.0 * x * (X - 4.0 * Z) * cp);
  gc.geod_coef(4, 1) = 0.9469461817980487 * K * (3.0 * x * (X - 4.0 * Z) * sp + z * (9.0 * X - 4.0 * Z) * cp);
  gc.geod_coef(4, 2) = 3.111111111111111 * K * (x * (X - 3.0 * Z) * cp - 3.0 * X * z * sp);
  gc.geod_coef(4, 3) = 3.079201435678004 * K * (x * x * x * sp + 3.0 * X * z * cp);
  gc.geod_coef(4, 4) = 4.0 * K * x * x * x * cp;
  // Gravity has no phase offsets, and a phase left by an earlier tilt or strain call on the same
  // gc would otherwise remain.
  for (auto& row : gc.phase) row.fill(0.0);
  gc.delta_th2 = 1.0 + h2 - 1.5 * k2;
  gc.delta_th3 = 1.0 + (2.0 / 3.0) * h3 - (4.0 / 3.0) * k3;
  gc.delta_th4 = 1.0 + 0.5 * h4 - 1.25 * k4;
}

// Tilt coefficients: the north and east components of each degree and order are projected on the
// instrument azimuth, and the coefficient and its phase are the length and angle of the projected
// pair.
void set_tilt(geodetic_coefficients& gc, double x, double z, double cp, double sp, double D, double g,
              double azimuth) {
  // D/g is a tilt in radians; 180/pi and 3.6e6 turn it into milliseconds of arc.
  const double K = D * (180.0 / pi) * 3.6e6 / g;
  const double X = x * x, Z = z * z, x3 = x * x * x;
  // North and east components per degree and order.
  double Nt[3][5] = {}, Et[3][5] = {};
  Nt[0][0] = -K * (x * sp + 2.0 * z * cp);
  Nt[0][1] = 2.0 * K * (x * cp - z * sp);
  Et[0][1] = 2.0 * K * z;
  Nt[0][2] = -2.0 * K * x * sp;
  Et[0][2] = 2.0 * K * x;
  Nt[1][0] = 3.3541019662496847 * K * ((X - 2.0 * Z) * cp - 2.0 * x * z * sp);
  Nt[1][1] = 0.7261843774138907 * K * ((4.0 * Z - 3.0 * X) * sp - 8.0 * x * z * cp);
  Et[1][1] = 0.7261843774138907 * K * (X - 4.0 * Z);
  Nt[1][2] = 2.598076211353316 * K * (X * cp - 2.0 * x * z * sp);
  Et[1][2] = 5.196152422706632 * K * x * z;
  Nt[1][3] = -3.0 * K * X * sp;
  Et[1][3] = 3.0 * K * X;
  Nt[2][0] = 0.5 * K * (3.0 * x * (4.0 * Z - X) * sp + 4.0 * z * (2.0 * Z - 3.0 * X) * cp);
  Nt[2][1] = 0.9469461817980487 * K * (z * (4.0 * Z - 9.0 * X) * sp + 3.0 * x * (X - 4.0 * Z) * cp);
  Et[2][1] = 0.9469461817980487 * K * z * (3.0 * X - 4.0 * Z);
  Nt[2][2] = 3.111111111111111 * K * (x * (3.0 * Z - X) * sp - 3.0 * X * z * cp);
  Et[2][2] = 1.5555555555555556 * K * x * (X - 6.0 * Z);
  Nt[2][3] = 3.079201435678004 * K * (x3 * cp - 3.0 * X * z * sp);
  Et[2][3] = 9.237604307034012 * K * X * z;
  Nt[2][4] = -4.0 * K * x3 * sp;
  Et[2][4] = 4.0 * K * x3;

  const double ca = std::cos(azimuth * deg2rad), sa = std::sin(azimuth * deg2rad);
  for (int d = 2; d <= 4; ++d) {
    for (int m = 0; m <= d; ++m) {
      // Order 0 has no east component (Et stays 0 there), so its phase comes only from the sign of
      // n: 0 for a positive projection and 180 for a negative one.
      const double e = Et[d - 2][m] * sa, n = Nt[d - 2][m] * ca;
      gc.geod_coef(d, m) = std::sqrt(e * e + n * n);
      // The order-0 offset needs a north component: with an east-west
      // instrument (cosine exactly 0) the offset of the previous call stays.
      if (m > 0 || ca != 0.0) gc.geod_phase(d, m) = std::atan2(e, n) * 180.0 / pi;
    }
  }
  // Tilt factors are 1 + k - h for every degree; for degree 2 this is 1 + 0.299 - 0.606 = 0.693.
  gc.delta_th2 = 1.0 + k2 - h2;
  gc.delta_th3 = 1.0 + k3 - h3;
  gc.delta_th4 = 1.0 + k4 - h4;
}

// Linear strain along the azimuth, from the geocentric latitude psi and the radius r in cm. It
// leaves delta_th as they are, and GEODCO applies no degree ratios to this kind.
void set_linear_strain(geodetic_coefficients& gc, double psi, double r, double D, double g, double azimuth) {
  const double theta = 90.0 * deg2rad - psi;  // geocentric colatitude
  const double c = std::cos(theta), s = std::sin(theta), C = c * c, S = s * s;
  // The 1.0e9 gives nanostrain. Degree 3 terms take a further factor q = r/a and degree 4 terms
  // take q2.
  const double K = r * r * (1.0e9 * D / (g * r_mean)) / a_equator;
  const double q = r / a_equator, q2 = q * q;
  // U (radial, Love number h) and the strain terms Ttt, Tll, Ttl (Shida l).
  double U[3][5] = {}, Ttt[3][5] = {}, Tll[3][5] = {}, Ttl[3][5] = {};
  U[0][0] = 0.5 * K * (1.0 - 3.0 * C) * h2;
  Ttt[0][0] = 3.0 * K * (C - S) * l2;
  Tll[0][0] = 3.0 * K * C * l2;
  U[0][1] = 2.0 * K * c * s * h2;
  Ttt[0][1] = -8.0 * K * c * s * l2;
  Tll[0][1] = -4.0 * K * c * s * l2;
  Ttl[0][1] = 4.0 * K * s * l2;
  U[0][2] = K * S * h2;
  Ttt[0][2] = 2.0 * K * (C - S) * l2;
  Tll[0][2] = K * (2.0 * C - 4.0) * l2;
  Ttl[0][2] = -4.0 * K * c * l2;

  U[1][0] = 1.11803 * K * c * (3.0 - 5.0 * C) * q * h3;
  Ttt[1][0] = 1.11803 * K * c * (45.0 * C - 33.0) * q * l3;
  // cot(theta) dG/dtheta of G = 1.11803 c (3 - 5C) carries the factor c.
  Tll[1][0] = 3.0 * 1.11803 * K * c * (5.0 * C - 1.0) * q * l3;
  U[1][1] = 0.72618 * K * s * (1.0 - 5.0 * C) * q * h3;
  Ttt[1][1] = 0.72618 * K * s * (34.0 - 45.0 * S) * q * l3;
  Tll[1][1] = 0.72618 * K * s * (14.0 - 15.0 * S) * q * l3;
  Ttl[1][1] = -20.0 * 0.72618 * K * c * s * q * l3;
  U[1][2] = 2.59808 * K * c * S * q * h3;
  Ttt[1][2] = 2.59808 * K * c * (9.0 * C - 7.0) * q * l3;
  Tll[1][2] = 2.59808 * K * c * (3.0 * C - 5.0) * q * l3;
  Ttl[1][2] = 4.0 * 2.59808 * K * (S - C) * q * l3;
  U[1][3] = K * S * s * q * h3;
  Ttt[1][3] = K * s * (6.0 - 9.0 * S) * q * l3;
  Tll[1][3] = -K * s * (3.0 * S + 6.0) * q * l3;
  Ttl[1][3] = -12.0 * K * c * s * q * l3;

  U[2][0] = 0.125 * K * (35.0 * C * C - 30.0 * C + 3.0) * q2 * h4;
  Ttt[2][0] = -0.125 * K * (560.0 * C * C - 540.0 * C + 60.0) * q2 * l4;
  Tll[2][0] = 0.125 * K * C * (60.0 - 140.0 * C) * q2 * l4;
  U[2][1] = 0.47347 * K * c * s * (6.0 - 14.0 * C) * q2 * h4;
  Ttt[2][1] = 0.47347 * K * c * s * (224.0 * C - 108.0) * q2 * l4;
  Tll[2][1] = 0.47347 * K * c * s * (56.0 * C - 12.0) * q2 * l4;
  Ttl[2][1] = 0.47347 * K * s * (84.0 * S - 72.0) * q2 * l4;
  U[2][2] = 0.77778 * K * (7.0 * C * C - 8.0 * C + 1.0) * q2 * h4;
  Ttt[2][2] = -0.77778 * K * (112.0 * C * C - 116.0 * C + 16.0) * q2 * l4;
  Tll[2][2] = -0.77778 * K * (28.0 * C * C - 44.0 * C + 4.0) * q2 * l4;
  Ttl[2][2] = 0.77778 * K * c * (84.0 * C - 60.0) * q2 * l4;
  U[2][3] = 3.0792 * K * c * S * s * q2 * h4;
  Ttt[2][3] = 3.0792 * K * c * s * (6.0 - 16.0 * S) * q2 * l4;
  Tll[2][3] = -3.0792 * K * c * s * (4.0 * S + 6.0) * q2 * l4;
  Ttl[2][3] = 3.0792 * K * s * (18.0 * S - 12.0) * q2 * l4;
  U[2][4] = K * S * S * q2 * h4;
  Ttt[2][4] = K * S * (12.0 - 16.0 * S) * q2 * l4;
  Tll[2][4] = -K * S * (4.0 * S + 12.0) * q2 * l4;
  Ttl[2][4] = K * c * (24.0 * C - 24.0) * q2 * l4;

  const double ca = std::cos(azimuth * deg2rad), sa = std::sin(azimuth * deg2rad);
  for (int d = 2; d <= 4; ++d) {
    for (int m = 0; m <= d; ++m) {
      const int i = d - 2;
      // Radial displacement U adds to both horizontal strains, weighted by sin^2 and cos^2 of the
      // azimuth; an azimuth of 0 keeps only Ttt + U.
      const double Ns = (Tll[i][m] + U[i][m]) * sa * sa + (Ttt[i][m] + U[i][m]) * ca * ca;
      // Order 0 has no shear term, so its phase is 0 or 180 by the sign of Ns.
      const double Es = m == 0 ? 0.0 : -Ttl[i][m] * ca * sa;
      gc.geod_coef(d, m) = std::sqrt(Es * Es + Ns * Ns);
      // The phase has the opposite sign to the one used for tilt.
      gc.geod_phase(d, m) = -std::atan2(Es, Ns) * 180.0 / pi;
    }
  }
}

// Areal strain (kind 7) and sea level (kind 8) use the same latitude functions of psi and differ
// only in the scale Kk and the factors delta_th. Every phase is 0.
void set_areal(geodetic_coefficients& gc, int32_t nr_kind, double psi, double r, double D, double g) {
  const double Kk = nr_kind == kind_areal_strain ? 1.0e9 * D / (g * r_mean) : D / g;
  // K0, K1 and K2 are the degree-2, 3 and 4 scales, each one a further factor r/a_equator.
  const double K0 = r * r * Kk / a_equator, K1 = K0 * r / a_equator, K2 = K1 * r / a_equator;
  const double cs = std::cos(psi), ss = std::sin(psi), s2p = std::sin(2.0 * psi);
  const double ss2 = ss * ss, cs2 = cs * cs;
  gc.geod_coef(2, 0) = 0.5 * K0 * (1.0 - 3.0 * ss2);
  gc.geod_coef(2, 1) = K0 * s2p;
  gc.geod_coef(2, 2) = K0 * cs2;
  gc.geod_coef(3, 0) = 1.118033988749895 * K1 * ss * (3.0 - 5.0 * ss2);
  gc.geod_coef(3, 1) = 0.7261843774138907 * K1 * cs * (1.0 - 5.0 * ss2);
  gc.geod_coef(3, 2) = 2.598076211353316 * K1 * ss * cs2;
  gc.geod_coef(3, 3) = K1 * cs2 * cs;
  gc.geod_coef(4, 0) = 0.125 * K2 * (35.0 * ss2 * ss2 - 30.0 * ss2 + 3.0);
  gc.geod_coef(4, 1) = 0.47347309089902434 * K2 * s2p * (3.0 - 7.0 * ss2);
  gc.geod_coef(4, 2) = 0.7777777777777778 * K2 * cs2 * (1.0 - 7.0 * ss2);
  gc.geod_coef(4, 3) = 3.079201435678004 * K2 * ss * cs2 * cs;
  gc.geod_coef(4, 4) = K2 * cs2 * cs2;
  for (auto& row : gc.phase) row.fill(0.0);
  if (nr_kind == kind_areal_strain) {
    // Areal factors follow 2h - n(n+1)l, with n(n+1) being 6, 12 and 20 for degrees 2, 3 and 4.
    gc.delta_th2 = 2.0 * h2 - 6.0 * l2;
    gc.delta_th3 = 2.0 * h3 - 12.0 * l3;
    gc.delta_th4 = 2.0 * h4 - 20.0 * l4;
  } else {
    gc.delta_th2 = 1.0 + k2 - h2;
    gc.delta_th3 = 1.0 + k3 - h3;
    gc.delta_th4 = 1.0 + k4 - h4;
  }
}

}  // namespace

const char* data_kind_name(int32_t nr_kind) {
  static constexpr const char* names[] = {"GRAV", "TILT", "TILT", "EXTH", "ZZZZ", "ZZZZ", "VEXT", "OCEA"};
  return nr_kind >= 1 && nr_kind <= 8 ? names[nr_kind - 1] : "????";
}

bool has_geodetic_coefficients(int32_t nr_kind) {
  return nr_kind == kind_gravity || nr_kind == kind_tilt || nr_kind == kind_linear_strain ||
         nr_kind == kind_areal_strain || nr_kind == kind_sea_level;
}

// Reads station[1] as the latitude in degrees, station[2] as the height in metres, station[3] as
// gravity in gal and station[4] as the azimuth in degrees.
bool GEODCO(int32_t nr_kind, station_row& station, geodetic_coefficients& gc, int32_t ind_pot3,
            int32_t ind_pot4, int32_t use_pot3, int32_t use_pot4) {
  // Returns before any write, so neither station nor gc changes for kinds 3, 5, 6 or outside 1..8.
  if (!has_geodetic_coefficients(nr_kind)) return false;

  const double phi = station[1] * deg2rad;
  const double height = station[2];
  const double sp = std::sin(phi), cp = std::cos(phi);
  // Gravity scale of the development (cm/s^2): D = 3/4 (M_moon/M_earth) GM a / c^3 / a.
  const double parallax = deg2rad * lunar_parallax / 3600.0;
  // The parallax is about 0.016593 rad. Its cube times 0.75, the mass ratio and GM/a^2 gives D of
  // about 4.13e-5 gal.
  const double D = parallax * parallax * parallax * 0.75 * moon_earth_mass * gm_earth / (a_equator * a_equator);

  // Only a gravity of exactly 0 is replaced, and the value is written into the row. At the equator
  // and height 0 it is 978.03 gal, and each 1000 m of height lowers it by 0.2 gal.
  if (station[3] == 0.0) station[3] = 978.03 * (1.0 + 0.00528 * sp * sp) - 0.2 * height / 1000.0;
  const double g = station[3];
  const double azimuth =
      (nr_kind == kind_gravity || nr_kind == kind_areal_strain || nr_kind == kind_sea_level) ? 0.0 : station[4];

  // Position on the ellipsoid in units of the equatorial radius.
  const double f = flattening;
  // e2 is the squared eccentricity, about 0.0066946 for this flattening.
  const double e2 = 2.0 * f - f * f;
  const double w = std::sqrt(1.0 - e2 * sp * sp);
  // The height in metres becomes cm (times 100) and then equatorial radii.
  const double hc = 100.0 * height / a_equator;
  // dphi is the difference between geodetic and geocentric latitude, as a series in the
  // flattening.
  const double dphi = (f + f * f / 2.0) * std::sin(2.0 * phi) - (f * f / 2.0) * std::sin(4.0 * phi);
  const double psi = phi - dphi;  // geocentric latitude
  const double x = (1.0 / w + hc) * cp;
  const double z = ((1.0 - e2) / w + hc) * sp;
  const double r = a_equator * std::sqrt(x * x + z * z);  // geocentric radius, cm

  switch (nr_kind) {
    case kind_gravity:
      set_gravity(gc, x, z, cp, sp, D);
      break;
    case kind_tilt:
      set_tilt(gc, x, z, cp, sp, D, g, azimuth);
      break;
    case kind_linear_strain:
      set_linear_strain(gc, psi, r, D, g, azimuth);
      break;
    // Only kinds 7 and 8 reach this case, because the check at the start rejected the others.
    default:
      set_areal(gc, nr_kind, psi, r, D, g);
      break;
  }

  // Degree ratios: the degree-3 and degree-4 waves in the groups of the
  // degree-2 waves carry the ratio of their theoretical factors.
  const bool own_groups = ind_pot3 >= 1 && ind_pot4 >= 1;
  // The ratios are skipped when degree 3 and degree 4 both have groups of their own. For gravity
  // r3 is 1.07 / 1.1575, about 0.924. A degree with its own groups (or unused) keeps a ratio of 1.
  if (!own_groups && nr_kind != kind_linear_strain) {
    double r3 = gc.delta_th3 / gc.delta_th2;
    double r4 = gc.delta_th4 / gc.delta_th2;
    double r43 = gc.delta_th4 / gc.delta_th3;
    if (ind_pot3 >= 1 || use_pot3 == 0) r3 = 1.0;
    if (ind_pot4 >= 1 || use_pot4 == 0) r4 = r43 = 1.0;
    for (int m = 0; m <= 2; ++m) {
      gc.geod_coef(3, m) *= r3;
      gc.geod_coef(4, m) *= r4;
    }
    // Orders 3 and 4 of degree 4 and order 3 of degree 3 are left out of the loop. Order 3 of
    // degree 4 takes the degree-4 to degree-3 ratio instead.
    gc.geod_coef(4, 3) *= r43;
  }

  // Only the coefficients are divided by 10; the phases are already 0 from set_areal.
  if (nr_kind == kind_sea_level)
    for (auto& row : gc.coef)
      for (double& v : row) v /= 10.0;
  return true;
}

}  // namespace qor

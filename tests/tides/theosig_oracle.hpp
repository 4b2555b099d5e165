// Independent evaluations of the theoretical tide for the THEOSIG tests:
//
//   - the shipped catalogue parsed by its columns;
//   - a direct sum over the catalogue at one epoch, without any recursion,
//     with the mean arguments of Tamura's development (the polynomials that
//     the catalogue's phases refer to) or with Meeus's mean elements;
//   - the rigid-Earth gravity and tilt coefficients as derivatives of the
//     potential's solid harmonics (tide_oracle.hpp);
//   - the degree-2 equilibrium tide of the Moon and the Sun from their
//     positions by a short lunar and solar theory (Meeus, Astronomical
//     Algorithms, 2nd ed., ch. 25 and 47, the largest periodic terms),
//     with the size of the omitted degree-3 lunar term.
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tide_oracle.hpp"

namespace qor::oracle {

// A catalogue line, read by columns (I5,2X,8I3,1X,A4,I7,I2,I3,I5,F13.8,F12.8).
struct cat_wave {
  std::array<int, 8> k{};
  std::string name;
  double amp = 0, rate = 0, speed = 0;
  int degree = 0, code = 0;
};

// The waves the program keeps (the planetary lines JU, VE and B are dropped),
// in file order: element n - 1 is list wave n.
inline std::vector<cat_wave> parse_catalogue(const std::string& path) {
  std::vector<cat_wave> v;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '*') continue;
    cat_wave w;
    for (int j = 0; j < 8; ++j) w.k[j] = std::stoi(l.substr(7 + 3 * j, 3));
    w.name = l.substr(32, 4);
    if (w.name == "JU  " || w.name == "VE  " || w.name == "B   ") continue;
    const int amp = std::stoi(l.substr(36, 7));
    w.degree = std::stoi(l.substr(43, 2));
    w.code = std::stoi(l.substr(45, 3));
    w.rate = std::stoi(l.substr(48, 5)) * 1e-6;
    w.speed = std::stod(l.substr(53, 13));
    w.amp = amp * (w.name == "A   " ? 1e-8 : 1e-6);
    v.push_back(w);
  }
  return v;
}

// Julian centuries since J2000.0 of an absolute epoch (hours since
// 1900-01-01 00:00), in dynamical time (59 s later).
inline double centuries_tt(double thr) { return (thr / 24.0 + 2415020.5 + 59.0 / 86400.0 - 2451545.0) / 36525.0; }

// tau, s, h, p, N', ps of Tamura's development at the absolute epoch thr,
// east longitude lon_east (degrees, not reduced).
inline std::array<double, 6> tamura_arguments(double thr, double lon_east) {
  const double T = centuries_tt(thr);
  const double T0 = (thr / 24.0 + 2415020.5 - 2451545.0) / 36525.0;
  const double T2 = T * T;
  const double s = 218.316656 + 481267.881342 * T - 0.00133 * T2 + 0.004 * std::cos((29.0 + 133.0 * T) * rad);
  const double h = 280.466449 + 36000.769822 * T + 0.0003036 * T2 + 0.0018 * std::cos((159.0 + 19.0 * T) * rad);
  const double p = 83.353243 + 4069.013711 * T - 0.010324 * T2;
  const double N = 234.955444 + 1934.136185 * T - 0.002076 * T2;
  const double ps = 282.937348 + 1.719533 * T + 0.0004597 * T2;
  const double hour = std::fmod(thr, 24.0);
  const double tau = 280.4606184 + 36000.7700536 * T0 + 0.00038793 * T0 * T0 - 2.58e-8 * T0 * T0 * T0 - s +
                     15.0 * hour + lon_east;
  return {tau, s, h, p, N, ps};
}

// Meeus's mean elements with the two long-period terms of Tamura's mean
// longitudes of the Moon and the Sun added.
inline std::array<double, 6> meeus_tamura_arguments(double thr, double lon_east) {
  const double jd = thr / 24.0 + 2415020.5;
  auto b = meeus_arguments(jd, lon_east);
  const double T = centuries_tt(thr);
  const double ds = 0.004 * std::cos((29.0 + 133.0 * T) * rad), dh = 0.0018 * std::cos((159.0 + 19.0 * T) * rad);
  b[0] -= ds;
  b[1] += ds;
  b[2] += dh;
  return b;
}

// The rigid-Earth tilt coefficients in the azimuth az (degrees from north
// through east): the north and east horizontal gradients of the solid
// harmonic over gravity g (gal), in milliseconds of arc per unit of
// catalogue amplitude.  The term of a wave of argument phi is
// A (north cos(az) cos(phi) - east sin(az) sin(phi)).
inline std::array<double, 2> tilt_components(int d, int m, double lat, double height_m, double g) {
  double x, z;
  station_position(lat, height_m, x, z);
  const double cp = std::cos(lat * rad), sp = std::sin(lat * rad);
  const double Fx = derivative([&](double u) { return solid_harmonic(d, m, u, z); }, x, 1e-3);
  const double Fz = derivative([&](double u) { return solid_harmonic(d, m, x, u); }, z, 1e-3);
  const double Kt = doodson_gravity() * (180.0 / pi) * 3.6e6 / g;
  return {Kt * (-Fx * sp + Fz * cp), Kt * m * solid_harmonic(d, m, x, z) / x};
}

// A station and its data kind for the direct sums.
struct rigid_station {
  double lat = 0, lon_east = 0, height = 0;
  int kind = 1;          // 1 gravity (nm/s^2), 2 tilt (mas)
  double gravity = 0;    // gal, for tilt
  double azimuth = 0;    // degrees, for tilt
};

// The direct sum over list waves first .. last (1-based) of the rigid-Earth
// tide, arguments from `args` (tamura_arguments or meeus_tamura_arguments).
class rigid_tide {
 public:
  rigid_tide(std::vector<cat_wave> cat, const rigid_station& st) : cat_(std::move(cat)), st_(st) {
    for (const auto& w : cat_) {
      if (st.kind == 1) {
        c_.push_back({10.0 * gravity_coefficient(w.degree, w.k[0], st.lat, st.height), 0.0});
      } else {
        const auto ne = tilt_components(w.degree, w.k[0], st.lat, st.height, st.gravity);
        c_.push_back({ne[0] * std::cos(st.azimuth * rad), -ne[1] * std::sin(st.azimuth * rad)});
      }
    }
  }
  template <class Args>
  double at(double thr, int first, int last, Args args) const {
    const auto beta = args(thr, st_.lon_east);
    const double T = centuries_tt(thr);
    double sum = 0;
    for (int n = first; n <= last && n <= static_cast<int>(cat_.size()); ++n) {
      const auto& w = cat_[static_cast<std::size_t>(n - 1)];
      double arg = 90.0 * w.code;
      for (std::size_t j = 0; j < 6; ++j) arg += w.k[j] * beta[j];
      arg = std::fmod(arg, 360.0) * rad;
      const auto& c = c_[static_cast<std::size_t>(n - 1)];
      sum += (w.amp + w.rate * T) * (c[0] * std::cos(arg) + c[1] * std::sin(arg));
    }
    return sum;
  }
  const std::vector<cat_wave>& catalogue() const { return cat_; }

 private:
  std::vector<cat_wave> cat_;
  rigid_station st_;
  std::vector<std::array<double, 2>> c_;
};

// ---------------------------------------------------------------------------
// Degree-2 equilibrium tide from the positions of the Moon and the Sun
// ---------------------------------------------------------------------------

// Geocentric equatorial position (unit vector, of date) and distance (m).
struct body {
  std::array<double, 3> u{};
  double distance = 0;
};

inline std::array<double, 3> equatorial(double lon, double lat, double eps) {
  const double cl = std::cos(lon * rad), sl = std::sin(lon * rad), cb = std::cos(lat * rad),
               sb = std::sin(lat * rad), ce = std::cos(eps * rad), se = std::sin(eps * rad);
  return {cb * cl, cb * sl * ce - sb * se, cb * sl * se + sb * ce};
}

// The Moon by the largest terms of Meeus's lunar theory (longitude and
// latitude within a few hundredths of a degree, distance within ~100 km).
inline body moon(double T) {
  const double D = 297.8501921 + 445267.1114034 * T - 0.0018819 * T * T;
  const double M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T * T;
  const double Mp = 134.9633964 + 477198.8675055 * T + 0.0087414 * T * T;
  const double F = 93.2720950 + 483202.0175233 * T - 0.0036539 * T * T;
  const double Lp = 218.3164477 + 481267.88123421 * T - 0.0015786 * T * T;
  auto sn = [](double a) { return std::sin(a * rad); };
  auto cs = [](double a) { return std::cos(a * rad); };
  const double dl = 6.288774 * sn(Mp) + 1.274027 * sn(2 * D - Mp) + 0.658314 * sn(2 * D) + 0.213618 * sn(2 * Mp) -
                    0.185116 * sn(M) - 0.114332 * sn(2 * F) + 0.058793 * sn(2 * D - 2 * Mp) +
                    0.057066 * sn(2 * D - M - Mp) + 0.053322 * sn(2 * D + Mp) + 0.045758 * sn(2 * D - M) -
                    0.040923 * sn(M - Mp) - 0.034720 * sn(D) - 0.030383 * sn(M + Mp) + 0.015327 * sn(2 * D - 2 * F) -
                    0.012528 * sn(Mp + 2 * F) + 0.010980 * sn(Mp - 2 * F) + 0.010675 * sn(4 * D - Mp) +
                    0.010034 * sn(3 * Mp) + 0.008548 * sn(4 * D - 2 * Mp) - 0.007888 * sn(2 * D + M - Mp) -
                    0.006766 * sn(2 * D + M) - 0.005163 * sn(D - Mp) + 0.004987 * sn(D + M) +
                    0.004036 * sn(2 * D - M + Mp) + 0.003994 * sn(2 * D + 2 * Mp) + 0.003861 * sn(4 * D) +
                    0.003665 * sn(2 * D - 3 * Mp) - 0.002689 * sn(M - 2 * Mp);
  const double db = 5.128122 * sn(F) + 0.280602 * sn(Mp + F) + 0.277693 * sn(Mp - F) + 0.173237 * sn(2 * D - F) +
                    0.055413 * sn(2 * D - Mp + F) + 0.046271 * sn(2 * D - Mp - F) + 0.032573 * sn(2 * D + F) +
                    0.017198 * sn(2 * Mp + F) + 0.009266 * sn(2 * D + Mp - F) + 0.008822 * sn(2 * Mp - F) +
                    0.008216 * sn(2 * D - M - F) + 0.004324 * sn(2 * D - 2 * Mp - F) + 0.004200 * sn(2 * D + Mp + F);
  const double dr = -20905355.0 * cs(Mp) - 3699111.0 * cs(2 * D - Mp) - 2955968.0 * cs(2 * D) -
                    569925.0 * cs(2 * Mp) + 48888.0 * cs(M) - 3149.0 * cs(2 * F) + 246158.0 * cs(2 * D - 2 * Mp) -
                    152138.0 * cs(2 * D - M - Mp) - 170733.0 * cs(2 * D + Mp) - 204586.0 * cs(2 * D - M) -
                    129620.0 * cs(M - Mp) + 108743.0 * cs(D) + 104755.0 * cs(M + Mp) + 10321.0 * cs(2 * D - 2 * F) +
                    79661.0 * cs(Mp - 2 * F) - 34782.0 * cs(4 * D - Mp) - 23210.0 * cs(3 * Mp) -
                    21636.0 * cs(4 * D - 2 * Mp) + 24208.0 * cs(2 * D + M - Mp) + 30824.0 * cs(2 * D + M) -
                    8379.0 * cs(D - Mp) - 16675.0 * cs(D + M) - 12831.0 * cs(2 * D - M + Mp) -
                    10445.0 * cs(2 * D + 2 * Mp) - 11650.0 * cs(4 * D) + 14403.0 * cs(2 * D - 3 * Mp);
  const double eps = 23.439291 - 0.0130042 * T;
  return {equatorial(Lp + dl, db, eps), 385000560.0 + dr};
}

// The Sun: mean longitude, equation of the centre and the distance of the
// Earth's elliptic orbit.
inline body sun(double T) {
  const double L0 = 280.46646 + 36000.76983 * T;
  const double M = 357.52911 + 35999.05029 * T;
  const double e = 0.016708634 - 0.000042037 * T;
  const double C = (1.914602 - 0.004817 * T) * std::sin(M * rad) + 0.019993 * std::sin(2 * M * rad) +
                   0.000289 * std::sin(3 * M * rad);
  const double v = M + C;
  const double R = 1.000001018 * (1 - e * e) / (1 + e * std::cos(v * rad)) * 1.495978707e11;
  const double eps = 23.439291 - 0.0130042 * T;
  return {equatorial(L0 + C, 0.0, eps), R};
}

// The station in the equatorial frame of date at Greenwich sidereal angle
// gmst (degrees): position (m) and the outward ellipsoid normal.
struct station_frame {
  std::array<double, 3> r{}, n{};
};
inline station_frame station_at(double lat, double lon_east, double height_m, double gmst) {
  double x, z;
  station_position(lat, height_m, x, z);
  const double a = a_cm / 100.0;
  const double th = (gmst + lon_east) * rad;
  station_frame f;
  f.r = {a * x * std::cos(th), a * x * std::sin(th), a * z};
  const double cp = std::cos(lat * rad), sp = std::sin(lat * rad);
  f.n = {cp * std::cos(th), cp * std::sin(th), sp};
  return f;
}

struct equilibrium {
  double gravity2 = 0;         // degree-2 gravity tide of Moon and Sun, nm/s^2 (gravity increase positive)
  double degree3_bound = 0;    // 3 GM r^2 / d^4 of the Moon: the largest degree-3 lunar term, nm/s^2
};

// -n . grad W2 with W2 = GM/d^3 (1.5 (r.u)^2 - 0.5 r^2) for each body.
inline equilibrium equilibrium_gravity(double thr, double lat, double lon_east, double height_m) {
  const double jd = thr / 24.0 + 2415020.5;
  const double T = centuries_tt(thr);
  const double Tu = (jd - 2451545.0) / 36525.0;
  const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * Tu * Tu;
  const station_frame f = station_at(lat, lon_east, height_m, gmst);
  const double GM_earth = 3.98600448e14;
  const body bodies[2] = {moon(T), sun(T)};
  const double GM[2] = {GM_earth * 0.012300034, 1.32712440018e20};
  equilibrium e;
  const double rr = std::sqrt(f.r[0] * f.r[0] + f.r[1] * f.r[1] + f.r[2] * f.r[2]);
  for (int b = 0; b < 2; ++b) {
    const auto& u = bodies[b].u;
    const double d = bodies[b].distance;
    const double ru = f.r[0] * u[0] + f.r[1] * u[1] + f.r[2] * u[2];
    const double k = GM[b] / (d * d * d);
    double ng = 0;
    for (int i = 0; i < 3; ++i) ng += f.n[i] * k * (3.0 * ru * u[i] - f.r[i]);
    e.gravity2 += -ng * 1e9;
    if (b == 0) e.degree3_bound = 3.0 * GM[b] * rr * rr / (d * d * d * d) * 1e9;
  }
  return e;
}

}  // namespace qor::oracle

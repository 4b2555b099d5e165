// reduce_degrees: an angle in degrees reduced modulo 360 with the sign of the
// angle, the same double as std::fmod(x, 360.0), bit for bit.
//
// The remainder of a division is exact in binary floating point, and so is
// this one: q = trunc(x / 360) is an integer below 2^53, q x 360 is exact,
// and x - q x 360 is exact whenever q is the right quotient, because the
// remainder is then a multiple of the unit in the last place of x below 360
// in magnitude.  The quotient, taken from a product with 1/360, can be off
// by one next to a multiple of 360; the range check sees that and takes the
// neighbour.  Angles beyond 1e15 degrees, infinities and NaN go to
// std::fmod itself.  A zero remainder keeps the sign of x, as fmod's does.
#pragma once

#include <cmath>

namespace qor {

inline double reduce_degrees(double x) {
  if (!(std::fabs(x) < 1.0e15)) return std::fmod(x, 360.0);
  const double q = std::trunc(x * (1.0 / 360.0));
  double r = x - q * 360.0;
  if (x >= 0.0) {
    if (r < 0.0)
      r = x - (q - 1.0) * 360.0;
    else if (r >= 360.0)
      r = x - (q + 1.0) * 360.0;
  } else {
    if (r > 0.0)
      r = x - (q + 1.0) * 360.0;
    else if (r <= -360.0)
      r = x - (q - 1.0) * 360.0;
  }
  return r == 0.0 ? std::copysign(0.0, x) : r;
}

}  // namespace qor

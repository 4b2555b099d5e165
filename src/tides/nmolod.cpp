// NMOLOD: amplitude factor of the diurnal resonance model (free core nutation
// near K1) as a function of the speed.

#include "tides/geodco.hpp"

namespace qor {

// The Love numbers h and k follow a resonance in x = speed / speed of K1;
// the model's constants give h and k linear in z = c x (2 - x).
void NMOLOD(double& delta_res, double speed, int32_t nr_kind) {
  const double x = speed / 15.04106864;
  const double c = 41.87 / (0.2136 - 100.0 * (x - 1.0) / x) + 1.9;
  const double z = c * x * (2.0 - x);
  const double h = 0.6206 - 0.0004711 * z;
  const double k = 0.307 - 0.0002383 * z;
  if (nr_kind == 2)
    delta_res = 1.0 + k - h;
  else if (nr_kind <= 1)
    delta_res = 1.0 + h - 1.5 * k;
}

}  // namespace qor

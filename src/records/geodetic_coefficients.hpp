// The geodetic coefficients of the tidal potential for one station and data
// kind, as GEODCO computes them and PHASE keeps them between restarts.
#pragma once

#include <array>
#include <cstddef>

namespace qor {

// Coefficients by degree d = 2..4 and order m = 0..4 (only m <= d are set by
// GEODCO, the others stay 0), phase offsets in degrees, and the theoretical
// amplitude factors of degrees 2, 3 and 4.  PHASE keeps one of these between
// restarts: a tilt azimuth whose cosine is exactly 0 leaves the order-0
// offsets of the previous call, and the strain kind leaves the factors.
struct geodetic_coefficients {
  std::array<std::array<double, 5>, 3> coef{};
  std::array<std::array<double, 5>, 3> phase{};
  double delta_th2 = 0.0, delta_th3 = 0.0, delta_th4 = 0.0;

  double& geod_coef(int d, int m) { return coef[static_cast<std::size_t>(d - 2)][static_cast<std::size_t>(m)]; }
  double geod_coef(int d, int m) const { return coef[static_cast<std::size_t>(d - 2)][static_cast<std::size_t>(m)]; }
  double& geod_phase(int d, int m) { return phase[static_cast<std::size_t>(d - 2)][static_cast<std::size_t>(m)]; }
  double geod_phase(int d, int m) const { return phase[static_cast<std::size_t>(d - 2)][static_cast<std::size_t>(m)]; }
};

}  // namespace qor

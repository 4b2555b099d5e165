// ERRDELKA: amplitude, phase and their mean errors by linear error
// propagation.  With A = sqrt(x^2 + y^2) and phi = arctan(-y/x):
//   dA   = (x dx + y dy) / A,
//   dphi = (y dx - x dy) / A^2   (radians),
// so that with the covariance s^2 Q of (x, y), s = msd_factor errmsydata,
//   var A   = s^2 (x^2 Q11 + y^2 Q22 + 2xy Q12) / A^2,
//   var phi = s^2 (y^2 Q11 + x^2 Q22 - 2xy Q12) / A^4.

#include "results/errdelka.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace qor {

namespace {

// Element (i, j), i <= j, 1-based, of the packed upper triangle.
double packed(std::span<const double> q, int32_t i, int32_t j) {
  const long long pos = static_cast<long long>(j) * (j - 1) / 2 + i;
  return q[static_cast<std::size_t>(pos - 1)];
}

void check_arguments(std::span<const double> xunkn, std::span<const double> nmat_packed, int32_t nunkn,
                     int32_t npacked, int32_t nr_sin) {
  const auto refuse = [](const std::string& what) { throw std::invalid_argument("ERRDELKA: " + what); };
  if (nr_sin < 2 || nr_sin > nunkn) {
    refuse("the sine unknown nr_sin = " + std::to_string(nr_sin) + " is outside 2.." + std::to_string(nunkn));
  }
  if (static_cast<long long>(nr_sin) * (nr_sin + 1) / 2 > npacked) {
    refuse("the packed inverse of " + std::to_string(npacked) + " elements does not reach the diagonal of unknown " +
           std::to_string(nr_sin));
  }
  if (xunkn.size() < static_cast<std::size_t>(nunkn)) {
    refuse("xunkn holds " + std::to_string(xunkn.size()) + " elements, nunkn = " + std::to_string(nunkn));
  }
  if (nmat_packed.size() < static_cast<std::size_t>(npacked)) {
    refuse("nmat_packed holds " + std::to_string(nmat_packed.size()) + " elements, npacked = " +
           std::to_string(npacked));
  }
}

}  // namespace

double pair_phase_deg(double x, double y, double deg2rad) {
  // The one-argument arc tangent and a quadrant shift for a negative cosine
  // term.  A cosine term of 1e-6 or less counts as zero.
  double p = std::fabs(x) > 1.0e-6 ? std::atan(-y / x) / deg2rad : 90.0;
  if (x < 0.0) p += 180.0;
  return p;
}

void ERRDELKA(double msd_factor, std::span<const double> xunkn, std::span<const double> nmat_packed, double deg2rad,
              double errmsydata, int32_t nunkn, int32_t npacked, int32_t nr_sin, double& amplit, double& phase_deg,
              double& msd_ampl, double& msd_phase) {
  check_arguments(xunkn, nmat_packed, nunkn, npacked, nr_sin);
  const int32_t k = nr_sin;
  const double x = xunkn[static_cast<std::size_t>(k - 2)];  // cosine term
  const double y = xunkn[static_cast<std::size_t>(k - 1)];  // sine term
  const double q11 = packed(nmat_packed, k - 1, k - 1);
  const double q22 = packed(nmat_packed, k, k);
  const double q12 = packed(nmat_packed, k - 1, k);

  amplit = std::sqrt(x * x + y * y);

  phase_deg = pair_phase_deg(x, y, deg2rad);

  const double s = msd_factor * errmsydata;
  msd_ampl = x * x * q11 + y * y * q22 + 2.0 * x * y * q12;
  msd_phase = y * y * q11 + x * x * q22 - 2.0 * x * y * q12;
  // A variance sum that is not positive (0 for a vanishing pair) stays as it
  // is: no division by the amplitude.
  if (msd_ampl > 0.0) msd_ampl = std::sqrt(msd_ampl) * s / amplit;
  if (msd_phase > 0.0) msd_phase = std::sqrt(msd_phase) * s / (amplit * amplit * deg2rad);
  // A tiny amplitude makes the phase meaningless: its error is shown as a
  // full turn.
  if (msd_phase > 360.0 || msd_phase < 0.0) msd_phase = 360.0;
}

}  // namespace qor

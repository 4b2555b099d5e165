// ERRDELKA: amplitude and phase of a cosine/sine pair of unknowns, with their
// mean errors propagated from the inverse normal matrix.
//
// For a tidal group the pair estimates the amplitude factor and the phase
// lag directly (amplit is delta, phase_deg is kappa); the callers multiply
// both mean errors by weight_mean for tidal groups and multiply delta by the
// group's theoretical amplitude for the observed amplitude.  A pure
// computation: no output of its own.
#pragma once

#include <cstdint>
#include <span>

namespace qor {

// The phase in degrees of a cosine/sine pair (x, y) as the results tables
// give it: arctan(-y/x), 90 when |x| <= 1e-6 whatever the sign of y, plus
// 180 when x < 0; between -90 and 270, not reduced.  deg2rad is pi/180.
double pair_phase_deg(double x, double y, double deg2rad = 0.017453292519943295);

// Given
//   msd_factor   scale of the mean errors of the pair's frequency band (the
//                band's element of ratio_cln_wn, coloured over white noise)
//   xunkn        estimated unknowns (nunkn elements at least)
//   nmat_packed  inverse normal matrix, packed upper triangle: element (i, j),
//                i <= j, 1-based, at position j(j - 1)/2 + i (npacked at least)
//   deg2rad      pi/180
//   errmsydata   mean square error of unit weight of the solution
//   nunkn, npacked  lengths of xunkn and nmat_packed in use
//   nr_sin       1-based index of the sine unknown; the cosine unknown is
//                nr_sin - 1 (tidal group g: 2g)
// Returned
//   amplit       sqrt(x^2 + y^2), x the cosine and y the sine term
//   phase_deg    pair_phase_deg(x, y, deg2rad): arctan(-y/x) in degrees, 90
//                when |x| <= 1e-6 whatever the sign of y, plus 180 when
//                x < 0: between -90 and 270
//   msd_ampl     mean error of amplit; a variance sum that is not positive
//                is returned as it stands (0 for a vanishing pair)
//   msd_phase    mean error of phase_deg, degrees; a variance sum that is
//                not positive is kept, then anything above 360 or below 0
//                becomes 360 (a vanishing pair gives 0, a tiny amplitude or
//                a negative sum 360)
// Throws std::invalid_argument unless 2 <= nr_sin <= nunkn,
// nr_sin(nr_sin + 1)/2 <= npacked and the arrays hold nunkn and npacked
// elements.
void ERRDELKA(double msd_factor, std::span<const double> xunkn, std::span<const double> nmat_packed, double deg2rad,
              double errmsydata, int32_t nunkn, int32_t npacked, int32_t nr_sin, double& amplit, double& phase_deg,
              double& msd_ampl, double& msd_phase);

}  // namespace qor

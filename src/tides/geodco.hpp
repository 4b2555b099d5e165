// Geodetic coefficients of the tidal potential for a station and data kind
// (GEODCO), and the frequency-dependent amplitude factor of the diurnal
// resonance (NMOLOD).
#pragma once

#include <array>
#include <cstdint>

#include "records/geodetic_coefficients.hpp"
#include "records/tide_settings.hpp"

namespace qor {

// Data kinds of the station table.
enum data_kind : int32_t {
  kind_gravity = 1,       // GRAV, nm/s^2 after the unit factor 10
  kind_tilt = 2,          // TILT, milliseconds of arc
  kind_tilt_2 = 3,        // TILT (never produced by the options)
  kind_linear_strain = 4, // EXTH, nanostrain in the azimuth direction
  kind_zzzz = 5,          // ZZZZ: no coefficients
  kind_zzzz_2 = 6,
  kind_areal_strain = 7,  // VEXT, nanostrain
  kind_sea_level = 8      // OCEA
};

// The four-character name of a data kind ("????" outside 1..8).
const char* data_kind_name(int32_t nr_kind);
// True for the kinds GEODCO has coefficients for: 1, 2, 4, 7, 8.
bool has_geodetic_coefficients(int32_t nr_kind);

// GEODCO: geodetic coefficients for data kind nr_kind at the station of
// `station` (latitude and height on the ellipsoid, gravity, azimuth).  Units
// of the coefficients: microgal per unit of catalogue amplitude for gravity,
// milliseconds of arc for tilt, nanostrain for strain, and the sea-level
// unit of D/g divided by 10.  A station gravity of 0 is replaced by normal
// gravity (gal), which is stored back into the row.  With the degree
// switches the degree-3 and degree-4 coefficients carry the ratios of the
// theoretical factors to the degree-2 factor.  Returns false, changing
// nothing, for a kind without coefficients (3, 5, 6, or outside 1..8).
bool GEODCO(int32_t nr_kind, station_row& station, geodetic_coefficients& gc, int32_t ind_pot3,
            int32_t ind_pot4, int32_t use_pot3, int32_t use_pot4);

// NMOLOD: theoretical amplitude factor of the diurnal resonance model at the
// speed `speed` (degrees per hour, not 0): 1 + h - 1.5 k for gravity (kinds
// 1 and below), 1 + k - h for tilt (kind 2); other kinds leave delta_res as
// it is.
void NMOLOD(double& delta_res, double speed, int32_t nr_kind);

}  // namespace qor

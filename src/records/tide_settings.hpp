// The options that the tidal catalogue, the wave computation and the
// grouping read, gathered in one record.  The analysis set-up fills it from
// the options record and the common options (names as there) before the
// first call of PHASE, and reads nm_added_groups back afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qor {

// One row of the station table: longitude in degrees stored negated (code
// 152), latitude in degrees (153), height in metres (154), gravity in gal, 0
// = compute normal gravity (155), azimuth in degrees (156), data kind 1..8
// (157: GRAV, TILT, TILT, EXTH, ZZZZ, ZZZZ, VEXT, OCEA).
using station_row = std::array<double, 6>;
using station_span = std::span<station_row>;

inline constexpr int32_t nm_added_groups_max = 150;  // non-tidal waves of code 69
inline constexpr int32_t nm_compound_max = 150;      // compound waves of shallow.dat / shallow.inp
inline constexpr int32_t nm_components_max = 5;      // components of one composition
inline constexpr int32_t ndkcor_max = 70;            // a priori delta-kappa bands

struct tide_settings {
  // --- from the options record ---
  int32_t ind_pot3 = 0;         // variants_grouping(5): degree-3 waves have groups of their own
  int32_t ind_pot4 = 0;         // variants_grouping(6): degree-4 waves have groups of their own
  int32_t ind_fix_perigee = 0;  // > 0: solar perigee held at its J2000.0 value
  int32_t nm_recursion = 100;   // recursion steps between recomputations
  int32_t use_ju_ve_waves = 0;  // keep catalogue waves JU and VE (no option sets it)
  int32_t use_b_waves = 0;      // keep catalogue wave B (no option sets it)
  int32_t use_pot3 = 1;         // code 131: degree-3 potential ratios in use
  int32_t use_pot4 = 1;         // code 132: degree-4 potential ratios in use
  int32_t ind_normalization = 0;               // > 0: rotate by rot_groups
  std::vector<std::array<double, 2>> rot_groups;  // (cosine, sine) per normalisation group; nmgroups_norm = size
  int32_t ind_theosig = 0;      // codes 16, 111, 136: theoretical-signal mode

  // --- grouping (GROUPS) ---
  int32_t nr_species_max = 999;                          // code 107: highest species grouped
  std::array<int32_t, 7> variants_grouping{0, 0, 2, 2, 2, 0, 0};  // after the automatic choice
  std::vector<double> freq_bands;                        // filter band frequencies, deg/h (48 at most)
  int32_t nmomegas = 0;                                  // bands in use
  std::array<double, 3> nontidal_interval{0.0, 0.0, 0.0};  // code 137, deg/h; set when (1) > 0
  int32_t ind_z = 0;                                     // Z options on

  // --- from the common options ---
  double wangv_cat_min = -1.0;    // code 139: catalogue speed limits, deg/h
  double wangv_cat_max = 9999.0;
  std::vector<double> wangv_added_groups;      // code 69: non-tidal speeds, deg/h
  std::vector<std::string> name_added_groups;  // code 69: their names (4 characters)
  // Number of added groups: on entry the non-tidal waves of code 69 (the
  // size of wangv_added_groups); PHASE adds 1 for each compound wave it
  // accepts, and the caller copies the result back to the common options.
  int32_t nm_added_groups = 0;
  int32_t nr_species_shallow_min = -1;  // codes 68, 135: compound waves wanted when >= 0
  int32_t nr_species_shallow_max = -1;
  std::vector<std::array<double, 2>> wdkcor;  // codes 134, 136: band limits (lower, upper), deg/h
  std::vector<std::array<double, 2>> dkcor;   // their factor and phase (degrees); ndkcor = size
  int32_t ind_listtides = 0;                  // code 119: arguments not reduced modulo 360
  std::vector<std::string> outfolder_b_files;  // output folder (b) per data file, backslash text
  std::vector<std::string> data_file_names;    // data file per list entry, for messages (optional)
};

}  // namespace qor

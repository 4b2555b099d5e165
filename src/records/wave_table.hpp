// The wave table: every tidal, non-tidal and compound wave of the run.
//
// PHASE builds the list once per run (catalogue waves in file order, then the
// non-tidal waves of the added groups, then the compound waves) and fills the
// per-wave terms at every call; GROUPS gives each wave its group.
//
// Indexing: wave n (n = 1 .. nmwaves, as the wave numbers of groups.inp,
// listtides.dat and the group ranges count them) is held at index n - 1 of
// every per-wave vector.  The argument numbers are kept column by column,
// the eight values of one wave nmwaves_dim apart, and are reached through
// iarg(n, j) with n and j counted from 1.  Every vector has nmwaves_dim
// entries and starts zero-filled; entries after nmwaves stay zero.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

inline constexpr int32_t nmwaves_dim_default = 2150;

// True when the species number of a speed (degrees per hour), INT(speed/15
// + 0.5) as the wave list and the groups count it, fits the 32-bit integers:
// false beyond about 3.2e10 deg/h and for a speed that is not a number.
inline bool speed_has_species(double speed) {
  const double species = speed / 15.0 + 0.5;
  return species > -2147483648.0 && species < 2147483648.0;
}
inline constexpr int32_t nm_arguments = 8;  // tau, s, h, p, N', ps and two planetary arguments

struct wave_table {
  explicit wave_table(int32_t nmwaves_dim = nmwaves_dim_default);

  int32_t nmwaves_dim;
  int32_t nmwaves = 0;  // waves in the list

  std::vector<int32_t> iarg_waves;       // (nmwaves_dim, 8), first index fastest
  std::vector<std::string> name_waves;   // text4, blank-padded
  std::vector<double> wangv_waves;       // speed, degrees per hour
  std::vector<double> amp_waves;         // amplitude in use (observed quantity)
  std::vector<int32_t> kdeg_waves;       // 2..4 catalogue degree; 2/3 compound; 6 non-tidal or frequency-given
  std::vector<int32_t> kph_waves;        // phase code, multiples of 90 degrees
  std::vector<float> phase0_waves;       // phase at the run's first computation, degrees in [0,360)
  std::vector<float> ac_waves, as_waves; // amplitude times cosine and sine of the current phase
  std::vector<float> cr_waves, sr_waves; // cosine and sine of the phase advance of one recursion step
  std::vector<int32_t> group_of_wave;    // group number (1-based), 0 = no group

  // Normalisation: group whose rotation applies to wave n, for the first
  // nmtides_norm waves (read from normal.unf by the analysis); empty when
  // no normalisation is used.
  std::vector<int32_t> rotgroup_of_wave;

  // First and last wave that belong to a group (set by GROUPS).
  int32_t nrwfirst_allw = 99999;
  int32_t nrwlast_allw = 0;

  int32_t& iarg(int32_t n, int32_t j) {
    return iarg_waves[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nmwaves_dim) +
                      static_cast<std::size_t>(n - 1)];
  }
  int32_t iarg(int32_t n, int32_t j) const {
    return iarg_waves[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nmwaves_dim) +
                      static_cast<std::size_t>(n - 1)];
  }
  // Copy of the eight argument numbers of wave n (for DOODSON).
  std::array<int32_t, 8> arguments_of(int32_t n) const;
};

}  // namespace qor

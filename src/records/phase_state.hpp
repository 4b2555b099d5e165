// What PHASE keeps from call to call: the wave scratch file held in memory,
// the station quantities of the last restart and the arguments of the last
// recomputation.  One phase_state serves every caller of PHASE in a run
// (analysis, data residuals, prediction, theoretical signal); the analysis
// owns it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/geodetic_coefficients.hpp"

namespace qor {

// One record of the wave scratch file, kept in memory for the recomputations.
struct wave_record {
  std::array<int32_t, 8> iarg{};
  double amplitude = 0.0;  // catalogue amplitude, scaled (0 for non-tidal and compound waves)
  int32_t kph = 0;         // phase code as read, or composed
  double rate = 0.0;       // amplitude rate per Julian century, scaled
  double phase_offset = 0.0;
};

// What PHASE keeps from call to call.
struct phase_state {
  bool started = false;          // the files of the first call are open
  bool list_built = false;       // the wave list exists
  bool shallow_wanted = false;   // compound waves are read
  bool phase0_taken = false;     // phase0_waves hold the phases of the run's first computation
  int32_t nr_calls_restart = 0;  // calls since the last restart
  int32_t nr_file_prev = 0;      // data file of the previous call, 0 before the first
  int32_t unit_tamura = 0;
  int32_t unit_tphase = 0;
  int32_t unit_geodcoeff = 0;    // geodcoeff.dat, 0 while not open

  // Station quantities of the last restart.
  int32_t nr_kind = 0;
  double longitude = 0.0;  // station-table value: the longitude negated, degrees
  geodetic_coefficients geo;

  // Arguments (degrees) and their daily rates (degrees per day) of the last
  // recomputation, and its times.
  std::array<double, 8> arg_astro{};
  std::array<double, 8> rate_astro{};
  double tcent_mid = 0.0;  // Julian centuries since J2000.0, middle of the recursion interval
  double thr_j2000 = 0.0;  // hours since J2000.0 (with the 59 s)

  std::vector<wave_record> records;  // the scratch file, in list order
};

}  // namespace qor

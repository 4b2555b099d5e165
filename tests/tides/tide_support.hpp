// Test support for the tides: catalogue lines in the fixed-column layout,
// small catalogues, and a run of PHASE in a temporary working folder.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "tides/phase.hpp"

namespace qor::test {

// One catalogue line, layout (I5,2X,8I3,1X,A4,I7,I2,I3,I5,F13.8,F12.8).
inline std::string catalogue_line(int nr, std::array<int, 8> k, const std::string& name, int amp, int degree,
                                  int code, int rate, double speed) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%5d  %3d%3d%3d%3d%3d%3d%3d%3d %-4.4s%7d%2d%3d%5d%13.8f%12.8f", nr, k[0], k[1], k[2],
                k[3], k[4], k[5], k[6], k[7], name.c_str(), amp, degree, code, rate, speed, 0.0);
  return buf;
}

// Lines of the shipped catalogue (Tamura 1987) used by the small fixtures.
inline const std::string line_O1 = catalogue_line(446, {1, -1, 0, 0, 0, 0, 0, 0}, "O1", 376763, 2, -1, -178, 13.94303560);
inline const std::string line_K1 = catalogue_line(560, {1, 1, 0, 0, 0, 0, 0, 0}, "K1", 529876, 2, 1, -224, 15.04106864);
inline const std::string line_N2 = catalogue_line(850, {2, -1, 0, 1, 0, 0, 0, 0}, "N2", 173881, 2, 0, 15, 28.43972953);
inline const std::string line_M2 = catalogue_line(900, {2, 0, 0, 0, 0, 0, 0, 0}, "M2", 908184, 2, 0, 86, 28.98410424);
inline const std::string line_S2 = catalogue_line(987, {2, 2, -2, 0, 0, 0, 0, 0}, "S2", 422535, 2, 0, 40, 30.00000000);
inline const std::string line_M3 = catalogue_line(1151, {3, 0, 0, 0, 0, 0, 0, 0}, "M3", 11881, 3, 2, 2, 43.47615636);
inline const std::string line_MF = catalogue_line(131, {0, 2, 0, 0, 0, 0, 0, 0}, "MF", 156303, 2, 0, -165, 1.09803304);
// A degree-3 diurnal wave (running number 440).
inline const std::string line_D3 = catalogue_line(440, {1, -1, 0, -1, -1, 0, 0, 0}, "", 47, 3, 0, 0, 13.93618738);

inline std::string join_lines(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// PHASE in a temporary working folder with one station.
struct tide_run {
  explicit tide_run(const std::string& catalogue, const std::string& answers = "") : f(answers) {
    write_file("tamura.inp", catalogue);
    stations.push_back({-8.45, 48.6, 180.0, 0.0, 0.0, 1.0});
  }
  // One call at absolute hour thr.
  void call(double thr, double tstep = 1.0, int32_t nr_file = 1, int32_t first = 1, int32_t last = 2150) {
    PHASE(f.ctx, ts, stations, waves, st, phase_at(thr, first, last, tstep, nr_file), nr_recursion_step);
  }
  temp_folder dir;
  console_fixture f;
  tide_settings ts;
  std::vector<station_row> stations;
  wave_table waves;
  phase_state st;
  int32_t nr_recursion_step = 102;
};

}  // namespace qor::test

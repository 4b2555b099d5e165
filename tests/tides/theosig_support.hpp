// Test support for THEOSIG: a run in a temporary working folder with the
// shipped catalogue, one station and the answers of the dialogue, and the
// rows of the files it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "support/fixtures.hpp"
#include "tides/theosig.hpp"

namespace qor::test {

inline const std::string example_dir = std::string(QOR_SOURCE_DIR) + "/example/";

// One row of theosig.dat (series of single steps) or abs_grav.dat.
struct signal_row {
  int date = 0, time = 0;  // yyyymmdd, hhmmss
  double signal = 0, thours = 0, tdays = 0;
  double obs = 0, corrected = 0;  // abs_grav.dat only
};

struct theosig_fixture {
  // A gravity station at 49 N, 8.4 E, 120 m; the rigid-Earth signal (no
  // degree-3 and degree-4 ratios) unless the test changes ts.
  explicit theosig_fixture(const std::string& answers = "") : f(answers) {
    write_file("tamura.inp", read_file(example_dir + "tamura.inp"));
    write_file("out_text.inp", read_file(example_dir + "out_text.inp"));
    stations.push_back({-8.4, 49.0, 120.0, 0.0, 0.0, 1.0});
    ts.ind_theosig = 1;
    ts.use_pot3 = 0;
    ts.use_pot4 = 0;
    f.ctx.dname = "data\\example.dat" + std::string(64, ' ');
  }
  ~theosig_fixture() { f.ctx.close_all(); }

  // Runs THEOSIG; true when it returned, false when the run ended
  // (planned_stop).
  bool run() {
    rq.gravity_given = stations[0][3];
    try {
      THEOSIG(f.ctx, ts, stations, waves, ph, nr_recursion_step, rq);
      f.ctx.close_all();
      return true;
    } catch (const planned_stop&) {
      f.ctx.close_all();
      return false;
    }
  }

  std::vector<std::string> lines(const std::string& file) const { return lines_of(read_file(file)); }

  // The rows of a file whose lines start with a date yyyymmdd.
  std::vector<signal_row> rows(const std::string& file) const {
    std::vector<signal_row> v;
    for (const auto& l : lines(file)) {
      signal_row r;
      if (l.size() < 20 || l[0] < '0' || l[0] > '9') continue;
      if (std::sscanf(l.c_str(), "%8d %6d %lf %lf %lf %lf %lf", &r.date, &r.time, &r.signal, &r.thours, &r.tdays,
                      &r.obs, &r.corrected) >= 5)
        v.push_back(r);
    }
    return v;
  }

  temp_folder dir;
  console_fixture f;
  tide_settings ts;
  std::vector<station_row> stations;
  wave_table waves;
  phase_state ph;
  int32_t nr_recursion_step = 0;
  theosig_request rq;
};

// Absolute hours of a date (hours since 1900-01-01 00:00), Gregorian.
inline double hours_of(int y, int mo, int d, int h = 0, int mi = 0) {
  const auto days_from_civil = [](int yy, int mm, int dd) {
    yy -= mm <= 2;
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;  // days since 1970-01-01
  };
  const int days = days_from_civil(y, mo, d) - days_from_civil(1900, 1, 1);
  return days * 24.0 + h + mi / 60.0;
}

}  // namespace qor::test

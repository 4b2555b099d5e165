// Test support for the analysis set-up: a run context in a temporary
// working folder, options as the option reader leaves them for a gravity
// station, and an hourly data series cut into windows of 24 data.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"
#include "tides/tides.hpp"

namespace qor::test {

inline const std::string example_dir = std::string(QOR_SOURCE_DIR) + "/example/";

inline constexpr double h2023 = 1078200.0;  // 2023-01-01 00:00, absolute hours

struct setup_fixture {
  explicit setup_fixture(const std::string& answers = "") : f(answers) {
    open_run_log(f.ctx, "analysis99.dat ");
    st.rec.nm_files = 1;
    st.rec.data_files[0] = pad80("data\\station.dat");
    st.outfolder_b_files[0] = pad80(".\\");
    st.rec.station(1, 1) = -8.4;
    st.rec.station(1, 2) = 49.0;
    st.rec.station(1, 3) = 120.0;
    // The filter bands the derived settings give by default.
    for (int b = 1; b <= 6; ++b) st.rec.freq_bands[static_cast<std::size_t>(b - 1)] = 15.0 * b;
    st.rec.nmomegas = 6;
    st.rec.nmomegas_design = 6;
    st.com.t_origin = h2023;
  }
  ~setup_fixture() { f.ctx.close_all(); }

  static std::string pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

  // The shipped catalogue and grouping variants in the working folder.
  void shipped_files() const {
    write_file("tamura.inp", read_file(example_dir + "tamura.inp"));
    write_file("groups.inp", read_file(example_dir + "groups.inp"));
    write_file("out_text.inp", read_file(example_dir + "out_text.inp"));
  }

  // n hourly data from t0, one block, windows of 24 data (the rest at the
  // end gives one more window that ends at the last datum); nchannels
  // channel slots and nz extra (Z) channels, all 0.
  void hourly_series(int32_t n, double t0 = h2023, int32_t nchannels = 1, int32_t nz = 0) {
    ds.allocate(n, nchannels, 10, 1, nz);
    ds.nmdata_all = n;
    for (int32_t i = 1; i <= n; ++i) {
      ds.thr(i) = t0 + (i - 1);
      ds.y(i, 1) = static_cast<float>(i);
    }
    std::vector<std::array<int32_t, 2>> w;
    for (int32_t i1 = 1; i1 <= n; i1 += 24) {
      const int32_t i2 = i1 + 23;
      if (i2 <= n) {
        w.push_back({i1, i2});
      } else {
        if (n >= 24) w.push_back({n - 23, n});
        break;
      }
    }
    ds.allocate_windows(static_cast<int32_t>(w.size()));
    ds.nmwindows = static_cast<int32_t>(w.size());
    for (int32_t k = 1; k <= ds.nmwindows; ++k) {
      ds.window(1, k) = w[static_cast<std::size_t>(k - 1)][0];
      ds.window(2, k) = w[static_cast<std::size_t>(k - 1)][1];
      ds.window(3, k) = 1;
      ds.flag(k) = k;
    }
    ds.nmblocks = 1;
    ds.block(1, 1) = 1;
    ds.block(2, 1) = ds.nmwindows;
    ds.file_block(1, 1) = ds.file_block(2, 1) = 1;
    ds.nmdata_window_max = 25;
  }

  std::string console() const { return f.console.str(); }
  std::string log() {
    f.ctx.file(7).flush();
    return read_file("analysis99.dat");
  }

  temp_folder dir;
  console_fixture f;
  option_state st;
  data_series ds;
  analysis_setup a;
};

}  // namespace qor::test

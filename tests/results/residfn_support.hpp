// Test support for the residuals of the filtered numbers: a small record of
// hourly windows whose stored rows are zero, so that the residual of every
// filter is the weighted right side the test puts into the store.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "results/residfn.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor::test {

inline constexpr double h2023_01_01 = 1078200.0;  // 2023-01-01 00:00, absolute hours

// out_text.inp with the sections of the residual files.  The section of
// badint_out.dat holds no line with two numbers or with eight or more, so
// that the list reads back as a bad-interval list.
inline const char* residfn_out_text =
    "* explanatory blocks\n"
    " residfn_NN.dat\n"
    " Residual amplitudes of the filtered numbers per band and window.\n"
    " end_text\n"
    " badint_out.dat\n"
    " Bad windows: window, first and last datum, epochs, pass.\n"
    " end_text\n"
    " msd_for_weights.dat\n"
    " end_text\n"
    " drift.dat\n"
    " end_text\n";

struct residfn_toy {
  // nmwindows windows of 24 hourly data in blocks of the given numbers of
  // windows (consecutive windows, blocks `block_gap_h` hours apart); bands at
  // 15, 30, ... deg/h; one group per entry of group_bands; nm_z extra
  // (Z) channel series.
  explicit residfn_toy(int32_t nmwindows, int32_t nmomegas = 2, std::vector<int32_t> group_bands = {1},
                       std::vector<int32_t> blocks = {}, const std::string& answers = "", int32_t nm_z = 0)
      : f(answers) {
    write_file("out_text.inp", residfn_out_text);
    open_run_log(f.ctx, "analysis99.dat ");
    f.ctx.fname_out = pad(".\\", 80);
    f.ctx.nr_fname_pos = 3;
    f.ctx.dname = pad("data\\toy.dat", 80);
    st.com.t_origin = h2023_01_01;
    st.rec.nmomegas = nmomegas;
    for (int32_t b = 1; b <= nmomegas; ++b) st.rec.freq_bands[static_cast<std::size_t>(b - 1)] = 15.0 * b;
    a.twindow = 24.0;
    a.twindow_shift = 24.0;
    a.nm_channels = 1;
    a.nr_filt_last = 2 * nmomegas;
    a.groups.nmgroups = static_cast<int32_t>(group_bands.size());
    for (std::size_t g = 0; g < group_bands.size(); ++g) {
      a.groups.filt_of_group[g] = group_bands[g];
      a.groups.name_groups[g] = "G" + std::to_string(g + 1) + "  ";
    }
    if (blocks.empty()) blocks = {nmwindows};
    const int32_t n = 24 * nmwindows;
    ds.allocate(n, 1, static_cast<int32_t>(blocks.size()) + 1, 1, nm_z);
    ds.nmdata_all = n;
    ds.allocate_windows(nmwindows);
    ds.nmwindows = nmwindows;
    ds.channel_names[0] = pad("nm/s**2", 20);
    int32_t w = 0;
    double t0 = h2023_01_01;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      ds.block(1, static_cast<int32_t>(b + 1)) = w + 1;
      for (int32_t k = 0; k < blocks[b]; ++k, ++w) {
        for (int32_t i = 1; i <= 24; ++i) ds.thr(24 * w + i) = t0 + 24.0 * k + (i - 1);
        ds.window(1, w + 1) = 24 * w + 1;
        ds.window(2, w + 1) = 24 * w + 24;
        ds.window(3, w + 1) = 1;
        ds.flag(w + 1) = w + 1;
      }
      ds.block(2, static_cast<int32_t>(b + 1)) = w;
      t0 += 24.0 * blocks[b] + block_gap_h;
    }
    ds.nmblocks = static_cast<int32_t>(blocks.size());
    ds.nmdata_window_max = 25;

    unknowns_counts c;
    c.nmgroups = a.groups.nmgroups;
    lay = make_unknowns_layout(c);
    sol.allocate(lay, a.nr_filt_last, nmwindows);
    for (double& x : sol.xunkn) x = 0.7;
    sol.weight_mean = 1.0;
    sol.errmsydata = 2.0;
    sol.aic_global = -1234.4;
  }
  ~residfn_toy() { f.ctx.close_all(); }

  // Residual of filter j in window w (weight 1, rows zero).
  void set(int32_t j, int32_t w, double r) { sol.rhs(j, w) = static_cast<float>(r); }
  void run(int32_t pass) {
    sol.nriteration = pass;
    RESIDFN(f.ctx, st, ds, a, lay, sol, rs);
  }
  std::string log() {
    f.ctx.file(7).flush();
    return read_file("analysis99.dat");
  }
  static bool has_line(const std::vector<std::string>& lines, const std::string& l) {
    for (const std::string& x : lines)
      if (x == l) return true;
    return false;
  }

  static constexpr double block_gap_h = 240.0;
  temp_folder dir;
  console_fixture f;
  option_state st;
  data_series ds;
  analysis_setup a;
  unknowns_layout lay;
  solution_record sol;
  residfn_state rs;
};

}  // namespace qor::test

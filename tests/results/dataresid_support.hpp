// Test support for the data residuals: the set-up of the analysis on a
// series of chosen epochs and windows (the shipped catalogue and groups), a
// solution record for its layout, and the files DATARESID writes.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "analysis/setup_support.hpp"
#include "results/dataresid.hpp"

namespace qor::test {

// The explanatory blocks of the residual files.
inline const char* dataresid_out_text =
    " resid_bad.dat\n"
    " Data residuals of the eliminated windows.\n"
    " end_text\n"
    " resid_good.dat\n"
    " Data residuals of the windows used.\n"
    " end_text\n"
    " resid_all.dat\n"
    " Data residuals of all windows.\n"
    " end_text\n";

struct resid_fixture {
  explicit resid_fixture(const std::string& answers = "") : t(answers) {}

  // The series: data at hours h2023 + hours[i - 1], nch channel slots,
  // windows of first and last datum (evenly spaced: flags 1, 2, ...).
  void series(const std::vector<double>& hours, const std::vector<std::array<int32_t, 2>>& windows,
              int32_t nch = 1) {
    const auto n = static_cast<int32_t>(hours.size());
    t.ds.allocate(n, nch, 10, 1, 0);
    t.ds.nmdata_all = n;
    for (int32_t i = 1; i <= n; ++i) t.ds.thr(i) = h2023 + hours[static_cast<std::size_t>(i - 1)];
    t.ds.allocate_windows(static_cast<int32_t>(windows.size()));
    t.ds.nmwindows = static_cast<int32_t>(windows.size());
    int32_t longest = 0;
    for (int32_t k = 1; k <= t.ds.nmwindows; ++k) {
      const auto& w = windows[static_cast<std::size_t>(k - 1)];
      t.ds.window(1, k) = w[0];
      t.ds.window(2, k) = w[1];
      t.ds.window(3, k) = 1;
      t.ds.flag(k) = k;
      longest = std::max(longest, w[1] - w[0] + 1);
    }
    t.ds.nmblocks = 1;
    t.ds.block(1, 1) = 1;
    t.ds.block(2, 1) = t.ds.nmwindows;
    t.ds.file_block(1, 1) = t.ds.file_block(2, 1) = 1;
    t.ds.nmdata_window_max = longest + 1;
  }

  // n hourly data from h2023 in windows of 24 data starting `shift` data apart.
  void hourly(int32_t n, int32_t shift = 24) {
    std::vector<double> hours;
    for (int32_t i = 0; i < n; ++i) hours.push_back(i);
    std::vector<std::array<int32_t, 2>> w;
    for (int32_t i1 = 1; i1 + 23 <= n; i1 += shift) w.push_back({i1, i1 + 23});
    series(hours, w);
  }

  // The set-up of the analysis and a zero solution of its layout.
  void start() {
    t.shipped_files();
    write_file("out_text.inp", dataresid_out_text);
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    lay = layout_of_setup(t.st, t.a);
    sol.allocate(lay, t.a.nr_filt_last, t.ds.nmwindows);
  }

  void run() {
    DATARESID(t.f.ctx, t.st, t.ds, t.a, lay, sol);
    for (auto& u : t.f.ctx.units) u.second->flush();
  }

  // The lines of a result file after its second header line (for the
  // residual files) or all of them.
  std::vector<std::string> rows_of(const std::string& name) const {
    std::vector<std::string> l = lines_of(read_file(name));
    const std::string header = dataresid_header(t.a.nm_channels);
    std::size_t from = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == header) from = i + 1;
    return std::vector<std::string>(l.begin() + static_cast<std::ptrdiff_t>(from), l.end());
  }

  setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
};

// thours of a residual row (columns 17-26).
inline double resid_thours(const std::string& row) { return std::stod(row.substr(16, 10)); }
inline double resid_column(const std::string& row, int32_t c) {
  // Columns after the date: thours (c = 1) and the F10.3 fields c = 2, 3, ...
  return std::stod(row.substr(16 + 10 * static_cast<std::size_t>(c - 1), 10));
}

}  // namespace qor::test

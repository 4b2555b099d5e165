// OUTTIT: the title page of the results in the run log.

#include "results/outtit.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

int32_t readings_used(const data_series& ds, std::span<const int32_t> window_elim_flags) {
  // The data ranges of the windows used, in the order of their first datum:
  // overlapping windows (shifted windows, the window at a block end that
  // reaches back into the one before it) count their common data once.
  std::vector<std::pair<int32_t, int32_t>> ranges;
  ranges.reserve(static_cast<std::size_t>(std::max(ds.nmwindows, 0)));
  for (int32_t w = 1; w <= ds.nmwindows; ++w) {
    const auto k = static_cast<std::size_t>(w - 1);
    if (k < window_elim_flags.size() && window_elim_flags[k] != 0) continue;
    const int32_t first = ds.window(1, w), last = ds.window(2, w);
    if (first <= last) ranges.emplace_back(first, last);
  }
  std::sort(ranges.begin(), ranges.end());
  int32_t count = 0;
  int32_t covered = 0;  // last datum counted so far
  for (const auto& [first, last] : ranges) {
    if (last <= covered) continue;
    count += last - std::max(first, covered + 1) + 1;
    covered = last;
  }
  return count;
}

int32_t OUTTIT(run_context& ctx, const options_record& rec, const data_series& ds, const analysis_setup& a,
               std::span<const int32_t> window_elim_flags) {
  static const fmt::format f_a("(A)");
  static const fmt::format f_a_slash("(A,/)");
  static const fmt::format f_program("(/,A,/)");
  static const fmt::format f_window("(A,I3,A)");
  static const fmt::format f_power("(A,I2)");
  static const fmt::format f_step("(A,F8.2,A)");
  static const fmt::format f_nogap("(A,F8.1,A)");
  static const fmt::format f_aa("(A,A)");
  static const fmt::format f_potential("(/,A,A)");
  static const fmt::format f_used("(A,F7.1,A,I7,A,I6,A,I5,A)");
  static const fmt::format f_block("(5X,I4,5('.',I2.2),' - ',I4,5('.',I2.2))");
  constexpr int32_t unit = 7;

  WRITE(ctx, unit, f_a_slash, "Station and data name:");
  for (int32_t k = 0; k < rec.nm_comment_lines && k < static_cast<int32_t>(rec.comment_lines.size()); ++k) {
    std::string line = rec.comment_lines[static_cast<std::size_t>(k)];
    line.resize(80, ' ');  // the comment lines are texts of 80 characters, trailing blanks included
    WRITE(ctx, unit, f_a, line);
  }
  WRITE(ctx, unit, f_program, "Program QOR, version 2006");

  const auto hours_window = static_cast<int32_t>(a.twindow + 0.5);
  WRITE(ctx, unit, f_window, "time window:", hours_window, " hours = length of the filters");
  WRITE(ctx, unit, f_power, "power of the drift polynomials in a window:", rec.power_drift);
  WRITE(ctx, unit, f_step, "mean time lag/step:", rec.tstep_min, " minuts");
  WRITE(ctx, unit, f_nogap, "time lag accepted as no gap in a window: ", rec.stepnogap, " minutes");
  WRITE(ctx, unit, f_a,
        rec.ind_filt_inversion == 0 ? "orthogonal filters (inverse triangular matrix)"
                                    : "filters through inversion matrix");
  if (a.ind_pot3 > 0 && a.ind_pot4 > 0)
    WRITE(ctx, unit, f_aa, "separated tides of potential 3d & 4th degree");
  else if (a.ind_pot3 > 0)
    WRITE(ctx, unit, f_aa, "separated tides of potential 3d degree");
  else if (a.ind_pot4 > 0)
    WRITE(ctx, unit, f_aa, "separated tides of potential 4th degree");
  WRITE(ctx, unit, f_potential, "development of the tide generating potential ", "of Tamura");

  // A block holds data when its first window is positive and not beyond
  // its last one (a block without windows keeps first = last + 1).
  auto block_has_windows = [&](int32_t b) {
    const int32_t w1 = ds.block(1, b), w2 = ds.block(2, b);
    return w1 > 0 && w1 <= w2 && w2 <= ds.nmwindows;
  };
  double days = 0.0;
  for (int32_t b = 1; b <= ds.nmblocks; ++b) {
    if (!block_has_windows(b)) continue;
    const int32_t i1 = ds.window(1, ds.block(1, b));
    const int32_t i2 = ds.window(2, ds.block(2, b));
    days += (ds.thr(i2) - ds.thr(i1) + rec.tstep_min / 60.0) / 24.0;
  }
  const int32_t nmdata_used = readings_used(ds, window_elim_flags);
  WRITE(ctx, unit, f_used, "data used:", days, " days,", nmdata_used, " readings,", ds.nmwindows, " intervals",
        ds.nmblocks, " blocks:");

  for (int32_t b = 1; b <= ds.nmblocks; ++b) {
    if (!block_has_windows(b)) continue;
    double t1 = ds.thr(ds.window(1, ds.block(1, b)));
    double t2 = ds.thr(ds.window(2, ds.block(2, b)));
    idate6_t d1{}, d2{};
    DATEPOCH(0, d1, t1);
    DATEPOCH(0, d2, t2);
    WRITE(ctx, unit, f_block, d1[0], d1[1], d1[2], d1[3], d1[4], d1[5], d2[0], d2[1], d2[2], d2[3], d2[4], d2[5]);
  }
  TEXT_DATE(ctx, "analysis performed on:", unit);
  return nmdata_used;
}

}  // namespace qor

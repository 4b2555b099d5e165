// MOVING_ELIM: re-solutions without a moving range of windows.

#include "analysis/moving_elim.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

std::vector<std::array<int32_t, 2>> moving_elim_ranges(const std::array<int32_t, 4>& moving_elim, int32_t nmwindows) {
  // Window numbers in 64 bits: a first window, a length or a step near the
  // top of the 32-bit integers would overflow a sum.
  const int64_t length = moving_elim[2];
  const int64_t step = moving_elim[3];
  if (length < 1 || step < 1)
    throw std::invalid_argument("the moving elimination needs ranges of 1 window or more and a step of 1 window or "
                                "more, not " + std::to_string(length) + " and " + std::to_string(step));
  if (moving_elim[1] < 0)
    throw std::invalid_argument("the moving elimination needs a last window of 0 (the last window of the record) or "
                                "more, not " + std::to_string(moving_elim[1]));
  int64_t last = moving_elim[1];
  if (last == 0 || last > nmwindows) last = nmwindows;
  std::vector<std::array<int32_t, 2>> ranges;
  int64_t a = moving_elim[0];
  for (;;) {
    const int64_t b = std::min(a + length - 1, last);
    // The range that reaches the last window keeps its full length, but it
    // never starts before window 1.
    if (b >= last) a = std::max<int64_t>(1, b - length + 1);
    ranges.push_back({static_cast<int32_t>(a), static_cast<int32_t>(b)});
    if (b >= last) break;
    a += step;
  }
  return ranges;
}

void MOVING_ELIM(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
                 const solviter_options& opt, const data_series& ds, const analysis_setup& a,
                 std::array<int32_t, 4>& moving_elim, int32_t& first_call_value) {
  static const fmt::format head("(2A)");
  static const fmt::format options_line("('*',4I5)");
  static const fmt::format row("(2I6,4F10.5,2F10.2,2(I5,I2.2,I2.2,I3.3))");

  std::vector<std::array<int32_t, 2>> ranges;
  try {
    ranges = moving_elim_ranges(moving_elim, ds.nmwindows);
  } catch (const std::invalid_argument& e) {
    console_and_log(ctx, e.what());
    stop_run(ctx);
  }
  // The final range ends at the last window a range may reach.
  moving_elim[1] = ranges.back()[1];

  const int32_t unit = open_in_folder_b(ctx, "moving_elim.dat ");
  WRITE(ctx, unit, head, "   Nri_a nri_b   SGM1      MSD1", "      2N2       MSD2     TI_a       TI_b");
  TEXT_DATE(ctx, "moving_elimination:", unit);
  WRITE(ctx, unit, options_line, moving_elim[0], moving_elim[1], moving_elim[2], moving_elim[3]);

  // The windows left out from the start take no part in any range either:
  // windows never built have zero rows and would only be counted.
  const std::vector<int32_t> flags_at_start = sol.window_elim_flags;
  solviter_options pass0 = opt;
  pass0.nm_iter = 0;
  auto value = [&sol](int32_t nrx, const std::vector<double>& v) {
    return nrx >= 1 && nrx <= sol.nunkn ? v[static_cast<std::size_t>(nrx - 1)] : 0.0;
  };

  for (const auto& [w_first, w_last] : ranges) {
    sol.window_elim_flags = flags_at_start;
    for (int32_t w = w_first; w <= w_last; ++w) sol.window_elim_flags[static_cast<std::size_t>(w - 1)] = 1;
    sol.nriteration = 0;
    first_call_value = w_first;
    SOLVITER(ctx, inv, lay, sol, pass0, first_call_value);

    const double x_sgm1 = value(a.nrx_sgm1, sol.xunkn), m_sgm1 = value(a.nrx_sgm1, sol.msd_unkn);
    const double x_2n2 = value(a.nrx_2n2, sol.xunkn), m_2n2 = value(a.nrx_2n2, sol.msd_unkn);
    double thr_a = ds.thr(ds.window(1, w_first));
    double thr_b = ds.thr(ds.window(2, w_last));
    idate6_t da{}, db{};
    DATEPOCH(-1, da, thr_a);
    DATEPOCH(-1, db, thr_b);
    WRITE(ctx, unit, row, w_first, w_last, x_sgm1, m_sgm1, x_2n2, m_2n2, thr_a, thr_b, da[0], da[1], da[2], da[3],
          db[0], db[1], db[2], db[3]);
    WRITE(ctx, 6, row, w_first, w_last, x_sgm1, m_sgm1, x_2n2, m_2n2);
  }
  STG(ctx, "stop end moving elimination, output moving_elim.dat:");
}

}  // namespace qor

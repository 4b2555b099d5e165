// Noise weights, the bad-window test and the bad-interval list.

#include "results/weights.hpp"

#include <algorithm>
#include <cmath>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"

namespace qor {

bool band_tested(double freq_band, int32_t main_elimin_1, int32_t main_elimin_2) {
  // Only the main frequencies 1 to 4 exist: the range given is cut to them
  // (its ends may be any 32-bit integers).
  for (int32_t k = std::max(main_elimin_1, 1); k <= std::min(main_elimin_2, 4); ++k) {
    // IGELEZ returns 0 within 1.5 deg/h with both ends counted, so a band at 28.5 deg/h is tested
    // against 30.0 when 2 lies within main_elimin_1 .. main_elimin_2.
    if (IGELEZ(freq_band, main_freqs[static_cast<std::size_t>(k - 1)], 1.5) == 0) return true;
  }
  return false;
}

bool amplitude_is_bad(float r, double threshold) {
  // The negated comparison also turns away a NaN threshold, so such a band flags nothing.
  if (!(threshold > 0.0)) return false;
  // With threshold 2.0 the bound is 2 x 1.96F and r = 3.92F meets it exactly, so it counts as bad.
  return r >= bound_factor * threshold;
}

double noise_weight(double ratio, double old_weight) {
  if (ratio == 0.0 || !std::isfinite(ratio)) return old_weight;
  const double w = 1.0 / ratio;
  // A tiny finite ratio such as 1e-310 gives an infinite 1 / ratio, and old_weight is kept
  // instead.
  return std::isfinite(w) ? w : old_weight;
}

int32_t open_badint_out(run_context& ctx, double twindow, int32_t nmwindows) {
  // The formats are static, so they are built once and reused by every later call.
  static const fmt::format heading("(2A)");
  static const fmt::format title("(A,/,A,F8.2,A,I6)");
  const int32_t unit = open_in_folder_b(ctx, "badint_out.dat ");
  const char* head_a = " nrint    nra    nrb   from_hour";
  const char* head_b = "   till_hour    from_day    till_day   nriter";
  WRITE(ctx, unit, heading, head_a, head_b);
  OUT_TEXT(ctx, unit);
  WRITE(ctx, unit, title, " The bad intervals determined for:", " time window:", twindow, " number of intervals:",
        nmwindows);
  WRITE(ctx, unit, heading, head_a, head_b);
  return unit;
}

void write_badint_row(run_context& ctx, int32_t unit, int32_t window, int32_t nra, int32_t nrb, double thr_a,
                      double thr_b, double t_origin, int32_t flag) {
  static const fmt::format row("(3I7,4F12.3,I7)");
  // With thr_a = 1000 and t_origin = 976 the row shows 24.000 hours and 1.000 day.
  const double ha = thr_a - t_origin;
  const double hb = thr_b - t_origin;
  WRITE(ctx, unit, row, window, nra, nrb, ha, hb, ha / 24.0, hb / 24.0, flag - 1);
}

}  // namespace qor

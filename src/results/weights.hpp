// The weights and the bad windows that the residuals of one pass hand to the
// next: the noise weights of the filters for the extra weighted pass, the
// bad-window test against the MSD of the main tidal bands, and the
// bad-interval list badint_out.dat (read back as badint.dat by a later run).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/run_context.hpp"

namespace qor {

// The main frequencies of the bad-window test, degrees per hour: diurnal,
// semidiurnal, terdiurnal and quarterdiurnal.
inline constexpr std::array<double, 4> main_freqs{15.0, 30.0, 45.0, 60.0};

// The bound factor of the bad-window test (95 % of a Gaussian), single
// precision.
inline constexpr float bound_factor = 1.96F;

// True when the band at freq_band (deg/h) is tested: it lies within 1.5
// deg/h (both ends included) of one of the main frequencies main_elimin_1 ..
// main_elimin_2 (1 .. 4; numbers outside that range select nothing).
bool band_tested(double freq_band, int32_t main_elimin_1, int32_t main_elimin_2);

// True when the residual amplitude r of a tested band reaches its bound
// 1.96 x threshold, threshold = threshold_level x MSD_b.  A band without a
// bound (threshold not above 0: no degrees of freedom, or no residual at all)
// flags nothing.
bool amplitude_is_bad(float r, double threshold);

// The noise weight of a filter from the ratio of its MSD to the white-noise
// MSD: 1 / ratio; a ratio of 0 or one that is not finite keeps old_weight.
double noise_weight(double ratio, double old_weight);

// badint_out.dat in output folder (b): opens it (mode "out") and writes the
// heading, the explanatory block, the title with the window length (hours)
// and the number of windows, and the heading again.  Returns the unit.
int32_t open_badint_out(run_context& ctx, double twindow, int32_t nmwindows);

// One row of badint_out.dat: the window, its first and last datum, their
// epochs relative to t_origin in hours and in days, and the pass that
// flagged it (flag - 1; 0 also for the windows of badint.dat).
void write_badint_row(run_context& ctx, int32_t unit, int32_t window, int32_t nra, int32_t nrb, double thr_a,
                      double thr_b, double t_origin, int32_t flag);

}  // namespace qor

// form_tv_segments: the time-variation segments, as ranges of windows.
//
// Segments of tvseg_length windows start at windows 1, 1 + tvseg_step,
// 1 + 2 tvseg_step, ...; the segment that reaches the last window is moved
// back to end there and is the final one, so every segment has the full
// length.  The table never holds a window below 1 or above nmwindows: a
// length above the number of windows gives one segment of all windows, as
// does a length of 0 or below (no segments).

#include <stdexcept>
#include <string>

#include "analysis/analysis.hpp"

namespace qor {

std::vector<std::array<int32_t, 2>> form_tv_segments(int32_t nmwindows, int32_t tvseg_length, int32_t tvseg_step) {
  std::vector<std::array<int32_t, 2>> seg;
  if (nmwindows < 1) return seg;
  if (tvseg_length <= 0 || tvseg_length >= nmwindows) {
    seg.push_back({1, nmwindows});
    return seg;
  }
  if (tvseg_step < 1)
    throw std::invalid_argument("form_tv_segments: the segment step " + std::to_string(tvseg_step) +
                                " must be 1 window or more");
  seg.reserve(static_cast<std::size_t>(nmwindows / tvseg_step + 2));
  // The window numbers in 64 bits: a step near the top of the 32-bit
  // integers would overflow the next start.
  for (int64_t i = 1; i <= nmwindows; i += tvseg_step) {
    int64_t last = i + tvseg_length - 1;
    const bool final_segment = last >= nmwindows;
    if (final_segment) last = nmwindows;
    seg.push_back({static_cast<int32_t>(last - tvseg_length + 1), static_cast<int32_t>(last)});
    if (final_segment) break;
  }
  return seg;
}

}  // namespace qor

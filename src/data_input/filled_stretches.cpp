// FIND_FILLED_STRETCHES: straight runs of the analysed channel, told and
// recorded in the data series.

#include "data_input/filled_stretches.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "data_input/merge_files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

double value_resolution(std::span<const float> y, double* spacing) {
  float largest = 0.0f;
  for (float v : y)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  const double u = static_cast<double>(std::nextafter(largest, std::numeric_limits<float>::infinity()) - largest);
  if (spacing != nullptr) *spacing = u;
  // A value read from a text with k decimals lies within half a spacing of
  // a multiple of 10**-k.
  for (int k = 3; k >= -12; --k) {
    const double r = std::pow(10.0, k);
    if (r < u) break;
    bool multiple = true;
    for (float f : y) {
      const double v = f;
      if (!std::isfinite(v)) continue;
      if (std::fabs(v - std::round(v / r) * r) > 0.5 * u + 1e-12 * std::fabs(v)) {
        multiple = false;
        break;
      }
    }
    if (multiple) return r;
  }
  double step = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < y.size(); ++i) {
    const double d = std::fabs(static_cast<double>(y[i]) - static_cast<double>(y[i - 1]));
    if (d > 0.0 && d < step) step = d;
  }
  return std::isfinite(step) ? step : u;
}

std::vector<std::pair<int32_t, int32_t>> straight_runs(std::span<const double> thr, std::span<const float> y,
                                                        double resolution, double spacing, int32_t min_data) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  const auto n = static_cast<int32_t>(std::min(thr.size(), y.size()));
  const int32_t shortest = std::max(min_data, 3);
  const double d2_limit = 2.0 * resolution + 4.0 * spacing;
  const double chord_limit = resolution + 2.0 * spacing;
  const double step_tolerance = 1.0 / 1800.0 / 60.0;  // hours
  auto value = [&](int32_t i) { return static_cast<double>(y[static_cast<std::size_t>(i)]); };
  auto epoch = [&](int32_t i) { return thr[static_cast<std::size_t>(i)]; };

  // The run a .. b as one chord, or split at its datum farthest from it.
  std::vector<std::pair<int32_t, int32_t>> pending;
  auto chords = [&](int32_t a0, int32_t b0) {
    pending.assign(1, {a0, b0});
    std::vector<std::pair<int32_t, int32_t>> found;
    while (!pending.empty()) {
      const auto [a, b] = pending.back();
      pending.pop_back();
      if (b - a + 1 < shortest) continue;
      double farthest = -1.0;
      int32_t at = a;
      const double ya = value(a), slope = (value(b) - ya) / static_cast<double>(b - a);
      for (int32_t k = a + 1; k < b; ++k) {
        const double dev = std::fabs(value(k) - (ya + slope * static_cast<double>(k - a)));
        if (dev > farthest) {
          farthest = dev;
          at = k;
        }
      }
      if (farthest <= chord_limit) {
        found.emplace_back(a, b);
      } else {
        pending.emplace_back(a, at);
        pending.emplace_back(at, b);
      }
    }
    std::sort(found.begin(), found.end());
    runs.insert(runs.end(), found.begin(), found.end());
  };

  int32_t i = 0;
  while (i + 2 < n) {
    const double step = epoch(i + 1) - epoch(i);
    int32_t j = i + 1;
    if (step > 0.0 && std::isfinite(value(i)) && std::isfinite(value(j))) {
      while (j + 1 < n && std::fabs((epoch(j + 1) - epoch(j)) - step) <= step_tolerance &&
             std::fabs(value(j + 1) - 2.0 * value(j) + value(j - 1)) <= d2_limit)
        ++j;
    }
    if (j - i >= 2) {
      if (j - i + 1 >= shortest) chords(i, j);
      i = j;  // the last datum of a run may begin the next one
    } else {
      ++i;
    }
  }
  return runs;
}

namespace {

std::string resolution_text(double r) {
  std::ostringstream s;
  s.precision(6);
  s << r;
  return s.str();
}

}  // namespace

void FIND_FILLED_STRETCHES(run_context& ctx, const options_record& rec, data_series& ds) {
  ds.filled_stretches.clear();
  std::vector<std::string> told;
  for (int32_t f = 1; f <= ds.nm_files; ++f) {
    const int32_t b_first = ds.file_block(1, f), b_last = ds.file_block(2, f);
    if (b_first < 1 || b_last < b_first) continue;
    // The resolution of the file's data in its blocks.
    std::vector<float> values;
    for (int32_t b = b_first; b <= b_last; ++b)
      for (int32_t i = ds.block(1, b); i <= ds.block(2, b); ++i) values.push_back(ds.y(i, 1));
    double spacing = 0.0;
    const double resolution = value_resolution(values, &spacing);
    for (int32_t b = b_first; b <= b_last; ++b) {
      const int32_t i1 = ds.block(1, b), i2 = ds.block(2, b);
      if (i2 - i1 + 1 < min_filled_data) continue;
      const auto n = static_cast<std::size_t>(i2 - i1 + 1);
      const std::span<const double> thr(ds.thr_data.data() + (i1 - 1), n);
      const std::span<const float> y(ds.yobs.data() + (i1 - 1), n);
      for (const auto& [a, z] : straight_runs(thr, y, resolution, spacing, min_filled_data)) {
        const filled_stretch s{i1 + a, i1 + z, f};
        ds.filled_stretches.push_back(s);
        told.push_back("data file " + std::to_string(f) + " (" + file_name_of(rec, f) + "): " +
                       std::to_string(s.last - s.first + 1) + " data from " + epoch_text(ds.thr(s.first)) + " to " +
                       epoch_text(ds.thr(s.last)) + " on a straight line to " + resolution_text(resolution));
      }
    }
  }
  if (told.empty()) return;
  for (const std::string& line : told) console_and_log(ctx, line);
  if (rec.ind_weights_mode == 1)
    console_and_log(ctx, "  the time windows that hold them are left out (interval weights)");
  else
    console_and_log(ctx, "  they are analysed as the other data (no interval weights)");
  STG(ctx, "stretches filled in, not observed:");
}

}  // namespace qor

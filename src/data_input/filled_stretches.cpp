// FIND_FILLED_STRETCHES: straight runs of the analysed channel, told and
// recorded in the data series.

#include "data_input/filled_stretches.hpp"

#include <algorithm>
#include <array>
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

namespace {

// The spacing of single precision at |v|.
double spacing_at(double v) {
  const float a = std::fabs(static_cast<float>(v));
  return static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
}

}  // namespace

// The powers of ten 1e3 down to 1e-12, each the double nearest to it (as
// std::pow gives them), for the grids tried datum by datum.
constexpr std::array<double, 16> powers_of_ten = {1e3, 1e2, 1e1, 1e0, 1e-1, 1e-2,  1e-3,  1e-4,
                                                  1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};

double value_grid(float v, double factor) {
  const double x = v;
  if (!std::isfinite(x) || !(factor > 0.0)) return 0.0;
  const double u = spacing_at(x);
  for (const double p : powers_of_ten) {
    const double g = factor * p;
    if (g < u) break;
    if (std::fabs(x - std::round(x / g) * g) <= 0.5 * u + 1e-12 * std::fabs(x)) return g;
  }
  return 0.0;
}

std::vector<std::pair<int32_t, int32_t>> straight_runs(std::span<const double> thr, std::span<const float> y,
                                                        double resolution, double spacing, int32_t min_data) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  const auto n = static_cast<int32_t>(std::min(thr.size(), y.size()));
  const int32_t shortest = std::max(min_data, 3);
  const double step_tolerance = 1.0 / 1800.0 / 60.0;  // hours
  auto value = [&](int32_t i) { return static_cast<double>(y[static_cast<std::size_t>(i)]); };
  auto epoch = [&](int32_t i) { return thr[static_cast<std::size_t>(i)]; };

  // The datum of a .. b farthest from their chord, and its distance
  // against the limit.
  auto farthest_from_chord = [&](int32_t a, int32_t b, int32_t& at) {
    double farthest = -1.0, largest = 0.0;
    at = a;
    const double ya = value(a), slope = (value(b) - ya) / static_cast<double>(b - a);
    for (int32_t k = a; k <= b; ++k) {
      largest = std::max(largest, std::fabs(value(k)));
      const double dev = std::fabs(value(k) - (ya + slope * static_cast<double>(k - a)));
      if (k > a && k < b && dev > farthest) {
        farthest = dev;
        at = k;
      }
    }
    return farthest <= resolution + 2.0 * std::max(spacing, spacing_at(largest));
  };
  // The run a .. b as one chord, or split at its datum farthest from it;
  // neighbouring pieces that lie on one chord are joined again (a split
  // inside a line leaves two pieces of it).
  std::vector<std::pair<int32_t, int32_t>> pending;
  auto chords = [&](int32_t a0, int32_t b0) {
    pending.assign(1, {a0, b0});
    std::vector<std::pair<int32_t, int32_t>> found;
    while (!pending.empty()) {
      const auto [a, b] = pending.back();
      pending.pop_back();
      if (b - a + 1 < 3) continue;
      int32_t at = a;
      if (farthest_from_chord(a, b, at)) {
        found.emplace_back(a, b);
      } else {
        pending.emplace_back(a, at);
        pending.emplace_back(at, b);
      }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::pair<int32_t, int32_t>> joined;
    for (const auto& piece : found) {
      int32_t at = 0;
      if (!joined.empty() && joined.back().second == piece.first &&
          farthest_from_chord(joined.back().first, piece.second, at))
        joined.back().second = piece.second;
      else
        joined.push_back(piece);
    }
    for (const auto& piece : joined)
      if (piece.second - piece.first + 1 >= shortest) runs.push_back(piece);
  };
  // A straight line rounded to the resolution bends by at most 2 units of
  // it; single precision adds at most 4 half spacings.
  auto bends_within = [&](int32_t j) {
    const double u = std::max({spacing, spacing_at(value(j - 1)), spacing_at(value(j)), spacing_at(value(j + 1))});
    return std::fabs(value(j + 1) - 2.0 * value(j) + value(j - 1)) <= 2.0 * resolution + 4.0 * u;
  };

  int32_t i = 0;
  while (i + 2 < n) {
    const double step = epoch(i + 1) - epoch(i);
    int32_t j = i + 1;
    if (step > 0.0 && std::isfinite(value(i)) && std::isfinite(value(j))) {
      while (j + 1 < n && std::fabs((epoch(j + 1) - epoch(j)) - step) <= step_tolerance && bends_within(j)) ++j;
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

beside_test distance_beside(std::span<const double> thr, std::span<const float> y, int32_t first, int32_t last,
                            double factor, std::span<const uint8_t> left_aside) {
  beside_test r;
  const auto n = static_cast<int32_t>(std::min(thr.size(), y.size()));
  if (first < 0 || last >= n || last - first < 1) return r;
  auto value = [&](int32_t i) { return static_cast<double>(y[static_cast<std::size_t>(i)]); };
  auto epoch = [&](int32_t i) { return thr[static_cast<std::size_t>(i)]; };
  // The least-squares line through the run, about its mean epoch.
  double tm = 0.0, ym = 0.0;
  for (int32_t k = first; k <= last; ++k) tm += epoch(k), ym += value(k);
  const double m = static_cast<double>(last - first + 1);
  tm /= m, ym /= m;
  double stt = 0.0, sty = 0.0;
  for (int32_t k = first; k <= last; ++k) {
    stt += (epoch(k) - tm) * (epoch(k) - tm);
    sty += (epoch(k) - tm) * (value(k) - ym);
  }
  const double slope = stt > 0.0 ? sty / stt : 0.0;
  const double half = 0.5 * (epoch(last) - epoch(first));
  // The resolution of the run's own values; a constant (a value carried
  // on, a missing-value code) is a multiple of any grid of its digits, and
  // takes the finest grid of the data beside it.
  double grid = std::numeric_limits<double>::infinity(), grid_beside = grid;
  bool constant = true;
  for (int32_t k = first; k <= last; ++k) {
    const double g = value_grid(y[static_cast<std::size_t>(k)], factor);
    if (g > 0.0) grid = std::min(grid, g);
    constant = constant && y[static_cast<std::size_t>(k)] == y[static_cast<std::size_t>(first)];
  }
  std::vector<double> dist;
  auto beside = [&](int32_t k) {
    if (!std::isfinite(value(k))) return;
    if (static_cast<std::size_t>(k) < left_aside.size() && left_aside[static_cast<std::size_t>(k)] != 0) return;
    const double g = value_grid(y[static_cast<std::size_t>(k)], factor);
    if (g > 0.0) grid_beside = std::min(grid_beside, g);
    dist.push_back(std::fabs(value(k) - (ym + slope * (epoch(k) - tm))));
  };
  for (int32_t k = first - 1; k >= 0 && epoch(first) - epoch(k) <= half; --k) beside(k);
  for (int32_t k = last + 1; k < n && epoch(k) - epoch(last) <= half; ++k) beside(k);
  r.data = static_cast<int32_t>(dist.size());
  if (dist.empty()) return r;
  if (constant) grid = std::min(grid, grid_beside);
  if (!std::isfinite(grid)) {
    // On no decimal grid (a factor the search does not know): the smallest
    // step between neighbours of the run that differ.
    for (int32_t k = first + 1; k <= last; ++k) {
      const double d = std::fabs(value(k) - value(k - 1));
      if (d > 0.0) grid = std::min(grid, d);
    }
    if (!std::isfinite(grid)) grid = spacing_at(ym);
  }
  r.resolution = grid;
  std::sort(dist.begin(), dist.end(), std::greater<>());
  r.farthest = dist[0] / grid;
  r.second = dist.size() > 1 ? dist[1] / grid : 0.0;
  return r;
}

std::vector<own_run> runs_at_own_resolution(std::span<const double> thr, std::span<const float> y, double factor,
                                            int32_t min_data) {
  const std::size_t n = std::min(thr.size(), y.size());
  std::vector<double> grid(n);
  // The grids met, a few powers of ten (times the factor): each kept once.
  std::vector<double> levels;
  bool off_grid = false;
  for (std::size_t i = 0; i < n; ++i) {
    grid[i] = value_grid(y[i], factor);
    // The grid of the text where the factor was not applied.
    if (factor != 1.0) grid[i] = std::max(grid[i], value_grid(y[i], 1.0));
    if (grid[i] > 0.0) {
      if (std::find(levels.begin(), levels.end(), grid[i]) == levels.end()) levels.push_back(grid[i]);
    } else if (std::isfinite(y[i])) {
      off_grid = true;
    }
  }
  std::sort(levels.begin(), levels.end(), std::greater<>());
  if (off_grid) {
    // Values on no decimal grid: the smallest step between neighbours that
    // differ, with every datum.
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < n; ++i) {
      const double d = std::fabs(static_cast<double>(y[i]) - static_cast<double>(y[i - 1]));
      if (d > 0.0) step = std::min(step, d);
    }
    levels.push_back(std::isfinite(step) ? step : 0.0);
  }
  std::vector<own_run> runs;
  std::vector<float> on_grid(n);
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const bool last_level = off_grid && l + 1 == levels.size();
    const double level = levels[l];
    for (std::size_t i = 0; i < n; ++i)
      on_grid[i] = last_level || grid[i] >= level ? y[i] : std::numeric_limits<float>::quiet_NaN();
    for (const auto& [a, b] : straight_runs(thr.first(n), on_grid, level, 0.0, min_data)) {
      // A run of coarser values only came at its own level.
      double finest = std::numeric_limits<double>::infinity();
      for (int32_t k = a; k <= b; ++k) finest = std::min(finest, grid[static_cast<std::size_t>(k)]);
      if (last_level ? finest == 0.0 : finest == level) runs.push_back({a, b, level});
    }
  }
  // Of runs that share more than an end point the longest is kept (a
  // line of whole units holds short runs of tens and hundreds).
  std::stable_sort(runs.begin(), runs.end(),
                   [](const own_run& p, const own_run& q) { return p.last - p.first > q.last - q.first; });
  // joined[k]: data k and k + 1 belong to one run kept.
  std::vector<uint8_t> joined(n, 0);
  std::vector<own_run> kept;
  for (const own_run& r : runs) {
    const auto a = static_cast<std::size_t>(r.first), b = static_cast<std::size_t>(r.last);
    if (std::find(joined.begin() + a, joined.begin() + b, uint8_t{1}) != joined.begin() + b) continue;
    std::fill(joined.begin() + a, joined.begin() + b, uint8_t{1});
    kept.push_back(r);
  }
  std::sort(kept.begin(), kept.end(), [](const own_run& p, const own_run& q) { return p.first < q.first; });
  return kept;
}

namespace {

std::string resolution_text(double r) {
  std::ostringstream s;
  s.precision(6);
  s << r;
  return s.str();
}

}  // namespace

bool told_as_filled(const beside_test& b) { return b.data > 0 && b.farthest > beside_limit; }

std::vector<own_run> filled_runs(std::span<const double> thr, std::span<const float> y, double factor,
                                 int32_t min_data) {
  std::vector<own_run> told;
  for (const own_run& run : runs_at_own_resolution(thr, y, factor, min_data)) {
    const beside_test b = distance_beside(thr, y, run.first, run.last, factor);
    if (told_as_filled(b)) told.push_back({run.first, run.last, b.resolution});
  }
  if (told.size() < 2) return told;
  // A run beside a fill lies far from the fill's line: each run is tried
  // once more with the data of the runs told left aside (the data beside a
  // run lie outside it), and kept unless the data that remain beside it lie
  // close to its line.
  std::vector<uint8_t> aside(std::min(thr.size(), y.size()), 0);
  for (const own_run& run : told)
    std::fill(aside.begin() + run.first, aside.begin() + run.last + 1, uint8_t{1});
  std::vector<own_run> kept;
  for (const own_run& run : told) {
    const beside_test b = distance_beside(thr, y, run.first, run.last, factor, aside);
    if (b.data == 0 || told_as_filled(b)) kept.push_back(run);
  }
  return kept;
}

void FIND_FILLED_STRETCHES(run_context& ctx, const options_record& rec, data_series& ds) {
  ds.filled_stretches.clear();
  std::vector<std::string> told;
  for (int32_t f = 1; f <= ds.nm_files; ++f) {
    const int32_t b_first = ds.file_block(1, f), b_last = ds.file_block(2, f);
    if (b_first < 1 || b_last < b_first) continue;
    // The factor of the analysed column applied by the reading.
    const int32_t column = rec.channel(1, f);
    const double factor = column >= 1 && column <= static_cast<int32_t>(rec.factor_channels.size())
                              ? std::fabs(rec.factor_channels[static_cast<std::size_t>(column - 1)])
                              : 1.0;
    for (int32_t b = b_first; b <= b_last; ++b) {
      const int32_t i1 = ds.block(1, b), i2 = ds.block(2, b);
      if (i2 - i1 + 1 < min_filled_data) continue;
      const auto n = static_cast<std::size_t>(i2 - i1 + 1);
      const std::span<const double> thr(ds.thr_data.data() + (i1 - 1), n);
      const std::span<const float> y(ds.yobs.data() + (i1 - 1), n);
      for (const own_run& run : filled_runs(thr, y, factor, min_filled_data)) {
        const filled_stretch s{i1 + run.first, i1 + run.last, f};
        ds.filled_stretches.push_back(s);
        if (told.size() < max_stretches_listed)
          told.push_back("data file " + std::to_string(f) + " (" + file_name_of(rec, f) + "): " +
                         std::to_string(s.last - s.first + 1) + " data from " + epoch_text(ds.thr(s.first)) + " to " +
                         epoch_text(ds.thr(s.last)) + " on a straight line to " + resolution_text(run.resolution));
      }
    }
  }
  if (ds.filled_stretches.empty()) return;
  for (const std::string& line : told) console_and_log(ctx, line);
  if (ds.filled_stretches.size() > told.size())
    console_and_log(ctx, "  and " + std::to_string(ds.filled_stretches.size() - told.size()) +
                             " more stretches of the kind, not listed");
  if (rec.ind_weights_mode == 1)
    console_and_log(ctx, "  the time windows that hold them are left out (interval weights)");
  else
    console_and_log(ctx, "  they are analysed as the other data (no interval weights)");
  STG(ctx, "stretches filled in, not observed:");
}

}  // namespace qor

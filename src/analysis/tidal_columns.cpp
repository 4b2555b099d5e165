// tidal_columns: the tidal columns of the observation rows of a window.

#include "analysis/tidal_columns.hpp"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "records/options_record.hpp"
#include "shared/vector_clones.hpp"

namespace qor {

namespace {

constexpr std::size_t lanes = 4;  // filters taken together
constexpr std::size_t nj_max = 2 * opt_limits::bands + 1;
constexpr std::size_t padded_max = nj_max + 2 * lanes;

std::size_t padded(std::size_t n) { return (n + lanes - 1) / lanes * lanes; }

// x += k a and y += k b over n values (a multiple of four), single
// precision: the product rounded, then the sum.
inline void add_products(float* __restrict x, float* __restrict y, const float* __restrict k, float a, float b,
                  std::size_t n) {
  for (std::size_t m = 0; m < n; ++m) {
    x[m] += k[m] * a;
    y[m] += k[m] * b;
  }
}

// x += c p - s q and y += c q + s p over n values.
inline void add_pairs(float* __restrict x, float* __restrict y, const float* __restrict c, const float* __restrict s,
               float p, float q, std::size_t n) {
  for (std::size_t m = 0; m < n; ++m) {
    x[m] += c[m] * p - s[m] * q;
    y[m] += c[m] * q + s[m] * p;
  }
}

}  // namespace

tidal_columns::tidal_columns(const wave_table& waves) {
  for (int32_t i = waves.nrwfirst_allw; i <= waves.nrwlast_allw; ++i) {
    const int32_t g = waves.group_of_wave[static_cast<std::size_t>(i - 1)];
    if (g == 0) continue;
    if (!runs_.empty() && runs_.back().g == g && runs_.back().last == i - 1)
      runs_.back().last = i;
    else
      runs_.push_back({i, i, g});
  }
}

QOR_VECTOR_CLONES void tidal_columns::add(float* rows, std::size_t row_stride, int32_t j_first, int32_t j_last,
                        const wave_table& waves, const filter_outputs& fo, bool evenly_spaced) {
  if (j_last < j_first || runs_.empty()) return;
  const auto nj = static_cast<std::size_t>(j_last - j_first + 1);
  if (nj > nj_max)
    throw std::invalid_argument("tidal_columns: " + std::to_string(nj) + " filters, at most " +
                                std::to_string(nj_max));

  // The filters in the order of the side-by-side responses: the sine
  // filters (odd j), then the cosine filters, each group of them padded.
  std::array<int32_t, padded_max> filter{};
  std::size_t n_sine = 0;
  for (int32_t j = j_first; j <= j_last; ++j)
    if (j % 2 == 1) filter[n_sine++] = j;
  const std::size_t sine_end = padded(n_sine);
  std::size_t n = sine_end;
  for (int32_t j = j_first; j <= j_last; ++j)
    if (j % 2 == 0) filter[n++] = j;
  const std::size_t width = padded(n);
  for (std::size_t m = 0; m < width; ++m)
    if ((m >= n_sine && m < sine_end) || m >= n) filter[m] = -1;  // padding

  // The responses of the grouped waves, side by side per wave (padding 0).
  const auto nwg = static_cast<std::size_t>(fo.nmwaves_groups);
  const std::size_t per_wave = evenly_spaced ? width : 2 * width;
  std::array<const float*, 2 * padded_max> source{};
  for (std::size_t m = 0; m < width; ++m) {
    const int32_t j = filter[m];
    if (j < 0) continue;
    if (evenly_spaced) {
      source[m] = fo.resp_of_filter(j, j % 2 == 1 ? 2 : 1);
    } else {
      source[m] = fo.resp_of_filter(j, 1);
      source[width + m] = fo.resp_of_filter(j, 2);
    }
  }
  // Windows that reuse the filters of the first evenly spaced window have
  // the same responses: they are laid out again only when they differ, bit
  // for bit, from those of the previous call.
  const std::size_t bytes = fo.filt_resp.size() * sizeof(float);
  const bool same = fo.filt_resp.size() == source_resp_.size() && evenly_spaced == laid_even_ &&
                    j_first == laid_first_ && j_last == laid_last_ &&
                    std::memcmp(fo.filt_resp.data(), source_resp_.data(), bytes) == 0;
  if (!same) {
    resp_.resize(nwg * per_wave);
    for (std::size_t ip = 0; ip < nwg; ++ip) {
      float* to = resp_.data() + ip * per_wave;
      for (std::size_t m = 0; m < per_wave; ++m) to[m] = source[m] != nullptr ? source[m][ip] : 0.0F;
    }
    source_resp_ = fo.filt_resp;
    laid_even_ = evenly_spaced;
    laid_first_ = j_first;
    laid_last_ = j_last;
  }

  std::array<float, padded_max> x{}, y{};
  const float* ac = waves.ac_waves.data();
  const float* as = waves.as_waves.data();
  for (const group_run& run : runs_) {
    float* col_x = rows + 2 * static_cast<std::size_t>(run.g) - 2;
    for (std::size_t m = 0; m < width; ++m) {
      const int32_t j = filter[m];
      if (j < 0) continue;
      const std::size_t at = static_cast<std::size_t>(j - j_first) * row_stride;
      x[m] = col_x[at];
      y[m] = col_x[at + 1];
    }
    for (int32_t i = run.first; i <= run.last; ++i) {
      const float P = ac[i - 1];
      const float Q = as[i - 1];
      const float* k = resp_.data() + static_cast<std::size_t>(i - waves.nrwfirst_allw) * per_wave;
      if (evenly_spaced) {
        // Sine filters: x - SQ is x + S(-Q), the same single-precision sum.
        add_products(x.data(), y.data(), k, -Q, P, sine_end);
        add_products(x.data() + sine_end, y.data() + sine_end, k + sine_end, P, Q, width - sine_end);
      } else {
        add_pairs(x.data(), y.data(), k, k + width, P, Q, width);
      }
    }
    for (std::size_t m = 0; m < width; ++m) {
      const int32_t j = filter[m];
      if (j < 0) continue;
      const std::size_t at = static_cast<std::size_t>(j - j_first) * row_stride;
      col_x[at] = x[m];
      col_x[at + 1] = y[m];
    }
  }
}

}  // namespace qor

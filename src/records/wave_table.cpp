// Storage of the wave table.

#include "records/wave_table.hpp"

namespace qor {

// Sizes every per-wave vector to dim entries, except iarg_waves, which holds dim × 8 values so
// that each argument gets its own column of dim values; names start as four blanks.
wave_table::wave_table(int32_t dim)
    : nmwaves_dim(dim),
      iarg_waves(static_cast<std::size_t>(dim) * nm_arguments, 0),
      name_waves(static_cast<std::size_t>(dim), std::string(4, ' ')),
      wangv_waves(static_cast<std::size_t>(dim), 0.0),
      amp_waves(static_cast<std::size_t>(dim), 0.0),
      kdeg_waves(static_cast<std::size_t>(dim), 0),
      kph_waves(static_cast<std::size_t>(dim), 0),
      phase0_waves(static_cast<std::size_t>(dim), 0.0f),
      ac_waves(static_cast<std::size_t>(dim), 0.0f),
      as_waves(static_cast<std::size_t>(dim), 0.0f),
      cr_waves(static_cast<std::size_t>(dim), 0.0f),
      sr_waves(static_cast<std::size_t>(dim), 0.0f),
      group_of_wave(static_cast<std::size_t>(dim), 0) {}

std::array<int32_t, 8> wave_table::arguments_of(int32_t n) const {
  std::array<int32_t, 8> a{};
  // Argument j of wave n lies nmwaves_dim values after argument j - 1, so n must stay within 1 ..
  // nmwaves_dim.
  for (int32_t j = 1; j <= nm_arguments; ++j) a[static_cast<std::size_t>(j - 1)] = iarg(n, j);
  return a;
}

}  // namespace qor

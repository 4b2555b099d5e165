// What a data reader is handed besides its file and its arrays: the limits,
// the gap and hour rules, the value window and thinning of the marker-line
// format and the added test waves.  Filled from the options record.
#pragma once

#include <array>
#include <cstdint>
#include <numbers>

namespace qor {

struct options_record;

struct reader_options {
  static constexpr int32_t max_columns = 20;  // values a data line may carry (nm_inp_columns_max)
  static constexpr int32_t max_data = 1000000;  // the native and marker-line readers stop there

  int32_t nmdata_max = 60000;   // capacity of the per-file arrays
  int32_t nm_inp_columns = 2;   // values stored per datum
  int32_t nmblocks_max = 2010;  // capacity of the block table
  double stepnogap = 60.0;      // minutes: largest step between data that is no gap
  int32_t nhour_step = 0;       // hour selection: keep the hours divisible by it (0: all)

  // Marker-line format only.
  double prob_thinning = 0.0;                // 0 < p < 1: keep a record with probability p
  std::array<double, 10> factor_channels{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  double thr_select_max = 1.0e10;            // records whose first value lies in
  double thr_select_min = -1.0e10;           // [thr_select_max, thr_select_min] are dropped

  // Added test waves: speed in degrees per hour, amplitude in data units.
  std::array<double, 20> wangv_artif_w{};
  std::array<double, 20> amplit_artif_w{};
  int32_t nm_artif_w = 0;

  double deg2rad = std::numbers::pi / 180.0;

  // Factor of column c (1-based) of the marker-line format: columns beyond
  // the ten of factor_channels keep their values.
  double factor_channel(int32_t c) const {
    return c >= 1 && c <= 10 ? factor_channels[static_cast<std::size_t>(c - 1)] : 1.0;
  }
};

// The reader options of a run.
reader_options reader_options_of(const options_record& rec);

}  // namespace qor

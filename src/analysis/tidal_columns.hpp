// tidal_columns: the tidal columns of the observation rows of a window.
//
// With P, Q the amplitude times cosine and sine of each grouped wave's
// argument at the window centre and C, S the responses of a filter to a
// unit cosine and sine of the wave, the x and y columns (2g - 1 and 2g) of
// the wave's group g get, in an evenly spaced window, -SQ and SP from a
// sine filter (j odd) or CP and CQ from a cosine filter (j even), and in a
// window that is not evenly spaced CP - SQ and CQ + SP from every filter.
// Ungrouped waves add nothing.
//
// The sums are single precision and run wave after wave in list order in
// every column, as the definition reads; the filters of one wave, whose
// columns are independent, are taken together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/filters.hpp"
#include "records/wave_table.hpp"

namespace qor {

class tidal_columns {
 public:
  // The groups of the waves are fixed once GROUPS has run: the grouped
  // waves are found here, as runs of consecutive waves of one group.
  explicit tidal_columns(const wave_table& waves);

  // Adds the contributions of the grouped waves to the rows of the filters
  // j_first .. j_last of one window, the row of filter j at
  // rows + (j - j_first) row_stride.
  void add(float* rows, std::size_t row_stride, int32_t j_first, int32_t j_last, const wave_table& waves,
           const filter_outputs& fo, bool evenly_spaced);

 private:
  struct group_run {
    int32_t first, last, g;  // waves first .. last (1-based) of group g
  };
  std::vector<group_run> runs_;
  // Per grouped wave the responses of the filters side by side, the sine
  // filters first, each kind padded to a multiple of four: the responses
  // used in an evenly spaced window (S of a sine, C of a cosine filter), or
  // C and S of every filter.
  std::vector<float> resp_;
  // The responses they were laid out from, and for which filters and kind
  // of window.
  std::vector<float> source_resp_;
  bool laid_even_ = false;
  int32_t laid_first_ = 0, laid_last_ = -1;
};

}  // namespace qor

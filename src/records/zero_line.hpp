// The zero line: the level of the record, a polynomial in time (the Z
// polynomial) that the analysis fits to filter 0 of every window, the window
// mean, together with the tides.
//
// Long-period tides need it.  A wave whose period spans many windows moves
// the levels of the windows, not their band filters: only through filter 0
// can the analysis see the slowest long-period groups (they are given filter
// 0 when the zero line is on), and with the zero line the levels of the
// windows also tie down the other long-period groups, which keep the band
// filter nearest to them.
//
// The rules that the option reader applies to a long-period variant given
// by option and that the analysis set-up applies to the variant it chooses
// for a long record are these, in one place for both.
#pragma once

#include "records/options_record.hpp"

namespace qor {

// Window weights (interval weights or frequency weights) and the zero line
// cannot be used together.
inline bool weights_exclude_zero_line(const options_record& r) { return r.ind_weights_mode > 0; }

// A cross-regression other than one real coefficient per band (one set for
// all bands, sets by segments, months or weekdays, or a cosine and sine
// coefficient per set) leaves the zero level undetermined.
inline bool regression_excludes_zero_line(const options_record& r, const common_options& c) {
  return c.mode_regr_segments > 0 || r.ind_regression > 1;
}

// A long-period grouping variant brings the zero line, a polynomial of
// degree 0, unless a Z polynomial is already asked for.
inline void give_long_period_zero_line(const options_record& r, common_options& c) {
  if (c.nm_zpolyn == 0 && r.variants_grouping[0] > 0) {
    c.nm_zpolyn = 1;
    c.ind_z = 1;
  }
}

}  // namespace qor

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
//
// A long-period variant given by option brings a zero line of degree 0 (one
// level), as the user asked for nothing more.  The long-period groups that
// the analysis chooses itself for a record of more than two years get a zero
// line that follows the drift of the instrument: one level for the whole
// record would leave the drift, and the slow tides that no group holds, in
// the window levels, and through them in the long-period groups.  Its degree
// is the number of whole years of the record, at most 6: a polynomial of
// degree d turns at most d - 1 times, while the annual tide SA turns twice a
// year, 2 T times over T years, so up to d = T the polynomial follows a
// drift far slower than the annual period and leaves SA to its group.
// Measured on three years of hourly gravity with a linear or a quadratic
// drift, degrees 2 to 6 bring every long-period group within 1.5 MSD of the
// truth, and degree 8 begins to take SA up (its MSD triples).  The filter-0 AIC falls up to degree 3 or 4 for a
// record without coloured noise and goes on falling with coloured noise or a
// settling drift, so it would not bound the degree by itself.
#pragma once

#include <algorithm>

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

// The highest degree of the zero line of the long-period groups chosen by
// the analysis.
inline constexpr int32_t record_zero_line_degree_max = 6;

// The degree of the zero line of the long-period groups chosen by the
// analysis for a record of days_record days: its whole years, 1 to 6.
inline int32_t record_zero_line_degree(int32_t days_record) {
  const auto years = static_cast<int32_t>(days_record / 365.25);
  return std::clamp(years, int32_t{1}, record_zero_line_degree_max);
}

// The degree that the shortest segment of the zero line (the record, or the
// shortest jump segment when every jump segment gets a polynomial of its
// own) can carry: a polynomial of degree d has d + 1 unknowns, and the
// windows of the segment give one equation each.
inline int32_t degree_within_segment(int32_t degree, int64_t shortest_segment_windows) {
  if (shortest_segment_windows > degree) return degree;
  return static_cast<int32_t>(std::max<int64_t>(shortest_segment_windows - 1, 0));
}

// The zero line of the chosen long-period groups, a polynomial of the given
// degree.
inline void give_record_zero_line(common_options& c, int32_t degree) {
  c.nm_zpolyn = degree + 1;
  c.ind_z = 1;
}

}  // namespace qor

// form_regression_sets: the sets of regression coefficients of the
// multi-channel regression.
//
// Mode 0 gives each frequency band its own set, mode 1 one set for all.
// Mode 2 cuts the record at dates: a window opens the next segment when its
// first datum lies at or after the next date.  Mode 22 cuts the windows into
// equal segments (the first ones one window longer when the division leaves
// a rest) and continues as mode 2.  Modes 3 and 4 group the windows by
// calendar month or by day of the week; the sets are the group numbers of
// the slots.

#include <algorithm>
#include <limits>
#include <string>

#include "analysis/analysis.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {

// Segments by dates (absolute hours, or relative to t_origin below -9.0e9).
void segments_by_dates(run_context& ctx, common_options& com, const data_series& ds, analysis_setup& a) {
  int32_t ndates = std::clamp(com.nr_regr_groups[0], 0, opt_limits::regr_segments);
  for (int32_t k = 0; k < ndates; ++k) {
    double& d = com.thr_regr_segments[static_cast<std::size_t>(k)];
    if (d < t_not_set) d = com.t_origin + (t_not_set - d);
  }
  // A date after the record closes the last segment.
  if ((ndates == 0 || com.thr_regr_segments[static_cast<std::size_t>(ndates - 1)] < a.thr_last) &&
      ndates < opt_limits::regr_segments) {
    com.thr_regr_segments[static_cast<std::size_t>(ndates)] = a.thr_last + 10.0;
    ++ndates;
  }
  // date(0) opens the first segment with the first window, whatever its
  // epoch (the time scale reaches back before 1900, to negative hours).
  auto date = [&](int32_t k) {
    return k == 0 ? -std::numeric_limits<double>::infinity() : com.thr_regr_segments[static_cast<std::size_t>(k - 1)];
  };
  int32_t k = 0;
  bool full = false;
  for (int32_t w = 1; w <= ds.nmwindows; ++w) {
    const double t = ds.thr(ds.window(1, w));
    if (k <= ndates && (k == 0 || IGELE(t, date(k)) >= 0)) {
      if (k < nm_regr_segments_max) {
        ++k;
        a.segment_windows[static_cast<std::size_t>(k - 1)][0] = w;
      } else if (!full) {
        full = true;
        console_and_log(ctx, "more than " + std::to_string(nm_regr_segments_max) +
                                 " regression segments: the last one goes on to the end of the record");
      }
    }
    a.segment_windows[static_cast<std::size_t>(k - 1)][1] = w;
  }
  com.nr_regr_groups[0] = k;
  a.nm_regr_sets = k;
}

// Equal segments: n segments of q or q + 1 windows.
void equal_segments(run_context& ctx, common_options& com, const data_series& ds, analysis_setup& a) {
  const int32_t nmwindows = ds.nmwindows;
  int32_t n = com.nr_regr_groups[0];
  const int32_t n_max = std::min(nmwindows, nm_regr_segments_max);
  if (n < 1 || n > n_max) {
    const int32_t taken = std::clamp(n, 1, std::max(n_max, 1));
    console_and_log(ctx, "equal regression segments: " + std::to_string(n) + " segments of " +
                             std::to_string(nmwindows) + " windows cannot be formed; " + std::to_string(taken) +
                             " are formed");
    n = taken;
  }
  const int32_t q = nmwindows / n, r = nmwindows % n;
  int32_t first = 1;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t last = k <= r ? (q + 1) * k : k * q + r;
    a.segment_windows[static_cast<std::size_t>(k - 1)] = {first, last};
    first = last + 1;
  }
  com.nr_regr_groups[0] = n;
  com.mode_regr_segments = 2;
  a.nm_regr_sets = n;
}

int32_t largest_slot(const common_options& com, int32_t nm_slots) {
  int32_t m = 0;
  for (int32_t s = 1; s <= nm_slots; ++s) m = std::max(m, com.nr_regr_groups[static_cast<std::size_t>(s)]);
  return m;
}

}  // namespace

void form_regression_sets(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  common_options& com = st.com;
  switch (com.mode_regr_segments) {
    case 0:
      a.nm_regr_sets = st.rec.nmomegas;
      break;
    case 2:
      segments_by_dates(ctx, com, ds, a);
      break;
    case 22:
      equal_segments(ctx, com, ds, a);
      break;
    case 3:
      a.nm_regr_sets = largest_slot(com, 12);
      break;
    case 4:
      a.nm_regr_sets = largest_slot(com, 7);
      break;
    default:  // 1, and any other value: one set
      a.nm_regr_sets = 1;
      break;
  }
}

}  // namespace qor

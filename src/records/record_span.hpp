// The span of a record: its earliest and its latest epoch.
//
// The files of a record are merged in the order in which they were
// selected, each in its own time order, so the series is in time order only
// when the files were selected in time order.  The first and the last datum
// of the series are then not the ends of the record: a record whose later
// file was selected first would run from its middle back to its middle, a
// negative length.  The length of the record (its grouping, its zero line,
// the frequency step of the non-tidal terms) is the span from the earliest
// to the latest datum, whatever the order of the files.
#pragma once

#include <algorithm>
#include <cstdint>

#include "records/data_series.hpp"

namespace qor {

struct epoch_span {
  double earliest = 0.0;  // absolute hours
  double latest = 0.0;
};

// Over the data 1 .. nmdata_all of the series (at least one).
inline epoch_span series_span(const data_series& ds) {
  epoch_span s{ds.thr(1), ds.thr(1)};
  for (int32_t i = 2; i <= ds.nmdata_all; ++i) {
    s.earliest = std::min(s.earliest, ds.thr(i));
    s.latest = std::max(s.latest, ds.thr(i));
  }
  return s;
}

// Over the data of the time windows (at least one window): the data of a
// window are in time order, the windows in the order of their files.
inline epoch_span windows_span(const data_series& ds) {
  epoch_span s{ds.thr(ds.window(1, 1)), ds.thr(ds.window(2, 1))};
  for (int32_t w = 2; w <= ds.nmwindows; ++w) {
    s.earliest = std::min(s.earliest, ds.thr(ds.window(1, w)));
    s.latest = std::max(s.latest, ds.thr(ds.window(2, w)));
  }
  return s;
}

}  // namespace qor

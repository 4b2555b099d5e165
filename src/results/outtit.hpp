// OUTTIT: the title page of the results in the run log.
#pragma once

#include <cstdint>
#include <span>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Writes the title page into the run log (unit 7): the comment lines of
// the options, the program line, the window filter settings (window length
// a.twindow in hours, rounded; drift degree; sampling interval and largest
// step without gap in minutes; kind of filters), the separated degree-3 and
// degree-4 groups (a.ind_pot3, a.ind_pot4: the POT3 and POT4 grouping
// variants), the tidal development, the data used (days, readings, windows,
// blocks) with one dated line per block, and a dated title line.
//
// Blocks whose first window is not positive or exceeds their last window
// (blocks without windows) add neither days nor a dated line; nmblocks
// still counts them.  The page belongs to the first solution: the readings
// it shows and returns are those of the windows that solution used,
// window_elim_flags 0 (the windows of the bad-interval list, and those
// left out for want of noise, are not used; windows eliminated in later
// passes are).  Empty flags: every window is used.
int32_t OUTTIT(run_context& ctx, const options_record& rec, const data_series& ds, const analysis_setup& a,
               std::span<const int32_t> window_elim_flags = {});

// The readings used by the windows whose flag is 0 (all windows when the
// flags are empty): the data of the series that lie in at least one of
// them, so that a datum in two overlapping windows counts once.
int32_t readings_used(const data_series& ds, std::span<const int32_t> window_elim_flags);

}  // namespace qor

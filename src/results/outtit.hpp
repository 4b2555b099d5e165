// OUTTIT: the title page of the results in the run log.
#pragma once

#include <cstdint>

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
// still counts them.  Returns the readings used: nmwindows times the
// samples of one window, int(60 twindow / tstep_min + 0.5).
int32_t OUTTIT(run_context& ctx, const options_record& rec, const data_series& ds, const analysis_setup& a);

// The readings used by nmwindows windows of twindow hours sampled every
// tstep_min minutes: nmwindows x int(60 twindow / tstep_min + 0.5).
int32_t readings_used(int32_t nmwindows, double twindow, double tstep_min);

}  // namespace qor

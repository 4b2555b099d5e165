// DRIFT_02: the drift polynomial of a data interval centred on the middle of
// a nominal window of twindow hours that begins at the first sample of the
// interval.  The data-residual stage hands it the second half of each window
// (from its middle datum on) with degree 1; its values at those samples and
// at the datum after the window are the short-term drift of the residual
// files.
#pragma once

#include <cstdint>
#include <span>

#include "results/drift.hpp"
#include "shared/run_context.hpp"

namespace qor {

// As DRIFT (drift.hpp), with the centre
//   t_mid = thr_data(i1) + (twindow - tstep_hours) / 2,
// the middle of a window of twindow hours whose first sample is datum i1 and
// whose last sample lies one sampling interval tstep_hours (tstep_min / 60)
// before its end; the centre is not returned.  When i2 is the last datum of
// the record, element L + 1 of drift_values is the polynomial one sampling
// interval after datum i2.  DRIFT_02 keeps its own drift_state, separate from
// that of DRIFT.
void DRIFT_02(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
              int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double& drift_const, int32_t flag,
              int32_t nmdata_window_max, std::span<float> drift_values, double twindow, double tstep_hours,
              int32_t degree);

}  // namespace qor

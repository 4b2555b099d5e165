// DRIFT_02: the drift polynomial centred on a nominal window.

#include "results/drift_02.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace qor {

void DRIFT_02(run_context& ctx, drift_state& st, std::span<const double> residuals, std::span<const double> thr_data,
              int32_t nmdata_max, int32_t nmdata_all, int32_t i1, int32_t i2, double& drift_const, int32_t flag,
              int32_t nmdata_window_max, std::span<float> drift_values, double twindow, double tstep_hours,
              int32_t degree) {
  if (i1 < 1 || static_cast<std::size_t>(i1) > thr_data.size()) {
    throw std::invalid_argument("DRIFT_02: the first datum " + std::to_string(i1) + " is outside thr_data of " +
                                std::to_string(thr_data.size()) + " elements");
  }
  // The middle of a window of twindow hours beginning at datum i1: its last
  // sample lies one sampling interval before its end.
  const double t_mid = thr_data[static_cast<std::size_t>(i1 - 1)] + (twindow - tstep_hours) / 2.0;
  drift_fit(ctx, st, residuals, thr_data, nmdata_max, nmdata_all, i1, i2, t_mid, tstep_hours, flag,
            nmdata_window_max, drift_values, twindow, degree, drift_const, "DRIFT_02");
}

}  // namespace qor

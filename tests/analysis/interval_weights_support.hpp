// Test support of the observation equations under interval weights: an
// hourly record with 24-hour windows, the window noise on and the fixed
// wave that the options append to the bands for such windows, built and
// solved once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "setup_support.hpp"

namespace qor::test {

inline constexpr double o1_speed = 13.9430356067;  // the fixed wave of the interval weights of 24-hour windows

// `days` hourly days from 2023-01-01, drift degree power_drift inside the
// windows, interval weights on.  After the set-up and the waves, `record`
// fills the analysed channel and `change` changes the series (a fill, a
// stuck window, a bad-interval flag); then the observation equations (whose
// normal equations are kept before the solution) and the first solution.
struct interval_weights_build {
  using change_fn = std::function<void(setup_fixture&)>;
  interval_weights_build(int32_t days, int32_t power_drift, const change_fn& record, const change_fn& change) {
    t.shipped_files();
    t.hourly_series(24 * days);
    t.st.rec.power_drift = power_drift;
    t.st.rec.ind_weights_mode = 1;
    t.st.rec.ind_interval_weights = 1;
    t.st.rec.freq_bands[6] = o1_speed;
    t.st.rec.nmomegas_design = 7;
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    record(t);
    change(t);
    lay = layout_of_setup(t.st, t.a);
    OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
    normals = sol.nmat_packed;
    aty = sol.aty;
    yty = sol.yty;
    FIRST_SOLUTION(t.f.ctx, inv, lay, sol);
  }
  setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  obs_filters filt;
  invmat_state inv;
  std::vector<double> normals, aty;
  double yty = 0.0;
};

}  // namespace qor::test

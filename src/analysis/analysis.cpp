// ANALYSIS: the analysis driver.  The set-up, then either the theoretical
// signal or the estimation, then the normal end.

#include "analysis/analysis.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "analysis/failure_note.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/segments.hpp"
#include "analysis/solve_passes.hpp"
#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "tides/tides.hpp"

namespace qor {

void ANALYSIS_THEOSIG(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  options_record& rec = st.rec;
  const common_options& com = st.com;
  theosig_request rq;
  rq.tstep_min = rec.tstep_min;
  rq.ind_theosig = rec.ind_theosig;
  rq.nrfist_theosig = rec.nrfist_theosig;
  rq.thr_pred1 = com.thr_pred1;
  rq.thr_pred2 = com.thr_pred2;
  rq.t_origin = com.t_origin;
  const std::size_t nm_abs = std::min<std::size_t>(static_cast<std::size_t>(std::max(rec.nm_abs_grav_obs, 0)),
                                                   rec.abs_grav_obs.size());
  rq.abs_grav_obs = std::span<const std::array<double, 2>>(rec.abs_grav_obs.data(), nm_abs);
  rq.yobs = std::span<const float>(ds.yobs.data(), std::min<std::size_t>(ds.yobs.size(),
                                                                         static_cast<std::size_t>(ds.nmdata_max)));
  rq.nr_data_last = a.nr_data_last;
  rq.gravity_given = a.gravity_given;
  const station_span stations(rec.station.rows.data(), static_cast<std::size_t>(std::max(rec.nm_files, 1)));
  THEOSIG(ctx, a.ts, stations, a.waves, a.phase, a.nr_recursion_step, rq);
  st.com.nm_added_groups = a.ts.nm_added_groups;
  rec.ind_theosig = a.ts.ind_theosig;  // the hours answer of the third mode
}

void ANALYSIS_END(run_context& ctx) {
  static const fmt::format console_line("(1X,A)");
  static const fmt::format log_line("(A)");
  // Every result file is written out before the run says it ended well: a
  // file that cannot be written (a full disk) ends the run with its error.
  ctx.flush_all();
  WRITE(ctx, 6, console_line, ">Normal end of the program QOR/2006");
  WRITE(ctx, 7, log_line, ">Normal end of the program QOR/2006");
  PRINTDATE(ctx, 7);
  PRINTDATE(ctx, 6);
  try {
    STG(ctx, "stop:");
  } catch (const keyboard_end&) {
    // Every result is written: the end of the keyboard input at the closing
    // question ends the run as its enter would.
    stop_run(ctx);
  }
}

unknowns_layout ANALYSIS_UNKNOWNS(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  // The options that size the filters and the unknowns are held against
  // the windows before anything is sized from them.
  check_nontidal_interval(ctx, st.rec.nontidal_interval);
  check_filter_columns(ctx, st.rec, ds.nmdata_window_max);
  ANALYSIS_WAVES(ctx, st, ds, a);
  check_unknowns(ctx, st, a, ds.nmwindows);
  check_zero_line_segments(st, a, ds);
  check_groups_with_waves(st, a);
  return layout_of_setup(st, a);
}

void ANALYSIS(run_context& ctx, option_state& st, data_series& ds) {
  analysis_setup a;
  ANALYSIS_START(ctx, st, ds, a);

  if (st.rec.ind_theosig >= 1) {
    ANALYSIS_THEOSIG(ctx, st, ds, a);
    ANALYSIS_END(ctx);
    return;
  }

  // The estimation: the observation equations of every window, their
  // solution and the passes.
  const unknowns_layout lay = ANALYSIS_UNKNOWNS(ctx, st, ds, a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(ctx, st, ds, a, lay, sol, filt);
  invmat_state inv;
  // A failed solution is told with its unknowns and the options that add them.
  inv.note = [&st, &a, &lay, &sol] { return unknowns_note(st, a, lay, sol, solution_scope{}); };
  SOLVE_PASSES(ctx, st, ds, a, lay, sol, inv, filt.fo);
  ANALYSIS_END(ctx);
}

}  // namespace qor

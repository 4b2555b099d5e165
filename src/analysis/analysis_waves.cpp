// ANALYSIS_WAVES: the waves, the wave list, the grouping variants, the
// groups, the regression sets and the sizes of the unknowns.

#include <string>

#include "analysis/analysis.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "tides/tides.hpp"

namespace qor {

void ANALYSIS_WAVES(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  options_record& rec = st.rec;
  common_options& com = st.com;
  const station_span stations(rec.station.rows.data(), static_cast<std::size_t>(std::max(rec.nm_files, 1)));

  // 10. The waves at the time origin, for data file 1; the step of the
  // recursion is the step between window starts.  PHASE appends the
  // compound waves, each an added group.
  a.nr_recursion_step = rec.nm_recursion + 2;
  PHASE(ctx, a.ts, stations, a.waves, a.phase, phase_at(com.t_origin, 1, a.waves.nmwaves_dim, a.twindow_shift, 1),
        a.nr_recursion_step);
  com.nm_added_groups = a.ts.nm_added_groups;

  // 11. The wave list.
  if (rec.ind_listtides >= 1) write_listtides(ctx, a.waves);

  // 12. Grouping variants by the record length; the long-period groups of
  // a long record bring their zero line before the groups, their filters and
  // the unknowns are formed, of a degree that its shortest segment carries.
  a.days_record = record_days(a.thr_first, a.thr_last, rec.tvseg_length, a.twindow);
  choose_record_variants(ctx, st, a.days_record, shortest_zero_line_segment(st, ds, a.window_elim_flags));
  a.ts.variants_grouping = rec.variants_grouping;
  a.ts.ind_z = com.ind_z;

  // 13. Groups.
  GROUPS(ctx, a.ts, a.waves, a.groups);
  if (a.groups.nmgroups < 1) {
    const std::string text = "no wave group was formed (grouping variants of groups.inp and options): "
                             "there is nothing to estimate";
    write_line(ctx, 6, " " + text);
    write_line(ctx, 7, text);
    stop_run(ctx);
  }
  a.nmwaves_groups = a.waves.nrwlast_allw - a.waves.nrwfirst_allw + 1;
  a.nrx_sgm1 = a.nrx_2n2 = 0;
  for (int32_t g = 1; g <= a.groups.nmgroups; ++g) {
    const std::string& name = a.groups.name_groups[static_cast<std::size_t>(g - 1)];
    if (a.nrx_sgm1 == 0 && name == "SGM1") a.nrx_sgm1 = 2 * g - 1;
    if (a.nrx_2n2 == 0 && name == "2N2 ") a.nrx_2n2 = 2 * g - 1;
  }

  // 14. Regression sets.
  form_regression_sets(ctx, st, ds, a);

  // 15. Sizes.
  a.nm_unkn_regr = rec.ind_regression * a.nm_regr_sets;
  a.nm_unkn_mch = (a.nm_channels - 1) * a.nm_unkn_regr;
  a.nr_filt_last = 2 * rec.nmomegas;
  a.ncol_used = rec.power_drift + a.nr_filt_last + 1;
  a.ncol_design = rec.power_drift + 2 * rec.nmomegas_design + 1;
  a.nm_z_regr = com.ind_z != 0 ? com.nm_z_channels : 0;
}

}  // namespace qor

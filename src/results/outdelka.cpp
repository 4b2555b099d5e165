// OUTDELKA: the results of one solution pass in the run log; the pass
// header (OUTDELKA_HEADER) lives here too.

#include "results/outdelka.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "results/outdelka_files.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

void OUTDELKA_HEADER(run_context& ctx, const outdelka_context& oc) {
  static const fmt::format f_iter("(A,I3,A,F5.1,A,I7)");
  static const fmt::format f_a("(A)");
  static const fmt::format f_results("(/,A)");
  static const fmt::format f_2a("(2A)");
  static const fmt::format f_3a("(3A)");
  static const fmt::format f_dashes("(1X,78('-'))");
  constexpr int32_t unit = 7;

  WRITE(ctx, unit, f_iter, " iteration nr:", oc.nriteration, ", eliminated data:", oc.eliminated_percent,
        "%, number observ. equations:", oc.sol.nm_obs_equations);
  if (oc.weighted_pass) WRITE(ctx, unit, f_a, "(iteration with frequency dependent weights)");
  WRITE(ctx, unit, f_results, " QOR/2006 analysis results");
  const std::string& title = oc.st.com.title_text;
  if (!rtrim(title).empty()) WRITE(ctx, unit, f_2a, " comment: ", pad(title, 40));
  WRITE(ctx, unit, f_3a, " amplitudes in ", oc.unit_text, ", phases in degrees of arc");
  WRITE(ctx, unit, f_dashes);

  const bool sea_level = oc.state.data_kind_first == 8;
  const char* x1 = sea_level ? "amplit.        oceano-" : "amplit.         phase";
  const char* x2 = sea_level ? "factor  MSD of graphic MSD of" : "factor  MSD of   lag   MSD of";
  const char* x3 = sea_level ? "delta   delta   phase  kappa" : "delta   delta   kappa  kappa";
  WRITE(ctx, unit, f_2a, "          TIDAL GROUP                     ", "ANALYSIS RESULTS");
  WRITE(ctx, unit, f_2a, " frequency interval numb name    main             ", x1);
  WRITE(ctx, unit, f_2a, "    (cycles/day)   tides  of    observed MSD of   ", x2);
  WRITE(ctx, unit, f_2a, "                         group  amplit H   H      ", x3);
  WRITE(ctx, unit, f_2a, "     (1)      (2)   (3)   (4)     (5)     (6)      (7)     (8)", "     (9)    (10)");
}

void OUTDELKA(run_context& ctx, const option_state& st, const data_series& ds, const analysis_setup& a,
              const unknowns_layout& lay, solution_record& sol, outdelka_state& state) {
  static const fmt::format f_2a("(2A)");
  static const fmt::format f_dashes("(1X,78('-'))");
  constexpr int32_t unit = 7;
  const options_record& rec = st.rec;
  const common_options& com = st.com;

  // 1. The call, and what the first call fixes for the run.
  ++state.nm_calls;
  if (state.nm_calls == 1) {
    state.data_kind_first = static_cast<int32_t>(rec.station(1, station_table::kind) + 0.5);
    // The last non-blank character of the unit text, at most 20.
    state.unit_text_length = static_cast<int32_t>(rtrim(std::string_view(ds.channel_names[0]).substr(0, 20)).size());
  }

  outdelka_context oc(st, ds, a, lay, sol, state);
  oc.nriteration = sol.nriteration;
  oc.nm_iter = rec.nm_iter;
  oc.last_regular_pass = sol.nriteration == rec.nm_iter;
  oc.weighted_pass = sol.nriteration > rec.nm_iter;
  oc.nm_tide_names = std::min<int32_t>(std::abs(com.nm_tide_names), opt_limits::tide_names);
  oc.nr_run_log = run_log_number(ctx);
  oc.nmdata_pass = sol.nmdata_pass;
  oc.eliminated_percent =
      ds.nmwindows > 0 ? static_cast<double>(sol.nm_windows_elim) * 100.0 / static_cast<double>(ds.nmwindows) : 0.0;
  oc.unit_text = ds.channel_names[0].substr(0, static_cast<std::size_t>(state.unit_text_length));
  oc.normal_pairs.assign(static_cast<std::size_t>(2 * a.groups.nmgroups), 0.0);
  for (std::size_t k = 0; k < oc.normal_pairs.size() && k < sol.xunkn.size(); ++k) oc.normal_pairs[k] = sol.xunkn[k];

  // 2. Pass 0: the all-tides, graphics and cumulative files are opened; the
  // last regular pass gives the drift line of all_tides_out.dat its value.
  oc.stage = outdelka_stage::open_files;
  WRITE_ALL_TIDES_FILES(ctx, oc);
  WRITE_CUMULATIVE_FILES(ctx, oc);

  // 3., 4. An empty line, and the notice on results of short segments.
  write_line(ctx, unit, "");
  if (rec.tvseg_length > 0)
    WRITE(ctx, unit, f_2a, "Attention!!!", " ", "The following results may be ", "not representative,",
          "because the grouping of the tides corresponds to", " the length of the segments",
          "which may be too short.", " ", "The results of interest are only those in the output files:", " ",
          "tvar_nontid_2d.dat and tvar_nontid_3d.dat", " ", " ");

  // 5., 6. Regression and zero-line tables.
  if (rec.ind_regression > 0) OUTDELKA_REGRESSION(ctx, oc, sol);
  if (com.ind_z > 0) OUTDELKA_ZERO_LINE(ctx, oc);

  // 7. The pass header and the groups band by band.
  OUTDELKA_HEADER(ctx, oc);
  OUTDELKA_GROUPS(ctx, oc);

  // 8. Normalisation, the cumulative rows, the closing line.
  oc.group = nullptr;
  oc.stage = outdelka_stage::normalisation;
  WRITE_CROSS_CHANNEL_FILES(ctx, oc);
  oc.stage = outdelka_stage::pass_rows;
  WRITE_CUMULATIVE_FILES(ctx, oc);
  WRITE(ctx, unit, f_dashes);
}

}  // namespace qor

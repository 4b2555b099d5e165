// OUTVARREG: the multi-channel regression coefficients of every segment of
// the analysis by segments (tvar_cross.dat).

#include <algorithm>
#include <span>
#include <vector>

#include "results/tv_outputs.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"

namespace qor {

void OUTVARREG(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
               const analysis_setup& a, const unknowns_layout& lay, const options_record& rec,
               int32_t mode_regr_segments) {
  static const fmt::format head("('   tyears    tdays',40(F6.1,'reg',F6.1,'inf',F6.1,'sup'))");
  static const fmt::format row("(F9.4,F9.1,60F9.3)");
  const int32_t stride = std::max(rec.ind_regression, 1);
  // The coefficient of set k (from 1) of the first regression channel.
  auto coefficient = [&](int32_t k) { return lay.nrx_tidal_last + 1 + (k - 1) * stride; };
  if (step.nr_tvsegment == 1 || out.unit_cross == 0) {
    // One coefficient per regression set (the bands, segments or slots of
    // the regression), never one past the unknowns of the first channel.
    int32_t nb = mode_regr_segments == 1 ? 1 : std::min(a.nm_regr_sets, 20);
    while (nb > 0 && coefficient(nb) > std::min(sol.nunkn, lay.nrx_mch_last)) --nb;
    out.nb_cross = std::max(nb, 0);
    out.unit_cross = open_in_folder_b(ctx, "tvar_cross.dat ");
    std::vector<fmt::item> bands;
    for (int32_t k = 1; k <= out.nb_cross; ++k)
      for (int r = 0; r < 3; ++r) bands.emplace_back(rec.freq_bands[static_cast<std::size_t>(k - 1)]);
    WRITE(ctx, out.unit_cross, head, std::span<const fmt::item>(bands));
    OUT_TEXT(ctx, out.unit_cross);
    write_segment_lines(ctx, out.unit_cross, a.tdays_segment, a.tdays_seg_shift);
    WRITE(ctx, out.unit_cross, head, std::span<const fmt::item>(bands));
  }
  std::vector<fmt::item> items{step.tyears_segment_mid, step.thr_segment_mid / 24.0};
  for (int32_t k = 1; k <= out.nb_cross; ++k) {
    const std::size_t i = static_cast<std::size_t>(coefficient(k) - 1);
    const double v = sol.xunkn[i];
    const double m = sol.msd_unkn[i];
    items.emplace_back(v);
    items.emplace_back(v - 3.0 * m);
    items.emplace_back(v + 3.0 * m);
  }
  WRITE(ctx, out.unit_cross, row, std::span<const fmt::item>(items));
}

}  // namespace qor

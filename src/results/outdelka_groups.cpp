// OUTDELKA_GROUPS: the band loop of the results tables, one row per tidal
// group with the observed amplitude, the amplitude factor delta and the
// phase lag kappa with their mean errors.

#include <algorithm>
#include <cmath>
#include <string>

#include "results/all_tides_files.hpp"
#include "results/errdelka.hpp"
#include "results/outdelka.hpp"
#include "results/outdelka_files.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

bool same_name4(const std::string& a, const std::string& b) { return pad(a, 4) == pad(b, 4); }

// The waves of group g: count, first and last, sum of squared amplitudes,
// the wave of the group's own name and the largest amplitude.
void group_waves(run_context& ctx, const wave_table& wv, const std::string& name, outdelka_group_result& r,
                 double& sum_sq) {
  static const fmt::format f_name("(5X,A)");
  sum_sq = 0.0;
  for (int32_t w = 1; w <= wv.nmwaves; ++w) {
    if (wv.group_of_wave[static_cast<std::size_t>(w - 1)] != r.group) continue;
    ++r.nm_waves;
    if (r.wave_first == 0) r.wave_first = w;
    r.wave_last = w;
    const double amp = wv.amp_waves[static_cast<std::size_t>(w - 1)];
    sum_sq += amp * amp;
    if (same_name4(wv.name_waves[static_cast<std::size_t>(w - 1)], name)) {
      r.amp_main = std::fabs(amp);
      if (name.compare(0, 3, "3MF") == 0) {
        WRITE(ctx, 6, f_name, name);
        STGPR(ctx, "hindividual:", r.amp_main);
      }
    }
    r.amp_largest = std::max(r.amp_largest, std::fabs(amp));
  }
}

// The phase in -90 .. 270 degrees of the vector (X, Y).
double phase_of_vector(double X, double Y, double deg2rad) {
  double p = std::atan2(Y, X) / deg2rad;
  if (p < -90.0) p += 360.0;
  return p;
}

// One group row: the values the row format takes for the kind of group.
void write_group_row(run_context& ctx, const fmt::format& f, const outdelka_group_result& r, double amplit,
                     double delta, double kappa) {
  if (!r.tidal)
    WRITE(ctx, 7, f, r.f1_cpd, r.f2_cpd, r.nm_waves, r.name, amplit, r.msd_amplit);
  else if (r.unit_amplitude)
    WRITE(ctx, 7, f, r.f1_cpd, r.f2_cpd, r.nm_waves, r.name, amplit, r.msd_amplit, kappa, r.msd_kappa);
  else
    WRITE(ctx, 7, f, r.f1_cpd, r.f2_cpd, r.nm_waves, r.name, amplit, r.msd_amplit, delta, r.msd_delta, kappa,
          r.msd_kappa);
}

}  // namespace

void OUTDELKA_GROUPS(run_context& ctx, outdelka_context& oc) {
  static const fmt::format f_corrected("(A,2F7.3)");
  constexpr int32_t unit = 7;

  const options_record& rec = oc.st.rec;
  const common_options& com = oc.st.com;
  const solution_record& sol = oc.sol;
  const wave_table& wv = oc.a.waves;
  const group_table& gt = oc.a.groups;
  const double deg2rad = oc.deg2rad;
  const auto nunkn = static_cast<int32_t>(sol.xunkn.size());
  const auto npacked = static_cast<int32_t>(sol.nmat_packed.size());
  const bool sea_level = oc.state.data_kind_first == 8;

  oc.groups.clear();
  oc.groups.reserve(static_cast<std::size_t>(gt.nmgroups));
  for (int32_t j = 0; j <= rec.nmomegas && j < static_cast<int32_t>(sol.ratio_cln_wn.size()); ++j) {
    const double ratio = sol.ratio_cln_wn[static_cast<std::size_t>(j)];
    bool band_open = false;
    for (int32_t g = 1; g <= gt.nmgroups; ++g) {
      if (gt.filt_of_group[static_cast<std::size_t>(g - 1)] != j) continue;
      outdelka_group_result r;
      r.group = g;
      r.band = j;
      r.name = pad(gt.name_groups[static_cast<std::size_t>(g - 1)], 4);

      // 1. delta and kappa of the pair, mean errors scaled by weight_mean.
      ERRDELKA(ratio, sol.xunkn, sol.nmat_packed, deg2rad, sol.errmsydata, nunkn, npacked, 2 * g, r.delta_est,
               r.kappa_est, r.msd_delta_est, r.msd_kappa_est);
      r.msd_delta_est *= sol.weight_mean;
      r.msd_kappa_est *= sol.weight_mean;

      // 2. The band lines before the band's first group.
      if (!band_open) {
        band_open = true;
        oc.band = j;
        oc.band_freq_cpd = j == 0 ? 0.0 : rec.freq_bands[static_cast<std::size_t>(j - 1)] / 15.0;
        oc.band_msd_unit_weight = sol.errmsydata * ratio;
        write_text(ctx, unit, all_tides_band_lines(oc.band_freq_cpd, oc.band_msd_unit_weight));
        oc.group = nullptr;
        oc.stage = outdelka_stage::band_lines;
        WRITE_ALL_TIDES_FILES(ctx, oc);
      }

      // 3., 4. The waves, the theoretical and the observed amplitude.
      double sum_sq = 0.0;
      group_waves(ctx, wv, r.name, r, sum_sq);
      if (rec.opt_a54 > 0)
        r.h_theor = r.amp_main > 0.0 ? r.amp_main : r.amp_largest;
      else
        r.h_theor = std::sqrt(sum_sq);
      r.amplit = r.h_theor * r.delta_est;
      r.msd_amplit = r.h_theor * r.msd_delta_est;
      r.tidal = r.wave_first == 0 || wv.kdeg_waves[static_cast<std::size_t>(r.wave_first - 1)] <= 4;
      r.unit_amplitude = r.wave_last > 0 && wv.amp_waves[static_cast<std::size_t>(r.wave_last - 1)] == 1.0;
      r.delta = r.tidal ? r.delta_est : 0.0;
      r.msd_delta = r.msd_delta_est;
      r.kappa = r.kappa_est;
      r.msd_kappa = r.msd_kappa_est;
      // Frequencies of the group in cycles per day, in single precision
      // as the group table holds them.
      r.f1_cpd = static_cast<double>(gt.freq_groups[static_cast<std::size_t>(g - 1)][0] / 15.0F);
      r.f2_cpd = static_cast<double>(gt.freq_groups[static_cast<std::size_t>(g - 1)][1] / 15.0F);

      // 5. The row format.
      const fmt::format f_row(group_row_format(rec.nr_decimals_out, r.delta, r.amplit, r.unit_amplitude, r.f1_cpd));

      // 6. Sea level: the graphic phase from the station's longitude
      // (stored negated) and the species of the group's last wave.
      if (sea_level && r.tidal && r.wave_last > 0) {
        const int32_t species = wv.iarg(r.wave_last, 1);
        double p = species == 0 ? 180.0 - r.kappa : species * rec.station(1, station_table::longitude) - r.kappa;
        if (p < 0.0) p += 360.0;
        r.kappa = p;
      }

      // 8. (values) An a priori correction by the first matching name: the
      // vector (a, p) is added to the observed one.
      r.delta_corr = r.delta;
      r.kappa_corr = r.kappa;
      r.amplit_corr = r.amplit;
      int32_t k_corr = 0;
      for (int32_t k = 1; k <= com.nm_corr_waves && k <= opt_limits::corr_waves; ++k)
        if (same_name4(com.corr_wave_names[static_cast<std::size_t>(k - 1)], r.name)) {
          k_corr = k;
          break;
        }
      double a_corr = 0.0, p_corr = 0.0;
      if (k_corr > 0) {
        r.corrected = true;
        a_corr = static_cast<double>(com.corr_wave_values[static_cast<std::size_t>(k_corr - 1)][0]);
        p_corr = static_cast<double>(com.corr_wave_values[static_cast<std::size_t>(k_corr - 1)][1]);
        const double X = a_corr * std::cos(p_corr * deg2rad) + r.amplit * std::cos(r.kappa * deg2rad);
        const double Y = a_corr * std::sin(p_corr * deg2rad) + r.amplit * std::sin(r.kappa * deg2rad);
        r.amplit_corr = std::sqrt(X * X + Y * Y);
        // Without a wave of the group's own name the group's theoretical
        // amplitude is the divisor.
        const double divisor = r.amp_main > 0.0 ? r.amp_main : r.h_theor;
        r.delta_corr = divisor > 0.0 ? r.amplit_corr / divisor : 0.0;
        r.kappa_corr = phase_of_vector(X, Y, deg2rad);
        // The pair that turns the estimated group into the corrected one;
        // it serves the normalisation output only, the estimates stay.
        const double q = r.delta_corr != 0.0 ? r.delta / r.delta_corr : 0.0;
        const double dk = (r.kappa - r.kappa_corr) * deg2rad;
        oc.normal_pairs[static_cast<std::size_t>(2 * g - 2)] = q * std::cos(dk);
        oc.normal_pairs[static_cast<std::size_t>(2 * g - 1)] = -q * std::sin(dk);
      }

      oc.groups.push_back(r);
      oc.group = &oc.groups.back();
      oc.stage = outdelka_stage::group_waves;
      WRITE_ALL_TIDES_FILES(ctx, oc);

      // 7. The group row.
      write_group_row(ctx, f_row, r, r.amplit, r.delta, r.kappa);
      oc.stage = outdelka_stage::group_row;
      WRITE_ALL_TIDES_FILES(ctx, oc);

      // 8. (rows) The correction and the corrected row.
      if (r.corrected) {
        WRITE(ctx, unit, f_corrected, " corrected by:", a_corr, p_corr);
        write_group_row(ctx, f_row, r, r.amplit_corr, r.delta_corr, r.kappa_corr);
      }

      // 9. The row arrays of the cumulative files, by the first matching
      // tide name.
      for (int32_t k = 1; k <= oc.nm_tide_names; ++k) {
        if (!same_name4(com.tide_names[static_cast<std::size_t>(k - 1)], r.name)) continue;
        outdelka_rows& rows = oc.state.rows;
        const auto c = static_cast<std::size_t>(k - 1);
        rows.delta[c] = static_cast<float>(r.delta_corr);
        rows.msd_delta[c] = static_cast<float>(r.msd_delta);
        rows.kappa[c] = static_cast<float>(r.kappa_corr);
        rows.msd_kappa[c] = static_cast<float>(r.msd_kappa);
        rows.amplit[c] = static_cast<float>(r.amplit_corr);
        rows.msd_amplit[c] = static_cast<float>(r.msd_amplit);
        break;
      }
    }
  }
  oc.group = nullptr;
}

}  // namespace qor

// OUTDELKA_REGRESSION: the multi-channel regression tables of one pass.

#include <cmath>
#include <cstdlib>
#include <string>

#include "results/outdelka.hpp"
#include "results/outdelka_files.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {

// The band whose frequency lies nearest to 15 degrees per hour (the first
// of equals); 0 when there is no band.
int32_t band_nearest_15(const options_record& rec) {
  // With no band (nmomegas < 1) best stays 0, so ratio_of_band then takes the scale of band 0;
  // dmin starts at 99999 so the first band always replaces it.
  int32_t best = 0;
  double dmin = 99999.0;
  for (int32_t j = 1; j <= rec.nmomegas && j <= opt_limits::bands; ++j) {
    const double d = std::fabs(rec.freq_bands[static_cast<std::size_t>(j - 1)] - 15.0);
    // The strict comparison keeps the first of equals: bands at 14 and 16 deg/h are both 1 away,
    // and the 14 deg/h band is kept.
    if (d < dmin) {
      dmin = d;
      best = j;
    }
  }
  return best;
}

double ratio_of_band(const solution_record& sol, int32_t j) {
  // A band number outside ratio_cln_wn gives the scale 1.0, so the MSDs of that set stay unscaled.
  return (j >= 0 && j < static_cast<int32_t>(sol.ratio_cln_wn.size())) ? sol.ratio_cln_wn[static_cast<std::size_t>(j)]
                                                                         : 1.0;
}

// The key of set s of the regression mode.
void set_key(const outdelka_context& oc, int32_t mode, int32_t s, regression_set_result& r) {
  const options_record& rec = oc.st.rec;
  const common_options& com = oc.st.com;
  if (mode == 0) {
    // Mode 0 keys set s by band s's frequency in cycles per day, e.g. 28.98 deg/h / 15 = 1.932
    // cpd.
    if (s >= 1 && s <= opt_limits::bands) r.freq_cpd = rec.freq_bands[static_cast<std::size_t>(s - 1)] / 15.0;
  } else if (mode == 2) {
    if (s >= 1 && s <= nm_regr_segments_max) {
      const auto& sw = oc.a.segment_windows[static_cast<std::size_t>(s - 1)];
      const int32_t nw = oc.ds.nmwindows;
      // Both window numbers of the segment must lie in 1 .. nmwindows; otherwise day1 and day2
      // keep 0 and day_mid becomes 0.
      if (sw[0] >= 1 && sw[0] <= nw && sw[1] >= 1 && sw[1] <= nw) {
        // The segment spans row 1 of its first window to row 2 of its last window; the epochs are
        // in hours, so subtracting t_origin and dividing by 24 gives days after t_origin.
        r.day1 = (oc.ds.thr(oc.ds.window(1, sw[0])) - com.t_origin) / 24.0;
        r.day2 = (oc.ds.thr(oc.ds.window(2, sw[1])) - com.t_origin) / 24.0;
      }
      r.day_mid = (r.day1 + r.day2) / 2.0;
    }
  } else if (mode == 3 || mode == 4) {
    if (s >= 1 && s <= opt_limits::regr_groups) {
      r.group_first = com.regr_group_first[static_cast<std::size_t>(s - 1)];
      r.group_last = com.regr_group_last[static_cast<std::size_t>(s - 1)];
      // A group that wraps past the year or week end gets a last value above the first: months 11
      // to 2 become 11 to 14, weekdays 6 to 1 become 6 to 8.
      if (r.group_last < r.group_first) r.group_last += (mode == 3 ? 12 : 7);
    }
  }
}

}  // namespace

void OUTDELKA_REGRESSION(run_context& ctx, outdelka_context& oc, solution_record& sol) {
  static const fmt::format f_a("(A)");
  static const fmt::format f_channel("(/,A,I2.2)");
  static const fmt::format f_unit("('unit: ',A,' / ',A,/)");
  static const fmt::format f_heads("(A33,A46)");
  // Rows with one coefficient per set, by mode.
  static const fmt::format r1_mode1("(F19.4,F10.4)");
  static const fmt::format r1_mode0("(F9.3,2F10.4)");
  static const fmt::format r1_mode2("(F9.1,2F10.4)");
  static const fmt::format r1_mode34("(I3,' -',I3,2F10.4)");
  // Rows with two coefficients per set (b1, b2, modulus and phase).
  static const fmt::format r2_mode1("(F19.4,F10.4,F12.4,F10.4,F11.4,F9.2)");
  static const fmt::format r2_mode0("(F9.3,2F10.4,F12.4,F10.4,F11.4,F9.2)");
  static const fmt::format r2_mode2("(F9.1,2F10.4,F12.4,F10.4,F11.4,F9.2)");
  static const fmt::format r2_mode34("(I3,' -',I3,2F10.4,F12.4,F10.4,F11.4,F9.2)");
  constexpr int32_t unit = 7;

  const options_record& rec = oc.st.rec;
  const common_options& com = oc.st.com;
  const unknowns_layout& lay = oc.lay;
  const int32_t mode = com.mode_regr_segments;
  const int32_t r = rec.ind_regression;
  const int32_t nunkn = static_cast<int32_t>(sol.xunkn.size());
  // x and m give 0 for any unknown number outside 1 .. nunkn, so a slot laid out past the solution
  // reads zeros instead of indexing out of range.
  auto x = [&](int32_t u) { return (u >= 1 && u <= nunkn) ? sol.xunkn[static_cast<std::size_t>(u - 1)] : 0.0; };
  auto m = [&](int32_t u) { return (u >= 1 && u <= nunkn) ? sol.msd_unkn[static_cast<std::size_t>(u - 1)] : 0.0; };

  WRITE(ctx, unit, f_a, "Multi-channel (MCH) analysis:");
  WRITE(ctx, unit, f_a, regression_mode_title(mode));
  // This one scale serves every set of modes other than 0.
  const double scale_other = ratio_of_band(sol, band_nearest_15(rec));

  std::string head1, head2;
  regression_headings(mode, r, head1, head2);
  const std::string unit1 = oc.unit_text;
  const std::string last_name =
      oc.nm_tide_names >= 1 ? com.tide_names[static_cast<std::size_t>(oc.nm_tide_names - 1)] : std::string();
  // When the last tide name in use begins with REGR, the first set of channel 2 fills that name's
  // column of the row arrays below.
  const bool regr_column = last_name.substr(0, 4) == "REGR";

  oc.regression.clear();
  const int32_t slots = static_cast<int32_t>(sol.regr_coef_first.size());
  for (int32_t c = 2; c <= oc.a.nm_channels; ++c) {
    regression_channel_result ch;
    ch.channel = c;
    // Slot c starts (c - 2) x nm_unkn_regr after the tidal unknowns: with nrx_tidal_last 40 and
    // nm_unkn_regr 5, slot 2 starts at 41 and slot 3 at 46.
    const int32_t f = lay.nrx_tidal_last + (c - 2) * oc.a.nm_unkn_regr + 1;
    // With ind_z > 0 the slot's last unknown is left out of the sets: for nm_unkn_regr 5 the sets
    // of slot 2 cover 41 .. 44 instead of 41 .. 45.
    const int32_t last = f + oc.a.nm_unkn_regr - (com.ind_z > 0 ? 2 : 1);
    // Only written when regr_coef_first has room for slot c; this is why sol is taken as writable.
    if (c <= slots) sol.regr_coef_first[static_cast<std::size_t>(c - 1)] = x(f);
    int32_t s = 0;
    // The step is ind_regression: with 2, each set takes the pair k, k + 1, so f 41 and last 44
    // give sets at 41 and 43.
    for (int32_t k = f; k <= last; k += r) {
      ++s;
      regression_set_result set;
      set.set = s;
      // In mode 0, set s is scaled by the ratio of band s.
      set.scale = mode == 0 ? ratio_of_band(sol, s) : scale_other;
      set.b1 = x(k);
      set.m1 = set.scale * m(k);
      if (r == 2) {
        set.b2 = x(k + 1);
        set.m2 = set.scale * m(k + 1);
        set.b = std::sqrt(set.b1 * set.b1 + set.b2 * set.b2);
        set.p = pair_phase_deg(set.b1, set.b2, oc.deg2rad);
      }
      set_key(oc, mode, s, set);

      // The channel line, the unit line and the headings are written once per slot, before its
      // first set row.
      if (s == 1) {
        // Slots beyond the stored channel names get 20 blanks, and the resize pads or cuts every
        // name to 20 characters.
        std::string slot_text = c <= data_series::name_slots
                                    ? oc.ds.channel_names[static_cast<std::size_t>(c - 1)]
                                    : std::string(20, ' ');
        slot_text.resize(20, ' ');
        WRITE(ctx, unit, f_channel, "regression on channel ", c);
        WRITE(ctx, unit, f_unit, unit1, slot_text);
        WRITE(ctx, unit, f_heads, head1, head2);
      }
      if (r == 1) {
        switch (mode) {
          case 1: WRITE(ctx, unit, r1_mode1, set.b1, set.m1); break;
          case 0: WRITE(ctx, unit, r1_mode0, set.freq_cpd, set.b1, set.m1); break;
          case 2: WRITE(ctx, unit, r1_mode2, set.day_mid, set.b1, set.m1); break;
          // Modes 3 and 4, and any other mode, take the month or weekday range as the key.
          default: WRITE(ctx, unit, r1_mode34, set.group_first, set.group_last, set.b1, set.m1); break;
        }
      } else {
        switch (mode) {
          case 1: WRITE(ctx, unit, r2_mode1, set.b1, set.m1, set.b2, set.m2, set.b, set.p); break;
          case 0: WRITE(ctx, unit, r2_mode0, set.freq_cpd, set.b1, set.m1, set.b2, set.m2, set.b, set.p); break;
          case 2: WRITE(ctx, unit, r2_mode2, set.day_mid, set.b1, set.m1, set.b2, set.m2, set.b, set.p); break;
          default:
            WRITE(ctx, unit, r2_mode34, set.group_first, set.group_last, set.b1, set.m1, set.b2, set.m2, set.b,
                  set.p);
            break;
        }
      }
      if (c == 2 && s == 1 && regr_column) {
        outdelka_rows& rows = oc.state.rows;
        const auto col = static_cast<std::size_t>(oc.nm_tide_names - 1);
        // All three value columns take b1 and all three MSD columns take m1, replacing whatever
        // that column held.
        rows.delta[col] = rows.kappa[col] = rows.amplit[col] = static_cast<float>(set.b1);
        rows.msd_delta[col] = rows.msd_kappa[col] = rows.msd_amplit[col] = static_cast<float>(set.m1);
      }
      ch.sets.push_back(set);
    }
    oc.regression.push_back(ch);
  }
  // The stage is set only after every slot is in oc.regression; the clear above drops the sets of
  // the previous call.
  oc.stage = outdelka_stage::regression_tables;
  WRITE_CROSS_CHANNEL_FILES(ctx, oc);
}

}  // namespace qor

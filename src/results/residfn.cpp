// RESIDFN: residuals of the filtered numbers, frequency-dependent MSD and
// AIC, weights and bad windows for the next pass, residfn_NN.dat, drift.dat
// and badint_out.dat.

#include "results/residfn.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "results/distrib.hpp"
#include "results/residfn_files.hpp"
#include "results/weights.hpp"
#include "shared/allocate.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr double deg2rad = std::numbers::pi / 180.0;

// A ratio of two MSDs that a later pass can use as a scale: not finite (a
// solution without residuals) gives 1.
double usable_ratio(double r) { return std::isfinite(r) ? r : 1.0; }

void write_texts(run_context& ctx, int32_t unit, std::initializer_list<const char*> lines) {
  static const fmt::format f("(A)");
  for (const char* l : lines) WRITE(ctx, unit, f, l);
}

// The residuals of one window: r = wt f - a x for every filter, summed in
// squares into ssq; for filter 0 also the parts of the model that drift.dat
// shows.
struct filter0_parts {
  double f = 0.0;       // the stored right side (unweighted)
  double s_mch = 0.0;   // model up to the last tidal and regression unknown
  double s_zpol = 0.0;  // ... up to the last Z-polynomial unknown
  double s_zfreq = 0.0; // ... up to the last Z-frequency unknown
  double s_all = 0.0;   // the whole model
};

}  // namespace

// Per band, the unknowns are the regression unknowns ((nm_channels - 1) * ind_regression, or 0
// when regression is by segments) plus 2 per tidal group filtered in that band. For example, 3
// channels, ind_regression 1 and 4 groups give 2 + 8 = 10. Only bands 1 .. 48 get the regression
// share, and a group whose filter lies outside 0 .. 48 adds nothing.
std::array<int32_t, 49> band_unknowns(int32_t nmomegas, int32_t nm_channels, int32_t ind_regression,
                                      int32_t mode_regr_segments, const group_table& groups) {
  std::array<int32_t, 49> n{};
  const int32_t regr = mode_regr_segments > 0 ? 0 : (nm_channels - 1) * ind_regression;
  for (int32_t b = 1; b <= std::min(nmomegas, 48); ++b) n[static_cast<std::size_t>(b)] = regr;
  for (int32_t g = 1; g <= groups.nmgroups; ++g) {
    const int32_t f = groups.filt_of_group[static_cast<std::size_t>(g - 1)];
    if (f >= 0 && f <= 48) n[static_cast<std::size_t>(f)] += 2;
  }
  return n;
}

// The degrees of freedom are data minus unknowns. When they are not positive, the result stays
// undefined with its default MSD and AIC. For example, ssq 50, 30 data and 10 unknowns give DFR 20
// and MSD sqrt(2.5) = 1.581.
residual_msd msd_of_residuals(double ssq, int32_t nmdata, int32_t nm_unkn) {
  residual_msd m;
  m.dfr = nmdata - nm_unkn;
  if (m.dfr <= 0) return m;
  m.defined = true;
  m.msd = std::sqrt(ssq / m.dfr);
  // Residuals that all vanish give no AIC (the likelihood has no bound):
  // 0, as the solution's own AIC of an exact fit.
  m.aic = m.msd > 0.0 ? nmdata * (std::log(m.msd * m.msd) + std::log(360.0 * deg2rad) + 1.0) + 2.0 * nm_unkn + 2.0
                      : 0.0;
  return m;
}

void RESIDFN(run_context& ctx, option_state& st, const data_series& ds, const analysis_setup& a,
             const unknowns_layout& lay, solution_record& sol, residfn_state& rs) {
  static const fmt::format f_a("(A)");
  static const fmt::format f_2a("(2A)");
  static const fmt::format f_line0("(F12.3,I10,I8,2F11.3,F10.0)");
  static const fmt::format f_ssq("(F10.3,F8.4,I10,I8,I10,F14.2)");
  static const fmt::format f_end_ssq("(/,A,/)");
  static const fmt::format f_msd_title("(2A,/)");
  static const fmt::format f_msd("(F8.4,I10,I8,2F11.3,F9.4,F10.0)");
  static const fmt::format f_msd_file("(I5,F8.4,I10,I8,2F11.3,F9.4,F10.0)");
  static const fmt::format f_pass("(A,I5)");
  static const fmt::format f_wn("(/,A,F10.3,1X,A)");
  static const fmt::format f_aic("(A,F9.0,A,I2.2)");
  static const fmt::format f_end_block("(A,I2.2)");

  const options_record& rec = st.rec;
  common_options& com = st.com;
  const int32_t pass = sol.nriteration;
  const int32_t nm_iter = rec.nm_iter;
  const int32_t nr_filt_last = sol.nr_filt_last;
  const int32_t nmwindows = sol.nmwindows;
  const int32_t nmbands = (nr_filt_last + 1) / 2;
  const int32_t mxall = lay.mxall;
  const double twindow = a.twindow;
  const double weight_mean = sol.weight_mean;
  const double errmsydata = sol.errmsydata;
  const std::string channel_name = pad(ds.channel_names[0], 20);
  // The lambda returns a reference, so assigning through flag(w) changes sol.window_elim_flags
  // itself.
  const auto flag = [&](int32_t w) -> int32_t& { return sol.window_elim_flags[static_cast<std::size_t>(w - 1)]; };
  const auto band_freq = [&](int32_t b) { return rec.freq_bands[static_cast<std::size_t>(b - 1)]; };

  // 1. The windows eliminated before this pass; their residuals are not
  // computed (the distribution test takes the others).
  sol.nm_windows_elim = static_cast<int32_t>(
      std::count_if(sol.window_elim_flags.begin(), sol.window_elim_flags.end(), [](int32_t v) { return v > 0; }));
  // A copy of the flags is kept before step 11 adds the windows newly flagged in this pass, so the
  // distribution test sees the windows as they stood at the start.
  const std::vector<int32_t> flags_at_start = sol.window_elim_flags;

  // 2. Pass 0: the unknowns per band and the kept arrays.
  if (pass == 0 || !rs.allocated) {
    rs.nm_unkn_band = band_unknowns(rec.nmomegas, a.nm_channels, rec.ind_regression, com.mode_regr_segments, a.groups);
    rs.nr_filt_last = nr_filt_last;
    rs.nmwindows = nmwindows;
    allocate_array(rs.resid_filt, static_cast<std::size_t>(nr_filt_last + 1) * static_cast<std::size_t>(nmwindows), 0.0F,
                   "resid_filt, the residuals of the filtered numbers of all windows");
    rs.allocated = true;
  }

  // 3. Sums of squares per filter, later band MSDs and bounds.
  std::array<double, 97> ssq_filt{};
  std::array<double, 97> msd_filt{};
  double t = 0.0;
  TIMESEC(ctx, ">start residuals filtered numbers:", t, 6);

  // 4. The residual file of this pass.
  put_at(ctx.fname_out, ctx.nr_fname_pos, residfn_name(pass));
  WRITE(ctx, 7, f_a, "output of the residuals in file:");
  WRITE(ctx, 7, f_a, name_before_blank(ctx.fname_out));

  // 5. drift.dat in the pass nm_iter.
  const bool drift_pass = pass == nm_iter;
  drift_variant variant = drift_variant::plain;
  int32_t unit_drift = 0;
  if (drift_pass) {
    // The number of Z-regression unknowns is stored in com, which sets both the drift-file columns
    // and the count of Z columns in the rows below.
    com.nm_z_channels = std::max(0, lay.nrx_zreg_last - lay.nrx_zreg_first + 1);
    variant = drift_variant_of(com.ind_z, ds.nmdata_z);
    // The KESTU variant needs at least one Z dimension; without it the plain rows are written.
    if (variant == drift_variant::kestu && ds.nm_z_dim < 1) variant = drift_variant::plain;
    unit_drift = open_drift_file(ctx, variant, com.z_channel_names, com.nm_z_channels, com.t_origin);
  }

  // 6. The residual pass over the good windows, block by block.
  int32_t nm_windows_good = 0;
  double noise_squares = 0.0;
  int32_t jump = 0;
  // At most 10 Z-regression parts get their own drift column.
  const int32_t nm_zreg_columns = std::min(com.nm_z_channels, 10);
  for (int32_t b = 1; b <= ds.nmblocks; ++b) {
    bool first_in_block = true;
    double thr_prev = 0.0;
    for (int32_t w = ds.block(1, b); w <= ds.block(2, b); ++w) {
      if (flag(w) > 0) continue;
      ++nm_windows_good;
      const double noise = sol.window_noise[static_cast<std::size_t>(w - 1)];
      // Noise is summed only for good windows, but step 7 divides by all windows.
      if (rec.ind_interval_weights > 0) noise_squares += noise * noise;
      const double thr_a = ds.thr(ds.window(1, w));
      if (drift_pass) {
        // A '>gap' marker is written when IGELE returns 1 for the step between this window's start
        // and the previous good window's start in the block, compared with the window length.
        if (!first_in_block && IGELE(thr_a - thr_prev, twindow) == 1) write_line(ctx, unit_drift, ">gap");
        // The jump index advances as soon as a window start reaches the next jump epoch, so each
        // jump is marked once, before the first window at or after it.
        if (com.nmjumps_2 > 0 && jump <= com.nmjumps_2 &&
            IGELE(thr_a, com.thr_jumps[static_cast<std::size_t>(jump)]) >= 0) {
          ++jump;
          write_line(ctx, unit_drift, ">gapjump");
        }
      }
      first_in_block = false;
      thr_prev = thr_a;

      filter0_parts p0;
      for (int32_t j = 0; j <= nr_filt_last; ++j) {
        // The weight the stored row carries, given to the right side too.
        double wt = com.weights_freq[static_cast<std::size_t>(j)];
        // The right side gets the same weight as the stored row (1/noise in weight mode 1), so the
        // residual is in the weighted units of the normal system.
        if (rec.ind_weights_mode == 1) wt = 1.0 / noise;
        const float* row = sol.row(j, w);
        const double f = sol.rhs(j, w);
        const double y = wt * f;
        double s = 0.0;
        // The full model is a dot product over all mxall unknowns. For filter 0, the running sum
        // is also saved as k passes the end of each layout section, so differences of the saved
        // sums isolate each part of the model.
        for (int32_t k = 1; k <= mxall; ++k) {
          s += static_cast<double>(row[k - 1]) * sol.xunkn[static_cast<std::size_t>(k - 1)];
          if (j != 0) continue;
          if (k == lay.nrx_mch_last) p0.s_mch = s;
          if (k == lay.nrx_zpol_last) p0.s_zpol = s;
          if (k == lay.nrx_zfreq_last) p0.s_zfreq = s;
        }
        const double r = y - s;
        ssq_filt[static_cast<std::size_t>(j)] += r * r;
        rs.resid(j, w) = static_cast<float>(r);
        if (j != 0 || !drift_pass) continue;

        // The row of drift.dat: f is the right side without the weight.
        p0.f = f;
        p0.s_all = s;
        // The observed drift is the unweighted right side minus the tidal and regression part of
        // the model.
        const double drift_obs = p0.f - p0.s_mch;
        if (variant == drift_variant::plain) {
          const double v[] = {drift_obs};
          write_drift_row(ctx, unit_drift, window_centre(ds, w, com.t_origin), v);
        } else if (variant == drift_variant::kestu) {
          const int32_t mid = (ds.window(1, w) + ds.window(2, w)) / 2;
          const double v[] = {drift_obs, static_cast<double>(ds.z(1, mid))};
          write_drift_row(ctx, unit_drift, window_centre(ds, w, com.t_origin), v);
        } else {
          // The polynomial part is s_zpol - s_mch, and the periodic part reduces to s_zfreq -
          // s_zpol.
          const double polynom = p0.s_zpol - p0.s_mch;
          const double periodic = p0.s_zfreq - polynom - p0.s_mch;
          // The columns are: observed drift, the whole non-tidal model, the residual, its absolute
          // value, the polynomial part and the periodic part; then the Z-regression parts, and
          // finally the drift minus the polynomial, minus the periodic part and minus the first Z
          // part.
          std::vector<double> v{drift_obs, p0.s_all - p0.s_mch, p0.f - p0.s_all, std::abs(p0.f - p0.s_all), polynom,
                                periodic};
          double zreg_first = 0.0;
          for (int32_t m = 1; m <= nm_zreg_columns; ++m) {
            const int32_t k = lay.nrx_zreg_first + m - 1;
            const double part = static_cast<double>(row[k - 1]) * sol.xunkn[static_cast<std::size_t>(k - 1)];
            if (m == 1) zreg_first = part;
            v.push_back(part);
          }
          v.push_back(drift_obs - polynom);
          v.push_back(drift_obs - periodic);
          v.push_back(drift_obs - zreg_first);
          write_drift_row(ctx, unit_drift, window_centre(ds, w, com.t_origin), v);
        }
        // After the loop, drift_last holds the observed drift of the last good window written.
        sol.drift_last = drift_obs;
      }
    }
    // Between blocks, the KESTU variant logs a zero sig_resid_2 and writes an '>end_block_NN'
    // marker, while the other variants write '>gap'.
    if (drift_pass && b < ds.nmblocks) {
      if (variant == drift_variant::kestu) {
        // The plain and Z rows alone would feed this mean; the KESTU rows
        // add nothing, so it shows 0.
        STGPR(ctx, "sig_resid_2:", 0.0);
        WRITE(ctx, unit_drift, f_end_block, ">end_block_", b);
      } else {
        write_line(ctx, unit_drift, ">gap");
      }
    }
  }
  const int32_t N = nm_windows_good;

  // 7. The mean window noise, over all windows (eliminated ones included).
  const double rms_noise = nmwindows > 0 ? std::sqrt(noise_squares / nmwindows) : 0.0;

  // 8. Filter 0, when Z-polynomial unknowns exist.
  const bool zpol = lay.nrx_zpol_last >= lay.nrx_zpol_first;
  // The filter-0 unknowns run from the first Z-polynomial unknown to the last Z-regression
  // unknown, plus 2. For example, unknowns 21 .. 30 give 12.
  const int32_t nm_unkn0 = lay.nrx_zreg_last - lay.nrx_zpol_first + 3;
  residual_msd m0;
  double ratio0 = 1.0;
  if (zpol) {
    m0 = msd_of_residuals(ssq_filt[0], N, nm_unkn0);
    // From here on, slot 0 of ssq_filt holds the MSD instead of the sum of squares.
    ssq_filt[0] = m0.msd;
    // The CLN/WN ratio is the MSD divided by weight_mean and by the white-noise MSD; an undefined
    // MSD gives 1.
    ratio0 = m0.defined ? usable_ratio(m0.msd / weight_mean / errmsydata) : 1.0;
    sol.ratio_cln_wn[0] = ratio0;
    WRITE(ctx, 7, f_line0, 0.0, m0.dfr, nm_unkn0, m0.msd, errmsydata, m0.aic);
  }

  // 9. The table of sums of squares.
  write_texts(ctx, 7,
              {" ", "frequency dependent sum of squares of residuals:", " ",
               "freq_deg = main or basic frequency in degrees/hour", "freq_cpd = main or basic frequency in cycles/day",
               "nmdata = number of the data or residuals at the frequency freq",
               "nm_unkn = number of tidal & regression unknowns", "DFR = degrees of freedom",
               "SSQ = sum of squares of residuals", " "});
  const bool regr_independent = com.mode_regr_segments > 0;
  const auto regression_note = [&] {
    if (!regr_independent) return;
    write_texts(ctx, 7,
                {"in this case of frequency independent regression coefficients:",
                 "nm_unkn = only number of tidal unknowns", " "});
  };
  regression_note();
  WRITE(ctx, 7, f_a, "  freq_deg freq_cpd    nmdata  nm_unkn     DFR         SSQ");
  for (int32_t b = 1; b <= nmbands; ++b) {
    // Filters j = 2b - 1 and j + 1 are the two filters of band b. msd_filt keeps each filter's own
    // sum, and ssq_filt[j] becomes the band sum over 2N residuals. For example, N = 100 and 10
    // unknowns give DFR 190.
    const auto j = static_cast<std::size_t>(2 * b - 1);
    msd_filt[j] = ssq_filt[j];
    msd_filt[j + 1] = ssq_filt[j + 1];
    ssq_filt[j] += ssq_filt[j + 1];
    const int32_t nm_unkn = rs.nm_unkn_band[static_cast<std::size_t>(b)];
    WRITE(ctx, 7, f_ssq, band_freq(b), band_freq(b) / 15.0, 2 * N, nm_unkn, 2 * N - nm_unkn, ssq_filt[j]);
  }
  WRITE(ctx, 7, f_end_ssq, "end frequency dependent sum of squares of residuals");

  // The MSD table, msd_for_weights.dat, the noise weights and the bounds.
  WRITE(ctx, 7, f_msd_title, "Frequency dependent MSD (mean square deviations) in ", channel_name);
  write_texts(ctx, 7,
              {"frequency = main or basic frequency in cycles/day",
               "DFR = degrees of freedom at the corresponding frequency",
               "nm_unkn = number of tidal & regression unknowns ",
               "MSD_at_CLN = frequency dependent mean square deviation",
               "             i.e. MSD under the assumption of colored noise",
               "MSD_at_WN = MSD under thr assumption of white noise",
               "CLN/WN = ratio MSD colored noise / MSD white noise",
               "AIC = Akaike criterion at the corresponding frequency", " "});
  regression_note();
  WRITE(ctx, 7, f_2a, "frequency      DFR   nm_unkn ", "MSD_at_CLN  MSD_at_WN CLN/WN     AIC");
  if (pass == 0 || rs.unit_msd == 0) {
    rs.unit_msd = open_in_folder_b(ctx, "msd_for_weights.dat ");
  }
  WRITE(ctx, rs.unit_msd, f_2a, "nrfilt frequency   DFR   ", "nm_unkn MSD_at_CLN  MSD_at_WN CLN/WN     AIC");
  TEXT_DATE(ctx, "MSD used later as weights:", rs.unit_msd);
  WRITE(ctx, rs.unit_msd, f_pass, " nriteration:", pass);
  const bool set_noise_weights = com.ind_weight_noise == 2 && pass == nm_iter;
  if (zpol) {
    const double msd0 = m0.msd / weight_mean;
    WRITE(ctx, 7, f_msd, 0.0, m0.dfr, nm_unkn0, msd0, errmsydata, ratio0);
    WRITE(ctx, rs.unit_msd, f_msd_file, 0, 0.0, m0.dfr, nm_unkn0, msd0, errmsydata, ratio0);
    if (set_noise_weights && m0.defined) com.weights_noise[0] = noise_weight(ratio0, com.weights_noise[0]);
  }
  for (int32_t b = 1; b <= nmbands; ++b) {
    const int32_t jj = 2 * b - 1;
    const auto j = static_cast<std::size_t>(jj);
    const int32_t nm_unkn = rs.nm_unkn_band[static_cast<std::size_t>(b)];
    const residual_msd mb = msd_of_residuals(ssq_filt[j], 2 * N, nm_unkn);
    ssq_filt[j] = mb.msd;
    double ratio_j = 1.0, ratio_j1 = 1.0, ratio_b = 1.0;
    if (mb.defined) {
      // Each filter's MSD uses half the band's degrees of freedom: for example, DFR 190 gives 95
      // per filter.
      msd_filt[j] = std::sqrt(msd_filt[j] / (mb.dfr / 2.0));
      msd_filt[j + 1] = std::sqrt(msd_filt[j + 1] / (mb.dfr / 2.0));
      ratio_b = usable_ratio(mb.msd / weight_mean / errmsydata);
      ratio_j = usable_ratio(msd_filt[j] / weight_mean / errmsydata);
      ratio_j1 = usable_ratio(msd_filt[j + 1] / weight_mean / errmsydata);
    } else {
      msd_filt[j] = msd_filt[j + 1] = 0.0;
    }
    sol.ratio_cln_wn[static_cast<std::size_t>(b)] = ratio_b;
    const double cpd = band_freq(b) / 15.0;
    WRITE(ctx, 7, f_msd, cpd, mb.dfr, nm_unkn, mb.msd / weight_mean, errmsydata, ratio_b, mb.aic);
    // The file lists the two filters of the band separately, with mb.dfr / 2 in integer division
    // and each filter's own ratio.
    WRITE(ctx, rs.unit_msd, f_msd_file, jj, cpd, mb.dfr / 2, nm_unkn, msd_filt[j] / weight_mean, errmsydata, ratio_j,
          mb.aic);
    WRITE(ctx, rs.unit_msd, f_msd_file, jj + 1, cpd, mb.dfr / 2, nm_unkn, msd_filt[j + 1] / weight_mean, errmsydata,
          ratio_j1, mb.aic);
    if (set_noise_weights && mb.defined) {
      // The noise weights change only in the last pass, in noise-weight mode 2, and only for bands
      // whose MSD is defined.
      com.weights_noise[j] = noise_weight(ratio_j, com.weights_noise[j]);
      com.weights_noise[j + 1] = noise_weight(ratio_j1, com.weights_noise[j + 1]);
    }
    // The bound of the bad-window test (without weight_mean); a band
    // without degrees of freedom has none.
    ssq_filt[j] = ssq_filt[j + 1] = mb.defined ? com.threshold_level * mb.msd : 0.0;
  }

  // 10. White noise and the global AIC.
  WRITE(ctx, 7, f_wn, "MSD under the assumption of white noise =", errmsydata, channel_name);
  WRITE(ctx, 7, f_aic, "global criterion AIC (Akaike): ", sol.aic_global, ", iteration: ", pass);

  // 11. residfn_NN.dat, the bad-window test and badint_out.dat.
  const int32_t nm_head_bands = rec.ind_weights_mode > 0 ? 0 : rec.nmomegas;
  const bool msd_interv = rec.ind_interval_weights > 0;
  const int32_t unit_resid =
      open_residfn_file(ctx, pass, std::span<const double>(rec.freq_bands.data(), rec.freq_bands.size()),
                        nm_head_bands, msd_interv, sol.aic_global, com.threshold_level, channel_name);
  // badint_out.dat is written only in the last pass of a run with two or more passes. Each
  // eliminated window is listed with the flag value, i.e. the pass whose test removed it.
  const bool badint_pass = pass == nm_iter && nm_iter >= 2;
  const int32_t unit_badint = badint_pass ? open_badint_out(ctx, twindow, nmwindows) : 0;
  // Windows are tested only in passes before the last, since the flags set here act in the next
  // pass.
  const bool test_windows = pass < nm_iter;
  std::vector<double> values;
  int32_t w_first_good = 0, w_last_good = 0;
  for (int32_t b = 1; b <= ds.nmblocks; ++b) {
    bool first_in_block = true;
    double thr_prev = 0.0;
    for (int32_t w = ds.block(1, b); w <= ds.block(2, b); ++w) {
      if (flag(w) > 0) {
        if (badint_pass) {
          const int32_t nra = ds.window(1, w), nrb = ds.window(2, w);
          write_badint_row(ctx, unit_badint, w, nra, nrb, ds.thr(nra), ds.thr(nrb), com.t_origin, flag(w));
        }
        continue;
      }
      const double thr_a = ds.thr(ds.window(1, w));
      if (!first_in_block && IGELE(thr_a - thr_prev, twindow) == 1) write_line(ctx, unit_resid, ">gap");
      first_in_block = false;
      thr_prev = thr_a;
      values.clear();
      for (int32_t bb = 1; bb <= nmbands; ++bb) {
        const int32_t j = 2 * bb - 1;
        const float rj = rs.resid(j, w), rj1 = rs.resid(j + 1, w);
        // The band residual is the amplitude of its filter pair, sqrt(r_j^2 + r_j+1^2).
        float r = std::sqrt(rj * rj + rj1 * rj1);
        // Residuals above 1.8e19 (data scaled by a large factor) overflow
        // their squares in single precision; their amplitude does not.
        if (std::isinf(r) && std::isfinite(rj) && std::isfinite(rj1)) [[unlikely]]
          r = static_cast<float>(std::hypot(static_cast<double>(rj), static_cast<double>(rj1)));
        // The first failing band of a window sets its flag to pass + 1. The remaining bands are
        // still computed and written for that window.
        if (test_windows && flag(w) == 0 && band_tested(band_freq(bb), com.main_elimin_1, com.main_elimin_2) &&
            amplitude_is_bad(r, ssq_filt[static_cast<std::size_t>(j)]))
          flag(w) = pass + 1;
        // The values are divided by weight_mean to match the unit of the MSD table.
        values.push_back(static_cast<double>(r) / weight_mean);
      }
      if (msd_interv) values.push_back(sol.window_noise[static_cast<std::size_t>(w - 1)]);
      write_line(ctx, unit_resid, residfn_row(window_centre(ds, w, com.t_origin), values));
      if (w_first_good == 0) w_first_good = w;
      w_last_good = w;
    }
    // Every block boundary gets a '>gap' marker, even when the block had no good windows.
    if (b < ds.nmblocks) write_line(ctx, unit_resid, ">gap");
  }
  write_line(ctx, unit_resid, "");
  if (w_first_good > 0) {
    values.clear();
    for (int32_t bb = 1; bb <= nmbands; ++bb)
      values.push_back(static_cast<double>(bound_factor) * ssq_filt[static_cast<std::size_t>(2 * bb - 1)]);
    if (msd_interv) values.push_back(rms_noise);
    write_line(ctx, unit_resid, residfn_row(window_centre(ds, w_last_good, com.t_origin), values));
    // The line of the first window is a text of 500 characters (longer
    // when the row needs more).
    const std::string first = residfn_row(window_centre(ds, w_first_good, com.t_origin), values);
    write_line(ctx, unit_resid, pad(first, std::max<std::size_t>(500, first.size())));
  }

  // 12. The distribution test of the residuals of this pass.
  if (distrib_due(com.nm_int_dist, pass, nm_iter, com.ind_weight_noise)) {
    filtered_residuals res;
    res.resid_filt = rs.resid_filt;
    res.nr_filt_last = nr_filt_last;
    res.nmwindows = nmwindows;
    res.window_elim_flags = flags_at_start;
    distrib_filtered_numbers(ctx, res, com.nm_int_dist, com.nm_resid_omit);
  }

  // The units stay open across passes, so they are flushed here rather than closed.
  ctx.file(unit_resid).flush();
  ctx.file(rs.unit_msd).flush();
  if (unit_drift != 0) ctx.file(unit_drift).flush();
  if (unit_badint != 0) ctx.file(unit_badint).flush();
}

}  // namespace qor

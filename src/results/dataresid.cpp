// DATARESID: data residuals and drift estimates, window by window.

#include "results/dataresid.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/distrib.hpp"
#include "results/drift.hpp"
#include "results/drift_02.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"
#include "tides/tides.hpp"

namespace qor {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument("DATARESID: " + what); }

void check_inputs(const data_series& ds, const analysis_setup& a, const unknowns_layout& lay,
                  const solution_record& sol) {
  const auto str = [](auto v) { return std::to_string(v); };
  if (ds.nmwindows < 1 || ds.window_table.size() < 3 * static_cast<std::size_t>(ds.nmwindows) ||
      ds.window_flags.size() < static_cast<std::size_t>(ds.nmwindows))
    refuse("the data series has no table of " + str(ds.nmwindows) + " time windows");
  if (sol.window_elim_flags.size() < static_cast<std::size_t>(ds.nmwindows))
    refuse("window_elim_flags holds " + str(sol.window_elim_flags.size()) + " windows of " + str(ds.nmwindows));
  if (a.nm_channels < 1 || a.nm_channels > ds.nm_channels ||
      a.nm_channels > static_cast<int32_t>(sol.regr_coef_first.size()))
    refuse(str(a.nm_channels) + " channel slots in use, the data series holds " + str(ds.nm_channels));
  if (lay.nrx_tidal_last < 0 || static_cast<std::size_t>(lay.nrx_tidal_last) > sol.xunkn.size())
    refuse("the group pairs end at unknown " + str(lay.nrx_tidal_last) + ", past the " + str(sol.xunkn.size()) +
           " estimates");
  for (int32_t w = 1; w <= ds.nmwindows; ++w) {
    const int32_t i1 = ds.window(1, w), i2 = ds.window(2, w);
    if (i1 < 1 || i2 < i1 || i2 > ds.nmdata_all)
      refuse("window " + str(w) + " holds the data " + str(i1) + " .. " + str(i2) + ", outside the record of " +
             str(ds.nmdata_all) + " data");
    if (i2 - i1 + 2 > ds.nmdata_window_max)
      refuse("window " + str(w) + " holds " + str(i2 - i1 + 1) + " data, nmdata_window_max is " +
             str(ds.nmdata_window_max));
  }
}

// The files of the call and the switch of resid_good.dat: set by a marker
// line written there, cleared by a row, so that every break of the good
// data is marked once.
struct resid_files {
  int32_t nm_files = 1;  // 1: resid_bad.dat only; 3: also resid_good.dat and resid_all.dat
  int32_t bad = 0, good = 0, all = 0;
  bool good_marked = false;
};

}  // namespace

std::string dataresid_header(int32_t nm_channels) {
  // The repeat count of the channel group is nm_channels + 1: the last
  // group writes " drift_8h" and ends at its integer edit.
  static const fmt::format count_edit("(I2.2)");
  const fmt::item count[] = {nm_channels + 1};
  const std::string f = "(2a," + fmt::write_internal(count_edit, 2, count) + "(a,i2.2))";
  std::vector<fmt::item> items{"yyyymmdd hrmnsc    thours     tdays yadjusted    drift", "  dr_resid residuals"};
  for (int32_t c = 1; c <= nm_channels; ++c) {
    items.emplace_back(" channel");
    items.emplace_back(c);
  }
  items.emplace_back(" drift_8h");
  std::string out;
  fmt::write(out, fmt::format(f), std::span<const fmt::item>(items));
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void DATARESID(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a,
               const unknowns_layout& lay, solution_record& sol) {
  check_inputs(ds, a, lay, sol);
  const options_record& rec = st.rec;
  const common_options& com = st.com;

  static const fmt::format text("(A)");
  static const fmt::format text2("(2A)");
  static const fmt::format drift_row("(I4,2I2.2,I3.2,2I2.2,F12.5,F10.2,F10.1,2F10.2,F10.3)");
  static const fmt::format resid_row("(I4,2I2.2,I3.2,2I2.2,F10.2,20F10.3)");
  static const fmt::format progress("(A,I6,A,I6,A,F8.3)");

  // drift_MSD_estim.dat and its explanation.
  const int32_t unit_drift = open_in_folder_b(ctx, "drift_MSD_estim.dat ");
  WRITE(ctx, unit_drift, text2, "yyyymmdd hhmnsc      tyears", "     tdays    thours  drift_estim  MSD-interv");
  TEXT_DATE(ctx, "estimated drift, prog dataresid:", unit_drift);
  for (const char* line : {"drift_estim is determined in the following way:",
                           "The drift is approximated by different polynomials of the time",
                           "in every one of the filtered intervals, like d0+d1.t+d2.t**2",
                           "The origine of the time is the central epoch of the intervals.",
                           "Thus the coefficient d0 is equal to the value of the drift", "in the central epoch.",
                           "QOR estimates the coeficients of the polynomials by MLS.",
                           "Thus we get drift_estim = estimated d0.", " ",
                           "MSD-interv is the mean square (standard) deviation,",
                           "obtained by the approximation of the data in the intervals", " "})
    WRITE(ctx, unit_drift, text, line);

  // The residual files, each with its header, explanation and header again.
  resid_files rf;
  rf.nm_files = rec.opt_a35 > 1 ? 3 : 1;
  const int32_t nm_channels = a.nm_channels;
  const std::string header = dataresid_header(nm_channels);
  const auto open_resid = [&](std::string_view name) {
    const int32_t u = open_in_folder_b(ctx, name);
    write_line(ctx, u, header);
    OUT_TEXT(ctx, u);
    write_line(ctx, u, header);
    return u;
  };
  rf.bad = open_resid("resid_bad.dat ");
  if (rf.nm_files == 3) {
    rf.good = open_resid("resid_good.dat ");
    rf.all = open_resid("resid_all.dat ");
  }

  const double tstep_hours = rec.tstep_min / 60.0;
  const double t_origin = com.t_origin;
  const bool one_sample = IGELE(a.twindow_shift, 1.0) == 0;
  const bool drift_only = rec.opt_a74 > 0;
  const int32_t npairs = (lay.nrx_tidal_last + 1) / 2;
  const int32_t nrw_first = a.waves.nrwfirst_allw, nrw_last = a.waves.nrwlast_allw;
  const station_span stations(st.rec.station.rows.data(), static_cast<std::size_t>(std::max(rec.nm_files, 1)));
  const auto x = [&sol](int32_t j) { return sol.xunkn[static_cast<std::size_t>(j - 1)]; };

  // Work arrays of one window (one element more for the datum after it).
  const auto nwin = static_cast<std::size_t>(ds.nmdata_window_max);
  std::vector<double> model(nwin, 0.0), resid(nwin, 0.0);
  std::vector<float> drift_values(nwin, 0.0f), drift_8h(nwin, 0.0f);
  std::vector<float> group_sums(2 * static_cast<std::size_t>(npairs) + 1, 0.0f);  // [j]: sum of unknown j
  std::vector<double> dist;
  if (com.nm_int_dist > 0) dist.assign(static_cast<std::size_t>(std::max(ds.nmdata_max, 1)), 0.0);
  int32_t nm_dist = 0;

  // What the call keeps from window to window.
  drift_state drift_st, drift02_st;
  int32_t last_written = 0;
  double thr_last_prev = -9999.0;  // last datum of the previous processed window
  double thr_centre_prev = 0.0;    // its centre
  int32_t nr_recursion_step = a.ts.nm_recursion + 2;
  int32_t nm_rows = 0;             // sample rows written in the call
  double thours_row_prev = 0.0;    // thours of the previous sample row
  bool have_centre = false;        // a drift centre of an earlier window is remembered
  double thours_centre_prev = 0.0;

  for (int32_t w = 1; w <= ds.nmwindows; ++w) {
    if (rf.nm_files == 3) write_line(ctx, rf.all, "");
    if (w % 200 == 0 || w == ds.nmwindows) {
      double sec = 0.0;
      TIMESEC(ctx, "<in:", sec, 0);
      WRITE(ctx, 6, progress, " <resid.ready", w, " intervals of", ds.nmwindows, " time:", sec);
      WRITE(ctx, 7, progress, " <resid.ready", w, " intervals of", ds.nmwindows, " time:", sec);
    }
    const bool bad = sol.window_elim_flags[static_cast<std::size_t>(w - 1)] > 0;
    if (bad) {
      WRITE(ctx, rf.bad, text, ">bad time window");
      if (rf.nm_files == 3 && !rf.good_marked) WRITE(ctx, rf.good, text, ">bad time window");
      rf.good_marked = true;
    } else if (rf.nm_files == 1) {
      continue;  // only the eliminated windows are written
    }

    const int32_t i1 = ds.window(1, w), i2 = ds.window(2, w), nr_file = ds.window(3, w);
    const int32_t n = i2 - i1 + 1, im = (i1 + i2) / 2;
    const int32_t flag = ds.flag(w);
    double t_centre = ds.thr(im) + ds.itime(im) / 360000.0;
    if (n % 2 == 0) t_centre += rec.tstep_min / 120.0;

    // The waves are advanced by recursion only across a window that follows
    // the previous one without a gap and one window length later.
    if (IGELE((ds.thr(i1) - thr_last_prev) * 60.0, rec.tstep_min) != 0 ||
        IGELE(t_centre - thr_centre_prev, a.twindow) != 0)
      nr_recursion_step = a.ts.nm_recursion + 2;
    thr_last_prev = ds.thr(i2);
    thr_centre_prev = t_centre;

    // The model at every sample: the tidal signal of the estimated groups
    // and the regression on the other channel slots.
    for (int32_t k = i1; k <= i2; ++k) {
      const auto r = static_cast<std::size_t>(k - i1);
      const double t_k = ds.thr(k) + ds.itime(k) / 360000.0;
      if (flag == 0) nr_recursion_step = a.ts.nm_recursion + 2;
      PHASE(ctx, a.ts, stations, a.waves, a.phase, phase_at(t_k, nrw_first, nrw_last, tstep_hours, nr_file),
            nr_recursion_step);
      std::fill(group_sums.begin(), group_sums.end(), 0.0f);
      for (int32_t i = nrw_first; i <= nrw_last; ++i) {
        const auto iw = static_cast<std::size_t>(i - 1);
        const int32_t g = a.waves.group_of_wave[iw];
        if (g < 1 || g > npairs) continue;
        group_sums[static_cast<std::size_t>(2 * g - 1)] += a.waves.ac_waves[iw];
        group_sums[static_cast<std::size_t>(2 * g)] += a.waves.as_waves[iw];
      }
      double tidal = 0.0;
      for (int32_t p = 1; p <= npairs; ++p)
        tidal += group_sums[static_cast<std::size_t>(2 * p - 1)] * x(2 * p - 1) +
                 group_sums[static_cast<std::size_t>(2 * p)] * x(2 * p);
      double regression = 0.0;
      for (int32_t c = 2; c <= nm_channels; ++c)
        regression += (ds.y(k, c) - ds.channel_means[static_cast<std::size_t>(c - 1)]) *
                      sol.regr_coef_first[static_cast<std::size_t>(c - 1)];
      model[r] = tidal + regression;
      resid[r] = ds.y(k, 1) - model[r];
    }

    // The drift of the window and the straight line of its second half.
    double drift_const = 0.0, thr_drift_mid = 0.0, drift02_const = 0.0;
    DRIFT(ctx, drift_st, std::span<const double>(resid.data(), static_cast<std::size_t>(n)), ds.thr_data,
          ds.nmdata_max, ds.nmdata_all, i1, i2, drift_const, thr_drift_mid, flag, ds.nmdata_window_max, drift_values,
          a.twindow, rec.power_drift);
    const auto n2 = static_cast<std::size_t>(i2 - im + 1);
    DRIFT_02(ctx, drift02_st, std::span<const double>(resid.data() + (im - i1), n2), ds.thr_data, ds.nmdata_max,
             ds.nmdata_all, im, i2, drift02_const, flag, ds.nmdata_window_max, drift_8h, a.twindow, tstep_hours, 1);

    int32_t k_first = std::max(last_written + 1, i1), k_last = i2;
    if (one_sample) k_first = k_last = (i1 + i2 + 1) / 2;

    double tyears = 0.0, thours_c = 0.0, tdays_c = 0.0, tminutes = 0.0;
    idate6_t dc{};
    ABSHR_IN_YEARS(t_origin, thr_drift_mid, tyears, dc, thours_c, tdays_c, tminutes);

    // A break of the drift rows, then the drift constant alone when only
    // the drift is asked for.
    if (w > 1 && have_centre && IGELE(thours_c - thours_centre_prev, a.twindow_shift) > 0)
      WRITE(ctx, unit_drift, text, ">gap");
    have_centre = true;
    thours_centre_prev = thours_c;
    if (drift_only) {
      WRITE(ctx, unit_drift, drift_row, dc[0], dc[1], dc[2], dc[3], dc[4], dc[5], tyears, tdays_c, thours_c,
            drift_const);
      continue;
    }

    double ssq = 0.0;
    int32_t nm_ssq = 0;
    std::vector<fmt::item> items;
    for (int32_t k = k_first; k <= k_last; ++k) {
      const auto r = static_cast<std::size_t>(k - i1);
      const double drift = drift_values[r];
      const double yadjusted = model[r] + drift;
      const double yk = ds.y(k, 1);
      const double dr_resid = yk - model[r];
      const double residual = yk - yadjusted;
      ssq += residual * residual;
      ++nm_ssq;

      double ty = 0.0, thours = 0.0, tdays = 0.0, tm = 0.0;
      idate6_t d{};
      ABSHR_IN_YEARS(t_origin, ds.thr(k), ty, d, thours, tdays, tm);
      if (nm_rows > 0 && IGELE(thours - thours_row_prev, tstep_hours) != 0 && rf.nm_files == 3) {
        if (!rf.good_marked) WRITE(ctx, rf.good, text, ">gap");
        WRITE(ctx, rf.all, text, ">gap");
        rf.good_marked = true;
      }

      items.clear();
      for (int32_t v : d) items.emplace_back(v);
      for (double v : {thours, tdays, yadjusted, drift, dr_resid, residual}) items.emplace_back(v);
      for (int32_t c = 1; c <= nm_channels; ++c) items.emplace_back(ds.y(k, c));
      if (k >= im) {
        items.emplace_back(drift_8h[static_cast<std::size_t>(k - im)]);
        items.emplace_back(drift_8h[static_cast<std::size_t>(k - im + 1)]);
      }
      if (bad) {
        WRITE(ctx, rf.bad, resid_row, std::span<const fmt::item>(items));
      } else if (rf.nm_files == 3) {
        WRITE(ctx, rf.good, resid_row, std::span<const fmt::item>(items));
        rf.good_marked = false;
      }
      if (rf.nm_files == 3) {
        WRITE(ctx, rf.all, resid_row, std::span<const fmt::item>(items));
        if (com.nm_int_dist > 0 && static_cast<std::size_t>(nm_dist) < dist.size())
          dist[static_cast<std::size_t>(nm_dist++)] = residual;
      }
      ++nm_rows;
      thours_row_prev = thours;
    }

    // A window with nothing left to write (all its samples written by the
    // window before) has no residuals: its MSD is shown as 0.
    const double msd_interv = nm_ssq > 0 ? std::sqrt(ssq / nm_ssq) : 0.0;
    WRITE(ctx, unit_drift, drift_row, dc[0], dc[1], dc[2], dc[3], dc[4], dc[5], tyears, tdays_c, thours_c,
          drift_const, msd_interv);

    // The drift extrapolated one sample beyond the window serves the
    // prediction; only the used windows give it.
    if (!bad) {
      const std::size_t at = i2 < ds.nmdata_all ? n2 : static_cast<std::size_t>(k_last - im);
      sol.drift_last = drift_8h[at];
    }
    last_written = i2;
  }

  if (drift_only) return;
  GPI(ctx, "nr_resid:", nm_dist);
  if (com.nm_int_dist > 0) {
    const int32_t unit_dist = open_in_folder_b(ctx, "distribution.dat ");
    // The declared length shown is the option's, whatever the series holds.
    DISTRIB(ctx, dist, rec.nmdata_max, nm_dist, unit_dist, com.nm_int_dist, com.nm_resid_omit);
  }
}

}  // namespace qor

// SIGNAL: the tidal prediction from the estimated parameters, with its MSD,
// the comparison with the observations and the low and high waters.

#include "tides/signal.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr double deg2rad = 3.141592653589793 / 180.0;
constexpr double obs_tolerance = 0.05;  // hours: an observation belongs to the hour within this at most
constexpr std::size_t max_msd_line = 130;

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument("SIGNAL: " + what); }

// Unknown j (1-based) must exist.
void need_unknown(const signal_estimates& est, int32_t j, const char* what) {
  if (j < 1 || static_cast<std::size_t>(j) > est.xunkn.size())
    refuse(std::string(what) + ": unknown " + std::to_string(j) + " lies outside the " +
           std::to_string(est.xunkn.size()) + " estimates");
}

// The estimates, the groups, the waves and the series must fit each other.
void check_inputs(station_span station_table, const wave_table& waves, const group_table& groups, const data_series& ds,
                  const signal_estimates& est) {
  if (est.xunkn.size() != est.msd_unkn.size())
    refuse("xunkn has " + std::to_string(est.xunkn.size()) + " values and msd_unkn " +
           std::to_string(est.msd_unkn.size()));
  if (ds.nmwindows < 1 || ds.window_table.size() < 3 || ds.window_flags.empty())
    refuse("the data series has no time window");
  if (ds.window(1, 1) < 1 || ds.window(1, 1) > ds.nmdata_all)
    refuse("the first datum of window 1 (" + std::to_string(ds.window(1, 1)) + ") is not a datum of the series");
  if (ds.window(3, 1) < 1 || static_cast<std::size_t>(ds.window(3, 1)) > station_table.size())
    refuse("window 1 belongs to data file " + std::to_string(ds.window(3, 1)) + ", which has no station row");
  if (waves.nrwfirst_allw < 1 || waves.nrwlast_allw > waves.nmwaves_dim || waves.nrwfirst_allw > waves.nrwlast_allw)
    refuse("the grouped waves " + std::to_string(waves.nrwfirst_allw) + " .. " + std::to_string(waves.nrwlast_allw) +
           " are no range of the wave table");
  if (est.nrx_tidal_last < 0) refuse("nrx_tidal_last is negative");
  if (est.nrx_tidal_last > 0) need_unknown(est, est.nrx_tidal_last, "group pairs");
  const int32_t npairs = (est.nrx_tidal_last + 1) / 2;
  if (npairs > groups.nmgroups_max || static_cast<std::size_t>(2 * npairs) > est.xunkn.size())
    refuse("the group pairs end at unknown " + std::to_string(est.nrx_tidal_last) + ", past the group table of " +
           std::to_string(groups.nmgroups_max) + " groups or the estimates");
  for (int32_t g = 1; g <= npairs; ++g) {
    const int32_t f = groups.filt_of_group[static_cast<std::size_t>(g - 1)];
    if (f < 0 || f >= static_cast<int32_t>(est.ratio_cln_wn.size()))
      refuse("group " + std::to_string(g) + " has the filter band " + std::to_string(f) + ", outside 0 .. 48");
  }
  if (est.nm_zfreq < 0 || static_cast<std::size_t>(est.nm_zfreq) > est.wangv_zfreq.size())
    refuse("nm_zfreq " + std::to_string(est.nm_zfreq) + " with " + std::to_string(est.wangv_zfreq.size()) +
           " Z frequencies");
  if (est.nm_zfreq > 0) {
    need_unknown(est, est.nrx_zfreq_last - 2 * est.nm_zfreq + 1, "Z frequencies");
    need_unknown(est, est.nrx_zfreq_last, "Z frequencies");
  }
  if (est.nm_zpolyn < 0) refuse("nm_zpolyn is negative");
  if (est.nm_zpolyn > 0) {
    need_unknown(est, est.nrx_zpol_last - est.nm_zpolyn + 1, "Z polynomial");
    need_unknown(est, est.nrx_zpol_last, "Z polynomial");
  }
  if (est.nm_z_regr > 0) {
    need_unknown(est, est.nrx_zreg_first, "Z regression");
    if (ds.nm_z_dim < 1 || ds.nmdata_z < ds.nmdata_all) refuse("the Z regression needs extra channel 1 at every datum");
  }
}

// The first index b from which the epochs of the series never fall: from b
// on, a datum later than t + tolerance means that no later datum matches t.
int32_t ascending_from(const data_series& ds) {
  int32_t b = ds.nmdata_all;
  while (b > 1 && ds.thr(b - 1) <= ds.thr(b)) --b;
  return b;
}

// x^e for a whole e >= 0, by repeated multiplication.
double power(double x, int32_t e) {
  double r = 1.0;
  for (int32_t k = 0; k < e; ++k) r *= x;
  return r;
}

// One written hour remembered for the low and high waters.
struct kept_hour {
  float p = 0.0f;
  idate6_t d{};
};

}  // namespace

void SIGNAL(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves,
            const group_table& groups, phase_state& ph, int32_t& nr_recursion_step, const data_series& ds,
            const signal_estimates& est, const common_options& com) {
  if (IGELE(com.thr_pred1, 0.0) == 0) return;
  check_inputs(station_table, waves, groups, ds, est);

  static const fmt::format text("(A)");
  static const fmt::format head3("(3A)");
  static const fmt::format signal_row("(I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,14F10.3)");
  static const fmt::format msd_row("(I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,10F10.3)");
  static const fmt::format predicted_row("(I2.2,'h ',2(I2.2,'.'),I4,I7,F8.1,A)");
  static const fmt::format water_row("(A,I2.2,'h ',2(I2.2,'.'),I4,F8.1,' cm')");
  static const fmt::format progress("(A,I7,A,F7.1,A)");

  // Heads of the three files.
  const char* h1 = "yyyymmdd hhmisc    thours     tdays";
  const char* h2 = "  pred_sig pre_zero_line  yobs     resid     absresid";
  const char* h3 = "  MSD     low         high     low3s     high3s";
  const int32_t unit_signal = open_in_folder_b(ctx, "signal.dat ");
  WRITE(ctx, unit_signal, head3, h1, h2, h3);
  OUT_TEXT(ctx, unit_signal);
  WRITE(ctx, unit_signal, head3, h1, h2, h3);
  const int32_t unit_predicted = open_in_folder_b(ctx, "predicted.dat ");
  WRITE(ctx, unit_predicted, text, "hr    Date     Rel-time predicted");
  TEXT_DATE(ctx, "predicted tides:", unit_predicted);
  const int32_t unit_low_high = open_in_folder_b(ctx, "low_high.dat ");
  TEXT_DATE(ctx, "low & high water:", unit_low_high);
  for (const char* line : {" start prediction, may take some time", " output of the prediction in signal.dat"}) {
    WRITE(ctx, 6, text, line);
    WRITE(ctx, 7, text, line);
  }

  const double thr_pred1 = com.thr_pred1, thr_pred2 = com.thr_pred2;
  const int32_t npairs = (est.nrx_tidal_last + 1) / 2;
  // Unknown j (1-based) and its MSD.
  const auto x = [&est](int32_t j) { return est.xunkn[static_cast<std::size_t>(j - 1)]; };
  const auto msd = [&est](int32_t j) { return est.msd_unkn[static_cast<std::size_t>(j - 1)]; };

  // Groups within the frequency band of the prediction (cycles per day).
  std::vector<char> in_band(static_cast<std::size_t>(npairs) + 1, 0);
  for (int32_t g = 1; g <= npairs; ++g) {
    const auto& fr = groups.freq_groups[static_cast<std::size_t>(g - 1)];
    in_band[static_cast<std::size_t>(g)] = IGELE(static_cast<double>(fr[0]) / 15.0, com.cpd_pred_min) >= 0 &&
                                           IGELE(static_cast<double>(fr[1]) / 15.0, com.cpd_pred_max) <= 0;
  }

  // The hours run from the first datum of window 1, at its station.
  const double t0 = ds.thr(ds.window(1, 1));
  const int32_t nr_file = ds.window(3, 1);
  const bool recompute_every_hour = ds.flag(1) == 0;
  const int32_t nrw_first = waves.nrwfirst_allw, nrw_last = waves.nrwlast_allw;
  const int32_t b_ascending = ascending_from(ds);
  // An observation pairs with the hour within 0.05 h, or within half a
  // sampling interval when that is less (minute data).
  const double tolerance =
      est.tstep_min > 0.0 ? std::min(obs_tolerance, est.tstep_min / 120.0) : obs_tolerance;

  std::vector<float> sc(2 * static_cast<std::size_t>(npairs) + 1, 0.0f);  // sc[j]: sum of unknown j
  int32_t nr_obs = 1;                                                     // where the last observation was found
  int32_t nm_written = 0;
  double msd_max = 0.0;
  std::string msd_line;
  kept_hour before_last, last;  // the two written hours before this one
  int32_t k = 0;                // the hour step; past signal_steps_max when the limit ended the rows

  if (IGELE(thr_pred2, thr_pred1) < 0) {
    console_and_log(ctx, "the prediction interval ends before it begins: no hour is predicted");
  } else {
    nr_recursion_step = ts.nm_recursion + 2;  // the first hour recomputes the waves
    for (; k <= signal_steps_max; ++k) {
      const double t = t0 + static_cast<double>(k);
      if (recompute_every_hour) nr_recursion_step = ts.nm_recursion + 2;
      PHASE(ctx, ts, station_table, waves, ph, phase_at(t, nrw_first, nrw_last, 1.0, nr_file), nr_recursion_step);

      // Cosine and sine sums of every group.
      std::fill(sc.begin(), sc.end(), 0.0f);
      for (int32_t n = nrw_first; n <= nrw_last; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const int32_t g = waves.group_of_wave[i];
        if (g < 1 || g > npairs) continue;
        sc[static_cast<std::size_t>(2 * g - 1)] += waves.ac_waves[i];
        sc[static_cast<std::size_t>(2 * g)] += waves.as_waves[i];
      }

      // Tidal part and its variance; the prediction is held in single
      // precision, each group's terms are added in double.
      float pred = 0.0f;
      double var = 0.0;
      for (int32_t g = 1; g <= npairs; ++g) {
        if (!in_band[static_cast<std::size_t>(g)]) continue;
        const double c = sc[static_cast<std::size_t>(2 * g - 1)], s = sc[static_cast<std::size_t>(2 * g)];
        const double f =
            est.ratio_cln_wn[static_cast<std::size_t>(groups.filt_of_group[static_cast<std::size_t>(g - 1)])];
        pred = static_cast<float>(static_cast<double>(pred) + x(2 * g) * s + x(2 * g - 1) * c);
        const double vc = msd(2 * g - 1) * c * f, vs = msd(2 * g) * s * f;
        var += vc * vc + vs * vs;
      }

      if (IGELE(t, thr_pred2) > 0) break;
      if (IGELE(t, thr_pred1) < 0) continue;  // the waves have been advanced all the same

      // Zero line: Z frequencies at the absolute epoch and the Z polynomial.
      double z = 0.0;
      int32_t j = est.nrx_zfreq_last - 2 * est.nm_zfreq + 1;
      for (int32_t q = 1; q <= est.nm_zfreq; ++q, j += 2) {
        const double w = est.wangv_zfreq[static_cast<std::size_t>(q - 1)] * deg2rad;
        z += x(j) * std::cos(w * t) + x(j + 1) * std::sin(w * t);
      }
      // A record of one epoch has no half length: its polynomial is the constant.
      const double u = est.thr_half_record != 0.0 ? (t - est.thr_mid_record) / est.thr_half_record : 0.0;
      for (int32_t p = 1; p <= est.nm_zpolyn; ++p) z += x(est.nrx_zpol_last - est.nm_zpolyn + p) * power(u, p - 1);
      pred = static_cast<float>(static_cast<double>(pred) + z);

      idate6_t d{};
      double thr = t;
      try {
        DATEPOCH(-1, d, thr);
      } catch (const date_range_error&) {
        console_and_log(ctx, "the prediction ends: its hour " + std::to_string(t) +
                                 " lies outside the calendar (1848-2052)");
        break;
      }
      const double h = t - com.t_origin;

      // The observation of this hour: from the last match on, the datum
      // nearest the hour among the consecutive data within the tolerance;
      // once the epochs ascend, a datum past the hour ends the search.
      float yo = 0.0f, resid = 0.0f, absresid = 0.0f;
      int32_t found = 0;
      for (int32_t i = nr_obs; i <= ds.nmdata_all; ++i) {
        const int32_t c = IGELEZ(ds.thr(i), t, tolerance);
        if (c == 0) {
          if (found == 0 || std::fabs(ds.thr(i) - t) < std::fabs(ds.thr(found) - t)) found = i;
          continue;
        }
        if (found > 0) break;
        if (c > 0 && i >= b_ascending) break;
      }
      if (found > 0) {
        nr_obs = found;
        yo = ds.y(found, 1);
        if (est.nm_z_regr > 0) {
          const double zi = ds.z(1, found);
          pred = static_cast<float>(static_cast<double>(pred) + zi * x(est.nrx_zreg_first));
          const double v = est.ratio_cln_wn[0] * msd(est.nrx_zreg_first) * zi;
          var += v * v;
        }
        resid = yo - pred;
        absresid = std::fabs(resid);
      }

      const double zero_line = com.ind_pred_single >= 1 ? est.drift_last : z;
      const double msd_hour = std::sqrt(var);
      const double low = pred - 1.96 * msd_hour, high = pred + 1.96 * msd_hour;
      const double low3s = pred - 3.0 * msd_hour, high3s = pred + 3.0 * msd_hour;

      ++nm_written;
      if (nm_written == 1 || msd_hour > msd_max) {
        msd_max = msd_hour;
        const fmt::item items[] = {d[0], d[1],      d[2], d[3],  d[4],     d[5],     h,   h / 24.0,
                                   pred, zero_line, yo,   resid, absresid, msd_hour, low, high};
        msd_line = fmt::write_internal(msd_row, max_msd_line, items);
      }
      if (nm_written % 200 == 0) {
        double sec = 0.0;
        TIMESEC(ctx, "predicted:", sec, 7);
        WRITE(ctx, 6, progress, " predicted:", nm_written, " data in", sec, " sec.");
      }

      WRITE(ctx, unit_signal, signal_row, d[0], d[1], d[2], d[3], d[4], d[5], h, h / 24.0, pred, zero_line, yo, resid,
            absresid, msd_hour, low, high, low3s, high3s);
      WRITE(ctx, unit_predicted, predicted_row, d[3], d[2], d[1], d[0], nm_written, pred, " cm");

      // The hour before this one is a low (high) water when it lies below
      // (above) this hour and not above (below) the hour before it.
      if (nm_written >= 3) {
        const kept_hour& m = last;
        if (before_last.p >= m.p && m.p < pred)
          WRITE(ctx, unit_low_high, water_row, " low water: ", m.d[3], m.d[2], m.d[1], m.d[0], m.p);
        if (before_last.p <= m.p && m.p > pred)
          WRITE(ctx, unit_low_high, water_row, "high water: ", m.d[3], m.d[2], m.d[1], m.d[0], m.p);
      }
      before_last = last;
      last = {pred, d};
    }
  }

  if (k > signal_steps_max)
    console_and_log(ctx, "the prediction stops after " + std::to_string(signal_steps_max + 1) +
                             " hours from the first datum, before the end of the prediction interval");
  if (nm_written == 0 && IGELE(thr_pred2, thr_pred1) >= 0)
    console_and_log(ctx,
                    "no hour of the prediction interval lies among the predicted hours (hourly from the first datum)");

  WRITE(ctx, unit_signal, text, "maximum MSD of the prediction:");
  write_line(ctx, unit_signal, nm_written > 0 ? msd_line : std::string(max_msd_line, ' '));
}

}  // namespace qor

// THEOSIG: the theoretical tidal signal, the absolute-gravity correction and
// the third mode (latitude profile or statistics of the observed series).

#include "tides/theosig.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

int32_t theosig_last_wave(const wave_table& waves, int32_t nm_added_groups) {
  const int32_t catalogue = waves.nmwaves - std::clamp(nm_added_groups, 0, waves.nmwaves);
  return std::min(theosig_wave_limit, catalogue);
}

signal_waves signal_wave_runs(const wave_table& waves, int32_t first, int32_t last) {
  signal_waves sw;
  const int32_t n_last = std::min(last, waves.nmwaves_dim);
  const int32_t* kdeg = waves.kdeg_waves.data();
  int32_t n = std::max(first, 1);
  while (n <= n_last) {
    while (n <= n_last && kdeg[n - 1] >= 5) ++n;
    const int32_t begin = n - 1;
    while (n <= n_last && kdeg[n - 1] < 5) ++n;
    if (n - 1 > begin) sw.runs.push_back({begin, n - 1});
  }
  return sw;
}

double theoretical_signal(const wave_table& waves, const signal_waves& sw) {
  const float* ac = waves.ac_waves.data();
  double s = 0.0;
  for (const auto& run : sw.runs) {
    // Four partial sums: the additions of one wave do not wait for those of
    // the wave before.
    const float* a = ac + run[0];
    const std::size_t count = static_cast<std::size_t>(run[1] - run[0]);
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      s0 += a[i];
      s1 += a[i + 1];
      s2 += a[i + 2];
      s3 += a[i + 3];
    }
    for (; i < count; ++i) s0 += a[i];
    s += (s0 + s1) + (s2 + s3);
  }
  return s;
}

double theoretical_signal(const wave_table& waves, int32_t first, int32_t last) {
  return theoretical_signal(waves, signal_wave_runs(waves, first, last));
}

namespace {

constexpr int32_t nm_latitudes_max = 1001;
constexpr int32_t nm_asks_max = 100;          // answers refused before the run ends

// Everything the three modes share.
struct theosig_run {
  run_context& ctx;
  tide_settings& ts;
  station_span station_table;
  wave_table& waves;
  phase_state& ph;
  int32_t& nr_recursion_step;
  const theosig_request& rq;

  int32_t nrwfirst = 1;  // the wave range of the sums
  int32_t nrwlast = 1;
  bool range_told = false;  // what the range leaves out is told once
  signal_waves summed{};    // the waves of that range that enter the signal
  int32_t unit_theosig = 0;
  idate6_t last_date{};  // the date computed last (zeros when none)
  double thr_last = 0.0; // its epoch
  bool any_date = false;
};

// The date of an absolute epoch, whole seconds; zeros outside the calendar.
idate6_t date_of(double thr) {
  idate6_t d{};
  try {
    DATEPOCH(-1, d, thr);
  } catch (const date_range_error&) {
    d = {0, 0, 0, 0, 0, 0};
  }
  return d;
}

// PHASE at the absolute epoch thr for data file 1, waves first .. last.
void phase_at_epoch(theosig_run& r, double thr, int32_t first, int32_t last, double tstep) {
  PHASE(r.ctx, r.ts, r.station_table, r.waves, r.ph, phase_at(thr, first, last, tstep, 1), r.nr_recursion_step);
}

// After the first call of PHASE the wave list exists: the sums run over
// its catalogue part from nrfist_theosig on.
//
// Told once: a range without a wave (the signal would be 0 throughout), with
// the question; catalogue waves beyond the limit of the sums, which the
// analysis uses but the theoretical signal leaves out.
void set_sum_range(theosig_run& r) {
  r.nrwfirst = std::max(r.rq.nrfist_theosig, 1);
  r.nrwlast = theosig_last_wave(r.waves, r.ts.nm_added_groups);
  r.summed = signal_wave_runs(r.waves, r.nrwfirst, r.nrwlast);
  if (r.range_told) return;
  r.range_told = true;
  const int32_t catalogue = r.waves.nmwaves - std::clamp(r.ts.nm_added_groups, 0, r.waves.nmwaves);
  if (r.nrwlast < r.nrwfirst) {
    console_and_log(r.ctx, "the catalogue yields no wave for the theoretical signal (waves " +
                               std::to_string(r.nrwfirst) + " to " + std::to_string(theosig_wave_limit) + " of " +
                               std::to_string(catalogue) + " catalogue waves): the signal is 0 throughout");
    STG(r.ctx, ":");
  } else if (catalogue > theosig_wave_limit) {
    console_and_log(r.ctx, "the theoretical signal sums the catalogue waves " + std::to_string(r.nrwfirst) + " to " +
                               std::to_string(theosig_wave_limit) + ": the " +
                               std::to_string(catalogue - theosig_wave_limit) + " waves after them (of " +
                               std::to_string(catalogue) + ") are left out");
  }
}

// ---------------------------------------------------------------------------
// Mode 1: absolute gravity
// ---------------------------------------------------------------------------

void absolute_gravity(theosig_run& r) {
  static const fmt::format head("(2A)");
  static const fmt::format row("(I4,2I2.2,I3.2,2I2.2,F10.3,F12.4,F13.5,2F12.0)");
  run_context& ctx = r.ctx;
  const int32_t unit = open_in_folder_b(ctx, "abs_grav.dat ");
  WRITE(ctx, unit, head, "yyyymmdd hrmise   ", "signal    thours        tdays     grav_obs    grav_corrected");
  OUT_TEXT(ctx, unit);
  WRITE(ctx, unit, head, "yyyymmdd hrmise   ", "signal    thours        tdays     grav_obs  grav_corrected");

  const auto& obs = r.rq.abs_grav_obs;
  phase_at_epoch(r, obs.front()[0], 1, r.waves.nmwaves_dim, 1.0);
  set_sum_range(r);

  double t_prev = obs.front()[0];
  for (std::size_t i = 0; i < obs.size(); ++i) {
    const double t = obs[i][0];
    const double g = obs[i][1];
    // Readings lie apart: every one is computed afresh.
    r.nr_recursion_step = r.ts.nm_recursion + 2;
    phase_at_epoch(r, t, r.nrwfirst, r.nrwlast, 1.0);
    const double s = theoretical_signal(r.waves, r.summed);
    if (i > 0 && IGELE(t - t_prev, 2.0) > 0) write_line(ctx, unit, "");
    const idate6_t d = date_of(t);
    const double h = t - r.rq.t_origin;
    WRITE(ctx, unit, row, d[0], d[1], d[2], d[3], d[4], d[5], s, h, h / 24.0, g, g - s);
    r.last_date = d;
    r.thr_last = t;
    r.any_date = true;
    t_prev = t;
  }
  STG(ctx, "stop end absolute gravity, output in abs_grav.dat:");
}

// ---------------------------------------------------------------------------
// Mode 2: the series over the prediction interval
// ---------------------------------------------------------------------------

void series_head(run_context& ctx, int32_t unit, int32_t nsteps_block) {
  static const fmt::format head("(2A)");
  static const fmt::format text("(A)");
  if (nsteps_block == 1) {
    WRITE(ctx, unit, head, "yyyymmdd hrmise  ", "    signal        thours      tdays      ");
    TEXT_DATE(ctx, "Predicted tidal signal:", unit);
    WRITE(ctx, unit, text, " ");
    WRITE(ctx, unit, text, "yyyymmdd hrmise:date=year, month, day, hour, minute & second");
    WRITE(ctx, unit, text, "signal: predicted tidal signal by using input tidal parameters");
    WRITE(ctx, unit, text, "thours: relative time in hours");
    WRITE(ctx, unit, text, "tdays: relative time in days");
    WRITE(ctx, unit, text, " ");
    WRITE(ctx, unit, head, "yyyymmdd hrmise  ", "    signal        thours      tdays      ");
  } else {
    WRITE(ctx, unit, head, "        nr   thours    ", "tdays     meansqr   meanabs  max-tide year  m  d hr min");
    WRITE(ctx, unit, head, "meansqr=mean square root of the squares", " ");
    WRITE(ctx, unit, head, "meanabs=mean of the absolute values");
  }
}

void series(theosig_run& r) {
  static const fmt::format step_row("(I4,2I2.2,I3.2,2I2.2,F13.4,F13.4,F13.5)");
  static const fmt::format block_row("(I10,F10.1,F10.3,3F10.3,I5,4I3.2)");
  run_context& ctx = r.ctx;
  const theosig_request& rq = r.rq;
  r.unit_theosig = open_in_folder_b(ctx, "theosig.dat ");
  const int32_t unit = r.unit_theosig;
  // Truncated; the sampling interval is at most the calendar (its option line
  // refuses a longer one), some 1.1e8 minutes.
  const int32_t nsteptime = static_cast<int32_t>(rq.tstep_min);
  STGPIR(ctx, "nsteptime,thr_pred1:", nsteptime, rq.thr_pred1);
  const int32_t N = std::max(rq.ind_theosig, 1);
  series_head(ctx, unit, N);

  const double dt = rq.tstep_min / 60.0;
  phase_at_epoch(r, rq.thr_pred1, 1, r.waves.nmwaves_dim, dt);
  r.nr_recursion_step = r.ts.nm_recursion + 2;
  set_sum_range(r);
  STGPI3(ctx, "nrwfirst_allw,nrwlast_allw,nrfist_theosig:", r.nrwfirst, r.nrwlast, rq.nrfist_theosig);

  if (!(dt > 0.0)) {
    console_and_log(ctx, "the sampling interval must be above 0 minutes for the series, not " +
                             std::to_string(rq.tstep_min));
  } else if (IGELE(rq.thr_pred1, rq.thr_pred2) > 0) {
    console_and_log(ctx, "the prediction interval ends before it begins: theosig.dat gets no rows");
  } else {
    // Counted in 64 bits: N may come close to the largest 32-bit integer.
    const int64_t nm_blocks = (int64_t{N} + theosig_series_limit) / N;
    bool ended = false;
    int32_t nm_rows = 0;
    for (int64_t b = 0; b < nm_blocks && !ended; ++b) {
      double sum_sq = 0.0, sum_abs = 0.0, max_abs = 0.0;
      double t_first = 0.0, t_last = 0.0;
      for (int32_t j = 0; j < N; ++j) {
        const int64_t k = b * N + j;
        const double t = rq.thr_pred1 + static_cast<double>(k) * dt;
        if (IGELE(t, rq.thr_pred2) > 0) {  // beyond the interval: the series ends here
          ended = true;
          break;
        }
        const idate6_t d = date_of(t);
        phase_at_epoch(r, t, r.nrwfirst, r.nrwlast, dt);
        const double s = theoretical_signal(r.waves, r.summed);
        r.last_date = d;
        r.thr_last = t;
        r.any_date = true;
        if (N == 1) {
          const double h = t - rq.t_origin;
          WRITE(ctx, unit, step_row, d[0], d[1], d[2], d[3], d[4], d[5], s, h, h / 24.0);
          ++nm_rows;
          continue;
        }
        sum_sq += s * s;
        sum_abs += std::fabs(s);
        max_abs = std::max(max_abs, std::fabs(s));
        if (j == 0) t_first = t;
        t_last = t;
      }
      if (ended || N == 1) continue;  // an incomplete block is not written
      const double t_mid = (t_first + t_last) / 2.0;
      const idate6_t d = date_of(t_mid);
      const double h = t_mid - rq.thr_pred1;
      WRITE(ctx, unit, block_row, b * N, h, h / 24.0, std::sqrt(sum_sq / N), sum_abs / N,
            max_abs, d[0], d[1], d[2], d[3], d[4]);
      ++nm_rows;
    }
    if (!ended)
      console_and_log(ctx, "the series ends after " + std::to_string(nm_blocks * N) +
                               " steps, before the end of the prediction interval");
    else if (nm_rows == 0)
      console_and_log(ctx, "the prediction interval holds no complete block of " + std::to_string(N) +
                               " steps: theosig.dat gets no rows");
  }
  STG(ctx, "stop end theoretical signal, output in theosig.dat:");
}

// ---------------------------------------------------------------------------
// Mode 3: the questions, the statistics of the observed series or the
// latitude profile of the geodetic coefficients
// ---------------------------------------------------------------------------

void third_mode_head(run_context& ctx, int32_t unit) {
  static const fmt::format head("(2A)");
  WRITE(ctx, unit, head, "      latit", "   thours    tdays      tyears  meansqr   meanabs year  m  d hr");
  WRITE(ctx, unit, head, "meansqr=mean square root of the squares", " ");
  WRITE(ctx, unit, head, "meanabs=mean of the absolute values", " ");
  WRITE(ctx, unit, head, "If the model is computed every hour:", " ");
  WRITE(ctx, unit, head, "meansqr=value of the tidal signal every hour", " ");
  WRITE(ctx, unit, head, "meanabs=absolute value every hour", " ");
}

// A count of hours asked with its default until the answer is at least 1;
// a blank answer takes the default.  `upper` (when above 0) reduces a larger
// answer to it.
int32_t ask_hours(run_context& ctx, std::string_view label, int32_t fallback, int32_t upper) {
  for (int32_t asked = 0; asked < nm_asks_max; ++asked) {
    int32_t v = fallback;
    GINPAR(ctx, label, v);
    if (upper > 0 && v > upper) v = upper;
    if (v >= 1) return v;
    console_and_log(ctx,
                    "the number of hours must be 1 or more, not " + std::to_string(v) + ": please answer again");
  }
  console_and_log(ctx, "no usable number of hours was given");
  stop_run(ctx);
}

// Statistics of blocks of nhours data of the observed series, a block
// starting every nstep data; the run ends when a block passes the data.
[[noreturn]] void observed_statistics(theosig_run& r, int32_t nhours, int32_t nstep) {
  static const fmt::format row("(F10.3,I10,4F10.3,I5,3I3)");
  run_context& ctx = r.ctx;
  const double latitude = r.station_table[0][1];
  const int32_t last = std::min<int32_t>(r.rq.nr_data_last, static_cast<int32_t>(r.rq.yobs.size()));
  for (int64_t m = 1;; m += nstep) {
    if (m + nhours - 1 > last) throw planned_stop{0};  // the end of the data ends the run
    double sum_sq = 0.0, sum_abs = 0.0;
    for (int64_t i = m; i < m + nhours; ++i) {
      const double y = r.rq.yobs[static_cast<std::size_t>(i - 1)];
      sum_sq += y * y;
      sum_abs += std::fabs(y);
    }
    const double tdays = static_cast<double>(m) / 24.0;
    const idate6_t& d = r.last_date;
    WRITE(ctx, r.unit_theosig, row, latitude, static_cast<int32_t>(m), tdays, tdays / 365.25,
          std::sqrt(sum_sq / nhours), sum_abs / nhours, d[0], d[1], d[2], d[3]);
  }
}

// geodcoeff.dat for the latitudes first, first + 1, ... up to last: every
// latitude restarts PHASE, whose station step writes the line.
void latitude_profile(theosig_run& r, double first, double last) {
  station_row& row = r.station_table[0];
  const bool list_built = r.ph.list_built;
  const double t = r.any_date ? r.thr_last : r.rq.t_origin;
  const int32_t wfirst = list_built ? r.nrwfirst : 1;
  const int32_t wlast = list_built ? r.nrwlast : r.waves.nmwaves_dim;
  for (int32_t k = 0; k < nm_latitudes_max; ++k) {
    const double latitude = first + k;
    if (IGELE(latitude, last) > 0) break;
    row[1] = latitude;
    // Gravity as the options gave it: 0 gives each latitude its own normal gravity.
    if (r.rq.gravity_given == 0.0) row[3] = 0.0;
    r.nr_recursion_step = -1;
    phase_at_epoch(r, t, wfirst, wlast, 1.0);
  }
}

void third_mode(theosig_run& r) {
  run_context& ctx = r.ctx;
  if (r.unit_theosig == 0) r.unit_theosig = open_in_folder_b(ctx, "theosig.dat ");
  third_mode_head(ctx, r.unit_theosig);

  int32_t days = 365;
  GINPAR(ctx, "compute the theor.signal for days number:", days);
  const int32_t nhours = ask_hours(ctx, "take the mean of absolute values on hours number:", 24, 0);
  r.ts.ind_theosig = nhours;  // the answer replaces ind_theosig for the rest of the run
  const int32_t nstep = ask_hours(ctx, "compute through (every) hours number:", nhours, nhours);

  if (days < 0) observed_statistics(r, nhours, nstep);

  double first = r.station_table[0][1];
  GINPARR(ctx, "coordinates latitude:", first);
  double last = first;
  GINPARR(ctx, "till latitude:", last);
  latitude_profile(r, first, last);
  STG(ctx, "stop, end theoretical signal:");
}

}  // namespace

void THEOSIG(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves, phase_state& ph,
             int32_t& nr_recursion_step, const theosig_request& rq) {
  if (station_table.empty()) throw std::invalid_argument("THEOSIG: the station table has no row");
  theosig_run r{ctx, ts, station_table, waves, ph, nr_recursion_step, rq};
  r.nr_recursion_step = ts.nm_recursion + 2;

  if (!rq.abs_grav_obs.empty()) absolute_gravity(r);
  if (rq.thr_pred1 > 0.0) series(r);
  third_mode(r);
}

}  // namespace qor

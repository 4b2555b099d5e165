// SEGMENTS and its members: the analysis by segments with the running
// non-tidal wave.

#include "analysis/segments.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/failure_note.hpp"
#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "analysis/solviter.hpp"
#include "results/results.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

// Degrees to radians (pi / 180); the running wave speeds and the frequency interval are in deg/h,
// so omega = wangv * deg2rad is in rad/h.
constexpr double deg2rad = 0.017453292519943295;

// Turns the 1-based indices used throughout into 0-based positions in the vectors: at(1) is 0.
std::size_t at(int32_t i) { return static_cast<std::size_t>(i - 1); }

}  // namespace

void check_nontidal_interval(run_context& ctx, const std::array<double, 3>& ni) {
  static const fmt::format values("(A,3F14.8)");
  // An IGELE result of 0 for the lower frequency against 0.0 means the interval is off, and
  // nothing else is checked.
  if (IGELE(ni[0], 0.0) == 0) return;
  // The negated comparisons also reject NaN values, because they fail every test here.
  const bool ordered = ni[0] > 0.0 && ni[2] > 0.0 && ni[1] >= ni[0];
  // The steps are counted up to the last one, int((upper - lower) / step),
  // in a 32-bit counter (the default step, one cycle over the record, comes
  // after the option was read).
  if (ordered && (ni[1] - ni[0]) / ni[2] < 2147483647.0) return;
  // One message serves both cases: the text says which rule failed, followed by the three values.
  const std::string line = fmt::write(
      values,
      ordered ? "the non-tidal interval has more steps than can be counted (deg/h):"
              : "the non-tidal interval needs 0 < lower <= upper frequency and a step above 0 (deg/h), not:",
      ni[0], ni[1], ni[2]);
  // The formatted record ends with one extra character, which is cut off before the message goes
  // to the console and the log.
  console_and_log(ctx, std::string_view(line).substr(0, line.size() - 1));  // without the end of the record
  stop_run(ctx);
}

int32_t nontidal_steps(const std::array<double, 3>& ni) {
  // Written as negations so that a NaN lower frequency or step also gives 0 steps. For example,
  // {10, 20, 0.5} gives int(10 / 0.5) = 20, so SEGMENTS runs the steps s = 0 .. 20.
  if (!(ni[0] > 0.0) || !(ni[2] > 0.0)) return 0;
  // An upper frequency below the lower one gives a negative quotient, which is raised to 0.
  return std::max(0, static_cast<int32_t>((ni[1] - ni[0]) / ni[2]));
}

// Only the first nmomegas bands that freq_bands actually holds are searched; with none, band 1 is
// returned.
int32_t nearest_band(double fc, std::span<const double> freq_bands, int32_t nmomegas) {
  int32_t best = 1;
  double d_best = 0.0;
  for (int32_t k = 1; k <= nmomegas && at(k) < freq_bands.size(); ++k) {
    const double d = std::fabs(fc - freq_bands[at(k)]);
    // k == 1 seeds the best distance. The strict < keeps the first band on ties.
    if (k == 1 || d < d_best) {
      best = k;
      d_best = d;
    }
    // An exact hit cannot be beaten, so the search stops there.
    if (d == 0.0) break;
  }
  return best;
}

std::vector<double> running_response(double fc, const data_series& ds, const filter_outputs& fo, int32_t power_drift,
                                     int32_t nr_filt_last) {
  // Each filter gets a cosine/sine pair, all 0, so that an empty series or no saved filters still
  // gives a vector of the right length.
  std::vector<double> resp(2 * static_cast<std::size_t>(std::max(nr_filt_last, 0)), 0.0);
  if (ds.nmwindows < 1 || fo.filt_coef_saved.empty()) return resp;
  const int32_t first = ds.window(1, 1);
  const int32_t last = ds.window(2, 1);
  // The phase is taken around the middle time of window 1, which is the same reference
  // SET_RUNNING_COLUMNS uses for each window.
  const double tw = (ds.thr(first) + ds.thr(last)) / 2.0;
  const double omega = fc * deg2rad;
  for (int32_t j = 1; j <= nr_filt_last; ++j) {
    // Filter j sits after the drift columns. For example, with power_drift 2, filter 1 is column
    // 4. Columns beyond ncol_design leave that pair at 0.
    const int32_t col = power_drift + 1 + j;
    if (col > fo.ncol_design) continue;
    double c = 0.0, s = 0.0;
    // Only as many samples as the saved filter rows hold are summed.
    for (int32_t i = first; i <= last && i - first + 1 <= fo.nmdata_window_max; ++i) {
      const double f = fo.coef_saved(i - first + 1, col);
      c += std::cos(omega * (ds.thr(i) - tw)) * f;
      s += std::sin(omega * (ds.thr(i) - tw)) * f;
    }
    resp[2 * at(j)] = c;
    resp[2 * at(j) + 1] = s;
  }
  return resp;
}

void SET_RUNNING_COLUMNS(const running_columns& rc, const data_series& ds, const unknowns_layout& lay,
                         solution_record& sol, int32_t first, int32_t last) {
  const double omega = rc.wangv * deg2rad;
  const double c_step = std::cos(omega * rc.twindow);
  const double s_step = std::sin(omega * rc.twindow);
  // Far-off starting value, so that the first window taken never counts as one window after the
  // one before and its phase is computed directly.
  double tr_prev = -999999.0;
  double sn = 0.0, cs = 1.0;
  // The running pair occupies two adjacent columns: x (first) and y (last).
  const std::size_t col_x = at(lay.nrx_nontid_first);
  const std::size_t col_y = at(lay.nrx_nontid_last);
  for (int32_t w = first; w <= last; ++w) {
    // Eliminated windows keep their rows untouched and do not advance tr_prev. The next window
    // taken is then tested against the last one actually set.
    if (sol.window_elim_flags[at(w)] >= 1) continue;
    const int32_t d1 = ds.window(1, w);
    const double tw = (ds.thr(d1) + ds.thr(ds.window(2, w))) / 2.0;
    // The time from t_origin of the window middle, corrected by the time offset of its first datum
    // relative to datum 1.
    const double tr = tw - rc.t_origin + (ds.itime(d1) - ds.itime(1)) / 360000.0;
    // Consecutive windows exactly twindow apart reuse the previous sine and cosine by the
    // angle-sum rotation, which saves two trigonometric calls per window. Any gap falls back to
    // direct evaluation, which also stops rounding from building up.
    if (IGELE(tr - tr_prev, rc.twindow) == 0) {
      // One window further on: the phase turns by omega twindow.
      const double sn_next = sn * c_step + cs * s_step;
      cs = cs * c_step - sn * s_step;
      sn = sn_next;
    } else {
      sn = std::sin(omega * tr);
      cs = std::cos(omega * tr);
    }
    tr_prev = tr;
    // The same weighting that SEGMENT_NORMALS applies to the right side, so that the running
    // columns match the rest of the stored row.
    const double w_window = rc.interval_weights ? 1.0 / sol.window_noise[at(w)] : 1.0;
    for (int32_t j = 1; j <= sol.nr_filt_last; ++j) {
      double wt = w_window;
      // The filter weight applies only in the weighted pass and only for j inside pass_weights.
      // Otherwise it counts as 1.
      if (rc.weighted_pass && static_cast<std::size_t>(j) < rc.pass_weights.size())
        wt *= rc.pass_weights[static_cast<std::size_t>(j)];
      const double c = rc.nt_resp[2 * at(j)];
      const double s = rc.nt_resp[2 * at(j) + 1];
      float* row = sol.row(j, w);
      // Odd j are sine filters and even j are cosine filters. Each takes its own half of the
      // response pair.
      if (j % 2 == 1) {  // sine filter
        row[col_x] = static_cast<float>(-s * sn * wt);
        row[col_y] = static_cast<float>(s * cs * wt);
      } else {  // cosine filter
        row[col_x] = static_cast<float>(c * cs * wt);
        row[col_y] = static_cast<float>(c * sn * wt);
      }
    }
  }
}

int32_t SEGMENT_NORMALS(solution_record& sol, int32_t first, int32_t last, int32_t ind_z, bool interval_weights) {
  // Everything is summed anew, so any previous contents of the matrix, A'y and y'y are cleared
  // first.
  std::fill(sol.nmat_packed.begin(), sol.nmat_packed.end(), 0.0);
  std::fill(sol.aty.begin(), sol.aty.end(), 0.0);
  sol.yty = 0.0;
  // Filter 0 rows enter only when Z options are on.
  const int32_t j_first = ind_z >= 1 ? 0 : 1;
  int32_t taken = 0;
  normal_rows sums(sol.nunkn, sol.nmat_packed, sol.aty, sol.yty);
  for (int32_t w = first; w <= last; ++w) {
    if (sol.window_elim_flags[at(w)] >= 1) continue;
    // Counts only the windows actually summed, which gives SEGMENTS its equation count.
    ++taken;
    const double w_window = interval_weights ? 1.0 / sol.window_noise[at(w)] : 1.0;
    for (int32_t j = j_first; j <= sol.nr_filt_last; ++j) sums.add(sol.row(j, w), sol.rhs(j, w) * w_window);
  }
  // normal_rows buffers its additions; the packed matrix, A'y and y'y are only complete after
  // flush.
  sums.flush();
  return taken;
}

void RUNNING_PAIR_NORMALS(solution_record& sol, int32_t first, int32_t last, int32_t ind_z, bool interval_weights) {
  const int32_t n = sol.nunkn;
  // Only the last two unknowns are recomputed. The code takes column k as contiguous from
  // JKAINV(1, k), so clearing rows 1 .. k clears every product of the running pair with the
  // unknowns before it.
  for (int32_t k = n - 1; k <= n; ++k) {
    sol.aty[at(k)] = 0.0;
    double* col = sol.nmat_packed.data() + at(JKAINV(1, k));  // column k (k k is formed in 64 bits)
    for (int32_t i = 1; i <= k; ++i) col[at(i)] = 0.0;
  }
  const int32_t j_first = ind_z >= 1 ? 0 : 1;
  // Windows are skipped and weighted exactly as in SEGMENT_NORMALS, so the new columns join the
  // rest of the matrix on equal terms.
  for (int32_t w = first; w <= last; ++w) {
    if (sol.window_elim_flags[at(w)] >= 1) continue;
    const double w_window = interval_weights ? 1.0 / sol.window_noise[at(w)] : 1.0;
    for (int32_t j = j_first; j <= sol.nr_filt_last; ++j) {
      const float* row = sol.row(j, w);
      const double y = sol.rhs(j, w) * w_window;
      for (int32_t k = n - 1; k <= n; ++k) {
        const double rk = row[at(k)];
        sol.aty[at(k)] += rk * y;
        double* col = sol.nmat_packed.data() + at(JKAINV(1, k));
        for (int32_t i = 1; i <= k; ++i) col[at(i)] += static_cast<double>(row[at(i)]) * rk;
      }
    }
  }
}

namespace {

// The ranges of the kinds of unknowns counted among the unknowns solved
// (`solved`, ascending, 1-based): the failure report of the factor then
// names the rows of the smaller system by their kind.
rtri_layout solved_layout(const rtri_layout& l, const std::vector<int32_t>& solved) {
  // Counts the solved indices up to k, which is the new 1-based position of unknown k in the
  // smaller system.
  const auto up_to = [&solved](int32_t k) {
    return static_cast<int32_t>(std::upper_bound(solved.begin(), solved.end(), k) - solved.begin());
  };
  const auto range = [&up_to](int32_t& first, int32_t& last) {
    // For example, with solved = {1, 2, 4, 5}, a range 3 .. 5 becomes 3 .. 4. A range that holds
    // no solved unknown ends with last below first.
    const int32_t f = up_to(first - 1) + 1, e = up_to(last);
    first = f;
    last = e;
  };
  rtri_layout r = l;
  // nrx_tidal_last is mapped on its own; the tidal range runs from 1 to it.
  r.nrx_tidal_last = up_to(l.nrx_tidal_last);
  range(r.nrx_mch_first, r.nrx_mch_last);
  range(r.nrx_zpol_first, r.nrx_zpol_last);
  range(r.nrx_zfreq_first, r.nrx_zfreq_last);
  range(r.nrx_zreg_first, r.nrx_zreg_last);
  range(r.nrx_nontid_first, r.nrx_nontid_last);
  return r;
}

}  // namespace

void SOLVE_SEGMENT(run_context& ctx, invmat_state& inv, const unknowns_layout& lay, solution_record& sol,
                   int32_t nmallobseq) {
  const int32_t n = lay.nunkn;
  std::vector<int32_t> solved;
  for (int32_t k = 1; k <= n; ++k)
    if (sol.nmat_packed[at(JKAINV(k, k))] != 0.0) solved.push_back(k);
  int32_t jwxxill = 0;
  // When every unknown is touched, the full packed system is solved in place.
  if (static_cast<int32_t>(solved.size()) == n) {
    INVMAT_1D(ctx, inv, rtri_layout_of(lay), sol.nmat_packed, sol.aty, sol.rtri, jwxxill, n, lay.npacked, n,
              sol.xunkn, sol.yty, sol.errmsydata, sol.msd_unkn, nmallobseq, 0, sol.aic_global, deg2rad);
    return;
  }
  // The system of the unknowns solved, gathered from the packed matrix.
  const auto m = static_cast<int32_t>(solved.size());
  // Packed size of the smaller triangle. For example, with n = 5 and solved = {1, 2, 4, 5}, m is 4
  // and mp is 10.
  const int32_t mp = m * (m + 1) / 2;
  std::vector<double> nmat(static_cast<std::size_t>(mp)), aty(static_cast<std::size_t>(m)),
      rtri(static_cast<std::size_t>(mp), 0.0), x(static_cast<std::size_t>(m), 0.0), msd(static_cast<std::size_t>(m), 0.0);
  for (int32_t b = 1; b <= m; ++b) {
    const int32_t kb = solved[at(b)];
    aty[at(b)] = sol.aty[at(kb)];
    // The upper triangle (c <= b) is copied from the places of the original unknowns solved[c] and
    // kb.
    for (int32_t c = 1; c <= b; ++c) nmat[at(JKAINV(c, b))] = sol.nmat_packed[at(JKAINV(solved[at(c)], kb))];
  }
  INVMAT_1D(ctx, inv, solved_layout(rtri_layout_of(lay), solved), nmat, aty, rtri, jwxxill, m, mp, m, x, sol.yty,
            sol.errmsydata, msd, nmallobseq, 0, sol.aic_global, deg2rad);
  // Back into the places of all unknowns: those left out are 0, with MSD 0
  // and no row or column in the inverse.
  std::fill(sol.nmat_packed.begin(), sol.nmat_packed.end(), 0.0);
  // The full arrays are cleared first, so that every unknown left out reads 0.
  std::fill(sol.rtri.begin(), sol.rtri.end(), 0.0);
  for (int32_t k = 1; k <= n; ++k) sol.xunkn[at(k)] = sol.msd_unkn[at(k)] = 0.0;
  for (int32_t b = 1; b <= m; ++b) {
    const int32_t kb = solved[at(b)];
    sol.xunkn[at(kb)] = x[at(b)];
    sol.msd_unkn[at(kb)] = msd[at(b)];
    for (int32_t c = 1; c <= b; ++c) {
      // Each element of the smaller result is written back to the packed place of its two original
      // unknowns.
      const int32_t pos = JKAINV(solved[at(c)], kb);
      sol.nmat_packed[at(pos)] = nmat[at(JKAINV(c, b))];
      sol.rtri[at(pos)] = rtri[at(JKAINV(c, b))];
    }
  }
}

void SEGMENTS(run_context& ctx, option_state& st, const data_series& ds, const analysis_setup& a,
              const unknowns_layout& lay, solution_record& sol, invmat_state& inv, const filter_outputs& fo) {
  static const fmt::format segment_line("(A,I4,A,I4,A)");
  static const fmt::format running_line("(A,F8.4,A,2F8.4)");
  const options_record& rec = st.rec;
  const common_options& com = st.com;
  const std::array<double, 3>& ni = rec.nontidal_interval;

  // The running pair is solved with the rest from here on.
  const bool running = ni[0] > 0.0 && lay.nunkn >= lay.mxall + 2;
  const int32_t nm_tv_steps = running ? nontidal_steps(ni) : 0;
  double ratio_running = 1.0;
  std::vector<double> nt_resp;
  if (running) {
    // The running wave's ratio and filter responses are taken once at the centre of the interval.
    // For example, {10, 20, 0.5} uses fc = 15 deg/h.
    const double fc = (ni[0] + ni[1]) / 2.0;
    const int32_t band = nearest_band(fc, rec.freq_bands, rec.nmomegas);
    ratio_running = sol.ratio_cln_wn[static_cast<std::size_t>(band)];
    nt_resp = running_response(fc, ds, fo, rec.power_drift, sol.nr_filt_last);
  }

  // The rows carry the window weight under interval weights and, after the
  // weighted pass, its filter weight too; the running columns get the same.
  running_columns rc;
  rc.t_origin = com.t_origin;
  rc.twindow = a.twindow;
  rc.nt_resp = nt_resp;
  rc.interval_weights = rec.ind_weights_mode == 1;
  rc.weighted_pass = sol.nriteration > rec.nm_iter;
  const solviter_options opt = solviter_options_of(st);
  std::vector<double> pass_weights(static_cast<std::size_t>(sol.nr_filt_last + 1), 1.0);
  for (int32_t j = 0; j <= sol.nr_filt_last; ++j) pass_weights[static_cast<std::size_t>(j)] = pass_weight(opt, j);
  rc.pass_weights = pass_weights;

  write_line(ctx, 7, ">time variations by analysis of segments");
  tv_output_state out;
  // A failed segment solution is told with its segment and running wave.
  const failure_note passes_note = inv.note;
  solution_scope scope;
  scope.segment = true;
  scope.nm_tvsegments = a.nm_tvsegments;
  scope.running_pair = running;
  for (int32_t k = 1; k <= a.nm_tvsegments; ++k) {
    const int32_t first = a.tvseg_windows[at(k)][0];
    const int32_t last = a.tvseg_windows[at(k)][1];
    // The segment header goes to both outputs, unit 6 and unit 7.
    WRITE(ctx, 6, segment_line, " segment nr:", k, " of all:", a.nm_tvsegments, " segments");
    WRITE(ctx, 7, segment_line, " segment nr:", k, " of all:", a.nm_tvsegments, " segments");
    int32_t taken = 0;
    double yty_base = 0.0;
    // Without a running wave, nm_tv_steps is 0 and each segment is solved once.
    for (int32_t s = 0; s <= nm_tv_steps; ++s) {
      double wangv = 0.0;
      if (running) {
        wangv = ni[0] + s * ni[2];
        // Progress is written every 100 steps. Dividing deg/h by 15 gives cycles per day, so 15
        // deg/h prints as 1.
        if (s % 100 == 0) {
          WRITE(ctx, 6, running_line, " running freq.:", wangv / 15.0, " between:", ni[0] / 15.0, ni[1] / 15.0);
          WRITE(ctx, 7, running_line, " running freq.:", wangv / 15.0, " between:", ni[0] / 15.0, ni[1] / 15.0);
        }
        // Rounding in ni[0] + s * ni[2] can overshoot the upper frequency on the last step, so
        // this stops there.
        if (IGELE(wangv, ni[1]) > 0) break;
        rc.wangv = wangv;
        SET_RUNNING_COLUMNS(rc, ds, lay, sol, first, last);
      }
      // Step 0 sums the segment's equations anew; a later step changes the
      // running pair only, on the matrix and y'y of the step before.
      if (s == 0) {
        taken = SEGMENT_NORMALS(sol, first, last, com.ind_z, rc.interval_weights);
        // y'y depends only on the right sides, which the running pair does not change, so the
        // step-0 value serves every later step.
        yty_base = sol.yty;
      } else {
        // The matrix saved before the previous step's solve is restored. Only the running-pair
        // columns are then rebuilt over it.
        sol.nmat_packed = sol.nmat_backup;
        sol.yty = yty_base;
        RUNNING_PAIR_NORMALS(sol, first, last, com.ind_z, rc.interval_weights);
      }
      // For example, 30 windows taken with 8 filters count as 240 equations.
      const int32_t nmallobseq = taken * sol.nr_filt_last;
      double t = 0.0;
      TIMESEC(ctx, ">start solving equations:", t, 7);
      // Saved before solving, so the next step can start from this step's normal matrix.
      sol.nmat_backup = sol.nmat_packed;
      scope.nr_tvsegment = k;
      scope.first_window = first;
      scope.last_window = last;
      scope.wangv_running = wangv;
      // The scope is captured by value, so a failure reported during this solve names this segment
      // and this running speed.
      inv.note = [&st, &a, &lay, &sol, scope] { return unknowns_note(st, a, lay, sol, scope); };
      SOLVE_SEGMENT(ctx, inv, lay, sol, nmallobseq);
      TIMESEC(ctx, ">end solving equations:", t, 7);
      sol.nm_obs_equations = nmallobseq;

      tv_step step;
      step.wangv_running = wangv;
      step.nr_tv_step = s;
      step.nr_tvsegment = k;
      step.nm_tvsegments = a.nm_tvsegments;
      step.nm_tv_steps = nm_tv_steps;
      step.ratio_running = ratio_running;
      idate6_t d{};
      double thours = 0.0, tdays = 0.0, tminutes = 0.0;
      // The segment middle is taken between the first datum of its first window and the last datum
      // of its last window.
      ABSHR_IN_YEARS(com.t_origin, (ds.thr(ds.window(1, first)) + ds.thr(ds.window(2, last))) / 2.0,
                     step.tyears_segment_mid, d, thours, tdays, tminutes);
      step.thr_segment_mid = thours;
      OUTVARDEL(ctx, out, step, sol, a, com, rec.ind_normalization);
      // Regression results are written once per segment: at step 0, with several segments and no
      // running wave (wangv 0).
      if (rec.ind_regression > 0 && s == 0 && a.nm_tvsegments > 1 && wangv == 0.0)
        OUTVARREG(ctx, out, step, sol, a, lay, rec, com.mode_regr_segments);
    }
  }
  // The note of the passes is put back, so any later solve is not reported as part of a segment.
  inv.note = passes_note;
}

}  // namespace qor

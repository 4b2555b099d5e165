// Blocks without gaps and time windows: DATA_BLOCKS for the block table of
// one data file, DATA_WINDOWS for the windows of the merged series, the
// listing of observed against predicted values and the hand-over to the
// analysis.

#include "data_input/data_blocks.hpp"

#include <algorithm>
#include <cmath>

#include "data_input/merge_files.hpp"
#include "records/record_span.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

void stop_data_input(run_context& ctx, const std::string& message) {
  write_line(ctx, 6, message);
  write_line(ctx, 7, message);
  stop_run(ctx);
}

namespace {

// Year, month, day and hour of an epoch (hours), as the listings show it;
// an epoch outside the calendar shows as zeros.
std::array<int32_t, 4> date_ymdh(double thr) {
  idate6_t d{};
  try {
    DATEPOCH(-1, d, thr);
  } catch (const date_range_error&) {
    return {0, 0, 0, 0};
  }
  return {d[0], d[1], d[2], d[3]};
}

// A relative epoch (-9.0e9 minus the hours after t_origin) made absolute.
double absolute(double t_rel, double t_origin) { return t_origin + (t_not_set - t_rel); }

}  // namespace

// ---------------------------------------------------------------------------
// DATA_BLOCKS
// ---------------------------------------------------------------------------

void DATA_BLOCKS(run_context& ctx, const blocks_of_file& fb, double twindow_minutes, double tstep_min,
                 std::span<const std::array<double, 2>> elim, double t_origin, std::string_view file_name) {
  int32_t& nb = fb.nmblocks_file;
  const int32_t nmblocks_dim = fb.nmblocks_dim;
  nb = std::clamp<int32_t>(nb, 0, nmblocks_dim);
  auto t = [&](int32_t i) { return fb.thr[static_cast<std::size_t>(i - 1)]; };
  auto block = [&](int32_t j, int32_t b) -> int32_t& {
    return fb.block_table[2 * static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(j - 1)];
  };
  auto remove = [&](int32_t b) {
    for (int32_t q = b; q < nb; ++q) {
      block(1, q) = block(1, q + 1);
      block(2, q) = block(2, q + 1);
    }
    --nb;
  };

  for (const auto& interval : elim) {
    double start = interval[0];
    double end = interval[1];
    if (IGELE(start, t_not_set) <= 0) start = absolute(start, t_origin);
    if (IGELE(end, t_not_set) == -1) end = absolute(end, t_origin);
    // An interval that ends before it starts removes nothing (splitting on
    // it would give one datum to two blocks).
    if (IGELE(start, end) == 1) continue;
    int32_t b = 1;
    while (b <= nb) {
      const int32_t b1 = block(1, b);
      const int32_t b2 = block(2, b);
      const double t1 = t(b1);
      const double t2 = t(b2);
      if (IGELE(t1, end) == 1 || IGELE(t2, start) == -1) {  // untouched
        ++b;
        continue;
      }
      if (IGELE(t1, start) >= 0 && IGELE(t2, end) <= 0) {  // inside: deleted
        remove(b);
        continue;
      }
      // Overlap: the last datum before the interval and the first after it.
      int32_t before = 0;
      for (int32_t i = b1; i <= b2 && IGELE(t(i), start) == -1; ++i) before = i;
      int32_t after = 0;
      for (int32_t i = b2; i >= b1 && IGELE(t(i), end) == 1; --i) after = i;
      if (before > 0 && after > 0) {
        if (nb >= nmblocks_dim) {
          stop_data_input(ctx, " the eliminated intervals of " + std::string(file_name) +
                                   " split its blocks into more than " + std::to_string(nmblocks_dim) +
                                   " blocks (raise nmblocks_max)");
        }
        for (int32_t q = nb; q >= b + 1; --q) {
          block(1, q + 1) = block(1, q);
          block(2, q + 1) = block(2, q);
        }
        ++nb;
        block(2, b) = before;
        block(1, b + 1) = after;
        block(2, b + 1) = b2;
        ++b;  // the scan goes on with the second piece
      } else if (before > 0) {
        block(2, b) = before;
        ++b;
      } else {
        block(1, b) = after;
        ++b;
      }
    }
  }

  // Blocks shorter than one window: their span plus one sampling interval
  // is below the window length.
  int32_t b = 1;
  while (b <= nb) {
    const double span_minutes = (t(block(2, b)) - t(block(1, b))) * 60.0 + tstep_min;
    if (IGELE(span_minutes, twindow_minutes) == -1) {
      remove(b);
    } else {
      ++b;
    }
  }
}

void DATA_BLOCKS(run_context& ctx, file_arrays& fa, double twindow_minutes, double tstep_min,
                 std::span<const std::array<double, 2>> elim, double t_origin, std::string_view file_name) {
  DATA_BLOCKS(ctx, blocks_of_file{fa.file_thr, fa.block_table, fa.nmblocks_file, fa.nmblocks_dim}, twindow_minutes,
              tstep_min, elim, t_origin, file_name);
}

// ---------------------------------------------------------------------------
// DATA_WINDOWS
// ---------------------------------------------------------------------------

namespace {

// Counts of one pass over the blocks.
struct window_pass {
  bool fill = false;  // second pass: fill the tables and write the listing
  int32_t nmwindows = 0;
  int32_t nm_even = 0;       // evenly spaced windows counted
  int32_t nwin_samples = 0;  // data of the first evenly spaced window
  double len_min = 0.0, len_max = 0.0;
  int32_t n_min = 0, n_max = 0;
  double sum_span = 0.0;   // hours, over the blocks
  double sum_steps = 0.0;  // data steps, over the blocks
};

// Records window (i1, i2) of data file f.
void add_window(data_series& ds, window_pass& p, double tstep_hours, double tstep_min, int32_t i1, int32_t i2,
                int32_t f) {
  ++p.nmwindows;
  const int32_t n = i2 - i1 + 1;
  const double length = ds.thr(i2) - ds.thr(i1) + tstep_hours;
  if (p.nmwindows == 1) {
    p.len_min = p.len_max = length;
    p.n_min = p.n_max = n;
  } else {
    p.len_min = std::min(p.len_min, length);
    p.len_max = std::max(p.len_max, length);
    p.n_min = std::min(p.n_min, n);
    p.n_max = std::max(p.n_max, n);
  }
  // One more than the largest number of data of a window: the drift
  // polynomial of a window writes one row beyond its data.
  ds.nmdata_window_max = std::max(ds.nmdata_window_max, n + 1);
  if (!p.fill) return;
  const int32_t w = p.nmwindows;
  ds.window(1, w) = i1;
  ds.window(2, w) = i2;
  ds.window(3, w) = f;
  ds.flag(w) = 0;
  bool even = true;
  for (int32_t j = i1 + 1; j <= i2 && even; ++j) {
    // Steps equal to the sampling interval within 1/1800 minute.
    even = IGELEZ((ds.thr(j) - ds.thr(j - 1)) * 60.0, tstep_min, 1.0 / 1800.0) == 0;
  }
  if (!even) return;
  if (p.nm_even == 0) p.nwin_samples = n;
  if (n == p.nwin_samples) {
    ++p.nm_even;
    ds.flag(w) = p.nm_even;
  }
}

// The windows of the standard variant of one block (b1, b2): windows of
// twindow hours one after the other from the block's start; a rest shorter
// than a window gives one more window that ends at the block's last datum.
void standard_block(data_series& ds, window_pass& p, double twindow, double tstep_min, int32_t b1, int32_t b2,
                    int32_t f) {
  constexpr double tol = 1.0 / 720.0;  // hours (5 seconds)
  const double tstep_hours = tstep_min / 60.0;
  int32_t i2 = b1 - 1;
  for (;;) {
    int32_t i1 = i2 + 1;
    if (i1 > b2) return;
    bool found = false;
    for (int32_t j = i1 + 1; j <= b2; ++j) {
      if (IGELEZ(ds.thr(j) - ds.thr(i1) + tstep_hours, twindow, tol) >= 0) {
        i2 = j;
        found = true;
        break;
      }
    }
    if (!found) {
      i2 = b2;
      for (int32_t j = b2 - 1; j >= b1; --j) {
        if (IGELEZ(ds.thr(b2) - ds.thr(j) + tstep_hours, twindow, tol) >= 0) {
          i1 = j;
          found = true;
          break;
        }
      }
      if (!found) return;
    }
    add_window(ds, p, tstep_hours, tstep_min, i1, i2, f);
  }
}

void standard_pass(run_context& ctx, const options_record& rec, double t_origin, data_series& ds, window_pass& p) {
  static const fmt::format row("(I3,3F10.1,2(I7,3('.',I2.2)),2I6)");
  const double twindow = rec.twindow;
  for (int32_t f = 1; f <= ds.nm_files; ++f) {
    double end_before = 0.0;  // end of the preceding block of the file, hours after t_origin
    for (int32_t b = ds.file_block(1, f); b <= ds.file_block(2, f); ++b) {
      const int32_t b1 = ds.block(1, b);
      const int32_t b2 = ds.block(2, b);
      const int32_t first = p.nmwindows + 1;
      standard_block(ds, p, twindow, rec.tstep_min, b1, b2, f);
      if (!p.fill) continue;
      const int32_t last = p.nmwindows;
      p.sum_span += ds.thr(b2) - ds.thr(b1);
      p.sum_steps += static_cast<double>(b2 - b1);
      const double from = ds.thr(b1) - t_origin;
      const double till = ds.thr(b2) - t_origin;
      const double gap = b > ds.file_block(1, f) ? from - end_before : 0.0;
      end_before = till;
      const auto d1 = date_ymdh(ds.thr(b1));
      const auto d2 = date_ymdh(ds.thr(b2));
      WRITE(ctx, 7, row, b, from, till, gap, d1[0], d1[1], d1[2], d1[3], d2[0], d2[1], d2[2], d2[3], first, last);
      ds.block(1, b) = first;
      ds.block(2, b) = last;
    }
  }
}

// Standard variant: two passes (count, then fill and list), the summary and
// the warning.
void standard_windows(run_context& ctx, const options_record& rec, double t_origin, data_series& ds) {
  const bool listing = rec.ind_theosig < 1;
  if (listing) {
    write_line(ctx, 7, "information about the data");
    write_line(ctx, 7, "within the blocks are situated the data without gaps");
    write_line(ctx, 7, "and the gaps are between the blocks");
    write_line(ctx, 7, "");
    write_line(ctx, 7,
               std::string("blocks   from      till    gap          from           ") + " till      time windows");
    write_line(ctx, 7,
               std::string(" nr      hour      hour                 date            ") + "date       from  till");
  }
  window_pass count;
  standard_pass(ctx, rec, t_origin, ds, count);
  ds.allocate_windows(count.nmwindows);
  window_pass p;
  p.fill = true;
  standard_pass(ctx, rec, t_origin, ds, p);
  ds.nmwindows = p.nmwindows;
  if (!listing) return;

  static const fmt::format ival("(A,I6)");
  static const fmt::format rval("(A,F11.4)");
  // With no window, or no step inside any block, the values are 0.
  const bool any = p.nmwindows > 0;
  const double mean_step = p.sum_steps > 0.0 ? 60.0 * p.sum_span / p.sum_steps : 0.0;
  write_line(ctx, 7, "");
  WRITE(ctx, 7, ival, "    number of filtered time windows:", p.nmwindows);
  WRITE(ctx, 7, rval, " minimum length of the time windows:", any ? p.len_min : 0.0);
  WRITE(ctx, 7, rval, " maximum length of the time windows:", any ? p.len_max : 0.0);
  WRITE(ctx, 7, ival, "minimum number data in time windows:", any ? p.n_min : 0);
  WRITE(ctx, 7, ival, "maximum number data in time windows:", any ? p.n_max : 0);
  WRITE(ctx, 7, ival, "  number evenly spaced time windows:", p.nm_even);
  WRITE(ctx, 7, rval, "           mean time step (minutes):", mean_step);
  if (p.nmwindows <= 1) {
    write_line(ctx, 6, " attention, too many gaps  ");
    if (p.nmwindows == 1) STG(ctx, "parameter \"stepnogap\" may be too small:");
  }
}

// Shifted-window variant: windows of nwin_samples data starting every
// nshift_samples data; the last window of a block ends at its last datum.
// Window starts and ends are formed in 64 bits: b1 + (m - 1) x nshift may
// pass the 32-bit integers before it is found beyond the block.
void shifted_pass(run_context& ctx, data_series& ds, window_pass& p, int64_t nwin, int64_t nshift) {
  static const fmt::format head("(A,I3,A,2I7,/,2(A,F10.2))");
  static const fmt::format tail("(A,2I7)");
  for (int32_t f = 1; f <= ds.nm_files; ++f) {
    for (int32_t b = ds.file_block(1, f); b <= ds.file_block(2, f); ++b) {
      const int32_t b1 = ds.block(1, b);
      const int32_t b2 = ds.block(2, b);
      if (p.fill) WRITE(ctx, 7, head, "block nr:", b, " between the ordinates:", b1, b2);
      const int32_t first = p.nmwindows + 1;
      // A block with fewer data than a window gets none: its window would
      // begin before the block.
      if (int64_t{b2} - b1 + 1 >= nwin) {
        for (int64_t i1 = b1;; i1 += nshift) {
          int64_t i2 = i1 + nwin - 1;
          const bool last = i2 >= b2;
          if (last) {
            i2 = b2;
            i1 = b2 - nwin + 1;
          }
          ++p.nmwindows;
          if (p.fill) {
            const int32_t w = p.nmwindows;
            ds.window(1, w) = static_cast<int32_t>(i1);
            ds.window(2, w) = static_cast<int32_t>(i2);
            ds.window(3, w) = f;
            ds.flag(w) = w;
          }
          if (last) break;
        }
      }
      if (!p.fill) continue;
      ds.block(1, b) = first;
      ds.block(2, b) = p.nmwindows;
      WRITE(ctx, 7, tail, " and the intervals:", first, p.nmwindows);
    }
  }
}

// The samples of `hours` at the sampling interval (minutes), rounded to the
// nearest integer, at least 1.  A count above the data of the series is
// held at one more than the data: a window that long fits no block and a
// step that long never recurs, so the windows are the same, and the count
// and the window bound after it stay within the 32-bit integers.
int64_t samples_of(double hours, double tstep_min, int32_t nmdata_all) {
  const double n = std::min(60.0 * hours / tstep_min + 0.5, static_cast<double>(nmdata_all) + 1.0);
  return std::max<int64_t>(1, static_cast<int64_t>(n));
}

void shifted_windows(run_context& ctx, const options_record& rec, data_series& ds) {
  if (!(rec.tstep_min > 0.0)) {
    stop_data_input(ctx, " the sampling interval tstep_min must be above 0 minutes for shifted windows");
  }
  // Samples per window and per shift, rounded to the nearest integer; at
  // least one each.
  const int64_t nwin = samples_of(rec.twindow, rec.tstep_min, ds.nmdata_all);
  const int64_t nshift = samples_of(rec.twindow_shift, rec.tstep_min, ds.nmdata_all);
  ds.nmdata_window_max = static_cast<int32_t>(nwin + 1);
  window_pass count;
  shifted_pass(ctx, ds, count, nwin, nshift);
  ds.allocate_windows(count.nmwindows);
  window_pass p;
  p.fill = true;
  shifted_pass(ctx, ds, p, nwin, nshift);
  ds.nmwindows = p.nmwindows;
}

}  // namespace

void DATA_WINDOWS(run_context& ctx, option_state& st, data_series& ds) {
  options_record& rec = st.rec;
  const double t_origin = st.com.t_origin;
  if (ds.nmdata_all < 1) stop_data_input(ctx, " the data series holds no data");

  // The range of the observed-against-predicted listing: the first datum of
  // the first block and the last datum of the last block.
  int32_t d_first = 1, d_last = 0;
  if (ds.nmblocks >= 1) {
    d_first = ds.block(1, 1);
    d_last = ds.block(2, ds.nmblocks);
  }

  ds.nmdata_window_max = 0;
  const bool shifted = rec.ind_filt_reuse == 2 && rec.twindow_shift != rec.twindow;
  if (shifted) {
    shifted_windows(ctx, rec, ds);
  } else {
    standard_windows(ctx, rec, t_origin, ds);
  }
  if (ds.nmwindows == 0) {
    stop_data_input(ctx,
                    " no time window could be formed: the analysis would have no data (see the blocks, "
                    "\"stepnogap\" and twindow)");
  }

  // Channel means over all merged data, also those outside the blocks.
  for (int32_t k = 1; k <= ds.nm_channels; ++k) {
    double sum = 0.0;
    for (int32_t i = 1; i <= ds.nmdata_all; ++i) sum += ds.y(i, k);
    ds.channel_means[static_cast<std::size_t>(k - 1)] = sum / ds.nmdata_all;
  }

  // Default step of the non-tidal frequencies (deg/h): one cycle over the
  // record, from the time origin (or the earliest datum, when that lies
  // before it) to the latest datum, or over one time-variation segment.
  if (IGELE(rec.nontidal_interval[2], 0.0) == 0) {
    const epoch_span span = series_span(ds);
    rec.nontidal_interval[2] = 360.0 / ((span.latest - std::min(t_origin, span.earliest)) + 1.0);
    if (rec.tvseg_length > 0) rec.nontidal_interval[2] = 360.0 / (static_cast<double>(rec.twindow) * rec.tvseg_length);
  }

  if (rec.nsteps_pred > 0) LIST_OBSERVED_PREDICTED(ctx, st, ds, d_first, d_last);
}

// ---------------------------------------------------------------------------
// Observed against predicted values
// ---------------------------------------------------------------------------

void LIST_OBSERVED_PREDICTED(run_context& ctx, const option_state& st, const data_series& ds, int32_t d_first,
                             int32_t d_last) {
  static const fmt::format row("(I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,4F10.2)");
  const options_record& rec = st.rec;
  const double t_origin = st.com.t_origin;
  // Elements 1 .. n of the prediction arrays (element 0 is not used).
  const auto n = static_cast<int32_t>(std::min<std::size_t>(
      {static_cast<std::size_t>(std::max(rec.nsteps_pred, 0)), rec.pred_epochs.empty() ? 0 : rec.pred_epochs.size() - 1,
       rec.pred_values.empty() ? 0 : rec.pred_values.size() - 1}));
  write_line(ctx, 7, " prediction: ");
  write_line(ctx, 7,
             std::string("date1    date2    thr       tdays      obs       pred       ") + "resid    resid_abs");
  // A datum pairs with a prediction epoch within 0.05 h, or within half a
  // sampling interval when that is less (minute data), and only when no
  // neighbouring datum lies nearer to the epoch (the earlier one wins a tie).
  const double tolerance = rec.tstep_min > 0.0 ? std::min(0.05, rec.tstep_min / 120.0) : 0.05;
  const int32_t i_first = std::max(d_first, 1), i_last = std::min(d_last, ds.nmdata_all);
  const auto nearest = [&](int32_t i, double tp) {
    const double d = std::fabs(ds.thr(i) - tp);
    if (i > i_first && std::fabs(ds.thr(i - 1) - tp) <= d) return false;
    if (i < i_last && std::fabs(ds.thr(i + 1) - tp) < d) return false;
    return true;
  };
  int32_t pos = 1;
  for (int32_t i = i_first; i <= i_last; ++i) {
    const double t = ds.thr(i);
    while (pos <= n) {
      const double tp = rec.pred_epochs[static_cast<std::size_t>(pos)];
      const int32_t c = IGELEZ(tp, t, tolerance);
      if (c == -1) {  // a prediction epoch before the datum: passed over
        ++pos;
        continue;
      }
      if (c == 0 && nearest(i, tp)) {  // a match; its position stays for the next datum
        idate6_t d{};
        double thr = t;
        try {
          DATEPOCH(-1, d, thr);
        } catch (const date_range_error&) {
          d = {0, 0, 0, 0, 0, 0};
        }
        const double obs = ds.y(i, 1);
        const double pred = rec.pred_values[static_cast<std::size_t>(pos)];
        const double h = t - t_origin;
        WRITE(ctx, 7, row, d[0], d[1], d[2], d[3], d[4], d[5], h, h / 24.0, obs, pred, obs - pred,
              std::fabs(obs - pred));
      }
      break;
    }
  }
  double t = 0.0;
  ctx.flush_all();  // the files written so far must be complete before the normal end
  TIMESEC(ctx, ">normal end of the program QOR/2006:", t, 6);
  PRINTDATE(ctx, 7);
  STG(ctx, "stop:");
}

}  // namespace qor

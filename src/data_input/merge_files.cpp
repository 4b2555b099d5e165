// Merging the data files and their channels into the data series:
// MERGE_DATA_FILE for each file, MERGE_END after the last one.

#include "data_input/merge_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "data_input/data_blocks.hpp"
#include "records/record_span.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

std::string file_name_of(const options_record& rec, int32_t f) {
  return std::string(name_before_blank(rec.data_files[static_cast<std::size_t>(f - 1)]));
}

std::string epoch_text(double thr) {
  static const fmt::format layout("(I4,2I2.2,I3.2,2I2.2)");
  idate6_t d{};
  try {
    DATEPOCH(-1, d, thr);
  } catch (const date_range_error&) {
    d = {};
  }
  std::string text = fmt::write(layout, d[0], d[1], d[2], d[3], d[4], d[5]);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

namespace {

// A relative epoch (-9.0e9 minus the hours after t_origin) made absolute.
double absolute(double t_rel, double t_origin) { return t_origin + (t_not_set - t_rel); }

}  // namespace

// ---------------------------------------------------------------------------
// Step 1: channel combination
// ---------------------------------------------------------------------------

int32_t combination_target(const options_record& rec) {
  return static_cast<int32_t>(std::trunc(rec.channel_combination[0]));
}

void refuse_combination(run_context& ctx, int32_t target, int32_t nm_columns, const std::string& file_name) {
  write_line(ctx, 6, " channel combination of " + file_name + ": its column is not among the columns read");
  STGPI2(ctx, "channel combination refused, column and columns read:", target, nm_columns);
}

void COMBINE_CHANNELS(run_context& ctx, const options_record& rec, file_arrays& fa, const std::string& file_name) {
  const int32_t n = combination_target(rec);
  if (n <= 0) return;
  if (n > fa.nm_columns) {
    refuse_combination(ctx, n, fa.nm_columns, file_name);
    return;
  }
  // The coefficients cover columns 1 to 10; the sum uses the values before
  // the replacement.
  for (int32_t i = 1; i <= fa.nmdata_file; ++i)
    fa.value(i, n) = combination_value(rec, fa.nm_columns, [&](int32_t j) { return fa.value(i, j); });
}

// ---------------------------------------------------------------------------
// Step 3: eliminated intervals, absolute and clipped, and their listing
// ---------------------------------------------------------------------------

void LIST_ELIM_INTERVALS(run_context& ctx, options_record& rec, double t_origin, const file_arrays& fa, int32_t f) {
  LIST_ELIM_INTERVALS(ctx, rec, t_origin, fa.thr(1), fa.thr(fa.nmdata_file), f);
}

void LIST_ELIM_INTERVALS(run_context& ctx, options_record& rec, double t_origin, double thr_first, double thr_last,
                         int32_t f) {
  static const fmt::format head("(/,A)");
  static const fmt::format row("(I3,2F10.1,2(I7,3('.',I2.2)))");
  const int32_t n = rec.nm_elim_intervals[static_cast<std::size_t>(f - 1)];
  if (n <= 0) return;
  if (n > opt_limits::elim_intervals) {
    stop_data_input(ctx, " data file " + file_name_of(rec, f) + " has " + std::to_string(n) +
                             " eliminated intervals; the table holds 20");
  }
  WRITE(ctx, 7, head, "preliminarily eliminated (not used) data intervals");
  write_line(ctx, 7, " nr      from      till       from            till");
  write_line(ctx, 7, "int      hour      hour       date            date");
  for (int32_t k = 1; k <= n; ++k) {
    double start = rec.elim(1, k, f);
    double end = rec.elim(2, k, f);
    // Starts at or below -9.0e9 and ends below it are relative to t_origin.
    if (IGELE(start, t_not_set) <= 0) start = absolute(start, t_origin);
    start = std::max(start, thr_first);
    if (IGELE(end, t_not_set) == -1) end = absolute(end, t_origin);
    end = std::min(end, thr_last);
    rec.elim(1, k, f) = start;
    rec.elim(2, k, f) = end;
    idate6_t d1{}, d2{};
    try {
      DATEPOCH(-1, d1, start);
    } catch (const date_range_error&) {
      d1 = {};
    }
    try {
      DATEPOCH(-1, d2, end);
    } catch (const date_range_error&) {
      d2 = {};
    }
    WRITE(ctx, 7, row, k, start - t_origin, end - t_origin, d1[0], d1[1], d1[2], d1[3], d2[0], d2[1], d2[2], d2[3]);
  }
}

// ---------------------------------------------------------------------------
// MERGE_DATA_FILE
// ---------------------------------------------------------------------------

namespace {

// Checks that the file's arrays, blocks and used columns fit the series.
void check_file(run_context& ctx, const option_state& st, const data_series& ds, const file_arrays& fa, int32_t f,
                const std::string& name) {
  const options_record& rec = st.rec;
  if (fa.nmdata_file < 1) stop_data_input(ctx, " no data were read from the data file " + name);
  if (fa.nmdata_file > fa.nmdata_dim || fa.nmblocks_file < 0 || fa.nmblocks_file > fa.nmblocks_dim) {
    stop_data_input(ctx, " the counts of data file " + name + " (" + std::to_string(fa.nmdata_file) + " data, " +
                             std::to_string(fa.nmblocks_file) + " blocks) exceed its arrays");
  }
  for (int32_t b = 1; b <= fa.nmblocks_file; ++b) {
    if (fa.block(1, b) < 1 || fa.block(2, b) < fa.block(1, b) || fa.block(2, b) > fa.nmdata_file) {
      stop_data_input(ctx, " block " + std::to_string(b) + " of data file " + name + " (" +
                               std::to_string(fa.block(1, b)) + " to " + std::to_string(fa.block(2, b)) +
                               ") lies outside its " + std::to_string(fa.nmdata_file) + " data");
    }
  }
  for (int32_t k = 1; k <= ds.nm_channels; ++k) {
    const int32_t c = rec.channel(k, f);
    if (c < 1 || c > fa.nm_columns) {
      stop_data_input(ctx, " channel slot " + std::to_string(k) + " of data file " + name + " names column " +
                               std::to_string(c) + ", outside the columns 1 to " + std::to_string(fa.nm_columns) +
                               " of the file");
    }
  }
  // A column the reader read but the file does not have (every record
  // ends before it): its values would all be 0, unless the channel
  // combination fills it.
  if (fa.nm_columns_held >= 0) {
    for (int32_t k = 1; k <= ds.nm_channels; ++k) {
      const int32_t c = rec.channel(k, f);
      if (c > fa.nm_columns_held && c != combination_target(rec)) {  // the combination fills its target
        stop_data_input(ctx, std::string(" ") + (k == 1 ? ">D-CHANNEL:" : ">MCH-CHANNELS:") + " " +
                                 std::to_string(c) + " names column " + std::to_string(c) +
                                 " of data file " + name + ", whose records hold " +
                                 std::to_string(fa.nm_columns_held) + " value column" +
                                 (fa.nm_columns_held == 1 ? "" : "s"));
      }
    }
  }
  for (int32_t k = 1; k <= ds.nm_z_dim; ++k) {
    const int32_t c = st.com.z_channel(k, f);
    if (c < 1 || c > fa.nm_columns) {
      stop_data_input(ctx, " extra channel " + std::to_string(k) + " of data file " + name + " names column " +
                               std::to_string(c) + ", outside the columns 1 to " + std::to_string(fa.nm_columns) +
                               " of the file");
    }
  }
}

// Checks that the file's data and blocks fit after those merged before.
void check_room(run_context& ctx, const data_series& ds, int32_t nmdata_file, int32_t nmblocks_file,
                const std::string& name) {
  if (static_cast<int64_t>(ds.nmdata_all) + nmdata_file > ds.nmdata_max) {
    stop_data_input(ctx, " the " + std::to_string(nmdata_file) + " data of file " + name + " do not fit after the " +
                             std::to_string(ds.nmdata_all) + " data merged before: nmdata_max is " +
                             std::to_string(ds.nmdata_max));
  }
  if (static_cast<int64_t>(ds.nmblocks) + nmblocks_file > ds.nmblocks_dim) {
    stop_data_input(ctx, " the " + std::to_string(nmblocks_file) + " blocks of file " + name +
                             " do not fit after the " + std::to_string(ds.nmblocks) +
                             " blocks merged before: the block table holds " + std::to_string(ds.nmblocks_dim) +
                             " (raise nmblocks_max)");
  }
}

// Step 6: the time lag of slot 2 against slot 1, inside each block of file
// f.  Every other slot, the epoch, the time correction and the extra
// channels travel with slot 1; the blocks are packed from the file's first
// merged datum on.  Returns the number of merged data afterwards.
int32_t apply_time_lag(data_series& ds, int32_t f, int32_t m0, int32_t lag) {
  const int64_t L = std::abs(int64_t{lag});  // in 64 bits: every lag an option gives has its size
  int32_t p = m0 + 1;                      // next free position
  int32_t kept = ds.file_block(1, f) - 1;  // last block kept so far
  for (int32_t b = ds.file_block(1, f); b <= ds.file_block(2, f); ++b) {
    const int32_t b1 = ds.block(1, b);
    const int32_t b2 = ds.block(2, b);
    const int32_t first_new = p;
    // Positions never pass the data they are read from (p <= j), so the
    // packing works in place.
    for (int32_t j = b1; j <= b2 - L; ++j) {
      const auto with1 = static_cast<int32_t>(lag > 0 ? j + L : j);  // slot 1 and everything with it
      const auto with2 = static_cast<int32_t>(lag > 0 ? j : j + L);  // slot 2
      const float y2 = ds.y(with2, 2);
      ds.thr(p) = ds.thr(with1);
      ds.itime(p) = ds.itime(with1);
      for (int32_t k = 1; k <= ds.nm_channels; ++k) {
        if (k != 2) ds.y(p, k) = ds.y(with1, k);
      }
      ds.y(p, 2) = y2;
      for (int32_t k = 1; k <= ds.nm_z_dim; ++k) ds.z(k, p) = ds.z(k, with1);
      ++p;
    }
    // A block that keeps no datum is dropped.
    if (p > first_new) {
      ++kept;
      ds.block(1, kept) = first_new;
      ds.block(2, kept) = p - 1;
    }
  }
  ds.file_block(2, f) = kept;
  ds.nmblocks = kept;
  return p - 1;
}

}  // namespace

namespace {

// The checks of the series and of the file number that every merge begins with.
void check_series(run_context& ctx, const data_series& ds, int32_t f) {
  if (f < 1 || f > ds.nm_files || f > opt_limits::files) {
    stop_data_input(ctx, " data file number " + std::to_string(f) + " is outside 1 to " + std::to_string(ds.nm_files));
  }
  if (ds.nm_channels < 1 || ds.nm_channels > data_series::max_slots || ds.nm_z_dim < 0 ||
      ds.nm_z_dim > data_series::max_z_channels) {
    stop_data_input(ctx, " the data series has " + std::to_string(ds.nm_channels) + " channel slots and " +
                             std::to_string(ds.nm_z_dim) + " extra channels; at most 6 of each are possible");
  }
}

// One file as steps 2 to 6 take it: the epochs of its data, its block
// table, and its values when they are still to be copied into the series
// (none for a file read into its place).
struct file_to_merge {
  std::span<const double> thr;
  blocks_of_file blocks;
  int32_t nmdata_file;
  const file_arrays* arrays;
};

// File f, from the epoch `first` to `last`, against each file merged before
// it.  The files are appended one after the other whatever their epochs, so
// a file that starts at or before the last epoch of an earlier file either
// shares a span with it (the series then holds the data of that span twice,
// and the analysis takes each of them twice: too many readings, MSDs too
// small by about the square root of 2) or lies before it (the series is not
// in time order, and the record runs from the first datum of the earlier
// file to the last datum of this one).  Each such pair is told, with the
// spans of both files, and the continue/stop question follows; continued,
// the file is merged as it is.  Epochs are compared within 1e-9 hours.
void check_time_order(run_context& ctx, const options_record& rec, const data_series& ds, double first, double last,
                      int32_t f) {
  for (int32_t g = 1; g < f; ++g) {
    const double g_first = ds.file_span(1, g);
    const double g_last = ds.file_span(2, g);
    if (IGELE(g_first, t_not_set) == 0 || IGELE(first, g_last) > 0) continue;
    const bool common = IGELE(last, g_first) >= 0;
    const std::string nr = std::to_string(f), g_nr = std::to_string(g);
    console_and_log(ctx, "data file " + nr + " (" + file_name_of(rec, f) + ")" +
                             (common ? " overlaps in time" : " starts before the end of") + " data file " + g_nr +
                             " (" + file_name_of(rec, g) + ") merged before it");
    console_and_log(ctx, "  file " + g_nr + " from " + epoch_text(g_first) + " to " + epoch_text(g_last));
    console_and_log(ctx, "  file " + nr + " from " + epoch_text(first) + " to " + epoch_text(last));
    if (common) {
      console_and_log(ctx, "  both   from " + epoch_text(std::max(first, g_first)) + " to " +
                               epoch_text(std::min(last, g_last)));
      STG(ctx, "the series would hold these data twice:");
    } else {
      STG(ctx, "the files are not in time order:");
    }
  }
}

// A channel value that the single precision of the series does not hold
// (a datum scaled by a factor of 1e40) is no datum, as a value read as Inf
// is not: the run ends with the file, the column, the epoch and the value.
[[noreturn]] void refuse_beyond_series(double v, int32_t column, double thr, const std::string& name) {
  throw io_error("data file " + name + ": the value of column " + std::to_string(column) + " at " + epoch_text(thr) +
                 " is " + number_text(v) + " after its corrections, beyond the single precision of the series,"
                 " not a number the analysis can use");
}

// Steps 2 to 6 of file f, whose data go (or went) to the series after the
// data merged before.
void merge_steps(run_context& ctx, option_state& st, data_series& ds, const file_to_merge& m, int32_t f,
                 const std::string& name) {
  options_record& rec = st.rec;
  common_options& com = st.com;

  // Before anything of the file is merged: its place in time among the
  // files merged before it.
  const double first = m.thr[0];
  const double last = m.thr[static_cast<std::size_t>(m.nmdata_file - 1)];
  check_time_order(ctx, rec, ds, first, last, f);
  ds.file_span(1, f) = first;
  ds.file_span(2, f) = last;

  // 2. Time origin.
  if (IGELE(com.t_origin, t_not_set) == 0) com.t_origin = first;

  // 3. Eliminated intervals, absolute and clipped, listed.
  LIST_ELIM_INTERVALS(ctx, rec, com.t_origin, first, last, f);

  // 4. Blocks: eliminated intervals cut out, short blocks dropped.
  const auto nm_elim = static_cast<std::size_t>(
      std::clamp(rec.nm_elim_intervals[static_cast<std::size_t>(f - 1)], 0, opt_limits::elim_intervals));
  const std::span<const std::array<double, 2>> elim(rec.elim_intervals[static_cast<std::size_t>(f - 1)].data(),
                                                    nm_elim);
  DATA_BLOCKS(ctx, m.blocks, 60.0 * rec.twindow, rec.tstep_min, elim, com.t_origin, name);

  // 5. Merge.
  const int32_t nmblocks_file = m.blocks.nmblocks_file;
  check_room(ctx, ds, m.nmdata_file, nmblocks_file, name);
  const int32_t m0 = ds.nmdata_all;
  const int32_t b0 = ds.nmblocks;
  auto block = [&](int32_t j, int32_t b) {
    return m.blocks.block_table[2 * static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(j - 1)];
  };
  for (int32_t b = 1; b <= nmblocks_file; ++b) {
    ds.block(1, b0 + b) = block(1, b) + m0;
    ds.block(2, b0 + b) = block(2, b) + m0;
  }
  ds.file_block(1, f) = b0 + 1;
  ds.file_block(2, f) = b0 + nmblocks_file;
  ds.nmblocks = b0 + nmblocks_file;
  write_line(ctx, 7, "");
  for (int32_t k = 1; k <= ds.nm_channels; ++k) {
    // Unit texts exist for columns 1 to 10; further columns are "data units".
    const int32_t c = rec.channel(k, f);
    ds.channel_names[static_cast<std::size_t>(k - 1)] =
        c <= opt_limits::data_columns ? rec.channel_units[static_cast<std::size_t>(c - 1)] : "data units          ";
  }
  if (m.arrays != nullptr) {
    const file_arrays& fa = *m.arrays;
    const double factor2 = rec.factor_file[static_cast<std::size_t>(f - 1)];
    for (int32_t j = 1; j <= fa.nmdata_file; ++j) {
      const int32_t i = m0 + j;
      ds.thr(i) = fa.thr(j);
      ds.itime(i) = fa.itime(j);
      for (int32_t k = 1; k <= ds.nm_channels; ++k) ds.y(i, k) = static_cast<float>(fa.value(j, rec.channel(k, f)));
      // Slot 2 is scaled in double from its single-precision value.
      if (ds.nm_channels > 1) ds.y(i, 2) = static_cast<float>(static_cast<double>(ds.y(i, 2)) * factor2);
      for (int32_t k = 1; k <= ds.nm_z_dim; ++k) ds.z(k, i) = static_cast<float>(fa.value(j, com.z_channel(k, f)));
      for (int32_t k = 1; k <= ds.nm_channels; ++k)
        if (std::isinf(ds.y(i, k))) [[unlikely]]
          refuse_beyond_series(fa.value(j, rec.channel(k, f)) * (k == 2 ? factor2 : 1.0), rec.channel(k, f), fa.thr(j),
                               name);
    }
  }
  ds.nmdata_all = m0 + m.nmdata_file;

  // 6. Time lag between slots 1 and 2.
  if (rec.nlag_channel2 != 0) {
    if (ds.nm_channels < 2) {
      GPI(ctx, "time lag ignored, there is no channel slot 2, nlag_channel2:", rec.nlag_channel2);
    } else {
      if (f > 1) STGPI(ctx, "stop time lag only for 1 series, nr_file:", f);
      int32_t longest = 0;
      for (int32_t b = ds.file_block(1, f); b <= ds.file_block(2, f); ++b)
        longest = std::max(longest, ds.block(2, b) - ds.block(1, b) + 1);
      ds.nmdata_all = apply_time_lag(ds, f, m0, rec.nlag_channel2);
      // Each block loses as many data as the lag: a lag not shorter than
      // the longest block leaves the file no datum.
      if (ds.nmdata_all <= m0) {
        throw option_error("the time lag of channel slot 2 (" + control_word_of(st, 85) + " " + std::to_string(rec.nlag_channel2) +
                           " samples) is not shorter than the longest block of data file " + name + " (" +
                           std::to_string(longest) + " data): no datum is left for the analysis");
      }
    }
  }
}

}  // namespace

void MERGE_DATA_FILE(run_context& ctx, option_state& st, data_series& ds, file_arrays& fa, int32_t f) {
  check_series(ctx, ds, f);
  const std::string name = file_name_of(st.rec, f);
  check_file(ctx, st, ds, fa, f, name);

  // 1. Channel combination.
  COMBINE_CHANNELS(ctx, st.rec, fa, name);

  merge_steps(ctx, st, ds,
              file_to_merge{fa.file_thr, blocks_of_file{fa.file_thr, fa.block_table, fa.nmblocks_file, fa.nmblocks_dim},
                            fa.nmdata_file, &fa},
              f, name);
}

void MERGE_PLACED_FILE(run_context& ctx, option_state& st, data_series& ds, placed_file& pf, int32_t f) {
  check_series(ctx, ds, f);
  const std::string name = file_name_of(st.rec, f);
  if (pf.nmdata_file < 1 || static_cast<int64_t>(ds.nmdata_all) + pf.nmdata_file > ds.nmdata_max)
    throw std::logic_error("MERGE_PLACED_FILE: the data of " + name + " are not in place in the series");

  // 1. The channel combination was made as the data were read; a refused
  // one is told here, where it is told for every file.
  if (pf.combination_refused) refuse_combination(ctx, combination_target(st.rec), pf.nm_columns, name);

  const std::span<const double> thr =
      std::span<const double>(ds.thr_data).subspan(static_cast<std::size_t>(ds.nmdata_all),
                                                   static_cast<std::size_t>(pf.nmdata_file));
  merge_steps(ctx, st, ds,
              file_to_merge{thr, blocks_of_file{thr, pf.block_table, pf.nmblocks_file, pf.nmblocks_dim},
                            pf.nmdata_file, nullptr},
              f, name);
}

// ---------------------------------------------------------------------------
// MERGE_END
// ---------------------------------------------------------------------------

void MERGE_END(run_context& ctx, option_state& st, data_series& ds) {
  common_options& com = st.com;
  const int32_t n = ds.nmdata_all;
  if (n < 1) stop_data_input(ctx, " the data series holds no data");

  // Extra channels: shifted by their own lags over the whole series; the
  // first s (or last |s|) values keep their own values.
  for (int32_t k = 1; k <= std::min(ds.nm_z_dim, data_series::max_z_channels); ++k) {
    const int32_t s = com.nlag_z_channels[static_cast<std::size_t>(k - 1)];
    if (s > 0) {
      for (int32_t i = n; i >= int64_t{s} + 1; --i) ds.z(k, i) = ds.z(k, i - s);
    } else if (s < 0) {
      for (int32_t i = 1; i <= n + s; ++i) ds.z(k, i) = ds.z(k, i - s);
    }
  }

  // Jump epochs, framed by the earliest and the latest epoch of the series
  // (its first and last datum when the files were selected in time order).
  if (com.nmjumps_2 < 0 || com.nmjumps_2 > opt_limits::jumps) {
    stop_data_input(ctx, " " + std::to_string(com.nmjumps_2) + " jumps were given; the jump table holds 20");
  }
  const epoch_span span = series_span(ds);
  com.thr_jumps[0] = span.earliest;
  for (int32_t j = 1; j <= com.nmjumps_2; ++j) {
    double& t = com.thr_jumps[static_cast<std::size_t>(j)];
    if (IGELE(t, t_not_set) <= 0) t = absolute(t, com.t_origin);
  }
  // A jump at the first datum or before it, or at the last or after it,
  // leaves one segment of the zero line without data (the normal equations
  // are then singular): it is told and left out.
  const double first = span.earliest, last = span.latest;
  // A jump given in hours from the time origin may lie outside the calendar.
  const auto jump_text = [](double t) -> std::string {
    idate6_t d{};
    try {
      DATEPOCH(-1, d, t);
    } catch (const date_range_error&) {
      return "an hour outside the calendar years 1848 to 2052";
    }
    return epoch_text(t);
  };
  int32_t kept = 0;
  for (int32_t j = 1; j <= com.nmjumps_2; ++j) {
    const double t = com.thr_jumps[static_cast<std::size_t>(j)];
    const bool before = IGELE(t, first) <= 0, after = IGELE(t, last) >= 0;
    if (before || after) {
      console_and_log(ctx, " the jump " + std::to_string(j) + " of >Z-JUMP: at " + jump_text(t) + " lies " +
                               (before ? "at or before the first datum of the record, " + epoch_text(first)
                                       : "at or after the last datum of the record, " + epoch_text(last)) +
                               ": the jump is left out");
      STG(ctx, ":");
      continue;
    }
    com.thr_jumps[static_cast<std::size_t>(++kept)] = t;
  }
  if (kept != com.nmjumps_2) {
    com.nmjumps_2 = kept;
    // One segment more than jumps, as the option reader set them.
    if (com.nm_zpol_segments > 1) com.nm_zpol_segments = kept + 1;
    if (com.nm_zfreq_segments > 1) com.nm_zfreq_segments = kept + 1;
  }
  com.thr_jumps[static_cast<std::size_t>(com.nmjumps_2 + 1)] = span.latest;
}

}  // namespace qor

// The reading rules shared by the data readers.

#include "data_input/reader_rules.hpp"

#include <algorithm>
#include <cmath>

#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

void reader_place::fail(std::string_view why) const {
  throw io_error("data file " + file + ", line " + std::to_string(line_nr) + ": " + std::string(why) +
                 " in the line \"" + std::string(text) + "\"");
}

void reader_place::fail_field(const fmt::read_error& e) const { fail(field_fault(e)); }

void split_line(run_context& ctx, const reader_place& place, std::string_view text) {
  ctx.in.line = text;
  try {
    INPUT(ctx, 0);
  } catch (const number_past_range& e) {
    place.fail(e.fault);
  }
}

namespace {

// The hours of a time of day after midnight as the calendar adds them.
double add_time_of_day(double midnight, const idate6_t& d) {
  return midnight + static_cast<double>(d[3]) + static_cast<double>(d[4]) / 60.0 +
         static_cast<double>(d[5]) / 3600.0;
}

}  // namespace

double date_hours::of(idate6_t& idate) {
  if (kept_ && idate[0] == year_ && idate[1] == month_ && idate[2] == day_) {
    idate[0] = year4_;
    return add_time_of_day(midnight_, idate);
  }
  kept_ = false;
  const idate6_t given = idate;
  double t = 0.0;
  DATEPOCH(1, idate, t);
  idate6_t midnight = {given[0], given[1], given[2], 0, 0, 0};
  double t0 = 0.0;
  DATEPOCH(1, midnight, t0);
  if (add_time_of_day(t0, idate) == t) {
    kept_ = true;
    year_ = given[0];
    month_ = given[1];
    day_ = given[2];
    year4_ = idate[0];
    midnight_ = t0;
  }
  return t;
}

// start_reading: the column check and the start values of every reader: no
// data, no blocks, every time correction 0.  A run continued past the column
// message would index the 20-place tables of corrections beyond their ends,
// so it ends whatever the answer.
void start_reading(run_context& ctx, const reader_options& opt, file_arrays& fa, std::string_view stem) {
  if (opt.nm_inp_columns > reader_options::max_columns) {
    STG(ctx, "stop,raise nm_inp_columns_max in " + std::string(stem) + ":");
    stop_run(ctx);
  }
  // Every datum stored gets its time correction (store_datum); the
  // positions after the data are never read, and are not touched here, so
  // that arrays sized for a large nmdata_max take memory only for the data.
  fa.nmdata_file = 0;
  fa.nmblocks_file = 0;
}

// hour_selected: hour modulo nhour_step must be 0 (all hours for 0).
bool hour_selected(const reader_options& opt, int32_t hour) {
  return opt.nhour_step <= 0 || hour % opt.nhour_step <= 0;
}

// is_time_gap: the step d in minutes from the last stored datum, compared
// with stepnogap through IGELEZ with the tolerance 1e-5 minute.
namespace {

// The date and time of an epoch as a data line gives it, yyyymmdd hhmmss.
std::string date_of_epoch(double t) {
  static const fmt::format f("(I4.4,2I2.2,1X,3I2.2)");
  idate6_t d{};
  try {
    double tt = t;
    DATEPOCH(-1, d, tt);
  } catch (const date_range_error&) {
    return number_text(t) + " hours";
  }
  const fmt::item items[] = {d[0], d[1], d[2], d[3], d[4], d[5]};
  return fmt::write_internal(f, 15, items);
}

}  // namespace

epoch_order epoch_not_after_last(run_context& ctx, const reader_place& place, reader_state& st, file_arrays& fa,
                                 double t, double& t_origin) {
  const int32_t n = fa.nmdata_file;
  const double t_last = fa.thr(n);
  const std::string where = "data file " + place.file + ", line ";
  if (st.last.withdrawable && t < t_last - 1.0e-9) {
    // The last datum is ahead of this record; it is the stray one when this
    // record follows the datum before it (or, at the start of the file, the
    // record left out before this one).
    const bool stray = n >= 2 ? t > fa.thr(n - 1) + 1.0e-9 : st.early_left_out && t > st.t_early + 1.0e-9;
    if (stray) {
      const std::string before = n >= 2 ? ", which follows " + date_of_epoch(fa.thr(n - 1)) + " of the datum before it"
                                        : ", which follows " + date_of_epoch(st.t_early) + " of line " +
                                              std::to_string(st.line_early);
      console_and_log(ctx, where + std::to_string(st.last.line_nr) + ": the epoch " + date_of_epoch(t_last) +
                               (n >= 2 ? "" : " of the first datum") + " lies ahead of " + date_of_epoch(t) +
                               " of line " + std::to_string(place.line_nr) + before + ": the record of line " +
                               std::to_string(st.last.line_nr) + " is left out, the records after it are kept");
      // The datum leaves the arrays and its block; a block that was to open
      // with it opens with the next datum, one that its own gap opened goes.
      const int32_t b = fa.nmblocks_file;
      if (fa.block(1, b) == n)
        --fa.nmblocks_file;
      else
        fa.block(2, b) = n - 1;
      --fa.nmdata_file;
      st.gap_pending = st.gap_pending || st.last.gap_before;
      st.gap_before_next = st.gap_pending;
      if (st.last.set_origin) t_origin = t_not_set;
      st.last.withdrawable = false;
      st.early_left_out = false;
      return epoch_order::after_withdrawn;
    }
  }
  console_and_log(ctx, where + std::to_string(place.line_nr) + ": the epoch " + date_of_epoch(t) + " is not after " +
                           date_of_epoch(t_last) + ", the epoch of the datum before it: the record is left out");
  if (n == 1 && st.last.withdrawable && t < t_last - 1.0e-9) {
    st.early_left_out = true;
    st.t_early = t;
    st.line_early = place.line_nr;
  }
  return epoch_order::left_out;
}

void check_time_correction(const reader_place& place, double seconds) {
  if (std::fabs(seconds * 100.0) < 2147483648.0) return;
  place.fail("the time correction " + number_text(seconds) +
             " s does not fit the hundredths of a second that are stored (at most 21474836.47 s)");
}

bool is_time_gap(const reader_options& opt, const file_arrays& fa, const reader_state& st, double t) {
  if (st.gap_pending || fa.nmdata_file < 1) return false;
  const double d = (t - fa.thr(fa.nmdata_file)) * 60.0;
  return IGELEZ(d, opt.stepnogap, 1.0e-5) == 1;
}

double added_waves(const reader_options& opt, double t, double t1) {
  double s = 0.0;
  for (int32_t k = 0; k < opt.nm_artif_w; ++k) {
    s += opt.amplit_artif_w[static_cast<std::size_t>(k)] *
         std::cos((t - t1) * opt.wangv_artif_w[static_cast<std::size_t>(k)] * opt.deg2rad);
  }
  return s;
}

int32_t store_datum(run_context& ctx, const reader_options& opt, reader_state& st, file_arrays& fa, double t,
                    std::span<const double> raw, double& t_origin, const reader_place& place) {
  if (fa.nmdata_file >= reader_options::max_data) {
    console_and_log(ctx, "data file " + place.file + ", line " + std::to_string(place.line_nr) + ": one file holds at most " +
                             std::to_string(reader_options::max_data) +
                             " data, the reading of the file ends here");
    STG(ctx, ":");
    return 0;
  }
  if (fa.nmdata_file >= fa.nmdata_dim) return 0;
  if (st.gap_pending) {
    if (fa.nmblocks_file >= fa.nmblocks_dim) {
      // A further block has no place: the data read so far are kept.
      STGPI2(ctx, "nmblocks>=nmblocks_max:", fa.nmblocks_file, fa.nmblocks_dim);
      return 0;
    }
  }
  const int32_t n = ++fa.nmdata_file;
  if (st.gap_pending) {
    ++fa.nmblocks_file;
    fa.block(1, fa.nmblocks_file) = n;
    st.gap_pending = false;
    if (st.ask_at_full_table && fa.nmblocks_file == fa.nmblocks_dim)
      STGPI2(ctx, "nmblocks>=nmblocks_max:", fa.nmblocks_file, fa.nmblocks_dim);
  }
  fa.block(2, fa.nmblocks_file) = n;
  const int32_t ncol = fa.nm_columns;
  bool finite = true;
  for (int32_t c = 1; c <= ncol; ++c) {
    const std::size_t k = static_cast<std::size_t>(c - 1);
    const double v = k < raw.size() ? raw[k] : 0.0;
    // The constant is added before the factors are applied.
    const double x = (v + st.add_const[k]) * st.mult_const[k] * st.extra_factor[k];
    fa.value(n, c) = x;
    finite = finite && std::isfinite(x);
  }
  // A value read as Inf or NaN (or beyond the reals after its corrections)
  // is no datum: the analysis and the cache hold numbers.
  if (!finite) [[unlikely]] {
    for (int32_t c = 1; c <= ncol; ++c) {
      if (!std::isfinite(fa.value(n, c))) {
        // A finite value that a large constant or factor carries past the
        // reals: the corrections in force are named, since they were set
        // on other lines (a command, a parameter or offset record).
        const std::size_t k = static_cast<std::size_t>(c - 1);
        const double v = k < raw.size() ? raw[k] : 0.0;
        const std::string corrections =
            std::isfinite(v) ? " (the value " + number_text(v) + " with the constant " + number_text(st.add_const[k]) +
                                   " added and the factors " + number_text(st.mult_const[k]) + " and " +
                                   number_text(st.extra_factor[k]) + ")"
                             : "";
        place.fail("the value of column " + std::to_string(c) + " is " + number_text(fa.value(n, c)) +
                   " after its corrections" + corrections + ", not a number the analysis can use");
      }
    }
  }
  fa.thr(n) = t;
  st.last.withdrawable = true;
  st.last.gap_before = st.gap_before_next;
  st.last.set_origin = n == 1 && IGELE(t_origin, t_not_set) == 0;
  st.last.line_nr = place.line_nr;
  st.early_left_out = false;
  if (st.last.set_origin) t_origin = t;
  fa.itime(n) = static_cast<int32_t>(st.time_add_sec * 100.0);  // truncated toward zero
  if (opt.nm_artif_w > 0) fa.value(n, 1) += added_waves(opt, t, fa.thr(1));
  return n;
}

bool data_limit_reached(run_context& ctx, const reader_options& opt, const file_arrays& fa) {
  static const fmt::format restricted("(1X,A,I8)");
  if (fa.nmdata_file >= std::min(opt.nmdata_max, fa.nmdata_dim)) {
    // The print of STGPI with room for the largest counts (1000000 and more).
    WRITE(ctx, 6, restricted, " the data are restricted to:", fa.nmdata_file);
    WRITE(ctx, 7, restricted, " the data are restricted to:", fa.nmdata_file);
    STG(ctx, ":");
    return true;
  }
  return false;
}

}  // namespace qor

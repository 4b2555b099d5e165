// The reading rules every data reader follows: the start of a file, the hour
// selection, the gap rule, storing a datum with its corrections, time
// correction and added test waves, the limits of the arrays; and the
// messages a reader gives about the line it is reading.
//
// A reader calls, for each candidate datum with epoch t (hours since 1900)
// and raw values v(1..nm_inp_columns):
//   hour_selected  -> skip the datum when false;
//   order_of_epoch -> leave the datum out when left_out (it was reported);
//                     after_withdrawn: the datum stored last was withdrawn
//                     (reported), the reader turns its own lines of it
//                     into comments, and the datum is stored;
//   is_time_gap    -> the reader's own gap message, then state.gap_pending;
//   store_datum    -> 0 when the block table is full (the reading ends);
//   (its own line on qor_out.dat);
//   data_limit_reached -> the reading ends when true.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data_input/file_arrays.hpp"
#include "data_input/reader_options.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The corrections and the block state of one reader call (one file).
struct reader_state {
  bool gap_pending = true;  // the next stored datum opens a new block
  std::array<double, reader_options::max_columns> add_const{};   // added to the raw value of column c
  std::array<double, reader_options::max_columns> mult_const{};  // then the value is multiplied by it
  std::array<double, reader_options::max_columns> extra_factor{};  // and by this (marker-line factors)
  double time_add_sec = 0.0;  // time correction stored with every datum, seconds
  // The reader asks "nmblocks>=nmblocks_max:" when the last place of the
  // block table is taken (the native format does; the marker-line format
  // asks only when a further block would open).
  bool ask_at_full_table = false;
  // The order of the epochs: what withdraws the datum stored last when the
  // next record shows that its date lies ahead of the records around it.
  bool gap_before_next = false;  // gap_pending before the reader's gap test of the next datum
  struct stored_last {
    bool withdrawable = false;  // stored, and nothing withdrawn since
    bool gap_before = false;    // a block was to open with it before its own gap test
    bool set_origin = false;    // it set t_origin
    int64_t line_nr = 0;
  } last;
  // A record left out as not after the first datum of the file (start of
  // the file: no datum before the first tells which of the two is wrong).
  bool early_left_out = false;
  double t_early = 0.0;
  int64_t line_early = 0;
  reader_state() {
    mult_const.fill(1.0);
    extra_factor.fill(1.0);
  }
};

// Where a reader is: the file, the line number and the text of the line;
// turns a field that cannot be read into the run-time error of the file.
struct reader_place {
  std::string file;  // name of the data file
  int64_t line_nr = 0;
  std::string_view text;
  [[noreturn]] void fail(std::string_view why) const;
  [[noreturn]] void fail_field(const fmt::read_error& e) const;
};

// Splits `text` with INPUT (unit 0) into the input line area; a number past
// the range of a double is a run-time input error naming the file, the line
// and the number (through `place`).
void split_line(run_context& ctx, const reader_place& place, std::string_view text);

// DATEPOCH with key 1 for the dates of a file, which come day after day:
// the hours of midnight of the last day are kept, and a date of the same
// day adds its hour, minute and second in the calendar's own order of
// operations, giving the calendar's value bit for bit.  The first date of a
// day goes through DATEPOCH itself (also for its date_range_error), and the
// day is kept only when the shortcut gives DATEPOCH's own value for it.
// As DATEPOCH, it replaces a two-digit year by its four-digit year.
class date_hours {
 public:
  double of(idate6_t& idate);

 private:
  bool kept_ = false;
  int32_t year_ = 0, month_ = 0, day_ = 0;  // the day as given
  int32_t year4_ = 0;                       // its four-digit year
  double midnight_ = 0.0;                   // its hours at 00:00
};

// Start of every reader: refuses more than 20 columns ("stop,raise
// nm_inp_columns_max in <stem>:", the run ends whatever the answer) and
// empties the counts of the arrays (store_datum sets the time correction of
// every datum it stores).
void start_reading(run_context& ctx, const reader_options& opt, file_arrays& fa, std::string_view stem);

// Hour selection: false when nhour_step > 0 and the hour is not a multiple of it.
bool hour_selected(const reader_options& opt, int32_t hour);

// Epoch order of a candidate datum at t (hours), called right before the
// reader's gap test and store_datum:
//   after: no datum is stored yet, or t lies after the epoch of the last
//     stored datum (by more than 1e-9 hour): the datum is stored;
//   left_out: t is not after it.  A datum at the same epoch or earlier would
//     make its window unevenly spaced, or a block look short enough to be
//     deleted with its good data: it is reported on the console and the run
//     log (file, line, both dates) and left out;
//   after_withdrawn: the last stored datum lies ahead of t while t follows
//     the datum stored before it (a date mistyped into the future): that
//     datum, not this one nor all the records after it, is the one out of
//     order.  It is withdrawn from the arrays and the block table (t_origin
//     and a block to open come back as they were before it), reported (file,
//     line, the three dates), and the candidate is stored.  The reader turns
//     its own output of the withdrawn datum into comments.
//   At the start of a file, where no datum stands before the first, the
//   first datum is withdrawn when two records after it lie before it and in
//   order (the first of them has been left out); the last record of a file
//   has no record after it and is kept.  A datum is withdrawn at most once
//   in a row: after a withdrawal the datum before it is not withdrawn.
enum class epoch_order { after, left_out, after_withdrawn };
epoch_order epoch_not_after_last(run_context& ctx, const reader_place& place, reader_state& st, file_arrays& fa,
                                 double t, double& t_origin);
inline epoch_order order_of_epoch(run_context& ctx, const reader_place& place, reader_state& st, file_arrays& fa,
                                  double t, double& t_origin) {
  st.gap_before_next = st.gap_pending;
  if (fa.nmdata_file < 1 || t > fa.thr(fa.nmdata_file) + 1.0e-9) return epoch_order::after;
  return epoch_not_after_last(ctx, place, st, fa, t, t_origin);
}

// Gap rule: true when no gap is pending, data are stored and the step from
// the last stored datum to t exceeds stepnogap by more than 1e-5 minute.
// Zero and negative steps are no gap.
bool is_time_gap(const reader_options& opt, const file_arrays& fa, const reader_state& st, double t);

// A time correction (seconds) is stored in hundredths of a second as a
// 32-bit integer: one whose hundredths do not fit (beyond 21474836.47 s), or
// that is not a number, is a run-time input error naming the file and the
// line of `place`.
void check_time_correction(const reader_place& place, double seconds);

// Stores the datum: opens a block when a gap is pending, corrects the values
// ((v + add_const) * mult_const * extra_factor), sets t_origin from the first
// datum when it is still unset, stores the time correction in hundredths
// (truncated toward zero) and adds the test waves to column 1.  A value that
// is no finite number (Inf, NaN) is a run-time input error naming the file
// and the line of `place`.  Returns the
// index of the datum, or 0 when the reading must end with nothing stored:
// a further block would not fit the table ("nmblocks>=nmblocks_max:"), the
// arrays are full, or one file's data reach their largest number
// (reader_options::max_data) and a further datum arrives, which is told on
// the console and the run log (file, line, limit) with the continue/stop
// question.
int32_t store_datum(run_context& ctx, const reader_options& opt, reader_state& st, file_arrays& fa, double t,
                    std::span<const double> raw, double& t_origin, const reader_place& place);

// The test-wave signal at epoch t for a file whose first datum is at t1:
// sum of amplit * cos((t - t1) * speed * pi/180).
double added_waves(const reader_options& opt, double t, double t1);

// Data limit after a datum: at nmdata_max " the data are restricted to:"
// with the count (a field of 8 digits) and the continue/stop question.  True
// when the reading must end.
bool data_limit_reached(run_context& ctx, const reader_options& opt, const file_arrays& fa);

}  // namespace qor

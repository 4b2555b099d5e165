// qor_out.dat: the data of a foreign format written once more in the native
// text format, in output folder (b), so that a later run reads them with the
// native reader.
//
// Layout: the header line (yyyymmdd hrmise, one " channelNN" per column and
// the reader's tail heads), a dated title line, the added test waves as
// comment lines, then command lines (">gap  ", ">time_add_sec  ") and one
// data line per stored datum in the reader's format, whose value repeat
// count "21" is replaced by the number of columns.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data_input/file_arrays.hpp"
#include "data_input/reader_options.hpp"
#include "shared/calendar.hpp"
#include "shared/files.hpp"
#include "shared/format.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Puts "qor_out.dat " into the output path buffer, reports the path on the
// run log and the console (">output file: ") and opens the file (mode
// "out").  Returns its unit.
int32_t OPEN_QOR_OUT(run_context& ctx);

// The header line (A,20(A,I2.2)): "yyyymmdd hrmise", " channel" and the
// number of each column, then `tail` (the heads of the reader's last fields).
void write_qor_out_header(run_context& ctx, int32_t unit, int32_t nm_columns, std::string_view tail);

// The dated title line "output in qor format ...".
void write_qor_out_title(run_context& ctx, int32_t unit);

// " Attention, added waves:" and one line (I4.2,F16.10) per wave with its
// number and speed; each wave line carries "*" in column 1 so that the
// native reader takes it for a comment.
void write_qor_out_waves(run_context& ctx, int32_t unit, const reader_options& opt);

// The tail fields of a data line for the epoch t (hours since 1900): the
// hours and the days since t_origin and the decimal year, the values that
// ABSHR_IN_YEARS gives, bit for bit, and with its date_range_error outside
// the calendar.  The calendar conversion of the decimal year is needed once
// per day of data: the first epoch of a day goes through ABSHR_IN_YEARS, and
// the year, the day of the year and the length of the year it lies in are
// kept; a later epoch of the same day (rounded to the second as the calendar
// rounds it) only adds its part of the day, which is the same on every day
// for the same second of the day and is kept per second.  The kept day is
// taken only after the shortcut has given the calendar's own value for that
// first epoch.
class tail_fields {
 public:
  void of(double t_origin, double t, double& thours, double& tdays, double& tyears);

 private:
  static constexpr int64_t no_day = INT64_MIN;
  int64_t day_ = no_day;  // day number (since 1900-01-01) kept, or no_day
  int32_t year_ = 0;
  int32_t day_of_year_ = 0;     // 0 on 1 January
  double days_in_year_ = 0.0;  // 365 or 366
  // The part of the day of each second of the day, (hour + minute / 60.0 +
  // second / 3600.0) / 24.0, filled as the seconds come (NaN: not yet).
  std::vector<double> day_fraction_;
};

// The data lines of the marker-line reader in qor_out.dat.  The reader
// hands over each datum (its date text, its stored values and its epoch);
// the tail fields and the line are made, and the lines written in blocks,
// on a second thread while the reader goes on with the next records: for a
// long record the writing of qor_out.dat costs as much as the reading.  A
// file of fewer records than one batch is written without a thread.
//
// Every other write on the file (a command line) goes through text(),
// which first writes all the lines handed over before it, so the file
// holds its lines in the order the reader gave them.  An error of the
// writing thread (a write error, an epoch outside the calendar) is thrown
// on the reader's thread at the next hand-over, text() or flush(); the
// lines after it are not written.  The reader flushes when it ends, also
// when it ends by an exception.
class qor_out_lines {
 public:
  qor_out_lines(run_context& ctx, int32_t unit, int32_t nm_columns);
  ~qor_out_lines();
  qor_out_lines(const qor_out_lines&) = delete;
  qor_out_lines& operator=(const qor_out_lines&) = delete;

  // One data line: the first 15 characters of the date text, the stored
  // values (nm_columns of them), the origin of the tail fields and the epoch.
  void add(std::string_view date_text, const double* values, double t_origin, double t) {
    // A full batch goes when the next line comes, so that the last line
    // handed over stays in hand (withdraw_last).
    if (filling_.n == batch_size) hand_over();
    const std::size_t k = filling_.n++;
    const std::size_t n = std::min<std::size_t>(15, date_text.size());
    char* const date = filling_.dates.data() + 15 * k;
    std::memcpy(date, date_text.data(), n);
    std::memset(date + n, ' ', 15 - n);
    std::memcpy(filling_.values.data() + ncol_ * k, values, ncol_ * sizeof(double));
    filling_.epochs[2 * k] = t_origin;
    filling_.epochs[2 * k + 1] = t;
  }
  // A line written at once, after the lines handed over before it.
  // Returns the byte offset at which it begins (-1 for a file without
  // positions).
  int64_t text(std::string_view t);
  // The last data line handed over (the datum stored last, withdrawn by the
  // reader) becomes a comment of the same length, and so does the line at
  // the byte offset gap_at (its ">gap" line) unless it is -1.
  void withdraw_last(int64_t gap_at);
  // Every line handed over written; the file's buffer flushed.
  void flush();

  static constexpr std::size_t batch_size = 8192;

 private:
  struct batch {
    std::vector<char> dates;     // 15 characters a line
    std::vector<double> values;  // nm_columns a line
    std::vector<double> epochs;  // t_origin and t of each line
    std::size_t n = 0;
  };
  void hand_over();
  void wait_idle(std::unique_lock<std::mutex>& lock);
  void rethrow_error();
  void write_batch(const batch& b);
  void writer_loop();

  unit_file& file_;
  std::size_t ncol_;
  // What each thread changes line by line lies on cache lines of its own.
  alignas(64) batch filling_;  // the reader's
  alignas(64) batch writing_;  // the writing thread's while busy_
  tail_fields tail_;
  std::string block_;
  // The last line written, and its byte offset (-1: none, or no positions).
  std::string last_line_;
  int64_t last_line_at_ = -1;
  alignas(64) std::mutex mutex_;
  std::condition_variable cv_;
  bool busy_ = false;
  bool stop_ = false;
  bool failed_ = false;  // sticky: after an error nothing more is written
  std::exception_ptr error_;
  std::thread writer_;
};

// A data line of qor_out.dat (with its '\n') as a comment of the same
// length, for a datum that was withdrawn: "*" in column 1 and the line
// after it, less one blank of its first run of two blanks (or its last
// character when it has none).
std::string commented_line(std::string_view line);

// The qor_out.dat lines of the datum a reader stored last, while it may
// still be withdrawn: the byte offsets of its ">gap" line (written for its
// own time gap, -1 for none) and of its data line, with the data line as
// written.  comment_out turns them into comments of the same length.
struct last_datum_lines {
  int64_t gap_at = -1;
  int64_t line_at = -1;
  std::string line;
  void comment_out(run_context& ctx, int32_t unit) const;
};

// One data line of the marker-line reader in qor_out.dat, with its '\n':
// (a15,NNf10.3,f12.3,f12.3,f13.6) of the date text (its first 15
// characters, blank-padded), the values, the hours and days since t_origin
// and the decimal year: the characters the format engine writes, field by
// field without the interpretation of the format text.
void append_dak_data_line(std::string& out, std::string_view date_text, std::span<const double> values,
                          double thours, double tdays, double tyears);

// A dated data line of qor_out.dat through the reader's data format: the
// date (six integers), the stored values of datum n and the tail fields
// thours, tdays and `last` (the decimal year or the minutes, as the
// reader's format has it).
// Returns the line written.
std::string write_dated_data_line(run_context& ctx, int32_t unit, const fmt::format& data_format,
                                  const idate6_t& date, const file_arrays& fa, int32_t n, double thours, double tdays,
                                  double last);

// The format text with the repeat count "21" of its value field replaced by
// n written with two digits: "(a15,21f10.3,...)" becomes "(a15,03f10.3,...)".
std::string patch_value_count(std::string_view format_text, int32_t n);

}  // namespace qor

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

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data_input/file_arrays.hpp"
#include "data_input/reader_options.hpp"
#include "shared/calendar.hpp"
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

// The data lines of qor_out.dat gathered into blocks of some 1 MiB, so that
// a file of millions of lines is written with few calls.  Every other write
// on the file (a command line) first writes the lines gathered before it.
// The reader flushes when it ends, also when it ends by an exception, so
// the file holds every line written before the end.
class qor_out_lines {
 public:
  qor_out_lines(run_context& ctx, int32_t unit) : ctx_(ctx), unit_(unit) { block_.reserve(block_size + 512); }
  // The block a data line is appended to; then line_done().
  std::string& block() { return block_; }
  void line_done() {
    if (block_.size() >= block_size) flush();
  }
  // A line written at once, after the lines gathered before it.
  void text(std::string_view t);
  void flush();

 private:
  static constexpr std::size_t block_size = std::size_t{1} << 20;  // above the stream buffer: written through
  run_context& ctx_;
  int32_t unit_;
  std::string block_;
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
void write_dated_data_line(run_context& ctx, int32_t unit, const fmt::format& data_format, const idate6_t& date,
                           const file_arrays& fa, int32_t n, double thours, double tdays, double last);

// The format text with the repeat count "21" of its value field replaced by
// n written with two digits: "(a15,21f10.3,...)" becomes "(a15,03f10.3,...)".
std::string patch_value_count(std::string_view format_text, int32_t n);

}  // namespace qor

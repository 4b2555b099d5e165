// qor_out.dat, the native text output of the converting readers.

#include "data_input/qor_out.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/format_fast.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

int32_t OPEN_QOR_OUT(run_context& ctx) {
  static const fmt::format report("(A,A)");
  put_at(ctx.fname_out, ctx.nr_fname_pos, "qor_out.dat ");
  const std::string path = pad(ctx.fname_out, 80);
  WRITE(ctx, 7, report, ">output file: ", path);
  WRITE(ctx, 6, report, ">output file: ", path);
  return OPEN(ctx, "out", ctx.fname_out);
}

void write_qor_out_header(run_context& ctx, int32_t unit, int32_t nm_columns, std::string_view tail) {
  static const fmt::format header("(A,20(A,I2.2))");
  std::vector<fmt::item> items;
  items.emplace_back("yyyymmdd hrmise");
  for (int32_t c = 1; c <= nm_columns; ++c) {
    items.emplace_back(" channel");
    items.emplace_back(static_cast<int>(c));
  }
  items.emplace_back(tail);
  WRITE(ctx, unit, header, std::span<const fmt::item>(items));
}

void write_qor_out_title(run_context& ctx, int32_t unit) { TEXT_DATE(ctx, "output in qor format:", unit); }

void write_qor_out_waves(run_context& ctx, int32_t unit, const reader_options& opt) {
  static const fmt::format title("(A)");
  static const fmt::format wave("(I4.2,F16.10)");
  if (opt.nm_artif_w <= 0) return;
  WRITE(ctx, unit, title, " Attention, added waves:");
  for (int32_t k = 1; k <= opt.nm_artif_w; ++k) {
    std::string line = fmt::write(wave, static_cast<int>(k), opt.wangv_artif_w[static_cast<std::size_t>(k - 1)]);
    line[0] = '*';  // I4.2 leaves column 1 blank for fewer than 1000 waves
    write_text(ctx, unit, line);
  }
}

namespace {

// The epoch rounded to the second as the calendar rounds it (whole hours
// truncated toward zero, the fraction rounded to whole seconds, half a
// second up), in seconds since 1900-01-01 00:00.  For |thr| < 1e9 the
// integer conversions give trunc and floor exactly.
int64_t calendar_seconds(double thr) {
  const int64_t h = static_cast<int64_t>(thr);
  const double f = thr - static_cast<double>(h);
  const double y = f * 3600.0 + 0.5;
  int64_t rounded = static_cast<int64_t>(y);
  if (static_cast<double>(rounded) > y) --rounded;  // floor of a negative y
  return h * 3600 + rounded;
}

int64_t day_of(int64_t s) { return (s >= 0 ? s : s - 86399) / 86400; }  // floor

// second / 3600.0 for the seconds of a minute, as the calendar divides.
const std::array<double, 60>& second_parts() {
  static const std::array<double, 60> parts = [] {
    std::array<double, 60> p{};
    for (int32_t s = 0; s < 60; ++s) p[static_cast<std::size_t>(s)] = s / 3600.0;
    return p;
  }();
  return parts;
}

// The decimal year from the day and the seconds of the epoch, in the
// calendar's own order of operations:
//   year + (day_of_year + (hour + minute / 60.0 + second / 3600.0) / 24.0) / days_in_year.
double decimal_year(int32_t year, int32_t day_of_year, double days_in_year, int64_t sec_of_day) {
  const int32_t hour = static_cast<int32_t>(sec_of_day / 3600);
  const int32_t minute = static_cast<int32_t>(sec_of_day % 3600 / 60);
  const int32_t second = static_cast<int32_t>(sec_of_day % 60);
  const double day_part = day_of_year + (hour + minute / 60.0 + second / 3600.0) / 24.0;
  return year + day_part / days_in_year;
}

}  // namespace

// tail_fields::of: thours = t - t_origin, tdays = thours / 24, and the
// decimal year of t_origin + thours (which may differ from t in its last
// bit).  Both epochs must fall on the kept day for the shortcut; the part
// of the day comes from the table of the seconds of the day.
void tail_fields::of(double t_origin, double t, double& thours, double& tdays, double& tyears) {
  thours = t - t_origin;
  tdays = thours / 24.0;
  const double thr = t_origin + thours;
  if (day_ != no_day && std::fabs(thr) < 1.0e9 && std::fabs(t) < 1.0e9) {
    const int64_t s = calendar_seconds(thr);
    if (day_of(s) == day_ && (t == thr || day_of(calendar_seconds(t)) == day_)) {
      const auto sec_of_day = static_cast<std::size_t>(s - day_ * 86400);
      double& fraction = day_fraction_[sec_of_day];
      if (std::isnan(fraction)) {
        const int32_t hour = static_cast<int32_t>(sec_of_day / 3600);
        const int32_t minute = static_cast<int32_t>(sec_of_day % 3600 / 60);
        fraction = (hour + minute / 60.0 + second_parts()[sec_of_day % 60]) / 24.0;
      }
      const double day_part = day_of_year_ + fraction;
      tyears = year_ + day_part / days_in_year_;
      return;
    }
  }
  // A new day: the calendar itself, then the day kept when the shortcut
  // gives the same decimal year.
  idate6_t d{};
  double tminutes = 0.0;
  ABSHR_IN_YEARS(t_origin, t, tyears, d, thours, tdays, tminutes);
  day_ = no_day;
  if (!(std::fabs(thr) < 1.0e9 && std::fabs(t) < 1.0e9)) return;
  idate6_t date{};
  double thr_date = thr;
  DATEPOCH(-1, date, thr_date);
  idate6_t jan1 = {date[0], 1, 1, 0, 0, 0};
  idate6_t dec31 = {date[0], 12, 31, 0, 0, 0};
  double h_jan1 = 0.0, h_dec31 = 0.0;
  DATEPOCH(1, jan1, h_jan1);
  DATEPOCH(1, dec31, h_dec31);
  const int64_t s = calendar_seconds(thr);
  const int64_t day = day_of(s);
  const int64_t first = static_cast<int64_t>(h_jan1 / 24.0);  // whole days: exact
  const int32_t day_of_year = static_cast<int32_t>(day - first);
  const double days_in_year = static_cast<double>(static_cast<int64_t>(h_dec31 / 24.0) - first + 1);
  if (day_of(calendar_seconds(t)) != day) return;
  if (decimal_year(date[0], day_of_year, days_in_year, s - day * 86400) != tyears) return;
  if (day_fraction_.empty()) day_fraction_.assign(86400, std::nan(""));
  day_ = day;
  year_ = date[0];
  day_of_year_ = day_of_year;
  days_in_year_ = days_in_year;
}

qor_out_lines::qor_out_lines(run_context& ctx, int32_t unit, int32_t nm_columns)
    : file_(ctx.file(unit)), ncol_(static_cast<std::size_t>(nm_columns)) {
  for (batch* b : {&filling_, &writing_}) {
    b->dates.resize(15 * batch_size);
    b->values.resize(ncol_ * batch_size);
    b->epochs.resize(2 * batch_size);
  }
}

qor_out_lines::~qor_out_lines() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  writer_.join();
}

// The lines of one batch made and written in one block.
void qor_out_lines::write_batch(const batch& b) {
  block_.clear();
  const char* const dates = b.dates.data();
  const double* const values = b.values.data();
  const double* const epochs = b.epochs.data();
  const std::size_t ncol = ncol_;
  std::size_t last_start = 0;
  for (std::size_t k = 0; k < b.n; ++k) {
    double thours = 0.0, tdays = 0.0, tyears = 0.0;
    tail_.of(epochs[2 * k], epochs[2 * k + 1], thours, tdays, tyears);
    last_start = block_.size();
    append_dak_data_line(block_, std::string_view(dates + 15 * k, 15),
                         std::span<const double>(values + ncol * k, ncol), thours, tdays, tyears);
  }
  if (b.n == 0) return;
  const int64_t at = file_.text_offset();
  file_.write_text(block_, static_cast<int64_t>(b.n));
  last_line_.assign(block_, last_start);
  last_line_at_ = at < 0 ? -1 : at + static_cast<int64_t>(last_start);
}

void qor_out_lines::writer_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [&] { return busy_ || stop_; });
    if (!busy_) return;
    lock.unlock();
    try {
      if (!failed_) write_batch(writing_);
    } catch (...) {
      lock.lock();
      error_ = std::current_exception();
      failed_ = true;
      lock.unlock();
    }
    lock.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

void qor_out_lines::wait_idle(std::unique_lock<std::mutex>& lock) {
  cv_.wait(lock, [&] { return !busy_; });
}

void qor_out_lines::rethrow_error() {
  if (!error_) return;
  std::exception_ptr e = error_;
  error_ = nullptr;
  std::rethrow_exception(e);
}

// The full batch goes to the writing thread (started with the first one),
// once it has written the one before.  After an error nothing more goes.
void qor_out_lines::hand_over() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_idle(lock);
    if (failed_) {
      filling_.n = 0;
      rethrow_error();
      return;
    }
    std::swap(filling_, writing_);
    filling_.n = 0;
    busy_ = true;
  }
  if (!writer_.joinable()) writer_ = std::thread([this] { writer_loop(); });
  cv_.notify_all();
}

void qor_out_lines::flush() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_idle(lock);
    rethrow_error();
  }
  // The writing thread is idle: the last lines are written here.
  if (filling_.n > 0 && !failed_) {
    try {
      write_batch(filling_);
    } catch (...) {
      failed_ = true;
      filling_.n = 0;
      throw;
    }
  }
  filling_.n = 0;
}

int64_t qor_out_lines::text(std::string_view t) {
  flush();
  const int64_t at = file_.text_offset();
  file_.write_text(t);
  return at;
}

void qor_out_lines::withdraw_last(int64_t gap_at) {
  if (filling_.n > 0) {
    // Still in hand: it is written as a comment in its place.
    const std::size_t k = --filling_.n;
    double thours = 0.0, tdays = 0.0, tyears = 0.0;
    tail_fields tail;
    tail.of(filling_.epochs[2 * k], filling_.epochs[2 * k + 1], thours, tdays, tyears);
    std::string line;
    append_dak_data_line(line, std::string_view(filling_.dates.data() + 15 * k, 15),
                         std::span<const double>(filling_.values.data() + ncol_ * k, ncol_), thours, tdays, tyears);
    flush();
    if (gap_at >= 0) file_.overwrite_text(gap_at, "*");
    file_.write_text(commented_line(line));
    return;
  }
  // Written already (a command line came after it).
  flush();
  if (gap_at >= 0) file_.overwrite_text(gap_at, "*");
  if (last_line_at_ >= 0) file_.overwrite_text(last_line_at_, commented_line(last_line_));
}

std::string commented_line(std::string_view line) {
  std::string out = "*";
  const bool end = !line.empty() && line.back() == '\n';
  const std::string_view text = end ? line.substr(0, line.size() - 1) : line;
  const auto two = text.find("  ");
  if (two != std::string_view::npos) {
    out.append(text.substr(0, two));
    out.append(text.substr(two + 1));
  } else {
    out.append(text.substr(0, text.empty() ? 0 : text.size() - 1));
  }
  if (end) out += '\n';
  return out;
}

void last_datum_lines::comment_out(run_context& ctx, int32_t unit) const {
  unit_file& file = ctx.file(unit);
  if (gap_at >= 0) file.overwrite_text(gap_at, "*");
  if (line_at >= 0) file.overwrite_text(line_at, commented_line(line));
}

void append_dak_data_line(std::string& out, std::string_view date_text, std::span<const double> values,
                          double thours, double tdays, double tyears) {
  const std::string_view date = date_text.substr(0, 15);
  const std::size_t at = out.size();
  const std::size_t len = 15 + 10 * values.size() + 12 + 12 + 13 + 1;
  out.append(len, ' ');  // the blanks of every field; the numbers go over them
  char* p = out.data() + at;
  std::memcpy(p + 15 - date.size(), date.data(), date.size());  // A15 right-justifies a shorter text
  p += 15;
  bool done = true;
  for (const double v : values) {
    done = done && fmt::fixed_into_blank_field<3>(p, v, 10);
    p += 10;
  }
  done = done && fmt::fixed_into_blank_field<3>(p, thours, 12) && fmt::fixed_into_blank_field<3>(p + 12, tdays, 12) &&
         fmt::fixed_into_blank_field<6>(p + 24, tyears, 13);
  p[37] = '\n';
  if (done) return;
  // A value the short way does not decide: the whole line field by field
  // through the engine's F edit.
  out.resize(at + 15);
  for (const double v : values) fmt::append_fixed(out, v, 10, 3);
  fmt::append_fixed(out, thours, 12, 3);
  fmt::append_fixed(out, tdays, 12, 3);
  fmt::append_fixed(out, tyears, 13, 6);
  out += '\n';
}

std::string write_dated_data_line(run_context& ctx, int32_t unit, const fmt::format& data_format,
                                  const idate6_t& date, const file_arrays& fa, int32_t n, double thours, double tdays,
                                  double last) {
  std::vector<fmt::item> items;
  items.reserve(static_cast<std::size_t>(fa.nm_columns) + 9);
  for (const int32_t e : date) items.emplace_back(static_cast<int>(e));
  for (int32_t c = 1; c <= fa.nm_columns; ++c) items.emplace_back(fa.value(n, c));
  items.emplace_back(thours);
  items.emplace_back(tdays);
  items.emplace_back(last);
  std::string out;
  fmt::write(out, data_format, items);
  write_text(ctx, unit, out);
  return out;
}

std::string patch_value_count(std::string_view format_text, int32_t n) {
  static const fmt::format two_digits("(I2.2)");
  std::string text(format_text);
  const auto at = text.find("21");
  if (at == std::string::npos) throw std::invalid_argument("format " + text + " has no repeat count 21");
  const fmt::item count[] = {fmt::item(static_cast<int>(n))};
  text.replace(at, 2, fmt::write_internal(two_digits, 2, count));
  return text;
}

}  // namespace qor

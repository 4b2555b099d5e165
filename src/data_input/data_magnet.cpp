// DATA_MAGNET: converts a yearly series of files of daily records with 24
// hourly values of the field components X, Y and Z into qor_out.dat, and
// then ends the run with the "stop end of magnet-format:" question.
//
// Record (3X,2I2,A1,I2,I10,24I4): two-digit year (80 and later 19xx,
// earlier 20xx), month, component letter X, Y or Z, day, base value, 24
// hourly values (9999: missing).  Value of hour h: (base - offset) * 1000 +
// hourly value with the offsets 230 (X), 8 (Y), 390 (Z); a base of 400 is
// taken as 391; a missing value gives the marker 9999999.  Epoch of hour h:
// the day at 00:00 plus h - 1 hours.
//
// A file holds periods: the day records of X, then those of Y for the same
// days, then those of Z.  The per-file arrays buffer one period (column c
// for component c); when the Z records of a period are complete, every hour
// with all three values is written (I4,2I2.2,1X,3I2.2,3F10.0,2F12.3) with
// its hours and days since t_origin, and each run of incomplete hours is
// replaced by one ">gap" line.  The Z record of 31 December ends a file
// (as do 10000 records, after the Z period read so far has been written);
// the next file's name carries the next year in
// characters 19 to 22 of the name of the first file, which is taken as the
// file of 1984; the series ends with 2002.
//
// The header line of qor_out.dat is the native one, so that the native
// reader finds its date columns; the title is a comment.  When the run is
// continued at the final question the reader returns no data (the arrays
// were only the buffer of a period).
//
// A name shorter than 22 characters holds no year to replace: the series
// then ends after its first file, with a message.
//
// A record shorter than its 116 columns reads as if padded with blanks (the
// hours it does not reach are 0).
//
// Errors: a letter other than X, Y, Z, a field that cannot be read, a date
// outside the calendar, a period longer than the arrays, a period whose X,
// Y and Z records are not for the same days and a file that ends before its
// Z record of 31 December are run-time input errors naming the file, the
// line and the text; a
// missing next-year file is the missing-file error of OPEN (qor_out.dat is
// flushed before).  Fewer than 3 columns are refused with a message
// (planned end).

#include <array>
#include <string>
#include <vector>

#include "data_input/qor_out.hpp"
#include "data_input/reader_rules.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t max_records = 10000;   // records read from one file at most
constexpr int32_t max_files = 19;        // 1984 .. 2002
constexpr int32_t first_year = 1984;     // the year taken for the first file
constexpr int32_t last_year = 2002;
constexpr int32_t missing_hour = 9999;   // missing hourly value
constexpr double missing_value = 9999999.0;

// Offsets of the base values of X, Y and Z.
constexpr std::array<int32_t, 3> base_offset = {230, 8, 390};

// One day record of one component.
struct magnet_record {
  int32_t year = 0, month = 0, day = 0, base = 0;
  std::string letter = std::string(1, ' ');
  std::array<int32_t, 24> hourly{};
};

// Value of hour h (1..24) of a record of component c (1..3).
double hour_value(const magnet_record& r, int32_t c, int32_t h) {
  const int32_t v = r.hourly[static_cast<std::size_t>(h - 1)];
  if (v == missing_hour) return missing_value;
  const int32_t base = r.base == 400 ? 391 : r.base;
  return static_cast<double>((base - base_offset[static_cast<std::size_t>(c - 1)]) * 1000 + v);
}

}  // namespace

void DATA_MAGNET(run_context& ctx, const reader_options&, int32_t unit, file_arrays& fa, double& t_origin) {
  static const fmt::format record_format("(3X,2I2,A1,I2,I10,24I4)");
  static const fmt::format line_format("(I4,2I2.2,1X,3I2.2,3F10.0,2F12.3)");
  static const fmt::format name_log("(A)");
  static const fmt::format name_console("(1X,A)");
  static const fmt::format file_line("(2A)");
  static const fmt::format year_field("(I4)");
  static const std::string tail = "      thours       tdays";

  ctx.dname = pad(ctx.dname, 80);
  WRITE(ctx, 7, name_log, ctx.dname);
  WRITE(ctx, 6, name_console, ctx.dname);
  fa.nmdata_file = 0;
  fa.nmblocks_file = 0;
  std::fill(fa.file_itime.begin(), fa.file_itime.end(), 0);
  const int32_t ncol = fa.nm_columns;
  if (ncol < 3) {
    const std::string msg = " the magnet format has the three columns X, Y and Z, but nm_inp_columns is " +
                            std::to_string(ncol) + " (data file " + std::string(name_before_blank(ctx.dname)) + ")";
    write_line(ctx, 6, msg);
    write_line(ctx, 7, msg);
    stop_run(ctx);
  }

  const int32_t qunit = OPEN_QOR_OUT(ctx);
  write_qor_out_header(ctx, qunit, ncol, tail);
  write_line(ctx, 7, " input magnet-format");
  write_line(ctx, 6, " input magnet-format");
  TEXT_DATE(ctx, "*output in qor format:", qunit);
  write_qor_out_header(ctx, qunit, ncol, tail);

  auto announce = [&]() {
    const std::string shown = ctx.dname.substr(0, 40);
    WRITE(ctx, 7, file_line, ">input formatted data file: ", shown);
    WRITE(ctx, 6, file_line, ">input formatted data file: ", shown);
  };
  announce();

  magnet_record r;
  std::vector<fmt::target> targets;
  targets.emplace_back(&r.year);
  targets.emplace_back(&r.month);
  targets.emplace_back(&r.letter, 1);
  targets.emplace_back(&r.day);
  targets.emplace_back(&r.base);
  for (int32_t& h : r.hourly) targets.emplace_back(&h);

  std::string line, out;
  bool gap_written = false;  // a ">gap" stands for the present run of incomplete hours
  reader_place place;

  // The days (epochs at 00:00) of the records of each component in the
  // present period: the three must agree, or the values of one hour would
  // come from different days.
  std::array<std::vector<double>, 3> days_of;

  // The collected period (the rows of its Z records) into qor_out.dat.
  auto write_period = [&](int32_t rows) {
    if (days_of[0] != days_of[2] || days_of[1] != days_of[2])
      place.fail("the X, Y and Z records of the period that ends here are not for the same days");
    for (int32_t k = 1; k <= rows; ++k) {
      if (fa.value(k, 1) == missing_value || fa.value(k, 2) == missing_value || fa.value(k, 3) == missing_value) {
        if (!gap_written) write_text(ctx, qunit, ">gap\n");
        gap_written = true;
        continue;
      }
      double t = fa.thr(k);
      idate6_t d{};
      DATEPOCH(-1, d, t);  // an epoch of a record that was read: within the calendar
      const double thours = t - t_origin;
      const fmt::item items[] = {d[0], d[1], d[2], d[3], d[4], d[5], fa.value(k, 1), fa.value(k, 2), fa.value(k, 3),
                                 thours, thours / 24.0};
      out.clear();
      fmt::write(out, line_format, items);
      write_text(ctx, qunit, out);
      gap_written = false;
    }
  };

  for (int32_t year_counter = first_year;; ++year_counter) {
    place = reader_place{ctx.file(unit).name(), 0, {}};
    int32_t previous = 0;  // component of the records collected last
    int32_t rows = 0;      // hours collected for it
    for (int32_t nrec = 1;; ++nrec) {
      if (nrec > max_records) {
        // The record limit cuts the file: the Z period collected so far is written.
        if (previous == 3) write_period(rows);
        break;
      }
      if (!read_record(ctx, unit, line)) {
        place.text = "";
        place.fail("the file ends after " + std::to_string(place.line_nr) +
                   " records, before the Z record of 31 December");
      }
      ++place.line_nr;
      place.text = line;
      // A record shorter than its 116 columns reads blanks (0) in the
      // fields it does not reach.
      try {
        fmt::read(record_format, line, targets);
      } catch (const fmt::read_error& e) {
        place.fail_field(e);
      }
      const auto at = std::string_view("XYZ").find(r.letter[0]);
      if (at == std::string_view::npos) place.fail("the component letter \"" + r.letter + "\" is not X, Y or Z");
      const int32_t c = static_cast<int32_t>(at) + 1;
      const bool end_of_year = c == 3 && r.month == 12 && r.day == 31;

      if (c != previous) {
        if (previous == 3) write_period(rows);
        previous = c;
        rows = 0;
        days_of[static_cast<std::size_t>(c - 1)].clear();
      }

      // The 24 hours of the record.
      idate6_t d{r.year >= 80 ? 1900 + r.year : 2000 + r.year, r.month, r.day, 0, 0, 0};
      double t0 = 0.0;
      try {
        DATEPOCH(1, d, t0);
      } catch (const date_range_error& e) {
        place.fail(e.what());
      }
      if (rows + 24 > fa.nmdata_dim)
        place.fail("the period of component " + r.letter + " holds more than nmdata_max = " +
                   std::to_string(fa.nmdata_dim) + " hours");
      days_of[static_cast<std::size_t>(c - 1)].push_back(t0);
      for (int32_t h = 1; h <= 24; ++h) {
        ++rows;
        fa.value(rows, c) = hour_value(r, c, h);
        fa.thr(rows) = t0 + static_cast<double>(h - 1);
        if (IGELE(t_origin, t_not_set) == 0) t_origin = fa.thr(rows);
      }

      // After the Z record of 31 December its period is written and the file is done.
      if (end_of_year) {
        write_period(rows);
        break;
      }
    }
    CLOSE(ctx, unit);
    if (year_counter == last_year || year_counter - first_year + 1 >= max_files) break;
    if (name_before_blank(ctx.dname).size() < 22) {
      const std::string msg = " the data file name " + std::string(name_before_blank(ctx.dname)) +
                              " has no year in its characters 19 to 22: no further yearly file is read";
      write_line(ctx, 6, msg);
      write_line(ctx, 7, msg);
      break;
    }
    const fmt::item next_year[] = {year_counter + 1};
    ctx.dname.replace(18, 4, fmt::write_internal(year_field, 4, next_year));
    announce();
    ctx.file(qunit).flush();  // complete on disk should the next file be missing
    unit = OPEN(ctx, "inp", ctx.dname);
  }
  STG(ctx, "stop end of magnet-format:");
}

}  // namespace qor

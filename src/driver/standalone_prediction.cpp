// The stand-alone prediction from all_tides.dat into predicted.dat.

#include "driver/standalone_prediction.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/format.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/number_words.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr double deg2rad = 3.141592653589793 / 180.0;

// A message on the console and in the run log, both with the leading blank
// of the text.
void message(run_context& ctx, const std::string& text) {
  static const fmt::format f("(A)");
  WRITE(ctx, 6, f, text);
  WRITE(ctx, 7, f, text);
}

// A row as all_tides_out.dat writes it, (I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4):
// its running number in columns 1-5 and the "-" of the Doodson code in
// column 10.
bool is_layout_row(std::string_view line) {
  if (line.size() < 10 || line[9] != '-') return false;
  const std::string_view nr = line.substr(0, 5);
  const std::size_t first = nr.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  for (std::size_t k = first; k < nr.size(); ++k)
    if (nr[k] < '0' || nr[k] > '9') return false;
  return true;
}

// The species of a frequency in cycles per day: int(x + 0.5), computed as
// (15 x + 7.5) / 15 and truncated.
double species_of(double cpd) { return std::trunc((15.0 * cpd + 7.5) / 15.0); }

// Where a line of the table stands, for messages.
std::string where(run_context& ctx, int32_t unit) {
  return unit_name(ctx, unit) + ", line " + std::to_string(ctx.file(unit).record_number());
}

// The path of a file of output folder (b): the output path buffer with the
// name put at the file-name position (the rest of the buffer blank), as
// open_in_folder_b leaves it; the path ends before its first blank.
std::string path_in_folder_b(run_context& ctx, std::string_view name_with_blank) {
  const std::size_t from = static_cast<std::size_t>(std::max(ctx.nr_fname_pos, 1) - 1);
  put_at(ctx.fname_out, ctx.nr_fname_pos,
         pad(name_with_blank, ctx.fname_out.size() > from ? ctx.fname_out.size() - from : 0));
  return std::string(name_before_blank(ctx.fname_out));
}

// A table that gives no wave (missing, or without a wave row): where it was
// looked for, a file of that name in the working folder when there is one
// (it is not the one read), and the continue/stop question.
void no_wave_in_table(run_context& ctx, const std::string& path, bool missing) {
  if (missing) {
    message(ctx, " the table all_tides.dat is missing: it was looked for in output folder (b) as " + path);
  } else {
    message(ctx, " the table " + path + " holds no wave");
  }
  std::error_code ec;
  const std::filesystem::path here("all_tides.dat");
  if (std::filesystem::is_regular_file(here, ec) &&
      (missing || !std::filesystem::equivalent(here, std::filesystem::path(host_path(path)), ec)))
    message(ctx, " a file all_tides.dat stands in the working folder; the table is read from output folder (b)");
  STG(ctx, "the prediction is the drift constant at every step:");
}

}  // namespace

bool prediction_step(double x3, std::string_view w1, double& step_hours) {
  if (x3 < 0.0) return false;
  double step = starts_with(w1, "MIN") ? x3 / 60.0 : x3;
  if (step == 0.0) step = 1.0;
  step_hours = step;
  return true;
}

all_tides_table READ_ALL_TIDES(run_context& ctx, common_options& com, int32_t unit) {
  static const fmt::format echo("(1X,A)");
  static const fmt::format columns("(20X,F13.0,13X,F12.0,10X,F9.0)");
  all_tides_table table;
  const input_line_area& in = ctx.in;
  while (static_cast<int32_t>(table.waves.size()) < all_tides_waves_max) {
    const int32_t first = INPUT(ctx, unit);
    if (first == end_of_input && in.nm_numbers == 0 && in.nm_words == 0) break;
    const std::string_view line = in.line;
    WRITE(ctx, 6, echo, line.substr(0, 30));
    // A value INPUT cannot read as a number (Inf, NaN, an exponent, digits
    // beyond the cut of the line) would shift the numbers of a row or read
    // as 0: refused in every line the table may use.
    if (in.nm_numbers > 0 || is_layout_row(line) || contains(line, "drift constant"))
      refuse_unread_numbers(in, where(ctx, unit));

    if (contains(line, "drift constant")) {
      table.drift_constant = in.nm_numbers > 0 ? in.rval[0] : 0.0;
      STGPR(ctx, "drift_last:", table.drift_constant);
      continue;
    }

    double cpd = 0.0, amplitude = 0.0, phase_deg = 0.0;
    if (is_layout_row(line)) {
      const fmt::target t[] = {&cpd, &amplitude, &phase_deg};
      READ_INTERNAL(line, columns, t, where(ctx, unit));
    } else if (in.nm_numbers == 4) {
      idate6_t d{in.ival[0], in.ival[1], in.ival[2], in.ival[3], 0, 0};
      STGPI3(ctx, "idate:", d[0], d[1], d[2]);
      double thr = 0.0;
      try {
        DATEPOCH(1, d, thr);
      } catch (const date_range_error& e) {
        throw io_error(where(ctx, unit) + ": the time origin is no date of the calendar (" + e.what() + ") in \"" +
                       std::string(rtrim(line)) + "\"");
      }
      com.t_origin = thr;
      table.origin_read = true;
      continue;
    } else if (in.nm_numbers < 5) {
      continue;  // a heading, a band line, a blank line: not a wave
    } else {
      cpd = in.rval[1];
      amplitude = in.rval[3];
      phase_deg = in.rval[5];
    }

    if (com.nr_species_shallow_min >= 0) {
      const double m = species_of(cpd);
      if (m < com.nr_species_shallow_min || m > com.nr_species_shallow_max) continue;
    }
    table.waves.push_back({15.0 * cpd * deg2rad, amplitude, phase_deg * deg2rad});
  }
  return table;
}

double all_tides_signal(const all_tides_table& table, double h) {
  double s = table.drift_constant;
  for (const all_tides_wave& w : table.waves) s += w.amplitude * std::cos(h * w.speed + w.phase);
  return s;
}

void STANDALONE_PREDICTION(run_context& ctx, option_state& st, double step) {
  static const fmt::format text("(A)");
  static const fmt::format row("(I4,2I2.2,I3.2,2I2.2,F12.2,F12.3,F13.6)");
  common_options& com = st.com;
  options_record& rec = st.rec;

  // The table is read, never created: a missing one is told, with the
  // continue/stop question, and gives no wave.
  const std::string table_path = path_in_folder_b(ctx, "all_tides.dat ");
  std::error_code ec;
  const bool table_missing = !std::filesystem::exists(std::filesystem::path(host_path(table_path)), ec);
  all_tides_table table;
  if (!table_missing) table = READ_ALL_TIDES(ctx, com, OPEN(ctx, "inp", ctx.fname_out));
  if (table.waves.empty()) no_wave_in_table(ctx, table_path, table_missing);

  const int32_t unit_pred = open_in_folder_b(ctx, "predicted.dat ");
  WRITE(ctx, unit_pred, text, "yyyymmdd hhmisc      thours       tdays  pred_signal");
  TEXT_DATE(ctx, "Predicted signal by using file all_tides.dat:", unit_pred);

  // The steps: from thr_pred1 every `step` hours, not beyond thr_pred2.
  const double t1 = com.thr_pred1, t2 = com.thr_pred2;
  bool predict = true;
  if (!table.waves.empty() && IGELE(com.t_origin, t_not_set) == 0) {
    // Without an origin the phases of the table have nothing to refer to.
    message(ctx, " it is necessary to use >TIME ORIGIN:");
    STG(ctx, "stop:");
    message(ctx, " no time origin: no step is predicted");
    predict = false;
  }
  const double nm_max = predict ? (t2 - t1 + step) / step + 0.5 : 0.0;
  if (predict && IGELE(t2, t1) < 0) {
    message(ctx, " the prediction interval ends before it begins: no step is predicted");
    predict = false;
  }
  if (predict && nm_max > static_cast<double>(standalone_steps_max) + 1.0) {
    message(ctx, " the prediction interval holds more than " + std::to_string(standalone_steps_max) +
                     " steps: no step is predicted");
    predict = false;
  }
  if (predict) {
    for (double t : {t1, t2}) {
      idate6_t d{};
      try {
        DATEPOCH(-1, d, t);
      } catch (const date_range_error&) {
        message(ctx, " the prediction interval lies outside the calendar (1848-2052): no step is predicted");
        predict = false;
        break;
      }
    }
  }

  // The hours of predicted.dat count from the time origin, or, when no
  // origin is set (a table without waves and no code 1), from the first
  // step: the origin's "not set" value would give hours of 9.0e9.
  const double origin = IGELE(com.t_origin, t_not_set) == 0 ? t1 : com.t_origin;
  std::vector<double> epochs(1, 0.0), values(1, 0.0);
  if (predict) {
    const auto nm = static_cast<int32_t>(nm_max);
    epochs.reserve(static_cast<std::size_t>(nm) + 1);
    values.reserve(static_cast<std::size_t>(nm) + 1);
    for (int32_t k = 1; k <= nm; ++k) {
      double t = t1 + static_cast<double>(k - 1) * step;
      if (IGELE(t, t2) > 0) break;
      const double h = t - origin;
      const double s = all_tides_signal(table, h);
      epochs.push_back(t);
      values.push_back(s);
      idate6_t d{};
      DATEPOCH(-1, d, t);
      WRITE(ctx, unit_pred, row, d[0], d[1], d[2], d[3], d[4], d[5], h, h / 24.0, s);
    }
  }
  rec.nsteps_pred = static_cast<int32_t>(epochs.size()) - 1;
  rec.pred_epochs = std::move(epochs);
  rec.pred_values = std::move(values);

  double sec = 0.0;
  TIMESEC(ctx, ">end of the prediction:", sec, 6);
  STG(ctx, "stop predicted signal in file predicted.dat:");
}

}  // namespace qor

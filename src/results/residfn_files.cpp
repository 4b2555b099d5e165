// residfn_NN.dat and drift.dat: headings, headers and rows.

#include "results/residfn_files.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// The items of a row: date, the three times, the values.
std::vector<fmt::item> row_items(const window_time& t, std::span<const double> values) {
  // Nine slots for the fixed part of every row: the six date fields of idate6_t, then tyears,
  // tdays and thours; the values follow in their given order.
  std::vector<fmt::item> items;
  items.reserve(9 + values.size());
  for (const int32_t d : t.date) items.emplace_back(d);
  items.emplace_back(t.tyears);
  items.emplace_back(t.tdays);
  items.emplace_back(t.thours);
  for (const double v : values) items.emplace_back(v);
  return items;
}

// The band heading of residfn_NN.dat: the run-time format
// "(a,48(f6.1,4h_cpd),a)" with 48 replaced by the number of band heads.
void write_band_heading(run_context& ctx, int32_t unit, const char* times, std::span<const double> freq_bands,
                        int32_t nm_head_bands, bool msd_interv) {
  char count[8];
  // The repeat count goes into the run-time format as two digits, clamped to 0..99 so it always
  // fits the 8-byte buffer; for 12 band heads the format becomes "(a,12(f6.1,4h_cpd),a)".
  std::snprintf(count, sizeof count, "%02d", std::clamp(nm_head_bands, 0, 99));
  const fmt::format f(concat({"(a,", count, "(f6.1,4h_cpd),a)"}));
  std::vector<fmt::item> items{fmt::item(times)};
  // Dividing by 15 turns the band frequency into cycles per day, so a band at 30 is headed
  // 2.0_cpd.
  for (int32_t b = 1; b <= nm_head_bands; ++b) items.emplace_back(freq_bands[static_cast<std::size_t>(b - 1)] / 15.0);
  // With interval weights the heading gets one more column for the window noise that ends each
  // row.
  if (msd_interv) items.emplace_back("  MSD-interv");
  WRITE(ctx, unit, f, std::span<const fmt::item>(items));
}

}  // namespace

window_time window_centre(const data_series& ds, int32_t w, double t_origin) {
  window_time t;
  // The window's first and last data indices are looked up in thr, and their midpoint is the epoch
  // of the row.
  const double t_mid = (ds.thr(ds.window(1, w)) + ds.thr(ds.window(2, w))) / 2.0;
  double tminutes = 0.0;
  // Only the year, day and hour forms and the date are kept; the minutes are discarded.
  ABSHR_IN_YEARS(t_origin, t_mid, t.tyears, t.date, t.thours, t.tdays, tminutes);
  return t;
}

std::string residfn_name(int32_t nriteration) {
  static const fmt::format f("(A,I2.2,A)");
  // Pass 3 gives "residfn_03.dat " with its trailing blank; only a line end added by the writer is
  // stripped below.
  std::string s = fmt::write(f, "residfn_", nriteration, ".dat ");
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string residfn_row(const window_time& t, std::span<const double> values) {
  // The date fields take six integers and tyears F12.5; the 100 F10.2 that follow take tdays,
  // thours and then up to 98 values.
  static const fmt::format f("(I4,2I2.2,I3.2,2I2.2,F12.5,100F10.2)");
  const std::vector<fmt::item> items = row_items(t, values);
  std::string out;
  fmt::write(out, f, std::span<const fmt::item>(items));
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int32_t open_residfn_file(run_context& ctx, int32_t nriteration, std::span<const double> freq_bands,
                          int32_t nm_head_bands, bool msd_interv, double aic_global, double threshold_level,
                          const std::string& channel_name) {
  static const fmt::format f_a("(A)");
  static const fmt::format f_aic("(A,F9.0)");
  static const fmt::format f_level("(A,F4.1,' times msd')");
  static const fmt::format f_unit("(2A,/)");
  const std::string name = residfn_name(nriteration);
  // The name is placed into the shared output-path buffer at nr_fname_pos, and unit 7 logs the
  // resulting path before the file is opened.
  put_at(ctx.fname_out, ctx.nr_fname_pos, name);
  WRITE(ctx, 7, f_a, "output in file:");
  WRITE(ctx, 7, f_a, name_before_blank(ctx.fname_out));
  const int32_t unit = OPEN(ctx, "out", ctx.fname_out);
  write_band_heading(ctx, unit, "yyyymmdd hhmnsc       tyears     tdays    thours", freq_bands, nm_head_bands,
                     msd_interv);
  // The explanatory block is the one of all residual files, filed under the
  // name residfn_NN.dat; the buffer gets the real name back afterwards.
  const std::string own_path(name_before_blank(ctx.fname_out));
  // The buffer is changed only around OUT_TEXT; later writers that read ctx.fname_out see the
  // pass's own name again.
  put_at(ctx.fname_out, ctx.nr_fname_pos, "residfn_NN.dat ");
  OUT_TEXT(ctx, unit, own_path);
  put_at(ctx.fname_out, ctx.nr_fname_pos, name);
  WRITE(ctx, unit, f_aic, "Criterion AIC (Akaike):", aic_global);
  WRITE(ctx, unit, f_level, "Threshold level = ", threshold_level);
  WRITE(ctx, unit, f_unit, "residuals in ", pad(channel_name, 20));
  // The second heading repeats the first below the explanatory block, with two fewer blanks after
  // sc.
  write_band_heading(ctx, unit, "yyyymmdd hhmnsc     tyears     tdays    thours", freq_bands, nm_head_bands,
                     msd_interv);
  return unit;
}

drift_variant drift_variant_of(int32_t ind_z, int32_t nmdata_z) {
  // Z options take precedence: a run with Z options and extra-channel data gets the Z variant.
  // KESTU needs more than one Z datum, and every other case is plain.
  if (ind_z > 0) return drift_variant::z;
  if (nmdata_z > 1) return drift_variant::kestu;
  return drift_variant::plain;
}

int32_t open_drift_file(run_context& ctx, drift_variant v, std::span<const std::string> z_names,
                        int32_t nm_z_columns, double t_origin) {
  static const fmt::format f_3a("(3A)");
  static const fmt::format f_40a("(40A)");
  static const fmt::format f_a("(A)");
  static const fmt::format f_origin("(A,I5,3('.',I2.2),F11.2,'hours')");
  const int32_t unit = open_in_folder_b(ctx, "drift.dat ");
  const auto z_name = [&](int32_t m) {
    // A slot m beyond the given names is written as ten blanks, so the header keeps its column
    // width.
    return pad(static_cast<std::size_t>(m) <= z_names.size() ? z_names[static_cast<std::size_t>(m - 1)] : "", 10);
  };
  switch (v) {
    case drift_variant::kestu: {
      const std::string name1 = z_name(1);
      WRITE(ctx, unit, f_3a, "yyyymmdd hhmnsc   ", "tyears     tdays    thours  drift_obs  ", name1);
      TEXT_DATE(ctx, "drift & one regression Z-channel for using program KESTU:", unit);
      break;
    }
    case drift_variant::z: {
      std::vector<std::string> names;
      // At most ten Z columns are named, however many the model has.
      for (int32_t m = 1; m <= std::min(nm_z_columns, 10); ++m) names.push_back(z_name(m));
      std::vector<fmt::item> items{fmt::item("yyyymmdd hhmnsct     years     tdays   thours  drift_obs"),
                                   fmt::item("   drift_adj    resid abs-resid  polynom  periodic ")};
      for (const std::string& n : names) items.emplace_back(n);
      items.emplace_back(" drift-polyn drift-per  drift-polar ");
      WRITE(ctx, unit, f_40a, std::span<const fmt::item>(items));
      TEXT_DATE(ctx, "residual drift and Z-analysis of the drift:", unit);
      break;
    }
    case drift_variant::plain:
      WRITE(ctx, unit, f_40a, "yyyymmdd hhmnsct     years     tdays thours    drift_obs");
      TEXT_DATE(ctx, "residual drift = drift_obs:", unit);
      WRITE(ctx, unit, f_a, "drift_obs is computed in the following way:");
      WRITE(ctx, unit, f_a, "We get the mean of the data over the filtered interval Umean");
      WRITE(ctx, unit, f_a, "Then we compute for the central epoch the tidal signal S");
      WRITE(ctx, unit, f_a, "Finaly drift_obs=Umean - S");
      break;
  }
  idate6_t d{};
  double thr = t_origin;
  // Direction -1 turns the hours thr into the date d; only year, month, day and hour are printed,
  // followed by the origin in hours.
  DATEPOCH(-1, d, thr);
  WRITE(ctx, unit, f_origin, "time origin:", d[0], d[1], d[2], d[3], t_origin);
  write_line(ctx, unit, "");
  return unit;
}

void write_drift_row(run_context& ctx, int32_t unit, const window_time& t, std::span<const double> values) {
  // The date takes six integers, then tyears F10.3, tdays F10.2, thours F10.1 and up to 97 values
  // at F10.2.
  static const fmt::format f("(I4,2I2.2,I3.2,2I2.2,F10.3,F10.2,F10.1,97F10.2)");
  const std::vector<fmt::item> items = row_items(t, values);
  WRITE(ctx, unit, f, std::span<const fmt::item>(items));
}

}  // namespace qor

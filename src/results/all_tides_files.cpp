// WRITE_ALL_TIDES_FILES: all_tides_out.dat, all_tides_grf.dat, deltagra.dat
// and graphics.dat.
//
// The four files are created and headed in pass 0 and stay open for the
// run.  The band lines of all_tides_out.dat are written in every pass (the
// weighted pass too); the wave rows and the group rows only in the last
// regular pass (pass nm_iter), with the group's amplitude factor, phase lag
// and MSD as ERRDELKA gave them, before a non-tidal group's delta is set to
// 0 and before any a priori correction.  The drift constant of the head,
// which the prediction adds to the waves, comes from the residuals of that
// same pass: a run that iterates writes it in place when the pass comes.
//
// Stages (see outdelka_context.hpp): open_files heads the files,
// band_lines writes the band lines, group_waves the wave rows of the
// current group (all_tides_out.dat, all_tides_grf.dat, deltagra.dat) and
// group_row its row in graphics.dat.

#include "results/all_tides_files.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "results/outdelka_files.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"
#include "tides/tides.hpp"

namespace qor {

namespace {

const fmt::format& dashes() {
  static const fmt::format f("(1X,78('-'))");
  return f;
}

}  // namespace

double all_tides_phase(double kappa, float phase0) {
  double p = kappa + static_cast<double>(phase0);
  if (p < 0.0) p += 360.0;
  return std::fmod(p, 360.0);
}

all_tides_wave_values all_tides_wave_of(const wave_table& waves, int32_t w, int32_t nr, double delta,
                                        double msd_delta, double kappa) {
  const std::size_t i = static_cast<std::size_t>(w - 1);
  std::array<int32_t, 8> args = waves.arguments_of(w);
  if (waves.kdeg_waves[i] == 6) args[1] = 99;
  all_tides_wave_values v;
  v.nr = nr;
  v.doodson = DOODSON(std::span<const int32_t, 8>(args));
  v.name = pad(waves.name_waves[i], 4);
  v.speed = waves.wangv_waves[i];
  v.freq_cpd = v.speed / 15.0;
  v.freq_cph = v.freq_cpd / 24.0;
  v.amplitude = delta * waves.amp_waves[i];
  v.msd_ampl = msd_delta * waves.amp_waves[i];
  v.phase = all_tides_phase(kappa, waves.phase0_waves[i]);
  return v;
}

std::string all_tides_band_lines(double freq_cpd, double msd_unit_weight) {
  static const fmt::format band("(A,F6.3,A,F7.2)");
  std::string out = fmt::write(dashes());
  out += fmt::write(band, "  results at filter frequency ", freq_cpd, " cpd with MSD of unit weight =",
                    msd_unit_weight);
  out += fmt::write(dashes());
  return out;
}

std::string all_tides_out_head() {
  static const fmt::format f("(2A)");
  return fmt::write(f, "   Nr Doodson  Darwin    freq_cpd", "     freq_cph   amplitude  msd_ampl    phase");
}

std::string all_tides_out_origin(double t_origin, double longitude_stored, double drift_last) {
  static const fmt::format origin("(A,I5,3I3.2,/,A,F8.3,/,A,F12.3)");
  static const fmt::format head("(2A)");
  idate6_t d{};
  double t = t_origin;
  DATEPOCH(0, d, t);
  std::string out = fmt::write(origin, "                           at time origine:", d[0], d[1], d[2], d[3],
                               "                             and longitude:", -longitude_stored,
                               "drift constant to be added at prediction: *", drift_last);
  out += fmt::write(head, "  Nr Doodson  Darwin    freq_cpd", "     freq_cph   amplitude  msd_ampl    phase");
  return out;
}

std::string all_tides_grf_head() {
  static const fmt::format squares("(3I6)");
  static const fmt::format head("(3A)");
  std::string out;
  for (int32_t k = 0; k <= 14; ++k) out += fmt::write(squares, 0, k, k * k);
  out += fmt::write(head, "  ANr    freq_cpd     freq_cph", "   amplitude  msd_ampl  2*msd     3*msd    sqrt_ampl",
                    "  sq2*msd   sq3*msd Doodson  Darwin");
  return out;
}

std::string deltagra_head() {
  static const fmt::format head("(2A)");
  static const fmt::format line("(A)");
  std::string out = fmt::write(head, "   Nr      freq         cpd    name     delta    ", "delta2   cint1    cint2");
  out += fmt::write(line, "delta all tides for graphics");
  return out;
}

std::string graphics_head() {
  static const fmt::format head("(2A)");
  static const fmt::format line("(A)");
  std::string out =
      fmt::write(head, " freq_cpd  name    hamplit conf_95 conf_99  delta    ", "del_low    del_high");
  out += fmt::write(line, "results for graphics");
  return out;
}

std::string all_tides_out_row(const all_tides_wave_values& v) {
  static const fmt::format row("(I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4)");
  return fmt::write(row, v.nr, v.doodson, v.name, v.freq_cpd, v.freq_cph, v.amplitude, v.msd_ampl, v.phase);
}

std::string all_tides_grf_row(const all_tides_wave_values& v) {
  static const fmt::format row("(I5,2F13.9,7F10.4,A10,A5)");
  // The roots of a negative theoretical amplitude are NaN, written as such.
  return fmt::write(row, v.nr, v.freq_cpd, v.freq_cph, v.amplitude, v.msd_ampl, 1.96 * v.msd_ampl, 3.0 * v.msd_ampl,
                    std::sqrt(v.amplitude), std::sqrt(1.96 * v.msd_ampl), std::sqrt(3.0 * v.msd_ampl), v.doodson,
                    v.name);
}

std::string deltagra_row(const all_tides_wave_values& v, const std::string& group_name, double a) {
  static const fmt::format row("(I5,2F12.3,2X,A,2X,4F9.4)");
  return fmt::write(row, v.nr, v.speed, v.freq_cpd, pad(group_name, 4), a);
}

std::string deltagra_row(const all_tides_wave_values& v, const std::string& group_name, double a, double b,
                         double c, double d) {
  static const fmt::format row("(I5,2F12.3,2X,A,2X,4F9.4)");
  return fmt::write(row, v.nr, v.speed, v.freq_cpd, pad(group_name, 4), a, b, c, d);
}

std::string graphics_row(float fm, const std::string& group_name, double A, double mA, double delta,
                         double msd_delta, bool with_delta) {
  static const fmt::format row("(F10.5,1X,A4,3F9.3,3F10.5)");
  const std::string name = pad(group_name, 4);
  if (!with_delta) return fmt::write(row, fm, name, A, 1.96 * mA, 3.0 * mA);
  return fmt::write(row, fm, name, A, 1.96 * mA, 3.0 * mA, delta, delta - 1.96 * msd_delta,
                    delta + 1.96 * msd_delta);
}

void open_all_tides_files(run_context& ctx, outdelka_files_state& files, double t_origin, double longitude_stored,
                          double drift_last) {
  files.unit_all_tides_out = open_in_folder_b(ctx, "all_tides_out.dat ");
  write_text(ctx, files.unit_all_tides_out, all_tides_out_head());
  OUT_TEXT(ctx, files.unit_all_tides_out);
  files.all_tides_origin_offset = ctx.file(files.unit_all_tides_out).text_offset();
  write_text(ctx, files.unit_all_tides_out, all_tides_out_origin(t_origin, longitude_stored, drift_last));

  files.unit_all_tides_grf = open_in_folder_b(ctx, "all_tides_grf.dat ");
  write_text(ctx, files.unit_all_tides_grf, all_tides_grf_head());
  TEXT_DATE(ctx, "all tides for graphics:", files.unit_all_tides_grf);

  files.unit_deltagra = open_in_folder_b(ctx, "deltagra.dat ");
  write_text(ctx, files.unit_deltagra, deltagra_head());
  TEXT_DATE(ctx, ctx.dname, files.unit_deltagra);

  files.unit_graphics = open_in_folder_b(ctx, "graphics.dat ");
  write_text(ctx, files.unit_graphics, graphics_head());
  TEXT_DATE(ctx, ctx.dname, files.unit_graphics);
}

namespace {

// The wave rows of group g in the last regular pass: per wave its row in
// all_tides_out.dat and all_tides_grf.dat, and the group's bars in
// deltagra.dat (an empty line, the bar at the first wave, delta at every
// wave, the bar at the last wave).
void write_group_waves(run_context& ctx, outdelka_context& oc, const outdelka_group_result& g) {
  outdelka_files_state& files = oc.state.files;
  const wave_table& waves = oc.a.waves;
  const double d = g.delta_est;
  const double m2 = 2.0 * g.msd_delta_est;
  write_line(ctx, files.unit_deltagra, "");
  all_tides_wave_values last;
  bool any = false;
  for (int32_t w = 1; w <= waves.nmwaves; ++w) {
    if (waves.group_of_wave[static_cast<std::size_t>(w - 1)] != g.group) continue;
    const all_tides_wave_values v =
        all_tides_wave_of(waves, w, ++oc.nr_wave_row, g.delta_est, g.msd_delta_est, g.kappa_est);
    write_text(ctx, files.unit_all_tides_out, all_tides_out_row(v));
    write_text(ctx, files.unit_all_tides_grf, all_tides_grf_row(v));
    if (!any) {
      write_text(ctx, files.unit_deltagra, deltagra_row(v, g.name, d, d, d - m2, d + m2));
      write_text(ctx, files.unit_deltagra, deltagra_row(v, g.name, d, d, d + m2, d - m2));
    }
    write_text(ctx, files.unit_deltagra, deltagra_row(v, g.name, d));
    last = v;
    any = true;
  }
  // A group without waves has no bar to close.
  if (!any) return;
  write_text(ctx, files.unit_deltagra, deltagra_row(last, g.name, d, d, d - m2, d + m2));
  write_text(ctx, files.unit_deltagra, deltagra_row(last, g.name, d, d, d + m2, d - m2));
}

// The row of group g in graphics.dat: none when its first wave is not tidal.
void write_group_row(run_context& ctx, const outdelka_context& oc, const outdelka_group_result& g) {
  if (!g.tidal) return;
  const std::array<float, 2>& f = oc.a.groups.freq_groups[static_cast<std::size_t>(g.group - 1)];
  // The middle of the group in cycles per day, from the speeds in degrees
  // per hour (single precision, as the group table holds them).
  const float fm = (f[0] + f[1]) / 30.0F;
  write_text(ctx, oc.state.files.unit_graphics,
             graphics_row(fm, g.name, g.amplit, g.msd_amplit, g.delta, g.msd_delta, !g.unit_amplitude));
}

}  // namespace

void set_all_tides_drift(run_context& ctx, outdelka_files_state& files, double t_origin, double longitude_stored,
                         double drift_last) {
  if (files.unit_all_tides_out == 0 || files.all_tides_origin_offset < 0) return;
  ctx.file(files.unit_all_tides_out)
      .overwrite_text(files.all_tides_origin_offset, all_tides_out_origin(t_origin, longitude_stored, drift_last));
  files.all_tides_origin_offset = -1;
}

void WRITE_ALL_TIDES_FILES(run_context& ctx, outdelka_context& oc) {
  outdelka_files_state& files = oc.state.files;
  const double t_origin = oc.st.com.t_origin;
  const double longitude_stored = oc.st.rec.station(1, station_table::longitude);
  switch (oc.stage) {
    case outdelka_stage::open_files:
      if (oc.nriteration == 0 && files.unit_all_tides_out == 0)
        open_all_tides_files(ctx, files, t_origin, longitude_stored, oc.sol.drift_last);
      // The drift constant of the table is that of its rows, the residuals
      // of the last regular pass; in pass 0 of a run that iterates it is not
      // yet known.
      if (oc.nriteration == oc.nm_iter) set_all_tides_drift(ctx, files, t_origin, longitude_stored, oc.sol.drift_last);
      break;
    case outdelka_stage::band_lines:
      if (files.unit_all_tides_out != 0)
        write_text(ctx, files.unit_all_tides_out, all_tides_band_lines(oc.band_freq_cpd, oc.band_msd_unit_weight));
      break;
    case outdelka_stage::group_waves:
      if (oc.group == nullptr || files.unit_all_tides_out == 0) break;
      if (oc.nriteration == oc.nm_iter) write_group_waves(ctx, oc, *oc.group);
      break;
    case outdelka_stage::group_row:
      if (oc.group != nullptr && files.unit_graphics != 0 && oc.nriteration == oc.nm_iter)
        write_group_row(ctx, oc, *oc.group);
      break;
    default:
      break;
  }
}

}  // namespace qor

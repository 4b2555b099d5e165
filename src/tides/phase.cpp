// PHASE: call protocol (restart, recomputation, recursion) and the station
// step of every restart.

#include "tides/phase.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// geodcoeff.dat: a header naming seven columns, then per restart the
// latitude and three coefficients (Mf and Mm of degree 2, M3-like degree 3).
void open_geodcoeff(run_context& ctx, phase_state& st) {
  static const fmt::format header("(2A)");
  std::string path = ctx.fname_out;
  put_at(path, ctx.nr_fname_pos, "geodcoeff.dat ");
  st.unit_geodcoeff = OPEN(ctx, "out", path);
  WRITE(ctx, st.unit_geodcoeff, header, "     latit    GLP2      ", "GLP3        GD2       GD3       GSD2      GSD3");
}

void write_geodcoeff(run_context& ctx, const phase_state& st, double latitude) {
  static const fmt::format line("(20F10.3)");
  WRITE(ctx, st.unit_geodcoeff, line, latitude, st.geo.geod_coef(2, 0) * 156303.0 / 1.0e6,
        st.geo.geod_coef(2, 0) * 82569.0 / 1.0e6, st.geo.geod_coef(3, 0) * 4660.0 / 1.0e6);
}

// Station quantities of data file nr_file: data kind, longitude, geodetic
// coefficients.  A kind without coefficients is announced and ends the run;
// a user who continues gets zero coefficients (every catalogue wave then
// has amplitude 0) rather than undefined ones.
void station_step(run_context& ctx, const tide_settings& ts, station_span station_table, phase_state& st,
                  int32_t nr_file) {
  station_row& row = station_table[static_cast<std::size_t>(nr_file - 1)];
  st.nr_kind = static_cast<int32_t>(row[5] + 0.5);
  st.longitude = row[0];
  if (!GEODCO(st.nr_kind, row, st.geo, ts.ind_pot3, ts.ind_pot4, ts.use_pot3, ts.use_pot4)) {
    std::string file = " data file " + std::to_string(nr_file);
    if (static_cast<std::size_t>(nr_file) <= ts.data_file_names.size())
      file += " (" + std::string(rtrim(name_before_blank(ts.data_file_names[static_cast<std::size_t>(nr_file - 1)]))) + ")";
    const std::string msg = file + ": data kind " + std::to_string(st.nr_kind) + " (" +
                            data_kind_name(st.nr_kind) + ") has no geodetic coefficients";
    write_line(ctx, 6, msg);
    write_line(ctx, 7, msg.substr(1));
    STG(ctx, "stop, no tidal coefficients for this data kind:");
    st.geo = geodetic_coefficients{};
    st.geo.delta_th2 = st.geo.delta_th3 = st.geo.delta_th4 = 1.0;
  }
  if (st.unit_geodcoeff != 0) write_geodcoeff(ctx, st, row[1]);
}

}  // namespace

phase_request phase_at(double thr, int32_t nr_first_wave, int32_t nr_last_wave, double tstep_recursion,
                       int32_t nr_file) {
  phase_request rq;
  rq.tcent_epoch = thr / 876600.0;
  rq.thr_of_day = std::fmod(thr, 24.0);
  rq.nr_first_wave = nr_first_wave;
  rq.nr_last_wave = nr_last_wave;
  rq.tstep_recursion = tstep_recursion;
  rq.nr_file = nr_file;
  return rq;
}

void PHASE(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves,
           phase_state& st, const phase_request& rq, int32_t& nr_recursion_step) {
  if (rq.nr_file < 1 || static_cast<std::size_t>(rq.nr_file) > station_table.size())
    throw std::out_of_range("PHASE: data file " + std::to_string(rq.nr_file) + " outside the station table of " +
                            std::to_string(station_table.size()) + " rows");

  // 1. First call of the run: the catalogue and the scratch file.
  if (!st.started) {
    st.unit_tamura = OPEN(ctx, "inp", "tamura.inp ");
    st.unit_tphase = OPEN(ctx, "out", "tphase.unf ");
    st.shallow_wanted = ts.nr_species_shallow_min >= 0;
    st.started = true;
  }
  // 2. A negative counter restarts; the first such call opens geodcoeff.dat.
  if (nr_recursion_step < 0) {
    st.nr_calls_restart = 0;
    if (st.unit_geodcoeff == 0) open_geodcoeff(ctx, st);
  }
  // 3. A new data file restarts.
  if (rq.nr_file != st.nr_file_prev) {
    st.nr_calls_restart = 0;
    nr_recursion_step = ts.nm_recursion + 1;
    st.nr_file_prev = rq.nr_file;
  }
  // 4., 5. Recursion while the counter stays within nm_recursion.
  ++st.nr_calls_restart;
  if (st.nr_calls_restart == 1) nr_recursion_step = ts.nm_recursion + 1;
  ++nr_recursion_step;
  if (nr_recursion_step <= ts.nm_recursion) {
    advance_waves(waves, rq.nr_first_wave, rq.nr_last_wave);
    return;
  }
  // 6. Recomputation.
  nr_recursion_step = 0;
  if (st.nr_calls_restart == 1) station_step(ctx, ts, station_table, st, rq.nr_file);
  compute_arguments(ts, st, rq, st.longitude);
  if (!st.list_built) build_wave_list(ctx, ts, waves, st, rq.nr_file);
  recompute_waves(ctx, ts, waves, st, rq);
}

}  // namespace qor

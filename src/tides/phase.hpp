// PHASE: the tidal waves of the run.
//
// On its first call PHASE builds the wave list (the potential catalogue
// tamura.inp, the non-tidal waves of the added groups, the compound waves of
// shallow.dat or shallow.inp) and writes it to the wave scratch file
// tphase.unf.  At every call it either recomputes the amplitude, speed and
// phase of the waves at the epoch, or advances their cosine and sine terms by
// one recursion step:
//
//   - the first call after a restart recomputes (a restart: the first call,
//     a new data file nr_file, or a negative nr_recursion_step);
//   - the next nm_recursion calls advance by recursion, the next recomputes;
//   - a caller forces a recomputation without a restart by storing a value
//     above nm_recursion in nr_recursion_step (e.g. nm_recursion + 2 after a
//     gap), and a restart by storing a negative value.
//
// A recursion step advances each wave by speed x tstep_recursion degrees, so
// the caller must call once per step of that length.  Every caller of the run
// (analysis, data residuals, prediction, theoretical signal) shares one
// phase_state, which the analysis owns for the run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/phase_state.hpp"
#include "records/tide_settings.hpp"
#include "records/wave_table.hpp"
#include "shared/run_context.hpp"
#include "tides/geodco.hpp"

namespace qor {

// The epoch and the wave range of one call.
struct phase_request {
  double tcent_epoch = 0.0;     // absolute hours (since 1900-01-01 00:00) / 876600
  double thr_of_day = 0.0;      // absolute hours modulo 24, with the sign of the epoch
  int32_t nr_first_wave = 1;    // wave range recomputed or advanced (1-based)
  int32_t nr_last_wave = nmwaves_dim_default;
  double tstep_recursion = 1.0; // hours between consecutive calls in recursion
  int32_t nr_file = 1;          // data file (1..nm_files) whose station is used
};

// The request for the absolute epoch thr (hours since 1900-01-01 00:00).
phase_request phase_at(double thr, int32_t nr_first_wave, int32_t nr_last_wave, double tstep_recursion,
                       int32_t nr_file);

// PHASE: see the top of this file.  Reads and writes tamura.inp, tphase.unf
// (working folder), shallow.dat (parent of output folder (b) of nr_file) or
// shallow.inp, and geodcoeff.dat (in ctx.fname_out from nr_fname_pos on).
// Throws io_error for a missing catalogue or a malformed catalogue line;
// planned_stop when the user stops at one of its questions.
void PHASE(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves,
           phase_state& st, const phase_request& rq, int32_t& nr_recursion_step);

// ---- The parts of PHASE, for its tests and benchmark ----

// Times of one evaluation, Julian centuries of 36525 days since J2000.0.
struct astro_times {
  double T0 = 0.0;         // the epoch
  double T = 0.0;          // the epoch plus 59 seconds
  double tcent_mid = 0.0;  // T plus half the coming recursion interval
};
astro_times astro_times_of(double tcent_epoch, int32_t nm_recursion, double tstep_recursion);

// The eight arguments tau, s, h, p, N', ps and the two planetary arguments in
// degrees (not reduced) at the times t and hour of day `hour`; `longitude` is
// the station-table value (the longitude negated).
std::array<double, 8> astro_arguments(const astro_times& t, double hour, double longitude,
                                      int32_t ind_fix_perigee);

// Arguments and daily rates into st (arg_astro, rate_astro, tcent_mid,
// thr_j2000) for the epoch of rq.
void compute_arguments(const tide_settings& ts, phase_state& st, const phase_request& rq, double longitude);

// Recomputation of waves rq.nr_first_wave .. rq.nr_last_wave from the records
// and the arguments in st.
void recompute_waves(run_context& ctx, const tide_settings& ts, wave_table& waves, phase_state& st,
                     const phase_request& rq);

// One recursion step of waves nr_first_wave .. nr_last_wave.
void advance_waves(wave_table& waves, int32_t nr_first_wave, int32_t nr_last_wave);

// Builds the wave list (first call of the run): catalogue, non-tidal waves,
// compound waves.  Needs the rates of st for the compound speeds.
void build_wave_list(run_context& ctx, tide_settings& ts, wave_table& waves, phase_state& st, int32_t nr_file);

}  // namespace qor

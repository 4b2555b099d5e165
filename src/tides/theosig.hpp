// THEOSIG: the theoretical tidal signal and the tidal correction of
// absolute gravity readings.
//
// In the theoretical-signal mode the analysis does not estimate anything:
// the signal is the sum of the cosine terms of the catalogue waves, computed
// by PHASE from the potential catalogue and the geodetic coefficients of the
// station (with the amplitude factors of the a priori bands, when some are
// given).  THEOSIG runs up to three modes in turn, each closed by a stop
// question whose answer "co" goes on to the next:
//
//   1. absolute gravity (readings given): abs_grav.dat, each reading with
//      the signal at its epoch and the reading corrected by it;
//   2. series (prediction interval set): theosig.dat, the signal at every
//      sampling step, or block statistics of ind_theosig steps;
//   3. the questions of the third mode: a latitude profile of the geodetic
//      coefficients (geodcoeff.dat, written by PHASE), or block statistics of
//      the observed series.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "records/tide_settings.hpp"
#include "records/wave_table.hpp"
#include "shared/run_context.hpp"
#include "tides/phase.hpp"

namespace qor {

// The last wave that the theoretical signal sums: the catalogue part of the
// list (the added non-tidal and compound waves carry nominal amplitudes, not
// the potential), at most wave 1200.
inline constexpr int32_t theosig_wave_limit = 1200;
int32_t theosig_last_wave(const wave_table& waves, int32_t nm_added_groups);

// A series of the theoretical signal ends after about this many steps (with
// one row per step) or blocks of steps; a block of statistics holds at most
// as many steps, so a series never computes more than twice as many.
inline constexpr int32_t theosig_series_limit = 1000000;

// The theoretical signal at the epoch of the last PHASE call: the sum of
// ac_waves over the waves first .. last whose degree is below 5 (the degrees
// 2 to 4 of the potential).  Unit of the data kind: nm/s^2 for gravity,
// milliseconds of arc for tilt, nanostrain for strain.
double theoretical_signal(const wave_table& waves, int32_t first, int32_t last);

// The waves of first .. last whose degree is below 5, as runs [begin, end)
// of consecutive indices into the per-wave vectors (wave n at index n - 1).
// The degrees are fixed once the wave list exists, so a series finds its
// runs once and sums them without a test per wave.
struct signal_waves {
  std::vector<std::array<int32_t, 2>> runs;
};
signal_waves signal_wave_runs(const wave_table& waves, int32_t first, int32_t last);
// The same sum as above over the runs: four partial sums per run, so the
// last digits may differ from a sum taken wave after wave.
double theoretical_signal(const wave_table& waves, const signal_waves& sw);

// What THEOSIG reads besides the waves and the station.
struct theosig_request {
  double tstep_min = 60.0;     // sampling interval of the series, minutes
  int32_t ind_theosig = 1;     // 1: one row per step; N >= 2: statistics of blocks of N steps
  int32_t nrfist_theosig = 3;  // first wave of the sums (waves 1 and 2 are the permanent tide)
  double thr_pred1 = 0.0;      // prediction interval, absolute hours; 0: no series
  double thr_pred2 = 0.0;
  double t_origin = 0.0;       // reference epoch of the relative times, absolute hours
  // Absolute gravity readings: epoch in absolute hours, gravity in nm/s^2.
  std::span<const std::array<double, 2>> abs_grav_obs;
  // The analysed channel of the data series (datum i at index i - 1) and
  // the last datum of the last time window (the statistics of mode 3).
  std::span<const float> yobs;
  int32_t nr_data_last = 0;
  // Column 4 (gravity, gal) of station row 1 as the options gave it, before
  // the first geodetic coefficients of the run: 0 lets every latitude of
  // the profile take its own normal gravity.
  double gravity_given = 0.0;
};

// THEOSIG: runs the three modes (see the top of this file) for data file 1.
// The series shows the wave range of its sums ("nrwfirst_allw,nrwlast_allw,
// nrfist_theosig:", from nrfist_theosig to the last catalogue wave, at most
// 1200) with the continue/stop question; the hours answer of the third mode
// replaces ts.ind_theosig.
// Writes abs_grav.dat (with its explanatory block), theosig.dat and, through
// PHASE, geodcoeff.dat into ctx.fname_out from nr_fname_pos on.  Shares the
// run's phase_state and recursion counter with every other caller of PHASE.
// The latitude profile leaves its last latitude in station row 1.  Returns
// after "co" at the stop question of the third mode; throws planned_stop at
// every other end (a stop answer, the end of the observed series).
void THEOSIG(run_context& ctx, tide_settings& ts, station_span station_table, wave_table& waves, phase_state& ph,
             int32_t& nr_recursion_step, const theosig_request& rq);

}  // namespace qor

// The all-tides and graphics files of the results: all_tides_out.dat (every
// wave with its observed amplitude and phase, the table a later stand-alone
// prediction reads back as all_tides.dat), all_tides_grf.dat (the same
// waves with confidence columns), deltagra.dat (the amplitude factor per
// wave, arranged for plotting group bars) and graphics.dat (one row per
// group).  WRITE_ALL_TIDES_FILES (outdelka_files.hpp) writes them at the
// stages of OUTDELKA; the line builders here take plain values.
#pragma once

#include <cstdint>
#include <string>

#include "records/wave_table.hpp"
#include "results/outdelka_context.hpp"
#include "shared/run_context.hpp"

namespace qor {

// One wave of a group as the all-tides files show it.
struct all_tides_wave_values {
  int32_t nr = 0;            // running number of the wave rows of the call, from 1
  std::string doodson;       // nine-character Doodson code
  std::string name = "    ";  // wave name, text4
  double speed = 0.0;        // degrees per hour
  double freq_cpd = 0.0;     // speed / 15, cycles per day
  double freq_cph = 0.0;     // freq_cpd / 24
  double amplitude = 0.0;    // delta x theoretical amplitude, data units
  double msd_ampl = 0.0;     // MSD(delta) x theoretical amplitude, data units
  double phase = 0.0;        // kappa + phase at the time origin, degrees 0 .. 360
};

// The phase of a wave row: kappa (degrees) plus the wave's phase at the time
// origin, plus 360 when negative, then the remainder modulo 360.
double all_tides_phase(double kappa, float phase0);

// The values of wave w (1-based) of the table for a group with amplitude
// factor delta, its MSD and phase lag kappa (degrees).  A wave given by its
// frequency (kdeg_waves 6) has 99 as the second argument number before it
// is coded, which blanks its Doodson code but for the "-".
all_tides_wave_values all_tides_wave_of(const wave_table& waves, int32_t w, int32_t nr, double delta,
                                        double msd_delta, double kappa);

// Lines, each ended by '\n'.
// The three band lines before the first group of a band: the dashes, the
// band frequency (cycles per day) with the MSD of unit weight, the dashes.
std::string all_tides_band_lines(double freq_cpd, double msd_unit_weight);
// The head of all_tides_out.dat up to its explanatory block, and from the
// origin lines on: t_origin in absolute hours, the longitude as stored
// (negated; the file shows the geographic longitude), the drift constant.
std::string all_tides_out_head();
std::string all_tides_out_origin(double t_origin, double longitude_stored, double drift_last);
// The heads of all_tides_grf.dat, deltagra.dat and graphics.dat before their
// dated title line.
std::string all_tides_grf_head();
std::string deltagra_head();
std::string graphics_head();
// The row of a wave in all_tides_out.dat and in all_tides_grf.dat.
std::string all_tides_out_row(const all_tides_wave_values& v);
std::string all_tides_grf_row(const all_tides_wave_values& v);
// One row of deltagra.dat: the wave's number, speed, frequency, the group
// name and one or four values.
std::string deltagra_row(const all_tides_wave_values& v, const std::string& group_name, double a);
std::string deltagra_row(const all_tides_wave_values& v, const std::string& group_name, double a, double b,
                         double c, double d);
// The row of a group in graphics.dat: fm the middle of the group in cycles
// per day, A and mA the observed amplitude and its MSD; with_delta false
// (last wave of unit theoretical amplitude) stops after the amplitude
// columns.  A group whose first wave is not tidal has no row (not built
// here).
std::string graphics_row(float fm, const std::string& group_name, double A, double mA, double delta,
                         double msd_delta, bool with_delta);

// Opens and heads the four files in output folder (b); the units go into
// `files`, with the place of the origin lines of all_tides_out.dat.  The
// data file name of the dated titles is ctx.dname.
void open_all_tides_files(run_context& ctx, outdelka_files_state& files, double t_origin, double longitude_stored,
                          double drift_last);
// Writes the origin lines of all_tides_out.dat again in their place, at the
// same width, with the drift constant of the last regular pass (once; the
// origin and the longitude as at the opening).
void set_all_tides_drift(run_context& ctx, outdelka_files_state& files, double t_origin, double longitude_stored,
                         double drift_last);

}  // namespace qor

// The diagnostic files of the window filters, written into output folder
// (b) (the output path buffer ctx.fname_out from ctx.nr_fname_pos on) when
// ind_filt_output is above 0:
//
//   filtnumb.dat   the filtered numbers of channel 1, one row per window;
//   filnumb3d.dat  the same per band (time, frequency, cosine, sine,
//                  modulus) for a three-dimensional plot;
//   filtcoef.dat   the sine and cosine filter coefficients of window 1;
//   filtspec.dat   the frequency response of the filters of window 1 at
//                  0, 1, ..., 180 deg/h.
//
// Times are hours since t_origin of the window centre, written in days
// (and in units of 10 days in filnumb3d.dat).
#pragma once

#include "analysis/filters.hpp"

namespace qor {

// Opens filtnumb.dat and filnumb3d.dat and writes their headers (first call
// of FILTERS).
void open_filter_number_files(run_context& ctx, filter_state& st, const filter_settings& s);

// Appends the rows of one window to filtnumb.dat (an empty line first when
// the window centre lies more than one window length after the previous
// row) and filnumb3d.dat.
void write_filter_numbers(run_context& ctx, filter_state& st, const filter_settings& s, const filter_window& win,
                          const filter_outputs& out);

// At the first evenly spaced window: filtcoef.dat and filtspec.dat from the
// filters in use, when that window is window 1 of the record; in every case
// the "filters:" question follows.
void write_filter_design_files(run_context& ctx, filter_state& st, const filter_settings& s,
                               const filter_window& win);

}  // namespace qor

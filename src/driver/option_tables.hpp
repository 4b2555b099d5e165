// The options that read a table from the lines that follow them in their
// option file: absolute gravity observations (option code 16), noise weights
// (49), comparison tables of the program's own earlier results (105) and of
// another program's printed results (106), and the a priori correction table
// of the theoretical-signal mode (136, also reached from the stand-alone
// prediction, 135).
//
// Each reader takes the lines of the option file `unit` one after the other
// through INPUT (so ctx.in holds the last line read when it returns) until a
// line starting with "end", the end of the file or the row limit of its
// table.  The rows never pass the recognition of option lines: they keep
// their case ("END" is a row, names must match the tide names in case) and a
// row that looks like an option line is still a row.  The reading of option
// lines resumes with the line after the last one read; a table ended by the
// end of the file ends its option file too (the end of a file is sticky).
//
// Rows read their numbers as option lines do: a number may have an exponent
// ("1.1600E+00"); Inf, NaN and a number past the range of a double are
// run-time input errors naming the file, the line and the text; a number
// read as an integer must hold a 32-bit integer.  A row passed over for too
// few numbers is named in the run log with its file and line.
//
// A row that would store past the end of a table, or that holds no usable
// value, is reported on the console and in the run log with the question
// "blank to continue or xxx to stop:" and is not stored.
#pragma once

#include <cstdint>

#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Absolute gravity observations (code 16).  nm_rows (i1 of the option line)
// rows are announced: rec.nm_abs_grav_rows := nm_rows, rec.ind_theosig := 1
// and rec.abs_grav_obs holds the rows stored, growing row by row (for
// nm_rows <= 0 nothing more is read).  A heading line is passed over; then up to nm_rows
// rows are read, blank and "*" lines not counted.  Row columns: x2 year, x3
// day of the year, x4 hour, x5 minute, x6 second (x1 not used), x7 the value;
// rec.abs_grav_obs(1:2, k) := epoch in hours since 1900-01-01 00:00, value
// times 1.0e9; rec.nm_abs_grav_obs counts the rows stored.  A row with fewer
// than 7 numbers or a date outside the calendar counts as read but is not
// stored.
void TABLE_ABS_GRAV(run_context& ctx, option_state& st, int32_t nm_rows, int32_t unit);

// Noise weights (code 49).  com.ind_weight_noise := ind (i1 of the option
// line), shown with the continue/stop question; for 2 no row follows.
// Otherwise up to 50 rows of at least 7 numbers (other lines are passed over
// uncounted): com.weights_noise(i1) := x7 for the filter index i1, 0 to 100;
// a row with another index is not stored.
void TABLE_NOISE_WEIGHTS(run_context& ctx, option_state& st, int32_t ind, int32_t unit);

// The program's own earlier results (code 105): rows of at least 9 numbers
// whose second word is one of the tide names given so far (first 4
// characters, exact match) set compare_table(k, 1..3, 1..2) := delta x6 and
// its MSD x7, kappa x8 and x9, amplitude x4 and x5, and count in
// com.nm_compare_own.  The table ends after 100 rows with another name.
void TABLE_COMPARE_OWN(run_context& ctx, option_state& st, int32_t unit);

// Another program's printed results (code 106, the layout of ETERNA): the
// noise levels after an "Average" line, the standard deviation ("Standard")
// and the degree of freedom ("Degree") for a diagnostic line per group row,
// group rows of at least 7 numbers (w1 name, x3 theoretical amplitude, x4
// delta, x5 its MSD, x6 kappa, x7 its MSD; PSK1 read as K1 and S2K2 as S2)
// stored under their tide name and counted in com.nm_compare_ref, and after a
// "regr.coeff." line (for the rest of this and every later table) regression
// rows of at least 3 numbers stored at the next place, at most 50.  The table
// ends after 200 group rows with a name that is not a tide name.
void TABLE_COMPARE_REF(run_context& ctx, option_state& st, int32_t unit);

// The a priori correction table of the theoretical-signal mode (code 136):
// rec.ind_theosig 0 becomes 1; rows of more than 3 numbers (at most 69, the
// last of the 70 bands closes the table) replace the bands from band 1 on:
// band limits x1 and x2 in cycles per day, widened by 1.0e-5 and 5.0e-6 and
// stored in degrees per hour; with 4 numbers the amplitude factor x3 and the
// phase x4 (degrees), with more the factor x6 and the phase x8; the bands
// keep 1/factor (0 for a factor 0) and the phase negated.  A row from 0 cpd
// sets rec.nrfist_theosig := 1.  After the rows one closing band reaches from
// just above the last band (from -1.5e-4 deg/h when there is none) to 180
// deg/h with factor and phase 0.  A table of which no row was taken is told,
// with the question, before that band is added.
void TABLE_DKCOR(run_context& ctx, option_state& st, int32_t unit);

}  // namespace qor

// The data readers, one per data format word.
//
// Every reader reads the data file on `unit` (opened by the data input
// driver in mode "inp") into the per-file arrays `fa` (allocated by the
// driver for nmdata_max data, nm_inp_columns columns and nmblocks_max
// blocks), following the common reading rules (reader_rules.hpp): data in
// the order of the file, blocks of data without gaps, corrected values,
// epochs in hours since 1900-01-01 00:00, time corrections in hundredths of
// a second.  `t_origin` (hours) is set from the first datum when it is still
// -9.0e9.  A reader returns at the end of its file, at an end mark, or when a
// limit of the arrays is reached; a field that cannot be read throws
// io_error naming the file, the line and the text.
#pragma once

#include <cstdint>

#include "data_input/file_arrays.hpp"
#include "data_input/reader_options.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Marker-line format (format word "DAK"): free header closed by "C****",
// parameter record, records (A15,20F10.0) with the markers 77777777
// (offsets), 99999999 (new section) and 88888888 (end).  Writes qor_out.dat.
// `thin_seed` is the seed of the random thinning, 0 at the start of the run
// and kept from file to file.
void DATA_DAK(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin,
              int32_t& thin_seed);

// Native text format (format word "QOR"): header line of date and channel
// columns, ">" commands, "*" comments, data lines.  Writes no qor_out.dat.
void DATA_QOR(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin);

// The other station formats.  Their format words are recognised; until their
// readers are built each says so and ends the run (status 0).
void DATA_TOLMA(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin);
void DATA_MAGNET(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin);
void DATA_SANJUAN(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin);
void DATA_JIR(run_context& ctx, const reader_options& opt, int32_t unit, file_arrays& fa, double& t_origin);

}  // namespace qor

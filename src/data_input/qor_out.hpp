// qor_out.dat: the data of a foreign format written once more in the native
// text format, in output folder (b), so that a later run reads them with the
// native reader.
//
// Layout: the header line (yyyymmdd hrmise, one " channelNN" per column and
// the reader's tail heads), a dated title line, the added test waves as
// comment lines, then command lines (">gap  ", ">time_add_sec  ") and one
// data line per stored datum in the reader's format, whose value repeat
// count "21" is replaced by the number of columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data_input/reader_options.hpp"
#include "shared/format.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Puts "qor_out.dat " into the output path buffer, reports the path on the
// run log and the console (">output file: ") and opens the file (mode
// "out").  Returns its unit.
int32_t OPEN_QOR_OUT(run_context& ctx);

// The header line (A,20(A,I2.2)): "yyyymmdd hrmise", " channel" and the
// number of each column, then `tail` (the heads of the reader's last fields).
void write_qor_out_header(run_context& ctx, int32_t unit, int32_t nm_columns, std::string_view tail);

// The dated title line "output in qor format ...".
void write_qor_out_title(run_context& ctx, int32_t unit);

// " Attention, added waves:" and one line (I4.2,F16.10) per wave with its
// number and speed; each wave line carries "*" in column 1 so that the
// native reader takes it for a comment.
void write_qor_out_waves(run_context& ctx, int32_t unit, const reader_options& opt);

// The format text with the repeat count "21" of its value field replaced by
// n written with two digits: "(a15,21f10.3,...)" becomes "(a15,03f10.3,...)".
std::string patch_value_count(std::string_view format_text, int32_t n);

}  // namespace qor

// Unit input/output: OPEN, formatted writes and reads on a unit, records.
//
// Unit 5 is the keyboard, 6 the console, 7 the run log; OPEN hands out
// 11, 12, 13, ... in the order of opening and never reuses a number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/files.hpp"
#include "shared/format.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Opens the file `name` (it ends at its first blank) with mode "inp" (must
// exist) or "out" (created empty when missing) as a text file, or as a file
// of binary records when ".unf" occurs before the first blank.  Returns the
// unit.  Any other mode opens nothing but uses up the number.
int32_t OPEN(run_context& ctx, std::string_view mode, std::string_view name);
// Opens a result file of output folder (b) (mode "out"): its name, ended
// by a blank ("drift.dat "), goes into the output path buffer at the
// file-name position (the rest of the buffer blank), where the explanatory
// block of the file finds it.
int32_t open_in_folder_b(run_context& ctx, std::string_view name_with_blank);
// Opens the run log as unit 7 (mode "out").
void open_run_log(run_context& ctx, std::string_view name);
void CLOSE(run_context& ctx, int32_t unit);
void REWIND(run_context& ctx, int32_t unit);

// Writes text (records ended by '\n'; an open record ends without one) on a
// unit: 6 is the console, 7 the run log (dropped while no run log is open).
void write_text(run_context& ctx, int32_t unit, std::string_view text);
// Writes one whole line.
void write_line(run_context& ctx, int32_t unit, std::string_view line);
// A message line on the console (after one blank) and in the run log.
void console_and_log(run_context& ctx, std::string_view text);

// Formatted write on a unit.
void WRITE(run_context& ctx, int32_t unit, const fmt::format& f, std::span<const fmt::item> items);
template <class... A>
void WRITE(run_context& ctx, int32_t unit, const fmt::format& f, const A&... a) {
  const fmt::item items[] = {fmt::item(a)..., fmt::item(0)};
  WRITE(ctx, unit, f, std::span<const fmt::item>(items, sizeof...(A)));
}

// Reads one record (line) from a unit; 5 is the keyboard.  Returns false at
// the end of a file; the end of keyboard input throws io_error.  The console
// is flushed before the keyboard is read.
bool read_record(run_context& ctx, int32_t unit, std::string& line);

// Formatted read of one record (more when the format holds '/').  Returns
// false at the end of the file; a malformed field, or a value that is not
// finite (a number past the range of its variable, Inf, NaN), throws
// io_error naming the file, the line and the field.
bool READ(run_context& ctx, int32_t unit, const fmt::format& f, std::span<const fmt::target> targets);
template <class... T>
bool READ(run_context& ctx, int32_t unit, const fmt::format& f, T... t) {
  const fmt::target targets[] = {fmt::target(t)...};
  return READ(ctx, unit, f, std::span<const fmt::target>(targets, sizeof...(T)));
}
// Formatted read from a text already in memory (an internal read); `where`
// names the text in the message of a malformed field (or a number past the
// range of its variable).
void READ_INTERNAL(std::string_view text, const fmt::format& f, std::span<const fmt::target> targets,
                   std::string_view where);
// What is wrong with a field a read refused, for the messages of the
// program: 'cannot read "F" (column C<detail>)', or for a number past the
// range of its variable 'the number "F" (column C<detail>) lies past the
// range of a double', for Inf, Infinity or NaN 'the value "F" (column
// C<detail>) is not a finite number'.
std::string field_fault(const fmt::read_error& e, std::string_view detail = {});

// Binary records on a unit.
void write_unf(run_context& ctx, int32_t unit, const unf_writer& rec);
bool read_unf(run_context& ctx, int32_t unit, std::vector<char>& bytes);

// Name of a unit for messages ("keyboard", "console", the file name).
std::string unit_name(run_context& ctx, int32_t unit);

}  // namespace qor

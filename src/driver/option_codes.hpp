// The handlers of the option codes 1 to 160.
//
// The option reader recognises an option line, lets INPUT parse its argument
// text into the input line area ctx.in, fills an option_line and calls
// OPTION_HANDLER, which finds the handler of the code in one table and runs
// it.  A handler stores its values in the options record or the common
// options of the option_state; limits are reported through the continue/stop
// dialogue and a line past a table's end is dropped.  A handler may read the
// lines that follow its own line from the option file (line.unit) and may
// end the run (planned_stop).
#pragma once

#include <cstdint>
#include <string>

#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// One recognised option line, as the option reader hands it to its handler.
// The numbers and words of the argument text are in ctx.in.
struct option_line {
  int32_t code = 0;             // option code 1..160
  std::string first_word;       // copy of the first word of the argument text (40 characters, upper case)
  int32_t ival_first = 0;       // first integer of the argument text
  double rval_first = 0.0;      // first real of the argument text
  int32_t file_index = 1;       // current data file (1 for all_ini.inp)
  int32_t unit = 0;             // unit of the option file (handlers that read the lines that follow)
  int32_t option_file = 1;      // index of the option file: 0 all_ini.inp, k the k-th control file
};

// True when the code has a handler (codes 1 to 160 less the codes without
// one: 17-20, 29-40, 50-60, 70-80, 91-100, 120, 123-130, 140, 147-150,
// 158-160).
bool has_option_handler(int32_t code);
// Runs the handler of line.code; a code without a handler does nothing.
void OPTION_HANDLER(run_context& ctx, option_state& st, const option_line& line);

// True for the options whose argument is text (the format word, a unit, a
// tide name, the title, a comment line, the data kind): their numbers are
// read without exponents, and words such as INF stay words.
bool is_text_option(int32_t code);

// A refused option line: " <file>, line <n>, option code <c>: <why>, the
// line is dropped" (the code left out when it is 0) on the console and in
// the run log, then the continue/stop question.  The caller drops the line.
void refuse_option_line(run_context& ctx, int32_t unit, int32_t code, const std::string& why);

// The epoch of the current argument text (ctx.in): one number x gives the
// relative epoch -9.0e9 - h with h = x hours, days when `word` contains
// "DAY" or "day", years of 8766 hours when it contains "YEAR"; two or more
// numbers give the absolute hours of the date year, month, day, hour of the
// first four integers; no number leaves thr unchanged.  A date outside the
// calendar throws date_range_error.
void TEPOCH(run_context& ctx, double& thr, const std::string& word);

}  // namespace qor

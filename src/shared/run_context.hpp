// The run context: everything one run shares between its stages.
//
// The console (keyboard unit 5, screen unit 6), the run log (unit 7), the
// files opened by OPEN (units 11, 12, ...), the input line area filled by
// INPUT, the run clock, the dialogue state, the output path buffer, the state
// of the explanatory blocks and of the random generator.  One run context
// lives for one run; tests make their own, with their own streams and clock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shared/random.hpp"

namespace qor {

class unit_file;

// Local date and time of day, as the clock gives them.
struct local_time {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The seams of the clock: tests replace them to fix the date and the time.
struct clock_seam {
  std::function<double()> seconds;  // a monotonic count of seconds
  std::function<local_time()> now;  // the local date and time
};
clock_seam system_clock_seam();

// The input line area filled by INPUT (see input.hpp).
struct input_line_area {
  static constexpr int max_items = 20;
  static constexpr int line_length = 130;
  static constexpr int word_length = 40;
  std::array<double, max_items> rval{};
  std::array<int32_t, max_items> ival{};
  int32_t nm_numbers = 0;
  int32_t nm_words = 0;
  std::array<int32_t, max_items> wordlen{};
  std::string line = std::string(line_length, ' ');   // text130
  std::string word1 = std::string(word_length, ' ');  // text40
  std::array<std::string, max_items> words;            // text40 each
  // Where each number stands in `line` (0-based column and length), so that
  // a message can show it as it was typed.
  std::array<int32_t, max_items> number_column{};
  std::array<int32_t, max_items> number_length{};
  // Columns of text of the record last read from a unit (up to its last
  // non-blank character, also past the 130 kept); 0 for a split in place.
  int32_t record_columns = 0;
  // The k-th number (1-based) as it stands in `line`.
  std::string_view typed_number(int k) const;
  // The token that the cut of a line read from a unit at line_length
  // characters divided (it ran on past the last column kept): its whole
  // text as it stands in the file and its first column; empty when the line
  // was not longer or the cut fell on a blank, and for a text split in place.
  std::string cut_token;
  int32_t cut_token_column = 0;
  input_line_area();
};

// State of the run clock (seconds, from the clock seam).
struct run_clock_state {
  double origin = 0.0;       // clock origin
  int32_t nm_calls = 0;      // progress calls counted so far
  double pause_start = 0.0;  // elapsed time at the start of a keyboard pause
};

// State of the continue/stop dialogue.
struct dialogue_state {
  std::string answer = "     ";  // last answer, 5 characters
  double t_stop = 0.0;           // elapsed run time at the stop
};

// State of the explanatory blocks and of the index of files.
struct out_text_state {
  int32_t nm_calls = 0;
  int32_t unit_text = 0;   // out_text.inp
  int32_t unit_index = 0;  // out_files.dat
};

struct run_context {
  run_context(std::istream& keyboard, std::ostream& console, clock_seam clock = system_clock_seam());
  ~run_context();
  run_context(const run_context&) = delete;
  run_context& operator=(const run_context&) = delete;

  std::istream& keyboard;
  std::ostream& console;
  clock_seam clock;
  int32_t keyboard_lines = 0;  // lines read from the keyboard so far
  bool console_line_open = false;

  input_line_area in;

  // Files: unit 7 is the run log; 11, 12, ... come from OPEN.
  std::map<int32_t, std::unique_ptr<unit_file>> units;
  int32_t nm_opened = 0;

  run_clock_state run_clock;
  dialogue_state dialogue;

  // Output path buffer: result files are written as fname_out with their name
  // put in from nr_fname_pos on (1-based); dname holds the data file in use.
  std::string fname_out = std::string(80, ' ');
  int32_t nr_fname_pos = 1;
  std::string dname = std::string(80, ' ');

  out_text_state out_text;
  random_state random;

  bool has_unit(int32_t unit) const;
  unit_file& file(int32_t unit);  // throws io_error for a unit not open
  bool run_log_open() const { return has_unit(7); }
  void close_all();  // flushes and closes every file (the console too: see check_console)
  // Flushes every open file; the first that cannot be written throws
  // io_error naming it (the files stay open).
  void flush_all();
  // A console that can no longer be written (standard output on a full disk,
  // or a broken pipe) is a run-time error: io_error with the platform's
  // message.  Called after every write and flush of the console.
  void check_console() const;
};

}  // namespace qor

// Test support for the option handlers: a run context with a run log, an
// option state, and one call that hands an option line to its handler as the
// option reader does.
#pragma once

#include <string>

#include "driver/option_codes.hpp"
#include "records/options_record.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor::test {

struct option_fixture : console_fixture {
  explicit option_fixture(const std::string& answers = "") : console_fixture(answers) {
    open_run_log(ctx, "run.dat ");
  }

  // Parses the argument text as the option reader does (numbers may have an
  // exponent where numbers stand; upper case is the
  // caller's: option lines are upper-cased before this point) and runs the
  // handler of `code` for data file `file` of option file `option_file`.
  void line(int32_t code, const std::string& args, int32_t file = 1, int32_t option_file = 1, int32_t unit = 0) {
    ctx.in.line = pad(args, input_line_area::line_length);
    int32_t i1 = 0;
    double x1 = 0.0;
    INPUT(ctx, 0, i1, x1, is_text_option(code) ? number_syntax::plain : number_syntax::with_exponent);
    // Words without a number: one number, 1 for YES, else 0.
    if (ctx.in.nm_numbers == 0 && ctx.in.nm_words > 0) {
      ctx.in.nm_numbers = 1;
      ctx.in.ival[0] = contains(ctx.in.line, "YES") ? 1 : 0;
      ctx.in.rval[0] = 0.0;
      i1 = ctx.in.ival[0];
      x1 = 0.0;
    }
    option_line l;
    l.code = code;
    l.first_word = ctx.in.word1;
    l.ival_first = i1;
    l.rval_first = x1;
    l.file_index = file;
    l.option_file = option_file;
    l.unit = unit;
    OPTION_HANDLER(ctx, st, l);
  }

  std::string log() {
    ctx.file(7).flush();
    return read_file("run.dat");
  }
  // Keyboard answers not yet read.
  std::string unread_answers() {
    std::string rest, l;
    while (std::getline(keyboard, l)) rest += l + "\n";
    return rest;
  }

  temp_folder dir;
  option_state st;
};

}  // namespace qor::test

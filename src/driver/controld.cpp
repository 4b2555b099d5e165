// CONTROLD, the option reader: phases 1 (the control-word list), 2 (the
// option files and the dispatch of their lines) and 3 (the derived settings
// and the stages of the run).

#include "driver/controld.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "driver/derived_settings.hpp"
#include "shared/calendar.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

controld_input::controld_input() {
  for (auto& t : data_files) t = std::string(80, ' ');
  for (auto& t : control_files) t = std::string(80, ' ');
  for (auto& t : outfolder_b_files) t = std::string(80, ' ');
}

void CONTROLD(run_context& ctx, const controld_input& in, const run_stages& stages) {
  // The options live as long as the option reader: the data input, the
  // windows and the analysis run inside phase 3.
  auto st = std::make_unique<option_state>();
  st->rec.nm_files = in.nm_files;
  st->rec.data_files = in.data_files;
  st->rec.data_name8 = pad(in.data_name8, 8);
  st->control_files = in.control_files;
  st->outfolder_b_files = in.outfolder_b_files;
  st->input_controld = in.input_controld;
  st->ind_new_ext = in.ind_new_ext;

  CONTROLD_WORDS(ctx, *st);
  CONTROLD_OPTION_FILES(ctx, *st);
  CONTROLD_PHASE3(ctx, *st, stages);
}

// ---------------------------------------------------------------------------
// Phase 1: the control-word list cwords.inp (old list form).
//
// A line with ">" or "!" in column 1 holds one control word, from column 1 to
// the colon of its first ": ", and the option number 8000 + code as its first
// number; a line starting with "***" is a heading copied into the listings;
// "*" lines are comments; everything else is ignored.  Words are stored in
// upper case with "!" read as ">".
void CONTROLD_WORDS(run_context& ctx, option_state& st) {
  static const fmt::format f_switch("(A,I3.2)");
  static const fmt::format f_text("(A)");
  static const fmt::format f_out("(I3.3,2X,A)");
  static const fmt::format f_old("(A,I6)");

  // The list is always cwords.inp in the old form, whatever all_ini.inp asked.
  st.input_controld = 0;
  WRITE(ctx, 7, f_switch, "input_controld:", st.input_controld);

  const int32_t u_options = OPEN(ctx, "out", "options_out.dat ");
  TEXT_DATE(ctx, "options copied from cwords.inp:", u_options);
  const int32_t u_out = OPEN(ctx, "out", "cwords_out.dat ");
  TEXT_DATE(ctx, "cotrol words statements (cwords) in cwords.out:", u_out);
  const int32_t u_old = OPEN(ctx, "out", "cwords_old.dat ");
  TEXT_DATE(ctx, "cotrol words statements (cwords) in cwords.old:", u_old);

  double t = 0.0;
  TIMESEC(ctx, ">input from cwords.inp:", t, 7);
  const int32_t u = OPEN(ctx, "out", "cwords.inp ");

  st.nmoptions = 0;
  for (;;) {
    const int32_t number = INPUT(ctx, u);  // the option number: the first integer of the line
    if (number == end_of_input) break;
    std::string line = ctx.in.line;
    if (starts_with(line, "***")) {
      const std::string heading = line.substr(0, 60);
      for (const int32_t unit : {u_options, u_out, u_old}) WRITE(ctx, unit, f_text, heading);
      continue;
    }
    if (line[0] != '>' && line[0] != '!') continue;
    int n = 130;
    LETTERS(line, n);
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      WRITE(ctx, 6, f_text, " missing \": \" at the end of the control word:", line.substr(0, 60));
      STG(ctx, "stop due to missing 2 points:");
      continue;  // after "co" the line is left out
    }
    if (st.nmoptions >= opt_limits::control_words) {
      // The table is full: the rest of the list is left out.
      GPI(ctx, "stop number of options is > :", opt_limits::control_words);
      STG(ctx, "stop:");
      break;
    }
    const std::size_t p = colon + 1;  // length of the word, its colon included
    const std::string word = line.substr(0, p);
    // The option code 8000 below the number must be a 32-bit integer too.
    if (int64_t{number} - 8000 < std::numeric_limits<int32_t>::min()) {
      console_and_log(ctx, "cwords.inp, line " + std::to_string(ctx.file(u).record_number()) + ": the option number " +
                               std::to_string(number) + " of " + std::string(rtrim(word)) +
                               " gives no option code, the control word is left out");
      STG(ctx, ":");
      continue;
    }
    WRITE(ctx, u_out, f_out, number - 8000, word);
    WRITE(ctx, u_old, f_old, word, number);
    WRITE(ctx, u_options, f_old, pad(word, std::max<std::size_t>(p, 40)), number);
    const auto k = static_cast<std::size_t>(st.nmoptions);
    st.code_table[k] = number - 8000;
    st.word_table[k] = pad(word, 65);
    ++st.nmoptions;
  }
  CLOSE(ctx, u);
  TIMESEC(ctx, ">end input from cwords.inp:", t, 7);

  if (st.nmoptions < 20) {
    GPI(ctx, "stop something wrong, nmoptions:", st.nmoptions);
    STG(ctx, "stop:");
  }
}

int32_t find_control_word(const option_state& st, std::string_view typed) {
  for (int32_t k = 0; k < st.nmoptions; ++k)
    if (st.word_table[static_cast<std::size_t>(k)].find(typed) != std::string::npos) return k + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Phase 2: the option files.

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one line of an option file and, when it is an option line, hands it
// to its handler.  Returns false at the end of the file.
//
// An option line holds a ">" and a ":"; "*" lines and lines without ">" are
// skipped.  Word form ">TIME ORIGIN: 2004 1 1 0": the text up to the colon
// (leading blanks included) selects the first control word that contains it,
// and the argument text starts at the first blank after the colon.  Numeric
// form "1 >any text: 2004 1 1 0" (a digit before the ">"): the first number
// of the line is the option code, and the argument text is all after the
// colon.  The argument text is upper case ("!" read as ">") and is parsed
// into ctx.in for the handler; words without a number give the one number
// 1 for "YES", else 0.
bool read_option_line(run_context& ctx, option_state& st, const option_dispatch& dispatch, int32_t unit,
                      int32_t option_file) {
  static const fmt::format f_console("(1X,A)");
  static const fmt::format f_text("(A)");
  static const fmt::format f_echo("(A,1X,A)");
  static const fmt::format f_missing("(1X,2A)");

  int32_t ival = 0;
  double rval = 0.0;
  INPUT(ctx, unit, ival, rval);
  if (ival == end_of_input) return false;

  std::string text = ctx.in.line;
  if (text[0] == '*' || text.find('>') == std::string::npos) return true;
  if (ctx.in.record_columns > input_line_area::line_length) {
    // The columns past those kept are lost, a number across the cut loses
    // its tail: the line is not read at all.
    refuse_option_line(ctx, unit, 0,
                       "the line runs to column " + std::to_string(ctx.in.record_columns) + ", past the " +
                           std::to_string(input_line_area::line_length) + " columns a line keeps");
    return true;
  }
  int n = 129;
  LETTERS(text, n);

  // Numeric form: a digit before the first ">"; the code is then the first
  // integer of the line as read.
  const std::size_t gt = text.find('>');
  const bool numeric = std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(gt), is_digit);
  const int32_t code_numeric = ival;

  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (numeric) {
      WRITE(ctx, 6, f_console, " cwords:", text.substr(0, 60), " has not \":\" at the end of the text-part");
      STG(ctx, "stop:");
    } else {
      for (const int32_t u : {6, 7}) WRITE(ctx, u, f_text, " Cwords:", text.substr(0, 60), " missing \":\"");
      STG(ctx, ":");
    }
    return true;  // a line without colon is dropped
  }
  const std::size_t q = colon + 1;  // 1-based column of the colon
  const std::string typed = pad(text.substr(0, q), 80);

  std::string argument;
  if (numeric) {
    argument = "  " + text.substr(q);
  } else {
    const std::size_t blank = text.find(' ', q);
    if (blank == std::string::npos) return true;
    argument = text.substr(blank);
  }
  argument = pad(argument, input_line_area::line_length);

  // The code of a word-form line (the word table is searched once).
  const int32_t word_k = numeric ? 0 : find_control_word(st, std::string_view(text).substr(0, q - 1));
  const int32_t code_found = numeric ? code_numeric : word_k > 0 ? st.code_table[static_cast<std::size_t>(word_k - 1)] : 0;

  // Where numbers stand, a number may have an exponent; a value that no
  // double holds (past its range, INF, NAN) refuses the line.  Texts
  // (titles, names, units, the format word) are split as typed.
  const bool text_option = is_text_option(code_found);
  ctx.in.line = argument;
  std::string fault;
  try {
    INPUT(ctx, 0, ival, rval, text_option ? number_syntax::plain : number_syntax::with_exponent);
  } catch (const number_past_range& e) {
    fault = e.fault;
  }
  if (fault.empty() && !text_option) {
    for (int32_t w = 0; w < ctx.in.nm_words; ++w) {
      const std::string_view word = rtrim(ctx.in.words[static_cast<std::size_t>(w)]);
      if (is_non_finite_word(word)) {
        fault = "the value \"" + std::string(word) + "\" is not a finite number";
        break;
      }
    }
  }
  if (fault.empty() && ctx.in.nm_numbers == 0) {
    if (ctx.in.nm_words == 0) return true;
    // A switch given as a word: YES is 1, anything else 0.
    ival = contains(argument, "YES") ? 1 : 0;
    rval = 0.0;
    ctx.in.nm_numbers = 1;
    ctx.in.ival[0] = ival;
    ctx.in.rval[0] = 0.0;
  }

  int32_t code = code_found;
  if (!numeric && word_k > 0) {
    if (code == 0) code = -1;  // a word listed with the number 8000 is no valid code
    WRITE(ctx, 7, f_echo, typed, argument.substr(0, 30));
  }
  if (code == 0) {
    for (const int32_t u : {6, 7}) WRITE(ctx, u, f_missing, " cw option:", typed.substr(0, 60), " does not exist");
    STG(ctx, ":");
    return true;
  }
  if (code < 1 || code > 160) {
    STG(ctx, "end 1st cw:");
    STG(ctx, "something wrong 8000:");
    return true;
  }
  if (!dispatch.has_handler(code)) {
    STG(ctx, "something wrong 8000:");
    return true;
  }

  if (!fault.empty()) {
    refuse_option_line(ctx, unit, code, fault);
    return true;
  }

  option_line line;
  line.code = code;
  line.first_word = ctx.in.word1;
  line.ival_first = ival;
  line.rval_first = rval;
  line.file_index = std::max(option_file, 1);
  line.unit = unit;
  line.option_file = option_file;
  try {
    dispatch.run(ctx, st, line);
  } catch (const date_range_error& e) {
    // A date outside the calendar: the value is not taken.
    for (const int32_t u : {6, 7})
      WRITE(ctx, u, f_console, " date outside the calendar, the option line has no effect:",
            std::string(rtrim(typed)) + std::string(rtrim(argument.substr(0, 60))), std::string(" ") + e.what());
    STG(ctx, ":");
  }
  return true;
}

}  // namespace

void CONTROLD_OPTION_FILES(run_context& ctx, option_state& st, const option_dispatch& dispatch) {
  static const fmt::format f_first("(/,A,A,/,50('-'))");
  static const fmt::format f_last("(A,A,/,50('-'))");
  static const fmt::format f_dashes("(50('-'))");

  const int32_t nm_files = st.rec.nm_files;
  // All option files are opened before the first is read, so their units follow each other.
  std::vector<int32_t> units;
  units.push_back(OPEN(ctx, "out", "all_ini.inp "));
  for (int32_t k = 0; k < nm_files; ++k)
    units.push_back(OPEN(ctx, "out", st.control_files[static_cast<std::size_t>(k)]));

  for (int32_t k = 0; k <= nm_files; ++k) {
    const std::string name = k == 0 ? std::string() : pad(st.control_files[static_cast<std::size_t>(k - 1)], 80);
    if (k == 0)
      WRITE(ctx, 7, f_first, ">start control data from file ", " all_ini.inp: ");
    else if (k == nm_files)
      WRITE(ctx, 7, f_last, ">start control data from file ", name);

    const int32_t unit = units[static_cast<std::size_t>(k)];
    while (read_option_line(ctx, st, dispatch, unit, k)) {
    }
    CLOSE(ctx, unit);
    WRITE(ctx, 7, f_dashes);
    if (k > 0 && k == nm_files)
      for (const int32_t u : {7, 6}) WRITE(ctx, u, f_last, ">end control data from file ", name);
  }
}

// ---------------------------------------------------------------------------
// Phase 3: the derived settings, then the stages of the run in their order.
void CONTROLD_PHASE3(run_context& ctx, option_state& st, const run_stages& stages) {
  write_line(ctx, 7, ">end of the control data input");
  write_line(ctx, 7, "");
  derive_settings(ctx, st);

  data_series ds = stages.data_input(ctx, st);
  stages.windows(ctx, st, ds);
  stages.analysis(ctx, st, ds);
  ds.release();

  const common_options& c = st.com;
  STGPIR2(ctx, "nmjumps_2,thr_jumps(0):", c.nmjumps_2, c.thr_jumps[0],
          c.thr_jumps[static_cast<std::size_t>(c.nmjumps_2 + 1)]);

  // The arrays the option reader allocated end with it.
  options_record& r = st.rec;
  r.abs_grav_obs.clear();
  r.abs_grav_obs.shrink_to_fit();
  r.pred_values.clear();
  r.pred_values.shrink_to_fit();
  r.pred_epochs.clear();
  r.pred_epochs.shrink_to_fit();
}

}  // namespace qor

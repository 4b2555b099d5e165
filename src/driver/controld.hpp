// CONTROLD, the option reader: the control-word list, the option files and
// the dispatch of every option line to the handler of its option code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "driver/option_codes.hpp"
#include "driver/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// What the main program hands to the option reader: the selected entries of
// the list file in the order typed (texts of 80 characters), their count,
// the record name and the switch pair.
struct controld_input {
  std::array<std::string, opt_limits::files> data_files;
  std::array<std::string, opt_limits::files> control_files;
  std::array<std::string, opt_limits::files> outfolder_b_files;
  int32_t nm_files = 0;
  std::string data_name8 = std::string(8, ' ');
  int32_t input_controld = 0;  // source of the control-word list asked for in all_ini.inp
  int32_t ind_new_ext = 0;     // 1: the data files carry the extension ".new"
  controld_input();
};

// Where a recognised option line goes: the handler table of the option codes.
// Tests put a recorder in its place.
struct option_dispatch {
  std::function<bool(int32_t)> has_handler = has_option_handler;
  std::function<void(run_context&, option_state&, const option_line&)> run = OPTION_HANDLER;
};

// The option reader.  Reads the control-word list (cwords.inp), writes its
// three listings, reads all_ini.inp and every selected control file as
// option files and hands each option line to its handler, then derives the
// remaining settings and calls the data input (which runs the analysis).
// Returns when the analysis chain has returned; planned ends throw
// planned_stop.
void CONTROLD(run_context& ctx, const controld_input& in);

// Phase 1: the control-word list.  The source switch is set back to 0 (the
// list is always cwords.inp in the old list form) and written to the run
// log; options_out.dat, cwords_out.dat and cwords_old.dat are opened and
// stay open to the end of the run; st.word_table, st.code_table and
// st.nmoptions are filled (at most 200 words).  Fewer than 20 words end the
// run unless the user answers "co".
void CONTROLD_WORDS(run_context& ctx, option_state& st);

// Phase 2: the option files, all_ini.inp first and then the control files
// st.control_files[0 .. st.rec.nm_files - 1], all opened before the first is
// read.  Every option line is recognised (word form or numeric form), its
// argument text is parsed into ctx.in and the line goes to `dispatch`.
void CONTROLD_OPTION_FILES(run_context& ctx, option_state& st, const option_dispatch& dispatch = {});

// Option code of the first control word (in list order) that contains
// `typed` (a control word as typed in an option line, without its colon);
// 0 when none does.
int32_t find_control_word(const option_state& st, std::string_view typed);

}  // namespace qor

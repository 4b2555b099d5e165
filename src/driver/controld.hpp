// CONTROLD, the option reader, and the run of the stages after it: the
// control-word list, the option files and the dispatch of every option line
// to the handler of its option code, the derived settings, then the data
// input, the time windows and the analysis, in this order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/analysis.hpp"
#include "data_input/data_input.hpp"
#include "driver/option_codes.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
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

// The stages that follow the option files, in the order of the run: the
// data input (the merged data series), the time windows of the series and
// the analysis with its results.  Tests put recorders in their place.
struct run_stages {
  std::function<data_series(run_context&, option_state&)> data_input = DATA_INP;
  std::function<void(run_context&, option_state&, data_series&)> windows = DATA_WINDOWS;
  std::function<void(run_context&, option_state&, data_series&)> analysis = ANALYSIS;
};

// The option reader and the run.  Reads the control-word list (cwords.inp),
// writes its three listings, reads all_ini.inp and every selected control
// file as option files and hands each option line to its handler, then runs
// phase 3 with `stages`.  Returns when the analysis has returned (after "co"
// at its normal end); planned ends throw planned_stop.
void CONTROLD(run_context& ctx, const controld_input& in, const run_stages& stages = {});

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

// Phase 3: writes ">end of the control data input" on the run log, derives
// the settings (derive_settings), then runs the stages: the data input, the
// windows and the analysis.  When the analysis has returned, the series is
// freed, the jump epochs are reported ("nmjumps_2,thr_jumps(0):" and the
// continue/stop question) and the arrays of the option reader are freed.
void CONTROLD_PHASE3(run_context& ctx, option_state& st, const run_stages& stages = {});

// Option code of the first control word (in list order) that contains
// `typed` (a control word as typed in an option line, without its colon);
// 0 when none does.
int32_t find_control_word(const option_state& st, std::string_view typed);

}  // namespace qor

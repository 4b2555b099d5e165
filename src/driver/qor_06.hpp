// The main program: start-up files, data-set selection, run log, hand-over
// to the option reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/controld.hpp"
#include "shared/run_context.hpp"

namespace qor {

// What the main program owns.  Texts are blank-padded to 80 characters; the
// tables are filled in the order the entry numbers were typed.  The output
// path buffer (fname_out, nr_fname_pos) and the data file name buffer
// (dname) are in the run context.
struct main_selection {
  static constexpr int32_t max_entries = 20;

  int32_t input_controld = 0;  // 1: all_ini.inp names the option-table source, 2: "cwords_new"
  int32_t ind_new_ext = 0;     // 1: the answer asked for the extension ".new"
  std::string list_file;       // "a_list_files.inp" unless all_ini.inp names another
  int32_t unit_all_ini = 0;    // all_ini.inp, open until the hand-over

  int32_t nm_entries = 0;                              // entries of the list file
  int32_t default_entry = 0;                           // the last entry, taken by an empty answer
  std::array<int32_t, max_entries> selection_order{};  // by entry number: 0, or the position typed

  std::array<std::string, max_entries> data_files;
  std::array<std::string, max_entries> control_files;
  std::array<std::string, max_entries> outfolder_b_files;
  int32_t nm_files = 0;

  std::string data_name8 = std::string(8, ' ');  // record name: 8 characters after the last backslash
  int32_t nr_run_log = 0;                        // NN of analysisNN.dat
  main_selection();
};

// The main program: selection, run log and its header, then CONTROLD once.
void MAIN_QOR_06(run_context& ctx);

// Everything the main program does before CONTROLD: reads all_ini.inp and
// the list file, shows the entries, runs the selection dialogue, opens the
// run log (unit 7) in output folder (a), writes its header, points the output
// path buffer at output folder (b) and closes all_ini.inp.  Planned stops
// (an answer with "no", an empty list, a bad entry number, all run logs in
// use) throw planned_stop; a list entry cut short by the end of the file or
// a name too long for the path buffer throws io_error.
void select_data_sets(run_context& ctx, main_selection& sel);

// What CONTROLD receives from the selection.
controld_input controld_input_of(const main_selection& sel);

// Position (1-based) where file names start in a folder text: just after the
// last backslash before its first blank, 1 when there is none.
int32_t file_name_position(std::string_view folder);

// The data file name with the extension of its file-name part (from the last
// "." after the last backslash to the end of the name) replaced by `ext`, or
// `ext` appended when it has none; blank-padded to 80 characters.
std::string replace_extension(std::string_view data_file, std::string_view ext);

// The 72-character line that shows list entry `nr` with its data file: the
// folder part from column 1, the file name from column 41, one blank, dashes
// up to column 60 and the number (I3.2) in columns 61 to 63.
std::string entry_line(std::string_view data_file, int32_t nr);

}  // namespace qor

// The main program: start-up switches from all_ini.inp, the list of data
// sets, the selection dialogue, the run log analysisNN.dat and its header,
// and the hand-over to the option reader CONTROLD.

#include "driver/qor_06.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// An all_ini.inp line holding this text names the option-table source text.
constexpr std::string_view option_table_source = ".cpp";

// Names of the list file must fit the 80-character buffers with a blank to
// end them: a control file name at most 79 characters; a data file name at
// most 75, so that an extension appended to it (".new", or ".unf" for its
// data cache) still leaves the blank; a folder at most 60 characters up to its
// last backslash, so that the longest file name put into it (19 characters)
// and its blank fit the output path buffer.
constexpr std::size_t max_control_name = 79;
constexpr std::size_t max_data_name = 75;
constexpr int32_t max_folder = 60;

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The name up to and including its first blank, as the header lines show it.
std::string name_and_blank(std::string_view text80) { return std::string(name_before_blank(text80)) + " "; }

// ---------------------------------------------------------------------------
// Step 1: the start-up switches and the name of the list file.
void read_start_switches(run_context& ctx, main_selection& sel) {
  static const fmt::format f_echo("(1X,A)");
  sel.unit_all_ini = OPEN(ctx, "out", "all_ini.inp ");
  int32_t nm_other = 0;
  std::string record;
  while (read_record(ctx, sel.unit_all_ini, record)) {
    const std::string line = pad(record, 80);
    if (contains(line, "*")) continue;
    if (contains(line, option_table_source)) {
      sel.input_controld = 1;
      STGPI(ctx, "input_controld:", sel.input_controld);
    } else if (contains(line, "cwords_new")) {
      sel.input_controld = 2;
      STGPI(ctx, "input_controld:", sel.input_controld);
    } else if (contains(line, ".inp")) {
      sel.list_file = line;
      WRITE(ctx, 6, f_echo, line);
      return;
    } else if (++nm_other >= 10) {
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Step 3: one pass over the list file.

// One list entry as read: control file, data file, folder (a), folder (b).
struct list_entry {
  std::array<std::string, 4> raw;  // the records as read
  int32_t first_line = 0;          // line number of its first line
};

// A list line the program cannot take: a run-time error naming the list
// file, the line number and its text.
[[noreturn]] void refuse_line(const main_selection& sel, int32_t nr_line, const std::string& what,
                              const std::string& record) {
  throw io_error("file " + std::string(name_before_blank(sel.list_file)) + ", line " + std::to_string(nr_line) + ": " +
                 what + ": \"" + record + "\"");
}

// Refuses names that the 80-character buffers cannot hold.
void check_entry(const main_selection& sel, const list_entry& e) {
  const std::string_view control = e.raw[0], data = e.raw[1];
  if (control[0] == ' ') refuse_line(sel, e.first_line, "the control file name must begin in column 1", e.raw[0]);
  if (name_before_blank(control).size() > max_control_name)
    refuse_line(sel, e.first_line,
                "the control file name is longer than " + std::to_string(max_control_name) + " characters", e.raw[0]);
  if (data.empty() || data[0] == ' ')
    refuse_line(sel, e.first_line + 1, "the data file name must begin in column 1", e.raw[1]);
  if (name_before_blank(data).size() > max_data_name)
    refuse_line(sel, e.first_line + 1,
                "the data file name is longer than " + std::to_string(max_data_name) + " characters", e.raw[1]);
  for (int k = 2; k <= 3; ++k)
    if (file_name_position(e.raw[static_cast<std::size_t>(k)]) - 1 > max_folder)
      refuse_line(sel, e.first_line + k,
                  "the output folder is longer than " + std::to_string(max_folder) + " characters",
                  e.raw[static_cast<std::size_t>(k)]);
}

// Pass 1 shows the entries; pass 2 collects the chosen ones.  Returns true
// when pass 1 met an "end" line holding "use" (the last entry is taken
// without asking).
bool list_pass(run_context& ctx, main_selection& sel, int32_t unit, int pass) {
  static const fmt::format f_entry("(1X,A)");
  static const fmt::format f_new("(1X,A)");
  int32_t nr_line = 0;
  int32_t entry = 1;
  bool use_default = false;
  std::string record;
  while (entry <= main_selection::max_entries && read_record(ctx, unit, record)) {
    ++nr_line;
    const std::string line = pad(record, 80);
    if (starts_with(line, "end")) {
      if (pass == 1 && contains(line, "use")) use_default = true;
      break;
    }
    if (is_blank(line) || line[0] == '*') continue;

    list_entry e;
    e.first_line = nr_line;
    e.raw[0] = record;
    for (std::size_t k = 1; k < 4; ++k) {
      if (!read_record(ctx, unit, e.raw[k]))
        refuse_line(sel, e.first_line,
                    "end of the file inside the entry beginning at this line (an entry has four lines: "
                    "control file, data file, output folder(a), output folder(b))",
                    record);
      ++nr_line;
    }

    if (pass == 1) {
      check_entry(sel, e);
      WRITE(ctx, 6, f_entry, entry_line(pad(e.raw[1], 80), entry));
      sel.nm_entries = entry;
    }
    sel.default_entry = entry;

    const int32_t j = sel.selection_order[static_cast<std::size_t>(entry - 1)];
    if (pass == 2 && j > 0) {
      const auto at = static_cast<std::size_t>(j - 1);
      sel.outfolder_b_files[at] = pad(e.raw[3], 80);
      std::string data = pad(e.raw[1], 80);
      if (sel.ind_new_ext == 1) {
        data = replace_extension(data, ".new");
        WRITE(ctx, 6, f_new, std::string(name_before_blank(data)));
        STG(ctx, "new:");
      }
      sel.data_files[at] = data;
      sel.control_files[at] = pad(e.raw[0], 80);
      if (j == 1) ctx.fname_out = pad(e.raw[2], 80);
    }
    ++entry;
  }
  return use_default;
}

// ---------------------------------------------------------------------------
// Step 5: the selection dialogue.  Fills selection_order and nm_files.
void select_entries(run_context& ctx, main_selection& sel, bool use_default) {
  static const fmt::format f_prompt("(1X,A,I3.2,':   ',$)");
  static const fmt::format f_echo("(1X,A)");
  static const fmt::format f_no("(A)");
  static const fmt::format f_bad("(1X,A,I6,A,I3,A)");
  static const fmt::format f_twice("(1X,A,I6,A)");
  static const fmt::format f_beyond("(1X,A,1X,A,A,I3,A)");

  auto take_default = [&] {
    sel.nm_files = 1;
    sel.selection_order[static_cast<std::size_t>(sel.default_entry - 1)] = 1;
  };
  if (use_default) {
    take_default();
    return;
  }
  WRITE(ctx, 6, f_prompt, "enter Nr of a file, \"return\" is accepted as", sel.default_entry);
  INPUT(ctx, 5);
  const std::string answer = ctx.in.line;
  WRITE(ctx, 6, f_echo, answer.substr(0, 20));
  if (contains(answer, "new")) sel.ind_new_ext = 1;
  if (contains(answer, "no")) {
    WRITE(ctx, 6, f_no, " sellected stop execution by \"no\":");
    throw planned_stop{0};
  }
  // A number beyond the integer range has the integer form 0 (INPUT); it is
  // an entry number outside the list all the same, not an empty answer.
  const auto refuse_beyond_range = [&](int32_t j) {
    const double t = std::trunc(ctx.in.rval[static_cast<std::size_t>(j - 1)]);
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        t <= static_cast<double>(std::numeric_limits<int32_t>::max()))
      return;
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", t);
    WRITE(ctx, 6, f_beyond, " there is no entry Nr", std::string_view(digits), " in the list of", sel.nm_entries,
          " entries");
    throw planned_stop{0};
  };
  if (ctx.in.nm_numbers > 0) refuse_beyond_range(1);
  if (ctx.in.ival[0] == 0) {
    take_default();
    return;
  }
  sel.nm_files = ctx.in.nm_numbers;
  for (int32_t j = 1; j <= sel.nm_files; ++j) {
    refuse_beyond_range(j);
    const int32_t k = ctx.in.ival[static_cast<std::size_t>(j - 1)];
    if (k < 1 || k > sel.nm_entries) {
      WRITE(ctx, 6, f_bad, " there is no entry Nr", k, " in the list of", sel.nm_entries, " entries");
      throw planned_stop{0};
    }
    int32_t& mark = sel.selection_order[static_cast<std::size_t>(k - 1)];
    if (mark != 0) {
      WRITE(ctx, 6, f_twice, " the entry Nr", k, " is selected twice");
      throw planned_stop{0};
    }
    mark = j;
  }
}

// ---------------------------------------------------------------------------
// Step 7: the run log, the first of analysis99.dat ... analysis01.dat in
// output folder (a) that is missing or empty.
void open_next_run_log(run_context& ctx, main_selection& sel) {
  static const fmt::format f_nn("(I2.2)");
  for (int32_t nn = 99; nn >= 1; --nn) {
    std::string name = ctx.fname_out;
    put_at(name, ctx.nr_fname_pos, "analysisxx.dat ");
    put_at(name, ctx.nr_fname_pos + 8, fmt::write_internal(f_nn, 2, std::vector<fmt::item>{fmt::item(nn)}));
    ctx.fname_out = name;
    sel.nr_run_log = nn;
    open_run_log(ctx, name);
    REWIND(ctx, 7);
    std::string first;
    if (!read_record(ctx, 7, first)) return;  // empty or new: this is the run log
    CLOSE(ctx, 7);
  }
  STG(ctx, "stop too many analysisNN.dat files, please empty the output folder:");
  throw planned_stop{0};  // there is no run log to go on with
}

// Step 8: the run-log header.
void write_header(run_context& ctx, const main_selection& sel, int32_t nr_fname_pos_b) {
  static const fmt::format f_data("(/,A,2X,A)");
  static const fmt::format f_line("(A,2X,A)");
  REWIND(ctx, 7);
  TEXT_DATE(ctx, ">start of the program QOR/2006:", 7);
  for (int32_t j = 0; j < sel.nm_files; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const std::string data = name_and_blank(sel.data_files[at]);
    const std::string control = name_and_blank(sel.control_files[at]);
    for (const int32_t u : {7, 6}) {
      WRITE(ctx, u, f_data, ">selected data file:", data);
      WRITE(ctx, u, f_line, "> with control file:", control);
    }
  }
  const std::string folder_a = ctx.fname_out.substr(0, static_cast<std::size_t>(ctx.nr_fname_pos - 1));
  const std::string folder_b = sel.outfolder_b_files[0].substr(0, static_cast<std::size_t>(nr_fname_pos_b - 1));
  WRITE(ctx, 7, f_line, ">  output folder(a):", folder_a);
  WRITE(ctx, 7, f_line, ">  output folder(b):", folder_b);
  WRITE(ctx, 6, f_line, " >  output folder(a):", folder_a);
  WRITE(ctx, 6, f_line, " >  output folder(b):", folder_b);
}

}  // namespace

main_selection::main_selection() : list_file(pad("a_list_files.inp", 80)) {
  for (auto& t : data_files) t = std::string(80, ' ');
  for (auto& t : control_files) t = std::string(80, ' ');
  for (auto& t : outfolder_b_files) t = std::string(80, ' ');
}

int32_t file_name_position(std::string_view folder) {
  const std::string_view name = name_before_blank(folder);
  const std::size_t last = name.rfind('\\');
  return last == std::string_view::npos ? 1 : static_cast<int32_t>(last) + 2;
}

std::string replace_extension(std::string_view data_file, std::string_view ext) {
  const std::string_view name = name_before_blank(data_file);
  const std::size_t start = name.rfind('\\') == std::string_view::npos ? 0 : name.rfind('\\') + 1;
  const std::size_t dot = name.rfind('.');
  const std::size_t end = dot != std::string_view::npos && dot >= start ? dot : name.size();
  return pad(std::string(name.substr(0, end)) + std::string(ext), 80);
}

std::string entry_line(std::string_view data_file, int32_t nr) {
  static const fmt::format f_nr("(I3.2)");
  const std::string_view name = name_before_blank(data_file);
  const std::size_t last = name.rfind('\\');
  const std::size_t split = last == std::string_view::npos ? 0 : last + 1;
  std::string line(72, ' ');
  put_at(line, 1, name.substr(0, split));
  // The file name part fills columns 41 to 72 (a longer folder part is overwritten).
  put_at(line, 41, pad(name.substr(split), 32));
  for (std::size_t col = 41 + (name.size() - split) + 1; col <= 60; ++col) line[col - 1] = '-';
  put_at(line, 61, fmt::write_internal(f_nr, 3, std::vector<fmt::item>{fmt::item(nr)}));
  return line;
}

void select_data_sets(run_context& ctx, main_selection& sel) {
  static const fmt::format f_header("(2A)");
  static const fmt::format f_empty("(1X,A)");

  read_start_switches(ctx, sel);

  const int32_t unit_list = OPEN(ctx, "out", sel.list_file);
  WRITE(ctx, 6, f_header, "      data at disposition:                      ", "          file Nr");
  const bool use_default = list_pass(ctx, sel, unit_list, 1);
  if (sel.nm_entries == 0) {
    WRITE(ctx, 6, f_empty, " wrong name or empty file:", sel.list_file);
    STG(ctx, "stop:");
    throw planned_stop{0};  // there is no entry to go on with
  }
  select_entries(ctx, sel, use_default);
  REWIND(ctx, unit_list);
  list_pass(ctx, sel, unit_list, 2);
  CLOSE(ctx, unit_list);

  ctx.nr_fname_pos = file_name_position(ctx.fname_out);
  const int32_t nr_fname_pos_b = file_name_position(sel.outfolder_b_files[0]);
  open_next_run_log(ctx, sel);
  write_header(ctx, sel, nr_fname_pos_b);

  // Hand-over: every result file goes to output folder (b) of the first entry.
  ctx.fname_out = sel.outfolder_b_files[0];
  ctx.nr_fname_pos = nr_fname_pos_b;
  ctx.dname = sel.data_files[0];
  const std::string_view dname = name_before_blank(ctx.dname);
  const std::size_t last = dname.rfind('\\');
  sel.data_name8 = pad(dname.substr(last == std::string_view::npos ? 0 : last + 1), 8);
  CLOSE(ctx, sel.unit_all_ini);
}

controld_input controld_input_of(const main_selection& sel) {
  controld_input in;
  in.data_files = sel.data_files;
  in.control_files = sel.control_files;
  in.outfolder_b_files = sel.outfolder_b_files;
  in.nm_files = sel.nm_files;
  in.data_name8 = sel.data_name8;
  in.input_controld = sel.input_controld;
  in.ind_new_ext = sel.ind_new_ext;
  return in;
}

void MAIN_QOR_06(run_context& ctx) {
  main_selection sel;
  select_data_sets(ctx, sel);
  CONTROLD(ctx, controld_input_of(sel));
}

}  // namespace qor

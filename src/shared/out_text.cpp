// Explanatory blocks of the result files and the index of files written.

#include "shared/out_text.hpp"

#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Caps each of the two scans of out_text.inp; a header or block past 10000 records is not reached.
constexpr int max_records = 10000;

// The text of a record of out_text.inp: from its column 2 on.
std::string_view from_column_2(const std::string& record) {
  // Column 1 of each record is skipped; a record of one character or none gives an empty text.
  return record.size() > 1 ? std::string_view(record).substr(1) : std::string_view();
}

}  // namespace

void OUT_TEXT(run_context& ctx, int32_t unit, std::string_view listed_path) {
  out_text_state& st = ctx.out_text;
  const std::string path(name_before_blank(ctx.fname_out));
  const std::string data_name(name_before_blank(ctx.dname));
  // The first call opens out_text.inp and the index out_files.dat in the folder part of fname_out
  // (the characters before nr_fname_pos) and writes the index header; both units are kept in
  // ctx.out_text for later calls.
  if (st.nm_calls == 0) {
    st.unit_text = OPEN(ctx, "inp", "out_text.inp ");
    const std::string folder = ctx.fname_out.substr(0, static_cast<std::size_t>(std::max(0, ctx.nr_fname_pos - 1)));
    st.unit_index = OPEN(ctx, "out", concat({folder, "out_files.dat "}));
    write_line(ctx, st.unit_index, "data used:");
    write_line(ctx, st.unit_index, concat({data_name, " ", date_text(ctx)}));
    write_line(ctx, st.unit_index, "output files:");
  }
  ++st.nm_calls;
  // Every call lists its file in the index, even when its section is not found below.
  write_line(ctx, st.unit_index, listed_path.empty() ? std::string_view(path) : listed_path);

  // Find the first section whose header word occurs in the path.
  REWIND(ctx, st.unit_text);
  std::string record;
  bool found = false;
  // A header matches when its first word holds ".dat" and occurs anywhere in the path: "drift.dat"
  // matches ".../b/drift.dat".
  for (int n = 0; n < max_records && read_record(ctx, st.unit_text, record); ++n) {
    const std::string_view text = from_column_2(record);
    const std::string_view word = text.substr(0, text.find(' '));
    if (contains(word, ".dat") && contains(path, word)) {
      found = true;
      break;
    }
  }
  if (!found) {
    write_line(ctx, 6, " name of output file: ");
    write_line(ctx, 6, concat({" ", pad(ctx.fname_out, 80)}));
    write_line(ctx, 6, " was not found in out_text.inp");
    STG(ctx, ":");
    return;
  }
  std::string block = concat({"\ninput file:\n", data_name, " ", date_text(ctx), "\n"});
  // Reading goes on after the header up to "end_text"; records starting with '*' are left out, and
  // each line is padded to 70 columns.
  for (int n = 0; n < max_records && read_record(ctx, st.unit_text, record); ++n) {
    const std::string_view text = from_column_2(record);
    if (starts_with(text, "end_text")) break;
    if (starts_with(text, "*")) continue;
    block += pad(text, 70);
    block += '\n';
  }
  write_text(ctx, unit, block);
}

}  // namespace qor

// Unit input/output: OPEN, formatted writes and reads, records.

#include "shared/io.hpp"

#include <algorithm>
#include <istream>
#include <ostream>

#include "shared/errors.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

int32_t OPEN(run_context& ctx, std::string_view mode, std::string_view name) {
  // The name is a blank-padded text of 80 characters: it ends at its first
  // blank, and a shorter text has one.
  const std::string name80 = name.size() < 80 ? pad(name, 80) : std::string(name);
  if (name80.substr(0, 80).find(' ') == std::string::npos) {
    write_line(ctx, 6, concat({" ", std::string_view(name80).substr(0, 80)}));
    write_line(ctx, 6, " (in open) has no blank after the name");
    STG(ctx, "stop in open:");
    // There is no name to open: the run cannot go on.
    throw planned_stop{0};
  }
  ++ctx.nm_opened;
  const std::string_view base = name_before_blank(name80);
  const bool binary = contains(base, ".unf");
  if (ctx.nm_opened > 1990) {
    write_line(ctx, 6, " may be too many files, see open");
    STG(ctx, "stop in open:");
  }
  const int32_t unit = 10 + ctx.nm_opened;
  if (mode == "inp" || mode == "out") {
    auto file = std::make_unique<unit_file>(base, mode, binary);
    // A line cut at max_line_length is told: its rest is not read.
    file->on_long_line = [&ctx, name = file->name()](int64_t line_nr) {
      console_and_log(ctx, "line " + std::to_string(line_nr) + " of file " + name + " is longer than " +
                               std::to_string(max_line_length) + " characters: the rest of the line is skipped");
    };
    ctx.units[unit] = std::move(file);
  }
  return unit;
}

void open_run_log(run_context& ctx, std::string_view name) {
  ctx.units.erase(7);
  ctx.units[7] = std::make_unique<unit_file>(name_before_blank(pad(name, std::max<std::size_t>(80, name.size() + 1))),
                                             "out", false);
}

int32_t open_in_folder_b(run_context& ctx, std::string_view name_with_blank) {
  // The rest of the buffer becomes blank, as after an assignment to the
  // substring from the file-name position on.
  const std::size_t from = static_cast<std::size_t>(std::max(ctx.nr_fname_pos, 1) - 1);
  put_at(ctx.fname_out, ctx.nr_fname_pos,
         pad(name_with_blank, ctx.fname_out.size() > from ? ctx.fname_out.size() - from : 0));
  return OPEN(ctx, "out", ctx.fname_out);
}

void CLOSE(run_context& ctx, int32_t unit) {
  auto it = ctx.units.find(unit);
  if (it == ctx.units.end()) return;
  auto f = std::move(it->second);
  ctx.units.erase(it);
  f->close();
}

void REWIND(run_context& ctx, int32_t unit) { ctx.file(unit).rewind(); }

namespace {

// Writes the text and then `end` (empty, or the end of the record).
void put_text(run_context& ctx, int32_t unit, std::string_view text, std::string_view end) {
  if (text.empty() && end.empty()) return;
  if (unit == 6) {
    ctx.console << text << end;
    const std::string_view last = end.empty() ? text : end;
    ctx.console_line_open = last.back() != '\n';
    if (ctx.console_line_open) ctx.console.flush();
    ctx.check_console();
    return;
  }
  if (unit == 7 && !ctx.run_log_open()) return;  // no run log yet
  unit_file& f = ctx.file(unit);
  f.write_text(text);
  if (!end.empty()) f.write_text(end);
}

}  // namespace

void write_text(run_context& ctx, int32_t unit, std::string_view text) { put_text(ctx, unit, text, {}); }

// The line and its end are written one after the other: no copy of the line.
void write_line(run_context& ctx, int32_t unit, std::string_view line) { put_text(ctx, unit, line, "\n"); }

void console_and_log(run_context& ctx, std::string_view text) {
  // The console line starts with a blank.  (Built by appending: GCC 12 at
  // -O3 gives a false -Wrestrict for a literal added to a temporary string.)
  std::string console(1, ' ');
  console += text;
  write_line(ctx, 6, console);
  write_line(ctx, 7, text);
}

void WRITE(run_context& ctx, int32_t unit, const fmt::format& f, std::span<const fmt::item> items) {
  std::string out;
  try {
    fmt::write(out, f, items);
  } catch (const fmt::format_error& e) {
    throw io_error("write on " + unit_name(ctx, unit) + ": " + e.what());
  }
  write_text(ctx, unit, out);
}

std::string unit_name(run_context& ctx, int32_t unit) {
  if (unit == 5) return "keyboard";
  if (unit == 6) return "console";
  if (ctx.has_unit(unit)) return "file " + ctx.file(unit).name();
  return "unit " + std::to_string(unit);
}

bool read_record(run_context& ctx, int32_t unit, std::string& line) {
  if (unit == 5) {
    ctx.console.flush();
    ctx.check_console();
    if (!std::getline(ctx.keyboard, line))
      throw keyboard_end("end of keyboard input (after line " + std::to_string(ctx.keyboard_lines) + ")");
    ++ctx.keyboard_lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ctx.console_line_open = false;
    return true;
  }
  return ctx.file(unit).read_line(line);
}

namespace {

int64_t line_number(run_context& ctx, int32_t unit) {
  return unit == 5 ? ctx.keyboard_lines : ctx.file(unit).record_number();
}

}  // namespace

bool READ(run_context& ctx, int32_t unit, const fmt::format& f, std::span<const fmt::target> targets) {
  std::string line;
  if (!read_record(ctx, unit, line)) return false;
  std::string current = line;
  bool ended = false;
  auto next = [&]() -> std::optional<std::string> {
    std::string more;
    if (!read_record(ctx, unit, more)) {
      ended = true;
      return std::nullopt;
    }
    current = more;
    return more;
  };
  try {
    fmt::read(f, line, targets, next, fmt::on_overflow::refuse);
  } catch (const fmt::read_error& e) {
    if (ended) throw io_error("end of " + unit_name(ctx, unit) + " inside a record read with format " + f.text());
    throw io_error(unit_name(ctx, unit) + ", line " + std::to_string(line_number(ctx, unit)) + ": " +
                   field_fault(e, ", format " + f.text()) + " in the line \"" + current + "\"");
  }
  return true;
}

void READ_INTERNAL(std::string_view text, const fmt::format& f, std::span<const fmt::target> targets,
                   std::string_view where) {
  try {
    fmt::read(f, text, targets, {}, fmt::on_overflow::refuse);
  } catch (const fmt::read_error& e) {
    throw io_error(std::string(where) + ": " + field_fault(e, ", format " + f.text()) + " in the text \"" +
                   std::string(text) + "\"");
  }
}

std::string field_fault(const fmt::read_error& e, std::string_view detail) {
  const std::string field = "\"" + e.field + "\" (column " + std::to_string(e.column) + std::string(detail) + ")";
  if (e.not_finite) return "the value " + field + " is not a finite number";
  if (e.past_range.empty()) return "cannot read " + field;
  return "the number " + field + " lies past the range of " + e.past_range;
}

void write_unf(run_context& ctx, int32_t unit, const unf_writer& rec) { ctx.file(unit).write_record(rec.bytes()); }

bool read_unf(run_context& ctx, int32_t unit, std::vector<char>& bytes) { return ctx.file(unit).read_record(bytes); }

}  // namespace qor

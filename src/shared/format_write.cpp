// Formatted output: the interpreter that walks a parsed format over the items.
//
// Rules (those of gfortran 12, plus two of this program):
// - Output ends at the first I, F or A that has no item left, at a ":" with
//   no item left, or at the final ")" with no item left.  Literals before
//   that point are written.
// - nX only moves the position: its blanks appear when something is written
//   after them in the same record, so blanks at the end of a record vanish.
// - "/" ends the record.  "$" leaves the last record open.
// - Items left at the final ")" start a new record and format control goes
//   back to the last top-level group, with its repeat count, or to the start
//   of the format when it has no group.
// - A value whose type does not match its edit is written with an edit of its
//   own type and the same width: an integer as Iw, a real as Fw.d with the
//   most decimals that fit, a text as Aw (program rule; gfortran stops).
// - A zero repeat count means zero repetitions (program rule).
#include <array>
#include <string>

#include "shared/format.hpp"
#include "shared/format_edits.hpp"
#include "shared/format_parsed.hpp"

namespace qor::fmt {

namespace {

// One value through one data edit.
void put_item(std::string& out, const edit& e, const item& v) {
  switch (e.kind) {
    case op::integer:
      switch (v.type()) {
        case item::kind::integer: return put_integer(out, v.integer(), e.w, e.d);
        case item::kind::real: return put_real_in_width(out, v.real(), e.w);
        case item::kind::text: return put_text(out, v.text(), e.w);
      }
      break;
    case op::fixed:
      switch (v.type()) {
        case item::kind::integer: return put_integer(out, v.integer(), e.w, -1);
        case item::kind::real: return put_fixed(out, v.real(), e.w, e.d);
        case item::kind::text: return put_text(out, v.text(), e.w);
      }
      break;
    case op::text:
      switch (v.type()) {
        case item::kind::integer: return put_integer(out, v.integer(), e.w < 0 ? 0 : e.w, -1);
        case item::kind::real: return put_real_in_width(out, v.real(), e.w);
        case item::kind::text: return put_text(out, v.text(), e.w);
      }
      break;
    default:
      break;
  }
}

struct frame {
  std::uint32_t begin;
  std::int32_t left;
};

// Writes the records of one output statement into `out`; each record but the
// last ends with '\n'.  `records` counts the records ended on the way.
// Returns true when a "$" was met (the last record stays open).
bool run_write(const format& f, std::string& out, std::span<const item> items, int& records) {
  const parsed_format& pf = f.parsed();
  // A flat format with no more items than fields: each item into its field
  // with the text before it, then the text up to the next field.
  if (pf.flat_out && items.size() < pf.out_fields.size()) {
    const char* const text = pf.out_text.data();
    const std::size_t n = items.size();
    for (std::size_t k = 0; k < n; ++k) {
      const out_field& of = pf.out_fields[k];
      if (of.len) out.append(text + of.off, of.len);
      put_item(out, pf.edits[of.edit], items[k]);
    }
    const out_field& end = pf.out_fields[n];
    if (end.last) out.append(text + end.off, end.last);
    return false;
  }
  const edit* const edits = pf.edits.data();
  const std::uint32_t n_edits = static_cast<std::uint32_t>(pf.edits.size());
  const std::size_t n_items = items.size();
  std::array<frame, max_group_depth + 1> stack;
  int top = -1;
  std::size_t next = 0;       // index of the next item
  std::size_t pending = 0;    // blanks of nX not yet written
  bool dollar = false;
  bool used_in_pass = false;  // an item was written since the last reversion
  std::uint32_t pc = 0;
  for (;;) {
    if (pc == n_edits) {
      if (next == n_items) break;
      if (!used_in_pass)
        throw format_error("format \"" + f.text() + "\" has no edit descriptor for the item " +
                           std::to_string(next + 1));
      used_in_pass = false;
      out += '\n';
      ++records;
      pending = 0;
      pc = pf.reversion;
      continue;
    }
    const edit& e = edits[pc];
    switch (e.kind) {
      case op::literal:
        if (pending) out.append(pending, ' '), pending = 0;
        out.append(pf.literals, e.off, e.len);
        ++pc;
        break;
      case op::blanks:
        pending += static_cast<std::size_t>(e.w);
        ++pc;
        break;
      case op::slash:
        for (std::int32_t r = 0; r < e.rep; ++r) {
          out += '\n';
          ++records;
        }
        pending = 0;
        ++pc;
        break;
      case op::colon:
        if (next == n_items) goto done;
        ++pc;
        break;
      case op::dollar:
        dollar = true;
        ++pc;
        break;
      case op::group_begin:
        if (e.rep == 0) {
          pc = e.link + 1;
        } else {
          stack[static_cast<std::size_t>(++top)] = frame{pc, e.rep};
          ++pc;
        }
        break;
      case op::group_end: {
        frame& fr = stack[static_cast<std::size_t>(top)];
        if (--fr.left > 0) {
          pc = fr.begin + 1;
        } else {
          --top;
          ++pc;
        }
        break;
      }
      case op::integer:
      case op::fixed:
      case op::text:
        for (std::int32_t r = 0; r < e.rep; ++r) {
          if (next == n_items) goto done;
          if (pending) out.append(pending, ' '), pending = 0;
          put_item(out, e, items[next++]);
          used_in_pass = true;
        }
        ++pc;
        break;
    }
  }
done:
  return dollar;
}

}  // namespace

bool write(std::string& out, const format& f, std::span<const item> items) {
  int records = 0;
  const bool open = run_write(f, out, items, records);
  if (!open) out += '\n';
  return open;
}

std::string write_internal(const format& f, std::size_t len, std::span<const item> items) {
  std::string s;
  s.reserve(len);
  int records = 0;
  run_write(f, s, items, records);
  if (records > 0)
    throw format_error("internal write with format \"" + f.text() +
                       "\" needs a second record: \"" + s + "\"");
  if (s.size() > len)
    throw format_error("internal write with format \"" + f.text() + "\" gives " +
                       std::to_string(s.size()) + " characters for a text of " +
                       std::to_string(len) + ": \"" + s + "\"");
  s.resize(len, ' ');
  return s;
}

}  // namespace qor::fmt

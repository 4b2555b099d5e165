// The parsed form of a format text (private to the format engine).
//
// A format is held as a flat list of edits.  Groups are a begin edit and an
// end edit that point at each other, so that the interpreter walks the list
// with a small stack of repeat counters and never recurses.  Repeat counts of
// data descriptors and of "/" stay on the edit itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/format.hpp"

namespace qor::fmt {

enum class op : std::uint8_t {
  literal,      // '...', "..." or nH: the text literals[off, off+len)
  blanks,       // nX: w blanks (on input: skip w columns)
  integer,      // Iw or Iw.m (m in d, -1 when absent)
  fixed,        // Fw.d
  text,         // A (w = -1) or Aw
  slash,        // "/", rep times
  colon,        // ":"
  dollar,       // "$"
  group_begin,  // rep( ... ; link = index of the matching group_end
  group_end,    // ... ) ; link = index of the matching group_begin
};

struct edit {
  op kind = op::literal;
  std::int32_t rep = 1;   // repeat count (data descriptors, "/", groups)
  std::int32_t w = 0;     // field width (-1: A without width); X: number of blanks
  std::int32_t d = -1;    // decimals of F, minimum digits of I (-1: none)
  std::uint32_t off = 0;  // literal: offset in `literals`
  std::uint32_t len = 0;  // literal: length
  std::uint32_t link = 0; // group_begin/group_end: index of the partner edit
};

inline constexpr int max_group_depth = 32;

// A field of a flat format on output: its edit, the text before it
// (out_text[off, off + len)) and the part of that text written when the
// output ends there (its first `last` characters).
struct out_field {
  std::uint32_t edit = 0;
  std::uint32_t off = 0;
  std::uint32_t len = 0;
  std::uint32_t last = 0;
};

// A field of a flat format on input: its edit and its first column (0-based).
struct column_field {
  std::uint32_t edit = 0;
  std::uint32_t column = 0;
};

struct parsed_format {
  std::vector<edit> edits;
  std::string literals;
  // Where format control goes back to when items remain at the final ")":
  // the begin edit of the last top-level group, or 0 (the whole format).
  std::uint32_t reversion = 0;
  bool has_data = false;  // any I, F or A at all
  // On input, a format of only nX and data edits with widths (no group, no
  // "/", ":", "$", literal or A without width) reads each variable at a
  // column known from the text alone: `fields` lists them in order, repeat
  // counts unrolled (empty, and `flat` false, for any other format).
  bool flat = false;
  std::vector<column_field> fields;
  // On output, a format without group, "/", ":" and "$" writes its k-th item
  // through its k-th data edit (repeat counts unrolled).  `out_fields` has
  // one entry per data edit and one for the end of the format; entry k holds
  // the text written before field k (literals and nX blanks, from
  // `out_text`), and how much of it is written when the items end before
  // field k (up to its last literal: nX blanks at the end of a record
  // vanish).  Empty, and `flat_out` false, for any other format.
  bool flat_out = false;
  std::vector<out_field> out_fields;
  std::string out_text;
};

// Parses `text` ("(...)") into `pf`; throws format_error naming the text and
// the column of the fault.
void parse_format(std::string_view text, parsed_format& pf);

}  // namespace qor::fmt

// The field writers of the format engine (private to it).
//
// Each appends exactly one field to `out`: w characters, or the natural
// length when w is 0 (I0, F0.d) or, for text, negative (A without width).
#pragma once

#include <string>
#include <string_view>

namespace qor::fmt {

// Iw.m of v: right-justified, at least m digits (m < 0: no minimum), the minus
// counted in w; Iw.0 of 0 is w blanks; w asterisks when it does not fit.
void put_integer(std::string& out, long long v, int w, int m);

// Fw.d of v: rounded from the exact binary value, ties to even (as C's %.*f);
// the leading 0 is dropped when the field is too tight for it; a negative
// value (also -0.0 and values rounding to zero) keeps its minus; Fw.0 ends with
// the point; Infinity, Inf and NaN right-justified; w asterisks when it does
// not fit.  F0.d writes the shortest field, without the leading 0.
void put_fixed(std::string& out, double v, int w, int d);

// A real written where the format has an I or A field of width w: the F edit
// of that width that keeps the most decimals which still fit (w = 0 or
// negative: the shortest text that reads back as the same double).
void put_real_in_width(std::string& out, double v, int w);

// Aw of s: right-justified when shorter than w, its leftmost w characters
// when longer; the whole text for w <= 0 (A without width).
void put_text(std::string& out, std::string_view s, int w);

}  // namespace qor::fmt

// The field writers and the real-field readers of the format engine
// (private to it).
//
// Each appends exactly one field to `out`: w characters, or the natural
// length when w is 0 (I0, F0.d) or, for text, negative (A without width).
#pragma once

#include <cstdint>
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

// The two ways to the digits of Fw.d (exposed so that tests can hold them
// against each other).  Both write the digits of a >= 0 rounded to d
// decimals, ties to even, as std::to_chars(fixed, d) does ("0.250", "12345"
// for d = 0), and return their number.
// - scaled_fixed: q = round(a * 10^d) from the exact binary value by 128-bit
//   integer arithmetic; false when d is outside 0..18 or a * 10^d may reach
//   10^19 (not a finite number either).
// - fixed_digits_scaled: the digits from scaled_fixed; 0 outside its range
//   (or a buffer of fewer than 40 characters).
// - fixed_digits_general: the digits from std::to_chars; 0 when they do not
//   fit in `size`.
bool scaled_fixed(double a, int d, std::uint64_t& q);
std::size_t fixed_digits_scaled(char* buf, std::size_t size, double a, int d);
std::size_t fixed_digits_general(char* buf, std::size_t size, double a, int d);

// The two ways of Fw.d input (exposed for the same reason).
// - read_fixed_exact: a plain decimal field (blanks, a sign, digits, one
//   point) whose value is one exact IEEE operation away from its digits;
//   false for any other field, which the general path then reads.
// - read_fixed_general: every field gfortran reads (exponents, Inf, NaN,
//   many digits); a bad field throws read_error, a number past the range is
//   Infinity with its sign, as gfortran reads it.
template <class T>
bool read_fixed_exact(std::string_view field, int d, T& v);
double read_fixed_general(std::string_view field, int d);
float read_fixed_general_float(std::string_view field, int d);

}  // namespace qor::fmt

// Values of a line split by INPUT that INPUT cannot read as the numbers
// they are meant to be.
//
// INPUT reads numbers of digits with at most one point: a value written with
// an exponent ("1.5E3", "1e400", "1.0D+05") or as Inf, Infinity or NaN is a
// word to it, so the numbers after it move one place to the left and the
// value itself reads as 0 where a number is expected.  And a line read from
// a unit is cut after 130 characters: a number that runs on past the cut is
// read from its first digits only.  The readers of tables and data call
// these to refuse such lines instead of using them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/run_context.hpp"

namespace qor {

// A word that another reader would take for a number: an optional sign and
// Inf, Infinity or NaN (any case), or digits with at most one point and an
// exponent (E or D, any case, an optional sign and digits; not Q, which
// wave names such as 2Q1 hold).  `finite`
// (when given) tells whether its value is a finite number: Inf and NaN are
// not, nor is an exponent form past the range of a double ("1e400"); one
// below the smallest double is 0, and finite.
bool is_number_word(std::string_view token, bool* finite = nullptr);

// A value of a line that cannot be used as it stands.
struct unread_number {
  std::string token;   // its text (a long one by its first characters)
  int32_t column = 0;  // its first column (1-based)
  std::string fault;   // 'the value "Inf" (column 38) is not a finite number', ...
};

// The first number word of the text, split as INPUT splits a line (only the
// blank separates tokens, a token beginning with "*" ends the line).
std::optional<unread_number> number_word_in(std::string_view text);

// The number that the cut of the line now in the input line area divided
// (a line read from a unit, longer than 130 characters, whose token across
// the cut INPUT read as a number from its first characters).
std::optional<unread_number> cut_number(const input_line_area& in);

// Throws io_error "<where>: <fault> in the line "<text>"" for the first
// number word of the line now in the input line area, or else for a number
// divided by the cut of the line.
void refuse_unread_numbers(const input_line_area& in, std::string_view where);

}  // namespace qor

// INPUT: the free-format line reader behind the keyboard and every control
// and text file.  It fills the input line area ctx.in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/errors.hpp"
#include "shared/run_context.hpp"

namespace qor {

inline constexpr int32_t end_of_input = -987654321;

// A numeric token whose value lies past the range of a double (309 digits
// or more before its point, which a line of the data readers can hold): it
// is no number INPUT can store.  For a line read from a unit the message
// names the unit (the keyboard, or the file) and the line; for a text split
// in place (unit 0) it names the token only, and `fault` (the same text)
// serves a caller that names where its text comes from.
class number_past_range : public io_error {
 public:
  number_past_range(const std::string& what, std::string fault) : io_error(what), fault(std::move(fault)) {}
  std::string fault;  // 'the number "999..." (309 digits before its point) lies past the range of a double'
};

// How INPUT reads numbers: plain ones only (the tokens of digits, sign and
// point; "1e5" is a word), or also those with an exponent ("4.86E1",
// "1D-3"), as the option reader takes them where numbers stand.
enum class number_syntax { plain, with_exponent };

// unit 0: splits the text now in ctx.in.line without reading; 5: reads a
// line from the keyboard; other: reads a line from that unit.  ival_first is
// ival(1) (end_of_input at the end of a file), rval_first rval(1).  A number
// past the range of a double throws number_past_range.
void INPUT(run_context& ctx, int32_t unit, int32_t& ival_first, double& rval_first,
           number_syntax syntax = number_syntax::plain);
// The same, returning ival_first.
int32_t INPUT(run_context& ctx, int32_t unit);

// A number written with an exponent: digits with at most one point (at
// least one digit), E or D (any case; not Q), an optional sign and the
// digits of the exponent ("4.86E1", "-1D-3").
bool is_exponent_number(std::string_view tok);
// The value of such a number; false when it lies past the range of a double
// (a value below the smallest double is 0 or that small value).
bool exponent_value(std::string_view tok, double& v);

// A word that a number reader of another language would take for a value
// that is not finite: INF, INFINITY or NAN (any case, with a sign or not;
// NAN also followed by more characters, as NAN(...)).
bool is_non_finite_word(std::string_view tok);

// True when INPUT takes the token (a run of characters without a blank)
// for a number: digits with at most one point and a sign only in front, not
// a lone ".", "+" or "-"; there is no exponent.
bool is_input_number(std::string_view token);

// The first word of `text`, split as INPUT splits a line, that stands before
// a number of the text (so that a value written as "x140.000" would let the
// numbers after it take its place); empty when every word follows the last
// number.
std::string_view word_before_last_number(std::string_view text);

}  // namespace qor

// Values of a line that INPUT cannot read as the numbers they are meant to be.

#include "shared/number_words.hpp"

#include <cctype>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Only `a` is lowered, so `b` must already be lower case, as the callers' "inf", "infinity" and
// "nan" are; unequal lengths fail at once, so "nan(1)" is no match here.
bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != b[k]) return false;
  return true;
}

// A token shown in a message: a long one by its first characters.
std::string shown(std::string_view token) {
  return token.size() <= 40 ? std::string(token) : std::string(token.substr(0, 20)) + "...";
}

}  // namespace

bool is_number_word(std::string_view token, bool* finite) {
  std::string_view s = token;
  // The sign is dropped only for the word check: is_exponent_number gets the whole token and
  // strips its own sign.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (equals_nocase(s, "inf") || equals_nocase(s, "infinity") || equals_nocase(s, "nan")) {
    if (finite) *finite = false;
    return true;
  }
  // With an exponent, "1e400" overflows in exponent_value and gives finite false, while "1e-400"
  // underflows and stays finite.
  if (!is_exponent_number(token)) return false;
  if (finite) {
    double v = 0.0;
    *finite = exponent_value(token, v);
  }
  return true;
}

// The tokens are split as for_each_token in input.cpp splits them; the first token that is a
// number word is returned, and the rest of the text is not looked at.
std::optional<unread_number> number_word_in(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view tok = text.substr(start, end - start);
    pos = end;
    if (tok[0] == '*') break;
    bool finite = true;
    if (!is_number_word(tok, &finite)) continue;
    unread_number u;
    u.token = shown(tok);
    // The column is 1-based: for "a Inf" the token starts at index 2, so it is column 3.
    u.column = static_cast<int32_t>(start) + 1;
    const std::string at = "\"" + u.token + "\" (column " + std::to_string(u.column) + ")";
    // The exponent form and the non-finite words each get their own message.
    u.fault = finite ? "the number " + at +
                           " is written with an exponent, which this file does not read (write it with digits and "
                           "a point)"
                     : "the value " + at + " is not a finite number";
    return u;
  }
  return std::nullopt;
}

std::optional<unread_number> cut_number(const input_line_area& in) {
  if (in.cut_token.empty() || in.cut_token_column < 1) return std::nullopt;
  // The characters of the token up to the cut: with 130 columns, a token starting in column 125
  // keeps 130 - 124 = 6 characters.
  const std::size_t kept_length =
      static_cast<std::size_t>(input_line_area::line_length - (in.cut_token_column - 1));
  const std::string_view kept = std::string_view(in.cut_token).substr(0, kept_length);
  // Only a kept part that INPUT takes as a number is reported; a kept part starting with '*' would
  // have ended the split, and a word that was cut is not reported.
  if (kept.empty() || kept[0] == '*' || !is_input_number(kept)) return std::nullopt;
  unread_number u;
  u.token = shown(in.cut_token);
  u.column = in.cut_token_column;
  u.fault = "the number \"" + u.token + "\" (column " + std::to_string(u.column) + ", " +
            std::to_string(in.cut_token.size()) + " characters) runs on past column " +
            std::to_string(input_line_area::line_length) +
            ", where the lines of this file are cut: only its first " + std::to_string(kept.size()) +
            " characters would be read";
  return u;
}

void refuse_unread_numbers(const input_line_area& in, std::string_view where) {
  // Number words are looked for first, so a line holding both kinds reports the word, and the cut
  // number is checked only when there is none.
  std::optional<unread_number> u = number_word_in(in.line);
  if (!u) u = cut_number(in);
  if (!u) return;
  throw io_error(std::string(where) + ": " + u->fault + " in the line \"" + std::string(rtrim(in.line)) + "\"");
}

}  // namespace qor

// Values of a line that INPUT cannot read as the numbers they are meant to be.

#include "shared/number_words.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != b[k]) return false;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A token shown in a message: a long one by its first characters.
std::string shown(std::string_view token) {
  return token.size() <= 40 ? std::string(token) : std::string(token.substr(0, 20)) + "...";
}

}  // namespace

bool is_number_word(std::string_view token, bool* finite) {
  std::string_view s = token;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (equals_nocase(s, "inf") || equals_nocase(s, "infinity") || equals_nocase(s, "nan")) {
    if (finite) *finite = false;
    return true;
  }
  if (s.find_first_of("eEdD") == std::string_view::npos) return false;  // the common case: no exponent
  // Mantissa: digits with at most one point, at least one digit.
  std::size_t i = 0;
  std::string mantissa;
  bool point = false;
  int64_t lead = 0;           // decimal places of the first significant digit (1 for 1..9)
  bool significant = false;   // a digit other than 0 met
  int64_t zeros_after = 0;    // zeros after the point before the first significant digit
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      mantissa += c;
      if (c != '0' && !significant) significant = true;
      if (!point && significant) ++lead;
      if (point && !significant) ++zeros_after;
    } else if (c == '.' && !point) {
      point = true;
      mantissa += c;
    } else {
      break;
    }
  }
  if (mantissa.find_first_of("0123456789") == std::string::npos) return false;
  if (i >= s.size()) return false;  // no exponent: a number INPUT reads, or not a number
  const char e = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  if (e != 'e' && e != 'd') return false;  // not Q: "2Q1" and "3Q1" are wave names
  ++i;
  std::string_view exponent = s.substr(i);
  bool negative_exponent = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative_exponent = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  if (exponent.empty()) return false;
  for (const char c : exponent)
    if (!is_digit(c)) return false;
  if (finite) {
    // The value is finite unless it lies above the largest double: about
    // 10^(lead + exponent) with lead the places of its first significant
    // digit before the point (or minus the zeros after the point).
    const std::string text = mantissa + 'e' + (negative_exponent ? "-" : "") + std::string(exponent);
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      const int64_t places = significant ? (lead > 0 ? lead : -zeros_after) : 0;
      int64_t ex = 0;
      for (const char c : exponent)
        if (ex < 100000) ex = ex * 10 + (c - '0');
      *finite = !significant || (negative_exponent ? places - ex : places + ex) <= 0;
    } else {
      *finite = std::isfinite(v);
    }
  }
  return true;
}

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
    u.column = static_cast<int32_t>(start) + 1;
    const std::string at = "\"" + u.token + "\" (column " + std::to_string(u.column) + ")";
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
  const std::size_t kept_length =
      static_cast<std::size_t>(input_line_area::line_length - (in.cut_token_column - 1));
  const std::string_view kept = std::string_view(in.cut_token).substr(0, kept_length);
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
  std::optional<unread_number> u = number_word_in(in.line);
  if (!u) u = cut_number(in);
  if (!u) return;
  throw io_error(std::string(where) + ": " + u->fault + " in the line \"" + std::string(rtrim(in.line)) + "\"");
}

}  // namespace qor

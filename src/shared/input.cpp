// INPUT: the free-format line reader.

#include "shared/input.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>

#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// A numeric token: only "0123456789.+-", not a lone '.', '+' or '-', a sign
// only in front, at most one point.  There is no exponent.
bool is_numeric(std::string_view tok) {
  if (tok.size() == 1 && (tok[0] == '.' || tok[0] == '+' || tok[0] == '-')) return false;
  int points = 0;
  for (std::size_t k = 0; k < tok.size(); ++k) {
    const char c = tok[k];
    if (c >= '0' && c <= '9') continue;
    if (c == '.') {
      if (++points > 1) return false;
      continue;
    }
    if ((c == '+' || c == '-') && k == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

// A number written with an exponent, as the option reader takes it: a
// mantissa of digits with at most one point (at least one digit), E or D,
// an optional sign and the digits of the exponent ("4.86E1", "-1D-3").
bool is_exponent_number(std::string_view tok) {
  const std::size_t e = tok.find_first_of("EeDd");
  if (e == std::string_view::npos || e == 0 || e + 1 >= tok.size()) return false;
  std::string_view mantissa = tok.substr(0, e);
  std::string_view exponent = tok.substr(e + 1);
  if (mantissa[0] == '+' || mantissa[0] == '-') mantissa.remove_prefix(1);
  if (mantissa.find_first_of("0123456789") == std::string_view::npos) return false;
  if (mantissa.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  if (mantissa.find('.') != mantissa.rfind('.')) return false;
  if (exponent[0] == '+' || exponent[0] == '-') exponent.remove_prefix(1);
  return !exponent.empty() && exponent.find_first_not_of("0123456789") == std::string_view::npos;
}

// The value of a number with an exponent; false when it lies past the range
// of a double (a value below the smallest double is 0 or that small value).
bool exponent_value(std::string_view tok, double& v) {
  std::string text(tok);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  errno = 0;
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  return !(errno == ERANGE && std::fabs(v) > 1.0);
}

namespace {

// The value of a numeric token; false when it lies past the range of a
// double.  A token below the smallest double (a point and 324 zeros before
// its first digit) is 0.
bool numeric_value(std::string_view tok, double& v) {
  bool negative = false;
  if (tok[0] == '+' || tok[0] == '-') {
    negative = tok[0] == '-';
    tok.remove_prefix(1);
  }
  v = 0.0;
  if (tok.find_first_of("0123456789") != std::string_view::npos) {  // not "-." or "+."
    const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // Out of range either side: with a digit other than 0 before the
      // point the number is 1 or more, so it lies above the largest double.
      const std::string_view whole = tok.substr(0, tok.find('.'));
      if (whole.find_first_not_of('0') != std::string_view::npos) return false;
      v = 0.0;
    }
  }
  if (negative) v = -v;
  return true;
}

// What is wrong with a numeric token past the range of a double; a long
// token is shown by its first digits.
std::string past_range_fault(std::string_view tok) {
  if (is_exponent_number(tok)) return "the number \"" + std::string(tok.substr(0, 40)) + "\" lies past the range of a double";
  const std::size_t point = tok.find('.');
  const std::size_t before = (point == std::string_view::npos ? tok.size() : point) -
                             (tok[0] == '+' || tok[0] == '-' ? 1 : 0);
  const std::string shown = tok.size() <= 40 ? std::string(tok) : std::string(tok.substr(0, 20)) + "...";
  return "the number \"" + shown + "\" (" + std::to_string(before) +
         " digits before its point) lies past the range of a double";
}

// Calls take(token) for each token of the text, left to right: runs of
// characters without a blank (only the blank separates), up to a token that
// begins with '*', which ends the split.  take returns false to stop.
template <class F>
void for_each_token(std::string_view line, F&& take) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) return;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view tok = line.substr(start, end - start);
    pos = end;
    if (tok[0] == '*') return;
    if (!take(tok)) return;
  }
}

// A line longer than the line area: the token that the cut divides, when
// the last column kept and the first one dropped both hold a character.
void keep_cut_token(input_line_area& a) {
  constexpr std::size_t n = input_line_area::line_length;
  if (a.line[n - 1] == ' ' || a.line[n] == ' ') return;
  const std::size_t blank_before = a.line.rfind(' ', n - 1);
  const std::size_t start = blank_before == std::string::npos ? 0 : blank_before + 1;
  const std::size_t end = std::min(a.line.find(' ', n), a.line.size());
  a.cut_token = a.line.substr(start, end - start);
  a.cut_token_column = static_cast<int32_t>(start) + 1;
}

}  // namespace

bool is_input_number(std::string_view token) { return !token.empty() && is_numeric(token); }

void INPUT(run_context& ctx, int32_t unit, int32_t& ival_first, double& rval_first, number_syntax syntax) {
  input_line_area& a = ctx.in;
  a.nm_numbers = 0;
  a.nm_words = 0;
  ival_first = 0;
  rval_first = 0.0;
  a.word1.assign(input_line_area::word_length, ' ');
  for (auto& w : a.words) w.assign(input_line_area::word_length, ' ');
  a.wordlen.fill(0);
  a.ival.fill(0);
  a.rval.fill(0.0);
  a.number_column.fill(0);
  a.number_length.fill(0);
  a.record_columns = 0;
  a.cut_token.clear();
  a.cut_token_column = 0;

  if (unit != 0) {
    for (;;) {
      // The line is read into the area itself: no allocation per line.
      if (!read_record(ctx, unit, a.line)) {
        a.line.assign(input_line_area::line_length, ' ');
        ival_first = end_of_input;
        return;
      }
      a.cut_token.clear();  // a comment line skipped before this one may have set it
      a.cut_token_column = 0;
      if (a.line.size() > input_line_area::line_length) [[unlikely]]
        keep_cut_token(a);
      const std::size_t last = a.line.find_last_not_of(' ');
      a.record_columns = last == std::string::npos ? 0 : static_cast<int32_t>(last + 1);
      // An answer typed past the columns kept would lose its tail (a
      // number cut short): the keyboard has no file to drop a line of.
      if (unit == 5 && a.record_columns > input_line_area::line_length) [[unlikely]]
        throw io_error("keyboard, line " + std::to_string(ctx.keyboard_lines) + ": the answer runs to column " +
                       std::to_string(a.record_columns) + ", past the " +
                       std::to_string(input_line_area::line_length) + " columns a line keeps");
      a.line.resize(input_line_area::line_length, ' ');
      if (a.line.find_first_not_of(' ') == std::string::npos) return;
      if (a.line[0] == '*' && a.line[1] == '*') return;
      if (a.line[0] == '*') continue;
      break;
    }
  }

  const std::string_view whole = a.line;
  for_each_token(whole, [&](std::string_view tok) {
    const bool exponent = syntax == number_syntax::with_exponent && is_exponent_number(tok);
    if (exponent || is_numeric(tok)) {
      if (a.nm_numbers >= input_line_area::max_items) return true;  // further numbers are ignored
      double v = 0.0;
      if (!(exponent ? exponent_value(tok, v) : numeric_value(tok, v))) [[unlikely]] {
        const std::string fault = past_range_fault(tok);
        if (unit == 0) throw number_past_range(fault, fault);
        // A line read here holds 130 characters, fewer digits than a double
        // overflows with; the unit is named all the same.
        const std::string line_nr =
            std::to_string(unit == 5 ? ctx.keyboard_lines : ctx.file(unit).record_number());
        throw number_past_range(unit_name(ctx, unit) + ", line " + line_nr + ": " + fault + " in the line \"" +
                                    std::string(rtrim(a.line)) + "\"",
                                fault);
      }
      a.rval[a.nm_numbers] = v;
      a.number_column[a.nm_numbers] = static_cast<int32_t>(tok.data() - whole.data());
      a.number_length[a.nm_numbers] = static_cast<int32_t>(tok.size());
      const double t = std::trunc(v);
      // The integer form only for values a 32-bit integer holds.
      a.ival[a.nm_numbers] = t >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
                                     t <= static_cast<double>(std::numeric_limits<int32_t>::max())
                                 ? static_cast<int32_t>(t)
                                 : 0;
      ++a.nm_numbers;
    } else {
      if (a.nm_words >= input_line_area::max_items) return true;  // further words are ignored
      std::string& w = a.words[a.nm_words];
      w.assign(tok.substr(0, input_line_area::word_length));
      w.resize(input_line_area::word_length, ' ');
      a.wordlen[a.nm_words] = static_cast<int32_t>(tok.size());
      if (a.nm_words == 0) a.word1 = w;
      ++a.nm_words;
    }
    return true;
  });
  ival_first = a.ival[0];
  rval_first = a.rval[0];
}

bool is_non_finite_word(std::string_view tok) {
  if (!tok.empty() && (tok[0] == '+' || tok[0] == '-')) tok.remove_prefix(1);
  std::string up(tok.substr(0, 9));
  for (char& c : up)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return up == "INF" || up == "INFINITY" || up.starts_with("NAN");
}

int32_t INPUT(run_context& ctx, int32_t unit) {
  int32_t i = 0;
  double r = 0.0;
  INPUT(ctx, unit, i, r);
  return i;
}

std::string_view word_before_last_number(std::string_view text) {
  std::string_view word;   // the first word not yet followed by a number
  std::string_view found;  // ... once a number follows it
  for_each_token(text, [&](std::string_view tok) {
    if (!is_numeric(tok)) {
      if (word.empty()) word = tok;
      return true;
    }
    if (word.empty()) return true;
    found = word;
    return false;
  });
  return found;
}

}  // namespace qor

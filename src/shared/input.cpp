// INPUT: the free-format line reader.

#include "shared/input.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "shared/io.hpp"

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

double numeric_value(std::string_view tok) {
  bool negative = false;
  if (tok[0] == '+' || tok[0] == '-') {
    negative = tok[0] == '-';
    tok.remove_prefix(1);
  }
  if (tok.find_first_of("0123456789") == std::string_view::npos) return negative ? -0.0 : 0.0;  // "-." and "+."
  double v = 0.0;
  std::from_chars(tok.data(), tok.data() + tok.size(), v);
  return negative ? -v : v;
}

}  // namespace

void INPUT(run_context& ctx, int32_t unit, int32_t& ival_first, double& rval_first) {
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

  if (unit != 0) {
    for (;;) {
      // The line is read into the area itself: no allocation per line.
      if (!read_record(ctx, unit, a.line)) {
        a.line.assign(input_line_area::line_length, ' ');
        ival_first = end_of_input;
        return;
      }
      a.line.resize(input_line_area::line_length, ' ');
      if (a.line.find_first_not_of(' ') == std::string::npos) return;
      if (a.line[0] == '*' && a.line[1] == '*') return;
      if (a.line[0] == '*') continue;
      break;
    }
  }

  const std::string_view line(a.line);
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view tok = line.substr(start, end - start);
    pos = end;
    if (tok[0] == '*') break;
    if (is_numeric(tok)) {
      if (a.nm_numbers >= input_line_area::max_items) continue;  // further numbers are ignored
      const double v = numeric_value(tok);
      a.rval[a.nm_numbers] = v;
      const double t = std::trunc(v);
      // The integer form only for values a 32-bit integer holds.
      a.ival[a.nm_numbers] = t >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
                                     t <= static_cast<double>(std::numeric_limits<int32_t>::max())
                                 ? static_cast<int32_t>(t)
                                 : 0;
      ++a.nm_numbers;
    } else {
      if (a.nm_words >= input_line_area::max_items) continue;  // further words are ignored
      std::string& w = a.words[a.nm_words];
      w.assign(tok.substr(0, input_line_area::word_length));
      w.resize(input_line_area::word_length, ' ');
      a.wordlen[a.nm_words] = static_cast<int32_t>(tok.size());
      if (a.nm_words == 0) a.word1 = w;
      ++a.nm_words;
    }
  }
  ival_first = a.ival[0];
  rval_first = a.rval[0];
}

int32_t INPUT(run_context& ctx, int32_t unit) {
  int32_t i = 0;
  double r = 0.0;
  INPUT(ctx, unit, i, r);
  return i;
}

}  // namespace qor

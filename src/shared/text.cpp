// Blank-padded texts of fixed length.

#include "shared/text.hpp"

#include <algorithm>
#include <charconv>

namespace qor {

// pad("ab", 4) gives "ab  " and pad("abcdef", 4) gives "abcd".
std::string pad(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(n, s.size())));
  t.resize(n, ' ');
  return t;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (const std::string_view p : parts) n += p.size();
  std::string s;
  s.reserve(n);
  for (const std::string_view p : parts) s.append(p);
  return s;
}

std::string_view rtrim(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

int index_of(std::string_view s, std::string_view what) {
  const auto p = s.find(what);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

bool starts_with(std::string_view s, std::string_view what) { return s.substr(0, what.size()) == what; }

void put_at(std::string& buffer, int pos, std::string_view what) {
  // A position below 1 is taken as 1.
  if (pos < 1) pos = 1;
  for (std::size_t k = 0; k < what.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(pos - 1) + k;
    if (at >= buffer.size()) break;
    buffer[at] = what[k];
  }
}

void LETTERS(std::string& text, int& n) {
  if (n == 0) n = 130;
  // The count is limited to the text's length, so a shorter text is converted only as far as it
  // goes.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n < 0 ? -n : n), text.size());
  for (std::size_t k = 0; k < count; ++k) {
    char& c = text[k];
    if (n > 0) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
      else if (c == '!')
        c = '>';
    } else {
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      else if (c == '>')
        c = '!';
    }
  }
}

std::string number_text(double v) {
  // Fixed point while it stays short (30000000, 0.25), else the shortest
  // form with an exponent (1e+32).
  char buf[400];
  const auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // The fixed form is kept when it takes at most 20 characters: 0.25 stays "0.25", while 1e32
  // would need 33 digits and falls through. A failed fixed conversion also falls through.
  if (fixed.ec == std::errc() && fixed.ptr - buf <= 20) return std::string(buf, fixed.ptr);
  // Without a format, to_chars gives the shortest text that reads back as the same double.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace qor

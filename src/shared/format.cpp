// Parsing a format text into its list of edits, and the `format` value that
// holds both.
//
// The text is read once.  Blanks are insignificant outside literals and H
// fields (also between the digits of a count or a width), letters are
// case-insensitive, a repeat count may have leading zeros and may be 0 (zero
// repetitions), and commas between items may be left out.  Only the edit
// descriptors the program's layouts use are accepted: Iw, Iw.m, Fw.d, A, Aw,
// nX, '...', "...", nH, /, :, $ and groups; anything else is refused with the
// column where it stands.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "shared/format.hpp"
#include "shared/format_parsed.hpp"

namespace qor::fmt {

namespace {

class format_parser {
 public:
  format_parser(std::string_view text, parsed_format& pf) : t_(text), pf_(pf) {}

  void run() {
    if (peek() != '(') fail("a format must begin with '('");
    ++p_;
    list(1);
    ++p_;  // the final ')'
    if (peek() != '\0') fail("text after the final ')'");
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw format_error("format \"" + std::string(t_) + "\": " + why + " (column " +
                       std::to_string(p_ + 1) + ")");
  }

  // Next significant character (blanks skipped), '\0' at the end of the text.
  char peek() {
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
    return p_ < t_.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(t_[p_])))
                          : '\0';
  }

  // An unsigned number whose digits may be separated by blanks.
  bool number(std::int32_t& v) {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      n = n * 10 + (t_[p_] - '0');
      if (n > 100000000) fail("number too large");
      ++p_;
    }
    v = static_cast<std::int32_t>(n);
    return true;
  }

  std::int32_t required_number(const char* what) {
    std::int32_t v = 0;
    if (!number(v)) fail(std::string("missing ") + what);
    return v;
  }

  std::uint32_t push(const edit& e) {
    pf_.edits.push_back(e);
    return static_cast<std::uint32_t>(pf_.edits.size() - 1);
  }

  // The items of a group up to (not including) its ')'.
  void list(int depth) {
    bool first = true, after_comma = false;
    for (;;) {
      const char c = peek();
      if (c == '\0') fail("missing ')'");
      if (c == ')') {
        if (after_comma) fail("',' before ')'");
        return;
      }
      if (c == ',') {
        if (first || after_comma) fail("empty item");
        ++p_;
        after_comma = true;
        continue;
      }
      item(depth);
      first = false;
      after_comma = false;
    }
  }

  void literal(char quote) {
    ++p_;
    edit e;
    e.kind = op::literal;
    e.off = static_cast<std::uint32_t>(pf_.literals.size());
    for (;;) {
      if (p_ >= t_.size()) fail("literal without its closing quote");
      const char ch = t_[p_];
      if (ch == quote) {
        if (p_ + 1 < t_.size() && t_[p_ + 1] == quote) {
          pf_.literals += quote;
          p_ += 2;
          continue;
        }
        ++p_;
        break;
      }
      pf_.literals += ch;
      ++p_;
    }
    e.len = static_cast<std::uint32_t>(pf_.literals.size() - e.off);
    push(e);
  }

  void item(int depth) {
    std::int32_t rep = 1;
    const bool has_rep = number(rep);
    const char c = peek();
    edit e;
    e.rep = rep;
    switch (c) {
      case '(': {
        if (depth >= max_group_depth) fail("groups nested too deeply");
        ++p_;
        e.kind = op::group_begin;
        const std::uint32_t begin = push(e);
        if (depth == 1) pf_.reversion = begin;
        list(depth + 1);
        ++p_;  // ')'
        edit end;
        end.kind = op::group_end;
        end.link = begin;
        const std::uint32_t end_index = push(end);
        pf_.edits[begin].link = end_index;
        return;
      }
      case '\'':
      case '"':
        if (has_rep) fail("a repeat count cannot stand before a literal");
        literal(c);
        return;
      case 'h': {
        if (!has_rep || rep == 0) fail("H needs a character count");
        ++p_;
        if (p_ + static_cast<std::size_t>(rep) > t_.size()) fail("H field runs past the end");
        e.kind = op::literal;
        e.rep = 1;
        e.off = static_cast<std::uint32_t>(pf_.literals.size());
        e.len = static_cast<std::uint32_t>(rep);
        pf_.literals.append(t_.substr(p_, static_cast<std::size_t>(rep)));
        p_ += static_cast<std::size_t>(rep);
        push(e);
        return;
      }
      case 'x':
        ++p_;
        e.kind = op::blanks;
        e.rep = 1;
        e.w = rep;  // the count of nX is its number of blanks
        push(e);
        return;
      case '/':
        ++p_;
        e.kind = op::slash;
        push(e);
        return;
      case ':':
      case '$':
        if (has_rep) fail(std::string("a repeat count cannot stand before '") + c + "'");
        ++p_;
        e.kind = c == ':' ? op::colon : op::dollar;
        push(e);
        return;
      case 'i':
        ++p_;
        e.kind = op::integer;
        e.w = required_number("width of I");
        if (peek() == '.') {
          ++p_;
          e.d = required_number("digits of Iw.m");
          if (e.w > 0 && e.d > e.w) fail("Iw.m with m > w");
        }
        pf_.has_data = true;
        push(e);
        return;
      case 'f':
        ++p_;
        e.kind = op::fixed;
        e.w = required_number("width of F");
        if (peek() != '.') fail("F needs a width and decimals, Fw.d");
        ++p_;
        e.d = required_number("decimals of Fw.d");
        pf_.has_data = true;
        push(e);
        return;
      case 'a':
        ++p_;
        e.kind = op::text;
        e.w = -1;
        if (number(e.w) && e.w == 0) fail("A0 is not a width");
        pf_.has_data = true;
        push(e);
        return;
      case '\0':
        fail("missing ')'");
      default:
        if (std::isalpha(static_cast<unsigned char>(c)))
          fail(std::string("edit descriptor '") + c + "' is not supported");
        fail(std::string("unexpected character '") + t_[p_] + "'");
    }
  }

  std::string_view t_;
  parsed_format& pf_;
  std::size_t p_ = 0;
};

}  // namespace

// The columns of the fields of a flat format (see parsed_format::flat).
void plan_columns(parsed_format& pf) {
  constexpr std::size_t max_fields = 1000;
  std::uint64_t column = 0;
  for (std::uint32_t k = 0; k < pf.edits.size(); ++k) {
    const edit& e = pf.edits[k];
    switch (e.kind) {
      case op::blanks:
        column += static_cast<std::uint64_t>(e.w);
        break;
      case op::integer:
      case op::fixed:
      case op::text:
        if (e.w < 0) return pf.fields.clear();
        for (std::int32_t r = 0; r < e.rep; ++r) {
          if (pf.fields.size() >= max_fields || column > 0xffffffffULL) return pf.fields.clear();
          pf.fields.push_back(column_field{k, static_cast<std::uint32_t>(column)});
          column += static_cast<std::uint64_t>(e.w);
        }
        break;
      default:
        return pf.fields.clear();
    }
  }
  pf.flat = true;
}

// The fields of a flat format on output (see parsed_format::out_fields).
void plan_output(parsed_format& pf) {
  constexpr std::size_t max_fields = 1000;
  out_field next;  // the field being gathered: the text before it so far
  next.off = 0;
  std::size_t pending = 0;  // nX blanks not yet followed by anything
  auto text_len = [&]() { return static_cast<std::uint32_t>(pf.out_text.size()) - next.off; };
  for (std::uint32_t k = 0; k < pf.edits.size(); ++k) {
    const edit& e = pf.edits[k];
    switch (e.kind) {
      case op::literal:
        pf.out_text.append(pending, ' ');
        pending = 0;
        pf.out_text.append(pf.literals, e.off, e.len);
        next.last = text_len();
        break;
      case op::blanks:
        pending += static_cast<std::size_t>(e.w);
        break;
      case op::integer:
      case op::fixed:
      case op::text:
        for (std::int32_t r = 0; r < e.rep; ++r) {
          if (pf.out_fields.size() >= max_fields) {
            pf.out_fields.clear();
            pf.out_text.clear();
            return;
          }
          pf.out_text.append(pending, ' ');
          pending = 0;
          next.edit = k;
          next.len = text_len();
          pf.out_fields.push_back(next);
          next = out_field{};
          next.off = static_cast<std::uint32_t>(pf.out_text.size());
        }
        break;
      default:
        pf.out_fields.clear();
        pf.out_text.clear();
        return;
    }
  }
  // The end of the format: its literals are written, its trailing blanks not.
  next.edit = static_cast<std::uint32_t>(pf.edits.size());
  next.len = next.last;
  pf.out_text.resize(next.off + next.last);
  pf.out_fields.push_back(next);
  pf.flat_out = true;
}

namespace {

// One pass through a format (from its "(" to its final ")") may write or
// read at most this many characters, records included, and take at most
// this many steps (edits met, repetitions counted).  The program's layouts
// need a few hundred of each; the bound keeps a text with extreme repeat
// counts or widths, such as "(100000000(100000000x,'a'))", from asking for
// gigabytes or hours (every later pass consumes at least one item).
constexpr std::uint64_t max_pass_characters = std::uint64_t{1} << 20;
constexpr std::uint64_t max_pass_steps = std::uint64_t{1} << 20;

// a * b, held at a value above both bounds instead of overflowing.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t cap = std::uint64_t{1} << 40;
  if (a == 0 || b == 0) return 0;
  return a > cap / b ? cap : a * b;
}

// Refuses a format whose one pass exceeds the bounds above: the characters
// and steps of each edit, times its repeat count and those of the groups
// around it.
void check_pass_size(std::string_view text, const parsed_format& pf) {
  std::array<std::uint64_t, max_group_depth + 2> factor{};
  int depth = 0;
  factor[0] = 1;
  std::uint64_t characters = 0, steps = 0;
  for (const edit& e : pf.edits) {
    const std::uint64_t f = factor[static_cast<std::size_t>(depth)];
    const auto rep = static_cast<std::uint64_t>(e.rep);
    std::uint64_t width = 0, count = 1;
    switch (e.kind) {
      case op::literal: width = e.len; break;
      case op::blanks: width = static_cast<std::uint64_t>(e.w); break;
      case op::integer:
      case op::text:
        width = e.w > 0 ? static_cast<std::uint64_t>(e.w) : 0;  // A without width: the item's text
        count = rep;
        break;
      case op::fixed:
        // F0.d writes its natural length: the decimals, the point and up to
        // 309 digits before it.
        width = e.w > 0 ? static_cast<std::uint64_t>(e.w) : static_cast<std::uint64_t>(e.d) + 311;
        count = rep;
        break;
      case op::slash:
        width = 1;
        count = rep;
        break;
      case op::group_begin:
        factor[static_cast<std::size_t>(++depth)] = times(f, rep);
        break;
      case op::group_end:
        --depth;
        break;
      case op::colon:
      case op::dollar:
        break;
    }
    characters = std::min(characters + times(times(width, count), f), std::uint64_t{1} << 41);
    steps = std::min(steps + times(count, f), std::uint64_t{1} << 41);
  }
  if (characters > max_pass_characters || steps > max_pass_steps)
    throw format_error("format \"" + std::string(text) +
                       "\": with its repeat counts and widths one pass through it is longer than " +
                       (characters > max_pass_characters ? std::to_string(max_pass_characters) + " characters"
                                                         : std::to_string(max_pass_steps) + " steps"));
}

}  // namespace

void parse_format(std::string_view text, parsed_format& pf) {
  pf = parsed_format{};
  format_parser(text, pf).run();
  check_pass_size(text, pf);
  plan_columns(pf);
  plan_output(pf);
}

format::format(std::string_view text)
    : text_(text), parsed_(std::make_unique<parsed_format>()) {
  parse_format(text_, *parsed_);
}

format::~format() = default;
format::format(const format& o)
    : text_(o.text_), parsed_(std::make_unique<parsed_format>(*o.parsed_)) {}
format& format::operator=(const format& o) {
  if (this != &o) {
    text_ = o.text_;
    parsed_ = std::make_unique<parsed_format>(*o.parsed_);
  }
  return *this;
}
format::format(format&&) noexcept = default;
format& format::operator=(format&&) noexcept = default;

}  // namespace qor::fmt

// Formatted input: fixed columns read through a parsed format.
//
// Rules (gfortran 12 defaults: blanks null, records padded with blanks):
// - A field takes the next w columns; columns past the end of the record are
//   blanks.  nX skips n columns; "/" and reversion at the final ")" go on to
//   the next record.  After the last variable, format control still runs up
//   to the next I, F, A, ":" or the final ")", so a "/" there consumes a
//   record.
// - Iw: blanks are ignored ("  1 2" is 12), an all-blank field is 0, one
//   leading sign is allowed; anything else is an input error.
// - Fw.d: blanks are ignored; without a decimal point the last d digits are
//   decimals ("  12345" in F7.2 is 123.45, also before an exponent); the
//   exponent is E, D or Q with an optional sign, or a bare sign ("1.5-3" is
//   0.0015); an empty mantissa is 0 ("-", ".", "E5"); "Inf", "Infinity" and
//   "NaN" are read; the decimal text is converted with correct rounding to
//   the type of the variable (double or float).  A number past the range of
//   the variable is Infinity with its sign (gfortran reads 1e400 so), or a
//   read_error when the caller refuses such numbers; a number below the
//   smallest one is 0.
// - A into a text of length L takes L columns, Aw takes w columns and keeps
//   the rightmost L of them when w > L, or pads with blanks when w < L.
// - A variable whose type does not match its edit is read with an edit of its
//   own type and the same width (integer: Iw, real: Fw.0, text: Aw).
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "shared/format.hpp"
#include "shared/format_edits.hpp"
#include "shared/format_parsed.hpp"

namespace qor::fmt {

namespace {

class record_reader {
 public:
  record_reader(const format& f, std::string_view first, const record_source& next)
      : f_(f), rec_(first), next_(next) {}

  // The next w columns of the record, blank-padded; `column` gets the first
  // column (1-based).
  std::string_view field(std::size_t w, int& column) {
    column = static_cast<int>(pos_) + 1;
    const std::size_t start = pos_;
    pos_ += w;
    if (start + w <= rec_.size()) return rec_.substr(start, w);
    pad_.assign(w, ' ');
    if (start < rec_.size()) pad_.replace(0, rec_.size() - start, rec_.substr(start));
    return pad_;
  }

  void skip(std::size_t n) { pos_ += n; }

  void next_record() {
    std::optional<std::string> r;
    if (next_) r = next_();
    if (!r)
      throw read_error("end of file: format \"" + f_.text() + "\" needs a record after record " +
                           std::to_string(record_no_),
                       "", 0);
    held_ = std::move(*r);
    rec_ = held_;
    pos_ = 0;
    ++record_no_;
  }

  const format& fmt() const { return f_; }

 private:
  const format& f_;
  std::string_view rec_;
  const record_source& next_;
  std::string held_;  // the current record when it came from next_
  std::string pad_;   // a field that runs past the end of the record
  std::size_t pos_ = 0;
  int record_no_ = 1;
};

[[noreturn]] void bad_field(const char* what, std::string_view field, int column) {
  throw read_error(std::string("bad ") + what + " field \"" + std::string(field) +
                       "\" at column " + std::to_string(column),
                   std::string(field), column);
}

[[noreturn]] void past_range_field(std::string_view field, int column, const char* range) {
  throw read_error("the number \"" + std::string(field) + "\" at column " + std::to_string(column) +
                       " lies past the range of " + range,
                   std::string(field), column, range);
}

[[noreturn]] void not_finite_field(std::string_view field, int column) {
  throw read_error("the value \"" + std::string(field) + "\" at column " + std::to_string(column) +
                       " is not a finite number",
                   std::string(field), column, {}, true);
}

// Iw field into a 32-bit integer.
std::int32_t read_integer(std::string_view field, int column) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && field[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    neg = field[i] == '-';
    ++i;
    while (i < n && field[i] == ' ') ++i;
    if (i == n) bad_field("integer", field, column);  // a sign alone
  }
  long long v = 0;
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') bad_field("integer", field, column);
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) bad_field("integer (overflow)", field, column);
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) bad_field("integer (overflow)", field, column);
  return static_cast<std::int32_t>(v);
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

}  // namespace

// The exact path of Fw.d input: a field of blanks, an optional sign, digits
// and at most one point, whose digits form an integer m that T holds exactly
// (m <= 2^53 for double, 2^24 for float) and whose scale 10^k is exact in T
// (|k| <= 22, 10).  Then m * 10^k or m / 10^-k is one IEEE operation on
// exact operands, correctly rounded: the same value as the correctly
// rounded conversion of the decimal text.  False for anything else.
template <class T>
bool read_fixed_exact(std::string_view field, int d, T& v) {
  constexpr bool is_double = std::is_same_v<T, double>;
  constexpr std::uint64_t max_mantissa = is_double ? std::uint64_t{1} << 53 : std::uint64_t{1} << 24;
  constexpr int max_power = is_double ? 22 : 10;
  static constexpr std::array<T, 23> powers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::size_t n = field.size();
  std::size_t i = 0;
  while (i < n && field[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    neg = field[i] == '-';
    ++i;
  }
  // Up to 19 digits cannot overflow m; more are left to the general path.
  std::uint64_t m = 0;
  int digits = 0;
  std::size_t point = std::string_view::npos;  // digits before the point
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned>(field[i]) - '0';
    if (digit < 10) {
      m = m * 10 + digit;
      ++digits;
    } else if (field[i] == '.' && point == std::string_view::npos) {
      point = static_cast<std::size_t>(digits);
    } else if (field[i] != ' ') {
      return false;
    }
  }
  if (digits == 0 || digits > 19 || m > max_mantissa) return false;
  const int decimals = point == std::string_view::npos ? 0 : digits - static_cast<int>(point);
  // Without a point the last d digits are decimals.
  const int scale = point != std::string_view::npos ? -decimals : -d;
  if (scale > max_power || scale < -max_power) return false;
  const T x = static_cast<T>(m);
  T r = scale >= 0 ? x * powers[static_cast<std::size_t>(scale)] : x / powers[static_cast<std::size_t>(-scale)];
  v = neg ? -r : r;
  return true;
}

namespace {

// Fw.d field by the general path (any text gfortran reads); T is double or
// float.
template <class T>
T read_real_general(std::string_view field, int d, int column, on_overflow overflow) {
  // The significant characters, blanks removed.
  std::array<char, 256> small;
  std::string big;
  char* s = small.data();
  if (field.size() + 32 > small.size()) {
    big.resize(field.size() + 32);
    s = big.data();
  }
  std::size_t n = 0;
  for (const char c : field)
    if (c != ' ') s[n++] = c;
  std::size_t i = 0;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  const std::string_view rest(s + i, n - i);
  if (equals_nocase(rest, "inf") || equals_nocase(rest, "infinity")) {
    if (overflow == on_overflow::refuse) not_finite_field(field, column);
    return neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  if (equals_nocase(rest, "nan")) {
    if (overflow == on_overflow::refuse) not_finite_field(field, column);
    return std::numeric_limits<T>::quiet_NaN();
  }

  // Mantissa: digits with at most one point.  The digits are gathered at the
  // front of s (after an optional '-'), never overtaking the characters read.
  std::size_t out = 0;
  if (neg) s[out++] = '-';
  const std::size_t first_digit = out;
  bool point = false;
  long long decimals = 0;
  for (; i < n; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      s[out++] = c;
      if (point) ++decimals;
    } else if (c == '.') {
      if (point) bad_field("real", field, column);
      point = true;
    } else {
      break;
    }
  }
  const bool digits = out > first_digit;
  // Exponent: E, D or Q with an optional sign, or a bare sign; then digits.
  long long exponent = 0;
  if (i < n) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    if (c == 'e' || c == 'd' || c == 'q') {
      ++i;
    } else if (c != '+' && c != '-') {
      bad_field("real", field, column);
    }
    bool eneg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      eneg = s[i] == '-';
      ++i;
    }
    if (i == n) bad_field("real", field, column);  // an exponent without digits
    for (; i < n; ++i) {
      if (s[i] < '0' || s[i] > '9') bad_field("real", field, column);
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (eneg) exponent = -exponent;
  }
  if (!digits) return T(0);  // an empty mantissa ("-", ".", "E5") is zero
  // Without a point the last d digits are decimals.
  const long long scale = exponent - (point ? decimals : d);
  const std::size_t end_digits = out;
  s[out++] = 'e';
  const auto e = std::to_chars(s + out, s + out + 24, scale);  // s has 32 spare characters
  T v{};
  const auto r = std::from_chars(s, e.ptr, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range is either side of the reals.  With its digits from the
    // first one that is not 0 the number is about 10^(significant + scale -
    // 1): one of 1 or more lies above the largest real, a smaller one below
    // the smallest, and is 0.
    std::size_t first_significant = first_digit;
    while (first_significant < end_digits && s[first_significant] == '0') ++first_significant;
    const long long significant = static_cast<long long>(end_digits - first_significant);
    if (significant + scale <= 0) return neg ? -T(0) : T(0);
    if (overflow == on_overflow::refuse)
      past_range_field(field, column, std::is_same_v<T, double> ? "a double" : "a single-precision real");
    return neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  if (r.ec != std::errc()) bad_field("real", field, column);
  return v;
}

// Fw.d field: the exact path where it serves, else the general one.
template <class T>
T read_real(std::string_view field, int d, int column, on_overflow overflow) {
  T v;
  if (read_fixed_exact(field, d, v)) return v;
  return read_real_general<T>(field, d, column, overflow);
}

void read_text(std::string& var, std::size_t len, std::string_view field) {
  // Aw with w > L keeps the rightmost L columns; w < L pads with blanks.
  if (field.size() >= len) {
    const std::string_view kept = field.substr(field.size() - len);
    if (var.size() == len)
      std::memmove(var.data(), kept.data(), len);  // in place: no new text
    else
      var.assign(kept);
  } else {
    var.assign(field);
    var.append(len - field.size(), ' ');
  }
}

// One variable from its field (the columns of the edit, blank-padded).
void read_value(const edit& e, const target& t, std::string_view fld, int column, on_overflow overflow) {
  switch (t.type()) {
    case target::kind::int32:
      *static_cast<std::int32_t*>(t.ptr()) = read_integer(fld, column);
      return;
    case target::kind::real64:
    case target::kind::real32: {
      const int d = e.kind == op::fixed ? e.d : 0;
      if (t.type() == target::kind::real64)
        *static_cast<double*>(t.ptr()) = read_real<double>(fld, d, column, overflow);
      else
        *static_cast<float*>(t.ptr()) = read_real<float>(fld, d, column, overflow);
      return;
    }
    case target::kind::text:
      read_text(*static_cast<std::string*>(t.ptr()), t.length(), fld);
      return;
  }
}

void read_item(record_reader& rr, const edit& e, const target& t, on_overflow overflow) {
  int column = 0;
  if (e.w < 0 && t.type() != target::kind::text)
    throw format_error("format \"" + rr.fmt().text() + "\": A without width for " +
                       (t.type() == target::kind::int32 ? "an integer" : "a real"));
  const std::size_t w = e.w < 0 ? t.length() : static_cast<std::size_t>(e.w);
  const std::string_view fld = rr.field(w, column);
  read_value(e, t, fld, column, overflow);
}

// A flat format (fixed columns, no record change): each variable straight
// from its columns, with the rules of the general interpreter.
void read_flat(const parsed_format& pf, std::string_view record, std::span<const target> targets,
               on_overflow overflow) {
  std::string pad;  // a field that runs past the end of the record
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const column_field& cf = pf.fields[k];
    const edit& e = pf.edits[cf.edit];
    const std::size_t start = cf.column;
    const std::size_t w = static_cast<std::size_t>(e.w);
    std::string_view fld;
    if (start + w <= record.size()) {
      fld = record.substr(start, w);
    } else {
      pad.assign(w, ' ');
      if (start < record.size()) pad.replace(0, record.size() - start, record.substr(start));
      fld = pad;
    }
    read_value(e, targets[k], fld, static_cast<int>(start) + 1, overflow);
  }
}

struct frame {
  std::uint32_t begin;
  std::int32_t left;
};

}  // namespace

template bool read_fixed_exact<double>(std::string_view, int, double&);
template bool read_fixed_exact<float>(std::string_view, int, float&);

double read_fixed_general(std::string_view field, int d) {
  return read_real_general<double>(field, d, 1, on_overflow::infinity);
}
float read_fixed_general_float(std::string_view field, int d) {
  return read_real_general<float>(field, d, 1, on_overflow::infinity);
}

void read(const format& f, std::string_view record, std::span<const target> targets,
          const record_source& next_record, on_overflow overflow) {
  const parsed_format& pf = f.parsed();
  if (pf.flat && targets.size() <= pf.fields.size()) return read_flat(pf, record, targets, overflow);
  const edit* const edits = pf.edits.data();
  const std::uint32_t n_edits = static_cast<std::uint32_t>(pf.edits.size());
  const std::size_t n_targets = targets.size();
  record_reader rr(f, record, next_record);
  std::array<frame, max_group_depth + 1> stack;
  int top = -1;
  std::size_t next = 0;
  bool used_in_pass = false;
  std::uint32_t pc = 0;
  for (;;) {
    if (pc == n_edits) {
      if (next == n_targets) return;
      if (!used_in_pass)
        throw format_error("format \"" + f.text() + "\" has no edit descriptor for the variable " +
                           std::to_string(next + 1));
      used_in_pass = false;
      rr.next_record();
      pc = pf.reversion;
      continue;
    }
    const edit& e = edits[pc];
    switch (e.kind) {
      case op::literal:
        throw format_error("format \"" + f.text() + "\": a literal cannot be read");
      case op::blanks:
        rr.skip(static_cast<std::size_t>(e.w));
        ++pc;
        break;
      case op::slash:
        for (std::int32_t r = 0; r < e.rep; ++r) rr.next_record();
        ++pc;
        break;
      case op::colon:
        if (next == n_targets) return;
        ++pc;
        break;
      case op::dollar:
        ++pc;
        break;
      case op::group_begin:
        if (e.rep == 0) {
          pc = e.link + 1;
        } else {
          stack[static_cast<std::size_t>(++top)] = frame{pc, e.rep};
          ++pc;
        }
        break;
      case op::group_end: {
        frame& fr = stack[static_cast<std::size_t>(top)];
        if (--fr.left > 0) {
          pc = fr.begin + 1;
        } else {
          --top;
          ++pc;
        }
        break;
      }
      case op::integer:
      case op::fixed:
      case op::text:
        for (std::int32_t r = 0; r < e.rep; ++r) {
          if (next == n_targets) return;
          read_item(rr, e, targets[next++], overflow);
          used_in_pass = true;
        }
        ++pc;
        break;
    }
  }
}

}  // namespace qor::fmt

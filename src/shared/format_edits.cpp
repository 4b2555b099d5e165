// The field writers of the format engine: Iw.m, Fw.d and Aw of one value.
//
// The digits of a real are those of the exact binary value rounded to d
// decimals with ties to even, the digits of C's printf("%.*f") and of
// gfortran's F edit.  Two ways give them:
// - the scaled integer: a finite double is m * 2^e exactly (m < 2^53), so
//   v * 10^d is the integer m * 10^d (exact in 128 bits for d <= 18) shifted
//   right by -e bits; the bits shifted out decide the rounding exactly (more
//   than half: up, exactly half: to the even neighbour).  This serves every
//   value whose rounded digits fit in 64 bits (|v| * 10^d < 10^19), that is
//   every number of the program's tables, at a few nanoseconds per field;
// - std::to_chars with a fixed precision, the same correctly rounded digits
//   by a general algorithm, for the values outside that range.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "shared/format_edits.hpp"

namespace qor::fmt {

namespace {

// 10^k for k = 0..22, exact in double.
constexpr std::array<double, 23> powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void put_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// "Infinity", "Inf" or "NaN" right-justified in w (w > 0), or asterisks.
void put_special(std::string& out, double v, int w) {
  std::string_view s;
  if (std::isnan(v)) {
    s = "NaN";
  } else if (std::signbit(v)) {
    s = w >= 9 ? "-Infinity" : "-Inf";
  } else {
    s = w >= 8 ? "Infinity" : "Inf";
  }
  if (static_cast<int>(s.size()) > w) return put_stars(out, w);
  out.append(static_cast<std::size_t>(w) - s.size(), ' ');
  out.append(s);
}

__extension__ typedef unsigned __int128 uint128;

// 10^k for k = 0..19, exact in 64 bits.
constexpr std::array<std::uint64_t, 20> integer_powers_of_ten = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL};

// The two digits of 0..99, for writing an integer two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> t{};
  for (int k = 0; k < 100; ++k) {
    t[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    t[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return t;
}();

// Writes the decimal digits of q (at least one), at least `min_digits` of
// them (leading zeros), so that they end just before `end`; returns their
// first character.
char* digits_before(char* end, std::uint64_t q, int min_digits) {
  char* p = end;
  // Numbers of the tables mostly fit 32 bits, where division is cheaper.
  while (q > 0xffffffffULL) {
    const std::size_t k = static_cast<std::size_t>(q % 100) * 2;
    q /= 100;
    p -= 2;
    std::memcpy(p, &digit_pairs[k], 2);
  }
  std::uint32_t r = static_cast<std::uint32_t>(q);
  while (r >= 100) {
    const std::size_t k = static_cast<std::size_t>(r % 100) * 2;
    r /= 100;
    p -= 2;
    std::memcpy(p, &digit_pairs[k], 2);
  }
  if (r >= 10) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(r) * 2], 2);
  } else {
    *--p = static_cast<char>('0' + r);
  }
  while (end - p < min_digits) *--p = '0';
  return p;
}

// The last D digits of q (its decimals at D decimals) written before `end`,
// two at a time, with the divisions by constants that the compiler turns
// into multiplications; `integer_part` gets q / 10^D.  Returns the first
// digit written (`end` for D = 0).
template <int D>
char* decimals_before(char* end, std::uint64_t q, std::uint64_t& integer_part) {
  using digits_t = std::conditional_t<(D <= 9), std::uint32_t, std::uint64_t>;
  constexpr std::uint64_t scale = integer_powers_of_ten[D];
  integer_part = q / scale;
  digits_t f = static_cast<digits_t>(q - integer_part * scale);
  char* p = end;
  for (int k = 0; k + 1 < D; k += 2) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(f % 100) * 2], 2);
    f /= 100;
  }
  if constexpr (D % 2 == 1) *--p = static_cast<char>('0' + f);
  return p;
}

using decimals_writer = char* (*)(char*, std::uint64_t, std::uint64_t&);

template <std::size_t... D>
constexpr std::array<decimals_writer, sizeof...(D)> decimals_writers(std::index_sequence<D...>) {
  return {&decimals_before<static_cast<int>(D)>...};
}

// The writers for 0 to 18 decimals, the range of the scaled integer.
constexpr auto decimals_by_count = decimals_writers(std::make_index_sequence<19>{});

}  // namespace

// The scaled integer round(|v| * 10^d), ties to even, from the exact binary
// value; false when |v| * 10^d may reach 10^19 or d is above 18.
bool scaled_fixed(double a, int d, std::uint64_t& q) {
  if (d < 0 || d > 18 || !(a < powers_of_ten[static_cast<std::size_t>(19 - d)])) return false;
  // Most values are decided by the double product x = a * 10^d alone: 10^d
  // is exact, so x is within half an ulp of the exact product X, that is
  // within delta = x * 2^-52.  With x below 2^40, x - trunc(x) is exact and
  // so is its distance g from one half (Sterbenz; below 0.25 it is far from
  // the half anyway).  g > delta puts X above the half way point (round up),
  // g < -delta below it (round down); only within delta of the half way
  // point does the exact product below decide.
  const double x = a * powers_of_ten[static_cast<std::size_t>(d)];
  if (x < 0x1p40) {
    const std::int64_t whole = static_cast<std::int64_t>(x);
    const double g = (x - static_cast<double>(whole)) - 0.5;
    const double delta = x * 0x1p-52;
    if (g > delta || g < -delta) {
      q = static_cast<std::uint64_t>(whole) + static_cast<std::uint64_t>(g > 0);
      return true;
    }
  }
  // a = m * 2^e exactly; a is below 10^19 here, so e stays below 12.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a) & ~(std::uint64_t{1} << 63);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  // m * 10^d < 2^53 * 10^18 < 2^113.
  const uint128 p = static_cast<uint128>(m) * integer_powers_of_ten[static_cast<std::size_t>(d)];
  if (e >= 0) {
    q = static_cast<std::uint64_t>(p << e);  // an integer below 10^19: nothing to round
    return true;
  }
  const int k = -e;
  if (k >= 114) {
    q = 0;  // p / 2^k is below 1/2 (p < 2^113)
    return true;
  }
  std::uint64_t r = static_cast<std::uint64_t>(p >> k);
  const uint128 rest = p & ((uint128{1} << k) - 1);
  const uint128 half = uint128{1} << (k - 1);
  if (rest > half || (rest == half && (r & 1) != 0)) ++r;
  q = r;
  return true;
}

// The digits of a with d decimals by the scaled integer, as std::to_chars
// writes them ("0.250", "12345" for d = 0); 0 when outside its range.
std::size_t fixed_digits_scaled(char* buf, std::size_t size, double a, int d) {
  std::uint64_t q = 0;
  if (size < 40 || !scaled_fixed(a, d, q)) return 0;
  // The digits of q, at least d + 1 of them, and the point before the last d.
  std::array<char, 24> tmp;
  char* const end = tmp.data() + tmp.size();
  const char* first = digits_before(end, q, d + 1);
  const std::size_t n = static_cast<std::size_t>(end - first);
  if (d == 0) {
    std::memcpy(buf, first, n);
    return n;
  }
  const std::size_t int_digits = n - static_cast<std::size_t>(d);
  std::memcpy(buf, first, int_digits);
  buf[int_digits] = '.';
  std::memcpy(buf + int_digits + 1, first + int_digits, static_cast<std::size_t>(d));
  return n + 1;
}

// The digits of a with d decimals by std::to_chars; 0 when buf is too small.
std::size_t fixed_digits_general(char* buf, std::size_t size, double a, int d) {
  const auto r = std::to_chars(buf, buf + size, a, std::chars_format::fixed, d);
  if (r.ec != std::errc()) return 0;
  return static_cast<std::size_t>(r.ptr - buf);
}

namespace {

// The digits of |v| with d decimals ("0.250", "12345" for d = 0) into buf.
// Returns the length, or 0 when buf is too small.
std::size_t fixed_digits(char* buf, std::size_t size, double a, int d) {
  const std::size_t n = fixed_digits_scaled(buf, size, a, d);
  return n != 0 ? n : fixed_digits_general(buf, size, a, d);
}

// Fixed field of a finite value.  `digits`/`n`: the digits of |v| with d
// decimals.  Returns false (nothing written) when it does not fit in w > 0.
bool emit_fixed(std::string& out, bool neg, const char* digits, std::size_t n, int w, int d) {
  // With decimals the digits begin "0." for |v| < 1; that 0 may be dropped.
  const bool droppable = d > 0 && digits[0] == '0';
  std::size_t len = n + (neg ? 1 : 0) + (d == 0 ? 1 : 0);
  bool drop = false;
  if (w == 0) {
    drop = droppable;
  } else if (len > static_cast<std::size_t>(w) && droppable) {
    drop = true;
  }
  if (drop) {
    ++digits;
    --n;
    --len;
  }
  if (w > 0) {
    if (len > static_cast<std::size_t>(w)) return false;
    out.append(static_cast<std::size_t>(w) - len, ' ');
  }
  if (neg) out += '-';
  out.append(digits, n);
  if (d == 0) out += '.';
  return true;
}

// Writes Fw.d; returns false (nothing written) when a finite value does not fit.
bool try_fixed(std::string& out, double v, int w, int d) {
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  // An integer part of more than w digits can never fit, nor d decimals
  // with their point in w <= d columns (asterisks, without making the digits).
  if (w > 0 && w < static_cast<int>(powers_of_ten.size()) && a >= powers_of_ten[w]) return false;
  if (w > 0 && d >= w) return false;
  std::array<char, 128> small;
  if (a < 1e60 && d <= 60) {
    const std::size_t n = fixed_digits(small.data(), small.size(), a, d);
    return emit_fixed(out, neg, small.data(), n, w, d);
  }
  std::string big(static_cast<std::size_t>(d) + 330, '\0');
  const std::size_t n = fixed_digits(big.data(), big.size(), a, d);
  return emit_fixed(out, neg, big.data(), n, w, d);
}

}  // namespace

void put_integer(std::string& out, long long v, int w, int m) {
  std::array<char, 24> buf;
  const bool neg = v < 0;
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v)
                             : static_cast<unsigned long long>(v);
  int n = 0;
  do {
    buf[buf.size() - 1 - static_cast<std::size_t>(n)] = static_cast<char>('0' + u % 10);
    u /= 10;
    ++n;
  } while (u != 0);
  if (m == 0 && v == 0) n = 0;  // Iw.0 of zero has no digits at all
  const int digits = n > m ? n : m;
  const int len = digits + (neg ? 1 : 0);
  if (w == 0) w = len;
  if (len > w) return put_stars(out, w);
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) out += '-';
  out.append(static_cast<std::size_t>(digits - n), '0');
  out.append(buf.data() + buf.size() - n, static_cast<std::size_t>(n));
}

namespace {

// Fw.d of v (0 < w <= 40) through the scaled integer, built right to left
// in a field of blanks and appended at once: the same field as emit_fixed
// builds from the same digits.  False (nothing written) when the value is
// outside the range of the scaled integer.
bool put_fixed_scaled(std::string& out, double v, int w, int d) {
  std::uint64_t q = 0;
  if (!scaled_fixed(std::fabs(v), d, q)) return false;
  constexpr int room = 48;
  char field[room];
  std::memset(field, ' ', room);
  char* const end = field + room;
  // The decimals, the point, the integer part (at least its "0").
  std::uint64_t integer_part = 0;
  char* p = decimals_by_count[static_cast<std::size_t>(d)](end, q, integer_part);
  *--p = '.';
  const bool zero_integer = integer_part == 0;
  p = digits_before(p, integer_part, 1);
  if (std::signbit(v)) *--p = '-';
  int len = static_cast<int>(end - p);
  // With decimals the integer part "0" may be dropped when the field is tight.
  if (len > w && d > 0 && zero_integer) {
    char* const zero = end - d - 2;
    if (p != zero) {
      *zero = '-';  // the minus takes the place of the 0
      *p = ' ';
    } else {
      *zero = ' ';
    }
    --len;
  }
  if (len > w) {
    out.append(static_cast<std::size_t>(w), '*');
    return true;
  }
  out.append(end - w, static_cast<std::size_t>(w));
  return true;
}

}  // namespace

void put_fixed(std::string& out, double v, int w, int d) {
  if (w > 0 && w <= 40 && put_fixed_scaled(out, v, w, d)) return;
  if (!std::isfinite(v)) {
    if (w == 0) w = std::isnan(v) || !std::signbit(v) ? 3 : 4;
    return put_special(out, v, w);
  }
  if (!try_fixed(out, v, w, d)) put_stars(out, w);
}

void put_real_in_width(std::string& out, double v, int w) {
  if (w <= 0) {
    if (!std::isfinite(v)) return put_fixed(out, v, 0, 0);
    // The shortest fixed text that reads back as v.
    std::array<char, 400> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    out.append(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    return;
  }
  if (!std::isfinite(v)) return put_fixed(out, v, w, 0);
  // Decimals left after the sign, the integer digits and the point; rounding
  // can add an integer digit (9.996 -> 10.00), then one decimal less.
  const double a = std::fabs(v);
  int int_digits = 1;
  while (int_digits < static_cast<int>(powers_of_ten.size()) && a >= powers_of_ten[int_digits])
    ++int_digits;
  int d = w - int_digits - 1 - (std::signbit(v) ? 1 : 0);
  if (d < 0) d = 0;
  for (;; --d) {
    if (try_fixed(out, v, w, d)) return;
    if (d == 0) return put_stars(out, w);
  }
}

void put_text(std::string& out, std::string_view s, int w) {
  if (w <= 0) {
    out.append(s);
  } else if (s.size() >= static_cast<std::size_t>(w)) {
    out.append(s.substr(0, static_cast<std::size_t>(w)));
  } else {
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  }
}

}  // namespace qor::fmt

// The field writers of the format engine: Iw.m, Fw.d and Aw of one value.
//
// The digits of a real come from std::to_chars with a fixed precision, which
// rounds the exact binary value to d decimals with ties to even, the same
// digits as C's printf("%.*f") and as gfortran's F edit.
#include <array>
#include <charconv>
#include <cmath>
#include <string>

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

// The digits of |v| with d decimals ("0.250", "12345" for d = 0) into buf.
// Returns the length, or 0 when buf is too small.
std::size_t fixed_digits(char* buf, std::size_t size, double a, int d) {
  const auto r = std::to_chars(buf, buf + size, a, std::chars_format::fixed, d);
  if (r.ec != std::errc()) return 0;
  return static_cast<std::size_t>(r.ptr - buf);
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
  // An integer part of more than w digits can never fit.
  if (w > 0 && w < static_cast<int>(powers_of_ten.size()) && a >= powers_of_ten[w]) return false;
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

void put_fixed(std::string& out, double v, int w, int d) {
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

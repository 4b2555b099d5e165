// Fw.d fields written straight into a line, for the writers of long data
// files whose lines have one fixed layout (millions of lines a run): the
// same characters as the format engine's F edit, without its interpretation
// of a format text.
//
// The digits: x = |v| * 10^d in double is within half an ulp of the exact
// product (10^d is exact for d <= 9), that is within x * 2^-52.  Below 2^40
// the fraction of x is exact, so when it lies farther than that from one
// half the rounding of the exact product to an integer is decided, and it
// is the rounding the engine makes from the exact binary value.  Within
// that distance the engine's exact arithmetic decides.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qor::fmt {

// Fw.d of v (1 <= w <= 40, 0 <= d <= 9) into the w characters at `field`,
// when the value is one that the short way decides: |v| * 10^d below 2^40
// and not within rounding distance of a tie.  False for every other value
// (NaN, infinities, large values, ties, a field too narrow for the digits):
// then nothing is promised about `field` and the caller writes the field
// through the engine.
bool fixed_into(char* field, double v, int w, int d);

// Appends Fw.d of v to `out`: fixed_into, or the engine's F edit.
void append_fixed(std::string& out, double v, int w, int d);

// Fw.d input of a plain decimal field (blanks, a sign, digits, one point)
// whose value one exact IEEE operation gives from its digits: the value the
// engine reads.  False for every other field (a blank field too), which the
// caller reads through the engine.
bool read_plain_fixed(std::string_view field, int d, double& v);

namespace fast_detail {

inline constexpr std::array<double, 10> scales = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
inline constexpr std::array<std::uint64_t, 14> integer_scales = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000,
    1000000000000, 10000000000000};

inline constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> t{};
  for (int k = 0; k < 100; ++k) {
    t[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    t[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return t;
}();

// The D digits of q (q < 10^D) ending just before `end`, leading zeros kept.
template <int D>
inline char* decimal_digits(char* end, std::uint32_t q) {
  char* p = end;
  for (int n = D; n >= 2; n -= 2) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(q % 100) * 2], 2);
    q /= 100;
  }
  if constexpr (D % 2 == 1) *--p = static_cast<char>('0' + q);
  return p;
}

// The digits of q (at least one) ending just before `end`; below 2^32 the
// divisions are the cheaper ones of 32 bits.
inline char* integer_digits(char* end, std::uint64_t q) {
  char* p = end;
  while (q > 0xffffffffULL) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(q % 100) * 2], 2);
    q /= 100;
  }
  auto r = static_cast<std::uint32_t>(q);
  while (r >= 100) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(r % 100) * 2], 2);
    r /= 100;
  }
  if (r >= 10) {
    p -= 2;
    std::memcpy(p, &digit_pairs[static_cast<std::size_t>(r) * 2], 2);
  } else {
    *--p = static_cast<char>('0' + r);
  }
  return p;
}

}  // namespace fast_detail

// fixed_into for d = D into a field that holds blanks already: only the
// characters of the number are written.  The divisions by 10^D are by a
// constant, which the compiler makes multiplications.
template <int D>
inline bool fixed_into_blank_field(char* field, double v, int w) {
  using namespace fast_detail;
  static_assert(D >= 0 && D <= 9);
  const double x = std::fabs(v) * scales[D];
  if (!(x < 0x1p40)) return false;  // also NaN
  const auto whole = static_cast<std::uint64_t>(x);
  const double g = (x - static_cast<double>(whole)) - 0.5;
  const double delta = x * 0x1p-52;
  if (!(g > delta || g < -delta)) return false;
  const std::uint64_t q = whole + (g > 0 ? 1 : 0);
  constexpr std::uint64_t scale = integer_scales[D];
  const std::uint64_t integer_part = q / scale;
  const auto decimals = static_cast<std::uint32_t>(q - integer_part * scale);

  // Room for the integer digits: w less the decimals, the point and the
  // sign.  An integer part of 0 takes one column, or none when there is no
  // room for it (but Fw.0 always writes it); any other must fit.
  const bool neg = std::signbit(v);
  const int room = w - D - 1 - (neg ? 1 : 0);
  bool zero_digit = true;
  if (integer_part == 0) {
    if (room < 1) {
      if (D == 0 || room < 0) return false;
      zero_digit = false;
    }
  } else if (room < 13 && (room < 1 || integer_part >= integer_scales[static_cast<std::size_t>(room)])) {
    return false;  // asterisks: the engine writes them
  }
  char* p = decimal_digits<D>(field + w, decimals);
  *--p = '.';
  if (zero_digit) p = integer_digits(p, integer_part);
  if (neg) *--p = '-';
  return true;
}

}  // namespace qor::fmt

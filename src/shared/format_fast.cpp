// Fw.d fields without the format engine's interpretation (the way to the
// digits is told in the header).
#include "shared/format_fast.hpp"

#include <array>
#include <cstring>

#include "shared/format_edits.hpp"

namespace qor::fmt {

namespace {

template <int D>
bool fixed_into_d(char* field, double v, int w) {
  std::memset(field, ' ', static_cast<std::size_t>(w));
  return fixed_into_blank_field<D>(field, v, w);
}

}  // namespace

bool fixed_into(char* field, double v, int w, int d) {
  if (w < 1 || w > 40) return false;
  switch (d) {
    case 0: return fixed_into_d<0>(field, v, w);
    case 1: return fixed_into_d<1>(field, v, w);
    case 2: return fixed_into_d<2>(field, v, w);
    case 3: return fixed_into_d<3>(field, v, w);
    case 4: return fixed_into_d<4>(field, v, w);
    case 5: return fixed_into_d<5>(field, v, w);
    case 6: return fixed_into_d<6>(field, v, w);
    case 7: return fixed_into_d<7>(field, v, w);
    case 8: return fixed_into_d<8>(field, v, w);
    case 9: return fixed_into_d<9>(field, v, w);
    default: return false;
  }
}

void append_fixed(std::string& out, double v, int w, int d) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w > 0 ? w : 0));
  if (w > 0 && fixed_into(out.data() + at, v, w, d)) return;
  out.resize(at);
  put_fixed(out, v, w, d);
}

// The common shape, [blanks][sign]digits[.digits][blanks], in one pass;
// any other field (blanks within the number, no digits, many digits) goes
// the engine's way.
bool read_plain_fixed(std::string_view field, int d, double& v) {
  static constexpr std::array<double, 23> powers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = field.data();
  const char* const end = p + field.size();
  while (p < end && *p == ' ') ++p;
  bool neg = false;
  if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
  const char* const first = p;
  std::uint64_t m = 0;
  while (p < end && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  long digits = p - first;
  int decimals = -1;  // no point
  if (p < end && *p == '.') {
    const char* const after_point = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<int>(p - after_point);
    digits += decimals;
  }
  while (p < end && *p == ' ') ++p;
  // Anything after the number, no digits, or more than 15 digits (m must
  // stay below 2^53): the engine's way.
  if (p != end || digits <= 0 || digits > 15) return read_fixed_exact(field, d, v);
  // Without a point the last d digits are decimals.
  const int scale = decimals >= 0 ? decimals : d;
  if (scale > 22) return read_fixed_exact(field, d, v);
  const double x = static_cast<double>(m);
  const double r = scale == 0 ? x : x / powers[static_cast<std::size_t>(scale)];
  v = neg ? -r : r;
  return true;
}

}  // namespace qor::fmt

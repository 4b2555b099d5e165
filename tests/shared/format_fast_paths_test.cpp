// The exact fast paths of the format engine held against its general paths.
//
// Fw.d output has two ways to its digits: the scaled integer (128-bit
// arithmetic on the exact binary value) and std::to_chars.  Fw.d input has
// two ways to its value: one exact IEEE operation on the digits, and the
// general reader.  Millions of random values and fields go through both
// ways, and the bytes (output) or the bits (input) must agree wherever the
// fast way takes the case; the fast way must also take the common cases.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "shared/format.hpp"
#include "shared/format_edits.hpp"

namespace {

using qor::fmt::fixed_digits_general;
using qor::fmt::fixed_digits_scaled;

// Compares the two ways for a >= 0 and d; true when the fast way took it.
bool same_digits(double a, int d) {
  std::array<char, 512> fast{};
  std::array<char, 512> general{};
  const std::size_t nf = fixed_digits_scaled(fast.data(), fast.size(), a, d);
  if (nf == 0) return false;
  const std::size_t ng = fixed_digits_general(general.data(), general.size(), a, d);
  EXPECT_EQ(std::string(fast.data(), nf), std::string(general.data(), ng))
      << "value " << std::bit_cast<std::uint64_t>(a) << " (" << a << ") with " << d << " decimals";
  return true;
}

struct value_class {
  const char* name;
  double (*draw)(std::mt19937_64&, int d);
};

// The kinds of values that matter: data-like numbers, exact ties (an odd
// multiple of 2^-(d+1) is exactly half way at d decimals), neighbours of the
// half-way points, every bit pattern, tiny and subnormal numbers, integers.
const value_class value_classes[] = {
    {"data-like",
     [](std::mt19937_64& g, int) {
       std::uniform_real_distribution<double> u(-5.0, 7.0);
       return std::pow(10.0, u(g)) * std::uniform_real_distribution<double>(0.1, 1.0)(g);
     }},
    {"exact ties",
     [](std::mt19937_64& g, int d) {
       // odd / 2^(d+1) below 10^(19-d), where the fast way serves.
       const double bound = std::min(std::ldexp(std::pow(10.0, 19 - d), d + 1), std::ldexp(1.0, 53));
       const std::uint64_t odd = (g() % static_cast<std::uint64_t>(bound)) | 1;
       return std::ldexp(static_cast<double>(odd), -(d + 1));
     }},
    {"near half-way points",
     [](std::mt19937_64& g, int d) {
       const double half = (static_cast<double>(g() % 100000000) + 0.5) / std::pow(10.0, d);
       const int steps = static_cast<int>(g() % 5) - 2;
       double v = half;
       for (int k = 0; k < std::abs(steps); ++k) v = std::nextafter(v, steps < 0 ? 0.0 : 1e300);
       return v;
     }},
    {"any bit pattern",
     [](std::mt19937_64& g, int) { return std::fabs(std::bit_cast<double>(g())); }},
    {"tiny and subnormal",
     [](std::mt19937_64& g, int) { return std::bit_cast<double>(g() >> (1 + g() % 12)); }},
    {"integers and near 10^k",
     [](std::mt19937_64& g, int) {
       const double p = std::pow(10.0, static_cast<double>(g() % 20));
       const int steps = static_cast<int>(g() % 7) - 3;
       double v = std::floor(p * std::uniform_real_distribution<double>(0.0, 1.0)(g));
       if (g() % 2) v = p;
       for (int k = 0; k < std::abs(steps); ++k) v = std::nextafter(v, steps < 0 ? 0.0 : 1e300);
       return v;
     }},
};

TEST(FormatFastPaths, ScaledDigitsEqualToCharsDigits) {
  std::mt19937_64 g(20240101);
  for (const value_class& c : value_classes) {
    long taken = 0;
    const long cases = 600000;
    for (long k = 0; k < cases; ++k) {
      const int d = static_cast<int>(g() % 19);
      const double a = c.draw(g, d);
      if (!std::isfinite(a)) continue;
      if (same_digits(a, d)) ++taken;
      if (::testing::Test::HasFailure()) return;
    }
    // The fast way must carry the data-like numbers and the ties.
    if (std::string(c.name) == "data-like" || std::string(c.name) == "exact ties") {
      EXPECT_GT(taken, cases * 9 / 10) << c.name;
    }
  }
}

// The data-line layouts of the readers: every value of a range of the
// program's own widths, and the same field through the whole engine.
TEST(FormatFastPaths, FieldsOfTheDataLayoutsEqualTheGeneralDigits) {
  std::mt19937_64 g(7);
  const qor::fmt::format f("(f10.3,f12.3,f13.6,f16.10,f9.0,f4.1,f6.2,f0.3)");
  for (long k = 0; k < 300000; ++k) {
    std::array<double, 8> v{};
    for (double& x : v) {
      x = std::ldexp(static_cast<double>(g() >> 11), -static_cast<int>(g() % 70));
      if (g() % 2) x = -x;
    }
    const qor::fmt::item items[] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    std::string out;
    qor::fmt::write(out, f, items);
    // The expected fields from std::to_chars digits, by the F rules.
    std::string expected;
    const std::array<std::pair<int, int>, 8> wd = {{{10, 3}, {12, 3}, {13, 6}, {16, 10}, {9, 0}, {4, 1}, {6, 2},
                                                    {0, 3}}};
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto [w, d] = wd[i];
      std::array<char, 512> buf{};
      const std::size_t n = fixed_digits_general(buf.data(), buf.size(), std::fabs(v[i]), d);
      std::string digits(buf.data(), n);
      if (d == 0) digits += '.';
      const bool neg = std::signbit(v[i]);
      // A leading zero goes when the field has no room for it (or no width).
      const std::size_t full = digits.size() + (neg ? 1 : 0);
      const std::size_t drop = digits[0] == '0' && d > 0 && (w == 0 || full > static_cast<std::size_t>(w)) ? 1 : 0;
      std::string field(neg ? 1 : 0, '-');
      field.append(std::string_view(digits).substr(drop));
      if (w > 0 && field.size() > static_cast<std::size_t>(w)) field = std::string(static_cast<std::size_t>(w), '*');
      if (w > 0) field = std::string(static_cast<std::size_t>(w) - field.size(), ' ') + field;
      expected += field;
    }
    expected += '\n';
    ASSERT_EQ(out, expected) << "values " << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << " " << v[4];
  }
}

TEST(FormatFastPaths, ScaledDigitsAtTheEdgesOfTheirRange) {
  // Rows: value, decimals, digits (by hand from the exact binary value;
  // nullptr: only against std::to_chars), and whether the fast way takes it.
  struct row {
    double a;
    int d;
    const char* digits;
    bool fast;
  };
  const row rows[] = {
      {0.0, 3, "0.000", true},
      {0.25, 1, "0.2", true},
      {0.35, 1, "0.3", true},  // 0.35 is a little below 0.35
      {2.5, 0, "2", true},
      {3.5, 0, "4", true},
      {0.0005, 3, "0.001", true},  // a little above 0.0005
      {9999999999999999.0, 3, "", false},
      {999999999999999.9, 3, "999999999999999.875", true},
      {1e18, 0, "1000000000000000000", true},
      {std::nextafter(1e19, 0.0), 0, "9999999999999997952", true},
      {1e19, 0, "", false},
      {1.0, 18, "1.000000000000000000", true},
      {1.0, 19, "", false},
      {5e-324, 18, "0.000000000000000000", true},
      {0.5e-18, 18, nullptr, true},
  };
  for (const row& r : rows) {
    std::array<char, 512> buf{};
    const std::size_t n = fixed_digits_scaled(buf.data(), buf.size(), r.a, r.d);
    EXPECT_EQ(n != 0, r.fast) << r.a << " " << r.d;
    if (r.fast) {
      if (r.digits) {
        EXPECT_EQ(std::string(buf.data(), n), r.digits) << r.a << " " << r.d;
      }
      same_digits(r.a, r.d);
    }
  }
}

// A random field of width w from an alphabet weighted towards what data
// files hold, with now and then a character that only the general path reads.
std::string random_field(std::mt19937_64& g) {
  static const char common[] = "0123456789012345678901234567890123456789      ...--+";
  static const char rare[] = "eEdDq+-.xI nN";
  const std::size_t w = 1 + g() % 22;
  std::string s(w, ' ');
  for (char& c : s) c = g() % 40 == 0 ? rare[g() % (sizeof rare - 1)] : common[g() % (sizeof common - 1)];
  return s;
}

// A well-formed field as data files hold it: blanks, a sign, digits, a point.
std::string plain_field(std::mt19937_64& g) {
  const int digits = 1 + static_cast<int>(g() % 18);
  std::string s;
  if (g() % 3 == 0) s += '-';
  for (int k = 0; k < digits; ++k) s += static_cast<char>('0' + g() % 10);
  if (g() % 4 != 0) s.insert(s.size() - static_cast<std::size_t>(g() % (digits + 1)), 1, '.');
  const std::size_t w = s.size() + g() % 5;
  return std::string(w - s.size(), ' ') + s;
}

template <class T>
void check_field(const std::string& field, int d, long& taken) {
  T fast{};
  if (!qor::fmt::read_fixed_exact<T>(field, d, fast)) return;
  ++taken;
  T general{};
  try {
    if constexpr (std::is_same_v<T, double>)
      general = qor::fmt::read_fixed_general(field, d);
    else
      general = qor::fmt::read_fixed_general_float(field, d);
  } catch (const qor::fmt::read_error&) {
    ADD_FAILURE() << "the fast way read \"" << field << "\", the general way refused it";
    return;
  }
  using bits = std::conditional_t<std::is_same_v<T, double>, std::uint64_t, std::uint32_t>;
  EXPECT_EQ(std::bit_cast<bits>(fast), std::bit_cast<bits>(general))
      << "field \"" << field << "\" with " << d << " implied decimals: " << fast << " against " << general;
}

TEST(FormatFastPaths, ExactFieldReadingEqualsTheGeneralReader) {
  std::mt19937_64 g(1848);
  long taken_random = 0;
  long taken_plain = 0;
  const long cases = 1000000;
  for (long k = 0; k < cases; ++k) {
    const int d = static_cast<int>(g() % 8);
    const std::string r = random_field(g);
    check_field<double>(r, d, taken_random);
    check_field<float>(r, d, taken_random);
    const std::string p = plain_field(g);
    check_field<double>(p, d, taken_plain);
    check_field<float>(p, d, taken_plain);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(taken_random, cases / 10);
  EXPECT_GT(taken_plain, cases);  // most plain fields, as double at least
}

TEST(FormatFastPaths, ExactFieldReadingTakesTheDataFields) {
  // Rows: field, implied decimals, value, taken by the exact way.
  struct row {
    const char* field;
    int d;
    double v;
    bool exact;
  };
  const row rows[] = {
      {"  1234.567", 0, 1234.567, true},
      {"   -50.000", 0, -50.0, true},
      {"      1234", 0, 1234.0, true},
      {"  12345", 2, 123.45, true},
      {"          ", 0, 0.0, false},  // all blank: the general way gives 0
      {"    -0.000", 0, -0.0, true},
      {"  1 2", 0, 12.0, true},
      {"- 12", 0, -12.0, true},
      {"1.5-3", 0, 0.0015, false},
      {"1.5e3", 0, 1500.0, false},
      {"9007199254740993", 0, 9007199254740992.0, false},  // beyond 2^53: the general way rounds
      {"0.00000000000000000000001", 0, 1e-23, false},
  };
  for (const row& r : rows) {
    double v = 0.0;
    EXPECT_EQ(qor::fmt::read_fixed_exact<double>(r.field, r.d, v), r.exact) << r.field;
    if (r.exact) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(r.v)) << r.field;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(qor::fmt::read_fixed_general(r.field, r.d)),
              std::bit_cast<std::uint64_t>(r.v))
        << r.field;
  }
}

// A format of fixed fields is written and read by its list of fields; the
// same descriptors inside a group, "(1(...))", go through the general
// interpreter, with the same bytes and values as long as the items do not
// outlast the fields.  Random formats, records and items through both.
struct random_format {
  std::string inner;  // the descriptors, without the outer parentheses
  int fields = 0;     // data fields, repeat counts unrolled
  bool readable = true;  // no literal, no A without width
};

random_format make_format(std::mt19937_64& g) {
  random_format f;
  const int n = 1 + static_cast<int>(g() % 8);
  for (int k = 0; k < n; ++k) {
    if (k > 0) f.inner += ',';
    const int rep = static_cast<int>(g() % 4);
    const std::string count = g() % 3 == 0 ? "" : std::to_string(rep);
    const int reps = count.empty() ? 1 : rep;
    const int w = 1 + static_cast<int>(g() % 14);
    switch (g() % 8) {
      case 0:
        f.inner += count + "i" + std::to_string(w);
        f.fields += reps;
        break;
      case 1:
        f.inner += count + "i" + std::to_string(w) + "." + std::to_string(g() % (w + 1));
        f.fields += reps;
        break;
      case 2:
      case 3:
        f.inner += count + "f" + std::to_string(w) + "." + std::to_string(g() % w);
        f.fields += reps;
        break;
      case 4:
        f.inner += count + "a" + std::to_string(w);
        f.fields += reps;
        break;
      case 5:
        f.inner += count + "a";
        f.fields += reps;
        f.readable = false;
        break;
      case 6:
        f.inner += std::to_string(1 + g() % 3) + "x";
        break;
      default:
        f.inner += g() % 2 ? "'l:'" : "2h -";
        f.readable = false;
        break;
    }
  }
  return f;
}

qor::fmt::item random_item(std::mt19937_64& g, std::vector<std::string>& texts) {
  switch (g() % 4) {
    case 0: return qor::fmt::item(static_cast<long long>(g() % 200001) - 100000);
    case 1: {
      texts.push_back(std::string(g() % 9, static_cast<char>('a' + g() % 26)));
      return qor::fmt::item(std::string_view(texts.back()));
    }
    default: {
      const double x = std::ldexp(static_cast<double>(g() >> 11), -static_cast<int>(g() % 60));
      return qor::fmt::item(g() % 2 ? -x : x);
    }
  }
}

TEST(FormatFastPaths, FieldListsWriteAndReadAsTheInterpreter) {
  std::mt19937_64 g(2052);
  for (int k = 0; k < 20000; ++k) {
    const random_format rf = make_format(g);
    const qor::fmt::format flat("(" + rf.inner + ")");
    const qor::fmt::format grouped("(1(" + rf.inner + "))");
    // Output: up to as many items as fields.
    std::vector<std::string> texts;
    texts.reserve(64);
    std::vector<qor::fmt::item> items;
    const int n_items = rf.fields == 0 ? 0 : static_cast<int>(g() % (rf.fields + 1));
    for (int i = 0; i < n_items; ++i) items.push_back(random_item(g, texts));
    std::string a, b;
    qor::fmt::write(a, flat, items);
    qor::fmt::write(b, grouped, items);
    ASSERT_EQ(a, b) << flat.text() << " with " << n_items << " items";
    if (!rf.readable) continue;
    // Input: a record of digits, blanks, signs and points, sometimes short.
    static const char alphabet[] = "0123456789  .-+";
    std::string record(g() % 60, ' ');
    for (char& c : record) c = alphabet[g() % (sizeof alphabet - 1)];
    std::vector<double> reals(static_cast<std::size_t>(n_items));
    std::vector<std::int32_t> ints(static_cast<std::size_t>(n_items));
    std::vector<std::string> strs(static_cast<std::size_t>(n_items));
    std::vector<double> reals2 = reals;
    std::vector<std::int32_t> ints2 = ints;
    std::vector<std::string> strs2 = strs;
    std::vector<qor::fmt::target> t1, t2;
    for (int i = 0; i < n_items; ++i) {
      const std::size_t j = static_cast<std::size_t>(i);
      switch (g() % 3) {
        case 0: t1.emplace_back(&reals[j]), t2.emplace_back(&reals2[j]); break;
        case 1: t1.emplace_back(&ints[j]), t2.emplace_back(&ints2[j]); break;
        default: {
          const std::size_t len = 1 + g() % 10;
          t1.emplace_back(&strs[j], len), t2.emplace_back(&strs2[j], len);
        }
      }
    }
    std::string e1 = "none", e2 = "none";
    try {
      qor::fmt::read(flat, record, t1);
    } catch (const qor::fmt::read_error& e) {
      e1 = e.what();
    }
    try {
      qor::fmt::read(grouped, record, t2);
    } catch (const qor::fmt::read_error& e) {
      e2 = e.what();
    }
    ASSERT_EQ(e1, e2) << flat.text() << " \"" << record << "\"";
    for (std::size_t j = 0; j < reals.size(); ++j) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(reals[j]), std::bit_cast<std::uint64_t>(reals2[j])) << flat.text();
      ASSERT_EQ(ints[j], ints2[j]) << flat.text();
      ASSERT_EQ(strs[j], strs2[j]) << flat.text();
    }
  }
}

}  // namespace

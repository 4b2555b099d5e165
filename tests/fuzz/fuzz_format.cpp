// Fuzz target: the format engine.
//
// Input: line 1 a format text, line 2 a record, the rest bytes that give
// the items written and the variables read.  The text is parsed (a text the
// engine refuses is a format_error: designed); the items are written
// through it and the record is read through it (a field that is not a
// number is a read_error: designed).  Three ways of the engine are held
// against each other:
//   - a flat format (no group, "/", ":" or "$") is written and read by its
//     fast plan; the same edits inside the group "1(...)" go through the
//     general interpreter, which must give the same text and values;
//   - Fw.d output straight into a line (append_fixed, fixed_into) against
//     the engine's F edit;
//   - the plain Fw.d input (read_plain_fixed) against the engine's reading
//     of the field.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shared/format.hpp"
#include "shared/format_fast.hpp"
#include "shared/format_parsed.hpp"

namespace {

using namespace qor::fmt;

// Takes bytes off the front of the input.
struct byte_source {
  std::string_view rest;
  uint8_t byte() {
    if (rest.empty()) return 0;
    const auto b = static_cast<uint8_t>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  uint64_t u64() {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v = (v << 8) | byte();
    return v;
  }
  std::string_view text() {
    const std::size_t n = std::min<std::size_t>(byte() % 24, rest.size());
    const std::string_view t = rest.substr(0, n);
    rest.remove_prefix(n);
    return t;
  }
};

// The same text for both results, or the same failure.
[[noreturn]] void differ(const char* what) {
  (void)what;
  std::abort();
}

bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The items to write: integers, reals (any bit pattern) and texts.
std::vector<item> items_of(byte_source& src, std::vector<std::string>& texts) {
  std::vector<item> items;
  const int n = src.byte() % 24;
  texts.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    switch (src.byte() % 4) {
      case 0: items.emplace_back(static_cast<long long>(src.u64())); break;
      case 1: items.emplace_back(std::bit_cast<double>(src.u64())); break;
      case 2: items.emplace_back(static_cast<double>(static_cast<int64_t>(src.u64()) % 2000000) / 1000.0); break;
      default:
        texts.emplace_back(src.text());
        items.emplace_back(std::string_view(texts.back()));
        break;
    }
  }
  return items;
}

// Output through the format and through its general twin.
void check_write(const format& f, const format* twin, const std::vector<item>& items) {
  std::string out;
  bool ok = true;
  try {
    write(out, f, items);
  } catch (const format_error&) {
    ok = false;
  }
  if (!twin) return;
  std::string out2;
  bool ok2 = true;
  try {
    write(out2, *twin, items);
  } catch (const format_error&) {
    ok2 = false;
  }
  if (ok != ok2 || out != out2) differ("flat and general output");
}

// One variable of each kind per slot, read through the format.
struct variables {
  std::vector<int32_t> ints;
  std::vector<double> reals;
  std::vector<float> floats;
  std::vector<std::string> texts;
  std::vector<target> targets;
  explicit variables(byte_source& src) {
    const int n = src.byte() % 16;
    ints.resize(static_cast<std::size_t>(n));
    reals.resize(static_cast<std::size_t>(n));
    floats.resize(static_cast<std::size_t>(n));
    texts.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      const auto at = static_cast<std::size_t>(k);
      switch (src.byte() % 4) {
        case 0: targets.emplace_back(&ints[at]); break;
        case 1: targets.emplace_back(&reals[at]); break;
        case 2: targets.emplace_back(&floats[at]); break;
        default: targets.emplace_back(&texts[at], 1 + src.byte() % 12); break;
      }
    }
  }
  bool same(const variables& o) const {
    for (std::size_t k = 0; k < ints.size(); ++k) {
      if (ints[k] != o.ints[k] || !same_bits(reals[k], o.reals[k]) ||
          std::bit_cast<uint32_t>(floats[k]) != std::bit_cast<uint32_t>(o.floats[k]) || texts[k] != o.texts[k])
        return false;
    }
    return true;
  }
};

// Input through the format and through its general twin; a second record
// is the same record again.
void check_read(const format& f, const format* twin, std::string_view record, byte_source src) {
  const record_source again = [&]() -> std::optional<std::string> { return std::string(record); };
  byte_source src2 = src;
  variables v(src);
  bool ok = true;
  try {
    read(f, record, v.targets, again);
  } catch (const read_error&) {
    ok = false;
  } catch (const format_error&) {
    ok = false;
  }
  if (!twin) return;
  variables v2(src2);
  bool ok2 = true;
  try {
    read(*twin, record, v2.targets, again);
  } catch (const read_error&) {
    ok2 = false;
  } catch (const format_error&) {
    ok2 = false;
  }
  if (ok != ok2 || (ok && !v.same(v2))) differ("flat and general input");
}

// Fw.d written straight into a line and through the engine.
void check_fixed(byte_source& src) {
  const int w = 1 + src.byte() % 40;
  const int d = src.byte() % 10;
  const double v = src.byte() % 2 ? std::bit_cast<double>(src.u64())
                                  : static_cast<double>(static_cast<int64_t>(src.u64() % 2000000001) - 1000000000) /
                                        std::pow(10.0, src.byte() % 12);
  const format f("(F" + std::to_string(w) + "." + std::to_string(d) + ")");
  std::string engine = write(f, v);
  engine.pop_back();  // the end of the record
  std::string fast;
  append_fixed(fast, v, w, d);
  if (fast != engine) differ("append_fixed");
  std::string field(static_cast<std::size_t>(w), '#');
  if (fixed_into(field.data(), v, w, d) && field != engine) differ("fixed_into");

  // The engine's text read back, and a field of the input, both ways.
  for (const std::string_view text : {std::string_view(engine), src.text()}) {
    double fast_value = 0.0;
    if (!read_plain_fixed(text, d, fast_value)) continue;
    double general = 0.0;
    const std::vector<target> t{target(&general)};
    const format fr("(F" + std::to_string(text.size()) + "." + std::to_string(d) + ")");
    try {
      read(fr, text, t);
    } catch (const read_error&) {
      differ("a plain field the engine cannot read");
    }
    if (!same_bits(fast_value, general)) differ("read_plain_fixed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nl1 = all.find('\n');
  const std::string_view text = all.substr(0, nl1);
  std::string_view rest = nl1 == std::string_view::npos ? std::string_view() : all.substr(nl1 + 1);
  const std::size_t nl2 = rest.find('\n');
  const std::string_view record = rest.substr(0, nl2);
  byte_source src{nl2 == std::string_view::npos ? std::string_view() : rest.substr(nl2 + 1)};

  check_fixed(src);

  // The program's format texts are its own literals and patches of them:
  // they hold no NUL character.
  if (text.find('\0') != std::string_view::npos) return 0;
  std::unique_ptr<format> f;
  try {
    f = std::make_unique<format>(text);
  } catch (const format_error&) {
    return 0;
  }
  // The twin of a flat format: its edits inside the group 1(...).
  std::unique_ptr<format> twin;
  const parsed_format& pf = f->parsed();
  if (pf.flat || pf.flat_out) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
      const std::string inner(text.substr(open + 1, close - open - 1));
      try {
        twin = std::make_unique<format>("(1(" + inner + "))");
      } catch (const format_error&) {
        std::abort();  // the same edits in a group must parse
      }
    }
  }
  std::vector<std::string> texts;
  const std::vector<item> items = items_of(src, texts);
  check_write(*f, pf.flat_out ? twin.get() : nullptr, items);
  check_read(*f, pf.flat ? twin.get() : nullptr, record, src);
  return 0;
}

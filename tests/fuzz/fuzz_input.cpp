// Fuzz target: INPUT, the free-format line reader, on a fuzzed file, and
// the split of a text placed in the line area (unit 0).
//
// Input: the text of the file.  Every line is read through INPUT until the
// end of the file; the area must hold at most 20 numbers and 20 words,
// words of 40 characters with their full lengths, a line of 130
// characters, and the integer form of each number must be its truncated
// value where that is an int32 (0 elsewhere).  Then the whole text is split
// as one line: every number read is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz_support.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"

namespace {

void check_area(const qor::input_line_area& a) {
  if (a.nm_numbers < 0 || a.nm_numbers > 20 || a.nm_words < 0 || a.nm_words > 20) std::abort();
  if (a.line.size() != 130 || a.word1.size() != 40) std::abort();
  for (int k = 0; k < a.nm_words; ++k)
    if (a.words[static_cast<std::size_t>(k)].size() != 40 || a.wordlen[static_cast<std::size_t>(k)] < 1) std::abort();
  for (int k = 0; k < a.nm_numbers; ++k) {
    const double t = std::trunc(a.rval[static_cast<std::size_t>(k)]);
    const bool fits = t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max();
    if (a.ival[static_cast<std::size_t>(k)] != (fits ? static_cast<int32_t>(t) : 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qor;
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  dir.put("lines.inp", text);
  fuzz::fuzz_run run("");
  fuzz::designed([&] {
    const int32_t unit = OPEN(run.ctx, "inp", "lines.inp ");
    for (int n = 0; n <= 100000; ++n) {
      if (INPUT(run.ctx, unit) == end_of_input) break;
      check_area(run.ctx.in);
      // The same line split again from the area (unit 0).
      INPUT(run.ctx, 0);
      check_area(run.ctx.in);
    }
  });
  // The start of the input placed in the area.
  run.ctx.in.line = text.substr(0, 130);
  run.ctx.in.line.resize(130, ' ');
  INPUT(run.ctx, 0);
  check_area(run.ctx.in);
  // The whole input as one line, as the data readers split their long lines:
  // a number past the range of a double is refused (number_past_range), any
  // other token is read.
  fuzz::designed([&] {
    run.ctx.in.line = text;
    INPUT(run.ctx, 0);
    const input_line_area& a = run.ctx.in;
    if (a.nm_numbers > 20 || a.nm_words > 20) std::abort();
    for (int k = 0; k < a.nm_numbers; ++k)
      if (!std::isfinite(a.rval[static_cast<std::size_t>(k)])) std::abort();
  });
  return 0;
}

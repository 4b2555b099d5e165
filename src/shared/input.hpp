// INPUT: the free-format line reader behind the keyboard and every control
// and text file.  It fills the input line area ctx.in.
#pragma once

#include <cstdint>

#include "shared/run_context.hpp"

namespace qor {

inline constexpr int32_t end_of_input = -987654321;

// unit 0: splits the text now in ctx.in.line without reading; 5: reads a
// line from the keyboard; other: reads a line from that unit.  ival_first is
// ival(1) (end_of_input at the end of a file), rval_first rval(1).
void INPUT(run_context& ctx, int32_t unit, int32_t& ival_first, double& rval_first);
// The same, returning ival_first.
int32_t INPUT(run_context& ctx, int32_t unit);

}  // namespace qor

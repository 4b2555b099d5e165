// OUT_TEXT: the explanatory block of a result file and the index of files.
#pragma once

#include <cstdint>

#include "shared/run_context.hpp"

namespace qor {

// Writes into the result file on `unit` (just opened, its path in
// ctx.fname_out) the explanatory block of its kind from out_text.inp, and
// lists the file in out_files.dat of the output folder.
void OUT_TEXT(run_context& ctx, int32_t unit);

}  // namespace qor

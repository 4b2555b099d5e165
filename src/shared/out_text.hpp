// OUT_TEXT: the explanatory block of a result file and the index of files.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/run_context.hpp"

namespace qor {

// Writes into the result file on `unit` (just opened, its path in
// ctx.fname_out) the explanatory block of its kind from out_text.inp, and
// lists the file in out_files.dat of the output folder.  A writer that
// files its block under another name than its own (residfn_NN.dat for
// residfn_00.dat ...) puts that name into ctx.fname_out and gives its own
// path as `listed_path`, which the index then lists.
void OUT_TEXT(run_context& ctx, int32_t unit, std::string_view listed_path = {});

}  // namespace qor

// The main program: start-up files, data-set selection, run log, hand-over
// to the option reader.
#pragma once

#include "shared/run_context.hpp"

namespace qor {

void MAIN_QOR_06(run_context& ctx);

}  // namespace qor

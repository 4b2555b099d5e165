// The converters of fixed-layout listings: each writes the values of its
// listing as data lines of the native text format on the run log (and, for
// DATA_CADIZ, the console), chosen by the data format word ("ZOR...",
// "NUX...", "CAD..."); the option reader then ends the run.  `name` is the
// data file.  A missing file and a field that cannot be read are run-time
// input errors naming the file, the line and the text.
#pragma once

#include <string>

#include "shared/run_context.hpp"

namespace qor {

void ZORMAN(run_context& ctx, const std::string& name);
void NUXA(run_context& ctx, const std::string& name);
void DATA_CADIZ(run_context& ctx, const std::string& name);

}  // namespace qor

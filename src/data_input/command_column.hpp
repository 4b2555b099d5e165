// The column number of an in-line command of the native text readers.
#pragma once

#include <cstdint>
#include <string_view>

#include "data_input/reader_rules.hpp"
#include "shared/run_context.hpp"

namespace qor {

// False when k lies in lo..limit.  Otherwise tells the user (console and run
// log) which column of which command line is out of range, asks the
// continue question "the command is ignored:" and returns true.
bool command_column_refused(run_context& ctx, const reader_place& place, std::string_view command, int32_t k,
                            int32_t lo, int32_t limit);

}  // namespace qor

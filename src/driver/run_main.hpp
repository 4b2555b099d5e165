// The outermost frame of a run: the main program under the two ends of a run.
#pragma once

#include <functional>
#include <iosfwd>

#include "shared/run_context.hpp"

namespace qor {

// Runs `body` (the main program) in the run context and returns the exit
// status: 0 after a planned end or a normal return, 1 after a run-time
// input/output error, whose message goes to `errors` and to the run log.
// Every file is flushed and closed in both cases.
int run_main(run_context& ctx, std::ostream& errors, const std::function<void(run_context&)>& body);

}  // namespace qor

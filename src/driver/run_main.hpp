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

// Called first of all: a standard descriptor (0, 1, 2) that is closed would
// be handed to the first file the program opens, and the console text would
// be written into that file (all_ini.inp).  Each closed one is opened on
// /dev/null.  Returns false, after the message on `errors`, when the
// standard output was closed (the console cannot be written: a run-time
// error) or a descriptor cannot be opened; the program then exits 1.
bool open_standard_descriptors(std::ostream& errors);

}  // namespace qor

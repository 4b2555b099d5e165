// The Z frequencies against the time windows.
#pragma once

#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The zero line is seen through the levels of the time windows, one level
// at the centre of each window, one window every step (the window length,
// or the step of shifted windows).  A Z frequency whose period is not
// longer than twice that step is sampled below two levels per cycle: it
// aliases onto a constant or onto a slower term, and its cosine and sine
// columns are a constant, or one of them zero, over windows on an even
// step.  Each such frequency is refused with its option line, its period
// and the window step, and the continue/stop question follows; continued,
// it is dropped.  When no Z option remains (no frequency, no degree of the
// zero line given, no jump, no Z channel) the Z options are off again.
// Not in the theoretical-signal mode, which has no windows to analyse.
void CHECK_Z_FREQUENCIES(run_context& ctx, option_state& st);

// The step between the starts of the time windows, hours: the step of the
// shifted windows, or the window length.
double window_step_hours(const options_record& rec);

}  // namespace qor

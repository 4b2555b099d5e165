// Channels that carry no information.
//
// A channel whose data are the same value at every datum of the record (a
// sensor that was off, a column of zeros, a combination with the factor 0)
// has no tides and no variation to regress on: as the analysed channel its
// residuals vanish, as a regression or Z channel its columns of the
// observation equations are zero or a constant that the drift of the
// windows already holds, and the normal equations are singular.  A
// regression channel that is the analysed channel (the same column), or
// equal to it at every datum, explains the analysed channel completely and
// leaves nothing for the tides.  Neither happens with real records of two
// sensors: the test is exact equality of the values as stored, over the
// data of the blocks (those the windows take).
#pragma once

#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// CHECK_CHANNEL_INFORMATION: after the merge, the analysed channel (slot
// 1), the regression channels (slots 2 on, when a regression is asked) and
// the Z channels (when the Z options are on) are looked at over the data of
// the blocks.  Each channel without variation is told with its data files,
// their columns and its value; each regression channel that is the analysed
// channel or equal to it at every datum is told likewise; after them one
// continue/stop question.  Continued, the analysed channel is analysed as
// it is, and every regression and Z channel told is left out of the
// solution (its slot removed from the series and the options, a line in the
// run log); with no regression channel left the regression is not applied.
// Nothing is told when every channel varies.
void CHECK_CHANNEL_INFORMATION(run_context& ctx, option_state& st, data_series& ds);

}  // namespace qor

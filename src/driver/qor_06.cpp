// The main program.

#include "driver/qor_06.hpp"

#include "shared/io.hpp"

namespace qor {

void MAIN_QOR_06(run_context& ctx) { write_line(ctx, 6, " qor06: the data-set selection is not built yet"); }

}  // namespace qor

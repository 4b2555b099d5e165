// Stand-ins of the procedures the passes call whose own code is not there
// yet: each writes one line into the run log and leaves the solution as it
// is.

#include <string>

#include "analysis/solve_passes.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {
void standin_line(run_context& ctx, const std::string& what, int32_t pass) {
  write_line(ctx, 7, " " + what + " not built yet, pass:" + std::to_string(pass));
}
}  // namespace

void OUTTIT_STANDIN(run_context& ctx, solution_record& sol) { standin_line(ctx, "OUTTIT (title page)", sol.nriteration); }

void RESIDFN_STANDIN(run_context& ctx, solution_record& sol) {
  standin_line(ctx, "RESIDFN (residuals, MSD, weights, bad intervals)", sol.nriteration);
}

void OUTDELKA_STANDIN(run_context& ctx, const solution_record& sol) {
  standin_line(ctx, "OUTDELKA (results tables)", sol.nriteration);
}

void DATARESID_STANDIN(run_context& ctx, solution_record& sol) {
  standin_line(ctx, "DATARESID (data residuals and drift)", sol.nriteration);
}

void SIGNAL_STANDIN(run_context& ctx, const solution_record& sol) {
  standin_line(ctx, "SIGNAL (prediction after the passes)", sol.nriteration);
}

void MOVING_ELIM_STANDIN(run_context& ctx) { standin_line(ctx, "moving elimination", 0); }

void SEGMENTS_STANDIN(run_context& ctx) { standin_line(ctx, "analysis by segments", 0); }

}  // namespace qor

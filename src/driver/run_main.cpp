// The outermost frame of a run.

#include "driver/run_main.hpp"

#include <ostream>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

int fail(run_context& ctx, std::ostream& errors, const std::string& message) {
  if (ctx.console_line_open) ctx.console << '\n';
  ctx.console.flush();
  errors << "qor06: run-time error: " << message << std::endl;
  try {
    write_line(ctx, 7, concat({"run-time error: ", message}));
  } catch (...) {
    // the run log itself may be what failed
  }
  try {
    ctx.close_all();
  } catch (...) {
  }
  return 1;
}

}  // namespace

int run_main(run_context& ctx, std::ostream& errors, const std::function<void(run_context&)>& body) {
  try {
    body(ctx);
    ctx.close_all();
    return 0;
  } catch (const planned_stop& s) {
    try {
      ctx.close_all();
    } catch (const std::exception& e) {
      return fail(ctx, errors, e.what());
    }
    return s.status;
  } catch (const std::exception& e) {
    return fail(ctx, errors, e.what());
  }
}

}  // namespace qor

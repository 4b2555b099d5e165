// The outermost frame of a run.

#include "driver/run_main.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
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

bool open_standard_descriptors(std::ostream& errors) {
  bool output_closed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor: this one.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
    if (fd == 1) output_closed = true;
  }
  if (output_closed) {
    errors << "qor06: run-time error: the standard output (the console) is closed" << std::endl;
    return false;
  }
  return true;
}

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
  } catch (const std::bad_alloc&) {
    // An allocation that allocate_array does not make (a small one, when
    // the memory is exhausted already).
    return fail(ctx, errors, "no memory left for the run: an allocation failed (std::bad_alloc)");
  } catch (const std::exception& e) {
    return fail(ctx, errors, e.what());
  }
}

}  // namespace qor

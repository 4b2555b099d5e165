// Ends of a run that unwind to the main program.
//
// A planned end (a stop answer, a "stop ..." question answered without "co",
// the normal end) throws planned_stop; the main program closes every file and
// exits 0.  A run-time input/output error (a missing input file, a malformed
// field, a short record, the end of keyboard input) throws io_error; the main
// program prints its message, closes every file and exits non-zero.  Nothing
// below the main program calls exit(), so tests can drive every stage.
#pragma once

#include <stdexcept>
#include <string>

namespace qor {

struct planned_stop {
  int status = 0;
};

class io_error : public std::runtime_error {
 public:
  explicit io_error(const std::string& what) : std::runtime_error(what) {}
};

// The end of the keyboard input where an answer is read: an io_error like
// the others, which the closing question of a run that ended normally takes
// for the enter that ends it.
class keyboard_end : public io_error {
 public:
  explicit keyboard_end(const std::string& what) : io_error(what) {}
};

// An option value that the run cannot be done with, found only once the
// data or the analysis set-up show it (a time lag longer than the blocks of
// data, a zero-line segment without enough windows): an error of the input
// like io_error; the main program prints the message, which names the
// option and its value, closes every file and exits non-zero.
class option_error : public std::runtime_error {
 public:
  explicit option_error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace qor

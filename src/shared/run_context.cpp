// The run context.

#include "shared/run_context.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>

#include "shared/errors.hpp"
#include "shared/files.hpp"

namespace qor {

// Each word slot starts as 40 blanks, the same fixed length as word1.
input_line_area::input_line_area() { words.fill(std::string(word_length, ' ')); }

// Returns an empty view for k outside 1..nm_numbers or a column past the line. substr clips a
// length that runs past the end of the line.
std::string_view input_line_area::typed_number(int k) const {
  if (k < 1 || k > nm_numbers) return {};
  const auto at = static_cast<std::size_t>(number_column[static_cast<std::size_t>(k - 1)]);
  const auto len = static_cast<std::size_t>(number_length[static_cast<std::size_t>(k - 1)]);
  if (at >= line.size()) return {};
  return std::string_view(line).substr(at, len);
}

clock_seam system_clock_seam() {
  clock_seam c;
  c.seconds = [] {
    using namespace std::chrono;
    // A steady clock, so elapsed times do not jump when the wall clock is set.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
  c.now = [] {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    local_time t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // The milliseconds within the current second, divided by 10: 1234 ms since the last full
    // minute's second gives 234 ms, hence 23.
    t.hundredths = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
    return t;
  };
  return c;
}

run_context::run_context(std::istream& keyboard_in, std::ostream& console_out, clock_seam clock_in)
    : keyboard(keyboard_in), console(console_out), clock(std::move(clock_in)) {}

run_context::~run_context() {
  // A destructor must not throw, so a closing failure is dropped here.
  try {
    close_all();
  } catch (...) {
    // closing at the end of a run that is already failing
  }
}

bool run_context::has_unit(int32_t unit) const { return units.count(unit) != 0; }

unit_file& run_context::file(int32_t unit) {
  auto it = units.find(unit);
  if (it == units.end()) throw io_error("unit " + std::to_string(unit) + " is not open");
  return *it->second;
}

void run_context::flush_all() {
  console.flush();
  // The console is checked before the files are flushed, so a failing console throws first.
  check_console();
  for (auto& [unit, f] : units) f->flush();
}

void run_context::check_console() const {
  if (console.good()) return;
  const int err = errno;
  throw io_error(std::string("write error on the console (standard output): ") +
                 (err != 0 ? std::strerror(err) : "the output stream failed"));
}

// Every file is closed and the map is emptied even after a failure. The first failure, the
// console's before those of the files in unit order, is thrown at the end.
void run_context::close_all() {
  console.flush();
  std::string failure;
  if (!console.good()) {
    try {
      check_console();
    } catch (const io_error& e) {
      failure = e.what();
    }
  }
  for (auto& [unit, f] : units) {
    try {
      f->close();
    } catch (const io_error& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  units.clear();
  if (!failure.empty()) throw io_error(failure);
}

}  // namespace qor

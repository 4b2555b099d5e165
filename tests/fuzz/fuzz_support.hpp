// Support of the fuzz targets: a working folder, the input cut into the
// files of one run, a run context on strings, and the run of a stage with
// its designed ends.
//
// An input of a target is a sequence of parts, separated by lines that hold
// "#=#=" alone:
//
//   part 0: the answers typed at the keyboard (64 blank lines follow them,
//           so that the ordinary questions go on and "stop" questions end)
//   part 1 ...: the files of the target, in the order its header comment
//           gives
//
// A planned end of the run (planned_stop) and a run-time error of input or
// output (io_error) are the program's designed behaviour on any input: the
// stage ends there and the target returns.  Every other exception escapes
// and libFuzzer reports it, as it reports a sanitizer finding, a crash, a
// leak and a timeout.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shared/errors.hpp"
#include "shared/run_context.hpp"

namespace qor::fuzz {

inline constexpr std::string_view part_separator = "#=#=";

// The parts of the input; missing parts are empty.
inline std::vector<std::string> parts_of(const uint8_t* data, std::size_t size, std::size_t nparts) {
  std::vector<std::string> parts(nparts);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t k = 0, pos = 0;
  while (pos <= text.size() && k < nparts) {
    std::size_t end = pos;
    // The next separator line: at the start of the text or after a '\n'.
    for (;;) {
      end = text.find(part_separator, end);
      if (end == std::string_view::npos) break;
      const bool line_start = end == 0 || text[end - 1] == '\n';
      const std::size_t after = end + part_separator.size();
      const bool line_end = after == text.size() || text[after] == '\n';
      if (line_start && line_end && end >= pos) break;
      ++end;
    }
    if (end == std::string_view::npos || k + 1 == nparts) {
      parts[k] = std::string(text.substr(pos));
      break;
    }
    parts[k++] = std::string(text.substr(pos, end - pos));
    pos = end + part_separator.size() + 1;
  }
  return parts;
}

// The working folder of the target: one temporary folder for the process,
// emptied before every input.
class work_folder {
 public:
  work_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
    std::filesystem::current_path(path_);
  }
  ~work_folder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  void clear() const {
    for (const auto& e : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(e.path());
  }
  void put(const std::string& rel, std::string_view text) const {
    const std::filesystem::path p = path_ / rel;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::filesystem::path path_;
};

// The folder of the process (made at the first use).
inline const work_folder& folder() {
  static const work_folder f;
  return f;
}

// A run context on the keyboard answers, a console kept in memory and a
// fixed clock.  With QOR_FUZZ_CONSOLE set in the environment the console
// goes to standard error instead, up to a finding (to follow one input:
// QOR_FUZZ_CONSOLE=1 fuzz_analysis FILE).
struct fuzz_run {
  explicit fuzz_run(const std::string& answers) : keyboard(answers + std::string(64, '\n')) {}
  std::istringstream keyboard;
  std::ostringstream console;
  run_context ctx{keyboard, std::getenv("QOR_FUZZ_CONSOLE") ? static_cast<std::ostream&>(std::cerr) : console,
                  clock_seam{[] { return 1000.0; }, [] { return local_time{2026, 12, 14, 9, 5, 7, 0}; }}};
};

// Runs one stage: its planned ends, run-time errors of input and option
// values refused once the data show them end it.
template <class F>
bool designed(F&& stage) {
  try {
    stage();
    return true;
  } catch (const planned_stop&) {
  } catch (const io_error&) {
  } catch (const option_error&) {
  }
  return false;
}

}  // namespace qor::fuzz

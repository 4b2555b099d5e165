// Test support: a temporary working folder and a run context with a fixed
// clock, a keyboard fed from a string and a console captured in a string.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shared/run_context.hpp"

namespace qor::test {

// A fresh folder under the system's temporary folder; the process works in
// it while the object lives and the folder is removed afterwards.
class temp_folder {
 public:
  temp_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, old_;
};

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A clock that the test moves by hand.
struct fake_clock {
  double seconds = 1000.0;
  local_time now{2026, 12, 14, 9, 5, 7, 0};
};

// A run context on string streams with a fake clock.
struct console_fixture {
  explicit console_fixture(const std::string& answers = "")
      : keyboard(answers), clock(std::make_shared<fake_clock>()), ctx(keyboard, console, seam(clock)) {}
  static clock_seam seam(const std::shared_ptr<fake_clock>& c) {
    return {[c] { return c->seconds; }, [c] { return c->now; }};
  }
  std::istringstream keyboard;
  std::ostringstream console;
  std::shared_ptr<fake_clock> clock;
  run_context ctx;
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace qor::test

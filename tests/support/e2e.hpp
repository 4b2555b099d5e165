// End-to-end runs of the real program.
//
// An e2e_folder is a fresh temporary working folder.  A test puts the
// start-up files into it (fixtures written by the test, or copies of the
// files in example/), runs the program there with the answers on standard
// input, and checks the console text, the exit status, the run log and the
// other files written.  Dates, clock times and elapsed seconds differ from
// run to run: mask_times replaces them with fixed placeholders.
//
// The program is the compile definition QOR_PROGRAM, the source tree
// QOR_SOURCE_DIR (both set for every test program by the build).
//
//   qor::test::e2e_folder run;
//   run.copy_example();
//   run.put("a_list_files.inp", "...");
//   const auto r = run.run("\n\n");
//   EXPECT_EQ(r.status, 0);
//   EXPECT_THAT(qor::test::lines_of(run.file("analysis99.dat")), ...);
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef QOR_PROGRAM
#error "QOR_PROGRAM (path of the program) must be defined by the build"
#endif
#ifndef QOR_SOURCE_DIR
#error "QOR_SOURCE_DIR (the source tree) must be defined by the build"
#endif

namespace qor::test {

// What one run of the program left behind.
struct e2e_result {
  int status = -1;      // exit status; -1 when the program did not end by itself
  std::string console;  // standard output
  std::string errors;   // standard error
};

// Dated title lines, progress lines and the stop line with their clock
// fields replaced by placeholders:
//   "14.12.2026, 09h 05m 07sec"   -> "dd.mm.yyyy, hhh mmm sssec"
//   ", time:   1.250 sec."         -> ", time: ttt.ttt sec."
//   "stop execution, time used:   12.3456" -> "stop execution, time used: tttttttttt.tttt"
inline std::string mask_times(const std::string& text) {
  static const std::regex date(R"(\d\d\.\d\d\.\d{4}, \d\dh \d\dm \d\dsec)");
  static const std::regex progress(R"(, time:[ 0-9.*-]{8} sec\.)");
  static const std::regex used(R"(stop execution, time used:[ 0-9.*-]{16})");
  std::string s = std::regex_replace(text, date, "dd.mm.yyyy, hhh mmm sssec");
  s = std::regex_replace(s, progress, ", time: ttt.ttt sec.");
  return std::regex_replace(s, used, "stop execution, time used: tttttttttt.tttt");
}

// The text split into lines (without their '\n').
inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A file of the source tree's example/ folder.
inline std::filesystem::path example_path(const std::string& rel) {
  return std::filesystem::path(QOR_SOURCE_DIR) / "example" / rel;
}

class e2e_folder {
 public:
  e2e_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-e2e-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("e2e: cannot create a temporary folder");
    root_ = tmpl;
    work_ = root_ / "work";
    std::filesystem::create_directories(work_);
  }
  ~e2e_folder() {
    std::error_code ec;
    if (!std::getenv("QOR_KEEP_E2E")) std::filesystem::remove_all(root_, ec);
  }
  e2e_folder(const e2e_folder&) = delete;
  e2e_folder& operator=(const e2e_folder&) = delete;

  // The working folder of the program.
  const std::filesystem::path& path() const { return work_; }

  // Writes a file of the working folder (folders are created as needed).
  void put(const std::string& rel, const std::string& text) const {
    const auto p = work_ / rel;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Copies one file of example/ into the working folder, under the same name.
  void put_example(const std::string& rel) const {
    const auto p = work_ / rel;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::filesystem::copy_file(example_path(rel), p, std::filesystem::copy_options::overwrite_existing);
  }
  // Copies the whole example/ folder into the working folder.
  void copy_example() const {
    std::filesystem::copy(example_path(""), work_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void mkdir(const std::string& rel) const { std::filesystem::create_directories(work_ / rel); }

  bool exists(const std::string& rel) const { return std::filesystem::exists(work_ / rel); }
  // Contents of a file of the working folder ("" when it is missing).
  std::string file(const std::string& rel) const {
    std::ifstream in(work_ / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> file_lines(const std::string& rel) const { return text_lines(file(rel)); }

  // Runs the program in the working folder with `answers` on standard input.
  // A run that does not end within `timeout_seconds` is killed (status -1).
  // `stdout_to` replaces the capture of standard output by a redirection of
  // the shell ("> /dev/full", ">&-"); the console text is then empty.
  e2e_result run(const std::string& answers, int timeout_seconds = 120, const std::string& stdout_to = "") const {
    const auto in = root_ / "stdin.txt", out = root_ / "stdout.txt", err = root_ / "stderr.txt";
    std::ofstream(in, std::ios::binary) << answers;
    std::ofstream(out, std::ios::binary).flush();
    const std::string command = "cd " + quote(work_.string()) + " && timeout " + std::to_string(timeout_seconds) + " " +
                                quote(QOR_PROGRAM) + " < " + quote(in.string()) + " " +
                                (stdout_to.empty() ? "> " + quote(out.string()) : stdout_to) + " 2> " +
                                quote(err.string());
    const int rc = std::system(command.c_str());
    e2e_result r;
    if (rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) != 124) r.status = WEXITSTATUS(rc);
    r.console = read(out);
    r.errors = read(err);
    return r;
  }

 private:
  static std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path root_, work_;
};

}  // namespace qor::test

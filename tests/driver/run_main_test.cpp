// The two ends of a run: a planned end exits 0, a run-time error non-zero,
// and both close every file.

#include "driver/run_main.hpp"

#include <gtest/gtest.h>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;

TEST(RunMain, PlannedEndClosesFilesAndExitsZero) {
  temp_folder dir;
  console_fixture f("x\n");
  std::ostringstream errors;
  const int status = run_main(f.ctx, errors, [](run_context& ctx) {
    open_run_log(ctx, "log.dat ");
    write_text(ctx, OPEN(ctx, "out", "half.dat "), "written before the stop\n");
    // The fixture's keyboard answers "x" to this question, and that ends the run inside STG, so
    // FAIL() below is never reached.
    STG(ctx, "a question:");
    FAIL() << "the answer x ends the run";
  });
  EXPECT_EQ(status, 0);
  // An empty units map after run_main returns shows that every unit opened in the body, the run
  // log included, was closed on the way out.
  EXPECT_TRUE(f.ctx.units.empty());
  // The text written to half.dat before the stop must be on disk in full, so the close also
  // flushed it.
  EXPECT_EQ(read_file("half.dat"), "written before the stop\n");
  EXPECT_NE(read_file("log.dat").find(" stop execution, time used:"), std::string::npos);
  EXPECT_EQ(errors.str(), "");
}

TEST(RunMain, RunTimeErrorNamesTheFileAndExitsNonZero) {
  temp_folder dir;
  test::write_file("bad.dat", "12ab\n");
  console_fixture f;
  std::ostringstream errors;
  const int status = run_main(f.ctx, errors, [](run_context& ctx) {
    open_run_log(ctx, "log.dat ");
    static const fmt::format i4("(I4)");
    int32_t v = 0;
    READ(ctx, OPEN(ctx, "inp", "bad.dat "), i4, &v);
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(f.ctx.units.empty());
  EXPECT_NE(errors.str().find("bad.dat, line 1"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("12ab"), std::string::npos);
  EXPECT_NE(read_file("log.dat").find("run-time error"), std::string::npos);
}

TEST(RunMain, EveryEndFlushesAndClosesTheFiles) {
  struct row {
    const char* name;
    const char* answers;
    void (*end)(run_context&);
    int status;
    const char* error;  // part of the message on the error stream
  };
  // Each row is one way for the body to end, with the status run_main must return. Answering Enter
  // or "x" at an STG question both end with 0. An empty keyboard or a missing input file ends with
  // 1, and the error text goes to both the error stream and the log.
  const row rows[] = {
      {"normal end", "", [](run_context&) {}, 0, nullptr},
      {"stop question", "\n", [](run_context& ctx) { STG(ctx, "stop:"); }, 0, nullptr},
      {"stop answer", "x\n", [](run_context& ctx) { STG(ctx, "go on:"); }, 0, nullptr},
      {"end of keyboard input", "", [](run_context& ctx) { STG(ctx, "go on:"); }, 1, "end of keyboard input"},
      {"missing input file", "", [](run_context& ctx) { OPEN(ctx, "inp", "missing.inp "); }, 1, "missing.inp"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    temp_folder dir;
    console_fixture f(r.answers);
    std::ostringstream errors;
    const int status = run_main(f.ctx, errors, [&](run_context& ctx) {
      open_run_log(ctx, "log.dat ");
      write_line(ctx, 7, "run log line");
      write_text(ctx, OPEN(ctx, "out", "qor_out.dat "), "data line\n");
      // The end runs only after the log line and qor_out.dat are written, so each row checks that
      // a different kind of end still flushes both files.
      r.end(ctx);
    });
    EXPECT_EQ(status, r.status);
    EXPECT_TRUE(f.ctx.units.empty());
    EXPECT_EQ(read_file("qor_out.dat"), "data line\n");
    // rfind with position 0 matches only at the start, so the line written first must open the
    // log.
    EXPECT_EQ(read_file("log.dat").rfind("run log line\n", 0), 0u);
    if (r.error) {
      EXPECT_NE(errors.str().find(r.error), std::string::npos) << errors.str();
      EXPECT_NE(read_file("log.dat").find(r.error), std::string::npos);
    } else {
      EXPECT_EQ(errors.str(), "");
    }
  }
}

// No temp_folder is needed here, because the body opens no file.
TEST(RunMain, NormalReturnExitsZero) {
  console_fixture f;
  std::ostringstream errors;
  EXPECT_EQ(run_main(f.ctx, errors, [](run_context&) {}), 0);
}

}  // namespace
}  // namespace qor

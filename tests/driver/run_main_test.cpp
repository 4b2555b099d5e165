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
    STG(ctx, "a question:");
    FAIL() << "the answer x ends the run";
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(f.ctx.units.empty());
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

TEST(RunMain, NormalReturnExitsZero) {
  console_fixture f;
  std::ostringstream errors;
  EXPECT_EQ(run_main(f.ctx, errors, [](run_context&) {}), 0);
}

}  // namespace
}  // namespace qor

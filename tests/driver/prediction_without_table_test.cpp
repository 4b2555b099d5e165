// The stand-alone prediction (code 135) without its table: a missing
// all_tides.dat, or one without a wave, is told with the path where it was
// looked for (and with the file all_tides.dat of the working folder when
// one stands there), then the continue/stop question.  The table is never
// created.  On continue the prediction is the drift constant at every step,
// with its hours and days counted from the time origin, or from the first
// step when no origin is set (they used to count from the origin's "not
// set" value -9.0e9 and came out as asterisks).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/standalone_prediction.hpp"
#include "option_test_support.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"

namespace qor {
namespace {

using test::option_fixture;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double h2023 = 1078200.0;  // 2023-01-01 00:00 (Python datetime)

struct case_row {
  const char* name;
  const char* folder_b;      // output folder (b), as the list gives it
  const char* table;         // all_tides.dat in folder (b); nullptr: missing
  const char* working_copy;  // all_tides.dat in the working folder; nullptr: none
  double t_origin;           // code 1, or t_not_set
  std::vector<std::string> told;
  std::vector<std::string> not_told;
  std::string first_row;  // the first step of predicted.dat
};

TEST(PredictionWithoutTable, ToldWithItsPathThenTheQuestion) {
  const std::string missing_b = " the table all_tides.dat is missing: it was looked for in output folder (b) as ";
  const std::string copy_here =
      " a file all_tides.dat stands in the working folder; the table is read from output folder (b)";
  const std::string question = " the prediction is the drift constant at every step:\n blank to continue or xxx to stop:";
  const std::string from_first_step = "20230101 000000        0.00       0.000     0.000000";
  const std::vector<case_row> cases = {
      {"missing in a folder (b) of its own", "out\\", nullptr, nullptr, t_not_set,
       {missing_b + "out\\all_tides.dat\n" + question}, {copy_here}, from_first_step},
      {"missing there, but in the working folder", "out\\", nullptr, "1 2.0 0 1.0 0 0\n", t_not_set,
       {missing_b + "out\\all_tides.dat\n" + copy_here + "\n" + question}, {}, from_first_step},
      {"missing in the working folder itself", ".\\", nullptr, nullptr, t_not_set,
       {missing_b + ".\\all_tides.dat\n" + question}, {copy_here}, from_first_step},
      {"an empty table", "out\\", "", nullptr, t_not_set,
       {" the table out\\all_tides.dat holds no wave\n" + question}, {missing_b, copy_here}, from_first_step},
      {"a table of headings only, another one in the working folder", "out\\", "heads\n  results at 2.000 cpd\n",
       "1 2.0 0 1.0 0 0\n", t_not_set,
       {" the table out\\all_tides.dat holds no wave\n" + copy_here + "\n" + question}, {missing_b},
       from_first_step},
      {"an empty table in the working folder, read as the table", ".\\", "", nullptr, t_not_set,
       {" the table .\\all_tides.dat holds no wave\n" + question}, {copy_here}, from_first_step},
      {"missing, with a time origin 10 hours before the interval", "out\\", nullptr, nullptr, h2023 - 10.0,
       {missing_b + "out\\all_tides.dat\n"}, {}, "20230101 000000       10.00       0.417     0.000000"},
  };
  for (const case_row& c : cases) {
    SCOPED_TRACE(c.name);
    // Enter at the table's question, "co" at the stop question, Enter at the
    // correction table that follows without a row and at its closing band.
    option_fixture f("\nco\n\n\n");
    f.ctx.fname_out = pad(c.folder_b, 80);
    f.ctx.nr_fname_pos = static_cast<int32_t>(std::string(c.folder_b).size()) + 1;
    std::filesystem::create_directories("out");
    if (c.table) test::write_file(std::string(c.folder_b) == "out\\" ? "out/all_tides.dat" : "all_tides.dat", c.table);
    if (c.working_copy) test::write_file("all_tides.dat", c.working_copy);
    f.st.com.t_origin = c.t_origin;
    f.st.com.thr_pred1 = h2023;
    f.st.com.thr_pred2 = h2023 + 3.0;
    test::write_file("opt.inp", "end\n");
    const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
    f.line(135, "-1 -1 1", 1, 1, unit);
    for (auto& [u, file] : f.ctx.units) file->flush();
    const std::string console = f.console.str();
    for (const auto& t : c.told) EXPECT_THAT(console, HasSubstr(t));
    for (const auto& t : c.not_told) EXPECT_THAT(console, Not(HasSubstr(t)));
    for (const auto& t : c.told) EXPECT_THAT(f.log(), HasSubstr(t.substr(1, t.find('\n') - 1)));
    // The table is not created by the reading.
    const bool own_folder = std::string(c.folder_b) == "out\\";
    if (!c.table) {
      EXPECT_FALSE(std::filesystem::exists(own_folder ? "out/all_tides.dat" : "all_tides.dat"));
    }
    const std::string pred = test::read_file(own_folder ? "out/predicted.dat" : "predicted.dat");
    const auto l = test::lines_of(pred);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[2], c.first_row);
    EXPECT_EQ(f.st.rec.nsteps_pred, 4);
    EXPECT_EQ(f.st.com.t_origin, c.t_origin);  // the prediction sets no origin
  }
}

// Any other answer than a blank ends the run at the question, before
// predicted.dat is opened.
TEST(PredictionWithoutTable, StopAnswerEndsTheRun) {
  option_fixture f("xxx\n");
  f.st.com.thr_pred1 = h2023;
  f.st.com.thr_pred2 = h2023 + 3.0;
  test::write_file("opt.inp", "end\n");
  const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
  EXPECT_THROW(f.line(135, "-1 -1 1", 1, 1, unit), planned_stop);
  EXPECT_FALSE(std::filesystem::exists("all_tides.dat"));
  EXPECT_FALSE(std::filesystem::exists("predicted.dat"));
}

}  // namespace
}  // namespace qor

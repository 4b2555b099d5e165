// The stand-alone prediction without its table, as a user runs it: output
// folder (b) holds no all_tides.dat.  The run used to create the file empty,
// write predicted.dat with 0.000000 at every step and its hours and days as
// asterisks, and end as a success.  Now the path where the table was looked
// for is told (with the table of the working folder, when there is one), the
// question follows, the file is not created, and on continue predicted.dat
// has its time fields right.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

void prediction_set(const e2e_folder& w) {
  w.copy_example();
  w.put("control/predict.ini",
        ">STATION LONGITUDE: 8.4\n>STATION LATITUDE: 49.0\n>PREDICT INTERVAL: 2023 1 1 0 2023 1 2 0\n"
        ">PREDICT FROM ALL_TIDES: -1 0 1\n");
  w.put("a_list_files.inp", "control\\predict.ini\ndata\\station.dat\n.\\\nout\\\nend\n");
  w.mkdir("out");
}

TEST(PredictionWithoutTableE2E, MissingTableIsToldAndNotCreated) {
  struct row {
    const char* what;
    bool copy_in_working_folder;
    const char* answers;  // selection, the table's question, ...
    bool predicted;       // the run goes on to predicted.dat
  };
  const row rows[] = {
      {"continued", false, "\n\n\n\n\n\n", true},
      {"continued, with a table in the working folder", true, "\n\n\n\n\n\n", true},
      {"stopped at the question", false, "\nxxx\n", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    e2e_folder w;
    prediction_set(w);
    if (r.copy_in_working_folder) w.put("all_tides.dat", "1 2.0 0 1.0 0 0\n");
    const e2e_result res = w.run(r.answers);
    EXPECT_EQ(res.status, 0) << res.errors;
    EXPECT_THAT(res.console, HasSubstr(" the table all_tides.dat is missing: it was looked for in output folder (b) "
                                       "as out\\all_tides.dat\n"));
    const std::string here =
        " a file all_tides.dat stands in the working folder; the table is read from output folder (b)\n";
    if (r.copy_in_working_folder)
      EXPECT_THAT(res.console, HasSubstr(here));
    else
      EXPECT_THAT(res.console, Not(HasSubstr(here)));
    EXPECT_THAT(res.console, HasSubstr(" the prediction is the drift constant at every step:\n blank to continue or "
                                       "xxx to stop:"));
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(" the table all_tides.dat is missing"));
    EXPECT_FALSE(w.exists("out/all_tides.dat"));
    if (!r.predicted) {
      EXPECT_FALSE(w.exists("out/predicted.dat"));
      continue;
    }
    const auto l = w.file_lines("out/predicted.dat");
    ASSERT_EQ(l.size(), 27u);  // two heads, 25 hourly steps
    EXPECT_EQ(l[2], "20230101 000000        0.00       0.000     0.000000");
    EXPECT_EQ(l[26], "20230102 000000       24.00       1.000     0.000000");
  }
}

}  // namespace

// The example station with an added group whose line gives no speed
// (">G-ADDED GROUP: XX ZERO": words only): the line
// is refused at the option, naming the control file, its line and the code,
// and the analysis runs to its normal end with the results of the example
// (it used to add a group at 0 deg/h and stop with "stop due to failure in
// the triangular matrix").

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/same_results.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

TEST(AddedGroupSpeed, AGroupWithoutASpeedIsRefusedAndTheAnalysisEnds) {
  for (const char* line : {">G-ADDED GROUP: XX ZERO", ">G-ADDED GROUP: XX", ">G-ADDED GROUP: XX 0 CPD"}) {
    SCOPED_TRACE(line);
    e2e_folder example, added;
    example.copy_example();
    added.copy_example();
    added.put("control/station.ini", added.file("control/station.ini") + line + "\n");
    const e2e_result a = example.run(answers);
    const e2e_result b = added.run(answers);
    EXPECT_EQ(b.status, 0) << b.errors;
    const std::string refused =
        " control\\station.ini, line 16, option code  69: the speed 0 deg/h is the level of every window, not a wave"
        " group (a line without a number gives 0), the line is dropped\n blank to continue or xxx to stop:  ";
    EXPECT_THAT(b.console, HasSubstr(refused));
    EXPECT_THAT(added.file("analysis99.dat"), HasSubstr(refused.substr(1, 120)));
    EXPECT_THAT(b.console, HasSubstr(">Normal end of the program"));
    EXPECT_THAT(b.console, Not(HasSubstr("triangular")));
    // Only the run log (the option line and its refusal) and the option
    // listing differ from the example's run.
    EXPECT_EQ(qor::test::differing_files(example, added, {"control/station.ini"}),
              (std::vector<std::string>{"analysis99.dat"}));
  }
}

}  // namespace

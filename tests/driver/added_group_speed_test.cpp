// An added group (option code 69) needs a speed: a line that gives none
// (words only) or the speed 0 is
// refused with the option file, the line and the code, the question, and the
// line is dropped.  A group at 0 deg/h used to end the analysis with a failure
// of the triangular matrix.

#include <gtest/gtest.h>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string refused =
    " control.ini, line 2, option code  69: the speed 0 deg/h is the level of every window, not a wave group (a line "
    "without a number gives 0), the line is dropped";

// The line handed to code 69 as the option reader hands it, from line 2 of an
// option file.
void added_group(option_fixture& f, const std::string& args) {
  test::write_file("control.ini", "* options\n>G-ADDED GROUP: " + args + "\n");
  const int32_t unit = OPEN(f.ctx, "inp", "control.ini ");
  std::string line;
  read_record(f.ctx, unit, line);
  read_record(f.ctx, unit, line);
  f.line(69, args, 1, 1, unit);
}

TEST(AddedGroupSpeed, NoSpeedOrTheSpeedZeroIsRefused) {
  const char* cases[] = {"XX", "XX ZERO", "XX 0", "XX 0.0", "XX 0 CPD", "XX -0", "XX 0E5 CPD"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    option_fixture f("\n");
    added_group(f, args);
    EXPECT_EQ(f.console.str(), refused + "\n blank to continue or xxx to stop:  ");
    EXPECT_NE(f.log().find(refused), std::string::npos);
    EXPECT_EQ(f.st.com.nm_added_groups, 0);
    EXPECT_EQ(f.unread_answers(), "");
  }
}

TEST(AddedGroupSpeed, GroupsWithASpeedAreAdded) {
  struct kept_case {
    const char* args;
    double speed;
  };
  const kept_case cases[] = {{"XX 28.5", 28.5}, {"XX 1.5 CPD", 22.5}, {"XX 12 PER", 30.0}, {"XX 0.001", 0.001},
                              {"XX 1.5E1 CPD", 225.0}};  // a number with an exponent is the number
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    option_fixture f("\n");  // the "wangv_artif_w:" question
    added_group(f, c.args);
    ASSERT_EQ(f.st.com.nm_added_groups, 1);
    EXPECT_EQ(f.st.com.wangv_added_groups[0], c.speed);
    EXPECT_EQ(f.st.com.name_added_groups[0], "XX  ");
  }
}

}  // namespace
}  // namespace qor

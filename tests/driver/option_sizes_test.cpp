// Option values that size the analysis, refused at their option line: a
// drift polynomial of negative degree (no constant column in the window
// filters), a regression switch without columns in the observation
// equations, a zero-line polynomial of negative degree.  The message names
// the option code, the question follows, and the earlier value stays.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";

struct sizes_case {
  const char* name;
  int32_t code;
  const char* args;
  std::string message;  // console text of the line up to its question; "" when accepted
  std::function<void(const option_state&)> check;
};

const sizes_case cases[] = {
    {"42 degree -1", 42, "-1",
     " option code  42: the degree -1 of the drift polynomial is outside 0 to 2147483647, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.power_drift, 0); }},
    {"42 degree beyond the integers", 42, "99999999999",
     " option code  42: the degree 99999999999 of the drift polynomial is outside 0 to 2147483647, the line is "
     "dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.power_drift, 0); }},
    {"42 degree 2147483647 is held against the windows later", 42, "2147483647", "",
     [](const option_state& s) { EXPECT_EQ(s.rec.power_drift, 2147483647); }},
    {"42 degree 0", 42, "0", "", [](const option_state& s) { EXPECT_EQ(s.rec.power_drift, 0); }},
    {"82 switch 5", 82, "5",
     " option code  82: the regression switch 5 is none of 0 to 4, the line is dropped\n" + ask,
     [](const option_state& s) {
       EXPECT_EQ(s.rec.ind_regression, 0);
       EXPECT_EQ(s.com.mode_regr_segments, 0);
     }},
    {"82 switch 2147483647", 82, "2147483647",
     " option code  82: the regression switch 2147483647 is none of 0 to 4, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_regression, 0); }},
    {"82 switch -5", 82, "-5",
     " option code  82: the regression switch -5 is none of 0 to 4, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_regression, 0); }},
    {"82 switch 4 is a pair with one set", 82, "4", "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.ind_regression, 2);
       EXPECT_EQ(s.com.mode_regr_segments, 1);
     }},
    {"141 degree -5", 141, "-5",
     " option code 141: the degree -5 is below 0, the line is dropped\n" + ask,
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_zpolyn, 0);
       EXPECT_EQ(s.com.ind_z, 0);
     }},
    {"141 degree beyond the integers", 141, "99999999999",
     " option code 141: the degree 99999999999 has no place for its terms, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_zpolyn, 0); }},
    {"141 degree 0", 141, "0", "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_zpolyn, 1);
       EXPECT_EQ(s.com.ind_z, 1);
     }},
};

TEST(OptionSizes, RefusedDegreesAndSwitches) {
  for (const sizes_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f(c.message.empty() ? "" : "\n");
    f.line(c.code, c.args);
    EXPECT_EQ(f.console.str(), c.message);
    c.check(f.st);
    EXPECT_EQ(f.unread_answers(), "");
  }
}

}  // namespace
}  // namespace qor

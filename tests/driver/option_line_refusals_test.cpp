// Option lines whose values the run cannot go on with, refused at the line:
// a block count below 0 (a block table of no place), more values per data
// line than the readers hold (arrays of terabytes), an added group at the
// speed of another added group and a data column given twice among the
// regression channels of a data file (equal columns of the observation
// equations, normal equations without a solution).  The message names the
// option code and the value, the question follows, the line is dropped
// and the values before it stay.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";
// The question of an added group that is taken.
std::string taken_group(const std::string& speed) {
  return " wangv_artif_w:" + speed + "\n" + ask;
}

struct refusal_case {
  const char* name;
  std::vector<std::pair<int32_t, std::string>> lines;  // code and argument text, in this order
  int32_t answers;                                     // questions the lines ask
  std::string console;                                 // the whole console text
  std::function<void(const option_state&)> check;
};

const refusal_case cases[] = {
    {"9 block count -1", {{9, "-1"}}, 1,
     " option code   9: the block count -1 of the data file is below 0, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 2010); }},
    {"9 block count -1 after a count of 5", {{9, "5"}, {9, "-1"}}, 1,
     " option code   9: the block count -1 of the data file is below 0, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 6); }},
    {"9 block count 0 is one block", {{9, "0"}}, 0, "", [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 1); }},
    {"4 columns 2147483647", {{4, "2147483647"}}, 1,
     " option code   4: 2147483647 values per data line are more than the 20 the data readers hold, the line is "
     "dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_inp_columns, 2); }},
    {"4 columns 21", {{4, "21"}}, 1,
     " option code   4: 21 values per data line are more than the 20 the data readers hold, the line is dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_inp_columns, 2); }},
    {"4 columns 20", {{4, "20"}}, 0, "", [](const option_state& s) { EXPECT_EQ(s.rec.nm_inp_columns, 20); }},
    {"69 two groups at 20 deg/h", {{69, "XA 20"}, {69, "XB 20"}}, 2,
     taken_group("         20.0000") +
         " option code  69: the speed 20 deg/h is that of the added group XA (two groups of one speed have no "
         "solution), the line is dropped\n" +
         ask,
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_added_groups, 1);
       EXPECT_EQ(s.com.name_added_groups[0], "XA  ");
     }},
    {"69 one speed once in deg/h, once in cycles per day", {{69, "XA 30"}, {69, "XB 2 CPD"}}, 2,
     taken_group("         30.0000") +
         " option code  69: the speed 30 deg/h is that of the added group XA (two groups of one speed have no "
         "solution), the line is dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_added_groups, 1); }},
    {"69 speeds 1e-6 deg/h apart are two groups", {{69, "XA 20"}, {69, "XB 20.000001"}}, 2,
     taken_group("         20.0000") + taken_group("         20.0000"),
     [](const option_state& s) { EXPECT_EQ(s.com.nm_added_groups, 2); }},
    {"81 one column twice in a line", {{81, "2 2 2 2"}}, 1,
     " option code  81: the data column 2 is given twice among the regression channels of the data file, the line "
     "is dropped\n" +
         ask,
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_channels, 1);
       EXPECT_EQ(s.nm_channels_file[0], 1);
     }},
    {"81 the list given twice", {{81, "2 3"}, {81, "2 3"}}, 1,
     " option code  81: the data column 2 is given twice among the regression channels of the data file, the line "
     "is dropped\n" +
         ask,
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_channels, 3);
       EXPECT_EQ(s.rec.channel(2, 1), 2);
       EXPECT_EQ(s.rec.channel(3, 1), 3);
     }},
    {"81 further columns are taken", {{81, "2"}, {81, "3 4"}}, 0, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_channels, 4);
       EXPECT_EQ(s.rec.channel(4, 1), 4);
     }},
};

TEST(OptionLineRefusals, TheLineIsDroppedWithItsMessage) {
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f(std::string(static_cast<std::size_t>(c.answers), '\n'));
    for (const auto& [code, args] : c.lines) f.line(code, args);
    EXPECT_EQ(f.console.str(), c.console);
    c.check(f.st);
    EXPECT_EQ(f.unread_answers(), "");
  }
}

// The same data column may serve as regression channel of two data files:
// the slots are counted per file.
TEST(OptionLineRefusals, OneColumnInTheListsOfTwoFiles) {
  option_fixture f;
  f.line(81, "2", 1);
  f.line(81, "2", 2);
  EXPECT_EQ(f.console.str(), "");
  EXPECT_EQ(f.st.rec.channel(2, 1), 2);
  EXPECT_EQ(f.st.rec.channel(2, 2), 2);
}

}  // namespace
}  // namespace qor

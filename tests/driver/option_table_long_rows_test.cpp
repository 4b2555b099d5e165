// A row of an option table (the lines read after the option line) that
// runs past the 130 columns a line keeps: it is told with its file and line
// and left out, and the table reads on; a row of 130 columns is read.

#include <gtest/gtest.h>

#include <string>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

TEST(OptionTableLongRows, ARowPastTheColumnsKeptIsLeftOut) {
  struct row_case {
    std::string row;
    bool kept;
  };
  const row_case cases[] = {
      {"12 0 0 0 0 0 0.8" + std::string(114, ' ') + "9", false},  // 130 columns and one
      {"12 0 0 0 0 0 0.8" + std::string(113, ' '), true},         // blanks past the cut do not count
      {"12 0 0 0 0 0 0." + std::string(116, '8'), false},          // a number across the cut
      {"12 0 0 0 0 0 0.8" + std::string(113, ' ') + "9", true},   // 130 columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.size());
    test::temp_folder dir;
    option_fixture f("\n\n\n");
    test::write_file("opt.inp", c.row + "\n11 0 0 0 0 0 0.7\nend\n");
    const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
    f.line(49, "1", 1, 1, unit);
    EXPECT_EQ(f.st.com.weights_noise[11], 0.7);  // the row after it is read
    if (c.kept) {
      EXPECT_EQ(f.st.com.weights_noise[12], 0.8);
      EXPECT_EQ(f.console.str().find("past the 130 columns"), std::string::npos);
    } else {
      EXPECT_EQ(f.st.com.weights_noise[12], 1.0);
      EXPECT_NE(f.console.str().find(" opt.inp, line 1: the table row runs to column 131, past the 130 columns a "
                                     "line keeps, the line is dropped\n blank to continue or xxx to stop:  "),
                std::string::npos)
          << f.console.str();
      EXPECT_NE(f.log().find("past the 130 columns a line keeps, the line is dropped"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qor

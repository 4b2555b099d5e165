// The options that are followed by table rows in their option file: the
// rows are passed over (the tables themselves are not read yet) and the
// reading of the option file resumes after them.

#include <gtest/gtest.h>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

struct table_case {
  const char* name;
  int32_t code;
  const char* args;
  const char* following;  // the lines of the option file after the option line
  const char* answers;
  const char* next_line;  // first 10 characters of the line read next ("" at the end of the file)
};

const table_case cases[] = {
    {"136 rows up to end", 136, "1", "0.0 0.5 1.16 2.0\n1.5 2.5 1.0 0\nend\n>NEXT: 1\n", "", ">NEXT: 1  "},
    {"136 table without end ends the file", 136, "1", "0.0 0.5 1.16 2.0\n", "", ""},
    {"135 continues as 136", 135, "2 2 1", "0.0 0.5 1.16 2.0\nend\n>NEXT: 1\n", "", ">NEXT: 1  "},
    {"16 heading and the announced rows", 16, "2", "heading\n1 2004 123 10 30 0 9.8\n\n1 2004 124 10 30 0 9.8\n>NEXT: 1\n", "",
     ">NEXT: 1  "},
    {"16 no rows for 0", 16, "0", ">NEXT: 1\n", "", ">NEXT: 1  "},
    {"49 no rows for 2", 49, "2", ">NEXT: 1\n", "\n", ">NEXT: 1  "},
    {"49 rows up to end", 49, "1", "12 0 0 0 0 0 0.8\nend\n>NEXT: 1\n", "\n", ">NEXT: 1  "},
    {"49 table without end stops at the end of the file", 49, "1", "12 0 0 0 0 0 0.8\n", "\n", ""},
    {"105 rows up to end", 105, "1", "M2 1 2 3 4 5 6 7 8 9\nend\n>NEXT: 1\n", "", ">NEXT: 1  "},
    {"106 END in capitals is a row", 106, "1", "END\nend\n>NEXT: 1\n", "", ">NEXT: 1  "},
};

TEST(OptionTables, RowsArePassedOverAndReadingResumes) {
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f(c.answers);
    test::write_file("opt.inp", c.following);
    const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
    f.line(c.code, c.args, 1, 1, unit);
    const int32_t next = INPUT(f.ctx, unit);
    if (*c.next_line == '\0') {
      EXPECT_EQ(next, end_of_input);
    } else {
      EXPECT_EQ(f.ctx.in.line.substr(0, 10), c.next_line);
    }
    EXPECT_EQ(f.unread_answers(), "");
  }
}

TEST(OptionTables, ValuesOfTheOptionLinesThemselves) {
  option_fixture f("\n");
  test::write_file("opt.inp", "heading\nend\n");
  const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
  f.line(16, "3", 1, 1, unit);
  EXPECT_EQ(f.st.rec.nm_abs_grav_rows, 3);
  EXPECT_EQ(f.st.rec.ind_theosig, 1);
  EXPECT_EQ(f.st.rec.abs_grav_obs.size(), 3u);
  f.line(49, "2", 1, 1, unit);
  EXPECT_EQ(f.st.com.ind_weight_noise, 2);
  f.line(135, "2 3 0.5", 1, 1, unit);
  EXPECT_EQ(f.st.com.nr_species_shallow_min, 2);
  EXPECT_EQ(f.st.com.nr_species_shallow_max, 3);
}

}  // namespace
}  // namespace qor

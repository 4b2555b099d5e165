// The native format with a header that defines no channel fields: the values
// are the numbers of the line in their order, so a word among them (a value
// typed as "x140.000") is a run-time input error naming the file, the line
// and the word; it used to be skipped, and every later value took the
// channel before it.  Words after the last number stay a remark.

#include <gtest/gtest.h>

#include <string>

#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;
using test::read_with;

// The headers without channel fields: the date tokens alone, and the header
// the readers write into qor_out.dat.
const char* const headers[] = {"YYYYMMDD HRMISE\n",
                               "yyyymmdd hrmise channel01 channel02      thours       tdays    tyears\n"};

const std::string first = "20040101 000000  140.000   300.000       0.000       0.000  2004.000000\n";

TEST(NativeWordAmongValues, AWordBeforeTheLastNumberIsRefused) {
  struct word_case {
    const char* line;
    const char* word;
  };
  const word_case cases[] = {
      {"20040101 010000 x140.000   300.000       1.000       0.042  2004.000114", "x140.000"},
      {"20040101 010000  140.000 ?? 300.000       1.000       0.042  2004.000114", "??"},
      {"20040101 010000  140.000   300.000 1e5   1.000       0.042  2004.000114", "1e5"},
      {"20040101 010000  140,000   300.000", "140,000"},
  };
  for (const char* header : headers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(header) + c.line);
      logged_run r;
      try {
        read_with(r, "QOR", header + first + c.line + "\n");
        ADD_FAILURE() << "no error";
      } catch (const io_error& e) {
        EXPECT_EQ(std::string(e.what()), "data file data.dat, line 3: the word \"" + std::string(c.word) +
                                             "\" stands among the values, which are the numbers of the line in "
                                             "their order: the values after it would each move one channel to the "
                                             "left in the line \"" +
                                             c.line + "\"");
      }
    }
  }
}

TEST(NativeWordAmongValues, WordsAfterTheLastNumberAreARemark) {
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    logged_run r;
    const auto res = read_with(r, "QOR",
                               header + first + "20040101 010000  141.000   301.000 checked\n" +
                                   "20040101 020000  142.000   302.000 *a comment with 3 numbers 4 5\n");
    EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{140.0, 141.0, 142.0}));
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{300.0, 301.0, 302.0}));
  }
}

// With channel fields each value has its columns: text outside them is not
// read, as before.
TEST(NativeWordAmongValues, ChannelFieldsKeepTheirColumns) {
  logged_run r;
  const auto res =
      read_with(r, "QOR", "YYYYMMDD HRMISE  CH11111111 CH22222222\n20040101 000000 x   12.5000x    -3.250 ok 99\n");
  EXPECT_EQ(test::column_of(res.fa, 1), (std::vector<double>{12.5}));
  EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{-3.25}));
}

}  // namespace
}  // namespace qor

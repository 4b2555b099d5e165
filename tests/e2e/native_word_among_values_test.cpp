// Whole runs of the example station in the native format with a header
// that defines no channel fields, two values per line: a word among the
// values ends the run with a run-time error naming the file, the line and
// the word (it used to be skipped, so that the datum's second value took its
// channel); a word after the last number is a remark and changes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/native_station.hpp"
#include "e2e/same_results.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string answers = "1\n" + std::string(40, '\n');

// Two values per datum, the second 300.000; the line of 2023-01-13 12:00
// passed through `edit`.
void two_channels(const e2e_folder& w, const std::string& header, std::string (*edit)(const std::string& line)) {
  qor::test::native_station(w, header, [edit](const std::string& date, const std::string& value) {
    const std::string line = value + "   300.000";
    return date == "20230113 120000" ? edit(line) : line;
  });
}

const char* const headers[] = {"YYYYMMDD HRMISE",
                               "yyyymmdd hrmise channel01 channel02      thours       tdays    tyears"};

TEST(NativeWordAmongValues, AWordAmongTheValuesEndsTheRun) {
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    e2e_folder w;
    two_channels(w, header, [](const std::string& line) { return "x" + line.substr(2); });
    const e2e_result r = w.run(answers);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.errors, HasSubstr("run-time error: data file data\\station.qor, line 302: the word \"x5402.374\""
                                    " stands among the values, which are the numbers of the line in their order: the"
                                    " values after it would each move one channel to the left in the line"
                                    " \"20230113 120000 x5402.374   300.000\""));
    EXPECT_THAT(r.console, Not(HasSubstr("Normal end")));
  }
}

TEST(NativeWordAmongValues, AWordAfterTheLastNumberChangesNothing) {
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    e2e_folder plain, remark;
    two_channels(plain, header, [](const std::string& line) { return line; });
    two_channels(remark, header, [](const std::string& line) { return line + " checked"; });
    const e2e_result a = plain.run(answers);
    const e2e_result b = remark.run(answers);
    EXPECT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(b.status, 0) << b.errors;
    EXPECT_THAT(b.console, HasSubstr(">Normal end of the program"));
    EXPECT_EQ(qor::test::differing_files(plain, remark, {"data/station.qor"}), std::vector<std::string>{});
  }
}

}  // namespace

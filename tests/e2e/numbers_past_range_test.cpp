// Whole runs of the example station whose record holds a number past the
// range of a double: the run ends with a run-time error naming the data
// file, the line and the number, before any result file is written.  A
// native-format record with such values used to run to its normal end with
// every value read as 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e/native_station.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string nines(309, '9');
const std::string answers = "1\n" + std::string(40, '\n');
const std::string split_fault =
    "the number \"99999999999999999999...\" (309 digits before its point) lies past the range of a double";

struct record_case {
  const char* what;
  std::function<void(const e2e_folder&)> make;
  std::string error;  // the start of the message
};

TEST(NumbersPastRange, TheRunEndsWithAnErrorNamingFileLineAndNumber) {
  const record_case cases[] = {
      {"native format, the datum of 2023-01-13 12:00",
       [](const e2e_folder& w) {
         qor::test::native_station(w, "YYYYMMDD HRMISE", [](const std::string& date, const std::string& value) {
           return date == "20230113 120000" ? nines : value;
         });
       },
       "data file data\\station.qor, line 302: " + split_fault},
      {"native format, every datum",
       [](const e2e_folder& w) {
         qor::test::native_station(w, "YYYYMMDD HRMISE", [](const std::string&, const std::string&) { return nines; });
       },
       "data file data\\station.qor, line 2: " + split_fault},
      {"marker-line format, the datum of 2023-01-13 12:00",
       [](const e2e_folder& w) {
         w.copy_example();
         std::string data = w.file("data/station.dat");
         const auto at = data.find("20230113 120000");
         data.replace(at + 15, 10, "  1.0E+400");
         w.put("data/station.dat", data);
       },
       "data file data\\station.dat, line 311: the number \"  1.0E+400\" (column 16) lies past the range of a "
       "double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    c.make(w);
    const e2e_result r = w.run(answers);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.errors, HasSubstr("run-time error: " + c.error + " in the line \"")) << r.errors.substr(0, 400);
    EXPECT_THAT(r.console, Not(HasSubstr("Normal end")));
    // The run ends in the data input: the run log is complete up to there,
    // no result file is begun.
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">input formatted data file: data\\station."));
    for (const char* result : {"residfn_00.dat", "drift.dat", "all_tides_out.dat", "a_delta.dat"})
      EXPECT_FALSE(w.exists(result)) << result;
  }
}

}  // namespace

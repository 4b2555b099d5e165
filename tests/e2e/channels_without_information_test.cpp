// Channels that carry no information, as a user meets them: an analysed
// channel of zeros (or a channel combination with the factor 0), a
// regression or Z channel of one value throughout, and a regression
// channel that is the analysed one or a copy of it.  Each is told at the
// end of the data input with its file, its column and its value, then the
// continue/stop question.  Continued, no result file holds Infinity, NaN
// or asterisks; a regression or Z channel told is left out of the solution
// (a line in the run log), so that the results are those of the run
// without it.  Stopped, the run ends before the analysis.  Channels that
// vary are not told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string question = " blank to continue or xxx to stop:  ";

// The example with five data columns: 1 the gravity, 2 a smooth pressure,
// 3 the value 777.000 throughout, 4 a copy of column 1, 5 a wavy channel;
// with `zeros` the gravity is 0.000 throughout instead (then only the
// first 720 records are kept, 30 days).
void five_columns(const e2e_folder& w, bool zeros, const std::string& extra_options) {
  w.copy_example();
  std::string out;
  int n = 0;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) {
    const bool datum = line.size() == 25 && line.compare(0, 3, "202") == 0;
    if (!datum) {
      out += line + "\n";
      continue;
    }
    if (zeros && n >= 720) continue;
    ++n;
    const std::string value = zeros ? std::string("     0.000") : line.substr(15, 10);
    char more[64];
    const double pressure = 1013.0 + 5.0 * std::sin(n / 37.0) + 3.0 * std::cos(n / 11.3);
    std::snprintf(more, sizeof more, "%10.3f%10.3f%s%10.3f", pressure, 777.0, value.c_str(), 20.0 + std::sin(n / 5.0));
    out += line.substr(0, 15) + value + more + "\n";
  }
  w.put("data/station.dat", out);
  w.put("control/station.ini", w.file("control/station.ini") + ">D-NM-COLUMNS: 5\n" + extra_options);
}

// The files of results the run wrote in the working folder (not the copies
// of the inputs it writes beside them).
std::vector<std::string> result_files(const e2e_folder& w) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(w.path())) {
    const std::string n = e.path().filename().string();
    if (e.path().extension() != ".dat" || n == "qor_out.dat" || n == "cwords_old.dat" || n == "cwords_out.dat" ||
        n == "options_out.dat")
      continue;
    names.push_back(n);
  }
  return names;
}

// The values of a text that are no numbers: Infinity, Inf and NaN in any
// case as words of their own, and fields of asterisks.
int bad_values(const std::string& text) {
  static const std::regex word(R"((^|[^A-Za-z_])(infinity|inf|nan)($|[^A-Za-z_]))", std::regex::icase);
  int n = 0;
  for (const std::string& l : text_lines(text))
    if (std::regex_search(l, word) || l.find("***") != std::string::npos) ++n;
  return n;
}

// The rows of the tidal groups in the run log ("f1 : f2" in columns 10
// to 12).
std::vector<std::string> group_rows(const std::string& log) {
  std::vector<std::string> rows;
  for (const std::string& l : text_lines(log))
    if (l.size() > 20 && l.compare(9, 3, " : ") == 0) rows.push_back(l);
  return rows;
}

struct channel_case {
  const char* what;
  bool zeros;                  // the gravity column is 0.000 throughout
  const char* options;         // added to control\station.ini
  std::vector<std::string> told;  // console lines before the question
  const char* left_out;        // the run-log line of the channel left out ("" none)
  const char* same_as;         // options of the run whose group rows a continued run gives ("" none)
};

const channel_case cases[] = {
    {"an analysed channel of zeros",
     true,
     "",
     {" data file 1 (data\\station.dat), column 1: the analysed channel, every datum of the record is 0"},
     "",
     ""},
    {"a channel combination with the factor 0",
     false,
     ">D-COMBINATION: 1 0 0 0 0 0\n",
     {" data file 1 (data\\station.dat), column 1: the analysed channel, every datum of the record is 0"},
     "",
     ""},
    {"a regression channel of one value",
     false,
     ">MCH-CHANNELS: 3\n>MCH-REGRESSION: 1\n",
     {" data file 1 (data\\station.dat), column 3: regression channel 1, every datum of the record is 777",
      "   continued, the regression and Z channels named are left out of the solution"},
     " regression channel 1 (column 3 of data file 1) is left out of the solution: it carries no information",
     ""},
    {"a regression channel that copies the analysed one",
     false,
     ">MCH-CHANNELS: 4\n>MCH-REGRESSION: 1\n",
     {" data file 1 (data\\station.dat), column 4: regression channel 1, equal to the analysed channel at every "
      "datum of the record",
      "   continued, the regression and Z channels named are left out of the solution"},
     " regression channel 1 (column 4 of data file 1) is left out of the solution: it carries no information",
     ""},
    {"a regression channel that is the analysed one",
     false,
     ">MCH-CHANNELS: 1\n>MCH-REGRESSION: 1\n",
     {" data file 1 (data\\station.dat), column 1: regression channel 1, the column of the analysed channel",
      "   continued, the regression and Z channels named are left out of the solution"},
     " regression channel 1 (column 1 of data file 1) is left out of the solution: it carries no information",
     ""},
    {"the constant one of two regression channels",
     false,
     ">MCH-CHANNELS: 3 2\n>MCH-REGRESSION: 1\n",
     {" data file 1 (data\\station.dat), column 3: regression channel 1, every datum of the record is 777",
      "   continued, the regression and Z channels named are left out of the solution"},
     " regression channel 1 (column 3 of data file 1) is left out of the solution: it carries no information",
     ">MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n"},
    {"a Z channel of one value",
     false,
     ">E-NM-ITERATIONS: 0\n>Z-K-DEGREE-POLYN: 0\n>Z-CHANNEL: 3\n",
     {" data file 1 (data\\station.dat), column 3: Z channel 1 (Z_chann03), every datum of the record is 777",
      "   continued, the regression and Z channels named are left out of the solution"},
     " Z channel 1 (Z_chann03) is left out of the solution: it carries no information",
     ">E-NM-ITERATIONS: 0\n>Z-K-DEGREE-POLYN: 0\n"},
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(ChannelsWithoutInformation, ToldThenContinuedWithoutInfinityNaNOrAsterisks) {
  for (const channel_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    five_columns(w, c.zeros, c.options);
    const e2e_result r = w.run("1\n" + std::string(40, '\n'));
    ASSERT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console, HasSubstr(joined(c.told) + " channels that carry no information:\n" + question));
    const std::string log = w.file("analysis99.dat");
    EXPECT_THAT(log, HasSubstr(">Normal end of the program QOR/2006"));
    // A channel left out changes nothing: the results are those of the run
    // without it, asterisks of a field too narrow for a poorly determined
    // value included.
    e2e_folder without;
    const bool left_out = *c.left_out != '\0';
    if (left_out) {
      EXPECT_THAT(log, HasSubstr(std::string(c.left_out) + "\n"));
      five_columns(without, c.zeros, c.same_as);
      ASSERT_EQ(without.run("1\n" + std::string(40, '\n')).status, 0);
      EXPECT_EQ(group_rows(log), group_rows(without.file("analysis99.dat")));
      EXPECT_FALSE(group_rows(log).empty());
    }
    for (const std::string& name : result_files(w)) {
      SCOPED_TRACE(name);
      EXPECT_EQ(bad_values(w.file(name)), left_out ? bad_values(without.file(name)) : 0);
    }
  }
}

TEST(ChannelsWithoutInformation, StoppedTheRunEndsBeforeTheAnalysis) {
  for (const channel_case& c : {cases[0], cases[2], cases[6]}) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    five_columns(w, c.zeros, c.options);
    // The channel question is the first of the run: stopped there.
    const e2e_result r = w.run("1\nx\n");
    EXPECT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console, HasSubstr(" channels that carry no information:\n" + question + " stop execution"));
    EXPECT_THAT(w.file("analysis99.dat"), Not(HasSubstr(">start of the analysis")));
    EXPECT_FALSE(w.exists("a_delta.dat"));
  }
}

// Channels that vary, also slowly and coarsely, are not told.
TEST(ChannelsWithoutInformation, ChannelsThatVaryAreNotTold) {
  for (const char* options : {"", ">MCH-CHANNELS: 2\n>MCH-REGRESSION: 1\n", ">MCH-CHANNELS: 5 2\n>MCH-REGRESSION: 2\n",
                              ">E-NM-ITERATIONS: 0\n>Z-K-DEGREE-POLYN: 0\n>Z-CHANNEL: 5\n"}) {
    SCOPED_TRACE(options);
    e2e_folder w;
    five_columns(w, false, options);
    const e2e_result r = w.run("1\n" + std::string(40, '\n'));
    ASSERT_EQ(r.status, 0) << r.console << r.errors;
    EXPECT_THAT(r.console, Not(HasSubstr("carry no information")));
    EXPECT_THAT(w.file("analysis99.dat"), Not(HasSubstr("left out of the solution")));
  }
}

}  // namespace

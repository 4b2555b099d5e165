// Values that are not finite, as a user meets them: the example station with
// Inf, NaN or a number past the range of a double in the catalogue, in
// groups.inp, in its record (the native format and its commands, the
// marker-line format), in the absolute-gravity table and in all_tides.dat.
// Each run ends with a run-time error (status not 0) naming the file, the
// line, the column and the text, where the analysis used to end normally
// with a wave lost, a record multiplied by 0 or a prediction of Infinity.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "native_station.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;

// The lines of a text, changed by `edit`, joined again.
std::string edited(const std::string& text, const std::function<void(std::vector<std::string>&)>& edit) {
  std::vector<std::string> l = qor::test::text_lines(text);
  edit(l);
  std::string out;
  for (const auto& s : l) out += s + "\n";
  return out;
}

// The line of `lines` that begins with `start`.
std::size_t line_of(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].rfind(start, 0) == 0) return k;
  ADD_FAILURE() << "no line " << start;
  return 0;
}

struct user_case {
  const char* what;
  std::function<void(const e2e_folder&)> prepare;
  std::string answers;
  std::string fault;  // the message, from the file on
};

// The example station is entry 1 of the list (Enter alone takes the last).
const std::string ordinary_answers = "1\n" + std::string(40, '\n');
const std::string answers_then = std::string(40, '\n');

void set_field(std::string& line, std::size_t from, std::size_t width, const std::string& text) {
  line.replace(from - 1, width, std::string(width - text.size(), ' ') + text);
}

TEST(ValuesNotFiniteE2E, EveryInputRefusesThemNamingFileLineAndText) {
  const std::vector<user_case> cases = {
      {"the speed of M2 in the catalogue is Inf",
       [](const e2e_folder& w) {
         w.put("tamura.inp", edited(w.file("tamura.inp"), [](auto& l) { set_field(l[903], 54, 13, "Inf"); }));
       },
       ordinary_answers, "tamura.inp, line 904: the value \"          Inf\" (column 54, format "},
      {"the speed of M2 in the catalogue is -Inf",
       [](const e2e_folder& w) {
         w.put("tamura.inp", edited(w.file("tamura.inp"), [](auto& l) { set_field(l[903], 54, 13, "-Inf"); }));
       },
       ordinary_answers, "tamura.inp, line 904: the value \"         -Inf\" (column 54, format "},
      {"the speed of M2 in the catalogue is NaN",
       [](const e2e_folder& w) {
         w.put("tamura.inp", edited(w.file("tamura.inp"), [](auto& l) { set_field(l[903], 54, 13, "NaN"); }));
       },
       ordinary_answers, "tamura.inp, line 904: the value \"          NaN\" (column 54, format "},
      {"a limit of the M2 group is Inf",
       [](const e2e_folder& w) {
         std::string g = w.file("groups.inp");
         for (std::size_t at; (at = g.find("1.950493  M2")) != std::string::npos;) g.replace(at, 8, "     Inf");
         w.put("groups.inp", g);
       },
       ordinary_answers, "groups.inp, line 69: the value \"Inf\" (column 18) is not a finite number in the line"},
      {">MULT 1 1.0E+400 in the native record",
       [](const e2e_folder& w) {
         qor::test::native_station(w, "YYYYMMDD HRMISE\n>MULT 1 1.0E+400");
       },
       ordinary_answers,
       "data file data\\station.qor, line 2: the value \"1.0E+400\" (column 9) is not a finite number in the line "
       "\">MULT 1 1.0E+400\""},
      {">TIME NaN in the native record",
       [](const e2e_folder& w) { qor::test::native_station(w, "YYYYMMDD HRMISE\n>TIME NaN"); }, ordinary_answers,
       "data file data\\station.qor, line 2: the value \"NaN\" (column 7) is not a finite number"},
      {"NaN as the first factor of the marker-line record",
       [](const e2e_folder& w) {
         w.put("data/station.dat", edited(w.file("data/station.dat"), [](auto& l) {
                 set_field(l[line_of(l, "00000000 000000")], 16, 10, "NaN");
               }));
       },
       ordinary_answers, "data file data\\station.dat, line 10: the value \"       NaN\" (column 16) is not a finite"},
      {"Inf as the first factor of the marker-line record",
       [](const e2e_folder& w) {
         w.put("data/station.dat", edited(w.file("data/station.dat"), [](auto& l) {
                 set_field(l[line_of(l, "00000000 000000")], 16, 10, "Inf");
               }));
       },
       ordinary_answers, "data file data\\station.dat, line 10: the value \"       Inf\" (column 16) is not a finite"},
      {"NaN in an offset record of the marker-line record",
       [](const e2e_folder& w) {
         w.put("data/station.dat", edited(w.file("data/station.dat"), [](auto& l) {
                 l.insert(l.begin() + 30, "77777777 000000       NaN");
               }));
       },
       ordinary_answers, "data file data\\station.dat, line 31: the value \"       NaN\" (column 16) is not a finite"},
      {"an absolute-gravity reading of Inf",
       [](const e2e_folder& w) {
         std::string c = w.file("control/absgrav.ini");
         c.replace(c.find("9.8081223521"), 12, "Inf");
         w.put("control/absgrav.ini", c);
       },
       "2\n" + answers_then, "file control\\absgrav.ini, line 22: the value \"Inf\" (column 30) is not a finite"},
  };
  for (const user_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e_folder w;
    w.copy_example();
    c.prepare(w);
    const e2e_result r = w.run(c.answers);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.errors, HasSubstr("run-time error: " + c.fault)) << r.errors;
  }
}

// all_tides.dat with an amplitude of Inf: the prediction was Infinity at
// every step, and the run ended normally.
TEST(ValuesNotFiniteE2E, AllTidesRowWithInf) {
  e2e_folder w;
  w.copy_example();
  ASSERT_EQ(w.run(w.file("answers.txt")).status, 0);
  const std::string table = edited(w.file("all_tides_out.dat"), [](auto& l) {
    for (auto& s : l)
      if (s.size() > 20 && s.substr(16, 4) == "M2  ") set_field(s, 47, 12, "Inf");
  });
  w.put("out/all_tides.dat", table);
  w.put("control/predict.ini",
        ">STATION LONGITUDE: 8.4\n>STATION LATITUDE: 49.0\n>PREDICT INTERVAL: 2023 1 1 0 2023 1 2 0\n"
        ">PREDICT FROM ALL_TIDES: -1 0 1\n");
  w.put("a_list_files.inp", "control\\predict.ini\ndata\\station.dat\n.\\\nout\\\nend\n");
  const e2e_result r = w.run(answers_then);
  EXPECT_NE(r.status, 0);
  EXPECT_THAT(r.errors, HasSubstr("run-time error: file out\\all_tides.dat, line "));
  EXPECT_THAT(r.errors, HasSubstr(": the value \"Inf\" (column 56) is not a finite number in the line \"  617 255-555   M2"));
}

// An absolute-gravity reading of 320 digits ran past the 130 columns a line
// keeps and was stored cut short without a word; the row is now told with
// its file and line and left out after the question.
TEST(ValuesNotFiniteE2E, AbsoluteGravityRowPastTheColumnsKept) {
  e2e_folder w;
  w.copy_example();
  std::string c = w.file("control/absgrav.ini");
  c.replace(c.find("9.8081225545"), 12, std::string(320, '9'));
  w.put("control/absgrav.ini", c);
  const e2e_result r = w.run("2\n" + answers_then);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.console, HasSubstr("control\\absgrav.ini, line 20: the table row runs to column 349, past the 130 "
                                   "columns a line keeps, the line is dropped"));
  EXPECT_THAT(r.console, HasSubstr("blank to continue or xxx to stop:"));
}

}  // namespace

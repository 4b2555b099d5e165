// The program from its start to the option files: start-up files, the
// selection dialogue, the run log and its header, the listings of the
// control words, and the planned stops and run-time errors on the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::mask_times;
using qor::test::text_lines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string entry(const std::string& control, const std::string& data, const std::string& a, const std::string& b) {
  return control + "\n" + data + "\n" + a + "\n" + b + "\n";
}

// The program's control words, and an all_ini.inp whose option line names no
// control word: the run stops at its question when that is answered "x".
void start_files(const e2e_folder& w, const std::string& list) {
  // The control words come from the example, so every test shares the program's real word list and
  // only the list file and all_ini.inp vary.
  w.put_example("cwords.inp");
  // The start-up file names the list file, then an option line whose word is not a control word;
  // the run reaches the stop question there, and an answer of "x" ends it before any data input.
  w.put("all_ini.inp", "a_list_files.inp\n>STOP HERE: 1\n");
  w.put("a_list_files.inp", list);
}
// The console text that shows a run got past the selection and the run log to the option line
// written by start_files.
const std::string stop_here = "  cw option:>STOP HERE:";

// The first n lines of a text, dates and times masked.
std::vector<std::string> head(const std::string& text, std::size_t n) {
  // Masking comes before the split, so the masked dates and times cannot change the line count.
  auto lines = text_lines(mask_times(text));
  if (lines.size() > n) lines.resize(n);
  return lines;
}

TEST(Start, ExampleShowsItsEntryAndWritesTheRunLogHeader) {
  e2e_folder w;
  w.copy_example();
  // Entry 1 is the ordinary analysis of the example station.
  const e2e_result r = w.run("1\n" + std::string(40, '\n'));
  // What follows the option files (the data input and the analysis) is
  // checked by the tests of those stages; here the run must get past them.
  EXPECT_THAT(r.errors, Not(HasSubstr("a_list_files.inp")));
  EXPECT_THAT(r.errors, Not(HasSubstr("station.ini")));
  // Builds one console line of the data list; for station.dat and "01" it is " data\" plus 35
  // spaces, the name, " -------- 01" and nine spaces.
  const auto entry_line = [](const std::string& name, const char* nr) {
    return " data\\" + std::string(35, ' ') + name + " -------- " + nr + std::string(9, ' ') + "\n";
  };
  // With three data files the prompt offers 03, the last number, as the answer to Enter.
  EXPECT_THAT(r.console, HasSubstr("      data at disposition:                                file Nr\n" +
                                   entry_line("station.dat", "01") + entry_line("absgrav.dat", "02") +
                                   entry_line("theosig.dat", "03") +
                                   " enter Nr of a file, \"return\" is accepted as 03:   "));
  // Dates and clock times read as dd.mm.yyyy and hhh mmm sssec after mask_times; the sixth line
  // onward shows the option reader starting on cwords.inp.
  EXPECT_THAT(head(w.file("analysis99.dat"), 8),
              ElementsAre(">start of the program QOR/2006 dd.mm.yyyy, hhh mmm sssec", "",
                          ">selected data file:  data\\station.dat ", "> with control file:  control\\station.ini ",
                          ">  output folder(a):  .\\", ">  output folder(b):  .\\", "input_controld: 00",
                          ">input from cwords.inp, time: ttt.ttt sec."));
  // The new-form listing puts the code number before the word; the old-form listing below puts it
  // after.
  EXPECT_THAT(head(w.file("cwords_out.dat"), 3),
              ElementsAre("cotrol words statements (cwords) in cwords.out dd.mm.yyyy, hhh mmm sssec",
                          "*** D: data files, channels and sampling                    ", "002  >D-FORMAT:"));
  EXPECT_THAT(head(w.file("cwords_old.dat"), 3),
              ElementsAre("cotrol words statements (cwords) in cwords.old dd.mm.yyyy, hhh mmm sssec",
                          "*** D: data files, channels and sampling                    ", ">D-FORMAT:  8002"));
  EXPECT_THAT(head(w.file("options_out.dat"), 3),
              ElementsAre("options copied from cwords.inp dd.mm.yyyy, hhh mmm sssec",
                          "*** D: data files, channels and sampling                    ",
                          ">D-FORMAT:                                8002"));
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">end control data from file control\\station.ini"));
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr("\n>end of the control data input\n"));
}

// Three entries follow a comment line and a blank line, and they are picked out of order to check
// that typed order wins over list order.
TEST(Start, EntriesAreAnalysedInTheOrderTyped) {
  e2e_folder w;
  std::string list = "* three data sets\n\n";
  for (const char* n : {"1", "2", "3"}) {
    list += entry(std::string("ctl\\c") + n + ".ini", std::string("data\\rec") + n + ".dat",
                  std::string("log") + n + "\\", std::string("res") + n + "\\");
    // Output folder a must exist before the run, since a missing one is a run-time error.
    w.mkdir(std::string("log") + n);
    // An empty control file is enough: it adds no options and the run goes on to the stop line.
    w.put(std::string("ctl/c") + n + ".ini", "");
  }
  start_files(w, list);
  // "3 1" picks two entries on one line; "x" answers the stop question raised by the option line.
  const e2e_result r = w.run("3 1\nx\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  // Both folders are those of entry 3, typed first.
  EXPECT_TRUE(w.exists("log3/analysis99.dat"));
  EXPECT_FALSE(w.exists("log1/analysis99.dat"));
  // The header repeats the data and control lines for each picked entry in typed order, but the
  // output folders come only from entry 3, the first one typed.
  EXPECT_THAT(head(w.file("log3/analysis99.dat"), 9),
              ElementsAre(">start of the program QOR/2006 dd.mm.yyyy, hhh mmm sssec", "",
                          ">selected data file:  data\\rec3.dat ", "> with control file:  ctl\\c3.ini ", "",
                          ">selected data file:  data\\rec1.dat ", "> with control file:  ctl\\c1.ini ",
                          ">  output folder(a):  log3\\", ">  output folder(b):  res3\\"));
  // The console echoes the typed answer, padded with blanks after it.
  EXPECT_THAT(r.console, HasSubstr(" enter Nr of a file, \"return\" is accepted as 03:    3 1                 \n"));
  EXPECT_THAT(r.console, HasSubstr(" >  output folder(a):  log3\\\n >  output folder(b):  res3\\\n"));
  EXPECT_THAT(r.console, HasSubstr(stop_here));
  EXPECT_THAT(mask_times(r.console), HasSubstr(" stop execution, time used: tttttttttt.tttt"));
}

TEST(Start, PlannedStopsBeforeTheRunLog) {
  struct row {
    std::string list;  // "-": no list file
    std::string answers;
    std::string console;
  };
  const std::string three =
      entry("c1", "d1.dat", "", "") + entry("c2", "d2.dat", "", "") + entry("c3", "d3.dat", "", "");
  // Each row names the list text, the answers and the console message of one planned stop; "now"
  // is taken as the stop answer "no", and the eleven-digit number is printed in full in the
  // message.
  const std::vector<row> rows = {
      {"-", "\n", "  wrong name or empty file:\n a_list_files.inp"},
      {"-", "co\n", "  wrong name or empty file:"},
      {"* comments only\n", "\n", "  wrong name or empty file:"},
      {three, "now\n", " sellected stop execution by \"no\":\n"},
      {three, "5\n", "  there is no entry Nr     5 in the list of  3 entries\n"},
      {three, "99999999999\n", "  there is no entry Nr 99999999999 in the list of  3 entries\n"},
      {three, "2 2\n", "  the entry Nr     2 is selected twice\n"},
  };
  for (const auto& rw : rows) {
    e2e_folder w;
    start_files(w, rw.list == "-" ? "" : rw.list);
    // start_files always writes the list file, so the "-" rows delete it afterwards to test a list
    // file that is not there.
    if (rw.list == "-") std::filesystem::remove(w.path() / "a_list_files.inp");
    const e2e_result r = w.run(rw.answers);
    EXPECT_EQ(r.status, 0) << rw.answers << r.errors;
    EXPECT_THAT(r.console, HasSubstr(rw.console)) << rw.answers;
    // Every one of these stops comes before the run log and the control-word listing are opened,
    // so neither file may exist.
    EXPECT_FALSE(w.exists("analysis99.dat")) << rw.answers;
    EXPECT_FALSE(w.exists("cwords_out.dat")) << rw.answers;
    // A planned stop writes nothing to the error stream and still exits with 0.
    EXPECT_EQ(r.errors, "");
  }
}

TEST(Start, ListEntryCutShortIsARunTimeError) {
  e2e_folder w;
  start_files(w, entry("c1", "d1.dat", "", "") + "c2\nd2.dat\n");
  const e2e_result r = w.run("\n");
  // Status 1 marks a run-time error, unlike the planned stops, which exit with 0.
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.errors,
              HasSubstr("file a_list_files.inp, line 5: end of the file inside the entry beginning at this line"));
  EXPECT_FALSE(w.exists("analysis99.dat"));
}

TEST(Start, AllNinetyNineRunLogsInUse) {
  e2e_folder w;
  start_files(w, entry("c.ini", "d.dat", "", ""));
  char name[32];
  // Fills all 99 run-log names from analysis01.dat to analysis99.dat, each with the same text so
  // any overwrite would show.
  for (int nn = 1; nn <= 99; ++nn) {
    std::snprintf(name, sizeof name, "analysis%02d.dat", nn);
    w.put(name, "an earlier run\n");
  }
  const e2e_result r = w.run("\nco\n");  // even "co" cannot go on without a run log
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr("  too many analysisNN.dat files, please empty the output folder:\n"
                                   " >the execution will stop, press \"enter\":  "));
  // The earlier logs must be left as they were: the program stops rather than reuse a name.
  EXPECT_EQ(w.file("analysis99.dat"), "an earlier run\n");
  EXPECT_EQ(w.file("analysis01.dat"), "an earlier run\n");
  EXPECT_FALSE(w.exists("cwords_out.dat"));
}

TEST(Start, RunLogNumberCountsDown) {
  e2e_folder w;
  start_files(w, entry("c.ini", "d.dat", "out\\", "out\\"));
  // With 99 and 98 taken in folder a, the new log must get the next lower free number, 97.
  w.put("out/analysis99.dat", "x\n");
  w.put("out/analysis98.dat", "x\n");
  const e2e_result r = w.run("\nx\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(w.file("out/analysis97.dat"), StartsWith(">start of the program QOR/2006 "));
}

TEST(Start, MissingOutputFolderIsARunTimeError) {
  e2e_folder w;
  // Folder a does not exist; the error names the path of the run log the program tried to open
  // there.
  start_files(w, entry("c.ini", "d.dat", "nowhere\\", ""));
  const e2e_result r = w.run("\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.errors, HasSubstr("nowhere\\analysis99.dat"));
}

TEST(Start, MissingControlFile) {
  {
    // Created empty: it contributes nothing and the run goes on.
    e2e_folder w;
    w.mkdir("ctl");
    start_files(w, entry("ctl\\none.ini", "d.dat", "", ""));
    const e2e_result r = w.run("\nx\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    // The control file is created, and it stays empty.
    EXPECT_TRUE(w.exists("ctl/none.ini"));
    EXPECT_EQ(w.file("ctl/none.ini"), "");
    EXPECT_THAT(r.console, HasSubstr(stop_here));
  }
  {
    // In a folder that does not exist it cannot be created: a run-time error.
    e2e_folder w;
    start_files(w, entry("nofolder\\none.ini", "d.dat", "", ""));
    const e2e_result r = w.run("\nx\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.errors, HasSubstr("nofolder\\none.ini"));
    // The run log is already open when the control file fails, so the run-time error is written to
    // it as well.
    EXPECT_THAT(w.file("analysis99.dat"), HasSubstr("run-time error"));
  }
}

TEST(Start, UseLineTakesTheLastEntryWithoutAsking) {
  e2e_folder w;
  // A line after the entries that starts with "end" selects the last entry with no question, so
  // the only answer needed is the "x" at the stop line.
  start_files(w, entry("c1", "d1.dat", "", "") + entry("c2", "d2.dat", "", "") + "end, use the last one\n");
  const e2e_result r = w.run("x\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, Not(HasSubstr("enter Nr")));
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">selected data file:  d2.dat \n"));
}

TEST(Start, NewGivesTheDataFilesTheExtensionNew) {
  e2e_folder w;
  start_files(w, entry("c.ini", ".\\data\\rec.dat", "", ""));
  // "new" swaps the data file's extension .dat for .new, then asks to go on; Enter goes on and "x"
  // stops at the option line.
  const e2e_result r = w.run("new\n\nx\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr("\n .\\data\\rec.new\n new:\n blank to continue or xxx to stop:  "));
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr(">selected data file:  .\\data\\rec.new \n"));
}

TEST(Start, StartSwitchLinesAsk) {
  e2e_folder w;
  start_files(w, entry("c.ini", "d.dat", "", ""));
  // Overwrites the start-up file from start_files with a comment line, a line naming
  // cwords_new.inp, the list file and the stop line.
  w.put("all_ini.inp", "* start-up file\ncwords_new.inp\na_list_files.inp\n>STOP HERE: 1\n");
  // The three answers go to the question raised by the cwords_new.inp line, the entry selection
  // and the stop line.
  const e2e_result r = w.run("\n\nx\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  // The cwords_new.inp line sets input_controld to 2 and asks before the selection.
  EXPECT_THAT(r.console, StartsWith(" input_controld:     2\n blank to continue or xxx to stop:  "));
  // The option reader always reads cwords.inp in the old form.
  EXPECT_THAT(w.file("analysis99.dat"), HasSubstr("\ninput_controld: 00\n"));
}

}  // namespace

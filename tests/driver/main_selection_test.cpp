// The main program up to the hand-over: start-up switches, the list file,
// the selection dialogue, the run log and its header.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/qor_06.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::lines_of;
using test::read_file;
using test::temp_folder;
using test::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A list entry of four lines.
std::string entry(const std::string& control, const std::string& data, const std::string& a, const std::string& b) {
  // Tests the start of the main program. select_data_sets reads the start switches and the list
  // file name from all_ini.inp. It then reads four-line entries (control file, data file, output
  // folders a and b) from that list, asks on the console which entries to run, and opens the first
  // free run log analysisNN.dat in output folder (a) with its header. selection_run pairs a
  // console_fixture, whose typed answers drive the dialogue, with the main_selection that receives
  // the result. Each test works in its own temp_folder. The helpers entry_line, file_name_position
  // and replace_extension are tried alone on names padded to 80 characters. Failures show as
  // planned_stop, or as io_error naming the list line.
  return control + "\n" + data + "\n" + a + "\n" + b + "\n";
}

// Runs the selection in the present folder; the answers are the keyboard.
struct selection_run {
  explicit selection_run(const std::string& answers) : f(answers) {}
  void run() { select_data_sets(f.ctx, sel); }
  console_fixture f;
  main_selection sel;
};

// Copies the rtrim result into a string so it compares with string literals.
std::string trimmed(const std::string& s) { return std::string(rtrim(s)); }

// ---------------------------------------------------------------------------
// Helpers of the list entries.

TEST(MainSelection, EntryLineOfTheDataFile) {
  // Hand-built: folder from column 1, file name from 41, a blank, dashes to 60, I3.2 in 61-63.
  struct row {
    const char* data;
    int32_t nr;
    std::string expected;
  };
  // After the entry number in columns 61 to 63, the line is blank up to column 72.
  const std::string tail(9, ' ');
  const std::vector<row> rows = {
      {"c:\\data\\rec1.dat", 2,
       "c:\\data\\" + std::string(32, ' ') + "rec1.dat " + std::string(11, '-') + " 02" + tail},
      {"x.dat", 7, std::string(40, ' ') + "x.dat " + std::string(14, '-') + " 07" + tail},
      // A folder part longer than 40 characters is overwritten from column 41 on.
      {"c:\\a_folder_name_longer_than_forty_characters\\r.dat", 1,
       std::string("c:\\a_folder_name_longer_than_forty_characters").substr(0, 40) + "r.dat " + std::string(14, '-') +
           " 01" + tail},
      // A file name past column 60 leaves no dashes, and the number overwrites it.
      {"d\\name_of_twenty_chars.dat", 12,
       "d\\" + std::string(38, ' ') + "name_of_twenty_chars 12t" + std::string(8, ' ')},
  };
  for (const auto& r : rows) {
    // Names are passed padded to 80, as the list reader stores them; the expected text is cut to
    // the 72 columns that are kept.
    const std::string line = entry_line(pad(r.data, 80), r.nr);
    EXPECT_EQ(line.size(), 72u) << r.data;
    EXPECT_EQ(line, r.expected.substr(0, 72)) << r.data;
  }
}

TEST(MainSelection, FileNamePositionOfAFolder) {
  struct row {
    const char* folder;
    int32_t pos;
  };
  // The position is 1 plus the place of the last backslash before the first blank, or 1 when there
  // is none. "c:\out\" is seven characters, so a file name starts at 8. In "c:\out\res" the text
  // after the last backslash is dropped.
  const std::vector<row> rows = {
      {"c:\\out\\", 8},     // ends with a backslash: the first blank
      {"", 1},              // blank folder: the working folder
      {"c:\\out\\res", 8},  // no trailing backslash: "res" is lost
      {"out", 1},
      {".\\", 3},
      {"a\\b\\ c\\", 5},  // only the name before its first blank counts
  };
  for (const auto& r : rows) EXPECT_EQ(file_name_position(pad(r.folder, 80)), r.pos) << r.folder;
}

TEST(MainSelection, NewExtensionReplacesTheExtensionOfTheFileName) {
  struct row {
    const char* data;
    const char* renamed;
  };
  const std::vector<row> rows = {
      {"c:\\d\\rec.dat", "c:\\d\\rec.new"},
      {".\\data\\rec.dat", ".\\data\\rec.new"},  // a "." in the folder is not the extension
      {"rec.data", "rec.new"},                   // the whole extension goes
      {"c:\\run.2\\rec", "c:\\run.2\\rec.new"},  // no extension: appended
      {"rec", "rec.new"},
      {"a.b.c", "a.b.new"},
  };
  // The renamed name stays padded to 80 characters.
  for (const auto& r : rows) EXPECT_EQ(replace_extension(pad(r.data, 80), ".new"), pad(r.renamed, 80)) << r.data;
}

// ---------------------------------------------------------------------------
// all_ini.inp

TEST(MainSelection, StartSwitchesAndTheListFileName) {
  struct row {
    std::string all_ini;
    const char* list_file;
    int32_t input_controld;
    const char* answers;  // a switch line asks the continue question
  };
  // Lines a to i name no file the test writes; only the expected list file exists in each folder.
  const std::string nine = "a\nb\nc\nd\ne\nf\ng\nh\ni\n";
  const std::vector<row> rows = {
      {"", "a_list_files.inp", 0, "\n"},
      {"my_list.inp\n", "my_list.inp", 0, "\n"},
      {"* my_list.inp\nother.inp\n", "other.inp", 0, "\n"},     // a star makes a comment
      {"cwords_new.inp\nother.inp\n", "other.inp", 2, "\n\n"},  // never the list file
      {"option_codes.cpp\nother.inp\n", "other.inp", 1, "\n\n"},
      {nine + "late.inp\n", "late.inp", 0, "\n"},             // nine other lines
      {nine + "j\nlate.inp\n", "a_list_files.inp", 0, "\n"},  // the tenth ends the reading
      {"first.inp\nsecond.inp\n", "first.inp", 0, "\n"},
  };
  for (const auto& r : rows) {
    temp_folder dir;
    write_file("all_ini.inp", r.all_ini);
    write_file(r.list_file, entry("c.ini", "d.dat", "", ""));
    selection_run s(r.answers);
    s.run();
    EXPECT_EQ(s.sel.list_file, pad(r.list_file, 80)) << r.all_ini;
    EXPECT_EQ(s.sel.input_controld, r.input_controld) << r.all_ini;
  }
}

TEST(MainSelection, SwitchLineShowsItsValueAndAsks) {
  temp_folder dir;
  write_file("all_ini.inp", "cwords_new.inp\n");
  write_file("a_list_files.inp", entry("c.ini", "d.dat", "", ""));
  selection_run s("\n\n");
  s.run();
  // The value is shown in six columns.
  EXPECT_EQ(lines_of(s.f.console.str())[0], " input_controld:     2");
  EXPECT_THAT(s.f.console.str(), HasSubstr(" blank to continue or xxx to stop:  "));
}

// ---------------------------------------------------------------------------
// The list, the dialogue and the console.

TEST(MainSelection, ConsoleOfAWholeSelection) {
  temp_folder dir;
  write_file("all_ini.inp", "sets.inp\n");
  // The comment line and the blank line before the entries are skipped.
  write_file("sets.inp", "* two stations\n\n" + entry("c\\one.ini", "c:\\data\\rec1.dat", "", "") +
                             entry("c\\two.ini", "c:\\data\\rec2.dat", "", ""));
  selection_run s("\n");
  s.run();
  const std::string dashes = std::string(11, '-');
  // The console shows the list name padded to 80, one entry_line per entry, and the prompt
  // offering the last entry (02) as the default.
  EXPECT_THAT(
      lines_of(s.f.console.str()),
      ElementsAre(" " + pad("sets.inp", 80), "      data at disposition:                                file Nr",
                  " c:\\data\\" + std::string(32, ' ') + "rec1.dat " + dashes + " 01" + std::string(9, ' '),
                  " c:\\data\\" + std::string(32, ' ') + "rec2.dat " + dashes + " 02" + std::string(9, ' '),
                  // the prompt stays open; the echo of the empty answer follows on its line
                  " enter Nr of a file, \"return\" is accepted as 02:   " + std::string(21, ' '), "",
                  ">selected data file:  c:\\data\\rec2.dat ", "> with control file:  c\\two.ini ",
                  " >  output folder(a):  ", " >  output folder(b):  "));
}

TEST(MainSelection, AnswersChooseTheEntries) {
  struct row {
    const char* answer;
    std::vector<int> order;  // entries in the order typed
  };
  // With three entries, Enter or any answer without a usable leading number takes entry 3.
  const std::vector<row> rows = {
      {"\n", {3}},  // Enter: the last entry
      {"3 1\n", {3, 1}},
      {"2\n", {2}},
      {"0 2\n", {3}},  // a leading 0: the default
      {"0.5\n", {3}},  // truncated to 0: the default
      {"0 99999999999\n", {3}},  // a leading 0: the default, what follows is not read
      {"3,1\n", {3}},  // one word, no number: the default
      {"all\n", {3}},
      {"*comment\n1\n", {1}},  // a comment line is skipped and the next line read
      {"1 2 3\n", {1, 2, 3}},
  };
  for (const auto& r : rows) {
    temp_folder dir;
    std::string list;
    for (int k = 1; k <= 3; ++k) {
      const std::string n = std::to_string(k);
      // Only the (a) folders are made, because the run log is opened in folder (a) of the first
      // entry typed.
      std::filesystem::create_directories("a" + n);
      list += entry("c" + n + ".ini", "d\\rec" + n + ".dat", "a" + n + "\\", "b" + n + "\\");
    }
    write_file("a_list_files.inp", list);
    selection_run s(r.answer);
    s.run();
    ASSERT_EQ(s.sel.nm_files, static_cast<int32_t>(r.order.size())) << r.answer;
    for (std::size_t j = 0; j < r.order.size(); ++j) {
      const std::string n = std::to_string(r.order[j]);
      EXPECT_EQ(trimmed(s.sel.data_files[j]), "d\\rec" + n + ".dat") << r.answer;
      EXPECT_EQ(trimmed(s.sel.control_files[j]), "c" + n + ".ini") << r.answer;
      EXPECT_EQ(trimmed(s.sel.outfolder_b_files[j]), "b" + n + "\\") << r.answer;
    }
    // Both folders come from the first entry typed.
    const std::string first = std::to_string(r.order[0]);
    EXPECT_TRUE(std::filesystem::exists("a" + first + "/analysis99.dat")) << r.answer;
    EXPECT_EQ(trimmed(s.f.ctx.fname_out), "b" + first + "\\") << r.answer;
    // Folder (b) "b1\" has three characters, so file names in it start at column 4.
    EXPECT_EQ(s.f.ctx.nr_fname_pos, 4) << r.answer;
    EXPECT_EQ(trimmed(s.f.ctx.dname), "d\\rec" + first + ".dat") << r.answer;
  }
}

TEST(MainSelection, UseLineTakesTheLastEntryWithoutAsking) {
  temp_folder dir;
  // The "end" line stops the reading; the entry before it is taken without a prompt.
  write_file("a_list_files.inp", entry("c1", "d1.dat", "", "") + entry("c2", "d2.dat", "", "") +
                                     "end: use the last entry\n" + entry("c3", "d3.dat", "", ""));
  selection_run s("");  // nothing to read: a prompt would fail
  s.run();
  EXPECT_EQ(s.sel.nm_files, 1);
  EXPECT_EQ(trimmed(s.sel.data_files[0]), "d2.dat");
  EXPECT_THAT(s.f.console.str(), Not(HasSubstr("enter Nr")));
}

TEST(MainSelection, AtMostTwentyEntriesAreRead) {
  temp_folder dir;
  std::string list;
  // 22 entries are written, but reading stops at 20, so the default is entry 20.
  for (int k = 1; k <= 22; ++k) list += entry("c" + std::to_string(k), "d" + std::to_string(k) + ".dat", "", "");
  write_file("a_list_files.inp", list);
  selection_run s("\n");
  s.run();
  EXPECT_EQ(s.sel.nm_entries, 20);
  EXPECT_EQ(trimmed(s.sel.data_files[0]), "d20.dat");
}

TEST(MainSelection, NewAnswerGivesTheDataFilesTheExtensionNew) {
  temp_folder dir;
  write_file("a_list_files.inp", entry("c.ini", "c:\\d\\rec.dat", "", ""));
  // "new" is answered by a continue question of its own, which the second Enter answers.
  selection_run s("new\n\n");
  s.run();
  EXPECT_EQ(s.sel.ind_new_ext, 1);
  EXPECT_EQ(trimmed(s.sel.data_files[0]), "c:\\d\\rec.new");
  EXPECT_THAT(s.f.console.str(), HasSubstr("\n c:\\d\\rec.new\n new:\n blank to continue or xxx to stop:  "));
  EXPECT_THAT(s.f.console.str(), HasSubstr(">selected data file:  c:\\d\\rec.new \n"));
}

TEST(MainSelection, RecordNameIsEightCharactersAfterTheLastBackslash) {
  struct row {
    const char* data;
    const char* name8;
  };
  const std::vector<row> rows = {
      {"c:\\data\\station_01.dat", "station_"},
      {"x.dat", "x.dat   "},
      {"a\\b\\c.d", "c.d     "},
  };
  // Eight characters after the last backslash, cut when longer ("station_01.dat" gives "station_")
  // and padded with blanks when shorter.
  for (const auto& r : rows) {
    temp_folder dir;
    write_file("a_list_files.inp", entry("c.ini", r.data, "", ""));
    selection_run s("\n");
    s.run();
    EXPECT_EQ(s.sel.data_name8, r.name8) << r.data;
  }
}

// ---------------------------------------------------------------------------
// The run log.

TEST(MainSelection, RunLogIsTheFirstFreeNameFromNinetyNineDown) {
  struct row {
    std::vector<int> used;   // non-empty run logs present
    std::vector<int> empty;  // empty files present
    int32_t expected;
  };
  // Every name from 99 down to 6 is in use, so the search reaches 5.
  std::vector<int> down_to_6;
  for (int nn = 99; nn >= 6; --nn) down_to_6.push_back(nn);
  const std::vector<row> rows = {
      {{}, {}, 99},
      {{99, 98}, {}, 97},
      {{99}, {98}, 98},  // an existing empty file is reused
      {down_to_6, {}, 5},
  };
  for (const auto& r : rows) {
    temp_folder dir;
    char name[32];
    for (int nn : r.used) {
      std::snprintf(name, sizeof name, "log/analysis%02d.dat", nn);
      write_file(name, "an earlier run\n");
    }
    for (int nn : r.empty) {
      std::snprintf(name, sizeof name, "log/analysis%02d.dat", nn);
      write_file(name, "");
    }
    // Also made for the rows that write no file, because the run log goes into folder (a) "log\".
    std::filesystem::create_directories("log");
    write_file("a_list_files.inp", entry("c.ini", "d.dat", "log\\", ""));
    selection_run s("\n");
    s.run();
    EXPECT_EQ(s.sel.nr_run_log, r.expected);
    std::snprintf(name, sizeof name, "log/analysis%02d.dat", r.expected);
    EXPECT_TRUE(s.f.ctx.run_log_open());
    s.f.ctx.close_all();
    // The header starts with the program start line and the fixed clock of the fixture.
    EXPECT_THAT(read_file(name), HasSubstr(">start of the program QOR/2006 14.12.2026, 09h 05m 07sec\n")) << name;
    for (int nn : r.used) {
      std::snprintf(name, sizeof name, "log/analysis%02d.dat", nn);
      EXPECT_EQ(read_file(name), "an earlier run\n");  // left as it was
    }
  }
}

TEST(MainSelection, RunLogHeader) {
  temp_folder dir;
  std::filesystem::create_directories("out_a");
  // The control-file line carries text after a blank; the header shows only the name before it.
  write_file("a_list_files.inp", entry("ctl\\one.ini  a comment", "dat\\one.dat", "out_a\\", "out_b\\res") +
                                     entry("ctl\\two.ini", "dat\\two.dat", "x\\", "y\\"));
  selection_run s("1 2\n");
  s.run();
  s.f.ctx.close_all();
  // Both selected entries are named in the header, but only one pair of output folders is given,
  // those of the first entry.
  EXPECT_THAT(
      lines_of(read_file("out_a/analysis99.dat")),
      ElementsAre(">start of the program QOR/2006 14.12.2026, 09h 05m 07sec", "", ">selected data file:  dat\\one.dat ",
                  "> with control file:  ctl\\one.ini ", "", ">selected data file:  dat\\two.dat ",
                  "> with control file:  ctl\\two.ini ", ">  output folder(a):  out_a\\",
                  // folder (b) without its trailing backslash loses "res"
                  ">  output folder(b):  out_b\\"));
  // "out_b\" has six characters, so file names start at column 7, while fname_out keeps the whole
  // typed text.
  EXPECT_EQ(s.f.ctx.nr_fname_pos, 7);
  EXPECT_EQ(s.f.ctx.fname_out, pad("out_b\\res", 80));
}

// ---------------------------------------------------------------------------
// Stops and refusals.

TEST(MainSelection, StopsBeforeAnyRunLog) {
  struct row {
    std::string list;  // "-": no list file
    const char* answers;
    std::string console;  // expected in the console
  };
  const std::string three =
      entry("c1", "d1.dat", "", "") + entry("c2", "d2.dat", "", "") + entry("c3", "d3.dat", "", "");
  // The stops cover a missing or empty list, an "end" line before any entry, words such as "now"
  // or "no" (also after a number or after "new"), entry numbers outside 1 to 3, and an entry typed
  // twice.
  const std::vector<row> rows = {
      {"-", "\n", " wrong name or empty file:\n " + std::string("a_list_files.inp")},
      {"-", "co\n", " wrong name or empty file:"},  // nothing to go on with
      {"* only a comment\n\n", "\n", " wrong name or empty file:"},
      {"end\n" + three, "\n", " wrong name or empty file:"},
      {three, "now\n", " sellected stop execution by \"no\":"},
      {three, "2 nothing\n", " sellected stop execution by \"no\":"},
      {three, "new no\n", " sellected stop execution by \"no\":"},
      {three, "4\n", "  there is no entry Nr     4 in the list of  3 entries"},
      {three, "21\n", "  there is no entry Nr    21 in the list of  3 entries"},
      {three, "-1\n", "  there is no entry Nr    -1 in the list of  3 entries"},
      {three, "2 0\n", "  there is no entry Nr     0 in the list of  3 entries"},
      // Numbers beyond the integer range (their integer form is 0) are
      // entry numbers outside the list too, not an empty answer.
      {three, "99999999999\n", "  there is no entry Nr 99999999999 in the list of  3 entries"},
      {three, "2147483648\n", "  there is no entry Nr 2147483648 in the list of  3 entries"},
      {three, "-2147483649\n", "  there is no entry Nr -2147483649 in the list of  3 entries"},
      {three, "1234567890123.7\n", "  there is no entry Nr 1234567890123 in the list of  3 entries"},
      {three, "2 99999999999\n", "  there is no entry Nr 99999999999 in the list of  3 entries"},
      {three, "1 3 1\n", "  the entry Nr     1 is selected twice"},
  };
  for (const auto& r : rows) {
    temp_folder dir;
    if (r.list != "-") write_file("a_list_files.inp", r.list);
    selection_run s(r.answers);
    // Each row must stop before a run log is opened and before analysis99.dat is written.
    EXPECT_THROW(s.run(), planned_stop) << r.list << r.answers;
    EXPECT_THAT(s.f.console.str(), HasSubstr(r.console)) << r.answers;
    EXPECT_FALSE(s.f.ctx.run_log_open());
    EXPECT_FALSE(std::filesystem::exists("analysis99.dat"));
  }
}

TEST(MainSelection, MissingListFileIsCreatedEmpty) {
  temp_folder dir;
  selection_run s("\n");
  EXPECT_THROW(s.run(), planned_stop);
  // Both missing input files are created empty before the stop.
  EXPECT_TRUE(std::filesystem::exists("all_ini.inp"));
  EXPECT_TRUE(std::filesystem::exists("a_list_files.inp"));
  EXPECT_THAT(s.f.console.str(), HasSubstr(" >the execution will stop, press \"enter\":  "));
}

TEST(MainSelection, AllNinetyNineRunLogsInUse) {
  for (const char* answer : {"\n", "co\n"}) {
    temp_folder dir;
    char name[32];
    for (int nn = 1; nn <= 99; ++nn) {
      std::snprintf(name, sizeof name, "analysis%02d.dat", nn);
      write_file(name, "x\n");
    }
    write_file("a_list_files.inp", entry("c.ini", "d.dat", "", ""));
    // The first Enter takes the default entry; the second answers the stop question, and neither
    // Enter nor "co" goes on without a free name.
    selection_run s(std::string("\n") + answer);
    EXPECT_THROW(s.run(), planned_stop);
    EXPECT_THAT(s.f.console.str(), HasSubstr(" too many analysisNN.dat files, please empty the output folder:\n"
                                             " >the execution will stop, press \"enter\":  "));
    // Existing run logs are not overwritten.
    EXPECT_EQ(read_file("analysis01.dat"), "x\n");
  }
}

TEST(MainSelection, BadListEntriesAreRunTimeErrors) {
  struct row {
    std::string list;
    const char* message;
  };
  const std::string long_name(76, 'n');
  // The limits tried: 75 characters for the data file name, 79 for the control file name, 60 for
  // an output folder, and column 1 as the start of both names. An entry cut short by the end of
  // the file names the line where that entry starts.
  const std::vector<row> rows = {
      {"c.ini\nd.dat\n", "line 1: end of the file inside the entry beginning at this line"},
      {entry("c1", "d1.dat", "", "") + "c2\nd2.dat\nx\\\n", "line 5: end of the file inside the entry"},
      {entry("c.ini", long_name, "", ""), "line 2: the data file name is longer than 75 characters"},
      {entry(std::string(80, 'c'), "d.dat", "", ""), "line 1: the control file name is longer than 79 characters"},
      {entry("c.ini", "d.dat", std::string(61, 'f') + "\\", ""), "line 3: the output folder is longer than 60"},
      {entry("c.ini", "d.dat", "", std::string(61, 'f') + "\\"), "line 4: the output folder is longer than 60"},
      {entry("  c.ini", "d.dat", "", ""), "line 1: the control file name must begin in column 1"},
      {entry("c.ini", " d.dat", "", ""), "line 2: the data file name must begin in column 1"},
  };
  for (const auto& r : rows) {
    temp_folder dir;
    write_file("a_list_files.inp", r.list);
    selection_run s("\n");
    try {
      s.run();
      ADD_FAILURE() << r.list;
    } catch (const io_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("file a_list_files.inp, ") + r.message)) << r.list;
    }
  }
}

TEST(MainSelection, NamesThatFitAreTaken) {
  temp_folder dir;
  const std::string folder = std::string(59, 'f') + "\\";
  std::filesystem::create_directories(std::string(59, 'f'));
  // Every name is exactly at its limit: 79 characters of control file, 75 of data file, and output
  // folders of 60 characters including the backslash.
  write_file("a_list_files.inp", entry(std::string(79, 'c'), std::string(75, 'd'), folder, folder));
  selection_run s("new\n\n");
  s.run();
  // 75 characters plus ".new" still fit the name.
  EXPECT_EQ(trimmed(s.sel.data_files[0]), std::string(75, 'd') + ".new");
  // The 60-character folder puts file names at column 61.
  EXPECT_EQ(s.f.ctx.nr_fname_pos, 61);
  EXPECT_TRUE(std::filesystem::exists(std::string(59, 'f') + "/analysis99.dat"));
}

}  // namespace
}  // namespace qor

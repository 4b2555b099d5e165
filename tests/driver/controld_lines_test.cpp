// The option files: recognition of option lines (word and numeric form),
// their argument texts, the dispatch by option code, the run-log headings,
// the lines read on by table options, and TEPOCH.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/controld.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/input.hpp"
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
using ::testing::IsEmpty;
using ::testing::Not;

std::string example_cwords() { return read_file(std::string(QOR_SOURCE_DIR) + "/example/cwords.inp"); }

// What a handler saw of its line.
struct seen {
  option_line line;
  int32_t nm_numbers = 0;
  // Read from the input area while the handler runs, so a test can check that the line's own
  // ival_first agrees with what ctx.in held at that moment.
  int32_t ival_first_area = 0;  // ctx.in.ival(1)
  std::vector<double> numbers;
  std::vector<std::string> words;
};

// Phases 1 and 2 in a fresh folder, with a run log open; the handlers are
// replaced by a recorder (which may do more through `also`).
struct reader_run {
  // Members are built in declaration order, so the temp folder exists before the console fixture
  // and before cwords.inp is written into it; the run log must be open before phase 2 writes its
  // headings.
  explicit reader_run(const std::string& answers, const std::string& cwords = example_cwords()) : f(answers) {
    write_file("cwords.inp", cwords);
    open_run_log(f.ctx, "analysis99.dat");
  }
  // Writes all_ini.inp and one file c1.ini, c2.ini, … per control text, with the names padded to
  // 80 characters in control_files. The word list is read first (CONTROLD_WORDS), and log_start is
  // taken after it, so phase2_log holds only what the reading of the option files wrote.
  void run(const std::string& all_ini, const std::vector<std::string>& controls = {}) {
    write_file("all_ini.inp", all_ini);
    st.rec.nm_files = static_cast<int32_t>(controls.size());
    for (std::size_t k = 0; k < controls.size(); ++k) {
      const std::string name = "c" + std::to_string(k + 1) + ".ini";
      write_file(name, controls[k]);
      st.control_files[k] = pad(name, 80);
    }
    CONTROLD_WORDS(f.ctx, st);
    const std::size_t log_start = log().size();
    option_dispatch d;
    // The recorder copies numbers and words out of ctx.in when it is called, because a table
    // handler reading on through INPUT refills the same input area.
    d.run = [this](run_context& ctx, option_state& s, const option_line& line) {
      seen x;
      x.line = line;
      x.nm_numbers = ctx.in.nm_numbers;
      x.ival_first_area = ctx.in.ival[0];
      for (int k = 0; k < ctx.in.nm_numbers; ++k) x.numbers.push_back(ctx.in.rval[static_cast<std::size_t>(k)]);
      for (int k = 0; k < ctx.in.nm_words; ++k)
        x.words.push_back(std::string(rtrim(ctx.in.words[static_cast<std::size_t>(k)])));
      lines.push_back(x);
      // `also` runs after the line is recorded, so whatever it reads from the unit never changes
      // the recorded entry.
      if (also) also(ctx, s, line);
    };
    // A stop thrown by phase 2 still leaves phase2_log filled before it is rethrown to the test.
    try {
      CONTROLD_OPTION_FILES(f.ctx, st, d);
    } catch (...) {
      phase2_log = log().substr(log_start);
      throw;
    }
    phase2_log = log().substr(log_start);
  }
  std::string log() {
    // Unit 7 is the run log; flushing it first makes the text written so far appear in the file
    // that is read back.
    if (f.ctx.run_log_open()) f.ctx.file(7).flush();
    return read_file("analysis99.dat");
  }
  temp_folder dir;
  console_fixture f;
  option_state st;
  std::vector<seen> lines;
  std::function<void(run_context&, option_state&, const option_line&)> also;
  std::string phase2_log;  // the run log written by phase 2
};

const std::string dashes(50, '-');
// The heading phase 2 writes before the lines of all_ini.inp; each option file's text then closes
// with the 50 dashes.
const std::string ini_heading = "\n>start control data from file  all_ini.inp: \n" + dashes + "\n";

// The numeric form takes the code from the number in front of ">", so the text "whatever" is
// ignored and both lines reach code 1 with the same four numbers.
TEST(OptionLines, WordFormAndNumericFormReachTheSameCode) {
  reader_run r("");
  r.run(">TIME ORIGIN: 2004 1 1 0\n1 >whatever: 2004 1 1 0\n");
  ASSERT_EQ(r.lines.size(), 2u);
  for (const auto& x : r.lines) {
    EXPECT_EQ(x.line.code, 1);
    EXPECT_THAT(x.numbers, ElementsAre(2004, 1, 1, 0));
    EXPECT_EQ(x.line.ival_first, 2004);
    EXPECT_EQ(x.line.rval_first, 2004.0);
  }
  // Only the word form is echoed: (A,1X,A) of the 80-character typed text and
  // 30 characters of the argument text (gfortran 12).
  EXPECT_EQ(r.phase2_log, ini_heading + pad(">TIME ORIGIN:", 80) + " " + pad(" 2004 1 1 0", 30) + "\n" + dashes + "\n");
}

TEST(OptionLines, TypedTextFindsTheFirstWordContainingIt) {
  struct row {
    const char* cwords;
    const char* line;
    int32_t code;
  };
  // Eighteen more words follow the two under test, so those two are never the whole list; every
  // extra code is 8151 to 8159 and none of them can be hit by the typed texts.
  const std::string more =
      ">FA: 8151\n>FB: 8152\n>FC: 8153\n>FD: 8154\n>FE: 8155\n>FF: 8156\n>FG: 8157\n>FH: 8158\n"
      ">FI: 8159\n>FJ: 8151\n>FK: 8151\n>FL: 8151\n>FM: 8151\n>FN: 8151\n>FO: 8151\n>FP: 8151\n"
      ">FQ: 8151\n>FR: 8151\n";
  // In the word list a code is written as 8000 plus the option code, so 8005 is code 5 and 8001 is
  // code 1; a code of 0 in a row means no handler may be called.
  const std::vector<row> rows = {
      {">TIME: 8005\n>TIME ORIGIN: 8001\n", ">TIME: 100", 5},
      {">TIME: 8005\n>TIME ORIGIN: 8001\n", ">TIME ORIG: 100", 1},
      {">TIME ORIGIN: 8001\n>TIME: 8005\n", ">TIME: 100", 1},    // the shorter word listed second is never found
      {">TIME ORIGIN: 8001\n>TIME: 8005\n", ">ORIGIN: 100", 0},  // text in front of the ">" must match too
      {">TIME ORIGIN: 8001\n>TIME: 8005\n", ">time origin: 100", 1},
  };
  for (const auto& rw : rows) {
    reader_run r("\n", rw.cwords + more);
    r.run(std::string(rw.line) + "\n");
    if (rw.code == 0) {
      EXPECT_THAT(r.lines, IsEmpty()) << rw.line;
    } else {
      ASSERT_EQ(r.lines.size(), 1u) << rw.line;
      EXPECT_EQ(r.lines[0].line.code, rw.code) << rw.line;
    }
  }
}

// ival_first is the first number cut to an integer (12.5 gives 12), or 1 for YES and 0 for NO when
// no number comes first; first_word is the first word padded to 40.
TEST(OptionLines, ArgumentTexts) {
  struct row {
    const char* line;
    std::vector<double> numbers;  // the reals the handler sees; empty: no handler call
    int32_t ival_first;
    std::vector<std::string> words;
  };
  const std::vector<row> rows = {
      {">TIME ORIGIN:2004 1 1 0", {1, 1, 0}, 1, {}},  // read from the first blank on: the year is lost
      {">OMIT POT3: yes", {0}, 1, {"YES"}},           // upper case; YES gives the integer 1
      {">OMIT POT3: no", {0}, 0, {"NO"}},
      {">OMIT POT3: maybe yes", {0}, 1, {"MAYBE", "YES"}},
      {">OMIT POT3:", {}, 0, {}},  // nothing after the colon: skipped
      {">OMIT POT3:    ", {}, 0, {}},
      {">TITLE: Station !A", {0}, 0, {"STATION", ">A"}},  // "!" read as ">"
      {">TIME ORIGIN: 12.5 days", {12.5}, 12, {"DAYS"}},
      {">TIME ORIGIN: 1 * 2 3", {1}, 1, {}},  // a "*" token ends the text
  };
  for (const auto& rw : rows) {
    reader_run r("");
    r.run(std::string(rw.line) + "\n");
    if (rw.numbers.empty()) {
      EXPECT_THAT(r.lines, IsEmpty()) << rw.line;
      continue;
    }
    ASSERT_EQ(r.lines.size(), 1u) << rw.line;
    EXPECT_EQ(r.lines[0].numbers, rw.numbers) << rw.line;
    EXPECT_EQ(r.lines[0].words, rw.words) << rw.line;
    EXPECT_EQ(r.lines[0].line.first_word, pad(rw.words.empty() ? "" : rw.words[0], 40)) << rw.line;
    EXPECT_EQ(r.lines[0].line.ival_first, rw.ival_first) << rw.line;
    EXPECT_EQ(r.lines[0].ival_first_area, rw.ival_first) << rw.line;
    EXPECT_EQ(r.lines[0].line.rval_first, rw.numbers[0]) << rw.line;
  }
}

// None of these lines reaches a handler or asks anything; the log holds only the heading and the
// closing dashes of all_ini.inp.
TEST(OptionLines, LinesThatAreNoOptionLines) {
  reader_run r("");
  r.run(
      "* >TIME ORIGIN: 1\n"
      "no marker on this line: 1\n"
      "!TIME ORIGIN: 5\n"  // the ">" test comes before "!" is read as ">"
      "** >TIME ORIGIN: 1\n"
      "\n");
  EXPECT_THAT(r.lines, IsEmpty());
  EXPECT_EQ(r.f.console.str(), "");
  EXPECT_EQ(r.phase2_log, ini_heading + dashes + "\n");
}

// Two blank answers cover up to two questions. Codes outside 1..160 (161, -3, and 2004 read from
// "1>TIME") ask "end 1st cw" before "something wrong 8000"; codes in range without a handler (17,
// 120, 160) ask only the second.
TEST(OptionLines, UnknownWordsAndCodesAsk) {
  struct row {
    const char* line;
    std::string console;  // all of the console output
  };
  const std::string ask = " blank to continue or xxx to stop:  ";
  const std::vector<row> rows = {
      // two leading blanks are part of the typed text (gfortran 12: (1X,2A))
      {"  >TIME ORIGIN: 2004 1 1 0", "  cw option:" + pad("  >TIME ORIGIN:", 60) + "\n  does not exist\n" + ask},
      {">NO SUCH WORD: 1", "  cw option:" + pad(">NO SUCH WORD:", 60) + "\n  does not exist\n" + ask},
      {"0 >x: 1", "  cw option:" + pad("0 >X:", 60) + "\n  does not exist\n" + ask},
      {"1>TIME ORIGIN: 2004 1 1 0", " end 1st cw:\n" + ask + " something wrong 8000:\n" + ask},  // code 2004
      {"161 >x: 1", " end 1st cw:\n" + ask + " something wrong 8000:\n" + ask},
      {"-3 >x: 1", " end 1st cw:\n" + ask + " something wrong 8000:\n" + ask},
      {"17 >x: 1", " something wrong 8000:\n" + ask},
      {"120 >x: 1", " something wrong 8000:\n" + ask},
      {"160 >x: 1", " something wrong 8000:\n" + ask},
  };
  for (const auto& rw : rows) {
    reader_run r("\n\n");
    r.run(std::string(rw.line) + "\n");
    EXPECT_THAT(r.lines, IsEmpty()) << rw.line;
    EXPECT_EQ(r.f.console.str(), rw.console) << rw.line;
  }
}

// The blank answer to the question is written to the log too, as five blanks after the prompt.
TEST(OptionLines, DoesNotExistGoesToTheRunLogToo) {
  reader_run r("\n");
  r.run(">NO SUCH WORD: 1\n");
  EXPECT_EQ(r.phase2_log, ini_heading + "  cw option:" + pad(">NO SUCH WORD:", 60) + "\n  does not exist\n" +
                              " blank to continue or xxx to stop:  " + "     \n" + dashes + "\n");
}

// Each code gets a fresh folder and reader, so one code's line cannot disturb the next; codes
// without a handler are skipped.
TEST(OptionLines, EveryCodeWithAHandlerIsDispatched) {
  for (int32_t code = 1; code <= 160; ++code) {
    if (!has_option_handler(code)) continue;
    reader_run r("");
    r.run(std::to_string(code) + " >any: 1 2\n");
    ASSERT_EQ(r.lines.size(), 1u) << code;
    EXPECT_EQ(r.lines[0].line.code, code);
  }
}

// Three cases: a word-form line without ":" warns, waits for a blank answer and is dropped while
// reading goes on; a numeric-form line without ":" stops the run after the answer; answering "co"
// there lets the reading go on, and one line reaches a handler.
TEST(OptionLines, LineWithoutColon) {
  {
    reader_run r("\n\n");
    r.run(">TIME ORIGIN 2004 1 1 0\n>TIME ORIGIN: 2000 1 1 0\n");
    ASSERT_EQ(r.lines.size(), 1u);  // the line is dropped, the next one read
    EXPECT_EQ(r.lines[0].numbers[0], 2000);
    const std::string three = " Cwords:\n" + pad(">TIME ORIGIN 2004 1 1 0", 60) + "\n missing \":\"\n";
    EXPECT_THAT(r.f.console.str(), HasSubstr(three + " blank to continue or xxx to stop:  "));
    EXPECT_THAT(r.phase2_log, HasSubstr(three));
  }
  {
    reader_run r("\n");
    EXPECT_THROW(r.run("1 >TIME ORIGIN 2004\n"), planned_stop);
    EXPECT_THAT(r.f.console.str(), ::testing::StartsWith("  cwords:\n " + pad("1 >TIME ORIGIN 2004", 60) +
                                                         "\n  has not \":\" at the end of the text-part\n"
                                                         " >the execution will stop, press \"enter\":  "));
  }
  {
    reader_run r("co\n");
    r.run("1 >TIME ORIGIN 2004\n>TIME ORIGIN: 2000 1 1 0\n");
    ASSERT_EQ(r.lines.size(), 1u);
  }
}

// c2.ini is empty yet still closes with dashes; only all_ini.inp and the last control file
// (c3.ini) get a start heading, and only the last gets the end heading, which also goes to the
// console.
TEST(OptionLines, HeadingsForAllIniAndTheLastControlFileOnly) {
  reader_run r("");
  r.run(">TIDE NAME: M2\n", {">TIDE NAME: O1\n", "", ">TIDE NAME: K1\n"});
  const std::string last = pad("c3.ini", 80);
  EXPECT_EQ(r.phase2_log, ini_heading + pad(">TIDE NAME:", 80) + " " + pad(" M2", 30) + "\n" + dashes + "\n" +
                              pad(">TIDE NAME:", 80) + " " + pad(" O1", 30) + "\n" + dashes + "\n" +  // c1.ini
                              dashes + "\n" +                                                         // c2.ini
                              ">start control data from file " + last + "\n" + dashes + "\n" + pad(">TIDE NAME:", 80) +
                              " " + pad(" K1", 30) + "\n" + dashes + "\n" + ">end control data from file " + last +
                              "\n" + dashes + "\n");
  EXPECT_EQ(r.f.console.str(), ">end control data from file " + last + "\n" + dashes + "\n");
}

// option_file is 0 for all_ini.inp and k for ck.ini; lines of all_ini.inp and of c1.ini both apply
// to data file 1, those of c2.ini to data file 2.
TEST(OptionLines, OptionFilesAndTheirDataFiles) {
  reader_run r("");
  r.run(">TIDE NAME: M2\n", {">TIDE NAME: O1\n", ">TIDE NAME: K1\n"});
  ASSERT_EQ(r.lines.size(), 3u);
  // all_ini.inp sets the values of data file 1; the control files their own.
  EXPECT_EQ(r.lines[0].line.option_file, 0);
  EXPECT_EQ(r.lines[0].line.file_index, 1);
  EXPECT_EQ(r.lines[1].line.option_file, 1);
  EXPECT_EQ(r.lines[1].line.file_index, 1);
  EXPECT_EQ(r.lines[2].line.option_file, 2);
  EXPECT_EQ(r.lines[2].line.file_index, 2);
  // All option files were opened before the first was read: consecutive units.
  EXPECT_EQ(r.lines[1].line.unit, r.lines[0].line.unit + 1);
  EXPECT_EQ(r.lines[2].line.unit, r.lines[0].line.unit + 2);
}

// A control file that does not exist is created empty rather than stopping the run; the dispatch
// has no handlers, so nothing else happens.
TEST(OptionLines, MissingControlFileIsCreatedEmpty) {
  reader_run r("");
  r.st.rec.nm_files = 1;
  r.st.control_files[0] = pad("missing.ini", 80);
  write_file("all_ini.inp", "");
  CONTROLD_WORDS(r.f.ctx, r.st);
  CONTROLD_OPTION_FILES(r.f.ctx, r.st, option_dispatch{});
  EXPECT_TRUE(std::filesystem::exists("missing.ini"));
  EXPECT_EQ(read_file("missing.ini"), "");
}

TEST(OptionLines, TableOptionsReadOnFromTheSameFile) {
  // A table handler reads the lines after its option line up to "end"; they
  // never pass the recognition.  A table ended by the end of the file ends
  // that option file.
  reader_run r("");
  std::vector<std::string> rows;
  r.also = [&rows](run_context& ctx, option_state&, const option_line& line) {
    if (line.code != 49) return;
    for (;;) {
      if (INPUT(ctx, line.unit) == end_of_input) return;
      if (starts_with(ctx.in.line, "end")) return;
      rows.push_back(std::string(rtrim(ctx.in.line)));
    }
  };
  // In all_ini.inp the table takes ">TIDE NAME: ROW" as a row and stops at "end", so M2 is the
  // next recorded line; in c1.ini the end of the file ends the table, and O1 comes from c2.ini,
  // giving the order 49, M2, 49, O1.
  r.run(">W-NOISE-WEIGHTS: 1\n1 2 3 4 5 6 0.8\n>TIDE NAME: ROW\nend\n>TIDE NAME: M2\n",
        {">W-NOISE-WEIGHTS: 1\n7 7 7 7 7 7 0.5\n", ">TIDE NAME: O1\n"});
  EXPECT_THAT(rows, ElementsAre("1 2 3 4 5 6 0.8", ">TIDE NAME: ROW", "7 7 7 7 7 7 0.5"));
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[1].words, std::vector<std::string>{"M2"});
  EXPECT_EQ(r.lines[2].line.code, 49);
  EXPECT_EQ(r.lines[3].words, std::vector<std::string>{"O1"});
}

// TEPOCH throws for 1700; phase 2 reports the line, asks once (answered by the blank) and goes on,
// so t_origin stays at -9.0e9, as no other line sets it.
TEST(OptionLines, DateOutsideTheCalendarDropsTheLine) {
  reader_run r("\n");
  r.also = [](run_context& ctx, option_state& s, const option_line& line) {
    TEPOCH(ctx, s.com.t_origin, line.first_word);
  };
  r.run(">TIME ORIGIN: 1700 1 1 0\n");
  EXPECT_EQ(r.st.com.t_origin, -9.0e9);
  EXPECT_THAT(r.f.console.str(), HasSubstr(" date outside the calendar, the option line has no effect:\n"
                                           " >TIME ORIGIN: 1700 1 1 0\n"));
  EXPECT_THAT(r.f.console.str(), HasSubstr(" blank to continue or xxx to stop:  "));
}

// No dispatch is passed, so the real handlers run. TILT in all_ini.inp gives data file 1 the kind
// 2 while file 2 keeps 1; c0.ini can set file 1 again (EXTH, 4) and c1.ini sets file 2 (OCEA, 8).
TEST(OptionLines, RealHandlersSetTheValuesOfTheirDataFile) {
  // The data kind given in all_ini.inp applies to data file 1, and the first
  // control file can set it again.
  struct row {
    const char* all_ini;
    std::vector<std::string> controls;
    double kind1, kind2;
  };
  const std::vector<row> rows = {
      {">STATION COMPONENT: TILT\n", {"", ""}, 2, 1},
      {">STATION COMPONENT: TILT\n", {">STATION COMPONENT: EXTH\n", ">STATION COMPONENT: OCEA\n"}, 4, 8},
  };
  for (const auto& rw : rows) {
    temp_folder dir;
    console_fixture f;
    write_file("cwords.inp", example_cwords());
    write_file("all_ini.inp", rw.all_ini);
    option_state st;
    st.rec.nm_files = 2;
    for (std::size_t k = 0; k < 2; ++k) {
      write_file("c" + std::to_string(k) + ".ini", rw.controls[k]);
      st.control_files[k] = pad("c" + std::to_string(k) + ".ini", 80);
    }
    open_run_log(f.ctx, "analysis99.dat");
    CONTROLD_WORDS(f.ctx, st);
    CONTROLD_OPTION_FILES(f.ctx, st);
    EXPECT_EQ(st.rec.station(1, station_table::kind), rw.kind1);
    EXPECT_EQ(st.rec.station(2, station_table::kind), rw.kind2);
  }
}

// ---------------------------------------------------------------------------
// TEPOCH, the epoch an option line states.

TEST(Tepoch, EpochOfTheArgumentText) {
  struct row {
    const char* argument;
    double thr;  // expected; hours since 1900-01-01 from Python datetime
  };
  // A duration is stored as -9.0e9 minus its hours: 12.5 days are 300 hours, 2 years 17532 hours
  // (2 × 8766), and a bare number is taken as hours; a calendar date gives hours since 1900-01-01,
  // so 1995 7 1 12 gives 837108.
  const std::vector<row> rows = {
      {" 12.5 DAYS", -9.0e9 - 300.0},
      {" 2 YEARS", -9.0e9 - 17532.0},
      {" 48", -9.0e9 - 48.0},
      {" 1995 7 1 12", 837108.0},
      {" 1995 7 1 12 30", 837108.0},  // minute and second are 0
      {" 1900 1 1", 0.0},
      {" WORDS ONLY", 123.0},  // no number: unchanged
  };
  for (const auto& r : rows) {
    console_fixture f;
    // The argument is padded to the 130-character input line; INPUT with unit 0 splits the line
    // already placed in ctx.in.line into words and numbers.
    f.ctx.in.line = pad(r.argument, 130);
    INPUT(f.ctx, 0);
    double thr = 123.0;
    TEPOCH(f.ctx, thr, f.ctx.in.word1);
    EXPECT_DOUBLE_EQ(thr, r.thr) << r.argument;
  }
}

TEST(Tepoch, DateOutsideTheCalendarLeavesTheEpoch) {
  console_fixture f;
  f.ctx.in.line = pad(" 1700 1 1 0", 130);
  INPUT(f.ctx, 0);
  double thr = 5.0;
  // On a date outside the calendar TEPOCH throws before assigning, so the epoch keeps its earlier
  // value 5.0.
  EXPECT_THROW(TEPOCH(f.ctx, thr, f.ctx.in.word1), date_range_error);
  EXPECT_EQ(thr, 5.0);
}

}  // namespace
}  // namespace qor

// The control-word list: cwords.inp, its three listings, LETTERS, and the
// list the program ships in example/cwords.inp.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/controld.hpp"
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

// Tests the phase that reads the control-word list cwords.inp into option_state. Each test writes
// a list into a fresh temporary folder, opens a run log and calls CONTROLD_WORDS. It then checks
// the word and code tables, the console dialogue, and the three listings written beside the list.
// words_run holds the folder, the console fixture (whose keyboard holds the typed answers) and the
// state. ExampleWords instead loads the list shipped in the source tree and looks words up with
// find_control_word, the lookup the option reader uses. A stop question answered with Enter throws
// planned_stop, while "co" carries on.
const std::string date = " 14.12.2026, 09h 05m 07sec";  // the fixed clock of the fixture

// n words ">FILLER-A:" ... with codes 8151 ... (no word contains another).
std::string fillers(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    // The tag is two letters: the first cycles A to Z with k % 26 and the second counts k / 26. So
    // k = 0 gives "AA", k = 1 gives "BA" and k = 26 gives "AB", and the tags stay distinct up to
    // 676 words.
    const std::string tag =
        std::string(1, static_cast<char>('A' + k % 26)) + std::string(1, static_cast<char>('A' + k / 26));
    // The numbers cycle through 8151 to 8159. The table keeps the number less 8000, so FILLER-AA
    // is listed with code 151.
    s += ">FILLER-" + tag + ": " + std::to_string(8151 + k % 9) + "\n";
  }
  return s;
}

// Phase 1 in a fresh folder, with a run log open.
struct words_run {
  // An empty list text writes no cwords.inp, so the run meets a missing list. The answers become
  // the keyboard of the console fixture, and the run log is analysis99.dat in the fresh folder.
  explicit words_run(const std::string& cwords, const std::string& answers = "") : f(answers) {
    if (!cwords.empty()) write_file("cwords.inp", cwords);
    open_run_log(f.ctx, "analysis99.dat");
  }
  void run() { CONTROLD_WORDS(f.ctx, st); }
  // close_all ends every file of the context, so the listings and the run log are complete on disk
  // before they are read back. Later calls only read.
  std::vector<std::string> file(const std::string& name) {
    f.ctx.close_all();
    return lines_of(read_file(name));
  }
  // Declared before f and st, so the folder is made before the fixture and outlives it.
  temp_folder dir;
  console_fixture f;
  option_state st;
};

TEST(ControlWords, LettersConvertsWithItsTwoAlphabets) {
  struct row {
    const char* text;
    int n;
    const char* converted;
  };
  // A negative count lowers the letters a to z and turns '>' into '!'. A positive count raises
  // them and turns '!' into '>'. Only the first count characters change: "abc" with 2 gives "ABc".
  // A count longer than the text changes all of it, and blanks, digits, '_' and '{' stay as they
  // are.
  const std::vector<row> rows = {
      {"ABC>x", -20, "abc!x"},
      {"a!b_c", 5, "A>B_C"},
      {"abc", 2, "ABc"},
      {"z 9!_{", 6, "Z 9>_{"},
      {"\xe4"
       "a",
       2,
       "\xe4"
       "A"},  // no locale: only a to z change
  };
  for (const auto& r : rows) {
    std::string t = r.text;
    int n = r.n;
    LETTERS(t, n);
    EXPECT_EQ(t, r.converted) << r.text;
    // Any count other than 0 comes back unchanged.
    EXPECT_EQ(n, r.n);
  }
  // 140 characters with a count of 0: the first 130 are raised, the last 10 stay lower case, and
  // 130 is written back into n.
  std::string t(140, 'a');
  int n = 0;
  LETTERS(t, n);
  EXPECT_EQ(n, 130);  // 0 means 130, stored back
  EXPECT_EQ(t, std::string(130, 'A') + std::string(10, 'a'));
}

TEST(ControlWords, ListingsOfTheWords) {
  const std::string long_word = ">A-VERY-LONG-CONTROL-WORD-OF-MORE-THAN-FORTY:";
  // Only three words come from the head of the list. The star lines, the line that starts with a
  // blank, a letter or a digit, and the ">TWO:" inside a star line give none. The '!' line becomes
  // ">TIME ORIGIN:" through the '!'-to-'>' change and upper case. ">NONUMBER:" has no number and
  // so gets 0 less 8000, that is -8000. With the 17 fillers this gives the 20 words.
  words_run w(
      "* a comment line\n"
      "!time origin: 8001 relative times\n"
      "*** heading of the first group\n" +
      long_word + "  8005\n" +
      ">NONUMBER: no number\n"
      " >BLANKSTART: 8002\n"
      "x>LETTER: 8003\n"
      "5>DIGIT: 8004\n"
      "** two stars >TWO: 8006\n"
      "\n" +
      fillers(17));
  w.run();
  EXPECT_EQ(w.st.nmoptions, 20);
  EXPECT_EQ(w.st.word_table[0], pad(">TIME ORIGIN:", 65));
  EXPECT_EQ(w.st.code_table[0], 1);
  EXPECT_EQ(w.st.word_table[1], pad(long_word, 65));
  EXPECT_EQ(w.st.code_table[1], 5);
  EXPECT_EQ(w.st.word_table[2], pad(">NONUMBER:", 65));
  EXPECT_EQ(w.st.code_table[2], -8000);
  EXPECT_EQ(w.st.word_table[3], pad(">FILLER-AA:", 65));

  // Expected lines written by gfortran 12 with the same layouts:
  // (A,I6) of a 40-character word and 8001, (I3.3,2X,A) of 1 and -8000.
  const std::string heading = pad("*** heading of the first group", 60);
  // options_out.dat pads each word to 40 columns before its number in six columns. The long word
  // runs past 40 and gets no padding. -8000 is listed as its number 0.
  const auto options = w.file("options_out.dat");
  ASSERT_GE(options.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(options.begin(), options.begin() + 5),
              ElementsAre("options copied from cwords.inp" + date, ">TIME ORIGIN:                             8001",
                          heading, long_word + "  8005", pad(">NONUMBER:", 40) + "     0"));
  // cwords_out.dat gives each code in three digits with leading zeros before the word. -8000 does
  // not fit three digits and shows as "***". The "*** " heading line is copied padded to 60 in all
  // three listings.
  const auto out = w.file("cwords_out.dat");
  EXPECT_THAT(std::vector<std::string>(out.begin(), out.begin() + 6),
              ElementsAre("cotrol words statements (cwords) in cwords.out" + date, "001  >TIME ORIGIN:", heading,
                          "005  " + long_word, "***  >NONUMBER:", "151  >FILLER-AA:"));
  // cwords_old.dat puts the number in six columns right after the trimmed word.
  const auto old = w.file("cwords_old.dat");
  EXPECT_THAT(std::vector<std::string>(old.begin(), old.begin() + 5),
              ElementsAre("cotrol words statements (cwords) in cwords.old" + date, ">TIME ORIGIN:  8001", heading,
                          long_word + "  8005", ">NONUMBER:     0"));
  // Title, one heading and the 20 words.
  EXPECT_EQ(out.size(), 1u + 1u + 20u);
  EXPECT_THAT(w.file("analysis99.dat"), ElementsAre("input_controld: 00", ">input from cwords.inp, time:   0.000 sec.",
                                                    ">end input from cwords.inp, time:   0.000 sec."));
}

TEST(ControlWords, SourceSwitchIsAlwaysSetBackToTheOldList) {
  words_run w(fillers(20));
  // Whatever value is set beforehand, the run leaves 0, and the run log already shows the 0.
  w.st.input_controld = 2;
  w.run();
  EXPECT_EQ(w.st.input_controld, 0);
  EXPECT_EQ(w.file("analysis99.dat")[0], "input_controld: 00");
}

TEST(ControlWords, WordWithoutColonAndBlank) {
  // The colon of ">TIME:ORIGIN" is followed by a letter, not a blank, so the word has no ": "
  // ending.
  const std::string list = ">TIME:ORIGIN 8001\n" + fillers(20);
  {
    words_run w(list, "\n");  // Enter ends the run at the stop question
    EXPECT_THROW(w.run(), planned_stop);
    EXPECT_THAT(w.f.console.str(),
                HasSubstr(" missing \": \" at the end of the control word:\n" + pad(">TIME:ORIGIN 8001", 60) +
                          "\n  due to missing 2 points:\n"
                          " >the execution will stop, press \"enter\":  "));
  }
  {
    words_run w(list, "co\n");  // "co" goes on without the word
    w.run();
    EXPECT_EQ(w.st.nmoptions, 20);
    // The refused word takes no entry, so the fillers begin at entry 1.
    EXPECT_EQ(w.st.word_table[0], pad(">FILLER-AA:", 65));
  }
}

// An option number whose code (the number less 8000) would not be a 32-bit
// integer: the line, the number and the word are named, the question is
// asked and the word is left out; the next words are read.
TEST(ControlWords, OptionNumberWithoutACode) {
  // -2147483648 less 8000 lies below the 32-bit range. The Enter answer here is the continue
  // question, not a stop, so the run goes on.
  words_run w(">BAD NUMBER: -2147483648\n" + fillers(20), "\n");
  w.run();
  EXPECT_EQ(w.st.nmoptions, 20);
  EXPECT_EQ(w.st.word_table[0], pad(">FILLER-AA:", 65));
  const std::string msg =
      "cwords.inp, line 1: the option number -2147483648 of >BAD NUMBER: gives no option code, the control word is "
      "left out";
  EXPECT_THAT(w.f.console.str(), HasSubstr(" " + msg + "\n blank to continue or xxx to stop:  "));
  EXPECT_THAT(w.file("analysis99.dat"), ::testing::Contains(msg));
}

TEST(ControlWords, AtMostTwoHundredWords) {
  std::string list;
  // Each word carries a closing "X", so ">W1X:" is not contained in ">W10X:".
  for (int k = 0; k < 203; ++k) list += ">W" + std::to_string(k) + "X: 8001\n";
  {
    words_run w(list, "\n");
    EXPECT_THROW(w.run(), planned_stop);
    EXPECT_THAT(w.f.console.str(), HasSubstr(" stop number of options is > :   200\n"
                                             " >the execution will stop, press \"enter\":  "));
  }
  {
    words_run w(list, "co\n");
    w.run();
    EXPECT_EQ(w.st.nmoptions, 200);
    // Entry 200 holds ">W199X:", the 200th line; the three words past the limit are dropped.
    EXPECT_EQ(w.st.word_table[199], pad(">W199X:", 65));
    EXPECT_EQ(w.file("cwords_out.dat").size(), 201u);  // title and 200 words
  }
}

TEST(ControlWords, FewerThanTwentyWordsStop) {
  struct row {
    std::string list;  // "-": no cwords.inp
    const char* answer;
    int32_t nmoptions;
    bool stops;
  };
  const std::vector<row> rows = {
      {fillers(19), "\n", 19, true},
      {fillers(19), "co\n", 19, false},
      {"-", "\n", 0, true},
      {fillers(20), "", 20, false},
  };
  for (const auto& r : rows) {
    words_run w(r.list == "-" ? "" : r.list, r.answer);
    if (r.stops) {
      EXPECT_THROW(w.run(), planned_stop);
    } else {
      w.run();
    }
    EXPECT_EQ(w.st.nmoptions, r.nmoptions);
    if (r.nmoptions < 20) {
      // The count is printed in six columns after the colon, as "%6d" gives it.
      char expected[96];
      std::snprintf(expected, sizeof expected, " stop something wrong, nmoptions:%6d\n >the execution will stop",
                    r.nmoptions);
      EXPECT_THAT(w.f.console.str(), HasSubstr(expected));
    }
    EXPECT_TRUE(std::filesystem::exists("cwords.inp"));  // a missing list is created empty
  }
}

// ---------------------------------------------------------------------------
// The list shipped with the program.

class ExampleWords : public ::testing::Test {
 protected:
  void SetUp() override {
    // QOR_SOURCE_DIR points at the source tree, so the test reads the list the program ships
    // rather than a written one.
    write_file("cwords.inp", read_file(std::string(QOR_SOURCE_DIR) + "/example/cwords.inp"));
    open_run_log(f.ctx, "analysis99.dat");
    CONTROLD_WORDS(f.ctx, st);
  }
  // Entry of the word that the typed text finds, with its code.
  int32_t code_of(const std::string& typed) {
    // The result is the 1-based entry number, or 0 when no word matches. 0 maps to code 0 here,
    // which no handler uses.
    const int32_t k = find_control_word(st, typed);
    return k == 0 ? 0 : st.code_table[static_cast<std::size_t>(k - 1)];
  }
  temp_folder dir;
  console_fixture f;
  option_state st;
};

TEST_F(ExampleWords, EveryCodeWithAHandlerHasOneWord) {
  // Sized 161 so that a code indexes its own counter, from 1 to 160; counter 0 stays unused.
  std::array<int, 161> count{};
  for (int32_t k = 0; k < st.nmoptions; ++k) {
    const int32_t code = st.code_table[static_cast<std::size_t>(k)];
    ASSERT_TRUE(code >= 1 && code <= 160) << st.word_table[static_cast<std::size_t>(k)];
    ++count[static_cast<std::size_t>(code)];
  }
  for (int32_t code = 1; code <= 160; ++code)
    EXPECT_EQ(count[static_cast<std::size_t>(code)], has_option_handler(code) ? 1 : 0) << "code " << code;
}

TEST_F(ExampleWords, EveryWordFindsItself) {
  // The option reader takes the first word that contains the typed text, so
  // no word may contain a word listed after it.
  for (int32_t k = 1; k <= st.nmoptions; ++k) {
    // rtrim removes the padding to 65, so the text typed is the word without its colon.
    const std::string word(rtrim(st.word_table[static_cast<std::size_t>(k - 1)]));
    ASSERT_EQ(word.back(), ':');
    EXPECT_EQ(find_control_word(st, word.substr(0, word.size() - 1)), k) << word;
  }
}

TEST_F(ExampleWords, WordsThatMessagesName) {
  struct row {
    const char* word;  // as the messages name it
    int32_t code;
  };
  // Short texts such as ">MCHTV-" and ">TV-" find the first word that contains them. So these rows
  // fix which word of each family comes first in the shipped list.
  const std::vector<row> rows = {
      {">TIME ORIGIN", 1},
      {">D-FORMAT", 2},
      {">D-WITH-INTERVAL-WEIGHTS", 12},
      {">ELIMINATE INT.", 23},
      {">E-NM-ITERATIONS", 26},
      {">F-TWINDOW", 41},
      {">F-HIGHEST-FREQ", 45},
      {">TIDE NAME", 102},
      {">PREDICT INTERVAL", 116},
      {">W-SIGMA-PARAM", 118},
      {">TV-SEGMENTS (DAYS)", 121},
      {">NON-TIDAL FREQUENCY INTERVAL", 137},
      {">Z-K-DEGREE-POLYN", 141},
      {">COMPARE QOR", 105},
      {">COMPARE ETERNA", 106},
      {">MCHTV-", 86},
      {">TV-", 121},
  };
  for (const auto& r : rows) EXPECT_EQ(code_of(r.word), r.code) << r.word;
  // The full words, as the listings show them.
  for (const char* w : {">TIME ORIGIN:", ">D-FORMAT:", ">D-WITH-INTERVAL-WEIGHTS:", ">E-NM-ITERATIONS:", ">F-TWINDOW:",
                        ">F-HIGHEST-FREQ:", ">TIDE NAME:", ">PREDICT INTERVAL:", ">W-SIGMA-PARAM:",
                        ">TV-SEGMENTS (DAYS):", ">NON-TIDAL FREQUENCY INTERVAL:", ">Z-K-DEGREE-POLYN:"}) {
    // The colon is cut before the lookup. The found entry must then equal the full word padded to
    // 65, so the lookup lands on that word and no longer one.
    const int32_t k = find_control_word(st, std::string(w).substr(0, std::string(w).size() - 1));
    ASSERT_GT(k, 0) << w;
    EXPECT_EQ(st.word_table[static_cast<std::size_t>(k - 1)], pad(w, 65));
  }
  // The families of the regression-segment and time-variation options.
  for (int32_t code : {86, 87, 89, 90}) {
    int32_t k = 0;
    while (st.code_table[static_cast<std::size_t>(k)] != code) ++k;
    EXPECT_TRUE(starts_with(st.word_table[static_cast<std::size_t>(k)], ">MCHTV-")) << code;
  }
  for (int32_t code : {121, 122}) {
    int32_t k = 0;
    while (st.code_table[static_cast<std::size_t>(k)] != code) ++k;
    EXPECT_TRUE(starts_with(st.word_table[static_cast<std::size_t>(k)], ">TV-")) << code;
  }
}

TEST_F(ExampleWords, ListHasNoStopQuestion) {
  // Any question, such as a stop for fewer than 20 or more than 200 words, would leave text on the
  // console.
  EXPECT_EQ(f.console.str(), "");
  EXPECT_GE(st.nmoptions, 20);
  EXPECT_LE(st.nmoptions, 200);
}

}  // namespace
}  // namespace qor

// Labelled prints, the continue/stop dialogue, prompts, dated titles and the
// run clock.

#include "shared/prints.hpp"

#include <gtest/gtest.h>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;

// A console fixture with a run log in a temporary folder.
struct logged : console_fixture {
  // Opens the run log as unit 7, the unit that log() flushes. The file name is passed
  // blank-padded, as in the other calls to OPEN.
  explicit logged(const std::string& answers = "") : console_fixture(answers) { open_run_log(ctx, "run.dat "); }
  std::string log() {
    // Without the flush, lines still buffered in unit 7 would be missing from what read_file
    // returns.
    ctx.file(7).flush();
    return read_file("run.dat");
  }
  temp_folder dir;
};

// A fresh fixture per row keeps the console and log texts down to the single print. A null log
// expectation means the log must match the console text exactly.
TEST(Prints, LabelsAndValues) {
  struct row {
    const char* label;
    void (*print)(run_context&, std::string_view);
    const char* console;  // expected console text (gfortran layouts)
    const char* log;
  };
  // A leading '7' in a label writes only to the run log and drops the 7. Text after the first
  // colon is dropped. 1e12 does not fit its field, so it prints as asterisks.
  const row rows[] = {
      {"nmdata:", [](run_context& c, std::string_view l) { GPI(c, l, 42); }, " nmdata:    42\n", " nmdata:    42\n"},
      {"7nmdata:", [](run_context& c, std::string_view l) { GPI(c, l, 42); }, "", " nmdata:    42\n"},
      {"a: b: c", [](run_context& c, std::string_view l) { GPI(c, l, 1); }, " a:     1\n", " a:     1\n"},
      {"x:", [](run_context& c, std::string_view l) { GPR(c, l, 1e12); }, " x:****************\n", nullptr},
      {"x:", [](run_context& c, std::string_view l) { GPR(c, l, -0.00001); }, " x:         -0.0000\n", nullptr},
      {"p:", [](run_context& c, std::string_view l) { GPI2(c, l, 1, -2); }, " p:        1       -2\n", nullptr},
      {"p:", [](run_context& c, std::string_view l) { GPI3(c, l, 1, 2, 3); }, " p:      1      2      3\n", nullptr},
      {"p:", [](run_context& c, std::string_view l) { GPIR(c, l, 7, 2.5); }, " p:     7          2.5000\n", nullptr},
      {"p:", [](run_context& c, std::string_view l) { GPIR2(c, l, 7, 2.5, -1.0); },
       " p:     7          2.5000         -1.0000\n", nullptr},
      {"p:", [](run_context& c, std::string_view l) { GPR2(c, l, 0.5, 1.0); }, " p:          0.5000          1.0000\n",
       nullptr},
      {"title only: more", [](run_context& c, std::string_view l) { GPT(c, l); }, " title only:\n", nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    logged f;
    r.print(f.ctx, r.label);
    EXPECT_EQ(f.console.str(), r.console);
    EXPECT_EQ(f.log(), r.log ? r.log : r.console);
  }
}

// Without a colon, GPI keeps the label and pads it to 80 characters (3 + 77) before the six-wide
// number field. GPT pads the same label only to 72 (3 + 69).
TEST(Prints, LabelWithoutColonIsUsedToItsEightiethCharacter) {
  console_fixture f;
  GPI(f.ctx, "abc", 5);
  EXPECT_EQ(f.console.str(), " abc" + std::string(77, ' ') + "     5\n");
  console_fixture g;
  GPT(g.ctx, "abc");
  EXPECT_EQ(g.console.str(), " abc" + std::string(69, ' ') + "\n");
}

// goes_on is true when STG returns and false when it throws planned_stop.
struct stg_case {
  const char* label;
  const char* answer;
  bool goes_on;
  const char* console;  // console text before the question
  const char* log;      // run log before the stop line
};

// A label starting with "stop" asks the stop question, and only "co" or "cont" within the first
// five answer characters lets the run go on. Any other label asks the ordinary question, where a
// non-blank answer in those five characters stops the run. The log keeps the answer padded or cut
// to five characters, e.g. "continue" becomes "conti".
TEST(Stg, LabelsAndAnswers) {
  const std::string ask = " blank to continue or xxx to stop:  ";
  const std::string stop_ask = " >the execution will stop, press \"enter\":  ";
  const std::string stop_line = " stop execution, time used:          0.0000\n";
  const stg_case cases[] = {
      {"stop:", "", false, "", ""},
      {"stop:", "co", true, "", ""},
      {"stop:", "cont", true, "", ""},
      {"stop:", "yes", false, "", ""},
      {"stop:", "   co", true, "", ""},
      {"stop:", "    co", false, "", ""},  // only the first 5 characters count
      {"stop in open:", "co", true, "  in open:\n", " in open:\n"},
      {"stop in open:", "", false, "  in open:\n", " in open:\n"},
      {"ordinary label: more", "", true, " ordinary label:\n",
       "ordinary label:\n blank to continue or xxx to stop:       \n"},
      {"ordinary label:", "x", false, " ordinary label:\n",
       "ordinary label:\n blank to continue or xxx to stop:  x    \n"},
      {"ordinary label:", "co", false, " ordinary label:\n",  // "co" only continues the stop form
       "ordinary label:\n blank to continue or xxx to stop:  co   \n"},
      {"ordinary label:", "continue", false, " ordinary label:\n",
       "ordinary label:\n blank to continue or xxx to stop:  conti\n"},
      {"ordinary label:", "     x", true, " ordinary label:\n",
       "ordinary label:\n blank to continue or xxx to stop:       \n"},
      {"no colon here", "", true, "", " blank to continue or xxx to stop:       \n"},
      {":", "", true, "", " blank to continue or xxx to stop:       \n"},
      // the 7 rule does not apply to the dialogue
      {"7log only:", "", true, " 7log only:\n", "7log only:\n blank to continue or xxx to stop:       \n"},
  };
  // Each case gets its own keyboard with exactly one answer line.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " / " + c.answer);
    logged f(std::string(c.answer) + "\n");
    bool went_on = true;
    try {
      STG(f.ctx, c.label);
    } catch (const planned_stop& s) {
      went_on = false;
      // A stop asked for by the user ends with status 0.
      EXPECT_EQ(s.status, 0);
    }
    EXPECT_EQ(went_on, c.goes_on);
    // rfind at position 0 is a prefix test, matching the rule STG uses to choose the stop form.
    const bool stop_form = std::string(c.label).rfind("stop", 0) == 0;
    // The stop line follows the question on the console only when the run stops.
    EXPECT_EQ(f.console.str(), std::string(c.console) + (stop_form ? stop_ask : ask) + (went_on ? "" : stop_line));
    EXPECT_EQ(f.log(), std::string(c.log) + (went_on ? "" : stop_line));
  }
}

// Even with a "stop" label, STGPI prints the label with its value and then the ordinary question.
TEST(Stg, StgpiAsksTheOrdinaryQuestionEvenWithAStopLabel) {
  console_fixture f("\n");
  STGPI(f.ctx, "stop here:", 3);
  EXPECT_EQ(f.console.str(), " stop here:     3\n blank to continue or xxx to stop:  ");
}

// An empty keyboard gives STG no answer line, which must raise io_error rather than count as a
// blank answer.
TEST(Stg, EndOfKeyboardInputIsARunTimeError) {
  console_fixture f("");
  EXPECT_THROW(STG(f.ctx, "x:"), io_error);
}

// The question shows the label without its colon and with the current value as default. A blank or
// unreadable answer keeps the default and writes nothing to the log. Only an accepted value is
// logged with the label.
TEST(Ginpar, DefaultsAndAnswers) {
  struct row {
    const char* answer;
    int32_t value;
    bool logged;
  };
  // "nn 9" starts with text that is not a number, so 3 stays even though a 9 follows.
  const row rows[] = {{"", 3, false}, {"7", 7, true}, {"nn 9", 3, false}, {"abc", 3, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.answer);
    logged f(std::string(r.answer) + "\n");
    int32_t v = 3;
    GINPAR(f.ctx, "nr of groups:", v);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(f.console.str(), " nr of groups, blank=   3:   ");
    EXPECT_EQ(f.log(), r.logged ? "nr of groups:      7\n" : "");
  }
  // The real variant shows its default with three decimals, 1.000, and logs 2.500.
  logged f("2.5\n");
  double x = 1.0;
  GINPARR(f.ctx, "factor:", x);
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(f.console.str(), " factor, blank=   1.000:  ");
  EXPECT_EQ(f.log(), "factor:      2.500\n");
}

// TEXT_DATE writes the label up to its first colon, then the stamp. When the colon sits at column
// 80 or later, the title is cut at its first blank instead.
TEST(Dates, TitleLines) {
  const std::string stamp = " 14.12.2026, 09h 05m 07sec\n";
  const std::string dots67(67, '.');
  struct row {
    std::string label;
    std::string line;  // the line without the date
  };
  const row rows[] = {
      {"output in qor format:", "output in qor format"},
      {"no_colon label", "no_colon"},
      {"a: b: c", "a"},
      {"c:\\data\\rec.dat", "c"},                               // a drive letter is all that is left of a path
      {":lead", ""},                                              // a colon in column 1
      {"title words" + dots67 + ":", "title words" + dots67},    // colon in column 79
      {"title words" + dots67 + ".:", "title"},                   // colon in column 80: up to the first blank
      {"title words" + dots67 + ". more:", "title"},              // colon past column 80: none
      {"7seven:", "7seven"},                                      // no 7 rule for dated titles
  };
  // Each row gets a fresh log, so the log holds exactly one dated line.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    logged f;
    TEXT_DATE(f.ctx, r.label, 7);
    EXPECT_EQ(f.log(), r.line + stamp);
  }
  logged f;
  // PRINTDATE writes the stamp alone. TEXT_DATE to unit 6 puts the line on the console without the
  // leading blank that the labelled prints add.
  PRINTDATE(f.ctx, 7);
  TEXT_DATE(f.ctx, "on the console:", 6);
  EXPECT_EQ(f.log(), stamp);
  EXPECT_EQ(f.console.str(), "on the console" + stamp);
}

// Unit 7 writes the progress line to the log only. Unit 6 writes it to the log and to the console
// with a leading blank. Units 0 and -1 write nothing.
TEST(Clock, ProgressLineLabels) {
  struct row {
    const char* label;
    int32_t unit;
    const char* log;
    const char* console;
  };
  const row rows[] = {
      {">start data input:", 7, ">start data input, time:   0.000 sec.\n", ""},
      {">start data input:", 6, ">start data input, time:   0.000 sec.\n", " >start data input, time:   0.000 sec.\n"},
      {">start data input:", 0, "", ""},
      {">start data input:", -1, "", ""},
      {"a: b:", 7, "a, time:   0.000 sec.\n", ""},
      {"no colon", 7, ", time:   0.000 sec.\n", ""},
      {":lead rest: x", 7, ":lead , time:   0.000 sec.\n", ""},  // a leading colon: up to the first blank
      {"7seven:", 6, "7seven, time:   0.000 sec.\n", " 7seven, time:   0.000 sec.\n"},
  };
  // A fresh log per row, with t starting at zero so the first counted call starts the clock.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.label) + " / " + std::to_string(r.unit));
    logged f;
    double t = 0.0;
    TIMESEC(f.ctx, r.label, t, r.unit);
    EXPECT_EQ(f.log(), r.log);
    EXPECT_EQ(f.console.str(), r.console);
  }
}

// Traced: once the clock has moved 10 s, a call with t = -4 returns 6 (10 - 4). The next call,
// with no clock movement and t = 6, still returns 6.
TEST(Clock, NegativeTimesAndEarlyPauses) {
  console_fixture f;
  double t = 0.0;
  TIMESEC(f.ctx, " pause:", t, 0);  // before the clock starts: ignored, nothing counted
  EXPECT_EQ(f.ctx.run_clock.nm_calls, 0);
  t = -4.0;
  TIMESEC(f.ctx, "first:", t, 0);  // the first counted call starts the clock; its t is not used
  EXPECT_EQ(t, 0.0);
  f.clock->seconds += 10.0;
  t = -4.0;
  TIMESEC(f.ctx, "later:", t, 0);
  EXPECT_DOUBLE_EQ(t, 6.0);
  TIMESEC(f.ctx, "again:", t, 0);  // a positive t on entry changes nothing
  EXPECT_DOUBLE_EQ(t, 6.0);
}

// TPAUSE 1 and 2 mark the start and end of a keyboard wait. The clock starts only at the first
// counted TIMESEC, so the 5 s before it never count.
TEST(Clock, ProgressLinesExcludeKeyboardWaits) {
  logged f("\n\n");
  double t = 0.0;
  TPAUSE(f.ctx, 1);  // a pause before the clock starts is ignored
  f.clock->seconds += 5.0;
  TPAUSE(f.ctx, 2);
  TIMESEC(f.ctx, ">start data input:", t, 7);
  EXPECT_EQ(t, 0.0);
  f.clock->seconds += 1.25;
  // Ten seconds between the pause marks do not count.
  TPAUSE(f.ctx, 1);
  f.clock->seconds += 10.0;
  TPAUSE(f.ctx, 2);
  TIMESEC(f.ctx, ">next step:", t, 6);
  // Counted: 1.25 s. The 10 s between the pause marks are left out.
  EXPECT_DOUBLE_EQ(t, 1.25);
  double silent = 0.0;
  // With t = 0 on entry, the call returns the same 1.25 s total, and unit 0 keeps it out of both
  // texts.
  TIMESEC(f.ctx, "quiet:", silent, 0);
  EXPECT_DOUBLE_EQ(silent, 1.25);
  EXPECT_EQ(f.log(), ">start data input, time:   0.000 sec.\n>next step, time:   1.250 sec.\n");
  EXPECT_EQ(f.console.str(), " >next step, time:   1.250 sec.\n");
}

// A keyboard whose user takes ten seconds to answer each question.
class slow_keyboard : public std::streambuf {
 public:
  // Each answer line costs ten seconds on the shared fake clock when it is read.
  slow_keyboard(std::string answers, test::fake_clock& clock) : answers_(std::move(answers)), clock_(clock) {}

 protected:
  // Every refill hands out one line and advances the clock. At the end of the answers, reads get
  // end of file.
  int_type underflow() override {
    if (pos_ >= answers_.size()) return traits_type::eof();
    clock_.seconds += 10.0;
    const std::size_t end = answers_.find('\n', pos_);
    // The slice includes its '\n'. A last line without one runs to the end of the answers.
    const std::size_t n = (end == std::string::npos ? answers_.size() : end + 1) - pos_;
    // The get area points into answers_ without a copy, so answers_ must stay unchanged while the
    // stream reads.
    setg(answers_.data() + pos_, answers_.data() + pos_, answers_.data() + pos_ + n);
    pos_ += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string answers_;
  std::size_t pos_ = 0;
  test::fake_clock& clock_;
};

// Three questions each take 10 s of keyboard time. The elapsed time must still show only the 1.5 s
// spent between them.
TEST(Clock, WaitsAtQuestionsAreNotCounted) {
  temp_folder dir;
  auto clock = std::make_shared<test::fake_clock>();
  slow_keyboard kb("\nco\n5\n", *clock);
  std::istream keyboard(&kb);
  std::ostringstream console;
  // seam connects the fake clock to the context in place of the real one.
  run_context ctx(keyboard, console, console_fixture::seam(clock));
  double t = 0.0;
  TIMESEC(ctx, "start:", t, 0);
  clock->seconds += 1.5;
  // A blank answer continues the ordinary form, and "co" continues the stop form, so both calls
  // return.
  STG(ctx, "go on:");
  STG(ctx, "stop:");
  int32_t v = 0;
  GINPAR(ctx, "value:", v);
  TIMESEC(ctx, "after:", t, 0);
  EXPECT_EQ(v, 5);
  // The clock reads 1000 before the run, and the keyboard advanced it by the 30 s of the three
  // answers.
  EXPECT_DOUBLE_EQ(clock->seconds, 1000.0 + 1.5 + 30.0);
  EXPECT_DOUBLE_EQ(t, 1.5);
}

}  // namespace
}  // namespace qor

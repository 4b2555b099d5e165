// Labelled prints, the continue/stop dialogue, prompts, dated titles and the
// run clock.

#include "shared/prints.hpp"

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Every label is cut or blank-padded to this many characters before it is parsed, so a colon
// beyond column 80 is never seen.
constexpr std::size_t label_length = 80;

std::string label80(std::string_view label) { return pad(label, label_length); }

// The used part of a print label and the first unit it goes to.
struct used_label {
  std::string text;
  int32_t unit_first;
};

// Returns the label from col_first up to and including its first colon, or limit_without_colon
// characters when there is none. For example, "7done:" gives unit_first 7, col_first 2 and len 6,
// so the text "done:" (5 characters) goes to unit 7 alone.
used_label label_part(std::string_view label, std::size_t limit_without_colon) {
  const std::string l = label80(label);
  int32_t unit_first = 6, col_first = 1, len = 80;
  GPRO(l, unit_first, col_first, len);
  const auto colon = l.find(':');
  if (colon == std::string::npos) len = static_cast<int32_t>(limit_without_colon);
  const int32_t n = std::max(0, len - col_first + 1);
  return {l.substr(static_cast<std::size_t>(col_first - 1), static_cast<std::size_t>(n)), unit_first};
}

// Writes to each unit from unit_first through 7: a plain label reaches the console (6) and the run
// log (7), a '7' label only the log.
template <class... A>
void labelled_print(run_context& ctx, const fmt::format& f, std::string_view label, const A&... a) {
  const used_label u = label_part(label, label_length);
  for (int32_t unit = u.unit_first; unit <= 7; ++unit) WRITE(ctx, unit, f, u.text, a...);
}

}  // namespace

// len_label is the 1-based column of the first colon, so "abc:" gives 4; only the first 80
// characters are searched.
void GPRO(std::string_view label, int32_t& unit_first, int32_t& col_first, int32_t& len_label) {
  const std::string_view l = label.substr(0, std::min(label.size(), label_length));
  unit_first = 6;
  col_first = 1;
  if (!l.empty() && l[0] == '7') {
    unit_first = 7;
    col_first = 2;
  }
  const auto colon = l.find(':');
  len_label = colon == std::string_view::npos ? 80 : static_cast<int32_t>(colon) + 1;
}

void GPI(run_context& ctx, std::string_view label, int32_t i1) {
  // The labelled prints differ only in their formats: the used label, then the numbers in
  // fixed-width fields.
  static const fmt::format f("(1X,A,I6)");
  labelled_print(ctx, f, label, i1);
}
void GPI2(run_context& ctx, std::string_view label, int32_t i1, int32_t i2) {
  static const fmt::format f("(1X,A,2I9,2X)");
  labelled_print(ctx, f, label, i1, i2);
}
void GPI3(run_context& ctx, std::string_view label, int32_t i1, int32_t i2, int32_t i3) {
  static const fmt::format f("(1X,A,3I7,2X)");
  labelled_print(ctx, f, label, i1, i2, i3);
}
void GPR(run_context& ctx, std::string_view label, double x1) {
  static const fmt::format f("(1X,A,F16.4,2X)");
  labelled_print(ctx, f, label, x1);
}
void GPR2(run_context& ctx, std::string_view label, double x1, double x2) {
  static const fmt::format f("(1X,A,2F16.4,2X)");
  labelled_print(ctx, f, label, x1, x2);
}
void GPIR(run_context& ctx, std::string_view label, int32_t i1, double x1) {
  static const fmt::format f("(1X,A,I6,F16.4,2X)");
  labelled_print(ctx, f, label, i1, x1);
}
void GPIR2(run_context& ctx, std::string_view label, int32_t i1, double x1, double x2) {
  static const fmt::format f("(1X,A,I6,2F16.4,2X)");
  labelled_print(ctx, f, label, i1, x1, x2);
}
void GPT(run_context& ctx, std::string_view label) {
  static const fmt::format f("(1X,A)");
  // Without a colon a text is cut at 72 characters instead of 80.
  const used_label u = label_part(label, 72);
  for (int32_t unit = u.unit_first; unit <= 7; ++unit) WRITE(ctx, unit, f, u.text);
}

void STGPI(run_context& ctx, std::string_view label, int32_t i1) {
  // The label ":" has its colon in column 1, so STG prints no label line, only the prompt.
  GPI(ctx, label, i1);
  STG(ctx, ":");
}
void STGPI2(run_context& ctx, std::string_view label, int32_t i1, int32_t i2) {
  GPI2(ctx, label, i1, i2);
  STG(ctx, ":");
}
void STGPI3(run_context& ctx, std::string_view label, int32_t i1, int32_t i2, int32_t i3) {
  GPI3(ctx, label, i1, i2, i3);
  STG(ctx, ":");
}
void STGPR(run_context& ctx, std::string_view label, double x1) {
  GPR(ctx, label, x1);
  STG(ctx, ":");
}
void STGPIR(run_context& ctx, std::string_view label, int32_t i1, double x1) {
  GPIR(ctx, label, i1, x1);
  STG(ctx, ":");
}
void STGPIR2(run_context& ctx, std::string_view label, int32_t i1, double x1, double x2) {
  GPIR2(ctx, label, i1, x1, x2);
  STG(ctx, ":");
}

namespace {

// The answer of the dialogue: the first 5 characters of one keyboard line.
std::string read_answer(run_context& ctx) {
  std::string line;
  // Reads from unit 5, the keyboard; a shorter line is blank-padded and a longer one cut to 5
  // characters.
  read_record(ctx, 5, line);
  ctx.dialogue.answer = pad(line, 5);
  return ctx.dialogue.answer;
}

}  // namespace

void stop_run(run_context& ctx) {
  double t = 0.0;
  // Unit 0 updates the run time without printing a progress line.
  TIMESEC(ctx, " stop:", t, 0);
  ctx.dialogue.t_stop = t;
  GPR(ctx, "stop execution, time used:", t);
  throw planned_stop{0};
}

void STG(run_context& ctx, std::string_view label_in) {
  // The keyboard wait lies between TPAUSE(1) and TPAUSE(2), so it is not counted in the run time.
  TPAUSE(ctx, 1);
  const std::string label = label80(label_in);
  const auto colon = label.find(':');
  // k is the 1-based column of the colon, so the label text up to and including it is
  // label.substr(0, k).
  const std::size_t k = colon == std::string::npos ? 0 : colon + 1;  // 1-based, 0 when none
  std::string answer;
  if (label.compare(0, 4, "stop") == 0) {
    // Only the words between "stop" and the colon are shown, and only when there is at least one:
    // "stop now:" gives k 9 and the words " now:".
    if (k > 5) {
      const std::string words = label.substr(4, k - 4);
      write_line(ctx, 6, concat({" ", words}));
      write_line(ctx, 7, words);
    }
    write_text(ctx, 6, " >the execution will stop, press \"enter\":  ");
    answer = read_answer(ctx);
    // An answer containing "co" lets the run go on; any other answer becomes "stop " and ends it.
    if (contains(answer, "co")) {
      TPAUSE(ctx, 2);
      return;
    }
    answer = "stop ";
    ctx.dialogue.answer = answer;
  } else {
    if (k > 1) {
      const std::string part = label.substr(0, k);
      write_line(ctx, 6, concat({" ", part}));
      write_line(ctx, 7, part);
    }
    write_text(ctx, 6, " blank to continue or xxx to stop:  ");
    answer = read_answer(ctx);
    // Only this branch copies the answer into the run log.
    write_line(ctx, 7, concat({" blank to continue or xxx to stop:  ", answer}));
  }
  TPAUSE(ctx, 2);
  // A blank answer continues the run; any non-blank answer stops it.
  if (answer.find_first_not_of(' ') == std::string::npos) return;
  stop_run(ctx);
}

namespace {

// The prompt text of GINPAR and GINPARR: the used label without its colon.
std::string prompt_label(std::string_view label) {
  // Like label_part, but the colon is dropped: "order:" gives len 6 and the text "order". Without
  // a colon the whole padded 80 characters are kept.
  const std::string l = label80(label);
  int32_t unit_first = 6, col_first = 1, len = 80;
  GPRO(l, unit_first, col_first, len);
  const bool has_colon = l.find(':') != std::string::npos;
  const int32_t last = has_colon ? len - 1 : len;
  return l.substr(static_cast<std::size_t>(col_first - 1), static_cast<std::size_t>(std::max(0, last - col_first + 1)));
}

// Reads the answer to a prompt; false when the value stays.
bool prompt_answer(run_context& ctx) {
  TPAUSE(ctx, 1);
  INPUT(ctx, 5);
  TPAUSE(ctx, 2);
  // An answer beginning "nn", or one with no number, keeps the shown value.
  if (starts_with(ctx.in.word1, "nn")) return false;
  return ctx.in.nm_numbers >= 1;
}

}  // namespace

void GINPAR(run_context& ctx, std::string_view label, int32_t& ival) {
  static const fmt::format prompt("(1x,a,', blank=',i4,':   '$)");
  static const fmt::format logged("(A,':   ',I4)");
  const std::string text = prompt_label(label);
  WRITE(ctx, 6, prompt, text, ival);
  // Only a replaced value is copied into the run log; the first number typed is taken.
  if (!prompt_answer(ctx)) return;
  ival = ctx.in.ival[0];
  WRITE(ctx, 7, logged, text, ival);
}

void GINPARR(run_context& ctx, std::string_view label, double& xval) {
  static const fmt::format prompt("(1x,a,', blank=',f8.3,':  '$)");
  static const fmt::format logged("(A,':',F11.3)");
  const std::string text = prompt_label(label);
  WRITE(ctx, 6, prompt, text, xval);
  if (!prompt_answer(ctx)) return;
  xval = ctx.in.rval[0];
  WRITE(ctx, 7, logged, text, xval);
}

std::string date_text(run_context& ctx) {
  static const fmt::format f("(2(I2.2,'.'),I4,', ',I2.2,'h ',I2.2,'m ',I2.2,'sec')");
  const local_time t = ctx.clock.now();
  std::string s = fmt::write(f, t.day, t.month, t.year, t.hour, t.minute, t.second);
  // The trailing newline that the formatted write ends with is dropped, so the text can be joined
  // into one line.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void TEXT_DATE(run_context& ctx, std::string_view label_in, int32_t unit) {
  const std::string label = label80(label_in);
  auto cut = label.find(':');
  // The cut falls before the first colon. Without one, or with the colon in the last column, it
  // falls at the first blank. For example, "Results: x" gives "Results" followed by the date.
  if (cut == std::string::npos || cut == 79) cut = label.find(' ');
  if (cut == std::string::npos) cut = label.size();
  write_line(ctx, unit, concat({std::string_view(label).substr(0, cut), " ", date_text(ctx)}));
}

void PRINTDATE(run_context& ctx, int32_t unit) { write_line(ctx, unit, concat({" ", date_text(ctx)})); }

void TIMEINIT(run_context& ctx) { ctx.run_clock.origin = ctx.clock.seconds(); }

void TIMES(run_context& ctx, double& t) { t = ctx.clock.seconds() - ctx.run_clock.origin; }

// A label starting with ':' is printed up to and including its first blank, any other up to its
// colon; a label with neither prints no text.
void TIMESEC(run_context& ctx, std::string_view label_in, double& t, int32_t unit) {
  const std::string label = label80(label_in);
  run_clock_state& c = ctx.run_clock;
  // Pauses taken before the first progress call are ignored, so a pause never starts the clock.
  if (contains(label, "pause") && c.nm_calls == 0) return;
  std::string text;
  const auto colon = label.find(':');
  if (!label.empty() && label[0] == ':') {
    const auto blank = label.find(' ');
    text = label.substr(0, blank == std::string::npos ? label.size() : blank + 1);
  } else if (colon != std::string::npos) {
    text = label.substr(0, colon);
  }
  ++c.nm_calls;
  // The first counted call sets the origin, so elapsed time is measured from it.
  if (c.nm_calls == 1) TIMEINIT(ctx);
  // A negative t moves the origin later by |t|, which takes those seconds out of the elapsed time.
  // The first call ignores it.
  if (c.nm_calls >= 2 && t < 0.0) c.origin -= t;
  TIMES(ctx, t);
  if (unit > 0) {
    static const fmt::format log_line("(2A,F8.3,A)");
    static const fmt::format unit_line("(1X,2A,F8.3,A)");
    WRITE(ctx, 7, log_line, text, ", time:", t, " sec.");
    if (unit != 7) WRITE(ctx, unit, unit_line, text, ", time:", t, " sec.");
  }
}

// Key 1 notes the elapsed time at the start of a pause. Any other key passes start minus now, a
// negative value, to TIMESEC. For example, a pause from 10.0 s to 13.5 s passes -3.5, so the
// elapsed time reads 10.0 again.
void TPAUSE(run_context& ctx, int32_t key) {
  if (key == 1) {
    double t = 0.0;
    TIMESEC(ctx, " pause1:", t, 0);
    ctx.run_clock.pause_start = t;
  } else {
    double now = 0.0;
    TIMESEC(ctx, " pause2:", now, 0);
    double d = ctx.run_clock.pause_start - now;
    TIMESEC(ctx, " pause:", d, 0);
  }
}

}  // namespace qor

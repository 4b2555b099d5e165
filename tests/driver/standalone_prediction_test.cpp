// The stand-alone prediction of option code 135: the step, the reading of
// all_tides.dat (origin and drift lines, wave rows as all_tides_out.dat
// writes them, free rows, the species range, the limit of 1400 waves), the
// steps over the interval, predicted.dat, the stop question and the
// continuation as code 136, and the inputs it refuses.
//
// Oracles: hand arithmetic (a wave of amplitude 1 at 2 cpd with phase 0 is
// cos(30 h degrees)), Python datetime for the epochs (hours since
// 1900-01-01 00:00: 2023-01-01 00:00 is 1078200).  The tables are written
// by the writer of all_tides_out.dat, explanatory block included, so that
// the reader is tested on the file the program makes.

#include "driver/standalone_prediction.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "option_test_support.hpp"
#include "results/all_tides_files.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/text.hpp"
#include "support/e2e.hpp"

namespace qor {
namespace {

using test::option_fixture;
using ::testing::HasSubstr;

constexpr double h2023 = 1078200.0;  // 2023-01-01 00:00

// A wave row of all_tides_out.dat as the program writes it.
std::string layout_row(int nr, const std::string& doodson, const std::string& name, double cpd, double amplitude,
                       double msd, double phase) {
  all_tides_wave_values v;
  v.nr = nr;
  v.doodson = doodson;
  v.name = pad(name, 4);
  v.speed = 15.0 * cpd;
  v.freq_cpd = cpd;
  v.freq_cph = cpd / 24.0;
  v.amplitude = amplitude;
  v.msd_ampl = msd;
  v.phase = phase;
  return all_tides_out_row(v);  // ends with its new line
}

// The lines of all_tides_out.dat before its wave rows, as the program
// writes them (in a folder of their own): the head, the explanatory block
// of the shipped out_text.inp, the origin 2023-01-01 00:00 with the
// longitude and the drift line, the lines of one band.  With `star_removed`
// the "*" before the drift value is taken away, as the user does to have the
// drift added.
std::string table_head(double drift = 0.0, bool star_removed = false) {
  test::temp_folder dir;
  test::write_file("out_text.inp", test::read_file(std::string(QOR_SOURCE_DIR) + "/example/out_text.inp"));
  test::console_fixture w;
  w.ctx.dname = pad("data\\station.dat", 80);
  const int32_t unit = open_in_folder_b(w.ctx, "all_tides_out.dat ");
  write_text(w.ctx, unit, all_tides_out_head());
  OUT_TEXT(w.ctx, unit);
  std::string origin = all_tides_out_origin(h2023, 8.4, drift);
  if (star_removed) origin[origin.find('*')] = ' ';
  write_text(w.ctx, unit, origin);
  write_text(w.ctx, unit, all_tides_band_lines(2.0, 1.23));
  w.ctx.close_all();
  return test::read_file("all_tides_out.dat");
}

struct predicted_row {
  long date = 0, time = 0;
  double h = 0, days = 0, signal = 0;
};

struct prediction_run {
  explicit prediction_run(const std::string& answers) : f(answers) {}
  // Code 116 (when given), then code 135 with its table lines in opt.inp.
  void run(const std::string& code116, const std::string& args135, const std::string& following = "end\n") {
    if (!code116.empty()) f.line(116, code116);
    test::write_file("opt.inp", following);
    unit = OPEN(f.ctx, "out", "opt.inp ");
    try {
      f.line(135, args135, 1, 1, unit);
    } catch (...) {
      flush();  // the files as a stop leaves them
      throw;
    }
    flush();
  }
  void flush() {
    for (const auto& [u, file] : f.ctx.units) file->flush();
  }
  std::vector<predicted_row> rows() const {
    std::vector<predicted_row> v;
    for (const auto& l : test::lines_of(test::read_file("predicted.dat"))) {
      predicted_row r;
      if (!l.empty() && l[0] >= '0' && l[0] <= '9' &&
          std::sscanf(l.c_str(), "%8ld %6ld %lf %lf %lf", &r.date, &r.time, &r.h, &r.days, &r.signal) == 5)
        v.push_back(r);
    }
    return v;
  }
  option_fixture f;
  int32_t unit = 0;
};

TEST(StandalonePrediction, StepOfTheArgument) {
  struct row {
    double x3;
    const char* w1;
    bool ok;
    double step;
  };
  const row rows[] = {{1.0, "", true, 1.0},    {0.0, "", true, 1.0},      {30.0, "MIN", true, 0.5},
                      {0.0, "MIN", true, 1.0}, {2.5, "HOURS", true, 2.5}, {-1.0, "", false, 7.0}};
  for (const row& r : rows) {
    double step = 7.0;
    EXPECT_EQ(prediction_step(r.x3, r.w1, step), r.ok) << r.x3 << " " << r.w1;
    EXPECT_DOUBLE_EQ(step, r.step) << r.x3 << " " << r.w1;
  }
}

using check_fn = std::function<void(const prediction_run&, const std::vector<predicted_row>&)>;

struct case_row {
  const char* name;
  const char* table;  // all_tides.dat; nullptr: the file is missing
  double t_origin;    // preset origin (code 1); t_not_set: none
  const char* code116;
  const char* args135;
  int asks;  // continue questions before the stop question (origin and drift lines, a table without waves)
  int nsteps;
  check_fn check;
};

TEST(StandalonePrediction, TablesAndIntervals) {
  const std::string wave_2cpd = table_head() + layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0.0, 0.0);
  const std::string species = table_head() + layout_row(1, "155-555  ", "A", 1.49, 1.0, 0.0, 0.0) +
                              layout_row(2, "255-555  ", "B", 1.5, 10.0, 0.0, 0.0) +
                              layout_row(3, "255-555  ", "C", 2.49, 100.0, 0.0, 0.0) +
                              layout_row(4, "355-555  ", "D", 2.5, 1000.0, 0.0, 0.0);
  const std::string big =
      table_head() + layout_row(1, "255-555  ", "M2", 1.932273616, 12345.678901, 123.456789, 90.0);
  const std::string drift_unedited = table_head(2.5) + layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0, 0);
  const std::string drift_edited = table_head(2.5, true) + layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0, 0);
  const std::string free_rows = table_head() + "1 2.0 0.0833 1.0 0 180.0\n7 8 9 10\n";
  const std::vector<case_row> cases = {
      {"0 to 24 h at 1 h: 25 lines", nullptr, h2023, "0 24", "-1 -1 1", 1, 25,
       [](const prediction_run&, const std::vector<predicted_row>& r) {
         EXPECT_EQ(r.front().date, 20230101);
         EXPECT_DOUBLE_EQ(r.front().h, 0.0);
         EXPECT_EQ(r.back().date, 20230102);
         EXPECT_DOUBLE_EQ(r.back().h, 24.0);
         for (const auto& x : r) EXPECT_DOUBLE_EQ(x.signal, 0.0);  // a missing table: no wave, no drift
         EXPECT_FALSE(std::filesystem::exists("all_tides.dat"));   // a read creates no file
       }},
      {"0 to 24.5 h at 1 h: the 25 steps computed", nullptr, h2023, "0 24.5", "-1 -1 1", 1, 25, nullptr},
      {"30 MIN: steps of half an hour", nullptr, h2023, "0 2", "-1 -1 30 MIN", 1, 5,
       [](const prediction_run& p, const std::vector<predicted_row>& r) {
         EXPECT_EQ(r[1].time, 3000);
         EXPECT_DOUBLE_EQ(p.f.st.rec.pred_epochs[5], h2023 + 2.0);
       }},
      {"a step of 0 is 1 hour", nullptr, h2023, "0 2", "-1 -1 0", 1, 3, nullptr},
      {"one wave of amplitude 1 at 2 cpd, phase 0", wave_2cpd.c_str(), t_not_set, "2023 1 1 0 2023 1 1 12", "-1 -1 1",
       2, 13,
       [](const prediction_run& p, const std::vector<predicted_row>& r) {
         EXPECT_DOUBLE_EQ(p.f.st.com.t_origin, h2023);  // from the origin line
         EXPECT_DOUBLE_EQ(r[0].signal, 1.0);
         EXPECT_DOUBLE_EQ(r[6].signal, -1.0);  // h = 6: cos 180
         EXPECT_NEAR(r[1].signal, std::cos(30.0 * 3.141592653589793 / 180.0), 1e-6);
         for (int k = 0; k <= 12; ++k)
           EXPECT_NEAR(p.f.st.rec.pred_values[static_cast<std::size_t>(k + 1)], r[k].signal, 1e-6);
       }},
      {"the origin line counts h from its epoch", wave_2cpd.c_str(), h2023 + 100.0, "2023 1 1 3 2023 1 1 3", "-1 -1 1",
       2, 1,
       [](const prediction_run&, const std::vector<predicted_row>& r) {
         EXPECT_DOUBLE_EQ(r[0].h, 3.0);
         EXPECT_NEAR(r[0].signal, 0.0, 1e-12);  // cos 90
       }},
      {"species 2 2: 1.5 up to below 2.5 cpd", species.c_str(), t_not_set, "2023 1 1 0 2023 1 1 0", "2 2 1", 2, 1,
       [](const prediction_run& p, const std::vector<predicted_row>& r) {
         EXPECT_DOUBLE_EQ(r[0].signal, 110.0);
         EXPECT_EQ(p.f.st.com.nr_species_shallow_min, 2);
         EXPECT_EQ(p.f.st.com.nr_species_shallow_max, 2);
       }},
      {"species -1: every wave", species.c_str(), t_not_set, "2023 1 1 0 2023 1 1 0", "-1 5 1", 2, 1,
       [](const prediction_run&, const std::vector<predicted_row>& r) { EXPECT_DOUBLE_EQ(r[0].signal, 1111.0); }},
      {"an amplitude of 5 digits runs into the field before: read by columns", big.c_str(), t_not_set,
       "2023 1 1 0 2023 1 1 3", "-1 -1 1", 2, 4,
       [](const prediction_run&, const std::vector<predicted_row>& r) {
         const double w = 15.0 * 1.932273616 * 3.141592653589793 / 180.0;
         for (int k = 0; k < 4; ++k)
           EXPECT_NEAR(r[k].signal, 12345.678901 * std::cos(w * k + 3.141592653589793 / 2.0), 2e-6);
       }},
      {"free rows: x2 cpd, x4 amplitude, x6 phase; 4 numbers are an origin (year 7 is 2007)", free_rows.c_str(),
       t_not_set, "2007 8 9 10 2007 8 9 13", "-1 -1 1", 3, 4,
       [](const prediction_run& p, const std::vector<predicted_row>& r) {
         EXPECT_DOUBLE_EQ(p.f.st.com.t_origin, 943234.0);  // 2007-08-09 10:00
         EXPECT_DOUBLE_EQ(r[0].signal, -1.0);              // cos 180
         EXPECT_NEAR(r[2].signal, -0.5, 1e-6);             // cos 240
       }},
      {"an unedited drift line adds 0", drift_unedited.c_str(), t_not_set, "2023 1 1 0 2023 1 1 0", "-1 -1 1", 2, 1,
       [](const prediction_run&, const std::vector<predicted_row>& r) { EXPECT_DOUBLE_EQ(r[0].signal, 1.0); }},
      {"an edited drift line adds its value", drift_edited.c_str(), t_not_set, "2023 1 1 0 2023 1 1 0", "-1 -1 1", 2, 1,
       [](const prediction_run&, const std::vector<predicted_row>& r) { EXPECT_DOUBLE_EQ(r[0].signal, 3.5); }},
      {"without code 116: one step at hour 0 of the time scale", nullptr, t_not_set, "", "-1 -1 1", 1, 1,
       [](const prediction_run&, const std::vector<predicted_row>&) {
         const auto l = test::lines_of(test::read_file("predicted.dat"));
         ASSERT_EQ(l.size(), 3u);
         // Without an origin the hours count from the first step.
         EXPECT_EQ(l[2], "19000101 000000        0.00       0.000     0.000000");
       }},
      {"reversed interval: no step", nullptr, h2023, "24 10", "-1 -1 1", 1, 0,
       [](const prediction_run& p, const std::vector<predicted_row>&) {
         EXPECT_THAT(p.f.console.str(), HasSubstr("the prediction interval ends before it begins"));
         EXPECT_EQ(p.f.st.rec.pred_values.size(), 1u);
       }},
  };
  for (const case_row& c : cases) {
    SCOPED_TRACE(c.name);
    // Questions: the origin and drift lines, the stop question ("co"), the
    // correction table that follows without a row, its closing band.
    prediction_run p(std::string(static_cast<std::size_t>(c.asks), '\n') + "co\n\n\n");
    p.f.st.com.t_origin = c.t_origin;
    if (c.table) test::write_file("all_tides.dat", c.table);
    p.run(c.code116, c.args135);
    EXPECT_EQ(p.f.st.rec.nsteps_pred, c.nsteps);
    EXPECT_EQ(p.f.st.rec.pred_epochs.size(), static_cast<std::size_t>(c.nsteps) + 1);
    EXPECT_EQ(p.f.st.rec.pred_values.size(), static_cast<std::size_t>(c.nsteps) + 1);
    const auto rows = p.rows();
    if (c.code116[0] != '\0') {
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.nsteps));
    }
    // After "co" the handler goes on as code 136: theoretical-signal mode and
    // the closing band.
    EXPECT_EQ(p.f.st.rec.ind_theosig, 1);
    EXPECT_EQ(p.f.st.com.ndkcor, 1);
    if (c.check) c.check(p, rows);
  }
}

// The heads of predicted.dat, the echo of the table on the console, the
// progress line and the stop question: Enter ends the run after the file
// is complete.
TEST(StandalonePrediction, HeadsEchoAndTheStopQuestion) {
  prediction_run p("\n\n\n");
  const std::string table = table_head() + layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0.0, 0.0);
  test::write_file("all_tides.dat", table);
  EXPECT_THROW(p.run("2023 1 1 0 2023 1 1 2", "-1 -1 1"), planned_stop);
  const auto l = test::lines_of(test::read_file("predicted.dat"));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "yyyymmdd hhmisc      thours       tdays  pred_signal");
  EXPECT_EQ(l[1], "Predicted signal by using file all_tides.dat 14.12.2026, 09h 05m 07sec");
  // (I4,2I2.2,I3.2,2I2.2,F12.2,F12.3,F13.6)
  EXPECT_EQ(l[2], "20230101 000000        0.00       0.000     1.000000");
  EXPECT_EQ(l[4], "20230101 020000        2.00       0.083     0.500000");
  EXPECT_EQ(p.f.st.rec.nsteps_pred, 3);
  const std::string console = p.f.console.str();
  // Every line read, its first 30 characters after one blank.
  for (const auto& t : test::lines_of(table)) {
    const std::string shown = " " + (t + std::string(30, ' ')).substr(0, 30) + "\n";
    EXPECT_THAT(console, HasSubstr(shown)) << t;
  }
  EXPECT_THAT(console, HasSubstr(" idate: "));
  EXPECT_THAT(console, HasSubstr(" drift_last: "));
  EXPECT_THAT(console, HasSubstr(" >end of the prediction, time:"));
  EXPECT_THAT(console,
              HasSubstr(" predicted signal in file predicted.dat:\n >the execution will stop, press \"enter\":  "));
  EXPECT_THAT(p.f.log(), HasSubstr(">end of the prediction, time:"));
  EXPECT_EQ(p.f.unread_answers(), "");
}

// Wave rows without a time origin (no origin line, no code 1): the message
// of the prediction interval and a stop; "co" goes on without a step.
TEST(StandalonePrediction, WavesWithoutATimeOrigin) {
  const std::string table = layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0.0, 0.0);
  {
    prediction_run p("\n");
    test::write_file("all_tides.dat", table);
    p.f.st.com.thr_pred1 = h2023;
    p.f.st.com.thr_pred2 = h2023 + 2.0;
    EXPECT_THROW(p.run("", "-1 -1 1"), planned_stop);
    EXPECT_THAT(p.f.console.str(), HasSubstr(" it is necessary to use >TIME ORIGIN:\n"));
    EXPECT_EQ(test::lines_of(test::read_file("predicted.dat")).size(), 2u);
  }
  {
    prediction_run p("co\nco\n\n\n");  // the last two: a correction table without a row, its closing band
    test::write_file("all_tides.dat", table);
    p.f.st.com.thr_pred1 = h2023;
    p.f.st.com.thr_pred2 = h2023 + 2.0;
    p.run("", "-1 -1 1");
    EXPECT_EQ(p.f.st.rec.nsteps_pred, 0);
    EXPECT_THAT(p.f.console.str(), HasSubstr("no time origin: no step is predicted"));
    EXPECT_EQ(test::lines_of(test::read_file("predicted.dat")).size(), 2u);
    EXPECT_EQ(p.f.st.com.ndkcor, 1);
  }
}

// A wave row whose columns are not numbers and an origin outside the
// calendar are input errors that name the file, the line and its text.
TEST(StandalonePrediction, MalformedRows) {
  std::string bad = layout_row(1, "255-555  ", "X2", 2.0, 1.0, 0.0, 0.0);
  bad.replace(50, 4, "abcd");  // inside the amplitude columns 47-58
  struct row {
    const char* name;
    std::string table;
    std::vector<std::string> in_message;
  };
  const std::vector<row> rows = {
      {"letters in the amplitude", "* heading\n" + bad, {"all_tides.dat", "line 2", "abcd"}},
      {"an origin before 1848", "   at time origine: 1700 1 1 0\n", {"all_tides.dat", "line 1", "1700"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    prediction_run p("\n");
    test::write_file("all_tides.dat", r.table);
    try {
      p.run("", "-1 -1 1");
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      for (const auto& w : r.in_message) EXPECT_THAT(e.what(), HasSubstr(w));
    }
  }
}

// At most 1400 waves: the reading ends with the 1400th, the next line stays
// unread.
TEST(StandalonePrediction, At1400WavesTheReadingEnds) {
  option_fixture f;
  std::string table;
  for (int k = 1; k <= 1401; ++k) table += std::to_string(k) + " 1.0 0 1.0 0 0\n";
  test::write_file("all_tides.dat", table);
  const int32_t unit = OPEN(f.ctx, "out", "all_tides.dat ");
  const all_tides_table t = READ_ALL_TIDES(f.ctx, f.st.com, unit);
  EXPECT_EQ(t.waves.size(), 1400u);
  EXPECT_EQ(INPUT(f.ctx, unit), 1401);
  EXPECT_DOUBLE_EQ(all_tides_signal(t, 0.0), 1400.0);
}

// A negative step drops the line: no file, no range, the table lines stay
// for the option reader.
TEST(StandalonePrediction, NegativeStepDropsTheLine) {
  prediction_run p("\n");
  p.run("", "2 2 -1", "0.0 0.5 1.16 2.0\nend\n");
  EXPECT_THAT(p.f.console.str(), HasSubstr("the step must not be negative"));
  EXPECT_EQ(p.f.st.com.nr_species_shallow_min, -1);
  EXPECT_FALSE(std::filesystem::exists("predicted.dat"));
  EXPECT_EQ(INPUT(p.f.ctx, p.unit), 0);
  EXPECT_EQ(std::string(rtrim(p.f.ctx.in.line)), "0.0 0.5 1.16 2.0");
  EXPECT_EQ(p.f.unread_answers(), "");
}

// The program itself: a control file with the interval and code 135, the
// table in output folder (b); Enter at the stop question ends the run with
// status 0 after predicted.dat is written.
TEST(StandalonePrediction, ProgramRunEndsAtTheStopQuestion) {
  test::e2e_folder w;
  w.copy_example();
  w.put("control/pred.ini",
        "* stand-alone prediction\n>STATION LONGITUDE: 8.4\n>STATION LATITUDE: 49.0\n"
        ">PREDICT INTERVAL: 2023 1 1 0 2023 1 1 5\n>PREDICT FROM ALL_TIDES: -1 -1 1\nend\n");
  w.put("a_list_files.inp", "control\\pred.ini\ndata\\station.dat\n.\\\nout\\\nend\n");
  w.put("out/all_tides.dat", table_head() + layout_row(1, "255-555  ", "M2", 2.0, 1.0, 0.0, 0.0));
  const test::e2e_result r = w.run(std::string(20, '\n'));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.console, HasSubstr(" predicted signal in file predicted.dat:\n >the execution will stop"));
  const auto l = w.file_lines("out/predicted.dat");
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[2], "20230101 000000        0.00       0.000     1.000000");
  EXPECT_EQ(l[7], "20230101 050000        5.00       0.208    -0.866025");
}

}  // namespace
}  // namespace qor

// The wave list of PHASE: catalogue lines, dropped lines, scaling, faulty
// lines, non-tidal waves, compound waves and the scratch file.

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "tide_support.hpp"

namespace qor {
namespace {

using test::catalogue_line;
using test::join_lines;
using test::tide_run;

// Returns the text of the io_error that a call at 1e6 hours throws, or an empty string when the
// call succeeds; any other exception passes through.
std::string error_of(tide_run& run) {
  try {
    run.call(1000000.0);
  } catch (const io_error& e) {
    return e.what();
  }
  return "";
}

// Eight wave lines go in and five come out. Comment and blank lines carry no wave, and the JU, VE
// and B lines are dropped by default. A name of exactly "A" scales its amplitude by 1e-8, while
// "AB" keeps the usual 1e-6.
TEST(Catalogue, LinesKeptDroppedAndScaled) {
  const std::string cat = join_lines({
      "* a comment line",
      test::line_O1,
      catalogue_line(2, {1, 1, 0, 0, 0, 0, 0, 0}, "NEG", -500, 2, 1, 7, 15.04106864),
      "",  // a blank line carries no wave
      catalogue_line(3, {0, 0, 0, 0, 0, 0, 1, 0}, "JU", 1100, 2, 0, 0, 0.03760492),
      catalogue_line(4, {0, 0, 0, 0, 0, 0, 0, 1}, "VE", 900, 2, 0, 0, 0.05),
      catalogue_line(5, {0, 0, 1, 0, 0, 0, 0, 0}, "B", 100, 2, 0, 0, 0.0410686),
      catalogue_line(6, {0, 0, 1, 0, 0, 0, 0, 0}, "A", 12345, 2, 0, 0, 0.0410686),
      catalogue_line(7, {0, 0, 1, 0, 0, 0, 0, 0}, "AB", 12345, 2, 0, 0, 0.0410686),
      "   ",
      test::line_M2,
  });
  tide_run run(cat);
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 5);
  const char* names[] = {"O1  ", "NEG ", "A   ", "AB  ", "M2  "};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.waves.name_waves[n - 1], names[n - 1]);
  // The table code 3 is the read code 1 plus 2, because the amplitude is negative.
  EXPECT_EQ(run.waves.kph_waves[1], 3);  // a negative amplitude adds 2 to the code
  EXPECT_EQ(run.st.records[1].kph, 1);   // the record keeps the code as read
  // The amplitude -500 and the rate 7 are both scaled by 1e-6.
  EXPECT_DOUBLE_EQ(run.st.records[1].amplitude, -500e-6);
  EXPECT_DOUBLE_EQ(run.st.records[1].rate, 7e-6);
  EXPECT_DOUBLE_EQ(run.st.records[2].amplitude, 12345e-8);  // "A" is scaled by 1e-8
  EXPECT_DOUBLE_EQ(run.st.records[3].amplitude, 12345e-6);  // "AB" is not
  EXPECT_DOUBLE_EQ(run.st.records[0].amplitude, 0.376763);
  EXPECT_EQ(run.waves.kdeg_waves[0], 2);
  // iarg takes a 1-based wave number and a 1-based argument index: M2 (wave 5) starts with 2, and
  // O1 (wave 1) has -1 as its second number.
  EXPECT_EQ(run.waves.iarg(5, 1), 2);
  EXPECT_EQ(run.waves.iarg(1, 2), -1);
  EXPECT_GT(run.waves.amp_waves[1], 0.0);  // the negative amplitude is turned into a phase of 180 degrees
}

// With both switches set, the JU line is kept and scaled by 1e-8 like "A", and the B line is kept
// with the 1e-6 scale.
TEST(Catalogue, JupiterAndVenusLinesKeptOnRequest) {
  const std::string cat = join_lines({catalogue_line(3, {0, 0, 0, 0, 0, 0, 1, 0}, "JU", 1100, 2, 0, 0, 0.0376),
                                      catalogue_line(5, {0, 0, 1, 0, 0, 0, 0, 0}, "B", 100, 2, 0, 0, 0.0410686)});
  tide_run run(cat);
  run.ts.use_ju_ve_waves = 1;
  run.ts.use_b_waves = 1;
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 2);
  EXPECT_DOUBLE_EQ(run.st.records[0].amplitude, 1100e-8);
  EXPECT_DOUBLE_EQ(run.st.records[1].amplitude, 100e-6);
}

// The limits equal the O1 and M2 speeds exactly, and both waves are kept, so the bounds are
// inclusive. MF and S2 fall outside, and K1 lies between them, which leaves three waves.
TEST(Catalogue, SpeedLimitsKeepTheirBoundaries) {
  tide_run run(join_lines({test::line_MF, test::line_O1, test::line_K1, test::line_M2, test::line_S2}));
  run.ts.wangv_cat_min = 13.94303560;
  run.ts.wangv_cat_max = 28.98410424;
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 3);
  EXPECT_EQ(run.waves.name_waves[0], "O1  ");
  EXPECT_EQ(run.waves.name_waves[2], "M2  ");
}

TEST(Catalogue, ScratchFileHoldsOneRecordPerWave) {
  tide_run run(join_lines({test::line_O1, catalogue_line(2, {1, 1, 0, 0, 0, 0, 0, 0}, "NEG", -500, 2, 1, 7, 15.0)}));
  run.call(1000000.0);
  // The scratch file is closed first so that its records can be read back in full.
  run.f.ctx.close_all();
  unit_file f("tphase.unf", "inp", true);
  std::vector<char> rec;
  std::vector<std::vector<char>> recs;
  while (f.read_record(rec)) recs.push_back(rec);
  // One record per kept wave; each holds eight int32 arguments, the amplitude as read, the phase
  // code as read, the rate, and one more double.
  ASSERT_EQ(recs.size(), 2u);
  unf_reader r(recs[1], "tphase.unf", 2);
  int32_t k[8];
  for (auto& v : k) v = r.get<int32_t>();
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[1], 1);
  EXPECT_DOUBLE_EQ(r.get<double>(), -500e-6);
  EXPECT_EQ(r.get<int32_t>(), 1);
  EXPECT_DOUBLE_EQ(r.get<double>(), 7e-6);
  EXPECT_DOUBLE_EQ(r.get<double>(), 0.0);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Catalogue, FaultyLinesAreInputErrorsNamingFileLineAndText) {
  struct bad_case { const char* what; std::string line; const char* expect; };
  std::string letters = test::line_M2;
  // Index 40 is column 41.
  letters[40] = 'x';  // inside the amplitude field
  std::string huge_speed = test::line_M2;
  // Index 53 with a length of 13 covers columns 54 to 66.
  huge_speed.replace(53, 13, "     1.0E+400");  // the speed field, columns 54-66
  const bad_case cases[] = {
      {"letters in a numeric field", letters, "cannot read"},
      {"a speed past the range of a double", huge_speed,
       "the number \"     1.0E+400\" (column 54, format (I5,2X,8I3,1X,A4,I7,I2,I3,I5,F13.8,F12.8)) lies past the "
       "range of a double"},
      {"degree 5", catalogue_line(9, {2, 0, 0, 0, 0, 0, 0, 0}, "X", 10, 5, 0, 0, 28.98), "degree 5"},
      {"degree 0", catalogue_line(9, {0, 0, 0, 0, 0, 0, 0, 0}, "X", 10, 0, 0, 0, 0.0), "degree 0"},
      {"order above the degree", catalogue_line(9, {3, 0, 0, 0, 0, 0, 0, 0}, "X", 10, 2, 0, 0, 43.0), "order 3"},
      {"negative order", catalogue_line(9, {-1, 0, 0, 0, 0, 0, 0, 0}, "X", 10, 2, 0, 0, 1.0), "order -1"},
      // A line cut before the last column of its speed (column 66) would
      // read its phase code, rate and speed as 0, or a wrong speed.
      {"a line cut after column 45", test::line_M2.substr(0, 45), "the line ends before column 66"},
      {"a line cut within its speed", test::line_M2.substr(0, 60), "the line ends before column 66"},
      {"a line without the last digit of its speed", test::line_M2.substr(0, 65), "the line ends before column 66"},
  };
  for (const auto& c : cases) {
    tide_run run(join_lines({"* comment", test::line_O1, c.line}));
    const std::string msg = error_of(run);
    EXPECT_NE(msg.find("tamura.inp"), std::string::npos) << c.what << ": " << msg;
    EXPECT_NE(msg.find("line 3"), std::string::npos) << c.what << ": " << msg;
    EXPECT_NE(msg.find(c.expect), std::string::npos) << c.what << ": " << msg;
    EXPECT_NE(msg.find(c.line.substr(0, 30)), std::string::npos) << c.what << ": " << msg;
  }
}

// The catalogue file is removed before the call, so the error must name the missing file.
TEST(Catalogue, MissingCatalogueIsAnInputError) {
  tide_run run("");
  std::filesystem::remove("tamura.inp");
  EXPECT_NE(error_of(run).find("tamura.inp"), std::string::npos);
}

TEST(Catalogue, NonTidalWavesFollowTheCatalogue) {
  tide_run run(join_lines({test::line_O1, test::line_M2}));
  run.ts.wangv_added_groups = {14.9, 7.4, 22.5};
  run.ts.name_added_groups = {"NT1", "NT2", "NT3"};
  run.ts.nm_added_groups = 3;
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 5);
  EXPECT_EQ(run.ts.nm_added_groups, 3);
  struct nt_case { int n; int arg1; double speed; const char* name; };
  const nt_case cases[] = {{3, 1, 14.9, "NT1 "}, {4, 0, 7.4, "NT2 "}, {5, 2, 22.5, "NT3 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(run.waves.iarg(c.n, 1), c.arg1) << c.n;
    EXPECT_EQ(run.waves.iarg(c.n, 2), 5);
    EXPECT_EQ(run.waves.iarg(c.n, 3), 5);
    EXPECT_EQ(run.waves.kdeg_waves[c.n - 1], 6);
    EXPECT_EQ(run.waves.kph_waves[c.n - 1], 0);
    EXPECT_EQ(run.waves.wangv_waves[c.n - 1], c.speed);  // the speed stays as given
    EXPECT_EQ(run.waves.name_waves[c.n - 1], c.name);
    EXPECT_FLOAT_EQ(static_cast<float>(run.waves.amp_waves[c.n - 1]), 1.0f);  // nominal 0.1 x 10 for gravity
  }
}

// The table holds three waves. The fourth catalogue line and the non-tidal wave are refused with a
// message, and the count of added groups drops to 0. The two blank answers let the run go on past
// both messages.
TEST(Catalogue, WaveListNeverGrowsPastItsDimension) {
  tide_run run(join_lines({test::line_O1, test::line_K1, test::line_M2, test::line_S2}), "\n\n");
  run.waves = wave_table(3);
  run.ts.wangv_added_groups = {14.9};
  run.ts.name_added_groups = {"NT1"};
  run.ts.nm_added_groups = 1;
  run.call(1000000.0, 1.0, 1, 1, 3);
  EXPECT_EQ(run.waves.nmwaves, 3);
  EXPECT_EQ(run.ts.nm_added_groups, 0);
  const std::string out = run.f.console.str();
  EXPECT_NE(out.find("tamura.inp, line 4: the wave list is full (3 waves)"), std::string::npos) << out;
  EXPECT_NE(out.find("non-tidal wave 1: the wave list is full"), std::string::npos) << out;
}

// Compound waves from shallow.inp in the working folder.
struct compound_fixture {
  explicit compound_fixture(const std::string& shallow, int species_min = 0, int species_max = 9,
                            const std::string& answers = "")
      : run(join_lines({test::line_MF, test::line_O1, test::line_K1, test::line_N2, test::line_M2,
                        test::line_S2, catalogue_line(550, {1, 1, -1, 0, 0, 1, 0, 0}, "S1", 4145, 2, 1, -15, 15.00000196)}),
            answers) {
    test::write_file("shallow.inp", shallow);
    run.ts.nr_species_shallow_min = species_min;
    run.ts.nr_species_shallow_max = species_max;
    run.call(1000000.0);
  }
  // Linear search by the four-character name; returns the 1-based wave number, or 0 when the name
  // is absent.
  int find(const std::string& name) const {
    for (int n = 1; n <= run.waves.nmwaves; ++n)
      if (run.waves.name_waves[n - 1] == name) return n;
    return 0;
  }
  tide_run run;
};

// A composition sums the components' Doodson numbers. For example, MK3 = M2 {2,0,0} + K1 {1,1,0} =
// {3,1,0}, and MSN2 = {2,0,0,0} + {2,2,-2,0} − {2,-1,0,1} = {2,3,-2,-1}. "3 cpd" gives 45 degrees
// per hour. Bare numbers are taken as Doodson numbers, so D3 runs at 3 × the hourly rate of tau.
// Lines after "end" are not read.
TEST(Catalogue, CompoundWavesByCompositionDoodsonNumbersAndFrequency) {
  compound_fixture cf(join_lines({"* compound waves", "MK3 = M2 + K1", "2MS6 = 2*M2 + S2", "MSN2 = M2 + S2 - N2",
                                  "M4 = 2*M2", "S3= 3 cpd", "X3 = 3 cpd", "D3= 3 0 0 0 0 0", "SK3 = S1 + K1 + S2",
                                  "UNK = M2 + QQ7", "end", "LATE = M2 + S2"}));
  struct comp_case { const char* name; std::array<int, 8> k; int kdeg; int code; };
  const comp_case cases[] = {
      {"MK3 ", {3, 1, 0, 0, 0, 0, 0, 0}, 3, 1},
      {"2MS6", {6, 2, -2, 0, 0, 0, 0, 0}, 2, 0},
      {"MSN2", {2, 3, -2, -1, 0, 0, 0, 0}, 2, 0},
      {"M4  ", {4, 0, 0, 0, 0, 0, 0, 0}, 2, 0},
      {"S3  ", {3, 0, 0, 0, 0, 0, 0, 0}, 6, 0},
      {"X3  ", {0, 0, 0, 0, 0, 0, 0, 0}, 2, 0},   // a lone "=" makes a composition of nothing known
      {"D3  ", {3, 0, 0, 0, 0, 0, 0, 0}, 3, 0},
      {"SK3 ", {4, 4, -3, 0, 0, 0, 0, 0}, 2, 2},  // S1 zeroes the p, N', ps numbers after its addition
      {"UNK ", {2, 0, 0, 0, 0, 0, 0, 0}, 2, 0},   // the unknown component is ignored
  };
  const auto& w = cf.run.waves;
  // Nine compound waves are kept, since LATE comes after "end".
  EXPECT_EQ(w.nmwaves, 7 + 9);
  EXPECT_EQ(cf.run.ts.nm_added_groups, 9);
  EXPECT_EQ(cf.find("LATE"), 0);  // after "end"
  for (const auto& c : cases) {
    const int n = cf.find(c.name);
    ASSERT_GT(n, 7) << c.name;
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(w.iarg(n, j), c.k[j - 1]) << c.name << " argument " << j;
    EXPECT_EQ(w.kdeg_waves[n - 1], c.kdeg) << c.name;
    EXPECT_EQ(w.kph_waves[n - 1], 0) << c.name;           // the table holds 0
    EXPECT_EQ(cf.run.st.records[n - 1].kph, c.code) << c.name;  // the record the composed code
    EXPECT_EQ(cf.run.st.records[n - 1].amplitude, 0.0);
  }
  // Speeds: the sum of the components' speeds; the frequency form as given.
  const double m2 = w.wangv_waves[cf.find("M2  ") - 1], k1 = w.wangv_waves[cf.find("K1  ") - 1];
  // 28.9841042 + 15.0410686 = 44.0251728, which agrees with the expected value within 1e-6.
  EXPECT_NEAR(w.wangv_waves[cf.find("MK3 ") - 1], m2 + k1, 1e-12);
  EXPECT_NEAR(w.wangv_waves[cf.find("MK3 ") - 1], 44.0251729, 1e-6);
  EXPECT_EQ(w.wangv_waves[cf.find("S3  ") - 1], 45.0);
  EXPECT_NEAR(w.wangv_waves[cf.find("D3  ") - 1], 3 * 14.4920521, 1e-6);
}

// DEG is taken as given, cph is multiplied by 360 (0.125 gives 45), and CPD by 15 (1.9322736 gives
// 28.984104). The first Doodson number rounds the speed over 15: 43.47615 gives 2.9, so 3. The
// trailing text after CPD does not stop the line from being read.
TEST(Catalogue, CompoundUnitsOfTheFrequencyForm) {
  compound_fixture cf(join_lines({"A1= 43.47615 DEG", "A2= 0.125 cph", "A3= 1.9322736 CPD *NON"}));
  const auto& w = cf.run.waves;
  EXPECT_EQ(w.wangv_waves[cf.find("A1  ") - 1], 43.47615);
  EXPECT_EQ(w.iarg(cf.find("A1  "), 1), 3);
  EXPECT_EQ(w.wangv_waves[cf.find("A2  ") - 1], 45.0);
  EXPECT_NEAR(w.wangv_waves[cf.find("A3  ") - 1], 28.984104, 1e-6);
  EXPECT_EQ(w.iarg(cf.find("A3  "), 1), 2);
}

// The filter tests the first Doodson number: MSF has 0, MSN2 has 2 and MK3 has 3. A minimum of 1
// also admits 0.
TEST(Catalogue, CompoundSpeciesFilter) {
  struct species_case { int min, max; bool lp, sd, td; };
  const species_case cases[] = {
      {1, 2, true, true, false},   // min 1 also accepts long-period waves
      {2, 3, false, true, true},
      {0, 0, true, false, false},
      {3, 9, false, false, true},
  };
  for (const auto& c : cases) {
    compound_fixture cf(join_lines({"MSF = S2 - M2", "MSN2 = M2 + S2 - N2", "MK3 = M2 + K1"}), c.min, c.max);
    EXPECT_EQ(cf.find("MSF ") != 0, c.lp) << c.min << " " << c.max;
    EXPECT_EQ(cf.find("MSN2") != 0, c.sd) << c.min << " " << c.max;
    EXPECT_EQ(cf.find("MK3 ") != 0, c.td) << c.min << " " << c.max;
  }
}

// At most 150 compound waves: the 151st accepted line gives the message
// naming the file and the line, with the question, and neither it nor a
// later line is used; a line the species filter rejects takes no place.
TEST(Catalogue, AtMost150CompoundWaves) {
  std::vector<std::string> lines{"MSF = S2 - M2"};  // long period: rejected by the species range 2 to 9
  for (int k = 1; k <= 151; ++k) {
    // Appended piece by piece: GCC 12 at -O3 mistakes the chain of + for an
    // overlapping copy.
    std::string line = "C";
    line += std::to_string(k);
    line += "= ";
    // Speeds just above 2 cpd give a first Doodson number of 2, inside the range 2 to 9.
    line += std::to_string(2.0 + 0.001 * k);
    line += " CPD";
    lines.push_back(line);
  }
  lines.push_back("MK3 = M2 + K1");
  // The single blank answer continues the run after the message.
  compound_fixture cf(join_lines(lines), 2, 9, "\n");
  EXPECT_EQ(cf.run.ts.nm_added_groups, 150);
  EXPECT_EQ(cf.run.waves.nmwaves, 7 + 150);
  EXPECT_NE(cf.find("C150"), 0);
  EXPECT_EQ(cf.find("C151"), 0);
  EXPECT_EQ(cf.find("MK3 "), 0);
  EXPECT_EQ(cf.find("MSF "), 0);
  const std::string out = cf.run.f.console.str();
  EXPECT_NE(out.find(" shallow.inp, line 152: no room for more compound waves (150 at most, the wave list holds 2150), "
                     "this and the following lines are not used:\n blank to continue or xxx to stop:"),
            std::string::npos)
      << out;
  // The records stay in step with the table: one for each wave kept.
  EXPECT_EQ(cf.run.st.records.size(), static_cast<std::size_t>(7 + 150));
}

// Six components exceed the limit of five. The line is reported and skipped, and the blank answer
// lets the following MK3 line be read.
TEST(Catalogue, TooManyComponentsIsReportedAndSkipped) {
  compound_fixture cf(join_lines({"BIG = M2 + S2 + N2 + K1 + O1 + MF", "MK3 = M2 + K1"}), 0, 9, "\n");
  EXPECT_EQ(cf.find("BIG "), 0);
  EXPECT_NE(cf.find("MK3 "), 0);
  const std::string out = cf.run.f.console.str();
  EXPECT_NE(out.find("shallow.inp, line 1: more than 5 components"), std::string::npos) << out;
  EXPECT_NE(out.find("blank to continue or xxx to stop:"), std::string::npos);
}

// A compound wave whose speed has no species number in the 32-bit integers
// (1e32 deg/h, or Doodson numbers that large) is a run-time error naming the
// file, the line and the speed.
TEST(Catalogue, CompoundSpeedsBeyondTheIntegersAreInputErrors) {
  struct speed_case {
    const char* line;
    const char* speed;
  };
  const speed_case cases[] = {
      {"X1= 100000000000000000000000000000000 DEG", "1e+32"},
      {"X2= 2147483647 2147483647 0 0 0 0", "the compound wave's speed 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      // The fixture runs PHASE in its constructor, so the error is expected to throw here, before
      // ADD_FAILURE.
      compound_fixture cf(join_lines({"M4 = 2*M2", c.line}), 0, 9);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("shallow.inp, line 2: the compound wave's speed "), std::string::npos) << m;
      EXPECT_NE(m.find(c.speed), std::string::npos) << m;
      EXPECT_NE(m.find("has no species number"), std::string::npos) << m;
      EXPECT_NE(m.find(c.line), std::string::npos) << m;
    }
  }
}

// Answering "x" to the question raises planned_stop out of the fixture's constructor.
TEST(Catalogue, TooManyComponentsCanStopTheRun) {
  EXPECT_THROW(compound_fixture(join_lines({"BIG = M2 + S2 + N2 + K1 + O1 + MF"}), 0, 9, "x\n"), planned_stop);
}

// The compound file is taken as shallow.dat in the parent of folder b ("out"), and it wins over
// the shallow.inp in the working folder, so MK3 appears instead of M4.
TEST(Catalogue, CompoundFileInTheParentOfFolderB) {
  tide_run run(join_lines({test::line_K1, test::line_M2}));
  test::write_file("out/shallow.dat", "MK3 = M2 + K1\n");
  std::filesystem::create_directories("out/b");
  run.ts.outfolder_b_files = {"out\\b\\" + std::string(74, ' ')};
  run.ts.nr_species_shallow_min = 0;
  run.ts.nr_species_shallow_max = 9;
  test::write_file("shallow.inp", "M4 = 2*M2\n");
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 3);
  EXPECT_EQ(run.waves.name_waves[2], "MK3 ");
}

// When out/shallow.dat is missing, it is created empty and the waves come from shallow.inp.
TEST(Catalogue, EmptyCompoundFileFallsBackToShallowInp) {
  tide_run run(join_lines({test::line_K1, test::line_M2}));
  std::filesystem::create_directories("out/b");
  run.ts.outfolder_b_files = {"out\\b\\ "};
  run.ts.nr_species_shallow_min = 0;
  run.ts.nr_species_shallow_max = 9;
  test::write_file("shallow.inp", "M4 = 2*M2\n");
  run.call(1000000.0);
  EXPECT_TRUE(std::filesystem::exists("out/shallow.dat"));  // created empty
  ASSERT_EQ(run.waves.nmwaves, 3);
  EXPECT_EQ(run.waves.name_waves[2], "M4  ");
}

TEST(Catalogue, NoCompoundWavesUnlessWanted) {
  tide_run run(join_lines({test::line_K1, test::line_M2}));
  test::write_file("shallow.inp", "M4 = 2*M2\n");
  // With the species minimum left at -1, no compound file is read or created.
  run.call(1000000.0);  // nr_species_shallow_min stays -1
  EXPECT_EQ(run.waves.nmwaves, 2);
  EXPECT_FALSE(std::filesystem::exists("shallow.dat"));
}

}  // namespace
}  // namespace qor

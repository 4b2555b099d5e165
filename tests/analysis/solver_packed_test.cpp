// The packed solver INVMAT_1D and its members on small systems worked by
// hand, known-answer least-squares fits (a straight line, a sinusoid), the
// counts of equations, the failure reports and their dialogue.
//
// The expected report lines were written by gfortran 12 from the layouts of
// the program (gfortran -ffree-line-length-none), e.g.
//   write(*,'('' grx'',I3.3,2('' x'',I3.3,F14.7))') 1, 1, 2d0, 2, 3d0

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "linalg/invmat_1d.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::lines_of;
using test::temp_folder;

constexpr double deg2rad = std::numbers::pi / 180.0;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A run context with a run log in a scratch folder, and one solution.
struct packed_run {
  explicit packed_run(const std::string& answers = "") : f(answers) { open_run_log(f.ctx, "analysis99.dat"); }
  std::string log() {
    f.ctx.close_all();
    return test::read_file("analysis99.dat");
  }
  std::string console() const { return f.console.str(); }

  // Solves the packed N (nunkn unknowns, the leading mxall of them) with
  // A'y, y'y and m equations; xunkn and msd_unkn start at -77.
  void solve(std::vector<double> n, std::vector<double> a, double y, int32_t m, int32_t mx = -1, int32_t q = 0) {
    const auto nunkn = static_cast<int32_t>(a.size());
    const int32_t npacked = nunkn * (nunkn + 1) / 2;
    mxall = mx < 0 ? nunkn : mx;
    nmat = std::move(n);
    aty = std::move(a);
    rtri.assign(static_cast<std::size_t>(npacked), rtri_fill);
    xunkn.assign(aty.size(), -77.0);
    msd.assign(aty.size(), -77.0);
    yty = y;
    INVMAT_1D(f.ctx, st, layout, nmat, aty, rtri, jwxxill, nunkn, npacked, mxall, xunkn, yty, errmsydata, msd, m, q,
              aic_global, deg2rad);
  }

  temp_folder dir;
  console_fixture f;
  invmat_state st;
  rtri_layout layout;
  double rtri_fill = 0.0;
  std::vector<double> nmat, aty, rtri, xunkn, msd;
  int32_t jwxxill = -1, mxall = 0;
  double yty = 0.0, errmsydata = -1.0, aic_global = 123.0;
};

// The worked 2 x 2 system N = (4, 2; 2, 5), A'y = (6, 7), y'y = 20.
const std::vector<double> n22 = {4.0, 2.0, 5.0};
const std::vector<double> aty22 = {6.0, 7.0};

TEST(Jkainv, PositionsForEitherOrderOfTheIndices) {
  struct row { int32_t j, k, expected; };
  const row rows[] = {
      {1, 1, 1},     {3, 2, 5},          {2, 3, 5},         {4, 4, 10},
      {1, 4, 7},     {4, 1, 7},          {1, 400, 79801},   {400, 400, 80200},
      {399, 400, 80199}, {65535, 65535, 2147450880}, {1, 65535, 2147385346},
  };
  for (const row& r : rows) EXPECT_EQ(JKAINV(r.j, r.k), r.expected) << r.j << "," << r.k;
}

TEST(Invmat1d, WorkedTwoByTwoSystem) {
  packed_run r;
  r.solve(n22, aty22, 20.0, 10);
  EXPECT_EQ(r.jwxxill, 0);
  EXPECT_EQ(r.st.nm_calls_invmat, 1);
  // N^-1 = (5/16, -1/8; -1/8, 1/4) and R^-1 = (1/2, -1/4; 0, 1/2), exact.
  EXPECT_EQ(r.nmat, (std::vector<double>{5.0 / 16.0, -1.0 / 8.0, 0.25}));
  EXPECT_EQ(r.rtri, (std::vector<double>{0.5, -0.25, 0.5}));
  EXPECT_EQ(r.xunkn, (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(r.yty, 7.0);
  EXPECT_NEAR(r.errmsydata, 0.935414, 5e-7);
  EXPECT_NEAR(r.aic_global, 33.043457, 5e-7);
  EXPECT_NEAR(r.msd[0], 0.522913, 5e-7);
  EXPECT_NEAR(r.msd[1], 0.467707, 5e-7);
  EXPECT_EQ(r.console(), "");  // a regular solution says nothing
}

TEST(Invmat1d, FactorOfTheWorkedSystem) {
  std::vector<double> R(3, 0.0);
  int32_t jw = -1;
  MATRTRI_1D(n22, R, jw, 2, 3, 2);
  EXPECT_EQ(jw, 0);
  EXPECT_EQ(R, (std::vector<double>{2.0, 1.0, 2.0}));
}

// N = R'R with R = (2, 1, 1; 0, 3, 2; 0, 0, 1), so R^-1 = (1/2, -1/6, -1/6;
// 0, 1/3, -2/3; 0, 0, 1) and N^-1 = R^-1 R^-T = (11/36, 1/18, -1/6;
// 1/18, 5/9, -2/3; -1/6, -2/3, 1).  A'y = N (1, -1, 2).
TEST(Invmat1d, HandWorkedThreeByThreeSystem) {
  packed_run r;
  r.solve({4.0, 2.0, 10.0, 2.0, 7.0, 6.0}, {6.0, 6.0, 7.0}, 30.0, 5);
  EXPECT_EQ(r.jwxxill, 0);
  const std::vector<double> rinv = {0.5, -1.0 / 6.0, 1.0 / 3.0, -1.0 / 6.0, -2.0 / 3.0, 1.0};
  const std::vector<double> ninv = {11.0 / 36.0, 1.0 / 18.0, 5.0 / 9.0, -1.0 / 6.0, -2.0 / 3.0, 1.0};
  for (std::size_t p = 0; p < 6; ++p) {
    EXPECT_NEAR(r.rtri[p], rinv[p], 1e-15) << p;
    EXPECT_NEAR(r.nmat[p], ninv[p], 1e-15) << p;
  }
  const double x[] = {1.0, -1.0, 2.0};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(r.xunkn[i], x[i], 1e-14);
  // RSS = 30 - x'A'y = 16 over m - n = 2 degrees of freedom: sigma^2 = 8.
  EXPECT_NEAR(r.yty, 16.0, 1e-13);
  EXPECT_NEAR(r.errmsydata, std::sqrt(8.0), 1e-14);
  EXPECT_NEAR(r.aic_global, 5.0 * (std::log(8.0) + std::log(2.0 * std::numbers::pi) + 1.0) + 8.0, 1e-12);
  EXPECT_NEAR(r.msd[0], std::sqrt(11.0 / 36.0 * 8.0), 1e-14);
  EXPECT_NEAR(r.msd[1], std::sqrt(5.0 / 9.0 * 8.0), 1e-14);
  EXPECT_NEAR(r.msd[2], std::sqrt(8.0), 1e-14);
}

// Straight line y = a + b t at t = 1..m with deterministic scatter: the
// estimates, mean errors, their correlation and AIC from the textbook
// formulas (sums about the means).
TEST(Invmat1d, StraightLineAgainstTextbookFormulas) {
  const int m = 25;
  const double a = 3.25, b = -0.75;
  std::vector<double> t, y;
  for (int i = 1; i <= m; ++i) {
    t.push_back(i);
    y.push_back(a + b * i + 0.4 * std::sin(1.7 * i) + 0.1 * std::cos(0.3 * i * i));
  }
  double s1 = 0, st = 0, stt = 0, sy = 0, sty = 0, syy = 0;
  for (int i = 0; i < m; ++i) {
    s1 += 1;
    st += t[i];
    stt += t[i] * t[i];
    sy += y[i];
    sty += t[i] * y[i];
    syy += y[i] * y[i];
  }
  packed_run r;
  r.solve({s1, st, stt}, {sy, sty}, syy, m);

  const double tm = st / m, ym = sy / m;
  double sxx = 0, sxy = 0;
  for (int i = 0; i < m; ++i) {
    sxx += (t[i] - tm) * (t[i] - tm);
    sxy += (t[i] - tm) * (y[i] - ym);
  }
  const double bh = sxy / sxx, ah = ym - bh * tm;
  double rss = 0;
  for (int i = 0; i < m; ++i) rss += std::pow(y[i] - ah - bh * t[i], 2);
  const double sigma = std::sqrt(rss / (m - 2));
  EXPECT_NEAR(r.xunkn[0], ah, 1e-12);
  EXPECT_NEAR(r.xunkn[1], bh, 1e-13);
  EXPECT_NEAR(r.yty, rss, 1e-10);
  EXPECT_NEAR(r.errmsydata, sigma, 1e-10);
  EXPECT_NEAR(r.msd[0], sigma * std::sqrt(1.0 / m + tm * tm / sxx), 1e-10);
  EXPECT_NEAR(r.msd[1], sigma / std::sqrt(sxx), 1e-11);
  EXPECT_NEAR(r.nmat[1], -tm / sxx, 1e-14);  // covariance of a and b over sigma^2
  EXPECT_NEAR(r.aic_global, m * (std::log(2.0 * std::numbers::pi * sigma * sigma) + 1.0) + 2.0 * (2 + 1), 1e-8);
}

// y = C cos(wt) + S sin(wt) + L + e cos(2wt) over whole periods: the
// columns are orthogonal and the disturbance is orthogonal to them, so the
// estimates are exact, RSS = e^2 m/2 and the mean errors are sigma sqrt(2/m)
// and sigma sqrt(1/m).
TEST(Invmat1d, SinusoidWithKnownParametersAndMeanErrors) {
  const int m = 48, per = 12;  // four whole periods of 12 samples
  const double C = 1.5, S = -0.8, L = 10.0, e = 0.2;
  const double w = 2.0 * std::numbers::pi / per;
  std::vector<double> n(6, 0.0), aty(3, 0.0);
  double yty = 0.0;
  for (int i = 0; i < m; ++i) {
    const double row[] = {std::cos(w * i), std::sin(w * i), 1.0};
    const double y = C * row[0] + S * row[1] + L + e * std::cos(2.0 * w * i);
    yty += y * y;
    for (int k = 1; k <= 3; ++k) {
      aty[k - 1] += row[k - 1] * y;
      for (int j = 1; j <= k; ++j) n[JKAINV(j, k) - 1] += row[j - 1] * row[k - 1];
    }
  }
  packed_run r;
  r.solve(n, aty, yty, m);
  EXPECT_NEAR(r.xunkn[0], C, 1e-12);
  EXPECT_NEAR(r.xunkn[1], S, 1e-12);
  EXPECT_NEAR(r.xunkn[2], L, 1e-12);
  const double rss = e * e * m / 2.0;
  const double sigma = std::sqrt(rss / (m - 3));
  EXPECT_NEAR(r.yty, rss, 1e-9);
  EXPECT_NEAR(r.errmsydata, sigma, 1e-9);
  EXPECT_NEAR(r.msd[0], sigma * std::sqrt(2.0 / m), 1e-10);
  EXPECT_NEAR(r.msd[1], sigma * std::sqrt(2.0 / m), 1e-10);
  EXPECT_NEAR(r.msd[2], sigma * std::sqrt(1.0 / m), 1e-10);
  EXPECT_NEAR(r.nmat[JKAINV(1, 2) - 1], 0.0, 1e-15);  // cosine and sine uncorrelated
}

// Only the leading mxall unknowns are solved: the columns after them are 0
// on return, the estimates and mean errors after them are not touched.
TEST(Invmat1d, UnknownsAfterMxallAreLeftOut) {
  packed_run r;
  r.solve({4.0, 2.0, 5.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0}, {6.0, 7.0, 1.0, 1.0}, 20.0, 10, 2);
  EXPECT_EQ(r.jwxxill, 0);
  EXPECT_EQ(r.nmat, (std::vector<double>{5.0 / 16.0, -1.0 / 8.0, 0.25, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.xunkn, (std::vector<double>{1.0, 1.0, -77.0, -77.0}));
  EXPECT_NEAR(r.msd[1], 0.467707, 5e-7);
  EXPECT_EQ(r.msd[2], -77.0);
  EXPECT_EQ(r.msd[3], -77.0);
  EXPECT_NEAR(r.aic_global, 33.043457, 5e-7);  // counts n = mxall unknowns
}

// Degrees of freedom m - n - q.
TEST(Invmat1d, EquationCountsAndDegreesOfFreedom) {
  struct row { int32_t m, q; double errmsydata; };
  const row rows[] = {
      {2, 0, 0.0},                  // m = n: exact zeros
      {3, 1, 0.0},                  // m = n + q: exact zeros
      {10, 0, std::sqrt(7.0 / 8.0)},
      {10, 3, std::sqrt(7.0 / 5.0)},
  };
  for (const row& c : rows) {
    packed_run r;
    r.solve(n22, aty22, 20.0, c.m, -1, c.q);
    EXPECT_NEAR(r.errmsydata, c.errmsydata, 1e-15) << c.m << "," << c.q;
    EXPECT_EQ(r.yty, 7.0);
    if (c.errmsydata == 0.0) {
      EXPECT_EQ(r.errmsydata, 0.0);
      EXPECT_EQ(r.aic_global, 0.0);
      EXPECT_EQ(r.msd, (std::vector<double>{0.0, 0.0}));
    } else {
      const double s2 = c.errmsydata * c.errmsydata;
      EXPECT_NEAR(r.aic_global, c.m * (std::log(s2) + std::log(2 * std::numbers::pi) + 1) + 6.0, 1e-12);
    }
  }
}

TEST(Invmat1d, TooFewEquationsAskTheStopQuestion) {
  {
    packed_run r("\n");
    EXPECT_THROW(r.solve(n22, aty22, 20.0, 1), planned_stop);
    EXPECT_NE(r.console().find(" avinv,nmallobseq.le.mxall+kfordf:        1        2"), std::string::npos);
  }
  {
    packed_run r("\n");  // q counts: 2 equations for 2 unknowns and q = 1
    EXPECT_THROW(r.solve(n22, aty22, 20.0, 2, -1, 1), planned_stop);
    EXPECT_NE(r.log().find(" avinv,nmallobseq.le.mxall+kfordf:        2        3"), std::string::npos);
  }
  {
    packed_run r("co\n");  // after "co": errmsydata is the residual sum, AIC unchanged
    r.solve(n22, aty22, 20.0, 1);
    EXPECT_EQ(r.errmsydata, 7.0);
    EXPECT_EQ(r.yty, 7.0);
    EXPECT_EQ(r.aic_global, 123.0);
    EXPECT_NEAR(r.msd[0], std::sqrt(5.0 / 16.0) * 7.0, 1e-15);
  }
}

// y'y below the explained sum: RSS < 0.  A rounding residue (>= -1e-10) is an
// exact fit; a larger one, or an undefined one, is reported.
TEST(Invmat1d, NegativeOrUndefinedResidualSum) {
  {
    packed_run r;
    r.solve(n22, aty22, 13.0 - 5e-11, 10);
    EXPECT_EQ(r.yty, 0.0);
    EXPECT_EQ(r.errmsydata, 0.0);
    EXPECT_EQ(r.msd, (std::vector<double>{0.0, 0.0}));
    // Residuals that vanish leave the AIC without a value: 0, as for an
    // exact fit of m = n + q equations, not -Infinity.
    EXPECT_EQ(r.aic_global, 0.0);
  }
  for (const double yty : {2.0, nan}) {
    packed_run r("co\n");
    r.solve(n22, aty22, yty, 10);
    EXPECT_EQ(r.errmsydata, 9999.0);
    EXPECT_EQ(r.yty, 9999.0);
    EXPECT_EQ(r.aic_global, -999999.0);
    EXPECT_NEAR(r.msd[1], 0.5 * 9999.0, 1e-12);
    const std::string log = r.log();
    EXPECT_NE(log.find("errmsydata.lt.-zero:"), std::string::npos) << yty;
    EXPECT_NE(log.find("avinv2 or errmsydata=9999:"), std::string::npos) << yty;
  }
  {
    packed_run r("\n");
    EXPECT_THROW(r.solve(n22, aty22, 2.0, 10), planned_stop);
    EXPECT_NE(r.console().find(" errmsydata.lt.-zero:        -11.0000"), std::string::npos);
  }
}

// A single unknown has no pivot test: a negative N(1,1) gives no report
// and undefined results.
TEST(Invmat1d, SingleUnknown) {
  {
    packed_run r;
    r.solve({4.0}, {10.0}, 30.0, 5);
    EXPECT_EQ(r.jwxxill, 0);
    EXPECT_EQ(r.nmat[0], 0.25);
    EXPECT_EQ(r.xunkn[0], 2.5);
    EXPECT_EQ(r.yty, 5.0);
    EXPECT_NEAR(r.msd[0], 0.5 * std::sqrt(5.0 / 4.0), 1e-15);
  }
  {
    // The undefined residual sum is the first thing reported.
    packed_run r("co\n");
    r.solve({-4.0}, {10.0}, 30.0, 5);
    EXPECT_EQ(r.jwxxill, 0);
    EXPECT_TRUE(std::isnan(r.rtri[0]));
    EXPECT_TRUE(std::isnan(r.xunkn[0]));
    EXPECT_EQ(r.errmsydata, 9999.0);
    const std::string log = r.log();
    EXPECT_EQ(log.find("Failure in invmat_1d"), std::string::npos);
    EXPECT_EQ(log.find("failure in matainv"), std::string::npos);
    EXPECT_NE(log.find("errmsydata.lt.-zero:             NaN"), std::string::npos) << log;
  }
}

// First non-positive pivot: the row and the value it had when it failed.
TEST(Matrtri1d, FirstNonPositivePivot) {
  struct row { std::vector<double> n; int32_t jw; double pivot; };
  const row rows[] = {
      {{1.0, 1.0, 1.0}, 2, 0.0},              // (1, 1; 1, 1): exactly singular
      {{1.0, 2.0, 4.0}, 2, 0.0},              // rank 1
      {{1.0, 2.0, 3.0}, 2, -1.0},             // indefinite
      {{0.0, 1.0, 5.0}, 1, 0.0},              // zero first pivot
      {{-2.0, 1.0, 5.0}, 1, -2.0},
      {{4.0, 2.0, nan}, 2, nan},              // not a number fails too
      {{4.0, 2.0, 5.0, 2.0, 1.0, 1.0}, 3, 0.0},   // singular at the third unknown
  };
  for (const row& c : rows) {
    const auto npacked = static_cast<int32_t>(c.n.size());
    const int32_t n = npacked == 3 ? 2 : 3;
    std::vector<double> R(c.n.size(), 0.0);
    int32_t jw = -1;
    MATRTRI_1D(c.n, R, jw, n, npacked, n);
    EXPECT_EQ(jw, c.jw);
    const double p = R[JKAINV(c.jw, c.jw) - 1];
    if (std::isnan(c.pivot)) {
      EXPECT_TRUE(std::isnan(p));
    } else {
      EXPECT_EQ(p, c.pivot);
    }
  }
}

// N = (1, 1; 1, 1 + 2^-40): nearly singular, still positive definite, with
// an exact inverse (1 + 2^40, -2^40; -2^40, 2^40).
TEST(Invmat1d, NearlySingularSystemIsSolved) {
  const double e = std::ldexp(1.0, -40);
  packed_run r;
  r.solve({1.0, 1.0, 1.0 + e}, {2.0, 2.0 + e}, 10.0, 5);
  EXPECT_EQ(r.jwxxill, 0);
  EXPECT_EQ(r.nmat, (std::vector<double>{1.0 + std::ldexp(1.0, 40), -std::ldexp(1.0, 40), std::ldexp(1.0, 40)}));
  EXPECT_EQ(r.xunkn, (std::vector<double>{1.0, 1.0}));
}

// The report of a factor failing at the third of eight unknowns, seven of
// them solved: two groups (the second an added group), one regression
// unknown, one Z-polynomial term, no Z frequency, one Z regression and the
// running pair's first unknown.  The work array held 7.5 before.
struct failing_case : packed_run {
  explicit failing_case(const std::string& answers, int32_t added = 1) : packed_run(answers) {
    layout = {4, added, 5, 5, 6, 6, 7, 6, 7, 7, 8, 8};
    rtri_fill = 7.5;
    st.nm_calls_invmat = 2;
  }
  void run() {
    // N(1..2) diagonal 4, 9; N(1,3) = 2 and N(3,3) = 0.75: pivot 3 = -0.25.
    std::vector<double> n(36, 0.0);
    for (int32_t i = 1; i <= 8; ++i) n[JKAINV(i, i) - 1] = 1.0;
    n[JKAINV(1, 1) - 1] = 4.0;
    n[JKAINV(2, 2) - 1] = 9.0;
    n[JKAINV(1, 3) - 1] = 2.0;
    n[JKAINV(3, 3) - 1] = 0.75;
    solve(n, std::vector<double>(8, 1.0), 100.0, 50, 7);
  }
};

const char* const report_head =
    " Failure in invmat_1d/matrtri_1d,\n"
    "               number calls of invmat_1d:     3\n"
    "                          row or jwxxill:     3\n"
    "          diagonal element matrix R=rtri:         -0.25000000\n";

TEST(OutRtri, ReportOfAFailingFactor) {
  failing_case r("\n");
  EXPECT_THROW(r.run(), planned_stop);
  EXPECT_EQ(r.console().rfind(report_head, 0), 0u);
  const std::string expected_log = std::string(report_head) +
                                   " tidal unknowns:\n"
                                   " grx001 x001     2.0000000 x002     3.0000000\n"
                                   " added groups-waves (e.g. shallow):\n"
                                   " grx002 x003    -0.2500000 x004     7.5000000\n"
                                   " MCH unknowns:\n"
                                   "        x005     7.5000000\n"
                                   " Z-polyn unknowns:\n"
                                   "        x006     7.5000000\n"
                                   " Z-frequency unknowns:\n"
                                   " Z-regression (delta) unknowns:\n"
                                   "        x007     7.5000000\n"
                                   " non-tidal frequencies unknowns:\n"
                                   "        x008     7.5000000\n"
                                   " stop due to failure in the triangular matrix:\n";
  EXPECT_EQ(r.log().rfind(expected_log, 0), 0u) << r.log();
}

TEST(OutRtri, NoAddedGroupsLineWithoutAddedGroups) {
  failing_case r("\n", 0);
  EXPECT_THROW(r.run(), planned_stop);
  const std::string log = r.log();
  EXPECT_EQ(log.find("added groups-waves"), std::string::npos);
  EXPECT_NE(log.find(" grx001 x001     2.0000000 x002     3.0000000\n"
                     " grx002 x003    -0.2500000 x004     7.5000000\n"),
            std::string::npos);
}

// After "co" the solution goes on with the incomplete factor.
TEST(OutRtri, ContinueRunsOnTheIncompleteFactor) {
  failing_case r("co\n");
  r.run();
  EXPECT_EQ(r.jwxxill, 3);
  EXPECT_EQ(r.st.nm_calls_invmat, 3);
  EXPECT_EQ(r.rtri[JKAINV(3, 3) - 1], -4.0);  // R^-1 from the failing pivot -0.25
  EXPECT_EQ(r.xunkn[7], -77.0);
}

TEST(Invmat1d, CallsAreCountedOverTheRun) {
  packed_run r;
  for (int i = 0; i < 3; ++i) r.solve(n22, aty22, 20.0, 10);
  EXPECT_EQ(r.st.nm_calls_invmat, 3);
}

// A non-positive diagonal of the inverse ends the run at once, with its
// lines on the console and on the run log (no question).
TEST(Matainv1d, NonPositiveDiagonalEndsTheRun) {
  packed_run r;
  // X = (1, 2, 3; 0, 0, 0; 0, 0, 1): row 2 is zero, so Q(2,2) = 0.
  const std::vector<double> X = {1.0, 2.0, 0.0, 3.0, 0.0, 1.0};
  std::vector<double> Q(6, -1.0);
  try {
    MATAINV_1D(r.f.ctx, X, Q, 3, 6, 3);
    ADD_FAILURE() << "no stop";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  }
  const char* lines =
      "          failure in matainv,\n"
      "                 unknown number     2\n"
      " diagonal element matrix atainv          0.00000000\n";
  EXPECT_EQ(r.console(), lines);
  EXPECT_EQ(r.log(), lines);
}

TEST(Invmat1d, RefusesDimensionsThatDoNotFit) {
  packed_run r;
  std::vector<double> n = n22, rt(3), x(2), msd(2);
  double yty = 20, err = 0, aic = 0;
  int32_t jw = 0;
  EXPECT_THROW(INVMAT_1D(r.f.ctx, r.st, r.layout, n, aty22, rt, jw, 2, 4, 2, x, yty, err, msd, 10, 0, aic, deg2rad),
               std::invalid_argument);
  EXPECT_THROW(INVMAT_1D(r.f.ctx, r.st, r.layout, n, aty22, rt, jw, 2, 3, 3, x, yty, err, msd, 10, 0, aic, deg2rad),
               std::invalid_argument);
  EXPECT_THROW(INVMAT_1D(r.f.ctx, r.st, r.layout, n, aty22, n, jw, 2, 3, 2, x, yty, err, msd, 10, 0, aic, deg2rad),
               std::invalid_argument);
  EXPECT_EQ(r.st.nm_calls_invmat, 0);
}

}  // namespace
}  // namespace qor

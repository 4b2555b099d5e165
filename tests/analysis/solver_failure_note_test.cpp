// The condition estimate of scaled normal equations against known
// eigenvalues and a long-double computation, and the failure note of the
// solver: told after the solver's own report, before its stop question,
// on the console and the run log.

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
using test::temp_folder;

constexpr double deg2rad = std::numbers::pi / 180.0;

// The packed Gram matrix of the powers t^0 .. t^degree at n points evenly
// spread over -1 .. 1, each column scaled by `scale` to the power p (a
// badly scaled time variable).
std::vector<double> monomial_gram(int n, int degree, double scale = 1.0) {
  const int m = degree + 1;
  std::vector<double> g(static_cast<std::size_t>(m * (m + 1) / 2), 0.0);
  for (int w = 0; w < n; ++w) {
    const double t = -1.0 + 2.0 * w / (n - 1);
    for (int k = 1; k <= m; ++k)
      for (int i = 1; i <= k; ++i)
        g[static_cast<std::size_t>((k * k - k) / 2 + i - 1)] +=
            std::pow(scale * t, i - 1) * std::pow(scale * t, k - 1);
  }
  return g;
}

TEST(ScaledCondition, TwoByTwoAgainstItsEigenvalues) {
  // (1, r; r, 1) has the eigenvalues 1 + r and 1 - r.
  for (const double r : {0.0, 0.5, 0.9, 0.999999}) {
    SCOPED_TRACE(r);
    const double kappa = (1.0 + r) / (1.0 - r);
    const double c = scaled_condition(std::vector<double>{1.0, r, 1.0}, 2);
    EXPECT_GE(c, kappa * (1.0 - 1e-9));
    EXPECT_LE(c, 2.0 * std::sqrt(2.0) * kappa);
    // The scaling of the unknowns does not matter: D (1, r; r, 1) D.
    const double d1 = 1.0e3, d2 = 1.0e-4;
    EXPECT_NEAR(scaled_condition(std::vector<double>{d1 * d1, d1 * d2 * r, d2 * d2}, 2), c, 1e-6 * c);
  }
}

TEST(ScaledCondition, SingularAndZeroColumnsAreInfinite) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(scaled_condition(std::vector<double>{1.0, 1.0, 1.0}, 2), inf);        // equal columns
  EXPECT_EQ(scaled_condition(std::vector<double>{4.0, 0.0, 0.0}, 2), inf);        // a column of zeros
  EXPECT_EQ(scaled_condition(std::vector<double>{4.0, 0.0, 9.0, 0.0, 0.0, -1.0}, 3), inf);
  EXPECT_EQ(scaled_condition(std::vector<double>{5.0}, 1), 1.0);
}

// The powers of the time on 61 windows: the condition of the unit-diagonal
// Gram matrix computed in long double by Jacobi rotations is 5.7e2 for the
// degree 5, 1.7e10 for 15 and 1.4e14 for 20; a time scaled to -0.05 ..
// 0.05 has the same condition after the scaling.
TEST(ScaledCondition, PowersOfTheTime) {
  struct c_case {
    int degree;
    double kappa;
  };
  for (const c_case c : {c_case{5, 5.73e2}, c_case{15, 1.72e10}, c_case{20, 1.37e14}}) {
    SCOPED_TRACE(c.degree);
    const int m = c.degree + 1;
    const double est = scaled_condition(monomial_gram(61, c.degree), m);
    EXPECT_GE(est, 0.5 * c.kappa);
    EXPECT_LE(est, std::pow(m, 1.5) * c.kappa * 1.5);
    const double est_scaled = scaled_condition(monomial_gram(61, c.degree, 0.05), m);
    EXPECT_NEAR(std::log10(est_scaled), std::log10(est), 0.5);
  }
  EXPECT_EQ(scaled_condition(monomial_gram(61, 30), 31), std::numeric_limits<double>::infinity());
}

struct note_run {
  explicit note_run(const std::string& answers) : f(answers) { open_run_log(f.ctx, "analysis99.dat"); }
  std::string log() {
    f.ctx.close_all();
    return test::read_file("analysis99.dat");
  }
  temp_folder dir;
  console_fixture f;
  invmat_state st;
};

// Equal columns: the factor fails at row 2; the note follows the report.
TEST(FailureNote, AfterTheReportOfTheFactorBeforeItsQuestion) {
  note_run r("\n");
  int calls = 0;
  r.st.note = [&calls] {
    ++calls;
    return std::vector<std::string>{" the unknowns of the failed solution:", "   2 unknowns: two equal columns"};
  };
  std::vector<double> n{4.0, 4.0, 4.0}, aty{1.0, 1.0}, rtri(3, 0.0), x(2), msd(2);
  double yty = 10.0, err = 0.0, aic = 0.0;
  int32_t jw = 0;
  EXPECT_THROW(INVMAT_1D(r.f.ctx, r.st, rtri_layout{}, n, aty, rtri, jw, 2, 3, 2, x, yty, err, msd, 10, 0, aic, deg2rad),
               planned_stop);
  EXPECT_EQ(calls, 1);
  const std::string console = r.f.console.str();
  const auto report = console.find("          diagonal element matrix R=rtri:");
  const auto note = console.find(" the unknowns of the failed solution:\n   2 unknowns: two equal columns\n");
  const auto question = console.find("  stop due to failure in the triangular matrix:");
  ASSERT_NE(report, std::string::npos);
  ASSERT_NE(note, std::string::npos);
  ASSERT_NE(question, std::string::npos);
  EXPECT_LT(report, note);
  EXPECT_LT(note, question);
  const std::string log = r.log();
  EXPECT_NE(log.find(" non-tidal frequencies unknowns:\n the unknowns of the failed solution:\n   2 unknowns: two equal "
                     "columns\n"),
            std::string::npos);
}

// A negative residual sum: the note follows "errmsydata.lt.-zero:"; after
// "co" the substitutes 9999, never a negative mean square error.
TEST(FailureNote, AfterANegativeResidualSum) {
  note_run r("co\n");
  r.st.note = [] { return std::vector<std::string>{" the note"}; };
  // N = (4, 2; 2, 5), A'y = (6, 7): x = (1, 1), x'A'y = 13 > y'y = 5.
  std::vector<double> n{4.0, 2.0, 5.0}, aty{6.0, 7.0}, rtri(3, 0.0), x(2), msd(2);
  double yty = 5.0, err = 0.0, aic = 0.0;
  int32_t jw = 0;
  INVMAT_1D(r.f.ctx, r.st, rtri_layout{}, n, aty, rtri, jw, 2, 3, 2, x, yty, err, msd, 10, 0, aic, deg2rad);
  EXPECT_EQ(err, 9999.0);
  EXPECT_EQ(yty, 9999.0);
  const std::string console = r.f.console.str();
  EXPECT_NE(console.find(" errmsydata.lt.-zero:         -8.0000\n the note\n  avinv2 or errmsydata=9999:\n"),
            std::string::npos)
      << console;
  EXPECT_NE(r.log().find("errmsydata.lt.-zero:         -8.0000\n the note\n"), std::string::npos);
}

// Too few equations: the note follows the count line.
TEST(FailureNote, AfterTooFewEquations) {
  note_run r("\n");
  r.st.note = [] { return std::vector<std::string>{" the note"}; };
  std::vector<double> n{4.0, 2.0, 5.0}, aty{6.0, 7.0}, rtri(3, 0.0), x(2), msd(2);
  double yty = 20.0, err = 0.0, aic = 0.0;
  int32_t jw = 0;
  EXPECT_THROW(INVMAT_1D(r.f.ctx, r.st, rtri_layout{}, n, aty, rtri, jw, 2, 3, 2, x, yty, err, msd, 1, 0, aic, deg2rad),
               planned_stop);
  EXPECT_NE(r.f.console.str().find("avinv,nmallobseq.le.mxall+kfordf:        1        2\n the note\n"),
            std::string::npos)
      << r.f.console.str();
}

// A solution that does not fail never calls the note.
TEST(FailureNote, NotToldForASolution) {
  note_run r("");
  int calls = 0;
  r.st.note = [&calls] {
    ++calls;
    return std::vector<std::string>{};
  };
  std::vector<double> n{4.0, 2.0, 5.0}, aty{6.0, 7.0}, rtri(3, 0.0), x(2), msd(2);
  double yty = 20.0, err = 0.0, aic = 0.0;
  int32_t jw = 0;
  INVMAT_1D(r.f.ctx, r.st, rtri_layout{}, n, aty, rtri, jw, 2, 3, 2, x, yty, err, msd, 10, 0, aic, deg2rad);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(err, std::sqrt(7.0 / 8.0), 1e-12);
  EXPECT_EQ(r.f.console.str(), "");
}

}  // namespace
}  // namespace qor

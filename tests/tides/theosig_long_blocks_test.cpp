// THEOSIG, series of block statistics whose block is longer than the
// prediction interval, up to the largest 32-bit integer (the request as
// the analysis hands it over, without the check of the option line): no
// block is complete, theosig.dat keeps its head alone and the console says
// why; the count of blocks is formed without passing the 32-bit integers.

#include <gtest/gtest.h>

#include "theosig_support.hpp"

namespace qor {
namespace {

using test::theosig_fixture;

constexpr double t0 = 1078200.0;  // 2023-01-01 00:00

TEST(TheosigLongBlocks, NoCompleteBlockInTheInterval) {
  for (const int32_t n : {2147483647, 2146483648 - 1, 2146483647 + 1, 1000000, 25}) {
    SCOPED_TRACE(n);
    theosig_fixture t("\n\n\n");
    t.rq.ind_theosig = n;
    t.rq.thr_pred1 = t0;
    t.rq.thr_pred2 = t0 + 23.0;  // 24 hourly steps
    t.rq.t_origin = t0;
    EXPECT_FALSE(t.run());
    EXPECT_EQ(t.lines("theosig.dat").size(), 3u);
    EXPECT_NE(t.f.console.str().find("the prediction interval holds no complete block of " + std::to_string(n) +
                                     " steps: theosig.dat gets no rows"),
              std::string::npos);
    EXPECT_EQ(t.f.console.str().find("the series ends after"), std::string::npos);
  }
}

// The block that the interval just holds is written.
TEST(TheosigLongBlocks, BlockOfTheWholeInterval) {
  theosig_fixture t("\n\n\n");
  t.rq.ind_theosig = 24;
  t.rq.thr_pred1 = t0;
  t.rq.thr_pred2 = t0 + 23.0;
  t.rq.t_origin = t0;
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.lines("theosig.dat").size(), 4u);
}

}  // namespace
}  // namespace qor

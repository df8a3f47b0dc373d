// The deliverables that draw random numbers scale each value r of the C
// library's rand() by 1/(RAND_MAX + 1), with the RAND_MAX of the platform's
// own generator: 2^31 - 1 with glibc, 32767 with the Windows C runtime. Both
// are checked through the built files, which share the test program's stream.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "gatewayHarness.h"
#include "randomStream.h"

namespace quillon::test {
namespace {


bool built(const std::string& name) { return std::ifstream(deliverablePath(name)).good(); }

// b = (2, 1), tau = 1/2: theta = 1.5, found by the step whose pivot is 2. The
// work list holds 2 at slot 0 and 1 at slot 1, and the first step draws three
// slots trunc(r / (RAND_MAX + 1) * 2); its pivot is 2, and the search ends
// after those three values of the stream, exactly when at least two of them
// are slot 0, that is r < (RAND_MAX + 1) / 2.
int slot0Draws(const std::vector<int>& r, int step) {
  int count = 0;
  for (int k = 0; k < 3; ++k) count += static_cast<int>(scaled(r[3 * step + k]) * 2) == 0;
  return count;
}

Outcome projectTwoEntries() {
  Arrays a;
  Outcome out =
      callDeliverable("clipByPivot", 1, {a(newDouble({2, 1}, {2, 1})), a(newScalar(0.5))});
  EXPECT_FALSE(out.result.failed) << out.result.message;
  if (!out.result.failed) {
    EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{0.5, 0}));
  }
  return out;
}

TEST(DrawScale, PivotFirstStepFollowsTheDraws) {
  if (!built("clipByPivot")) GTEST_SKIP() << "clipByPivot is not built";
  int oneStep = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<int> r = streamFrom(seed, 4);
    const bool endsAfterOneStep = slot0Draws(r, 0) >= 2;
    oneStep += endsAfterOneStep;
    projectTwoEntries();
    EXPECT_EQ(std::rand() == r[3], endsAfterOneStep) << "seed " << seed;
  }
  EXPECT_GT(oneStep, 0);
  EXPECT_LT(oneStep, 40);
}

// A step whose pivot is 1 (the range's only smallest entry, with an excess of
// 1 above tau) keeps the range as it was, and the next three draws decide
// again: the call takes three values per step until a step's pivot is 2.
TEST(DrawScale, PivotStepsRepeatUntilThePivotIsTwo) {
  if (!built("clipByPivot")) GTEST_SKIP() << "clipByPivot is not built";
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<int> r = streamFrom(seed, 3 * 64 + 1);
    int used = 0;
    for (int step = 0; step < 64; ++step) {
      used += 3;
      if (slot0Draws(r, step) >= 2) break;
    }
    projectTwoEntries();
    EXPECT_EQ(std::rand(), r[used]) << "seed " << seed << ": expected " << used << " draws";
  }
}

}  // namespace
}  // namespace quillon::test

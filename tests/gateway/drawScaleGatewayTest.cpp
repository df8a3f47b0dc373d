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

TEST(DrawScale, RandMaxIsThatOfThePlatformsGenerator) {
#if defined(_WIN32)
  EXPECT_EQ(RAND_MAX, 32767);
#else
  EXPECT_EQ(RAND_MAX, 2147483647);
#endif
  // The generator in use spans the whole range that the constant promises.
  std::srand(2024);
  int largest = 0;
  for (int k = 0; k < 200000; ++k) {
    const int r = std::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, RAND_MAX);
    if (r > largest) largest = r;
  }
  EXPECT_GT(largest, RAND_MAX - RAND_MAX / 1000);
}

// One node of two states with potentials (p, 1 - p) and no edges: one draw for
// the start, one for the update, which gives state 1 exactly when
// p > r / (RAND_MAX + 1) for the second value r.
TEST(DrawScale, ChainDrawUpdateThreshold) {
  if (!built("Quillon_chainDraw")) GTEST_SKIP() << "Quillon_chainDraw is not built";
  int checked = 0;
  for (unsigned seed = 1; checked < 8; ++seed) {
    const std::vector<int> r = streamFrom(seed, 3);
    const double u = scaled(r[1]);
    if (u < 0.5) continue;  // then 1 - p and p + (1 - p) = 1 are exact
    ++checked;
    struct Case {
      double p;
      int expected;
    } cases[] = {{u, 2}, {std::nextafter(u, 1.0), 1}, {std::nextafter(u, 0.0), 2}};
    for (const Case& c : cases) {
      Arrays a;
      const std::vector<mxArray*> args = {a(newDouble({1, 2}, {c.p, 1 - c.p})),
                                          a(newArray(mxDOUBLE_CLASS, {2, 2, 0})),
                                          a(newArray(mxINT32_CLASS, {0, 2})),
                                          a(newInt32({1, 1}, {2})),
                                          a(newInt32({2, 1}, {1, 1})),
                                          a(newArray(mxINT32_CLASS, {0, 1})),
                                          a(newScalar(1))};
      std::srand(seed);
      Outcome out = callDeliverable("Quillon_chainDraw", 1, args);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{c.expected}))
          << "seed " << seed << ", p - u = " << c.p - u;
      EXPECT_EQ(std::rand(), r[2]) << "two draws and no more";
    }
  }
}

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

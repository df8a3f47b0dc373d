#include <cmath>
#include <cstdlib>
#include <limits>

#include "gatewayHarness.h"
#include "projectionScalars.h"
#include "randomStream.h"

namespace quillon::test {
namespace {

const char* const kName = "clipByPivot";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN entries, which the two (b, tau) projections take differently; the
// rest of the form is in clipByVectorAndRadiusGatewayTest.cpp.
TEST(ClipByPivotGateway, NaNEntries) {
  const std::vector<ProjectionCase> cases = {
      {"NaN entries copied", {3, 1}, {kNaN, 3, 1}, 4, {3, 1}, {kNaN, 3, 1}},
      {"NaN entries give 0", {3, 1}, {kNaN, 3, 1}, 1, {3, 1}, {0, 1, 0}},
  };
  expectProjections(kName, cases);
}

// A long column under several generator states: the sum of the result is the
// radius and the result does not depend on the draws beyond the last bits.
TEST(ClipByPivotGateway, LongColumnMeetsTheRadius) {
  const int n = 20000;
  std::vector<double> values(n);
  for (int i = 0; i < n; ++i) values[i] = std::sin(0.37 * i) * (1 + i % 17);
  Arrays arrays;
  mxArray* b = arrays(newDouble({n, 1}, values));
  mxArray* tau = arrays(newScalar(100));
  std::vector<double> first;
  for (unsigned seed : {1u, 2u, 77u}) {
    std::srand(seed);
    Outcome out = callDeliverable(kName, 1, {b, tau});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    const std::vector<double> x = doublesOf(out[0]);
    long double sum = 0;
    for (double v : x) sum += v;
    EXPECT_NEAR(static_cast<double>(sum), 100, 1e-10);
    if (first.empty()) first = x;
    for (int i = 0; i < n; ++i) ASSERT_NEAR(x[i], first[i], 1e-13) << i;
  }
}

TEST(ClipByPivotGateway, RejectsANegativeRadius) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  const char* const negativeTau = "Parameter 'tau' has to be a non-negative scalar.";
  const std::vector<mxArray*> radii = {a(newScalar(-1)), a(newScalarOfClass(mxINT32_CLASS, -2)),
                                       a(newScalar(-INFINITY))};
  for (mxArray* tau : radii) expectRejected(kName, 1, {b, tau}, negativeTau);
  expectRejected(kName, 1, {a(newDouble({0, 1}, {})), a(newScalar(-5e-324))}, negativeTau);
}

TEST(ClipByPivotGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  Outcome out = callDeliverable(kName, 1, {a(newDouble({3, 1}, {3, 1, 2})), a(newScalar(-1))});
  EXPECT_TRUE(out.result.failed);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

// The draws r / (RAND_MAX + 1), with the RAND_MAX of the platform's own
// generator, which the built file shares with this test program.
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

TEST(ClipByPivotGateway, FirstStepFollowsTheDrawsScaledByRandMaxPlusOne) {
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
TEST(ClipByPivotGateway, StepsRepeatUntilThePivotIsTwo) {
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

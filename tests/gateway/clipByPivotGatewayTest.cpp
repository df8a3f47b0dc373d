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

bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

TEST(ClipByPivotGateway, ShapesAndPaths) {
  struct Case {
    const char* what;
    std::vector<int> dims;
    std::vector<double> b;
    double tau;
    std::vector<int> resultDims;
    std::vector<double> x;
  } cases[] = {
      {"column", {3, 1}, {3, 1, 2}, 3, {3, 1}, {2, 0, 1}},
      {"equal entries", {3, 1}, {2, 2, 2}, 3, {3, 1}, {1, 1, 1}},
      {"tau 0", {3, 1}, {3, 1, 2}, 0, {3, 1}, {0, 0, 0}},
      {"tau -0", {3, 1}, {3, 1, 2}, -0.0, {3, 1}, {0, 0, 0}},
      {"early copy: max(b, 0)", {2, 1}, {5, -10}, 6, {2, 1}, {5, 0}},
      {"positive sum decides", {2, 1}, {5, -10}, 1, {2, 1}, {1, 0}},
      {"no positive entry", {2, 1}, {0, -1}, 0, {2, 1}, {0, 0}},
      {"NaN entries copied", {3, 1}, {kNaN, 3, 1}, 4, {3, 1}, {kNaN, 3, 1}},
      {"NaN entries give 0", {3, 1}, {kNaN, 3, 1}, 1, {3, 1}, {0, 1, 0}},
      // b of any shape takes part as b(:), and x has its shape.
      {"row", {1, 3}, {3, 1, 2}, 3, {1, 3}, {2, 0, 1}},
      {"row: theta 2", {1, 3}, {3, 1, 2}, 1, {1, 3}, {1, 0, 0}},
      {"matrix: theta 5", {2, 2}, {3, 1, 5, 7}, 2, {2, 2}, {0, 0, 0, 2}},
      {"matrix: theta 2", {2, 2}, {3, 1, 5, 7}, 9, {2, 2}, {1, 0, 3, 5}},
      {"matrix within radius", {2, 2}, {3, -1, 5, 7}, 15, {2, 2}, {3, 0, 5, 7}},
      {"3-D: theta 5", {2, 2, 2}, {3, 1, 5, 7, 1, 1, 1, 1}, 2, {2, 2, 2}, {0, 0, 0, 2, 0, 0, 0, 0}},
      {"NaN radius", {2, 2}, {3, 1, 5, 7}, kNaN, {2, 2}, {kNaN, kNaN, kNaN, kNaN}},
      {"+Inf entry", {3, 1}, {1, INFINITY, -INFINITY}, 2, {3, 1}, {0, 2, 0}},
      {"empty column", {0, 1}, {}, 1, {0, 1}, {}},
      {"empty row", {0, 3}, {}, 1, {0, 3}, {}},
      {"rows without columns", {3, 0}, {}, 1, {3, 0}, {}},
  };
  for (const Case& c : cases) {
    Arrays arrays;
    mxArray* b = arrays(newDouble(c.dims, c.b));
    mxArray* tau = arrays(newScalar(c.tau));
    mxArray* bBefore = arrays(mxDuplicateArray(b));
    Outcome out = callDeliverable(kName, 1, {b, tau});
    ASSERT_FALSE(out.result.failed) << c.what << ": " << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), c.resultDims) << c.what;
    EXPECT_TRUE(sameValues(doublesOf(out[0]), c.x)) << c.what;
    EXPECT_TRUE(sameArray(b, bBefore)) << c.what << ": b changed";
  }
}

TEST(ClipByPivotGateway, ResultIsSetWithoutRequestedOutputs) {
  Arrays arrays;
  Outcome out =
      callDeliverable(kName, 0, {arrays(newDouble({3, 1}, {3, 1, 2})), arrays(newScalar(3))});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{2, 0, 1}));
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

TEST(ClipByPivotGateway, RejectsBadArgumentsUnchanged) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* tau = a(newScalar(3));
  const char* const badB = "Parameter 'b' has to be a real double array.";
  const char* const badTau = "Parameter 'tau' has to be a real scalar.";
  const char* const negativeTau = "Parameter 'tau' has to be a non-negative scalar.";
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {1, {}, "Two input arguments required."},
      {1, {b}, "Two input arguments required."},
      {1, {b, tau, tau}, "Two input arguments required."},
      {2, {b, tau}, "Too many output arguments."},
      {1, {a(newInt32({3, 1}, {3, 1, 2})), tau}, badB},
      {1, {a(newArray(mxDOUBLE_CLASS, {3, 1}, true)), tau}, badB},
      {1, {a(newArray(mxDOUBLE_CLASS, {3, 1}, false, true)), tau}, badB},
      {1, {b, a(newScalar(-1))}, negativeTau},
      {1, {b, a(newScalarOfClass(mxINT32_CLASS, -2))}, negativeTau},
      {1, {b, a(newScalar(-INFINITY))}, negativeTau},
      {1, {a(newDouble({0, 1}, {})), a(newScalar(-5e-324))}, negativeTau},
  };
  for (const Case& c : cases) expectRejected(kName, c.nlhs, c.inputs, c.message);
  for (mxArray* bad : refusedRadii(a)) expectRejected(kName, 1, {b, bad}, badTau);
}

TEST(ClipByPivotGateway, RadiusOfEveryNumericClassOrLogical) {
  // Read through the host's scalar read: the result is that of the double.
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  for (mxClassID classId : scalarClasses()) {
    const double value = classId == mxLOGICAL_CLASS ? 1 : 3;
    Outcome expected = callDeliverable(kName, 1, {b, a(newScalar(value))});
    Outcome out = callDeliverable(kName, 1, {b, a(newScalarOfClass(classId, value))});
    ASSERT_FALSE(out.result.failed) << classId << ": " << out.result.message;
    EXPECT_TRUE(sameArray(out[0], expected[0])) << classId;
  }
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

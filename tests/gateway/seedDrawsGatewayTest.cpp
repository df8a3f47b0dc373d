// Quillon_seedDraws(seed) seeds the C library's generator that the drawing
// deliverables share with this test program: after it, rand() gives the
// stream of srand(seed), and the same seed gives the same samples and the
// same pivot draws.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "gatewayHarness.h"
#include "randomStream.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_seedDraws";

// A 1 x 1 array of the class holding value.
template <typename T>
mxArray* scalarOf(mxClassID classId, T value) {
  mxArray* a = newArray(classId, {1, 1});
  *static_cast<T*>(mxGetData(a)) = value;
  return a;
}

void seedThroughDeliverable(mxArray* seed) {
  Outcome out = callDeliverable(kName, 0, {seed});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_TRUE(out.outputs.empty());
}

std::vector<int> nextDraws(int count) {
  std::vector<int> values(static_cast<size_t>(count));
  for (int& r : values) r = std::rand();
  return values;
}

TEST(SeedDrawsGateway, SeedsTheStreamOfSrand) {
  Arrays a;
  struct Case {
    const char* what;
    mxArray* seed;
    unsigned expected;
  } cases[] = {
      {"double 0", a(newScalar(0)), 0},
      {"double -0", a(newScalar(-0.0)), 0},
      {"double 1", a(newScalar(1)), 1},
      {"double 12345", a(newScalar(12345)), 12345},
      {"the largest unsigned", a(newScalar(4294967295.0)), UINT_MAX},
      {"int32 9", a(scalarOf<int32_t>(mxINT32_CLASS, 9)), 9},
      {"uint32 the largest", a(scalarOf<uint32_t>(mxUINT32_CLASS, UINT_MAX)), UINT_MAX},
      {"single 3", a(scalarOf<float>(mxSINGLE_CLASS, 3.0f)), 3},
      {"logical true", a(scalarOf<bool>(mxLOGICAL_CLASS, true)), 1},
      {"1 x 1 x 1 x 1: one element", a(newDouble({1, 1, 1, 1}, {77})), 77},
  };
  for (const Case& c : cases) {
    const std::vector<int> expected = streamFrom(c.expected, 6);
    std::srand(987654321u);  // any other state: the call must replace it
    seedThroughDeliverable(c.seed);
    EXPECT_EQ(nextDraws(6), expected) << c.what;
  }
}

TEST(SeedDrawsGateway, RejectsBadArgumentsAndLeavesTheStream) {
  Arrays a;
  mxArray* seed = a(newScalar(5));
  const char* const badSeed =
      "Parameter 'seed' has to be a real whole-number scalar from 0 to 4294967295.";
  mxArray* complexSeed = a(newArray(mxDOUBLE_CLASS, {1, 1}, true));
  mxGetPr(complexSeed)[0] = 5;
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {0, {}, "One input argument required."},
      {0, {seed, seed}, "One input argument required."},
      {1, {seed}, "Too many output arguments."},
      {0, {a(newScalar(-1))}, badSeed},
      {0, {a(newScalar(-0.5))}, badSeed},
      {0, {a(newScalar(0.5))}, badSeed},
      {0, {a(newScalar(4294967296.0))}, badSeed},
      {0, {a(newScalar(std::nextafter(4294967295.0, 0.0)))}, badSeed},
      {0, {a(newScalar(INFINITY))}, badSeed},
      {0, {a(newScalar(std::numeric_limits<double>::quiet_NaN()))}, badSeed},
      {0, {a(scalarOf<int32_t>(mxINT32_CLASS, -3))}, badSeed},
      {0, {a(newDouble({0, 0}, {}))}, badSeed},
      {0, {a(newDouble({1, 2}, {1, 2}))}, badSeed},
      {0, {complexSeed}, badSeed},
      {0, {a(newArray(mxDOUBLE_CLASS, {1, 1}, false, true))}, badSeed},
      {0, {a(scalarOf<char16_t>(mxCHAR_CLASS, u'5'))}, badSeed},
  };
  for (const Case& c : cases) {
    const std::vector<int> expected = streamFrom(424242u, 4);
    expectRejected(kName, c.nlhs, c.inputs, c.message);
    EXPECT_EQ(nextDraws(4), expected) << "a rejected call seeded the generator: " << c.message;
  }
}

TEST(SeedDrawsGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  Outcome out = callDeliverable(kName, 0, {a(newScalar(-1))});
  EXPECT_TRUE(out.result.failed);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

// A chain of 24 two-state nodes with flat potentials: every state is drawn.
std::vector<int> chainSample(double seed) {
  const int n = 24;
  Arrays a;
  std::vector<int> ends, start, list;
  for (int e = 1; e < n; ++e) ends.push_back(e);
  for (int e = 1; e < n; ++e) ends.push_back(e + 1);
  // Node k's edges: k-1 (unless first), then k (unless last).
  start.push_back(1);
  for (int k = 1; k <= n; ++k) {
    if (k > 1) list.push_back(k - 1);
    if (k < n) list.push_back(k);
    start.push_back(static_cast<int>(list.size()) + 1);
  }
  std::vector<double> edgePot(4 * (n - 1), 1.0);
  seedThroughDeliverable(a(newScalar(seed)));
  Outcome out = callDeliverable(
      "Quillon_chainDraw", 1,
      {a(newDouble({n, 2}, std::vector<double>(2 * n, 1.0))), a(newDouble({2, 2, n - 1}, edgePot)),
       a(newInt32({n - 1, 2}, ends)), a(newInt32({n, 1}, std::vector<int>(n, 2))),
       a(newInt32({n + 1, 1}, start)), a(newInt32({2 * (n - 1), 1}, list)), a(newScalar(3))});
  EXPECT_FALSE(out.result.failed) << out.result.message;
  return out.result.failed ? std::vector<int>{} : int32sOf(out[0]);
}

TEST(SeedDrawsGateway, SameSeedSameSampleOtherSeedsOtherSamples) {
  const std::vector<int> first = chainSample(2024);
  nextDraws(17);  // the stream moves on between the two calls
  EXPECT_EQ(chainSample(2024), first);
  // 2^-24 is the chance that two seeds give one sample; ten other seeds all
  // giving it would mean the seed is not used.
  int different = 0;
  for (double seed = 1; seed <= 10; ++seed) different += chainSample(seed) != first;
  EXPECT_GE(different, 9);
}

// The draws of one projection: the rand() value that follows the call tells
// how many values it took and from where in the stream.
int pivotThenNextDraw(double seed) {
  Arrays a;
  std::vector<double> b(200);
  for (size_t k = 0; k < b.size(); ++k) b[k] = std::sin(1.0 + static_cast<double>(k)) + 1.5;
  seedThroughDeliverable(a(newScalar(seed)));
  Outcome out = callDeliverable(
      "clipByPivot", 1, {a(newDouble({static_cast<int>(b.size()), 1}, b)), a(newScalar(10))});
  EXPECT_FALSE(out.result.failed) << out.result.message;
  return std::rand();
}

TEST(SeedDrawsGateway, SameSeedSamePivotDraws) {
  for (double seed : {0.0, 3.0, 65536.0}) {
    const int next = pivotThenNextDraw(seed);
    nextDraws(5);
    EXPECT_EQ(pivotThenNextDraw(seed), next) << "seed " << seed;
  }
}

// The drawing deliverables scale each value r of rand() by 1/(RAND_MAX + 1),
// with the RAND_MAX of the platform's own generator: 2^31 - 1 with glibc,
// 32767 with the Windows C runtime.
TEST(SeedDrawsGateway, RandMaxIsThatOfThePlatformsGenerator) {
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

}  // namespace
}  // namespace quillon::test

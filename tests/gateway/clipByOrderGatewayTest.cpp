#include <cmath>
#include <vector>

#include "gatewayHarness.h"
#include "projectionScalars.h"

namespace quillon::test {
namespace {

const char* const kName = "clipByOrder";

// The radius floor, which only clipByOrder has; the rest of the (b, tau)
// form is in clipByVectorAndRadiusGatewayTest.cpp.
TEST(ClipByOrderGateway, RadiusFloor) {
  const double justBelowFloor = std::nextafter(1e-14, 0.0);
  const std::vector<ProjectionCase> cases = {
      {"negative tau", {3, 1}, {3, 1, 2}, -1, {3, 1}, {0, 0, 0}},
      {"tau 1e-15", {3, 1}, {3, 1, 2}, 1e-15, {3, 1}, {0, 0, 0}},
      {"just below the floor", {3, 1}, {3, 1, 2}, justBelowFloor, {3, 1}, {0, 0, 0}},
      // At the floor the normal path runs: theta = 3 - 1e-14 rounded would
      // leave 1.02e-14, above tau; one unit of its last bit more leaves 9.8e-15.
      {"at the floor",
       {3, 1},
       {3, 1, 2},
       1e-14,
       {3, 1},
       {3 - std::nextafter(3 - 1e-14, 4.0), 0, 0}},
      {"empty b below the floor", {0, 1}, {}, 0, {0, 1}, {}},
      {"row b below the floor", {1, 3}, {5, 7, 9}, 0, {1, 3}, {0, 0, 0}},
      // Below the floor: zeros of b's shape.
      {"empty 1 x 0 b below the floor", {1, 0}, {}, 0, {1, 0}, {}},
      {"empty 3 x 0 b below the floor", {3, 0}, {}, 1e-15, {3, 0}, {}},
      {"empty 2 x 3 x 0 b below the floor", {2, 3, 0}, {}, -1, {2, 3, 0}, {}},
      {"matrix b below the floor", {3, 2}, {3, 1, 2, 10, 20, 30}, 0, {3, 2}, {0, 0, 0, 0, 0, 0}},
  };
  expectProjections(kName, cases);
}

TEST(ClipByOrderGateway, OrderedInputThroughTheHost) {
  // Descending b (the worst order for the first-value pivot) of 20000 values,
  // 1..20000 reversed; tau = 1 keeps only the largest: x = (1, 0, ..., 0).
  const int n = 20000;
  std::vector<double> b(n), expected(n, 0.0);
  for (int i = 0; i < n; ++i) b[i] = n - i;
  expected[0] = 1;
  Arrays arrays;
  Outcome out = callDeliverable(kName, 1, {arrays(newDouble({n, 1}, b)), arrays(newScalar(1))});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), expected);
}

}  // namespace
}  // namespace quillon::test

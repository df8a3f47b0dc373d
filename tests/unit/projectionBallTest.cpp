// Every projection kernel returns a point of the (weighted) ball for every
// finite input, at the ends of the double range as well: partial sums past
// the largest double, squared weights outside it, radii that vanish against
// the entries. The oracle is the projection computed in long double, whose
// wider exponent holds every sum and ratio these inputs can form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "pivotProjection.h"
#include "queueProjection.h"
#include "sortProjection.h"

namespace quillon {
namespace {

using Values = std::vector<double>;
using Wide = long double;

// The kernels as their gateways call them: x starts as a copy of b (dWork of
// d).
Values byOrder(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  projectBySort(b.data(), n, tau, x.data());
  return x;
}

Values byQueue(const Values& b, double tau) {
  Values x = b;
  projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  return x;
}

Values byQueueWeighted(const Values& b, const Values& d, double tau) {
  Values x = b;
  Values dWork = d;
  projectByQueueWeighted(x.data(), b.data(), dWork.data(), d.data(), tau,
                         static_cast<int>(b.size()));
  return x;
}

Values byPivot(const Values& b, double tau) {
  Values x(b.size());
  projectByPivot(b.data(), static_cast<int>(b.size()), tau, x.data());
  return x;
}

// The projection of b onto {x >= 0, sum d_i x_i <= tau} in long double:
// ratios b_i / d_i largest first, theta = (sum b_k d_k - tau) / sum d_k^2 over
// the largest k ratios above their own theta; max(b, 0) when that fits.
std::vector<Wide> reference(const Values& b, const Values& d, double tau) {
  const size_t n = b.size();
  Wide fit = 0;
  for (size_t i = 0; i < n; ++i) fit += std::max(static_cast<Wide>(b[i]), Wide(0)) * d[i];
  std::vector<Wide> x;
  for (double v : b) x.push_back(std::max(static_cast<Wide>(v), Wide(0)));
  if (fit <= tau) return x;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t i, size_t k) {
    return static_cast<Wide>(b[i]) / d[i] > static_cast<Wide>(b[k]) / d[k];
  });
  Wide f = -static_cast<Wide>(tau), w = 0, theta = 0;
  bool first = true;
  for (size_t i : order) {
    const Wide r = static_cast<Wide>(b[i]) / d[i];
    f += static_cast<Wide>(b[i]) * d[i];
    w += static_cast<Wide>(d[i]) * d[i];
    // In exact arithmetic r <= f / w exactly when r <= theta, the previous
    // threshold. When only rounding stops the walk (the first ratio against
    // a radius that vanishes beside it, or a weight whose square outweighs
    // all before it), the threshold is within rounding of f / w.
    if (r <= f / w) {
      if (first || r > theta) theta = f / w;
      break;
    }
    theta = f / w;
    first = false;
  }
  for (size_t i = 0; i < n; ++i) x[i] = std::max(b[i] - theta * d[i], Wide(0));
  return x;
}

// The set in floating point: the products d_i x_i added in index order from
// 0, as a user adds them, at most tau * (1 + 2^-40 + n eps): tau up to the
// rounding of an n-term sum and a margin of 2^-40 that the results of the
// plain algorithms keep wherever tau is not tiny beside the entries. A sum
// past the largest double is formed on products scaled by 2^-64.
bool inTheSet(const Values& x, const Values& d, double tau) {
  const size_t n = x.size();
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += d[i] * x[i];
  double scale = 1;
  if (std::isinf(sum)) {
    scale = 0x1p-64;
    sum = 0;
    for (size_t i = 0; i < n; ++i) sum += (scale * d[i]) * x[i];
  }
  const double bound = scale * tau * (1 + 0x1p-40 + static_cast<double>(n) * DBL_EPSILON);
  return sum <= bound;
}

// x is finite, nonnegative, within `rounding` of the reference entry by entry
// (times d_i, the size that enters the constraint) and its weighted sum at
// most tau + n * rounding. `rounding` is that of sums of the n products
// b_i d_i and tau, plus the radius floor of the kernel (below it the result
// is zeros, within the floor).
void expectInBall(const char* kernel, const Values& b, const Values& d, double tau, double floor,
                  const Values& x, const std::string& where) {
  const size_t n = b.size();
  const std::vector<Wide> expected = reference(b, d, tau);
  Wide scale = tau;
  for (size_t i = 0; i < n; ++i) scale = std::max(scale, static_cast<Wide>(b[i]) * d[i]);
  const Wide rounding = 16 * (n + 2) * Wide(DBL_EPSILON) * scale + floor;
  Wide sum = 0;
  for (size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(std::isfinite(x[i])) << kernel << where << ", i " << i;
    ASSERT_GE(x[i], 0.0) << kernel << where << ", i " << i;
    EXPECT_LE(std::fabs(static_cast<Wide>(x[i]) - expected[i]) * d[i], rounding)
        << kernel << where << ", i " << i << ": " << x[i] << " against "
        << static_cast<double>(expected[i]);
    sum += static_cast<Wide>(x[i]) * d[i];
  }
  EXPECT_LE(sum, tau + n * rounding) << kernel << where;
  EXPECT_TRUE(inTheSet(x, d, tau)) << kernel << where;
}

void expectAllInBall(const Values& b, double tau, const std::string& where) {
  const Values ones(b.size(), 1.0);
  expectInBall("clipByOrder", b, ones, tau, kSortRadiusFloor, byOrder(b, tau), where);
  expectInBall("clipByQueue", b, ones, tau, kQueueRadiusFloor, byQueue(b, tau), where);
  expectInBall("clipByQueue, unit weights", b, ones, tau, kQueueRadiusFloor,
               byQueueWeighted(b, ones, tau), where);
  expectInBall("clipByPivot", b, ones, tau, 0, byPivot(b, tau), where);
}

std::string describe(const Values& b, const Values& d, double tau) {
  std::string text = ": tau " + std::to_string(tau) + ", b";
  char buffer[32];
  for (double v : b) {
    std::snprintf(buffer, sizeof buffer, " %.17g", v);
    text += buffer;
  }
  text += ", d";
  for (double v : d) {
    std::snprintf(buffer, sizeof buffer, " %.17g", v);
    text += buffer;
  }
  return text;
}

TEST(ProjectionBall, PartialSumsPastTheLargestDouble) {
  // Each of these formed a partial sum of +Inf in double and returned a point
  // far outside the ball, or NaN.
  struct Case {
    const char* what;
    Values b;
    double tau;
  } cases[] = {
      {"three at 1e308", {1e308, 1e308, 1e308}, 1e308},
      {"1e305 * (1:1000)", {}, 1e306},
      {"largest doubles", {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX}, DBL_MAX},
      {"largest doubles, small radius", {DBL_MAX, DBL_MAX, 1, 1e-300}, 1},
      {"overflowing total within the radius", {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX}, 1},
  };
  cases[1].b.resize(1000);
  for (int i = 0; i < 1000; ++i) cases[1].b[static_cast<size_t>(i)] = 1e305 * (i + 1);
  for (const Case& c : cases) {
    expectAllInBall(c.b, c.tau, std::string(": ") + c.what);
    for (const Values& x : {byOrder(c.b, c.tau), byQueue(c.b, c.tau), byPivot(c.b, c.tau)}) {
      Wide sum = 0;
      for (double v : x) {
        ASSERT_TRUE(std::isfinite(v)) << c.what;
        sum += v;
      }
      EXPECT_LE(sum, c.tau * (1 + 1e-12)) << c.what;
    }
  }
  // Exactly: theta = 2e308 / 3 and each entry 1e308 / 3, as clipByPivot gives.
  const Values threeLarge = {1e308, 1e308, 1e308};
  for (const Values& x :
       {byOrder(threeLarge, 1e308), byQueue(threeLarge, 1e308), byPivot(threeLarge, 1e308)}) {
    for (double v : x) EXPECT_NEAR(v, 1e308 / 3, 1e308 * 1e-15);
  }
  // A total that cancels to 0 is not what counts: the positive part, far
  // outside the radius, is projected (theta rounds to DBL_MAX, x to 0).
  const Values cancel = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  EXPECT_EQ(byOrder(cancel, 1), Values(4, 0.0));
  EXPECT_EQ(byQueue(cancel, 1), Values(4, 0.0));
}

TEST(ProjectionBall, WeightsWhoseSquaresLeaveTheDoubles) {
  struct Case {
    const char* what;
    Values b, d;
    double tau;
  } cases[] = {
      {"squares past the largest double", {1e200, 1e200}, {1e200, 1e200}, 1},
      {"squares below the smallest normal", {1e-200, 3e-200}, {1e-200, 1e-200}, 1e-300},
      {"products past the largest double", {1e300, 2e300, 1}, {1e100, 1e100, 1}, 1e307},
      {"ratios past the largest double", {1e300, 1, 2}, {1e-100, 1, 1}, 1},
      {"one tiny weight among large ones", {1, 1e-300, 1e300}, {1e-200, 1e200, 1e100}, 1e100},
      {"products cancel on the way", {1e300, -1e300, 1}, {1e10, 1e10, 1}, 2},
      // All in range, but the second square outweighs the first by 1e300:
      // only rounding stops the search there, and the threshold before it
      // (-1e250) would put x far outside the ball.
      {"a square that outweighs all before it", {1, 1e100}, {1e-100, 1e50}, 1e50},
  };
  for (const Case& c : cases) {
    const Values x = byQueueWeighted(c.b, c.d, c.tau);
    Wide sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_TRUE(std::isfinite(x[i])) << c.what;
      sum += static_cast<Wide>(x[i]) * c.d[i];
    }
    EXPECT_LE(sum, c.tau * (1 + 1e-12)) << c.what;
    expectInBall("clipByQueue", c.b, c.d, c.tau, kQueueRadiusFloor, x, std::string(": ") + c.what);
  }
  // (1e200, 1e200) with weights (1e200, 1e200) and radius 1: theta = 1 - 5e-401,
  // each entry 5e-201; in double theta rounds to 1 and the entries to 0.
  const Values x = byQueueWeighted({1e200, 1e200}, {1e200, 1e200}, 1);
  EXPECT_EQ(x, (Values{0, 0}));
  // Products cancel to 1, but the positive ones are far outside the radius 2:
  // projected, x_1 = 2e-10 rounding to 0 beside 1e300.
  EXPECT_EQ(byQueueWeighted({1e300, -1e300, 1}, {1e10, 1e10, 1}, 2), (Values{0, 0, 0}));
}

// Magnitudes 10^U(lo, hi), as doubles.
double logUniform(std::mt19937_64& generator, double lo, double hi) {
  std::uniform_real_distribution<double> exponent(lo, hi);
  return std::min(std::pow(10.0, exponent(generator)), DBL_MAX);
}

TEST(ProjectionBall, RandomEntriesAndRadiiOverTheWholeRange) {
  std::mt19937_64 generator(15);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_real_distribution<double> near(0.5, 2.0);
  int projected = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const int n = 1 + static_cast<int>(logUniform(generator, 0, 1.7));
    Values b(static_cast<size_t>(n));
    // Entries spread over the whole range, or gathered around one magnitude
    // (so that sums of many pass the largest double), with zeros and ties.
    const bool gathered = pick(generator) < 5;
    const double around = logUniform(generator, -300, 308);
    for (double& v : b) {
      const int kind = pick(generator);
      if (kind == 0)
        v = 0;
      else if (gathered)
        v = std::min(around * near(generator), DBL_MAX);
      else
        v = logUniform(generator, -300, 308.25);
    }
    if (pick(generator) == 0) std::fill(b.begin() + n / 2, b.end(), b[0]);
    // The radius over the whole range, or a fraction of the entries' sum.
    Wide total = 0;
    for (double v : b) total += v;
    double tau = logUniform(generator, -300, 308.25);
    if (pick(generator) < 4) {
      tau = static_cast<double>(std::min<Wide>(total * near(generator) / 2.5, DBL_MAX));
    }
    if (total > tau) ++projected;
    const Values ones(b.size(), 1.0);
    expectAllInBall(b, tau, describe(b, ones, tau));

    // Weights over a range whose squares, products and ratios leave the doubles.
    Values d(b.size());
    const double weightRange = pick(generator) < 3 ? 300 : 150;
    for (double& v : d) v = logUniform(generator, -weightRange, weightRange);
    if (pick(generator) < 3) std::fill(d.begin(), d.end(), logUniform(generator, -300, 300));
    expectInBall("clipByQueue, weights", b, d, tau, kQueueRadiusFloor, byQueueWeighted(b, d, tau),
                 describe(b, d, tau));
    if (HasFailure()) return;
  }
  EXPECT_GT(projected, 3000);
}

// Near-ties: entries equal or one to a few units of the last bit apart
// (for the weights: ratios b_i / d_i so), against radii from far below that
// spacing to far above it, at magnitudes from 1e-300 to 1e300, and for
// clipByPivot under many states of the generator. Each of these once left a
// result outside the set: the pivot the lower of two near-equal entries,
// whose excess cancelled to 0, or theta * d_i rounding below b_i.
TEST(ProjectionBall, NearTiesStayInTheSet) {
  const double eps = DBL_EPSILON;
  const double magnitudes[] = {1, 3.7, 1e30, 1e-30, 1e300, 1e-300};
  const double radii[] = {1e-20, 1e-17, 0.5 * eps, eps, 2 * eps, 3 * eps, 1e-14, 1e-10, 0.3};
  const int offsets[] = {0, 0, 1, 2, 15, 16, -1};  // units of eps, ties twice as likely
  const double weights[] = {1, 49, 0.1, 2.3285915902340228, 0.53052837486381454};
  std::mt19937_64 generator(23);
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  std::uniform_real_distribution<double> anyWeight(0.1, 10);
  int calls = 0;
  for (double v : magnitudes) {
    for (int trial = 0; trial < 40; ++trial) {
      const int n = 2 + pick(generator) % 11;
      Values b(static_cast<size_t>(n)), d(b.size());
      for (size_t i = 0; i < b.size(); ++i) {
        b[i] = v * (1 + offsets[pick(generator) % 7] * eps);
        if (pick(generator) % 9 == 0) b[i] = -b[i];  // signed input as well
        d[i] = trial % 2 ? weights[pick(generator) % 5] : anyWeight(generator);
      }
      // Ratios near-tied: b_i = v d_i (1 + k eps), rounded.
      Values bRatio(b.size());
      for (size_t i = 0; i < b.size(); ++i) bRatio[i] = b[i] * d[i];
      for (double relative : radii) {
        for (double tau : {relative * v, relative}) {
          const std::string where = describe(b, d, tau);
          const Values ones(b.size(), 1.0);
          expectInBall("clipByOrder", b, ones, tau, kSortRadiusFloor, byOrder(b, tau), where);
          expectInBall("clipByQueue", b, ones, tau, kQueueRadiusFloor, byQueue(b, tau), where);
          for (unsigned seed = 1; seed <= 10; ++seed) {
            std::srand(seed + 97 * static_cast<unsigned>(calls));
            expectInBall("clipByPivot", b, ones, tau, 0, byPivot(b, tau), where);
          }
          expectInBall("clipByQueue, weights", b, d, tau, kQueueRadiusFloor,
                       byQueueWeighted(b, d, tau), where);
          expectInBall("clipByQueue, near-tied ratios", bRatio, d, tau, kQueueRadiusFloor,
                       byQueueWeighted(bRatio, d, tau), describe(bRatio, d, tau));
          ++calls;
          if (HasFailure()) return;
        }
      }
    }
  }
  EXPECT_EQ(calls, 6 * 40 * 9 * 2);
}

// The faults as they were met, each a point far outside the set before.
TEST(ProjectionBall, ReportedPointsOutsideTheSet) {
  const double eps = DBL_EPSILON;
  const Values nearOne = {1, 1 + eps, 1};
  const Values huge = {1e30 * (1 + 15 * eps), 1e30 * (1 + 16 * eps), 1e30 * (1 + 15 * eps)};
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    std::srand(seed);
    ASSERT_TRUE(inTheSet(byPivot(nearOne, 1e-20), Values(3, 1.0), 1e-20)) << seed;  // was 2.2e-16
    ASSERT_TRUE(inTheSet(byPivot(huge, 1), Values(3, 1.0), 1)) << seed;             // was 1.4e14
  }
  struct Case {
    Values b, d;
    double tau;  // the weighted sums were 6.9e15, 196, 1.6 and 1.12e-15
  } cases[] = {
      {{1e30}, {49}, 1},
      {{3e16}, {49}, 1},
      {{1e17}, {0.1}, 1},
      {{1 + eps, 1}, {2.3285915902340228, 0.53052837486381454}, 1e-15},
  };
  for (const Case& c : cases) {
    const Values x = byQueueWeighted(c.b, c.d, c.tau);
    EXPECT_TRUE(inTheSet(x, c.d, c.tau)) << describe(c.b, c.d, c.tau);
    expectInBall("clipByQueue", c.b, c.d, c.tau, kQueueRadiusFloor, x, describe(c.b, c.d, c.tau));
  }
}

}  // namespace
}  // namespace quillon

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "heap.h"
#include "ordinaryProjectionInputs.h"
#include "plainQuickSort.h"
#include "queueProjection.h"
#include "sameBits.h"

namespace quillon {
namespace {

using namespace internal;

using Values = std::vector<double>;
using test::kInf;
using test::kNaN;

struct Projection {
  Values x;
  int nExtracted;
};

// The kernels as the gateway calls them: x (and dWork) start as copies.
Projection runI(const Values& b, double tau) {
  Values x = b;
  const int k = projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  return {x, k};
}

Projection runD(const Values& b, const Values& d, double tau) {
  Values x = b;
  Values dWork = d;
  const int n = static_cast<int>(b.size());
  const int k = projectByQueueWeighted(x.data(), b.data(), dWork.data(), d.data(), tau, n);
  return {x, k};
}

using test::sameBits;

bool allPositiveZero(const Values& x) {
  return std::all_of(x.begin(), x.end(), [](double v) { return v == 0 && !std::signbit(v); });
}

TEST(QueueProjection, WorkedExamples) {
  Projection i = runI({3, 1, 2}, 3);
  EXPECT_EQ(i.x, (Values{2, 0, 1}));
  EXPECT_EQ(i.nExtracted, 3);
  Projection d = runD({4, 1}, {2, 1}, 3);
  EXPECT_EQ(d.x, (Values{1.5, 0}));
  EXPECT_EQ(d.nExtracted, 2);
}

TEST(QueueProjection, SmallCasesWithExactResults) {
  struct Case {
    const char* what;
    Values b;
    double tau;
    Values x;
    int nExtracted;
  } cases[] = {
      {"one entry above the radius", {5}, 2, {2}, 1},
      {"equal entries never stop the loop", {1, 1, 1, 1}, 2, {0.5, 0.5, 0.5, 0.5}, 4},
      {"first removal settles: theta is its candidate", {1e20, 1e20}, 1, {0, 0}, 1},
      {"first removal settles, negatives cleared", {1e20, -3, 0}, 1, {0, 0, 0}, 1},
      {"radius below the rounding unit of the largest", {5e9, 1e10}, 1e-7, {0, 0}, 1},
      {"1e17 - 4 rounds to 1e17", {3, 1e17}, 4, {0, 0}, 1},
      {"negative entries end at zero", {3, 2, -1}, 1, {1, 0, 0}, 2},
      {"total within tau, positive part not", {5, -10}, 1, {1, 0}, 2},
      {"+Inf entries share tau, no removal", {kInf, 2, kInf, -1}, 3, {1.5, 0, 1.5, 0}, 0},
      {"+Inf beside NaN: the limit", {kNaN, kInf}, 2, {0, 2}, 0},
  };
  for (const Case& c : cases) {
    Projection p = runI(c.b, c.tau);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.nExtracted, c.nExtracted) << c.what;
    EXPECT_TRUE(std::none_of(p.x.begin(), p.x.end(), [](double v) { return std::signbit(v); }))
        << c.what;
    // Unit weights follow the same arithmetic, bit for bit.
    Projection q = runD(c.b, Values(c.b.size(), 1.0), c.tau);
    EXPECT_TRUE(sameBits(q.x, p.x)) << c.what;
    EXPECT_EQ(q.nExtracted, p.nExtracted) << c.what;
  }
}

TEST(QueueProjection, InfiniteEntriesOfTheSmallestWeightShareTheRadius) {
  // As the +Inf entries grow together, the ratios of the smallest weight
  // outgrow the others: x_i = tau / (count * d_min) there, 0 elsewhere.
  struct Case {
    Values b, d;
    double tau;
    Values x;
  } cases[] = {
      {{kInf, kInf, 5}, {2, 1, 1}, 3, {0, 3, 0}},
      {{kInf, 1, kInf}, {0.5, 3, 0.5}, 2, {2, 0, 2}},
      {{kInf, kInf}, {4, 4}, 1, {0.125, 0.125}},
  };
  for (const Case& c : cases) {
    Projection p = runD(c.b, c.d, c.tau);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.nExtracted, 0);
  }
  // A weight that is no positive number leaves the search to IEEE arithmetic.
  for (double bad : {0.0, kNaN, kInf}) {
    Projection p = runD({kInf, 1}, {bad, 1}, 1);
    EXPECT_GE(p.nExtracted, 1) << bad;
  }
}

TEST(QueueProjection, RadiusFloor) {
  const double floor = std::ldexp(1.0, -52);
  const Values b = {-1, 0, 3e-16, 2};
  const Values d = {1, 2, 3, 4};
  for (double tau : {0.0, -0.0, -1.0, std::nextafter(floor, 0.0)}) {
    Values x = b;
    Values dWork = {9, 9, 9, 9};
    EXPECT_EQ(projectByQueue(x.data(), b.data(), tau, 4), 0);
    EXPECT_TRUE(allPositiveZero(x)) << tau;
    x = b;
    EXPECT_EQ(projectByQueueWeighted(x.data(), b.data(), dWork.data(), d.data(), tau, 4), 0);
    EXPECT_TRUE(allPositiveZero(x)) << tau;
    EXPECT_EQ(dWork, (Values{9, 9, 9, 9})) << "dWork is not touched below the floor";
  }
  // Exactly 2^-52 takes the normal path: theta = 2 - 2^-52 leaves 2^-52 in the last entry.
  Projection i = runI(b, floor);
  EXPECT_EQ(i.x, (Values{0, 0, 0, floor}));
  EXPECT_EQ(i.nExtracted, 2);
  // At the floor a sum within the radius is copied (-0 stays -0); below it, zeros.
  EXPECT_TRUE(std::signbit(runI({-0.0, -1}, floor).x[0]));
  EXPECT_TRUE(allPositiveZero(runI({-0.0, -1}, std::nextafter(floor, 0.0)).x));
}

TEST(QueueProjection, WithinTheRadiusReturnsMaxOfBAndZeroBitForBit) {
  const Values b = {-0.0, 0.1, -5, 0.3, 6.4};
  const Values clipped = {-0.0, 0.1, 0.0, 0.3, 6.4};  // -0 is not below 0 and stays
  // The sum (or weighted sum) of the entries that are not negative, exactly
  // equal to the radius, counts as within it.
  const double sum = ((((0.0 + -0.0) + 0.1) + 0.0) + 0.3) + 6.4;
  Projection i = runI(b, sum);
  EXPECT_TRUE(sameBits(i.x, clipped));
  EXPECT_EQ(i.nExtracted, 0);

  const Values d = {3, 0.7, 0.5, 1.5, 2};
  double weighted = 0;
  for (size_t k = 0; k < b.size(); ++k) weighted += b[k] < 0 ? 0.0 : b[k] * d[k];
  Projection w = runD(b, d, weighted);
  EXPECT_TRUE(sameBits(w.x, clipped));  // restored from b, not from the ratios
  EXPECT_EQ(w.nExtracted, 0);
  EXPECT_TRUE(sameBits(runD(b, d, HUGE_VAL).x, clipped));
  // The plain weighted sum -8 is within tau = 1, the positive part 10 is not:
  // theta = (10 - 1) / 4 and x = (5 - 2 * 2.25, 0).
  Projection signedOutside = runD({5, -10}, {2, 1}, 1);
  EXPECT_EQ(signedOutside.x, (Values{0.5, 0}));
  EXPECT_EQ(signedOutside.nExtracted, 2);
  // Nonnegative input within the radius: b itself.
  const Values magnitudes = {-0.0, 0.1, 5, 0.3, 6.4};
  EXPECT_TRUE(sameBits(runI(magnitudes, HUGE_VAL).x, magnitudes));
  EXPECT_TRUE(sameBits(runD(magnitudes, d, HUGE_VAL).x, magnitudes));
}

TEST(QueueProjection, NanRadiusRunsEveryIteration) {
  const Values b = {3, 1, 2};
  for (const Projection& p : {runI(b, std::nan("")), runD(b, {1, 2, 3}, std::nan(""))}) {
    EXPECT_EQ(p.nExtracted, 3);
    EXPECT_TRUE(std::all_of(p.x.begin(), p.x.end(), [](double v) { return std::isnan(v); }));
  }
}

TEST(QueueProjection, NonPositiveLengthTouchesNothing) {
  Values x = {7};
  Values dWork = {7};
  const Values b = {1};
  for (double tau : {0.0, 1.0, std::nan("")}) {
    EXPECT_EQ(projectByQueue(x.data(), b.data(), tau, 0), 0);
    EXPECT_EQ(projectByQueueWeighted(x.data(), b.data(), dWork.data(), b.data(), tau, -1), 0);
  }
  EXPECT_EQ(x, (Values{7}));
  EXPECT_EQ(dWork, (Values{7}));
}

// Optimality of x = argmin |x - b|^2 over {x >= 0, sum d_i x_i <= tau} when
// the constraint is active: x >= 0, sum d_i x_i = tau, and one theta >= 0 with
// x_i = b_i - theta d_i on the support and b_i <= theta d_i off it.
void expectKkt(const Values& b, const Values& d, double tau, const Values& x) {
  const size_t n = b.size();
  double scale = 0, weighted = 0, numerator = -tau, denominator = 0;
  for (size_t i = 0; i < n; ++i) {
    ASSERT_GE(x[i], 0.0);
    ASSERT_FALSE(std::signbit(x[i]));
    scale = std::max(scale, std::abs(b[i]));
    weighted += d[i] * x[i];
    if (x[i] > 0) {
      numerator += b[i] * d[i];
      denominator += d[i] * d[i];
    }
  }
  ASSERT_GT(denominator, 0);
  const double theta = numerator / denominator;
  const double tolerance = 1e-12 * std::max(scale, tau) * std::sqrt(static_cast<double>(n));
  EXPECT_GE(theta, -tolerance);
  EXPECT_NEAR(weighted, tau, tolerance);
  for (size_t i = 0; i < n; ++i) {
    if (x[i] > 0) {
      EXPECT_NEAR(x[i], b[i] - theta * d[i], tolerance) << "support entry " << i;
    } else {
      EXPECT_LE(b[i], theta * d[i] + tolerance) << "entry " << i << " off the support";
    }
  }
}

TEST(QueueProjection, RandomProjectionsMeetOptimalityConditions) {
  std::mt19937_64 generator(2024);
  std::normal_distribution<double> normal(0.5, 2.0);
  std::uniform_real_distribution<double> weight(0.1, 3.0);
  for (int n : {1, 2, 5, 50, 1000}) {
    for (double fraction : {0.01, 0.2, 0.9}) {
      const size_t size = static_cast<size_t>(n);
      Values b(size), d(size), ones(size, 1.0);
      for (double& v : b) v = normal(generator);
      for (double& v : d) v = weight(generator);
      // Both sums at least 1, so that a radius below them makes the constraint active.
      double rest = 0, weightedRest = 0;
      for (int i = 1; i < n; ++i) {
        rest += b[i];
        weightedRest += b[i] * d[i];
      }
      b[0] = std::max({b[0], 1 - rest, (1 - weightedRest) / d[0]});
      SCOPED_TRACE(testing::Message() << "n " << n << ", fraction " << fraction);
      const double tau = fraction * (b[0] + rest);
      Projection p = runI(b, tau);
      expectKkt(b, ones, tau, p.x);
      EXPECT_GE(p.nExtracted, 1);
      EXPECT_LE(p.nExtracted, n);
      const double tauD = fraction * (b[0] * d[0] + weightedRest);
      Projection q = runD(b, d, tauD);
      expectKkt(b, d, tauD, q.x);
      // Only removed entries stay nonzero: the search orders no more than it needs.
      const auto kept = std::count_if(q.x.begin(), q.x.end(), [](double v) { return v > 0; });
      EXPECT_LE(kept, q.nExtracted);
    }
  }
}

// --- against the plain walks -----------------------------------------

using test::plainQuickSort;

// max(b, 0) as the copy paths give it: negative entries +0, -0 and NaN kept.
Values clippedAtZero(Values b) {
  for (double& v : b) v = v < 0 ? 0.0 : v;
  return b;
}

// The heap walks, with the removals in order of a descending sort (the heap
// removes the same values in the same order; ties are equal values).
Values plainWalkI(const Values& b, double tau) {
  Values x = b;
  double s = 0;
  for (double v : b) s += v < 0 ? 0.0 : v;
  if (s <= tau) return clippedAtZero(b);
  Values u = b;
  plainQuickSort(u.data(), 0, static_cast<int>(u.size()) - 1);
  double f = -tau, theta = 0;
  for (size_t j = 0; j < u.size(); ++j) {
    f += u[j];
    const double t = f / static_cast<double>(j + 1);
    if (u[j] <= t) break;
    theta = t;
  }
  for (size_t i = 0; i < b.size(); ++i) x[i] = theta >= b[i] ? 0.0 : b[i] - theta;
  return x;
}

// The weighted walk in its plain form, on the same heap routines.
Values plainWalkD(const Values& b, const Values& d, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b, dWork = d;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    s += x[i] < 0 ? 0.0 : x[i] * dWork[i];
    x[i] = x[i] / dWork[i];
  }
  if (s <= tau) return clippedAtZero(b);
  heapBuildPaired(n, x.data(), dWork.data());
  double f = -tau, w = 0, theta = 0;
  int h = n;
  for (int j = 0; j < n; ++j) {
    const double r = x[0], delta = dWork[0];
    w += delta * delta;
    f += (delta * delta) * r;
    h = heapDeleteMaxPaired(h, x.data(), dWork.data());
    if (r <= f / w) break;
    theta = f / w;
  }
  for (int i = 0; i < n; ++i) x[i] = theta * d[i] >= b[i] ? 0.0 : b[i] - theta * d[i];
  return x;
}

Values kernelD(const Values& b, const Values& d, double tau) {
  Values x = b, dWork = d;
  projectByQueueWeighted(x.data(), b.data(), dWork.data(), d.data(), tau,
                         static_cast<int>(b.size()));
  return x;
}

Values kernelI(const Values& b, double tau) {
  Values x = b;
  projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  return x;
}

TEST(QueueProjection, OrdinaryInputsGiveThePlainResultsBitForBit) {
  int compared = 0;
  test::forEachOrdinaryProjectionInput(
      [&](const Values& b, double tau, const Values& d, double tauD, const std::string& where) {
        EXPECT_TRUE(sameBits(kernelI(b, tau), plainWalkI(b, tau))) << where;
        EXPECT_TRUE(sameBits(kernelD(b, d, tauD), plainWalkD(b, d, tauD))) << where;
        ++compared;
      });
  EXPECT_EQ(compared, test::kOrdinaryProjectionInputs);
}

}  // namespace
}  // namespace quillon

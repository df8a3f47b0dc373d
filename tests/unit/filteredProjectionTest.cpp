// The filter in front of the projections (survivorFilter.h) against the plain
// searches on long vectors: projectBySort and projectByQueue give the bits of
// their plain forms (theta and the removal count included), projectByPivot
// gives its plain form's result within rounding; the kept entries are the
// largest ones and the bound lies below theta.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ballGuard.h"
#include "heap.h"
#include "largestFirst.h"
#include "pivotProjection.h"
#include "pivotSteps.h"
#include "queueProjection.h"
#include "sameBits.h"
#include "sortProjection.h"
#include "sortSteps.h"
#include "survivorFilter.h"

namespace quillon {
namespace {

using namespace internal;
using test::kInf;
using test::kNaN;
using test::sameBitsAnyNaN;
using Values = std::vector<double>;

// --- the plain forms, without the filter -----------------------------------

Values plainSort(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  if (settledWithoutWalk(b.data(), n, tau, kSortRadiusFloor, x.data())) return x;
  quickSort(x.data(), 0, n - 1);
  writeInBall(x.data(), nullptr, n, tau, sortedThreshold(x.data(), n, tau),
              [&](double t) { return shrinkByThreshold(b.data(), n, t, x.data()); });
  return x;
}

Values plainQueue(const Values& b, double tau, int* steps) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  *steps = 0;
  if (settledWithoutWalk(b.data(), n, tau, kQueueRadiusFloor, x.data())) return x;
  bool again = false;
  const WalkEnd end = thresholdWalk(n, tau, [&] {
    if (again) x = b;
    again = true;
    heapBuild(n, x.data());
    return [p = x.data(), count = n]() mutable {
      const double largest = p[0];
      count = heapDeleteMax(count, p);
      return largest;
    };
  });
  writeInBall(x.data(), nullptr, n, tau, end.theta, [&](double t) {
    return writeInLanes(0, n, [&](int i) { return x[i] = t >= b[i] ? 0.0 : b[i] - t; });
  });
  *steps = end.steps;
  return x;
}

Values plainPivot(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x(b.size());
  double sumPos = 0;
  const int nPos = collectPositive(b.data(), n, x.data(), &sumPos);
  if (tau >= sumPos) {
    for (int i = 0; i < n; ++i) x[i] = b[i] < 0 ? 0.0 : b[i];
    return x;
  }
  const double theta = pivotThreshold(x.data(), nPos, tau, sumPos);
  if (theta == kInf) {
    shareAmongInfinite(b.data(), n, tau, x.data());
    return x;
  }
  writeInBall(x.data(), nullptr, n, tau, theta,
              [&](double t) { return writeProjection(b.data(), n, t, x.data()); });
  return x;
}

// --- inputs ------------------------------------------------------------------

// The threshold of b for radius tau by a full sort, in long double: the
// reference for "the bound lies below theta".
double sortedTheta(const Values& b, double tau) {
  Values s = b;
  std::sort(s.begin(), s.end(), std::greater<double>());
  long double running = -tau;
  long double theta = 0;
  for (size_t j = 0; j < s.size() && s[j] > 0; ++j) {
    running += s[j];
    const long double candidate = running / static_cast<long double>(j + 1);
    if (s[j] <= candidate) break;
    theta = candidate;
  }
  return static_cast<double>(theta);
}

// The radius that keeps about `fraction` of the entries positive.
double radiusKeeping(const Values& b, double fraction) {
  Values s = b;
  std::sort(s.begin(), s.end(), std::greater<double>());
  const size_t keep = std::max<size_t>(1, static_cast<size_t>(fraction * s.size()));
  const double t = std::max(s[std::min(keep, s.size() - 1)], 0.0);
  double tau = 0;
  for (size_t k = 0; k < keep; ++k) tau += std::max(s[k] - t, 0.0);
  return tau;
}

enum Kind {
  MAGNITUDES,   // |normal|
  SIGNED,       // normal
  TIES,         // small integers 1..8, most entries tied at the threshold
  HUGE_VALUES,  // |normal| * 1e300: sums past the largest double
  TINY,         // |normal| * 1e-300, near the subnormals
  SPECIALS,     // |normal| with -Inf, -0 and negative entries
  WITH_NAN,     // |normal| with one NaN
  STRIDED,      // large only where the strided sample looks: its guess is wrong
  SHADOWED,     // large only where it does not look
  kKinds
};

const char* const kKindNames[] = {"abs(normal)", "normal",   "ties",    "huge",    "tiny",
                                  "specials",    "with NaN", "strided", "shadowed"};

Values inputOf(Kind kind, int n, std::mt19937_64& generator) {
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> small(1, 8);
  Values b(static_cast<size_t>(n));
  const int stride = n / kFilterSample;
  for (int i = 0; i < n; ++i) {
    const double g = normal(generator);
    double& v = b[static_cast<size_t>(i)];
    switch (kind) {
      case SIGNED:
        v = g;
        break;
      case TIES:
        v = small(generator);
        break;
      case HUGE_VALUES:
        v = std::fabs(g) * 1e300;
        break;
      case TINY:
        v = std::fabs(g) * 1e-300;
        break;
      case STRIDED:
        v = i % stride == stride / 2 ? 10 + std::fabs(g) : std::fabs(g);
        break;
      case SHADOWED:
        v = i % stride == 0 ? 10 + std::fabs(g) : std::fabs(g);
        break;
      default:
        v = std::fabs(g);
    }
  }
  if (kind == SPECIALS) {
    for (int i = 0; i < n; i += 97) b[static_cast<size_t>(i)] = -std::fabs(b[i]);
    b[5] = -kInf;
    b[17] = -0.0;
    b[n - 1] = -kInf;
  }
  if (kind == WITH_NAN) b[static_cast<size_t>(n / 3)] = kNaN;
  return b;
}

// Calls visit(b, tau, where) for every length, kind and radius.
template <typename Visit>
void forEachLongInput(Visit visit) {
  std::mt19937_64 generator(2026);
  for (int n : {kFilterMinLength, 40001, 200000}) {
    for (int kind = 0; kind < kKinds; ++kind) {
      const Values b = inputOf(static_cast<Kind>(kind), n, generator);
      Values finite;
      for (double v : b) finite.push_back(std::isfinite(v) ? v : 0.0);
      for (double fraction : {0.0001, 0.001, 0.01, 0.1, 0.5, 0.9}) {
        // Ties: a radius that puts theta between two tied values, so that the
        // walk on the kept entries ends at the bound.
        const double tau = radiusKeeping(finite, fraction) * (kind == TIES ? 0.93 : 1.0);
        visit(b, tau,
              "n " + std::to_string(n) + ", " + kKindNames[kind] + ", keep " +
                  std::to_string(fraction));
      }
    }
  }
}

// --- tests --------------------------------------------------------------------

TEST(FilteredProjection, SortAndQueueGiveTheBitsOfTheirPlainForms) {
  int filtered = 0;
  forEachLongInput([&](const Values& b, double tau, const std::string& where) {
    const int n = static_cast<int>(b.size());
    Values x = b;
    projectBySort(b.data(), n, tau, x.data());
    EXPECT_TRUE(sameBitsAnyNaN(x, plainSort(b, tau))) << "sort, " << where;

    int plainSteps = 0;
    const Values plain = plainQueue(b, tau, &plainSteps);
    Values y = b;
    const int steps = projectByQueue(y.data(), b.data(), tau, n);
    EXPECT_TRUE(sameBitsAnyNaN(y, plain)) << "queue, " << where;
    EXPECT_EQ(steps, plainSteps) << where;

    Values scratch = b;
    double bound = 0;
    filtered += keepLargest(b.data(), n, tau, scratch.data(), &bound) < n;
  });
  // Most inputs take the filter; the others check its way back.
  EXPECT_GT(filtered, 50);
}

TEST(FilteredProjection, PivotIsItsPlainFormWithinRounding) {
  forEachLongInput([&](const Values& b, double tau, const std::string& where) {
    const int n = static_cast<int>(b.size());
    Values x(b.size());
    projectByPivot(b.data(), n, tau, x.data());
    const Values plain = plainPivot(b, tau);
    double largest = 0;
    for (double v : b) {
      if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    }
    double sum = 0;
    bool same = true;
    for (int i = 0; i < n; ++i) {
      sum += x[i];
      same = same && x[i] >= 0 && std::fabs(x[i] - plain[i]) <= 64 * DBL_EPSILON * largest;
    }
    EXPECT_TRUE(same) << where;
    EXPECT_LE(sum, ballBound(tau, n)) << where;
  });
}

TEST(FilteredProjection, KeepsTheLargestEntriesAboveABoundBelowTheta) {
  forEachLongInput([&](const Values& b, double tau, const std::string& where) {
    const int n = static_cast<int>(b.size());
    Values x = b;  // as the kernels call it
    double bound = 0;
    const int m = keepLargest(b.data(), n, tau, x.data(), &bound);
    if (m == n) {
      EXPECT_TRUE(sameBitsAnyNaN(x, b)) << "the copy of b again, " << where;
      return;
    }
    Values kept(x.begin(), x.begin() + m);
    Values sorted = b;
    std::sort(kept.begin(), kept.end(), std::greater<double>());
    std::sort(sorted.begin(), sorted.end(), std::greater<double>());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), sorted.begin())) << where;
    EXPECT_LT(sorted[m], kept[m - 1]) << "no tie split at the bound, " << where;
    EXPECT_EQ(sorted[m], bound) << "the bound the largest entry dropped, " << where;
    EXPECT_LT(sorted[m], sortedTheta(b, tau)) << "bound below theta, " << where;
  });
}

// The wide pass (where the processor has it) and the plain one keep the same
// entries in the same order, and their sums agree within their rounding;
// lengths off the pass's block of 16 included.
TEST(FilteredProjection, KeepPassesAgree) {
  std::mt19937_64 generator(9);
  std::normal_distribution<double> normal;
  for (int n : {1, 15, 16, 17, 1000, 4099}) {
    Values b(static_cast<size_t>(n));
    for (double& v : b) v = normal(generator);
    if (n > 3) b[3] = kNaN;
    Values plain(b.size()), wide(b.size());
    const KeptEntries p = detail::keepAbovePlain(b.data(), n, 0.5, plain.data());
    const KeptEntries w = keepAbove(b.data(), n, 0.5, wide.data());
    ASSERT_EQ(p.count, w.count) << n;
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + p.count, wide.begin())) << n;
    EXPECT_EQ(p.sawNaN, w.sawNaN) << n;
    EXPECT_NEAR(p.positiveSum, w.positiveSum, 1e-12 * (1 + p.positiveSum)) << n;
    EXPECT_NEAR(p.excess, w.excess, 1e-12 * (1 + p.excess)) << n;
    int count = 0;
    for (double v : b) count += v > 0.5;
    EXPECT_EQ(p.count, count) << n;
  }
}

// The sample takes fixed positions: the filter leaves the C library's stream
// as it was, and its guess is the same on every call.
TEST(FilteredProjection, GuessDrawsNothing) {
  std::mt19937_64 generator(3);
  const Values b = inputOf(MAGNITUDES, 100000, generator);
  const double tau = radiusKeeping(b, 0.01);
  std::srand(77);
  const int expected = std::rand();
  std::srand(77);
  double first = 0, second = 0;
  ASSERT_TRUE(guessBound(b.data(), 100000, tau, &first));
  ASSERT_TRUE(guessBound(b.data(), 100000, tau, &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::rand(), expected);
}

}  // namespace
}  // namespace quillon

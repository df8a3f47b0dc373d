#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pivotProjection.h"
#include "pivotSteps.h"
#include "sameBits.h"

namespace quillon {
namespace {

using namespace internal;

using test::kInf;
using test::kNaN;

std::vector<double> project(const std::vector<double>& b, double tau) {
  const int n = static_cast<int>(b.size());
  std::vector<double> x(b.size(), -7.0);  // every entry must be written
  projectByPivot(b.data(), n, tau, x.data());
  return x;
}

// Equal as bit patterns up to the sign of zero, NaN equal to NaN.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

std::string show(const std::vector<double>& v) {
  std::string s;
  for (double d : v) s += std::to_string(d) + " ";
  return s;
}

// An independent reference: the positive entries sorted in long double,
// largest first, and the first k whose mean excess settles the threshold.
long double referenceThreshold(const std::vector<double>& b, double tau) {
  std::vector<long double> u;
  for (double v : b) {
    if (v > 0) u.push_back(v);
  }
  std::sort(u.begin(), u.end(), std::greater<long double>());
  long double total = 0;
  for (long double v : u) total += v;
  if (tau >= total) return 0;
  long double running = -static_cast<long double>(tau), theta = 0;
  for (size_t j = 0; j < u.size(); ++j) {
    running += u[j];
    const long double candidate = running / static_cast<long double>(j + 1);
    if (u[j] <= candidate) break;
    theta = candidate;
  }
  return theta;
}

// f(t): the sum of max(b_i - t, 0) over the positive entries, in long double.
long double excessAt(const std::vector<double>& b, long double t) {
  long double f = 0;
  for (double v : b) {
    if (v > 0 && v > t) f += v - t;
  }
  return f;
}

struct Listed {
  std::vector<double> listed;
  int nPos = 0;
  double sumPos = 0;
};

Listed collect(const std::vector<double>& b) {
  Listed l;
  l.listed.resize(b.size() + 1);
  l.nPos = collectPositive(b.data(), static_cast<int>(b.size()), l.listed.data(), &l.sumPos);
  return l;
}

// The search on a fresh list of b, left in *work, as projectByPivot runs
// it: only for a radius 0 <= tau below the sum of the listed entries, 0
// (no threshold) for one at or above it.
double threshold(const std::vector<double>& b, double tau, Listed* work) {
  *work = collect(b);
  if (tau >= work->sumPos) return 0;
  return pivotThreshold(work->listed.data(), work->nPos, tau, work->sumPos);
}

double threshold(const std::vector<double>& b, double tau) {
  Listed work;
  return threshold(b, tau, &work);
}

TEST(PivotProjection, WorkedExamples) {
  const double tiny = std::ldexp(1.0, -1074);
  struct Case {
    const char* what;
    std::vector<double> b;
    double tau;
    std::vector<double> x;
  } cases[] = {
      {"threshold 1", {3, 1, 2}, 3, {2, 0, 1}},
      {"equal entries, one step", {2, 2, 2}, 3, {1, 1, 1}},
      {"dyadic equal entries", {0.75, 0.75, 0.75, 0.75}, 1, {0.25, 0.25, 0.25, 0.25}},
      {"tau 0", {3, 1, 2}, 0, {0, 0, 0}},
      {"single entry", {5}, 2, {2}},
      {"negative entries end at 0", {3, 2, -1}, 1, {1, 0, 0}},
      {"early copy: max(b, 0)", {5, -10}, 6, {5, 0}},
      {"only positive entries count", {5, -10}, 1, {1, 0}},
      {"copy at equality", {3, 1, 2}, 6, {3, 1, 2}},
      {"no positive entry", {0, -1}, 0, {0, 0}},
      {"empty", {}, 1, {}},
      {"NaN entries copied", {kNaN, 3, 1}, 10, {kNaN, 3, 1}},
      {"NaN entries give 0", {kNaN, 3, 1}, 1, {0, 1, 0}},
      {"infinite radius: max(b, 0)", {kInf, 5, -1}, kInf, {kInf, 5, 0}},
      {"+Inf takes the radius", {kInf, 5, -1}, 3, {3, 0, 0}},
      {"+Inf entries share it", {kInf, 1, kInf}, 1, {0.5, 0, 0.5}},
      {"-Inf is a negative entry", {-kInf, 3, 1}, 1, {0, 1, 0}},
      {"-Inf on the copy path gives 0", {-kInf, 3, 1}, 10, {0, 3, 1}},
      {"NaN radius", {3, -1, kNaN}, kNaN, {kNaN, kNaN, kNaN}},
      {"negative radius as 0", {3, 1, 2}, -1, {0, 0, 0}},
      {"negative radius, nothing positive", {0, -1}, -1, {0, 0}},
      {"subnormal entries", {3 * tiny, tiny, 2 * tiny}, 3 * tiny, {2 * tiny, 0, tiny}},
      // theta is held at the bracket's lower end, 0.1, which gives exactly 0
      // where the formula's 0.09999999999999997 would leave 2.8e-17.
      {"entry at the bracket's lower end", {0.2, 0.1, 0.9}, 0.9, {0.1, 0, 0.8}},
      {"tau 0 without a positive entry: zeros", {-1, -2}, 0, {0, 0}},
      {"sum overflows",
       {0x1p1023, 0x1p1023, 0x1p1023, 0x1p1023},
       0x1p1022,
       {0x1p1020, 0x1p1020, 0x1p1020, 0x1p1020}},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::srand(seed);
      const std::vector<double> x = project(c.b, c.tau);
      EXPECT_TRUE(sameValues(x, c.x)) << c.what << " seed " << seed << ": " << show(x);
    }
  }
}

TEST(PivotProjection, LargeEntriesWithoutInfinity) {
  // The sum is past the double range; exactly theta = 1e308, x = (5e307, 5e307, 0).
  const std::vector<double> b = {1.5e308, 1.5e308, 1e308};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    const std::vector<double> x = project(b, 1e308);
    EXPECT_NEAR(x[0], 5e307, 1e293);
    EXPECT_NEAR(x[1], 5e307, 1e293);
    EXPECT_NEAR(x[2], 0, 1e293);
  }
}

TEST(PivotProjection, CollectListsStrictlyPositiveEntriesInOrder) {
  const std::vector<double> b = {0, -0.0, 2, kNaN, -1, 5, 0x1p-1070, -kInf};
  Listed l = collect(b);
  ASSERT_EQ(l.nPos, 3);
  EXPECT_EQ(std::vector<double>(l.listed.begin(), l.listed.begin() + 3),
            (std::vector<double>{2, 5, 0x1p-1070}));
  EXPECT_EQ(l.sumPos, 7 + 0x1p-1070);
  double sum = -1;
  EXPECT_EQ(collectPositive(b.data(), 0, l.listed.data(), &sum), 0);
  EXPECT_EQ(sum, 0);
}

TEST(PivotProjection, ThresholdEdges) {
  // The radii the search is given: 0 up to just below the listed sum. A NaN,
  // negative or larger radius and a list without entries are settled by
  // projectByPivot before any search (WorkedExamples).
  const std::vector<double> b = {3, 1, 2};
  EXPECT_EQ(threshold(b, 0), 3);  // the largest entry
  // Just below the sum 6 every entry stays: theta = (6 - tau) / 3 = 2^-50 / 3.
  const double nearSum = std::nextafter(6.0, 0.0);
  EXPECT_GT(threshold(b, nearSum), 0);
  EXPECT_LT(threshold(b, nearSum), 1e-15);
  EXPECT_EQ(threshold({kInf, 2}, 1), kInf);
}

TEST(PivotProjection, OutputPassGivesTheBitsOfTheScalarForm) {
  // Lengths on both sides of the streamed form's threshold, odd ones, and x
  // on and off a 16-byte boundary.
  const double tiny = std::ldexp(1.0, -1074);
  const double specials[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 0.5, 0.5 + tiny, -1.0, tiny};
  std::mt19937 generator(11);
  std::normal_distribution<double> normal;
  for (int n : {0, 1, 7, 1000, (1 << 18) - 1, (1 << 18) + 3}) {
    std::vector<double> b(static_cast<size_t>(n));
    for (double& v : b) v = generator() % 8 == 0 ? specials[generator() % 10] : normal(generator);
    for (double theta : {0.5, 0.0, 1e300}) {
      std::vector<double> expected(b.size());
      for (size_t i = 0; i < b.size(); ++i) {
        const double d = b[i] - theta;
        expected[i] = d > 0 ? d : 0.0;
      }
      for (size_t offset : {0, 1}) {
        std::vector<double> room(b.size() + 1, -7.0);
        writeProjection(b.data(), n, theta, room.data() + offset);
        const std::vector<double> x(room.begin() + static_cast<std::ptrdiff_t>(offset),
                                    room.begin() + static_cast<std::ptrdiff_t>(offset) + n);
        ASSERT_TRUE(test::sameBits(expected, x)) << "n " << n << ", offset " << offset;
        ASSERT_EQ(room[offset ? 0 : b.size()], -7.0) << "n " << n << ": written outside x";
      }
    }
  }
}

// Each case: values, with the radius as a fraction of the positive sum.
std::vector<double> normalValues(int n, unsigned seed, double quantum) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> normal;
  std::vector<double> b(static_cast<size_t>(n));
  for (double& v : b) {
    v = normal(generator);
    if (quantum > 0) v = std::round(v / quantum) * quantum;
  }
  return b;
}

TEST(PivotProjection, DrawsDoNotChangeTheThreshold) {
  struct Case {
    const char* what;
    std::vector<double> b;
    double fraction;  // tau as a fraction of the positive sum
    bool exactSums;   // multiples of 1/64: every sum is exact, only the last steps round
  } cases[] = {
      {"quantised, many ties", normalValues(2000, 7, 1.0 / 64), 0.1, true},
      {"quantised, keeps most", normalValues(2000, 8, 1.0 / 64), 0.9, true},
      {"normal", normalValues(3000, 9, 0), 0.05, false},
      {"normal, keeps most", normalValues(3000, 10, 0), 0.7, false},
  };
  for (const Case& c : cases) {
    const Listed l = collect(c.b);
    const double tau = c.fraction * l.sumPos;
    const double reference = static_cast<double>(referenceThreshold(c.b, tau));
    int nActive = 0;
    double entryAbove = kInf;  // the smallest entry at or above theta
    for (double v : c.b) {
      nActive += v > reference;
      if (v >= reference) entryAbove = std::min(entryAbove, v);
    }
    // With exact sums theta = pivot - q rounds twice, with q below the pivot:
    // within two ulps of that entry. Otherwise the rounding of a sum of nPos
    // entries (random-walk size), shared among the active ones.
    const double allowed =
        c.exactSums ? 2 * (std::nextafter(entryAbove, kInf) - entryAbove)
                    : 4 * std::sqrt(static_cast<double>(l.nPos)) * DBL_EPSILON * l.sumPos / nActive;
    double lowest = kInf, highest = -kInf;
    for (unsigned seed = 1; seed <= 200; ++seed) {
      std::srand(seed);
      Listed work;
      const double theta = threshold(c.b, tau, &work);
      lowest = std::min(lowest, theta);
      highest = std::max(highest, theta);
      // The search only reorders the list.
      std::vector<double> sorted(work.listed.begin(), work.listed.begin() + work.nPos);
      std::vector<double> collected(l.listed.begin(), l.listed.begin() + l.nPos);
      std::sort(sorted.begin(), sorted.end());
      std::sort(collected.begin(), collected.end());
      ASSERT_TRUE(sorted == collected) << c.what;
    }
    EXPECT_LE(highest - lowest, allowed) << c.what;
    EXPECT_NEAR(lowest, reference, allowed) << c.what;
    EXPECT_NEAR(highest, reference, allowed) << c.what;
  }
}

// Vectors whose sums round differently in different orders.
std::vector<std::vector<double>> roundingVectors() {
  std::vector<std::vector<double>> vectors;
  vectors.push_back(std::vector<double>(500, 0.1));  // all equal
  std::vector<double> ties(600, 0.1);
  for (size_t i = 0; i < ties.size(); i += 3) ties[i] = 0.3;
  for (size_t i = 1; i < ties.size(); i += 7) ties[i] = -0.2;
  vectors.push_back(ties);  // few distinct values
  std::vector<double> plateau(300, 0.7);
  for (int k = 0; k < 30; ++k) plateau[static_cast<size_t>(7 * k)] = 1 + k / 29.0;
  vectors.push_back(plateau);  // ties below a few
  std::mt19937 generator(42);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> uniform(400);
  for (double& v : uniform) v = unit(generator) - 0.1;
  vectors.push_back(uniform);  // distinct values
  std::vector<double> spread;
  const double magnitudes[] = {1e300, 1e16, 1, 1e-8, 1e-300, 5e-324};
  for (int k = 0; k < 300; ++k) spread.push_back(magnitudes[k % 6] * (1 + unit(generator)));
  vectors.push_back(spread);  // huge and tiny
  std::vector<double> nearMax(50);
  for (double& v : nearMax) v = DBL_MAX * (0.5 + 0.5 * unit(generator));
  vectors.push_back(nearMax);  // past the double range
  return vectors;
}

// Radii within a few ulps of the positive sum and of the excess at entries.
std::vector<double> roundingRadii(const std::vector<double>& b, double sumPos) {
  std::vector<double> centres = {sumPos};
  std::vector<double> sorted(b);
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  for (size_t k : {size_t{0}, size_t{1}, sorted.size() / 3, sorted.size() / 2}) {
    if (sorted[k] > 0) centres.push_back(static_cast<double>(excessAt(b, sorted[k])));
  }
  std::vector<double> radii = {0, 5e-324};
  for (double centre : centres) {
    double below = centre, above = centre;
    radii.push_back(centre);
    for (int k = 0; k < 4; ++k) {
      below = std::nextafter(below, -kInf);
      above = std::nextafter(above, kInf);
      radii.push_back(below);
      radii.push_back(above);
    }
  }
  return radii;
}

TEST(PivotProjection, AdversarialRoundingEndsWithinRounding) {
  const double eps = DBL_EPSILON;
  int calls = 0;
  for (const std::vector<double>& b : roundingVectors()) {
    const Listed l = collect(b);
    long double sumLong = 0;
    for (double v : b) sumLong += v > 0 ? v : 0;
    for (double tau : roundingRadii(b, l.sumPos)) {
      // The rounding bound of a sum of nPos entries, relative to their size.
      const long double allowed = 2 * (l.nPos + 1) * eps * std::max<long double>(sumLong, tau);
      for (unsigned seed = 1; seed <= 25; ++seed, ++calls) {
        std::srand(seed);
        const double theta = threshold(b, tau);
        ASSERT_FALSE(std::isnan(theta));
        ASSERT_GE(theta, 0);
        ASSERT_LE(theta, *std::max_element(b.begin(), b.end()));
        const long double target = std::min<long double>(tau, sumLong);
        EXPECT_LE(std::fabs(excessAt(b, theta) - target), allowed) << "tau " << tau;

        std::srand(seed + 1000);
        const std::vector<double> x = project(b, tau);
        if (tau >= l.sumPos) {
          std::vector<double> clipped(b);
          for (double& v : clipped) v = v < 0 ? 0.0 : v;
          ASSERT_TRUE(sameValues(x, clipped));
          continue;
        }
        long double sumX = 0;
        for (size_t i = 0; i < b.size(); ++i) {
          ASSERT_GE(x[i], 0);
          ASSERT_LE(x[i], std::max(b[i], 0.0));
          sumX += x[i];
        }
        EXPECT_LE(std::fabs(sumX - target), allowed) << "tau " << tau;
      }
    }
  }
  EXPECT_GT(calls, 1000);
}

// --- the partition pass against its plain form ------------------------------

// The pass as a loop of exchanges, and the largest entry below the pivot
// found on the way (from 0, so that only positive entries count).
void plainPartition(double pivot, int lo, int hi, double* listed, int* nGreater, int* nGreaterEq,
                    double* largestBelow) {
  int g = lo, e = lo;
  double largest = 0;
  for (int s = lo; s <= hi; ++s) {
    const double v = listed[s];
    if (v > pivot) {
      std::swap(listed[s], listed[g]);
      if (g < e) std::swap(listed[s], listed[e]);
      ++g;
      ++e;
    } else if (v == pivot) {
      std::swap(listed[s], listed[e]);
      ++e;
    } else if (v > largest) {
      largest = v;
    }
  }
  *nGreater = g - lo;
  *nGreaterEq = e - lo;
  *largestBelow = largest;
}

// One partition of listed[lo..hi] by both forms; false (with a message) when
// they differ in a slot's bits, a count, the largest entry below or the sum
// of the greater part (from a start of 0.25, each entry times 0.5, in slot
// order after the plain exchanges).
::testing::AssertionResult partitionsAgree(double pivot, int lo, int hi,
                                           const std::vector<double>& listed) {
  std::vector<double> expected = listed, actual = listed;
  int expectedGreater = -1, expectedGreaterEq = -1, actualGreater = -1, actualGreaterEq = -1;
  double expectedBelow = -1, actualBelow = -1;
  plainPartition(pivot, lo, hi, expected.data(), &expectedGreater, &expectedGreaterEq,
                 &expectedBelow);
  double expectedSum = 0.25, actualSum = 0.25;
  for (int t = lo; t < lo + expectedGreater; ++t) expectedSum += 0.5 * expected[t];
  partitionAround(pivot, lo, hi, actual.data(), &actualGreater, &actualGreaterEq, &actualBelow, 0.5,
                  &actualSum);
  if (!test::sameBits(expected, actual)) return ::testing::AssertionFailure() << "slots differ";
  if (expectedGreater != actualGreater || expectedGreaterEq != actualGreaterEq) {
    return ::testing::AssertionFailure() << "counts differ";
  }
  if (!test::sameBits({expectedBelow}, {actualBelow})) {
    return ::testing::AssertionFailure() << "largest entry below differs";
  }
  if (!test::sameBits({expectedSum}, {actualSum})) {
    return ::testing::AssertionFailure()
           << "sums differ: " << expectedSum << " against " << actualSum;
  }
  return ::testing::AssertionSuccess();
}

TEST(PivotProjection, PartitionPassLeavesTheSlotsOfThePlainExchanges) {
  std::mt19937 generator(77);
  const double values[] = {0.0, -0.0, 1.0, 2.0, 2.0, 3.5, -1.0, kInf, kNaN, 1e300, 5e-324};
  int partitions = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const int n = 1 + static_cast<int>(generator() % 40);
    std::vector<double> listed(static_cast<size_t>(n));
    for (double& v : listed) {
      v = generator() % 3 == 0 ? values[generator() % 11]
                               : static_cast<double>(static_cast<int>(generator() % 7));
    }
    const int lo = static_cast<int>(generator() % n);
    const int hi = lo + static_cast<int>(generator() % (n - lo));
    // Pivots from the range (as the search draws them), and from outside it.
    const double pivot =
        trial % 5 == 0 ? values[generator() % 11] : listed[lo + generator() % (hi - lo + 1)];
    // The search's pivots are listed entries, all positive; the pass takes
    // every pivot but 0, whose equal block could hold zeros of both signs.
    if (pivot == 0) continue;
    int nGreater = 0, nGreaterEq = 0;
    double largestBelow = 0;
    plainPartition(pivot, lo, hi, std::vector<double>(listed).data(), &nGreater, &nGreaterEq,
                   &largestBelow);
    ASSERT_TRUE(partitionsAgree(pivot, lo, hi, listed)) << "trial " << trial;
    partitions += nGreater > 0 && nGreaterEq < hi - lo + 1;
  }
  EXPECT_GT(partitions, 1000);
}

// Long ranges of a few distinct values: long equal blocks, and long runs of
// entries above or below the pivot, which empty and refill the queue of the
// entries below.
TEST(PivotProjection, PartitionPassWithManyTiesLeavesTheSlotsOfThePlainExchanges) {
  struct Case {
    const char* what;
    int distinct;   // entries 1 .. distinct (and -0.0 / +0.0 with zeros)
    int runLength;  // the longest run of one value
    bool zeros;
  } cases[] = {
      {"two values", 2, 1, false},
      {"three values in runs", 3, 30, false},
      {"ten values", 10, 3, false},
      {"signed zeros among few values", 3, 5, true},
  };
  std::mt19937 generator(5);
  for (const Case& c : cases) {
    for (int trial = 0; trial < 300; ++trial) {
      const int n = 1 + static_cast<int>(generator() % 600);
      std::vector<double> listed;
      while (static_cast<int>(listed.size()) < n) {
        int value = 1 + static_cast<int>(generator() % c.distinct);
        double entry = value;
        if (c.zeros && value == 1) entry = generator() % 2 ? 0.0 : -0.0;
        const int run = 1 + static_cast<int>(generator() % c.runLength);
        for (int k = 0; k < run && static_cast<int>(listed.size()) < n; ++k)
          listed.push_back(entry);
      }
      const int lo = static_cast<int>(generator() % n);
      const int hi = lo + static_cast<int>(generator() % (n - lo));
      const double pivot = listed[lo + generator() % (hi - lo + 1)];
      if (pivot == 0) continue;  // never a pivot of the search
      ASSERT_TRUE(partitionsAgree(pivot, lo, hi, listed)) << c.what << ", trial " << trial;
    }
  }
}

// --- the whole search against its plain form --------------------------------

// The search step by step as the algorithm states it: the draws, the median
// of three, the plain exchanges, the sum of the greater part in slot order and
// the decision, on a list of finite entries whose sum stays in range.
double plainThreshold(std::vector<double> listed, double tau) {
  double sumPos = 0;
  for (double v : listed) sumPos += v;
  const int nPos = static_cast<int>(listed.size());
  if (tau >= sumPos) return 0;
  auto draw = [&](int lo, int len) {
    const double unit = static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0);
    const int k = static_cast<int>(unit * len);
    return listed[static_cast<size_t>(lo + (k < len ? k : len - 1))];
  };
  auto bracket = [](double pivot, double nextBelow, double excessAtPivot, double tau,
                    int nAtLeast) {
    return std::min(std::max(pivot - (tau - excessAtPivot) / nAtLeast, nextBelow), pivot);
  };
  int lo = 0, hi = nPos - 1;
  double sumAbove = 0, belowMax = 0;
  for (;;) {
    const int len = hi - lo + 1;
    const double p1 = draw(lo, len), p2 = draw(lo, len), p3 = draw(lo, len);
    double pivot = p3;
    if ((p2 <= p1 && p1 <= p3) || (p3 <= p1 && p1 <= p2)) {
      pivot = p1;
    } else if ((p1 <= p2 && p2 <= p3) || (p3 <= p2 && p2 <= p1)) {
      pivot = p2;
    }
    int nGreater = 0, nGreaterEq = 0;
    double largestBelow = 0;
    plainPartition(pivot, lo, hi, listed.data(), &nGreater, &nGreaterEq, &largestBelow);
    const int nAtLeast = lo + nGreaterEq;
    double sum = sumAbove + (nGreaterEq - nGreater - 1) * pivot;
    for (int t = lo; t < lo + nGreater; ++t) sum += listed[static_cast<size_t>(t)];
    const double excessAtPivot = sum - (nAtLeast - 1) * pivot;
    const double sumAtLeast = sum + pivot;
    const double nextBelow = nAtLeast >= nPos ? 0 : nAtLeast > hi ? belowMax : largestBelow;
    const double excessBelow = sumAtLeast - nAtLeast * nextBelow;
    if ((tau >= excessAtPivot && excessBelow > tau) || (excessAtPivot > tau && len == 1)) {
      return bracket(pivot, nextBelow, excessAtPivot, tau, nAtLeast);
    }
    if (excessAtPivot > tau) {
      hi = lo + nGreater;
      belowMax = nextBelow;
    } else {
      lo = nAtLeast;
      sumAbove = sumAtLeast;
    }
    if (lo > hi) return bracket(pivot, nextBelow, excessAtPivot, tau, nAtLeast);
  }
}

TEST(PivotProjection, SearchGivesTheBitsOfItsPlainForm) {
  struct Case {
    const char* what;
    std::vector<double> b;
  } cases[] = {
      {"normal", normalValues(3000, 21, 0)},
      {"quantised, many ties", normalValues(3000, 22, 1.0 / 16)},
      {"coarse, long equal blocks", normalValues(3000, 23, 0.5)},
      {"few entries", normalValues(7, 24, 0)},
  };
  int searches = 0;
  for (Case& c : cases) {
    for (int magnitudes = 0; magnitudes < 2; ++magnitudes) {
      std::vector<double> b = c.b;
      if (magnitudes) {
        for (double& v : b) v = std::fabs(v);
      }
      const Listed l = collect(b);
      const std::vector<double> positive(l.listed.begin(), l.listed.begin() + l.nPos);
      for (double fraction : {0.0, 0.01, 0.1, 0.5, 0.9, 0.999}) {
        const double tau = fraction * l.sumPos;
        for (unsigned seed = 1; seed <= 30; ++seed, ++searches) {
          std::srand(seed);
          const double expected = plainThreshold(positive, tau);
          std::srand(seed);
          const double actual = threshold(b, tau);
          ASSERT_TRUE(test::sameBits({expected}, {actual}))
              << c.what << (magnitudes ? ", magnitudes" : "") << ", tau " << fraction
              << " of the sum, seed " << seed << ": " << expected << " against " << actual;
        }
      }
    }
  }
  EXPECT_EQ(searches, 4 * 2 * 6 * 30);
}

}  // namespace
}  // namespace quillon

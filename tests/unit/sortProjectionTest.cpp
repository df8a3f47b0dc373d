#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ordinaryProjectionInputs.h"
#include "plainQuickSort.h"
#include "sameBits.h"
#include "sortProjection.h"
#include "sortSteps.h"

#ifndef PTHREAD_STACK_MIN  // not defined by the Windows pthreads library
#define PTHREAD_STACK_MIN 16384
#endif

namespace quillon {
namespace {

using namespace internal;

using Values = std::vector<double>;
using test::kInf;
using test::kNaN;

// --- partition -------------------------------------------------------------

// The post-conditions of one partition of v[left..right]; v keeps its values.
void expectPartitioned(const Values& before, const Values& after, int left, int right, int j) {
  const double p = before[left];
  ASSERT_GE(j, left);
  ASSERT_LE(j, right);
  EXPECT_EQ(after[j], p);
  for (int k = left; k < j; ++k) EXPECT_GE(after[k], p) << "position " << k;
  for (int k = j + 1; k <= right; ++k) EXPECT_LT(after[k], p) << "position " << k;
  for (int k = 0; k < static_cast<int>(before.size()); ++k) {
    if (k < left || k > right) {
      EXPECT_EQ(after[k], before[k]) << "outside the range at " << k;
    }
  }
  Values a(before.begin() + left, before.begin() + right + 1);
  Values b(after.begin() + left, after.begin() + right + 1);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "not a permutation";
}

TEST(Partition, WorkedExamples) {
  // Each traced through the two scans by hand.
  struct Case {
    Values values;
    Values after;
    int position;
  } cases[] = {
      {{2, 3, 2, 1, 2}, {2, 3, 2, 2, 1}, 3},  // equal values end on the left
      {{1, 2, 3}, {3, 2, 1}, 2},              // smallest pivot: forward scan runs off the end
      {{3, 2, 1}, {3, 2, 1}, 0},              // largest pivot: backward scan stops at left
      {{5, 5, 5, 5}, {5, 5, 5, 5}, 3},        // constant: pivot to the far right
      {{2, 1, 3, 0, 4}, {3, 4, 2, 0, 1}, 2},  // one swap, then the pivot
  };
  for (const Case& c : cases) {
    Values v = c.values;
    EXPECT_EQ(partition(v.data(), 0, static_cast<int>(v.size()) - 1), c.position);
    EXPECT_EQ(v, c.after);
  }
}

TEST(Partition, PostConditionsOnEveryShortArrayOfThreeValues) {
  // All 3^k arrays of length k = 2..7 over {0, 1, 2}, partitioned as a
  // sub-range between sentinels that must stay untouched.
  for (int length = 2; length <= 7; ++length) {
    int combinations = 1;
    for (int k = 0; k < length; ++k) combinations *= 3;
    for (int code = 0; code < combinations; ++code) {
      Values v = {-7};
      for (int k = 0, c = code; k < length; ++k, c /= 3) v.push_back(c % 3);
      v.push_back(9);
      const Values before = v;
      const int j = partition(v.data(), 1, length);
      expectPartitioned(before, v, 1, length, j);
      if (HasFailure()) return;
    }
  }
}

TEST(Partition, WholeBufferReadsNothingOutside) {
  // The range is the whole heap block, so a read past either end is an
  // overflow under the address sanitizer; NaN pivots and entries must still
  // end the scans.
  const Values cases[] = {{4, 4}, {1, 2}, {2, 1}, {kNaN, 1, 2}, {1, kNaN, 0}, {0, 1, kNaN}};
  for (const Values& c : cases) {
    Values v = c;
    const int j = partition(v.data(), 0, static_cast<int>(v.size()) - 1);
    EXPECT_GE(j, 0);
    EXPECT_LT(j, static_cast<int>(v.size()));
  }
}

// --- quickSort -------------------------------------------------------------

TEST(QuickSort, MatchesStdSortDescending) {
  std::mt19937 generator(7);
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> smallInt(-3, 3);
  for (int length : {0, 1, 2, 3, 5, 16, 100, 1000, 5000}) {
    for (bool ties : {false, true}) {
      Values v(static_cast<size_t>(length));
      for (double& value : v) value = ties ? smallInt(generator) : normal(generator);
      Values expected = v;
      std::sort(expected.begin(), expected.end(), std::greater<double>());
      quickSort(v.data(), 0, length - 1);
      EXPECT_EQ(v, expected) << "length " << length << (ties ? " with ties" : "");
    }
  }
}

TEST(QuickSort, SortsOnlyTheSubRange) {
  Values v = {1, 5, 2, 8, 3, 0};
  quickSort(v.data(), 1, 4);
  EXPECT_EQ(v, (Values{1, 8, 5, 3, 2, 0}));
  quickSort(v.data(), 3, 3);  // single value, and empty ranges: nothing
  quickSort(v.data(), 4, 3);
  quickSort(v.data(), 0, -1);
  EXPECT_EQ(v, (Values{1, 8, 5, 3, 2, 0}));
}

TEST(QuickSort, TerminatesWithNaNsAndInfinities) {
  Values v = {kNaN, 1, -kInf, kNaN, kInf, 0, kNaN};
  quickSort(v.data(), 0, static_cast<int>(v.size()) - 1);
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), 3);
  EXPECT_EQ(std::count(v.begin(), v.end(), kInf), 1);
}

TEST(SortDeepRange, NaNFirstThenLargestFirst) {
  Values v = {7, 1, kNaN, 3, -kInf, kNaN, 2, kInf, 9};
  sortDeepRange(v.data(), 1, 7);  // the first and last values are outside the range
  EXPECT_EQ(v[0], 7);
  EXPECT_TRUE(std::isnan(v[1]) && std::isnan(v[2]));
  EXPECT_EQ(Values(v.begin() + 3, v.end()), (Values{kInf, 3, 2, 1, -kInf, 9}));
  Values one = {4};
  sortDeepRange(one.data(), 0, 0);
  sortDeepRange(one.data(), 0, -1);
  EXPECT_EQ(one, (Values{4}));
}

// Runs quickSort on a thread whose whole stack is 64 KiB. A recursion as
// deep as the range (one frame per value on ordered input) overflows it
// within a few thousand values.
void sortOnSmallStack(Values* values) {
  struct Job {
    Values* values;
    static void* run(void* job) {
      Values& v = *static_cast<Job*>(job)->values;
      quickSort(v.data(), 0, static_cast<int>(v.size()) - 1);
      return nullptr;
    }
  } job{values};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::max<size_t>(PTHREAD_STACK_MIN, 65536)), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, &Job::run, &job), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
}

TEST(QuickSort, OrderedAndConstantInputKeepTheStackShallow) {
  // Each of these orders nests one call per value in a quicksort with the
  // first value as pivot that recurses into both sides: 20000 nested calls
  // would need far more than the 64 KiB stack.
  const int n = 20000;
  struct Case {
    const char* name;
    double (*value)(int i, int n);
  } cases[] = {
      {"constant", [](int, int) { return 1.0; }},
      {"ascending", [](int i, int) { return static_cast<double>(i); }},
      {"descending", [](int i, int m) { return static_cast<double>(m - i); }},
  };
  for (const Case& c : cases) {
    Values v(n);
    for (int i = 0; i < n; ++i) v[i] = c.value(i, n);
    sortOnSmallStack(&v);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), std::greater<double>())) << c.name;
  }
}

// --- threshold walk and output pass ---------------------------------------

TEST(SortedThreshold, WorkedExamples) {
  struct Case {
    Values sorted;
    double tau;
    double theta;
  } cases[] = {
      {{3, 2, 1}, 3, 1},          // candidates 0, 1, 1: stops at j = 3
      {{2, 2, 2}, 3, 1},          // no j stops: the candidate of j = n
      {{3, 2, -1}, 1, 2},         // stops at j = 2 with the first candidate
      {{kInf, 1, 0}, 1, kInf},    // first candidate +Inf stops at once, and is theta
      {{1e20, 0}, 1, 1e20},       // 1e20 - 1 rounds to 1e20: u_1 <= candidate = theta
      {{1e10, 5e9}, 1e-7, 1e10},  // a radius below the rounding unit of u_1
      {{5}, 2, 3},                // one value: b_1 - tau
      {{}, 1, 0},                 // no values: 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sortedThreshold(c.sorted.data(), static_cast<int>(c.sorted.size()), c.tau), c.theta)
        << "first value " << (c.sorted.empty() ? 0 : c.sorted[0]) << ", tau " << c.tau;
  }
  const Values sorted = {3, 2, 1};
  EXPECT_TRUE(std::isnan(sortedThreshold(sorted.data(), 3, kNaN)));
}

TEST(ShrinkByThreshold, ZeroBelowThresholdInPlace) {
  Values x = {3, 1, 2, -4, 1.5};
  shrinkByThreshold(x.data(), 4, 1.5, x.data());  // the fifth value is not in the count
  EXPECT_EQ(x, (Values{1.5, 0, 0.5, 0, 1.5}));
}

// --- the projection --------------------------------------------------------

Values projected(const Values& b, double tau) {
  Values x = b;
  projectBySort(b.data(), static_cast<int>(b.size()), tau, x.data());
  return x;
}

TEST(ProjectBySort, WorkedExamples) {
  struct Case {
    Values b;
    double tau;
    Values x;
  } cases[] = {
      {{3, 1, 2}, 3, {2, 0, 1}},
      {{2, 2, 2}, 3, {1, 1, 1}},
      {{5, -10}, 1, {1, 0}},  // only the positive entries count
      {{3, 2, -1}, 1, {1, 0, 0}},
      {{1, kInf, -2}, 1, {0, 1, 0}},  // +Inf: the limit, tau on that entry
      {{kInf, 2, kInf, kNaN}, 3, {1.5, 0, 1.5, 0}},
      {{5, -2}, 3, {3, 0}},         // the total 3 is not what counts
      {{5, -2}, 5, {5, 0}},         // tau = positive sum: max(b, 0)
      {{5e9, 1e10}, 1e-7, {0, 0}},  // tau vanishes against u_1: theta = u_1
      {{1e20, 1e20}, 1, {0, 0}},
      {{3, 1e17}, 4, {0, 0}},  // 1e17 - 4 rounds to 1e17
      {{}, 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(projected(c.b, c.tau), c.x);
  for (double value : projected({3, 1, 2}, kNaN)) EXPECT_TRUE(std::isnan(value));
}

TEST(ProjectBySort, ResultInTheOrderOfBFromTheCallersValues) {
  // x starts as a copy; the result comes from b, not from the sorted copy.
  const Values b = {1, 4, 2, 3};
  Values x = b;
  projectBySort(b.data(), 4, 2, x.data());
  EXPECT_EQ(x, (Values{0, 1.5, 0, 0.5}));
  EXPECT_EQ(b, (Values{1, 4, 2, 3}));
}

// The projection of b onto {x >= 0, sum x <= tau} in long double, from the
// textbook characterisation: theta = (u_1 + ... + u_k - tau) / k for the
// largest k with u_k > that ratio, and 0 when the positive part fits.
std::vector<long double> referenceProjection(const Values& b, double tau) {
  std::vector<long double> u(b.begin(), b.end());
  std::sort(u.begin(), u.end(), std::greater<long double>());
  long double positive = 0;
  for (long double v : u) positive += std::max(v, 0.0L);
  long double theta = 0, running = -static_cast<long double>(tau);
  if (positive > tau) {
    for (size_t k = 0; k < u.size(); ++k) {
      running += u[k];
      const long double candidate = running / static_cast<long double>(k + 1);
      if (u[k] > candidate) theta = candidate;
    }
  }
  std::vector<long double> x;
  for (double v : b) x.push_back(std::max(v - theta, 0.0L));
  return x;
}

TEST(ProjectBySort, OptimalityOnRandomVectors) {
  std::mt19937 generator(2024);
  std::normal_distribution<double> normal(0.5, 1.0);  // positive mean: total above tau
  std::uniform_int_distribution<int> smallInt(-2, 6);
  int sortedCalls = 0;
  for (int n : {1, 2, 3, 10, 100, 1000, 20000}) {
    for (double fraction : {0.001, 0.2, 0.9}) {
      for (bool ties : {false, true}) {
        Values b(static_cast<size_t>(n));
        for (double& v : b) v = ties ? smallInt(generator) : normal(generator);
        double positive = 0, scale = 0;
        for (double v : b) {
          positive += std::max(v, 0.0);
          scale = std::max(scale, std::fabs(v));
        }
        const double tau = fraction * positive;
        const Values x = projected(b, tau);
        if (tau >= positive) {
          Values clipped = b;
          for (double& v : clipped) v = std::max(v, 0.0);
          EXPECT_EQ(x, clipped);
          continue;
        }
        ++sortedCalls;
        // Rounding of the running sum over at most n values, with margin.
        const double tol = 4.0 * (n + 2) * DBL_EPSILON * (scale + tau);
        const std::string where = "n " + std::to_string(n) + ", tau " + std::to_string(tau);

        // KKT: x = max(b - theta, 0) for one theta >= 0, and sum x = tau.
        double sum = 0, theta = 0;
        int support = 0;
        for (int i = 0; i < n; ++i) {
          ASSERT_GE(x[i], 0.0) << where;
          sum += x[i];
          if (x[i] > 0) {
            theta += b[i] - x[i];
            ++support;
          }
        }
        ASSERT_GT(support, 0) << where;
        theta /= support;
        EXPECT_GE(theta, -tol) << where;
        EXPECT_NEAR(sum, tau, tol) << where;
        for (int i = 0; i < n; ++i) {
          if (x[i] > 0)
            EXPECT_NEAR(b[i] - x[i], theta, tol) << where << ", i " << i;
          else
            EXPECT_LE(b[i], theta + tol) << where << ", i " << i;
        }

        const std::vector<long double> reference = referenceProjection(b, tau);
        for (int i = 0; i < n; ++i) {
          EXPECT_NEAR(x[i], static_cast<double>(reference[i]), tol) << where << ", i " << i;
        }
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_GE(sortedCalls, 30);
}

// --- against the plain forms ----------------------------------------

using test::plainQuickSort;
using test::sameBits;

Values plainBySort(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  double total = 0;
  for (double v : b) total += v < 0 ? 0.0 : v;
  if (tau >= total) {
    for (double& v : x) v = v < 0 ? 0.0 : v;  // max(b, 0); -0 and NaN stay
    return x;
  }
  plainQuickSort(x.data(), 0, n - 1);
  double theta = 0, running = -tau;
  for (int j = 1; j <= n; ++j) {
    running += x[j - 1];
    const double candidate = running / j;
    if (x[j - 1] <= candidate) break;
    theta = candidate;
  }
  for (int i = 0; i < n; ++i) x[i] = theta > b[i] ? 0.0 : b[i] - theta;
  return x;
}

Values kernelBySort(const Values& b, double tau) {
  Values x = b;
  projectBySort(b.data(), static_cast<int>(b.size()), tau, x.data());
  return x;
}

TEST(ProjectBySort, OrdinaryInputsGiveThePlainResultsBitForBit) {
  int compared = 0;
  test::forEachOrdinaryProjectionInput(
      [&](const Values& b, double tau, const Values&, double, const std::string& where) {
        EXPECT_TRUE(sameBits(kernelBySort(b, tau), plainBySort(b, tau))) << where;
        ++compared;
      });
  EXPECT_EQ(compared, test::kOrdinaryProjectionInputs);
}

// Same values position by position (NaN matching NaN); with `bits`, the
// same bits as well.
bool sameSorted(const Values& a, const Values& b, bool bits) {
  if (bits) return sameBits(a, b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

Values sortedBy(void (*sort)(double*, int, int), Values v) {
  sort(v.data(), 0, static_cast<int>(v.size()) - 1);
  return v;
}

TEST(QuickSort, GivesThePlainSortedValues) {
  // Inputs on which the plain quicksort is quadratic (so that its depth
  // limit or its run of one-sided partitions hands ranges to std::sort)
  // and random ones. The sorted values are those of the plain quicksort,
  // bit for bit where no -0 is among them (the two zeros compare equal, and
  // their order is the one thing the sorts may leave differently), and the
  // projections are the same bit for bit in every case.
  std::mt19937_64 generator(3);
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> smallInt(-2, 3);
  std::uniform_int_distribution<int> percent(0, 99);
  struct Input {
    const char* name;
    double (*value)(int i, int n, double random, int draw);
  } inputs[] = {
      {"constant", [](int, int, double, int) { return 1.0; }},
      {"ascending", [](int i, int, double, int) { return static_cast<double>(i); }},
      {"descending", [](int i, int n, double, int) { return static_cast<double>(n - i); }},
      // The pivot is the second largest each time: no side is ever empty.
      {"descending pairs swapped",
       [](int i, int n, double, int) { return static_cast<double>(n - (i ^ 1)); }},
      {"ties", [](int, int, double, int draw) { return static_cast<double>(draw % 6 - 2); }},
      {"sparse",
       [](int, int, double random, int draw) { return draw < 5 ? std::fabs(random) : 0.0; }},
      {"many zeros of both signs",
       [](int, int, double random, int draw) {
         return draw < 40 ? -0.0 : draw < 80 ? 0.0 : random;
       }},
      {"ascending with -0",
       [](int i, int, double, int draw) { return draw < 30 ? -0.0 : static_cast<double>(i % 50); }},
      {"random", [](int, int, double random, int) { return random; }},
  };
  for (const Input& input : inputs) {
    for (int n : {1, 2, 15, 16, 17, 100, 1000, 5000}) {
      Values b(static_cast<size_t>(n));
      bool negativeZero = false;
      for (int i = 0; i < n; ++i) {
        b[static_cast<size_t>(i)] = input.value(i, n, normal(generator), percent(generator));
        negativeZero |= b[static_cast<size_t>(i)] == 0 && std::signbit(b[static_cast<size_t>(i)]);
      }
      const std::string where = std::string(input.name) + ", n " + std::to_string(n);
      EXPECT_TRUE(sameSorted(sortedBy(quickSort, b), sortedBy(plainQuickSort, b), !negativeZero))
          << where;
      double positive = 0;
      for (double v : b) positive += std::max(v, 0.0);
      for (double fraction : {0.01, 0.5}) {
        const double tau = std::max(fraction * positive, 1e-14);
        // The total is negative for some of these: the copy, as in the plain form.
        EXPECT_TRUE(sameBits(kernelBySort(b, tau), plainBySort(b, tau))) << where;
      }
    }
  }
}

TEST(QuickSort, NaNValuesAsThePlainQuickSortPlacesThem) {
  // Fewer than 16 values never leave the quicksort: every array of up to 7
  // values over {NaN, 0, 1, 2} is sorted and projected as in the plain form, bit for bit.
  const double values[] = {std::nan(""), 0, 1, 2};
  for (int n = 1; n <= 7; ++n) {
    int combinations = 1;
    for (int k = 0; k < n; ++k) combinations *= 4;
    for (int code = 0; code < combinations; ++code) {
      Values b;
      for (int k = 0, c = code; k < n; ++k, c /= 4) b.push_back(values[c % 4]);
      ASSERT_TRUE(sameBits(sortedBy(quickSort, b), sortedBy(plainQuickSort, b))) << code;
      ASSERT_TRUE(sameBits(kernelBySort(b, 1), plainBySort(b, 1))) << code;
    }
  }
  // Long ordered and constant ranges with NaN among them end in O(n log n)
  // (the plain quicksort takes minutes at n = 1e6), as a permutation of the
  // values, the same on every call.
  for (int n : {16, 1000, 100000}) {
    for (int kind = 0; kind < 3; ++kind) {
      Values b(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        b[static_cast<size_t>(i)] = i % 97 == 5 ? std::nan("")
                                    : kind == 0 ? 1.0
                                    : kind == 1 ? i
                                                : -i;
      }
      const Values sorted = sortedBy(quickSort, b);
      EXPECT_TRUE(sameBits(sorted, sortedBy(quickSort, b)));
      Values numbers, sortedNumbers;
      for (double v : b)
        if (!std::isnan(v)) numbers.push_back(v);
      for (double v : sorted)
        if (!std::isnan(v)) sortedNumbers.push_back(v);
      std::sort(numbers.begin(), numbers.end());
      std::sort(sortedNumbers.begin(), sortedNumbers.end());
      EXPECT_EQ(numbers, sortedNumbers) << "n " << n << ", kind " << kind;
    }
  }
}

}  // namespace
}  // namespace quillon

// The projection kernels against their plain given forms (written out here
// as the reference): on every input whose sums stay inside the double range
// and whose radius does not vanish against the largest entry, the results
// are the same bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "heap.h"
#include "queueProjection.h"
#include "sortProjection.h"

namespace quillon {
namespace {

using Values = std::vector<double>;

bool sameBits(const Values& a, const Values& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// --- the given forms -------------------------------------------------------

void givenQuickSort(double* v, int left, int right) {
  while (left < right) {
    const double p = v[left];
    int i = left, j = right + 1;
    for (;;) {
      ++i;
      while (i <= right && v[i] >= p) ++i;
      --j;
      while (v[j] < p) --j;
      if (i >= j) break;
      std::swap(v[i], v[j]);
    }
    std::swap(v[left], v[j]);
    if (j - left < right - j) {
      givenQuickSort(v, left, j - 1);
      left = j + 1;
    } else {
      givenQuickSort(v, j + 1, right);
      right = j - 1;
    }
  }
}

Values givenBySort(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  double total = 0;
  for (double v : b) total += v;
  if (tau >= total) return x;
  givenQuickSort(x.data(), 0, n - 1);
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

// The heap walks, with the removals in order of a descending sort (the heap
// removes the same values in the same order; ties are equal values).
Values givenI(const Values& b, double tau) {
  Values x = b;
  double s = 0;
  for (double v : b) s += v;
  if (s <= tau) return x;
  Values u = b;
  givenQuickSort(u.data(), 0, static_cast<int>(u.size()) - 1);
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

// The weighted walk as given, on the same heap routines.
Values givenD(const Values& b, const Values& d, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b, dWork = d;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    s += x[i] * dWork[i];
    x[i] = x[i] / dWork[i];
  }
  if (s <= tau) return b;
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
  projectByQueueWeighted(x.data(), b.data(), dWork.data(), d.data(), tau, static_cast<int>(b.size()));
  return x;
}

Values kernelBySort(const Values& b, double tau) {
  Values x = b;
  projectBySort(b.data(), static_cast<int>(b.size()), tau, x.data());
  return x;
}

Values kernelI(const Values& b, double tau) {
  Values x = b;
  projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  return x;
}

TEST(ProjectionReference, OrdinaryInputsGiveTheGivenResultsBitForBit) {
  std::mt19937_64 generator(115);
  std::normal_distribution<double> normal(0.3, 1.0);
  std::uniform_int_distribution<int> smallInt(-2, 5);
  std::uniform_real_distribution<double> fraction(0.001, 1.2);
  int compared = 0;
  for (int n : {1, 2, 3, 7, 50, 400, 3000}) {
    for (int kind = 0; kind < 4; ++kind) {
      for (int repeat = 0; repeat < 8; ++repeat) {
        Values b(static_cast<size_t>(n));
        for (double& v : b) {
          if (kind == 0)
            v = normal(generator);
          else if (kind == 1)
            v = std::fabs(normal(generator)) * 1e200;
          else if (kind == 2)
            v = smallInt(generator);
          else
            v = smallInt(generator) == 0 ? normal(generator) : 0.0;
        }
        double positive = 0;
        for (double v : b) positive += std::max(v, 0.0);
        const double tau = std::max(fraction(generator) * positive, 1e-14);
        const std::string where = "n " + std::to_string(n) + ", kind " + std::to_string(kind);
        EXPECT_TRUE(sameBits(kernelBySort(b, tau), givenBySort(b, tau))) << where;
        EXPECT_TRUE(sameBits(kernelI(b, tau), givenI(b, tau))) << where;
        Values d(b.size());
        double weighted = 0;
        for (size_t i = 0; i < b.size(); ++i) {
          d[i] =
              kind == 2 ? 1 + std::abs(smallInt(generator)) % 3 : 0.1 + fraction(generator) * 2.5;
          weighted += std::max(b[i], 0.0) * d[i];
        }
        const double tauD = std::max(fraction(generator) * weighted, 1e-14);
        EXPECT_TRUE(sameBits(kernelD(b, d, tauD), givenD(b, d, tauD))) << where;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 7 * 4 * 8);
}

// --- the sort --------------------------------------------------------------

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

TEST(ProjectionReference, QuickSortGivesTheGivenSortedValues) {
  // Inputs on which the given quicksort is quadratic (so that its depth
  // limit or its run of one-sided partitions hands ranges to std::sort)
  // and random ones. The sorted values are those of the given quicksort,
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
      EXPECT_TRUE(sameSorted(sortedBy(quickSort, b), sortedBy(givenQuickSort, b), !negativeZero))
          << where;
      double positive = 0;
      for (double v : b) positive += std::max(v, 0.0);
      for (double fraction : {0.01, 0.5}) {
        const double tau = std::max(fraction * positive, 1e-14);
        // The total is negative for some of these: the copy, as given.
        EXPECT_TRUE(sameBits(kernelBySort(b, tau), givenBySort(b, tau))) << where;
      }
    }
  }
}

TEST(ProjectionReference, NaNValuesAsTheGivenQuickSortPlacesThem) {
  // Fewer than 16 values never leave the quicksort: every array of up to 7
  // values over {NaN, 0, 1, 2} is sorted and projected as given, bit for bit.
  const double values[] = {std::nan(""), 0, 1, 2};
  for (int n = 1; n <= 7; ++n) {
    int combinations = 1;
    for (int k = 0; k < n; ++k) combinations *= 4;
    for (int code = 0; code < combinations; ++code) {
      Values b;
      for (int k = 0, c = code; k < n; ++k, c /= 4) b.push_back(values[c % 4]);
      ASSERT_TRUE(sameBits(sortedBy(quickSort, b), sortedBy(givenQuickSort, b))) << code;
      ASSERT_TRUE(sameBits(kernelBySort(b, 1), givenBySort(b, 1))) << code;
    }
  }
  // Long ordered and constant ranges with NaN among them end in O(n log n)
  // (the given quicksort takes minutes at n = 1e6), as a permutation of the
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

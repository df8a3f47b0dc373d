// The faster forms of the argument checks and kernels against the forms they
// replace, written here as they were: the same results, bit for bit, the same
// messages, and the same numbers taken from rand(), on random inputs with
// faults, ties, zeros of both signs, NaN and infinite values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "extremeEntries.h"
#include "pivotProjection.h"

namespace quillon {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
}

// --- the pivot search on a list of positions into b --------------------------
//
// The search as it ran on a list of positions, reading b at them: the same
// draws, pivots, swaps (of positions) and sums in slot order.

namespace positions {

constexpr double kUnscaledLimit = 0x1p1000;
constexpr double kLargeScale = 0x1p-64;

// One draw: slot lo + trunc(r / (RAND_MAX + 1) * len), so 0 <= k < len on
// every platform's RAND_MAX. The bound test only keeps the read in the range
// should rounding ever reach len.
int drawSlot(int lo, int len) {
  const double unit = static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0);
  const int k = static_cast<int>(unit * len);
  return lo + (k < len ? k : len - 1);
}

// The median of the three values; among equal values the earlier draw wins.
double medianOfThree(double p1, double p2, double p3) {
  if ((p2 <= p1 && p1 <= p3) || (p3 <= p1 && p1 <= p2)) return p1;
  if ((p1 <= p2 && p2 <= p3) || (p3 <= p2 && p2 <= p1)) return p2;
  return p3;
}

// Three-way partition of slots lo..hi around pivot in one forward pass:
// afterwards slots lo .. lo+nGreater-1 hold the entries above the pivot,
// lo+nGreater .. lo+nGreaterEq-1 those equal to it, the rest those below.
// The same pass finds the largest entry below the pivot, starting from 0: a
// maximum does not depend on the order in which the entries are seen, and a
// second pass over the smaller part would cost a cache miss per entry on
// long vectors.
void partitionAround(const double* b, double pivot, int lo, int hi, int* posIdx, int* nGreater,
                     int* nGreaterEq, double* largestBelow) {
  int greater = 0;
  int greaterEq = 0;
  double largest = 0;
  for (int s = lo; s <= hi; ++s) {
    const double v = b[posIdx[s]];
    if (v > pivot) {
      std::swap(posIdx[s], posIdx[lo + greater]);
      // The first swap may have brought an equal entry to s; it belongs after
      // the greater ones, at the end of the equal block.
      if (b[posIdx[s]] == pivot) std::swap(posIdx[s], posIdx[lo + greaterEq]);
      ++greater;
      ++greaterEq;
    } else if (v == pivot) {
      std::swap(posIdx[s], posIdx[lo + greaterEq]);
      ++greaterEq;
    } else if (v > largest) {
      largest = v;
    }
  }
  *nGreater = greater;
  *nGreaterEq = greaterEq;
  *largestBelow = largest;
}

bool hasInfiniteEntry(const double* b, const int* posIdx, int nPos) {
  for (int s = 0; s < nPos; ++s) {
    if (b[posIdx[s]] == std::numeric_limits<double>::infinity()) return true;
  }
  return false;
}

// Between nextBelow and the pivot f(t) = sumAtLeast - nAtLeast*t, whose root is
// pivot - (tau - excessAtPivot) / nAtLeast. Rounding can put that a last bit
// outside the bracket, and a search ended by a disagreement of sums can leave
// it further out; the threshold is held inside [nextBelow, pivot].
// Sums, the pivot (pivotS) and tau (tauS) are scaled by `scale`.
double bracketThreshold(double pivot, double nextBelow, double pivotS, double excessAtPivot,
                        double tauS, int nAtLeast, double scale) {
  double theta = (pivotS - (tauS - excessAtPivot) / nAtLeast) / scale;
  if (theta < nextBelow) theta = nextBelow;
  if (theta > pivot) theta = pivot;
  return theta;
}


int referenceCollect(const double* b, int n, int* posIdx, double* sumPos) {
  int nPos = 0;
  double sum = 0;
  // Without a branch, which the signs of the data would decide at random:
  // every position is written and kept only when the entry is positive, and
  // the others add +0, which leaves the sum as it is.
  for (int i = 0; i < n; ++i) {
    const double v = b[i];
    const bool positive = v > 0;
    posIdx[nPos] = i;
    nPos += positive;
    const double addend[2] = {0.0, v};
    sum += addend[positive];
  }
  *sumPos = sum;
  return nPos;
}

double referenceThreshold(const double* b, int nPos, double tau, double sumPos, int* posIdx) {
  if (std::isnan(tau)) return tau;
  if (tau < 0) tau = 0;
  if (nPos <= 0 || tau >= sumPos) return 0;
  double scale = 1;
  if (!(sumPos <= kUnscaledLimit)) {
    if (hasInfiniteEntry(b, posIdx, nPos)) return std::numeric_limits<double>::infinity();
    scale = kLargeScale;
  }
  const double tauS = scale * tau;

  // Slots 0..lo-1 hold entries above the range (sumAbove is their sum), slots
  // hi+1.. entries no greater than its smallest; theta lies between the two.
  int lo = 0;
  int hi = nPos - 1;
  double sumAbove = 0;
  double belowMax = 0;  // largest listed entry below the range, once hi has moved
  for (;;) {
    const int len = hi - lo + 1;
    const double p1 = b[posIdx[drawSlot(lo, len)]];
    const double p2 = b[posIdx[drawSlot(lo, len)]];
    const double p3 = b[posIdx[drawSlot(lo, len)]];
    const double pivot = medianOfThree(p1, p2, p3);

    int nGreater = 0;
    int nGreaterEq = 0;
    double largestBelow = 0;
    partitionAround(b, pivot, lo, hi, posIdx, &nGreater, &nGreaterEq, &largestBelow);
    const int nEqual = nGreaterEq - nGreater;
    const int nAtLeast = lo + nGreaterEq;

    // f at the pivot and at the next lower entry, from the sum of the entries
    // at or above the pivot.
    const double pivotS = scale * pivot;
    double s = sumAbove + (nEqual - 1) * pivotS;
    for (int t = lo; t < lo + nGreater; ++t) s += scale * b[posIdx[t]];
    const double excessAtPivot = s - (nAtLeast - 1) * pivotS;
    const double sumAtLeast = s + pivotS;
    double nextBelow = 0;
    if (nAtLeast < nPos) {
      nextBelow = lo + nGreaterEq > hi ? belowMax : largestBelow;
    }
    const double excessBelow = sumAtLeast - nAtLeast * (scale * nextBelow);

    if (tauS >= excessAtPivot && excessBelow > tauS) {
      return bracketThreshold(pivot, nextBelow, pivotS, excessAtPivot, tauS, nAtLeast, scale);
    }
    if (excessAtPivot > tauS) {
      // theta lies above the pivot: keep the greater entries and one equal
      // one. When the pivot is the range's only smallest entry the range stays
      // as it is and the next draws decide. A lone entry cannot be left so:
      // its excess can only exceed tau when it rounds otherwise than the sum
      // that isolated it (as with intermediates wider than double), and the
      // threshold is then within rounding of that entry.
      if (len == 1) {
        return bracketThreshold(pivot, nextBelow, pivotS, excessAtPivot, tauS, nAtLeast, scale);
      }
      hi = lo + nGreater;
      belowMax = nextBelow;
    } else {
      // theta lies at or below nextBelow: the greater and equal entries join
      // the block above the range. A NaN pivot (from positions of entries that
      // are not positive) matches nothing and cannot move lo.
      if (nGreaterEq == 0) return 0;
      lo = nAtLeast;
      sumAbove = sumAtLeast;
    }
    // In exact arithmetic the range always holds the entry at which f crosses
    // tau; when it runs empty, sums of the same entries in different orders
    // disagreed, and the last bracket is within rounding of the answer.
    if (lo > hi) {
      return bracketThreshold(pivot, nextBelow, pivotS, excessAtPivot, tauS, nAtLeast, scale);
    }
  }
}

}  // namespace positions

std::vector<double> randomEntries(std::mt19937& generator, int n) {
  std::vector<double> b(static_cast<size_t>(n));
  std::normal_distribution<double> normal;
  const int style = static_cast<int>(generator() % 4);
  for (double& v : b) {
    const unsigned kind = generator() % 23;
    if (style == 0) {
      v = static_cast<double>(static_cast<int>(generator() % 7) - 2);  // many ties
    } else if (kind == 0) {
      v = -0.0;
    } else if (kind == 1) {
      v = kNaN;
    } else if (kind == 2 && style == 1) {
      v = kInf;
    } else if (kind == 3) {
      v = -kInf;
    } else if (kind == 4 && style == 2) {
      v = 0x1p1020;  // sums past the double range
    } else {
      v = normal(generator);
    }
  }
  return b;
}

TEST(FasterKernelsReference, PivotSearchOnValuesTakesTheSameStepsAsOnPositions) {
  std::mt19937 generator(43);
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = static_cast<int>(generator() % (trial % 10 == 0 ? 3000 : 60));
    const std::vector<double> b = randomEntries(generator, n);
    std::vector<int> posIdx(static_cast<size_t>(n) + 1);
    std::vector<double> listed(static_cast<size_t>(n) + 1);
    double sumExpected = 0, sumActual = 0;
    const int nExpected = positions::referenceCollect(b.data(), n, posIdx.data(), &sumExpected);
    const int nActual = collectPositive(b.data(), n, listed.data(), &sumActual);
    ASSERT_EQ(nExpected, nActual);
    ASSERT_TRUE(sameBits({sumExpected}, {sumActual}));
    for (int s = 0; s < nActual; ++s) ASSERT_TRUE(sameBits({b[posIdx[s]]}, {listed[s]}));

    const double fractions[] = {0, 1e-3, 0.01, 0.1, 0.5, 0.9, 1 - 1e-15, 1, 2};
    const double tau = trial % 17 == 0 ? kNaN : fractions[generator() % 9] * sumExpected;
    const unsigned seed = 500 + trial;
    std::srand(seed);
    const double expected = positions::referenceThreshold(b.data(), nExpected, tau, sumExpected,
                                                          posIdx.data());
    const int nextExpected = std::rand();
    std::srand(seed);
    const double actual = pivotThreshold(listed.data(), nActual, tau, sumActual);
    EXPECT_EQ(nextExpected, std::rand()) << "the same draws, trial " << trial;
    EXPECT_TRUE(sameBits({expected}, {actual})) << "trial " << trial;
    // The values were moved as the positions were.
    for (int s = 0; s < nActual; ++s) {
      ASSERT_TRUE(sameBits({b[posIdx[s]]}, {listed[s]})) << "trial " << trial << " slot " << s;
    }

    // The whole projection, with x as the list, against the search on
    // positions and the output passes.
    std::vector<double> x(static_cast<size_t>(n), -7.0), reference(static_cast<size_t>(n));
    std::srand(seed);
    projectByPivot(b.data(), n, tau, x.data());
    const int nextActual = std::rand();
    std::srand(seed);
    double t = tau, sumPos = 0;
    const int nPos = positions::referenceCollect(b.data(), n, posIdx.data(), &sumPos);
    if (std::isnan(t)) {
      std::fill(reference.begin(), reference.end(), t);
    } else if ((t < 0 ? 0 : t) >= sumPos) {
      reference = b;
    } else {
      const double theta = positions::referenceThreshold(b.data(), nPos, t, sumPos, posIdx.data());
      if (theta == kInf) {
        shareAmongInfinite(b.data(), n, t, reference.data());
      } else {
        writeProjection(b.data(), n, theta, reference.data());
      }
    }
    EXPECT_EQ(std::rand(), nextActual) << "trial " << trial;
    EXPECT_TRUE(sameBits(reference, x)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quillon

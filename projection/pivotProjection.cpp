#include "pivotProjection.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ballGuard.h"
#include "extremeEntries.h"
#include "pivotSteps.h"
#include "survivorFilter.h"

namespace quillon::internal {

namespace {

// Sums of the listed entries stay below this bound, with room for rounding,
// when their total is below it; larger totals are formed on entries scaled
// by kLargeScale.
constexpr double kUnscaledLimit = 0x1p1000;

// Entries below the pivot from which on the partition pass reads the first of
// them only from slots stored well before (see partitionAround).
constexpr int kQueueLag = 32;

// From this many entries on (2 MB of doubles, past the caches of one core)
// the output pass stores around the caches.
constexpr int kStreamedOutput = 1 << 18;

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

// a when chosen, else b, by masks: a condition would be compiled as a branch
// on the order of the data.
double selectValue(bool chosen, double a, double b) {
  std::uint64_t bitsA = 0;
  std::uint64_t bitsB = 0;
  std::memcpy(&bitsA, &a, sizeof a);
  std::memcpy(&bitsB, &b, sizeof b);
  const std::uint64_t mask = -static_cast<std::uint64_t>(chosen);
  const std::uint64_t bits = (bitsA & mask) | (bitsB & ~mask);
  double result = 0;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

// b - theta where that is above 0, else +0 (NaN entries included).
double clippedExcess(double b, double theta) {
  const double d = b - theta;
#ifdef __SSE2__
  // maxsd gives its second operand, +0, for a d that is NaN, -0 or below 0:
  // the select without a branch, which the signs of the data would decide
  // at random once the output pass also sums what it writes.
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(d), _mm_setzero_pd()));
#else
  return d > 0 ? d : 0.0;
#endif
}

}  // namespace

// The plain pass of exchanges, with g = lo+greater and e = lo+greaterEq
// (g <= e <= s), takes an entry v at slot s
//   above the pivot:  swap s with g; if the entry now at s equals the pivot
//                     (it came from the equal block, so exactly when g < e),
//                     swap s with e; then g and e move on;
//   equal to it:      swap s with e; e moves on;
//   below it:         stays.
// So the entries above keep their order of appearance at g, and the entries
// below form a queue in slots e..s: each entry above or equal moves the first
// of them (slot e; v itself when there is none) to slot s. The equal block
// only ever holds entries equal to the pivot, which (the pivot not being 0)
// have the pivot's bits, so the pass leaves that block unwritten and fills
// it once at the end. Per entry that is two loads (v and slot e) and two
// unconditional stores (v to g or to s, then slot s), written as selects,
// since the order of the data would make branches random.
// The same pass finds the largest entry below the pivot, starting from 0: a
// maximum does not depend on the order in which the entries are seen, and a
// second pass over the smaller part would cost a cache miss per entry on
// long vectors. It also adds up the entries above in their order of
// appearance, which is their slot order at the end.
void partitionAround(double pivot, int lo, int hi, double* listed, int* nGreater, int* nGreaterEq,
                     double* largestBelow, double scale, double* sumGreater) {
  int g = lo;
  int e = lo;
  double largest = 0;
  double sum = *sumGreater;
  auto place = [&](int s) {
    const double v = listed[s];
    const bool above = v > pivot;
    const bool atLeast = above | (v == pivot);
    const double front = listed[e];
    // The slot by a mask rather than a condition, so that the compiler keeps
    // the store unconditional.
    const int q = s + ((g - s) & -static_cast<int>(above));
    listed[q] = v;
    listed[s] = atLeast ? front : v;
    g += above;
    e += atLeast;
    // Entries above or equal to the pivot are multiplied by 0, which leaves
    // +-0 or NaN (for +Inf): neither exceeds the maximum, which starts at 0,
    // and a NaN entry below never exceeds it either. A select here would be
    // compiled as a branch on the order of the data.
    const double below = v * static_cast<double>(!atLeast);
    largest = below > largest ? below : largest;
    // The other entries add -0, which leaves every sum as it is.
    sum += selectValue(above, scale * v, -0.0);
  };
  // The same step in two loops: while the queue is short, the load of its
  // first entry reads a slot stored a few entries before, which the
  // processor forwards from its pending stores; once the load has been seen
  // to forward, it may be held back behind every earlier store. The queue
  // never shrinks, so past kQueueLag entries the second loop's load reads
  // slots stored at least that many entries before, past the pending stores
  // on the machines measured, and that loop is kept free of the first one's
  // history.
  int s = lo;
  for (; s <= hi && s - e < kQueueLag; ++s) place(s);
  for (; s <= hi; ++s) place(s);
  for (int t = g; t < e; ++t) listed[t] = pivot;
  *nGreater = g - lo;
  *nGreaterEq = e - lo;
  *largestBelow = largest;
  *sumGreater = sum;
}

int collectPositive(const double* b, int n, double* listed, double* sumPos) {
  int nPos = 0;
  double sum = 0;
  // Without a branch, which the signs of the data would decide at random:
  // every entry is written and kept only when it is positive, and the others
  // add +0, which leaves the sum as it is.
  for (int i = 0; i < n; ++i) {
    const double v = b[i];
    const bool positive = v > 0;
    listed[nPos] = v;
    nPos += positive;
    const double addend[2] = {0.0, v};
    sum += addend[positive];
  }
  *sumPos = sum;
  return nPos;
}

double pivotThreshold(double* listed, int nPos, double tau, double sumPos, double floorBelow) {
  double scale = 1;
  if (!(sumPos <= kUnscaledLimit)) {
    if (hasInfiniteEntry(listed, nPos)) return std::numeric_limits<double>::infinity();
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
    const double p1 = listed[drawSlot(lo, len)];
    const double p2 = listed[drawSlot(lo, len)];
    const double p3 = listed[drawSlot(lo, len)];
    const double pivot = medianOfThree(p1, p2, p3);

    int nGreater = 0;
    int nGreaterEq = 0;
    double largestBelow = 0;
    double s = sumAbove;
    partitionAround(pivot, lo, hi, listed, &nGreater, &nGreaterEq, &largestBelow, scale, &s);
    const int nEqual = nGreaterEq - nGreater;
    const int nAtLeast = lo + nGreaterEq;

    // f at the pivot and at the next lower entry, from the sum of the entries
    // at or above the pivot: sumAbove + (nEqual - 1) * pivot, then the greater
    // entries in slot order. The pass formed that sum for a lone equal entry
    // (sumAbove + 0 is sumAbove); with more, it is formed again.
    const double pivotS = scale * pivot;
    if (nEqual != 1) {
      s = sumAbove + (nEqual - 1) * pivotS;
      for (int t = lo; t < lo + nGreater; ++t) s += scale * listed[t];
    }
    const double excessAtPivot = s - (nAtLeast - 1) * pivotS;
    const double sumAtLeast = s + pivotS;
    double nextBelow = floorBelow;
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
      // the block above the range, which holds the pivot at least.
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

#ifdef __SSE2__
namespace {

// Eight entries of the output pass as four pairs, each pair added to its own
// lane of the sum; stored past the caches (Streamed) or plainly.
template <bool Streamed>
void writeEight(const double* b, double theta, double* x, __m128d lanes[4]) {
  const __m128d thetas = _mm_set1_pd(theta);
  const __m128d zeros = _mm_setzero_pd();
  for (int q = 0; q < 4; ++q) {
    const __m128d d = _mm_sub_pd(_mm_loadu_pd(b + 2 * q), thetas);
    const __m128d kept = _mm_and_pd(d, _mm_cmpgt_pd(d, zeros));
    lanes[q] = _mm_add_pd(lanes[q], kept);
    if (Streamed) {
      _mm_stream_pd(x + 2 * q, kept);
    } else {
      _mm_storeu_pd(x + 2 * q, kept);
    }
  }
}

double laneTotal(const __m128d lanes[4]) {
  double pairs[8];
  for (int q = 0; q < 4; ++q) _mm_storeu_pd(pairs + 2 * q, lanes[q]);
  return ((pairs[0] + pairs[1]) + (pairs[2] + pairs[3])) +
         ((pairs[4] + pairs[5]) + (pairs[6] + pairs[7]));
}

}  // namespace
#endif

double writeProjection(const double* b, int n, double theta, double* x) {
  int i = 0;
  double sum = 0;
#ifdef __SSE2__
  // Pairs of entries: the vector subtraction and mask give each entry the
  // bits of the scalar form, and eight lanes keep the sum off the critical
  // path. Long vectors are stored past the caches: a vector this long is not
  // in them, and a plain store would first read each line of x from memory.
  __m128d lanes[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
  if (n >= kStreamedOutput) {
    for (; i < n && reinterpret_cast<std::uintptr_t>(x + i) % 16 != 0; ++i) {
      sum += x[i] = clippedExcess(b[i], theta);
    }
    for (; i + 7 < n; i += 8) writeEight<true>(b + i, theta, x + i, lanes);
    _mm_sfence();
  } else {
    for (; i + 7 < n; i += 8) writeEight<false>(b + i, theta, x + i, lanes);
  }
  sum += laneTotal(lanes);
#endif
  return sum + writeInLanes(i, n, [=](int k) { return x[k] = clippedExcess(b[k], theta); });
}

namespace {

// The sum of the entries above 0 in index order, as collectPositive forms it.
double positiveSumInOrder(const double* b, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double addend[2] = {0.0, b[i]};
    sum += addend[b[i] > 0];
  }
  return sum;
}

// The projection with the filter in front (survivorFilter.h): the search runs
// on the entries above a bound proved below theta, the bound standing for the
// entries dropped. False, with x to be written afresh, where the filter does
// not pay or cannot prove its bound; tau is a number, at least 0.
bool projectFiltered(const double* b, int n, double tau, double* x) {
  double bound = 0;
  if (n < kFilterMinLength || !guessBound(b, n, tau, &bound)) return false;
  const KeptEntries kept = keepAbove(b, n, bound, x);
  // Sums near the largest double, and entries of +Inf, take the plain path.
  if (!(kept.positiveSum <= kUnscaledLimit)) return false;
  // tau against the sum in index order, as the plain path decides: the sum
  // in lanes settles it unless tau lies within both sums' rounding of it.
  const double slack = 3 * (n + 8.0) * DBL_EPSILON * kept.positiveSum;
  bool within = tau >= kept.positiveSum + slack;
  if (!within && !(tau < kept.positiveSum - slack)) within = tau >= positiveSumInOrder(b, n);
  if (within) {
    for (int i = 0; i < n; ++i) x[i] = b[i] < 0 ? 0.0 : b[i];
    return true;
  }
  if (!boundBelowThreshold(kept, n, tau)) return false;
  const double theta = pivotThreshold(x, kept.count, tau, kept.positiveSum, bound);
  writeInBall(x, nullptr, n, tau, theta,
              [&](double raised) { return writeProjection(b, n, raised, x); });
  return true;
}

}  // namespace
}  // namespace quillon::internal

namespace quillon {

void projectByPivot(const double* b, int n, double tau, double* x) {
  using namespace internal;
  // The one check of the radius: the steps take it as 0 <= tau < sumPos.
  if (std::isnan(tau)) {
    for (int i = 0; i < n; ++i) x[i] = tau;
    return;
  }
  if (tau < 0) tau = 0;
  if (projectFiltered(b, n, tau, x)) return;
  double sumPos = 0;
  // x holds the list during the search; the output pass then writes all of it.
  const int nPos = collectPositive(b, n, x, &sumPos);
  if (tau >= sumPos) {
    // max(b, 0): NaN entries are copied, as they take no part in sumPos.
    for (int i = 0; i < n; ++i) x[i] = b[i] < 0 ? 0.0 : b[i];
    return;
  }
  const double theta = pivotThreshold(x, nPos, tau, sumPos);
  if (theta == std::numeric_limits<double>::infinity()) {
    shareAmongInfinite(b, n, tau, x);
    return;
  }
  // The bracket's threshold can leave an entry a unit of its last bit above
  // it where tau is below that unit (the pivot the lower of two near-equal
  // entries whose excess cancels to 0): the guard raises it into the ball.
  writeInBall(x, nullptr, n, tau, theta,
              [&](double raised) { return writeProjection(b, n, raised, x); });
}

}  // namespace quillon

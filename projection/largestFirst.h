// What the sort and the queue projections share: the front that settles the
// inputs needing no threshold (the radius floor, a positive part within the
// radius, entries of +Inf), and the walk down the entries largest first to
// the soft threshold. The sort form takes the next largest from its sorted
// copy, the queue form removes it from a heap.
#ifndef QUILLON_PROJECTION_LARGESTFIRST_H
#define QUILLON_PROJECTION_LARGESTFIRST_H

#include <cmath>
#include <limits>

#include "extremeEntries.h"

namespace quillon::internal {

// A radius strictly below `floor` (a NaN one is not) gives +0 in all n
// entries of x: true then, false with x untouched otherwise.
inline bool zeroBelowFloor(double tau, double floor, int n, double* x) {
  if (!(tau < floor)) return false;
  for (int i = 0; i < n; ++i) x[i] = 0.0;
  return true;
}

// x holds a copy of b. True when x holds the projection without a threshold:
// below the floor zeros; when tau is at least the sum of the entries that are
// not negative (formed on scaled entries when it passes the largest double;
// NaN entries make it NaN) max(b, 0), the copy with its negative entries set
// to +0; with entries of +Inf and a finite tau their share of tau. False,
// with x still the copy, when the walk has to find the threshold.
inline bool settledWithoutWalk(const double* b, int n, double tau, double floor, double* x) {
  if (zeroBelowFloor(tau, floor, n, x)) return true;
  bool hasNegative = false;
  double total = nonNegativeSum(b, n, &hasNegative);
  double tauScaled = tau;
  // Partial sums past the largest double give an infinite total for finite
  // entries, whatever the true one: it is formed again on scaled entries.
  if (std::isinf(total) && allFinite(b, n)) {
    total = nonNegativeSum(b, n, &hasNegative, kLargeScale);
    tauScaled = kLargeScale * tau;
  }
  if (tauScaled >= total) {
    if (hasNegative) clearNegatives(x, n);
    return true;
  }
  // An entry of +Inf makes the total +Inf; with a finite radius the result
  // is the projection's limit.
  if (!std::isfinite(total) && std::isfinite(tau) && hasInfiniteEntry(b, n)) {
    shareAmongInfinite(b, n, tau, x);
    return true;
  }
  return false;
}

struct WalkEnd {
  double theta;  // the threshold
  int steps;     // the values taken, the one that ended the walk included
  bool stopped;  // a value ended the walk (false: all n were taken)
};

namespace detail {

// One walk on the values times `scale`, a power of two, with tauScaled =
// scale * tau. *overflowed tells whether the running sum reached +Inf, which
// ends the walk at once (its candidate is +Inf).
template <typename Next>
WalkEnd walkOnce(Next next, int n, double tauScaled, double scale, bool* overflowed) {
  double theta = 0.0;
  double running = -tauScaled;
  int j = 0;
  bool stopped = false;
  while (j < n) {
    const double u = scale * next();
    ++j;
    running += u;
    const double candidate = running / static_cast<double>(j);
    if (u <= candidate) {
      // The first step stops only when tau vanishes against u_1 in rounding
      // (candidate = u_1): that candidate is the threshold, so the entries at
      // the top give 0 and the result stays within tau of the projection.
      if (j == 1) theta = candidate;
      stopped = true;
      break;
    }
    theta = candidate;
  }
  *overflowed = running == std::numeric_limits<double>::infinity();
  return {theta, j, stopped};
}

}  // namespace detail

// The soft threshold of n values taken largest first: the walk stops at the
// first j (1-based) with u_j <= (u_1 + ... + u_j - tau) / j, and theta is
// the last candidate that did not stop it; when the first one stops it (tau
// vanishes against u_1 in rounding), theta is that candidate, u_1; with no
// values it is 0. begin() starts the values afresh and returns next(), which
// gives the next largest and takes it away. A running sum past the largest
// double, which only finite values and a finite tau can reach, is formed
// again on the values scaled by 2^-64, from a fresh begin().
template <typename Begin>
WalkEnd thresholdWalk(int n, double tau, Begin begin) {
  bool overflowed = false;
  WalkEnd end = detail::walkOnce(begin(), n, tau, 1.0, &overflowed);
  if (overflowed) {
    end = detail::walkOnce(begin(), n, kLargeScale * tau, kLargeScale, &overflowed);
    end.theta /= kLargeScale;
  }
  return end;
}

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_LARGESTFIRST_H

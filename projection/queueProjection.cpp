#include "queueProjection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "ballGuard.h"
#include "extremeEntries.h"
#include "heap.h"
#include "largestFirst.h"
#include "survivorFilter.h"

namespace quillon {

using namespace internal;

namespace {

void copyValues(const double* from, int n, double* to) {
  if (n > 0) std::memcpy(to, from, sizeof(double) * static_cast<size_t>(n));
}

// Copies from into to and tells whether no entry is below 0.
bool copyUnlessNegative(const double* from, int n, double* to) {
  bool negative = false;
  for (int i = 0; i < n; ++i) {
    to[i] = from[i];
    negative |= from[i] < 0;
  }
  return !negative;
}

// to = max(from, 0): the copy with negative entries set to +0 (-0 and NaN stay).
void copyNonNegative(const double* from, int n, double* to) {
  copyValues(from, n, to);
  clearNegatives(to, n);
}

// The output x_i = max(b_i - theta, 0), as theta >= b_i gives +0; returns the
// sum of the x_i in four lanes.
double shrinkUnweighted(const double* b, int n, double theta, double* x) {
  return writeInLanes(0, n, [=](int i) { return x[i] = theta >= b[i] ? 0.0 : b[i] - theta; });
}

// The output x_i = max(b_i - theta d_i, 0), as theta d_i >= b_i gives +0;
// returns the sum of the d_i x_i in four lanes.
double shrinkWeighted(const double* b, const double* d, int n, double theta, double* x) {
  return writeInLanes(0, n, [=](int i) {
    const double p = theta * d[i];
    x[i] = p >= b[i] ? 0.0 : b[i] - p;
    return d[i] * x[i];
  });
}

// The limit of the weighted projection as the entries b_i = +Inf grow without
// bound together: their ratios b_i / d_i outgrow every other one, those of
// the smallest weight d_min most, and these take the whole radius, each
// x_i = tau / (their number * d_min); every other entry is +0. False, with x
// untouched, when no entry is +Inf or one of them has a weight that is not a
// positive number (whose ratio is NaN or has no such limit).
bool shareAmongInfiniteWeighted(const double* b, const double* d, int n, double tau, double* x) {
  const double inf = std::numeric_limits<double>::infinity();
  double dMin = inf;
  for (int i = 0; i < n; ++i) {
    if (b[i] != inf) continue;
    if (!(d[i] > 0 && d[i] < inf)) return false;
    if (d[i] < dMin) dMin = d[i];
  }
  if (dMin == inf) return false;
  int nShare = 0;
  for (int i = 0; i < n; ++i) nShare += b[i] == inf && d[i] == dMin;
  const double share = tau / (nShare * dMin);
  for (int i = 0; i < n; ++i) x[i] = b[i] == inf && d[i] == dMin ? share : 0.0;
  return true;
}

// --- projectByQueueWeighted beyond the range of double ----------------------------------
//
// Weights below 2^-511 or above 2^512 have squares outside the normal doubles,
// and products b_i d_i or ratios b_i / d_i can pass the largest one. For
// finite entries and positive finite weights projectDWide then takes the same
// removals with every product and sum split as mantissa * 2^exponent. The
// ratios span up to 2^4200, more than a double holds, but only those near
// theta need their value: theta is first bracketed within a power of two, and
// the ratios are keyed times 2^-A with 2^A = 2^-500 of that bracket, those
// far above it (surely in the removed set) held at the largest double.

bool allPositiveAndFinite(const double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (!(values[i] > 0 && values[i] < std::numeric_limits<double>::infinity())) return false;
  }
  return true;
}

// value = mantissa * 2^exponent, |mantissa| in [0.5, 1) (0 for 0).
struct Split {
  double mantissa;
  int exponent;
};

Split split(double value) {
  Split s{0.0, 0};
  s.mantissa = std::frexp(value, &s.exponent);
  return s;
}

// A sum held as sum * 2^exponent, the exponent following its largest term,
// so that no term leaves the range of double.
struct WideSum {
  double sum;
  int exponent;
};

// Adds a * b to the sum.
void addProduct(WideSum* s, double a, double b) {
  const Split sa = split(a);
  const Split sb = split(b);
  if (sa.mantissa == 0 || sb.mantissa == 0) return;
  const int exponent = sa.exponent + sb.exponent;
  if (s->sum == 0 || exponent > s->exponent) {
    s->sum = std::ldexp(s->sum, s->exponent - exponent);
    s->exponent = exponent;
  }
  s->sum += std::ldexp(sa.mantissa * sb.mantissa, exponent - s->exponent);
}

// The sum minus tau is above 0.
bool exceeds(const WideSum& s, double tau) { return s.sum > std::ldexp(tau, -s.exponent); }

// f(2^e) > tau, where f(t) = sum of d_i (b_i - t d_i) over b_i > t d_i.
bool excessAbove(const double* b, const double* d, int n, int e, double tau) {
  WideSum s{0.0, 0};
  for (int i = 0; i < n; ++i) {
    const double p = std::ldexp(d[i], e);  // +Inf when past the doubles: no term
    if (b[i] > p) addProduct(&s, d[i], b[i] - p);
  }
  return exceeds(s, tau);
}

int projectDWide(double* x, const double* b, double* dWork, const double* d, double tau, int n) {
  WideSum total{0.0, 0};
  for (int i = 0; i < n; ++i) {
    if (b[i] > 0) addProduct(&total, b[i], d[i]);
  }
  if (!exceeds(total, tau)) {
    copyNonNegative(b, n, x);
    return 0;
  }
  // theta lies in [2^lo, 2^hi): every positive ratio is below 2^2100 and
  // f(t) decreases in t, so f(2^e) > tau exactly when 2^e < theta.
  int lo = -2200;
  int hi = 2100;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (excessAbove(b, d, n, mid, tau))
      lo = mid;
    else
      hi = mid;
  }
  const int a = lo - 500;
  // Keys: ratios times 2^-A, at most the largest double; the search stops at
  // the first entry that is not positive, so those keep only their sign. The
  // companion is the entry's position.
  for (int i = 0; i < n; ++i) {
    const Split sb = split(b[i]);
    const Split sd = split(d[i]);
    const double key = std::ldexp(sb.mantissa / sd.mantissa, sb.exponent - sd.exponent - a);
    x[i] = b[i] > 0 ? std::min(key, DBL_MAX) : (b[i] < 0 ? -1.0 : 0.0);
    dWork[i] = i;
  }
  heapBuildPaired(n, x, dWork);

  WideSum f{0.0, 0};   // sum of b_k d_k over the removed entries
  WideSum w{0.0, 0};   // sum of d_k^2
  double theta = 0.0;  // times 2^-A
  int h = n;
  int j = 0;
  while (j < n) {
    const double r = x[0];
    const int k = static_cast<int>(dWork[0]);
    ++j;
    addProduct(&f, b[k], d[k]);
    addProduct(&w, d[k], d[k]);
    h = heapDeleteMaxPaired(h, x, dWork);
    const double t =
        std::ldexp((f.sum - std::ldexp(tau, -f.exponent)) / w.sum, f.exponent - w.exponent - a);
    if (r <= t) {
      if (j == 1 || r > theta) theta = t;  // as in projectByQueueWeighted
      break;
    }
    theta = t;
  }
  if (!(theta > 0)) theta = 0;  // positive in exact arithmetic once the sum exceeds tau
  auto write = [&](double scaledTheta) {
    for (int i = 0; i < n; ++i) {
      const Split sd = split(d[i]);
      const double p = std::ldexp(scaledTheta * sd.mantissa, a + sd.exponent);  // theta * d_i
      x[i] = p >= b[i] ? 0.0 : b[i] - p;
    }
  };
  write(theta);
  // This path is rare and costs O(n log n) already: the guard always looks.
  settleInBall(x, d, n, tau, theta, write);
  return j;
}

}  // namespace

int projectByQueue(double* x, const double* b, double tau, int n) {
  // Only the entries above a bound proved below theta are heaped: while the
  // walk stops within them it removes the same values in the same order as
  // from the heap of all entries, so theta and the count are the same
  // (survivorFilter.h); when it does not, the walk is done on all entries.
  // The filter also proves that the radius does not settle the projection.
  double bound = 0;
  const int m = tau < kQueueRadiusFloor ? n : keepLargest(b, n, tau, x, &bound);
  if (m < n) {
    // The kept entries from their heap, then the bound: the next value of
    // all. The walk again after an overflow heaps the same entries afresh.
    const WalkEnd end = thresholdWalk(m + 1, tau, [&] {
      heapBuild(m, x);
      return [x, bound, count = m]() mutable {
        if (count == 0) return bound;
        const double largest = x[0];
        count = heapDeleteMax(count, x);
        return largest;
      };
    });
    if (end.stopped) {
      writeInBall(x, nullptr, n, tau, end.theta,
                  [&](double theta) { return shrinkUnweighted(b, n, theta, x); });
      return end.steps;
    }
    copyValues(b, n, x);
  }
  if (settledWithoutWalk(b, n, tau, kQueueRadiusFloor, x)) return 0;
  // The removals from the heap in x; the walk again (after an overflow)
  // starts from a fresh copy of b.
  bool again = false;
  const WalkEnd end = thresholdWalk(n, tau, [&] {
    if (again) copyValues(b, n, x);
    again = true;
    heapBuild(n, x);
    return [x, count = n]() mutable {
      const double largest = x[0];
      count = heapDeleteMax(count, x);
      return largest;
    };
  });
  writeInBall(x, nullptr, n, tau, end.theta,
              [&](double theta) { return shrinkUnweighted(b, n, theta, x); });
  return end.steps;
}

int projectByQueueWeighted(double* x, const double* b, double* dWork, const double* d, double tau,
                           int n) {
  if (zeroBelowFloor(tau, kQueueRadiusFloor, n, x)) return 0;
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    s += x[i] * dWork[i];
    x[i] = x[i] / dWork[i];
  }
  // What decides is the weighted sum of the entries that are not negative (a
  // NaN one makes it NaN). With positive weights negative entries only lower
  // the plain sum, so a plain sum above tau settles the search; one within
  // tau is the sum that decides when b has no negative entry, and is formed
  // again without them when it has.
  if (s <= tau) {
    if (copyUnlessNegative(b, n, x)) return 0;
    s = 0.0;
    for (int i = 0; i < n; ++i) s += b[i] < 0 ? 0.0 : b[i] * d[i];
    if (s <= tau) {
      clearNegatives(x, n);
      return 0;
    }
    for (int i = 0; i < n; ++i) x[i] = b[i] / dWork[i];  // the ratios again
  }
  if (!std::isfinite(s) && std::isfinite(tau) && shareAmongInfiniteWeighted(b, d, n, tau, x)) {
    return 0;
  }

  // Ratios largest first, each with its own weight: with S the removed set,
  // theta = (sum_S b_k d_k - tau) / sum_S d_k^2, accumulated as d^2 * (b/d).
  heapBuildPaired(n, x, dWork);
  const double inf = std::numeric_limits<double>::infinity();
  double f = -tau;
  double w = 0.0;
  double theta = 0.0;
  bool outOfRange = false;  // a squared weight or a sum left the normal doubles
  int h = n;
  int j = 0;
  while (j < n) {
    const double r = x[0];
    const double delta = dWork[0];
    ++j;
    const double squared = delta * delta;
    outOfRange |= !(squared >= DBL_MIN && squared < inf);
    w += squared;
    f += squared * r;
    h = heapDeleteMaxPaired(h, x, dWork);
    const double t = f / w;
    if (r <= t) {
      // In exact arithmetic r <= t exactly when r <= theta. When r is above
      // theta, only rounding stopped the search (the first ratio against a
      // radius that vanishes beside it, or a weight whose square outweighs
      // all before it), and t is the threshold within rounding.
      if (j == 1 || r > theta) theta = t;
      break;
    }
    theta = t;
  }
  outOfRange |= !(std::isfinite(f) && w < inf);
  if (outOfRange && std::isfinite(tau) && allFinite(b, n) && allPositiveAndFinite(d, n)) {
    return projectDWide(x, b, dWork, d, tau, n);
  }
  // theta * d_i can round below b_i where the exact product is not: the
  // guard raises theta until the weighted sum is back within tau.
  writeInBall(x, d, n, tau, theta,
              [&](double raised) { return shrinkWeighted(b, d, n, raised, x); });
  return j;
}

}  // namespace quillon

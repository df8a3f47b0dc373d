#include "oneProjectorCore.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "heap.h"
#include "infiniteEntries.h"

namespace quillon {

namespace {

void setZero(double* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = 0.0;
}

void copyValues(const double* from, int n, double* to) {
  if (n > 0) std::memcpy(to, from, sizeof(double) * static_cast<size_t>(n));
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

}  // namespace

int projectI(double* x, const double* b, double tau, int n) {
  if (tau < kRadiusFloor) {
    setZero(x, n);
    return 0;
  }
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += b[i];
  if (s <= tau) return 0;  // x already holds b
  if (!std::isfinite(s) && std::isfinite(tau) && hasInfiniteEntry(b, n)) {
    shareAmongInfinite(b, n, tau, x);
    return 0;
  }

  // theta_j = (sum of the j largest - tau) / j. The first removed entry that
  // is not above the threshold computed with it included ends the search, and
  // the previous threshold is the answer; when the first one ends it (tau
  // vanishes against it in rounding), its own threshold, which equals it.
  heap_build(n, x);
  double f = -tau;
  double theta = 0.0;
  int h = n;
  int j = 0;
  while (j < n) {
    const double m = x[0];
    ++j;
    f += m;
    h = heap_del_max(h, x);
    const double t = f / static_cast<double>(j);
    if (m <= t) {
      if (j == 1) theta = t;
      break;
    }
    theta = t;
  }
  for (int i = 0; i < n; ++i) x[i] = theta >= b[i] ? 0.0 : b[i] - theta;
  return j;
}

int projectD(double* x, const double* b, double* dWork, const double* d, double tau, int n) {
  if (tau < kRadiusFloor) {
    setZero(x, n);
    return 0;
  }
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    s += x[i] * dWork[i];
    x[i] = x[i] / dWork[i];
  }
  if (s <= tau) {
    copyValues(b, n, x);
    return 0;
  }
  if (!std::isfinite(s) && std::isfinite(tau) && shareAmongInfiniteWeighted(b, d, n, tau, x)) {
    return 0;
  }

  // Ratios largest first, each with its own weight: with S the removed set,
  // theta = (sum_S b_k d_k - tau) / sum_S d_k^2, accumulated as d^2 * (b/d).
  heap_build_2(n, x, dWork);
  double f = -tau;
  double w = 0.0;
  double theta = 0.0;
  int h = n;
  int j = 0;
  while (j < n) {
    const double r = x[0];
    const double delta = dWork[0];
    ++j;
    const double squared = delta * delta;
    w += squared;
    f += squared * r;
    h = heap_del_max_2(h, x, dWork);
    const double t = f / w;
    if (r <= t) {
      if (j == 1) theta = t;
      break;
    }
    theta = t;
  }
  for (int i = 0; i < n; ++i) {
    const double p = theta * d[i];
    x[i] = p >= b[i] ? 0.0 : b[i] - p;
  }
  return j;
}

}  // namespace quillon

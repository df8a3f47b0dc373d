#include "oneProjectorCore.h"

#include <cstring>

#include "heap.h"

namespace quillon {

namespace {

void setZero(double* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = 0.0;
}

void copyValues(const double* from, int n, double* to) {
  if (n > 0) std::memcpy(to, from, sizeof(double) * static_cast<size_t>(n));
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

  // theta_j = (sum of the j largest - tau) / j. The first removed entry that
  // is not above the threshold computed with it included ends the search, and
  // the previous threshold is the answer.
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
    if (m <= t) break;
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
    if (r <= t) break;
    theta = t;
  }
  for (int i = 0; i < n; ++i) {
    const double p = theta * d[i];
    x[i] = p >= b[i] ? 0.0 : b[i] - p;
  }
  return j;
}

}  // namespace quillon

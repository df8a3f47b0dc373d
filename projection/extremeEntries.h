// Entries at the ends of the double range, for the projections.
//
// Entries of +Inf with a finite radius: the projection of b has no value
// there, but it has a limit as those entries grow without bound together:
// they share the radius, and every other entry is 0.
//
// Sums that pass the largest double: the sums are formed again on the
// entries scaled by 2^-64. Scaling by a power of two is exact for entries
// above 2^-958, far below any threshold that such a sum can give, and
// 2^31 entries below 2^1024 * 2^-64 sum to less than 2^991.
#ifndef QUILLON_PROJECTION_EXTREMEENTRIES_H
#define QUILLON_PROJECTION_EXTREMEENTRIES_H

#include <cmath>
#include <limits>

namespace quillon::internal {

constexpr double kLargeScale = 0x1p-64;

// True when every one of values[0..n-1] is finite.
inline bool allFinite(const double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// The sum of the entries that are not below 0, each times `scale` (1 or
// kLargeScale), in index order from 0.0: the positive part of b decides
// whether the ball already holds max(b, 0). A NaN entry is not below 0 and
// makes the sum NaN. For entries without a negative one this is the plain
// sum, bit for bit. *hasNegative tells whether an entry is below 0 (the
// test costs nothing beside the chain of additions).
inline double nonNegativeSum(const double* b, int n, bool* hasNegative, double scale = 1.0) {
  double total = 0.0;
  bool negative = false;
  for (int i = 0; i < n; ++i) {
    negative |= b[i] < 0;
    total += b[i] < 0 ? 0.0 : scale * b[i];
  }
  *hasNegative = negative;
  return total;
}

// max(x_i, 0) in place for i < n, where x_i < 0; -0 and NaN stay.
inline void clearNegatives(double* x, int n) {
  for (int i = 0; i < n; ++i) {
    if (x[i] < 0) x[i] = 0.0;
  }
}

// True when one of values[0..n-1] is +Inf.
inline bool hasInfiniteEntry(const double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (values[i] == std::numeric_limits<double>::infinity()) return true;
  }
  return false;
}

// The limit of the projection as the entries b[i] = +Inf grow without bound
// together: each of them gets tau / (their number), every other entry +0.
inline void shareAmongInfinite(const double* b, int n, double tau, double* x) {
  const double inf = std::numeric_limits<double>::infinity();
  int nInfinite = 0;
  for (int i = 0; i < n; ++i) nInfinite += b[i] == inf;
  for (int i = 0; i < n; ++i) x[i] = b[i] == inf ? tau / nInfinite : 0.0;
}

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_EXTREMEENTRIES_H

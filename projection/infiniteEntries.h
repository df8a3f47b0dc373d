// Entries of +Inf in a projection with a finite radius. The projection of b
// has no value there, but it has a limit as those entries grow without bound
// together: they share the radius, and every other entry is 0.
#ifndef QUILLON_PROJECTION_INFINITEENTRIES_H
#define QUILLON_PROJECTION_INFINITEENTRIES_H

#include <limits>

namespace quillon {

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

}  // namespace quillon

#endif  // QUILLON_PROJECTION_INFINITEENTRIES_H

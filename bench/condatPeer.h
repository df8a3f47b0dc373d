// The fast simplex / l1-ball projection of L. Condat ("Fast projection onto
// the simplex and the l1 ball", Math. Program. 158, 2016), written from the
// paper's description, as the peer of the projection kernels: the projection
// onto {x >= 0, sum x <= tau}.
#ifndef QUILLON_BENCH_CONDATPEER_H
#define QUILLON_BENCH_CONDATPEER_H

#include <algorithm>

namespace quillon::bench {

// work holds 2n doubles: the active list v and the waiting list.
inline void condatPeer(const double* b, int n, double tau, double* x, double* work) {
  double positiveSum = 0;
  for (int i = 0; i < n; ++i) positiveSum += std::max(b[i], 0.0);
  if (positiveSum <= tau || n == 0) {
    for (int i = 0; i < n; ++i) x[i] = std::max(b[i], 0.0);
    return;
  }
  double* v = work;            // candidates of the support
  double* waiting = work + n;  // entries set aside, looked at again in step 3
  int nv = 0, nw = 0;
  v[nv++] = b[0];
  double rho = b[0] - tau;
  // Step 2: one pass, keeping rho as the threshold of the current list.
  for (int i = 1; i < n; ++i) {
    const double y = b[i];
    if (y > rho) {
      rho += (y - rho) / (nv + 1);
      if (rho > y - tau) {
        v[nv++] = y;
      } else {
        for (int k = 0; k < nv; ++k) waiting[nw++] = v[k];
        nv = 0;
        v[nv++] = y;
        rho = y - tau;
      }
    }
  }
  // Step 3: the set-aside entries that are above the threshold rejoin.
  for (int k = 0; k < nw; ++k) {
    const double y = waiting[k];
    if (y > rho) {
      v[nv++] = y;
      rho += (y - rho) / nv;
    }
  }
  // Step 4: drop entries at or below the threshold until none is.
  int previous;
  do {
    previous = nv;
    int kept = 0;
    for (int k = 0; k < nv; ++k) {
      const double y = v[k];
      if (y > rho) {
        v[kept++] = y;
      } else if (kept + (nv - k - 1) > 0) {
        rho += (rho - y) / (kept + (nv - k - 1));
      }
    }
    nv = kept;
  } while (nv != previous);
  const double theta = std::max(rho, 0.0);
  for (int i = 0; i < n; ++i) x[i] = std::max(b[i] - theta, 0.0);
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_CONDATPEER_H

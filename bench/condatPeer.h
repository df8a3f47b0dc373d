// The fast simplex / l1-ball projection of L. Condat ("Fast projection onto
// the simplex and the l1 ball", Math. Program. 158, 2016) in its published
// form, written from the paper's description, as the peer of the projection
// kernels: the projection onto {x >= 0, sum x <= tau}.
//
// The published form keeps the candidate list v in the output array: every
// entry above the running threshold is appended, and a restart (the new entry
// alone gives a higher threshold) only moves the start of v to that entry, so
// the waiting list is the discarded front of the same array and nothing is
// copied. The positive sum, which decides whether max(b, 0) is already in
// the ball, is formed in the same first pass.
#ifndef QUILLON_BENCH_CONDATPEER_H
#define QUILLON_BENCH_CONDATPEER_H

namespace quillon::bench {

// x: n doubles, the candidate lists on the way and the result at the end.
inline void condatPeer(const double* b, int n, double tau, double* x) {
  if (n <= 0) return;
  double* const list = x;
  double positiveSum = b[0] > 0 ? b[0] : 0.0;
  list[0] = b[0];
  int length = 1;  // list[0..length-1]: the waiting list, then v
  int start = 0;   // v = list[start..length-1]
  double rho = b[0] - tau;
  // Step 2: one pass; rho is the threshold of v.
  for (int i = 1; i < n; ++i) {
    const double y = b[i];
    positiveSum += y > 0 ? y : 0.0;
    if (y > rho) {
      rho += (y - rho) / (length - start + 1);
      if (rho <= y - tau) {
        // y alone gives a higher threshold: v restarts at y, and what was v
        // stays in front of it as waiting entries.
        rho = y - tau;
        start = length;
      }
      list[length++] = y;
    }
  }
  if (positiveSum <= tau) {
    for (int i = 0; i < n; ++i) x[i] = b[i] > 0 ? b[i] : 0.0;
    return;
  }
  // Step 3: waiting entries above the threshold rejoin v, which grows to the
  // left into the slots that the waiting list has been read from.
  int first = start;
  for (int k = start - 1; k >= 0; --k) {
    const double y = list[k];
    if (y > rho) {
      list[--first] = y;
      rho += (y - rho) / (length - first);
    }
  }
  // Step 4: drop the entries at or below the threshold until none is.
  double* v = list + first;
  int count = length - first;
  int before;
  do {
    before = count;
    count = 0;
    for (int k = 0; k < before; ++k) {
      const double y = v[k];
      if (y > rho) {
        v[count++] = y;
      } else if (before - k - 1 + count > 0) {
        rho += (rho - y) / (before - k - 1 + count);
      }
    }
  } while (count != before);
  const double theta = rho > 0 ? rho : 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = b[i] - theta;
    x[i] = d > 0 ? d : 0.0;
  }
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_CONDATPEER_H

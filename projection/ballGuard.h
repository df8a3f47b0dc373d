// The last step of every projection: the result has to be a point of the
// ball {x >= 0, sum d_i x_i <= tau}, not only close to one.
//
// Rounding leaves the output b_i - theta d_i a few units of b_i's last bit
// away from the exact projection. Where tau is not small beside the entries
// that is a few units of tau's last bit in the sum, and the plain algorithm's
// result stands. Where tau is near or below the spacing of the entries
// (near-ties against a tiny radius, huge entries against a radius of 1, or
// theta * d_i rounding below b_i), the same few units put the sum far above
// tau. The guard tells the two apart and, in the second case only, raises
// theta by doubling steps of its last bit and writes the output again, until
// the sum is at most tau.
//
// The ball in floating point: the sum of the products d_i x_i (each rounded),
// added in index order from 0, is at most
//   tau * (1 + 2^-40 + n * eps),
// that is tau up to the rounding of an n-term sum of tau's size and a margin
// of 2^-40 (about 1e-12) that the plain algorithm's results keep on ordinary
// input: one rounding of an entry near theta moves the sum by at most
// eps * b_i, below 2^-40 * tau while tau is above about 1/4000 of b_i. The
// kernels form a sum of the output in a few lanes while writing it; only
// when that sum, widened by its own rounding bound, does not settle the test
// is the sum in index order formed, and theta raised only when that one
// fails.
#ifndef QUILLON_PROJECTION_BALLGUARD_H
#define QUILLON_PROJECTION_BALLGUARD_H

#include <cfloat>
#include <cmath>
#include <limits>

#include "extremeEntries.h"

namespace quillon::internal {

constexpr double kBallMargin = 0x1p-40;

// The largest sum in index order that counts as within tau, for n entries.
inline double ballBound(double tau, int n) { return tau + (kBallMargin + n * DBL_EPSILON) * tau; }

// Calls term(i) for i = first .. n-1, which writes an output and returns its
// term of the sum (x_i, or d_i x_i), and returns the sum of the terms in four
// lanes, i mod 4, each in index order. Four accumulators in registers keep
// the sum off the critical path of the output pass.
template <typename Term>
double writeInLanes(int first, int n, Term term) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int i = first;
  for (; i + 3 < n; i += 4) {
    s0 += term(i);
    s1 += term(i + 1);
    s2 += term(i + 2);
    s3 += term(i + 3);
  }
  for (; i < n; ++i) s0 += term(i);
  return (s0 + s1) + (s2 + s3);
}

// True when a sum of the n (weighted) outputs in lanes proves the sum in
// index order within ballBound: the two differ by less than (n + 6) * eps of
// their size (products, lanes, and the sum in order, each at most n units of
// rounding). False also for a NaN or infinite sum, which the caller then
// looks at.
inline bool surelyInBall(double laneTotal, int n, double tau) {
  return laneTotal * (1 + (n + 6) * DBL_EPSILON) <= ballBound(tau, n);
}

// The (weighted) sum of x in index order from 0 (d null: weights 1), and
// times kLargeScale when the plain one passes the largest double; *scale is
// set to the factor used.
inline double outputSum(const double* x, const double* d, int n, double* scale) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += d ? d[i] * x[i] : x[i];
  *scale = 1;
  if (std::isinf(s)) {
    *scale = kLargeScale;
    s = 0;
    for (int i = 0; i < n; ++i) s += d ? (kLargeScale * d[i]) * x[i] : kLargeScale * x[i];
  }
  return s;
}

// theta for the output written by write(theta) (which writes x and returns
// nothing) to be a point of the ball. x holds the output of theta on entry;
// d the weights, or null. When the sum in index order is within ballBound (or
// NaN: NaN entries keep their documented NaN), theta and x
// stay; otherwise theta rises by 1, 2, 4, ... units of its last bit (of the
// smallest double for a theta of 0) until the sum is at most tau, and x
// holds the output of the theta returned. The loop ends: once theta reaches
// the largest ratio b_i / d_i every output is 0.
template <typename Write>
double settleInBall(const double* x, const double* d, int n, double tau, double theta,
                    Write write) {
  double scale = 1;
  double s = outputSum(x, d, n, &scale);
  // A sum of +Inf even on scaled terms is far outside a finite radius.
  if (std::isnan(s) || !std::isfinite(theta) || !std::isfinite(tau) ||
      s <= ballBound(scale * tau, n)) {
    return theta;
  }
  double step = std::nextafter(theta, std::numeric_limits<double>::infinity()) - theta;
  for (;;) {
    const double raised = theta + step;
    write(raised);
    s = outputSum(x, d, n, &scale);
    if (s <= scale * tau || !std::isfinite(raised)) return raised;
    step *= 2;
  }
}

// The output pass of every kernel: write(theta) writes x and returns its sum
// in lanes; theta is raised only when that sum does not prove x in the ball.
template <typename Write>
void writeInBall(const double* x, const double* d, int n, double tau, double theta, Write write) {
  if (!surelyInBall(write(theta), n, tau)) settleInBall(x, d, n, tau, theta, write);
}

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_BALLGUARD_H

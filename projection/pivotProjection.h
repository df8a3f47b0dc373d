// Projection of b onto {x >= 0, sum x <= tau} by a randomized pivot search for
// the soft threshold theta, in expected linear time and without sorting.
//
// Write f(t) = sum of max(b_i - t, 0) over the entries b_i > 0. For
// 0 <= tau < f(0) the threshold is the t >= 0 with f(t) = tau, and the
// projection is x_i = max(b_i - theta, 0). The search pivots on the median of
// three positive entries drawn with rand(); the threshold does not depend on
// the draws, except in the last bits through the order of summation. On long
// vectors the search runs on the entries above a bound proved below theta,
// found from a fixed sample that draws nothing.
#ifndef QUILLON_PROJECTION_PIVOTPROJECTION_H
#define QUILLON_PROJECTION_PIVOTPROJECTION_H

namespace quillon {

// The whole projection of b[0..n-1] into x[0..n-1]; every x[i] is written.
// - tau >= sum of the positive entries: x = max(b, 0), the copy of b with its
//   negative entries set to +0 (zero and NaN entries copied); this holds for
//   tau = +Inf;
// - otherwise x_i = max(b_i - theta, 0), NaN entries giving 0, with theta
//   raised where rounding left x outside the ball; with entries of +Inf and
//   a finite tau, the projection's limit: tau shared among those entries,
//   every other entry +0;
// - a NaN tau gives NaN in all n entries; a negative tau counts as 0.
// x is the search's workspace as well (b and x must not overlap).
void projectByPivot(const double* b, int n, double tau, double* x);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_PIVOTPROJECTION_H

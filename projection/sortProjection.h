// Projection onto {x >= 0, sum x <= tau} by sorting a copy of b, largest
// first, with a quicksort of its own whose pivot is the first value of each
// sub-range, and one walk down the sorted values to the soft threshold. On
// long vectors only the entries above a bound proved below the threshold are
// sorted, with the same result bit for bit.
#ifndef QUILLON_PROJECTION_SORTPROJECTION_H
#define QUILLON_PROJECTION_SORTPROJECTION_H

namespace quillon {

// Radii strictly below this (a NaN one is not) give all zeros.
constexpr double kSortRadiusFloor = 1e-14;

// The projection of b's n values. b: input, never written; x: on entry a
// copy of b's n values, on return the result (in-out). n <= 0 reads and
// writes nothing.
// - tau below kSortRadiusFloor: x is +0 in every entry;
// - tau at least the sum of the entries that are not negative (NaN entries
//   make it NaN): x = max(b, 0), the copy with its negative entries set to
//   +0 (-0 and NaN stay); this holds for tau = +Inf;
// - with entries of +Inf and a finite tau: the projection's limit, tau
//   shared among those entries, every other entry +0;
// - otherwise x_i = max(b_i - theta, 0), theta the soft threshold of the
//   sorted values (sums past the largest double formed on entries scaled by
//   2^-64), raised where rounding left x outside the ball; a NaN tau gives
//   NaN in every entry.
void projectBySort(const double* b, int n, double tau, double* x);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_SORTPROJECTION_H

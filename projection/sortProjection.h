// Projection onto {x >= 0, sum x <= tau} by sorting a copy of b, largest
// first, with a quicksort of its own whose pivot is the first value of each
// sub-range, and one walk down the sorted values to the soft threshold.
#ifndef QUILLON_PROJECTION_SORTPROJECTION_H
#define QUILLON_PROJECTION_SORTPROJECTION_H

namespace quillon {

// Below this radius the result is all zeros, and the caller builds it.
constexpr double kSortRadiusFloor = 1e-14;

// True when tau is strictly below the floor; a NaN tau is not.
inline bool belowSortRadiusFloor(double tau) { return tau < kSortRadiusFloor; }

// Rearranges values[left..right] (left < right) around p = values[left] and
// returns the position j where p ends: values[left..j-1] >= p,
// values[j] = p, values[j+1..right] < p. Reads nothing outside the range.
int partition(double* values, int left, int right);

// Sorts values[left..right] in place, largest first (nothing when
// left >= right). The recursion takes the shorter side of each partition and
// the loop the longer one, so at most log2(m) + 1 calls of m values nest.
// A range of 16 values or more that is 2 floor(log2(m)) partitions deep, or
// whose last three partitions each left one side empty (constant, ordered
// and mostly equal input), goes to sortDeepRange instead: O(m log m) in
// all. Without NaN the values end as the quicksort alone leaves them, but
// for the order of +0 and -0 among the zeros.
void quickSort(double* values, int left, int right);

// Sorts values[left..right] largest first in O(m log m) (nothing when
// left >= right): the NaN values first, since no comparison orders them,
// then the others by std::sort.
void sortDeepRange(double* values, int left, int right);

// The soft threshold from sorted[0..n-1], largest first: the walk stops at
// the first j (1-based) with u_j <= (u_1 + ... + u_j - tau) / j, and theta
// is the last candidate that did not stop it. When the first one stops it
// (tau vanishes against u_1 in rounding), theta is that candidate, u_1; with
// no values it is 0. A running sum past the largest double (finite values
// and tau) is formed again on values scaled by 2^-64.
double sortedThreshold(const double* sorted, int n, double tau);

// x_i = 0 where theta > b_i, b_i - theta elsewhere, for i < n. x may be b.
// Returns the sum of the x_i in lanes (ballGuard.h).
double shrinkByThreshold(const double* b, int n, double theta, double* x);

// The projection for a radius at or above the floor. b: n values (input);
// x: on entry a copy of b's n values, on return the result (in-out). When
// tau >= the sum of the entries that are not negative (formed on scaled
// entries when it passes the largest double; NaN entries make it NaN), x is
// max(b, 0): the copy with its negative entries set to +0. With entries of
// +Inf and a finite tau, x is their share of tau (shareAmongInfinite);
// otherwise x is sorted in place, the threshold found, the result written
// from b in b's order, and theta raised where rounding left the result
// outside the ball (settleInBall, ballGuard.h).
void projectBySort(const double* b, int n, double tau, double* x);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_SORTPROJECTION_H

// The steps of projectBySort (sortProjection.h), for its tests: the sort,
// the threshold of the sorted values and the output pass. Each trusts what
// the entry gives it.
#ifndef QUILLON_PROJECTION_SORTSTEPS_H
#define QUILLON_PROJECTION_SORTSTEPS_H

namespace quillon::internal {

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

// The soft threshold of sorted[0..n-1], largest first (thresholdWalk,
// largestFirst.h).
double sortedThreshold(const double* sorted, int n, double tau);

// x_i = 0 where theta > b_i, b_i - theta elsewhere, for i < n. x may be b.
// Returns the sum of the x_i in lanes (ballGuard.h).
double shrinkByThreshold(const double* b, int n, double theta, double* x);

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_SORTSTEPS_H

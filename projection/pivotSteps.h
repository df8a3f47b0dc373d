// The steps of projectByPivot (pivotProjection.h), for its tests: the list of
// the positive entries, one partition pass, the search, the output pass.
// Each trusts what the entry gives it: a radius that is a number, at least 0
// and below the sum of the listed entries, and only positive entries listed.
//
// The list holds the entries' values, so that every pass of the search reads
// it in order; the result array holds it until the output pass writes every
// entry.
#ifndef QUILLON_PROJECTION_PIVOTSTEPS_H
#define QUILLON_PROJECTION_PIVOTSTEPS_H

namespace quillon::internal {

// Collect pass: writes the entries b[i] > 0 (strictly; zero, negative and NaN
// entries are not listed) into listed[0..nPos-1] in index order, sets *sumPos
// to their sum in index order and returns nPos. b: n values; listed: room for
// n values, written up to slot nPos (slot nPos, when below n, holds a value
// that is not listed). n <= 0 gives 0 and a sum of 0.
int collectPositive(const double* b, int n, double* listed, double* sumPos);

// Partition pass of one search step: rearranges listed[lo..hi] around pivot
// in one forward pass, so that slots lo .. lo+nGreater-1 hold the entries
// above the pivot, lo+nGreater .. lo+nGreaterEq-1 those equal to it, the rest
// those below, with the slot contents of the plain pass of exchanges (an
// entry above: exchange with the first equal slot, then with the first
// below slot when one lay between; an entry equal: exchange with the first
// below slot). *largestBelow is the largest entry below the pivot that is
// above 0, and 0 when there is none. *sumGreater, given the start of a sum,
// is left with scale * (each entry above the pivot) added to it in the
// order of the entries' slots at the end. Reads and writes nothing outside
// lo..hi. The pivot is not 0 (the search's pivots are listed entries): the
// equal block is filled with the pivot's bits, which a zero pivot would not
// share with the zeros of the other sign.
void partitionAround(double pivot, int lo, int hi, double* listed, int* nGreater, int* nGreaterEq,
                     double* largestBelow, double scale, double* sumGreater);

// The threshold theta of the listed entries for radius tau, 0 <= tau <
// sumPos; listed[0..nPos-1] (as collectPositive leaves it, with sumPos its
// sum) is reordered, never changed as a set. Ends for every such input:
// - an entry of +Inf gives +Inf;
// - sums too large for double are formed on entries scaled by 2^-64;
// - when rounding makes the sums of different steps disagree (tau within
//   rounding of sumPos or of the excess at an entry), the last bracket
//   [nextBelow, pivot] gives the result, within rounding of the exact one.
// A step whose pivot is the range's only smallest entry, with theta above
// it, leaves the range as it was and the next draws decide; every other step
// ends the search or shrinks the range. The expected number of steps is
// O(log nPos), the expected work O(nPos).
// floorBelow: the largest entry of b that is not listed and is above 0 (0
// when there is none), the next entry below the smallest listed one: 0 for
// the list of all positive entries, the filter's bound for its kept entries
// (survivorFilter.h), with tau below f(floorBelow).
double pivotThreshold(double* listed, int nPos, double tau, double sumPos, double floorBelow = 0);

// Output pass: x[i] = b[i] - theta where that is above 0, else +0 (NaN
// entries included), for every i < n. Long vectors are stored around the
// caches. Returns the sum of the x[i] in lanes (ballGuard.h).
double writeProjection(const double* b, int n, double theta, double* x);

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_PIVOTSTEPS_H

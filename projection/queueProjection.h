// Euclidean projection of b onto {x >= 0, sum x_i <= tau} (projectByQueue) and onto
// {x >= 0, sum d_i x_i <= tau} (projectByQueueWeighted) by lazy heap extraction: the entries
// (or the ratios b_i / d_i) are heaped and removed largest first only until
// the soft threshold theta is settled; then x_i = max(b_i - theta d_i, 0).
// On long vectors projectByQueue heaps only the entries above a bound proved
// below theta, with the same result and count bit for bit.
//
// Every array holds n doubles. A radius below 2^-52 gives the zero vector; a
// (weighted) sum of the entries that are not negative within the radius gives
// max(b, 0), b with its negative entries set to +0 (a NaN entry makes that
// sum NaN, so such a b always takes the search). With entries of +Inf
// and a finite radius the result is the projection's limit: those entries
// share the radius (with weights, those of the smallest weight, each
// tau / (their number * that weight)), every other entry is 0. Both return
// the number of entries removed from the heap (0 on these early exits).
// When the first removal ends the search (the radius vanishes against the
// largest entry in rounding), theta is that removal's threshold, the entry
// itself, so the entries at the top give 0. In projectByQueueWeighted a later removal
// whose ratio lies above the previous threshold can end the search too, by
// rounding alone, when its squared weight outweighs all before it: its own
// threshold, within rounding of that ratio, is then theta. Sums past the
// largest double are formed again on scaled entries (projectByQueue), and weights
// whose squares, products or ratios leave the doubles are handled on split
// numbers (projectByQueueWeighted), for finite entries and positive finite weights: the
// result is then a point of the ball within rounding. Elsewhere the output
// x_i = b_i - theta d_i, rounded, is made a point of the ball: theta is
// raised where rounding left the sum above tau.
// Nothing is checked or allocated; with n <= 0 nothing is read or written
// and 0 is returned.
#ifndef QUILLON_PROJECTION_QUEUEPROJECTION_H
#define QUILLON_PROJECTION_QUEUEPROJECTION_H

namespace quillon {

// Radii strictly below this, the spacing of doubles at 1 (a NaN one is not),
// project to zero.
constexpr double kQueueRadiusFloor = 0x1p-52;

// x: in, a copy of b; out, the projection (used as the heap on the way).
// b: the vector, never written. tau: the radius. n: the length.
int projectByQueue(double* x, const double* b, double tau, int n);

// x: in, a copy of b; out, the projection (holds the ratios b_i / d_i meanwhile).
// b: the vector, never written. dWork: in, a copy of d; out, scratch (its
// values reordered by the heap). d: the weights, expected positive, never
// written.
int projectByQueueWeighted(double* x, const double* b, double* dWork, const double* d, double tau,
                           int n);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_QUEUEPROJECTION_H

// The draw step of chainDraw, for its tests; not part of the installed
// package.
#ifndef QUILLON_GRAPHICAL_CHAINDRAWINTERNAL_H
#define QUILLON_GRAPHICAL_CHAINDRAWINTERNAL_H

namespace quillon {
namespace internal {

// The state drawn from one node's normalised distribution condProb[0..k-1]:
// the first s for which condProb[0] + ... + condProb[s] is strictly greater
// than uniformDraw. When there is none (the distribution could not be
// normalised, or rounding left every running sum at or below the draw), the
// node keeps `current`.
int drawState(const double* condProb, int k, double uniformDraw, int current);

}  // namespace internal
}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CHAINDRAWINTERNAL_H

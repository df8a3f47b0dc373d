// The steps of chainDraw, for its tests; not part of the installed package.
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

// The neighbour rule, once for every entry j of nodeEdgeList (0-based): with
// n the node whose group holds j and e = nodeEdgeList[j], codes[j] is the
// edge's second end when edgeEnds[e] is n (node n the first end), and the
// complement ~a of its first end a otherwise (node n taken as the second
// end). A code is >= 0 exactly when node n is the first end, and the
// neighbour is the code or its complement.
void fillNeighbourCodes(const int* edgeEnds, const int* nodeEdgeStart, const int* nodeEdgeList,
                        int nNodes, int nEdges, int* codes);

}  // namespace internal
}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CHAINDRAWINTERNAL_H

// Consistency of a graph structure as the caller writes it (1-based), checked
// by the gateways before anything is converted.
#ifndef QUILLON_GRAPHICAL_GRAPHCHECKS_H
#define QUILLON_GRAPHICAL_GRAPHCHECKS_H

namespace quillon {

// nullptr when the structure is consistent, else a message naming the
// offending parameter. Consistent means: every entry of edgeEnds (nEdges x 2)
// in 1..nNodes; nodeEdgeStart (nNodes+1 entries) starting at 1, non-decreasing
// and ending at most at 2*nEdges+1; every entry of nodeEdgeList that a node's
// group covers in 1..nEdges, naming an edge of which that node is an end.
// nodeEdgeList must hold at least 2*nEdges entries (the caller checks counts).
const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHCHECKS_H

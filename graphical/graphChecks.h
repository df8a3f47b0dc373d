// Consistency of a graph structure as the caller writes it (1-based), checked
// by the gateways before the kernels run.
#ifndef QUILLON_GRAPHICAL_GRAPHCHECKS_H
#define QUILLON_GRAPHICAL_GRAPHCHECKS_H

#include <cstddef>

namespace quillon {

// nullptr when the structure is consistent, else `message` holding a text
// that names the offending parameter. Consistent means:
// - every entry of edgeEnds (nEdges x 2) in 1..nNodes;
// - nodeEdgeStart (nNodes+1 entries) starting at 1, non-decreasing and ending
//   at most at 2*nEdges+1;
// - every entry of nodeEdgeList that a node's group covers in 1..nEdges,
//   naming an edge of which that node is an end;
// - every edge listed exactly once in the group of each of its two ends: a
//   self-loop, whose two ends are one node, twice in that node's group. The
//   groups then cover exactly 2*nEdges entries.
// nodeEdgeList must hold at least 2*nEdges entries (the caller checks
// counts). `workspace` holds 2*nEdges ints (any content on entry). Linear in
// nNodes + nEdges.
const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes, int* workspace, char* message,
                                size_t messageSize);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHCHECKS_H

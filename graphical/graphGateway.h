// The argument checks that the graph gateways share beyond the host's own
// (gatewayChecks.h): the graph structure, and the scalar counts.
#ifndef QUILLON_GRAPHICAL_GRAPHGATEWAY_H
#define QUILLON_GRAPHICAL_GRAPHGATEWAY_H

#include "mexInterface.h"

namespace quillon {

// Ends the call unless the 1-based structure is consistent (graphChecks.h).
// Its workspace of nEdges bytes comes from host memory and is released
// before the call returns or fails.
void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHGATEWAY_H

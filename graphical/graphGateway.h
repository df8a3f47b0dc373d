// The argument checks that the graph gateways share beyond the host's own
// (gatewayChecks.h): the edge list, the graph structure, the scalar counts,
// and the text of a shape for messages.
#ifndef QUILLON_GRAPHICAL_GRAPHGATEWAY_H
#define QUILLON_GRAPHICAL_GRAPHGATEWAY_H

#include <cstddef>

#include "mexInterface.h"

namespace quillon {

// nEdges from edgeEnds: a real int32 nEdges x 2 matrix, or any empty int32
// array for a graph without edges (int32([]) included). Ends the call
// otherwise.
int edgeCount(const mxArray* edgeEnds);

// Ends the call unless the 1-based structure is consistent (graphChecks.h).
// Its workspace of 2*nEdges ints comes from host memory and is released
// before the call returns or fails.
void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes);

// A scalar count (nSweeps, tied): an argument that isRealScalar accepts,
// read through the host's scalar read and truncated toward zero. Ends the
// call for any other argument and for values without a 32-bit truncation
// (NaN, infinities, values past the range).
int truncatedScalar(const mxArray* array, const char* parameter);

// The argument's dimensions as "2 x 3 x 1", for messages.
const char* shapeText(const mxArray* array, char* text, size_t size);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHGATEWAY_H

// What the three graph gateways share beyond the host's own checks
// (gatewayChecks.h): reading the node features and the edge list, the int32
// arrays, the graph structure check, the conversion of the caller's 1-based
// index arrays to 0-based in place, the scalar counts, and the text of a
// shape for messages. Every check ends the call through the host's error
// operation and changes nothing; only the conversions write.
#ifndef QUILLON_GRAPHICAL_GRAPHGATEWAY_H
#define QUILLON_GRAPHICAL_GRAPHGATEWAY_H

#include <cstddef>

#include "mexInterface.h"

namespace quillon {

// nodeFeatures, nInstances x nNodeFeatures x nNodes: a real double array of
// at most three dimensions (a matrix holds one node).
struct NodeFeatureCounts {
  int nInstances;
  int nNodeFeatures;
  int nNodes;
};
NodeFeatureCounts nodeFeatureCounts(const mxArray* nodeFeatures);

// nEdges from edgeEnds: a real int32 nEdges x 2 matrix, or any empty int32
// array for a graph without edges (int32([]) included). Ends the call
// otherwise.
int edgeCount(const mxArray* edgeEnds);

// nEdges and nEdgeEnds = 2*nEdges, the entries of edgeEnds and of
// nodeEdgeList that a call reads and converts, checked to fit 32 bits.
struct EdgeCounts {
  int nEdges;
  int nEdgeEnds;
};
EdgeCounts edgeCounts(const mxArray* edgeEnds);

// Ends the call unless every entry of edgeEnds is a node number 1..nNodes;
// the message says so when the array looks converted by an earlier call.
void requireEdgeEndsInRange(const int* edgeEnds, int nEdges, int nNodes);

// Ends the call unless the array is a real, full int32 array.
void requireInt32(const mxArray* array, const char* parameter);

// Ends the call unless the 1-based structure is consistent (graphChecks.h).
// Its workspace of 2*nEdges ints comes from host memory and is released
// before the call returns or fails.
void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes);

// Turns a checked 1-based structure 0-based in place: both ends of every
// edge, the nNodes+1 group starts and the 2*nEdges listed edges.
void convertStructureToZeroBased(int* edgeEnds, int nEdges, int* nodeEdgeStart,
                                 int* nodeEdgeList, int nNodes);

// A scalar count (nSweeps, tied): an argument that isRealScalar accepts,
// read through the host's scalar read and truncated toward zero. Ends the
// call for any other argument and for values without a 32-bit truncation
// (NaN, infinities, values past the range).
int truncatedScalar(const mxArray* array, const char* parameter);

// The argument's dimensions as "2 x 3 x 1", for messages.
const char* shapeText(const mxArray* array, char* text, size_t size);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHGATEWAY_H

// What the graph gateways share beyond the host's own checks
// (gatewayChecks.h): reading the node features and the edge list, the int32
// arrays, the graph structure check, the 0-based copies of the caller's
// 1-based index arrays that the kernels read, the scalar counts, and the text
// of an array for messages. Every check ends the call through the host's
// error operation and changes nothing; no function here writes an argument.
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

// nEdgeFeatures from edgeFeatures, nInstances x nEdgeFeatures x nEdges: a
// real double array of at most three dimensions of that shape; without
// edges any empty double array stands for it (0 features), and one of the
// full shape nInstances x nEdgeFeatures x 0 gives the count. Ends the call
// for any other edgeFeatures.
int edgeFeatureCount(const mxArray* edgeFeatures, int nInstances, int nEdges);

// nEdges from edgeEnds, a real int32 nEdges x 2 matrix or any empty int32
// array for a graph without edges (int32([]) included), and nEdgeEnds =
// 2*nEdges, the entries of edgeEnds and of nodeEdgeList that a call reads.
// Both fit 32 bits: a larger edgeEnds ends the call as too large. Ends the
// call for any other edgeEnds.
struct EdgeCounts {
  int nEdges;
  int nEdgeEnds;
};
EdgeCounts edgeCounts(const mxArray* edgeEnds);

// Ends the call unless every one of the nEdgeEnds entries of edgeEnds is a
// node number 1..nNodes.
void requireEdgeEndsInRange(const int* edgeEnds, int nEdgeEnds, int nNodes);

// Ends the call unless the array is a real, full int32 array, with the
// message "Parameter '<parameter>' has to be <requirement>; it is a
// <arrayText> array." that names the class it has.
void requireInt32(const mxArray* array, const char* parameter, const char* requirement);

// Ends the call unless requireInt32 accepts the array with the requirement
// "an int32 array of at least <entries> entries" and it holds that many:
// "Parameter '<parameter>' has to be an int32 array of at least <entries>
// entries."
void requireInt32WithAtLeast(const mxArray* array, const char* parameter, size_t entries);

// Ends the call unless the array holds at least `entries` entries, a count
// the message spells as `count` and explains by `origin`: "Parameter
// '<parameter>' has to hold at least <count> (<entries>) entries. <origin>"
void requireEntriesAtLeast(const mxArray* array, const char* parameter, long long entries,
                           const char* count, const char* origin);

// Ends the call unless `fits` (the caller's test of the array's class and
// shape), with "Parameter '<parameter>' has to be <requirement>; it is
// <shapeText>.", the requirement formatted printf-style.
void requireShape(const mxArray* array, const char* parameter, bool fits,
                  const char* requirementFormat, ...);

// Ends the call unless each of the count labels of a two-state model is 1
// or 2: "Parameter 'labels' has to hold the states 1 and 2 only."
void requireTwoStateLabels(const int* labels, size_t count);

// Ends the call unless the 1-based structure is consistent (graphChecks.h).
// Its workspace of 2*nEdges ints comes from host memory and is released
// before the call returns or fails.
void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes);

// One 1-based index array of the caller's (its first `count` entries) and
// the 0-based copy of them that the kernel reads.
struct IndexCopy {
  const int* oneBased;
  size_t count;
  int* zeroBased;  // set by fillZeroBasedCopies
};

// The ints that the copies take together.
size_t zeroBasedEntries(const IndexCopy* copies, int count);

// Sets every copy's zeroBased to its place in `block` (zeroBasedEntries
// ints, the copies one after the other) and fills it. The caller's arrays
// are only read.
void fillZeroBasedCopies(IndexCopy* copies, int count, int* block);

// Takes the blocks of host memory of a call, zero-filled, from the largest
// to the smallest: a host that refuses one (and ends the call) has then
// given only larger ones. A block of no entries is not taken and stays null.
struct HostBlock {
  size_t entries;
  size_t entrySize;
  void** block;
};
void takeLargestFirst(HostBlock* blocks, int count);

// 0-based copies of the index arrays in one block of host memory, for a
// call that takes no other; returns the block for mxFree (null when every
// count is 0).
void* takeZeroBasedCopies(IndexCopy* copies, int count);

// A scalar count (nSweeps, tied): an argument that isRealScalar accepts,
// read through the host's scalar read and truncated toward zero. Ends the
// call for any other argument and for values without a 32-bit truncation
// (NaN, infinities, values past the range).
int truncatedScalar(const mxArray* array, const char* parameter);

// The argument's dimensions as "2 x 3 x 1", for messages.
const char* shapeText(const mxArray* array, char* text, size_t size);

// The argument's dimensions and class as "2 x 3 double", "1 x 2 sparse
// double" or "2 x 2 complex int32", for messages.
const char* arrayText(const mxArray* array, char* text, size_t size);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHGATEWAY_H

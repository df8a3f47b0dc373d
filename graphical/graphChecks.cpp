#include "graphChecks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quillon {

namespace {

// value in 1..count, as one unsigned comparison (count >= 0).
inline bool outside(int value, int count) {
  return static_cast<unsigned>(value) - 1u >= static_cast<unsigned>(count);
}

// Writes the message and returns it.
const char* fault(char* message, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, size, format, args);
  va_end(args);
  return message;
}

// edgeEnds holds node numbers 1..nNodes; the pass gathers a fault flag
// without a branch, which lets it run on whole vectors.
const char* edgeEndsFault(const int* edgeEnds, int nEdges, int nNodes, char* message,
                          size_t messageSize) {
  unsigned badEnd = 0;
  const size_t nEdgeEnds = 2 * static_cast<size_t>(nEdges > 0 ? nEdges : 0);
  for (size_t k = 0; k < nEdgeEnds; ++k) badEnd |= outside(edgeEnds[k], nNodes);
  if (badEnd == 0) return nullptr;
  return fault(message, messageSize,
               "Parameter 'edgeEnds' has to hold node numbers from 1 to the number of nodes "
               "(%d).",
               nNodes);
}

// nodeEdgeStart starts at 1, does not decrease and ends within the list.
const char* startFault(const int* nodeEdgeStart, int nEdges, int nNodes, char* message,
                       size_t messageSize) {
  if (nodeEdgeStart[0] != 1) {
    return fault(message, messageSize, "Parameter 'nodeEdgeStart' has to start at 1.");
  }
  unsigned decreasing = 0;
  for (int n = 0; n < nNodes; ++n) decreasing |= nodeEdgeStart[n + 1] < nodeEdgeStart[n];
  if (decreasing != 0) {
    return fault(message, messageSize, "Parameter 'nodeEdgeStart' has to be non-decreasing.");
  }
  if (nodeEdgeStart[nNodes] > 2LL * nEdges + 1) {
    return fault(message, messageSize,
                 "Parameter 'nodeEdgeStart' has to end at most at 2*nEdges+1 (%lld).",
                 2LL * nEdges + 1);
  }
  return nullptr;
}

// The groups, with `ends` a copy of edgeEnds: each of its entries a place
// (edge, end) still to be listed. Every covered entry takes the place of its
// edge that holds its node, the second end's first, and clears it. An entry
// that finds no such place lists the edge under a node that is not one of
// its ends, or more often than the edge has ends there. The places a node
// clears are never read again in a consistent structure, so that no read
// waits on an earlier write. With the places taken once each, the groups
// cover 2*nEdges entries exactly when none is left. The tests are branches
// that a consistent structure never takes; the first fault in group order
// is reported. nodeEdgeStart must have passed startFault.
const char* groupFault(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                       const int* nodeEdgeList, int nNodes, int* ends, char* message,
                       size_t messageSize) {
  const size_t secondEnd = static_cast<size_t>(nEdges);
  const int covered = nodeEdgeStart[nNodes] - 1;
  for (int n = 0; n < nNodes; ++n) {
    const int node = n + 1;
    const int jEnd = nodeEdgeStart[n + 1] - 1;  // in a local: the stores could alias it
    for (int j = nodeEdgeStart[n] - 1; j < jEnd; ++j) {
      if (outside(nodeEdgeList[j], nEdges)) {
        return fault(message, messageSize,
                     "Parameter 'nodeEdgeList' has to hold edge numbers from 1 to the number of "
                     "edges (%d).",
                     nEdges);
      }
      const size_t e = static_cast<size_t>(nodeEdgeList[j] - 1);
      const size_t place = ends[secondEnd + e] == node ? secondEnd + e : e;
      if (ends[place] != node) {
        const bool isEnd = edgeEnds[e] == node || edgeEnds[secondEnd + e] == node;
        if (isEnd) {
          return fault(message, messageSize,
                       "Parameter 'nodeEdgeList' lists edge %d under node %d more often than it "
                       "has ends there (every edge once under each end, a self-loop twice).",
                       static_cast<int>(e) + 1, node);
        }
        return fault(message, messageSize,
                     "Parameter 'nodeEdgeList' lists edge %d under node %d, which is not one of "
                     "its ends.",
                     static_cast<int>(e) + 1, node);
      }
      ends[place] = 0;
    }
  }
  if (covered < 2LL * nEdges) {
    for (size_t e = 0; e < secondEnd; ++e) {
      const int missing = ends[e] != 0 ? ends[e] : ends[secondEnd + e];
      if (missing == 0) continue;
      return fault(message, messageSize,
                   "Parameter 'nodeEdgeList' has to list every edge once under each of its two "
                   "ends (a self-loop twice under its node); edge %d is missing under node %d.",
                   static_cast<int>(e) + 1, missing);
    }
    // No place left, yet too few entries: some end was 0 from the start,
    // which edgeEnds' own test reports.
    return fault(message, messageSize, "Parameter 'edgeEnds' has to hold node numbers.");
  }
  return nullptr;
}

}  // namespace

// A structure that passes the group pass needs no test of edgeEnds of its
// own: every place was taken by a node 1..nNodes equal to it. So edgeEnds is
// tested only on a fault, for its message, which comes first.
const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes, int* workspace, char* message,
                                size_t messageSize) {
  if (nEdges > 0) std::memcpy(workspace, edgeEnds, 2 * static_cast<size_t>(nEdges) * sizeof(int));
  const char* found = startFault(nodeEdgeStart, nEdges, nNodes, message, messageSize);
  if (found == nullptr) {
    found = groupFault(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes, workspace, message,
                       messageSize);
  }
  if (found == nullptr) return nullptr;
  const char* endsFault = edgeEndsFault(edgeEnds, nEdges, nNodes, message, messageSize);
  return endsFault != nullptr ? endsFault : found;
}

}  // namespace quillon

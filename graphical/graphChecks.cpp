#include "graphChecks.h"

namespace quillon {

namespace {

// value in 1..count, as one unsigned comparison (count >= 0).
inline bool outside(int value, int count) {
  return static_cast<unsigned>(value) - 1u >= static_cast<unsigned>(count);
}

}  // namespace

// The passes over edgeEnds and nodeEdgeStart gather a fault flag without a
// branch, which lets them run on whole vectors; each has one message. The
// pass over the groups reads edgeEnds at the listed edges and so returns at
// its first fault: its two tests are branches that a consistent structure
// never takes, and the test of both ends is formed without a short cut, so
// that which end a node is of decides no branch.
const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes) {
  unsigned badEnd = 0;
  for (int k = 0; k < 2 * nEdges; ++k) badEnd |= outside(edgeEnds[k], nNodes);
  if (badEnd != 0) {
    return "Parameter 'edgeEnds' has to hold node numbers from 1 to the number of nodes.";
  }
  if (nodeEdgeStart[0] != 1) return "Parameter 'nodeEdgeStart' has to start at 1.";
  unsigned decreasing = 0;
  for (int n = 0; n < nNodes; ++n) decreasing |= nodeEdgeStart[n + 1] < nodeEdgeStart[n];
  if (decreasing != 0) return "Parameter 'nodeEdgeStart' has to be non-decreasing.";
  if (nodeEdgeStart[nNodes] > 2 * nEdges + 1) {
    return "Parameter 'nodeEdgeStart' has to end at most at 2*nEdges+1.";
  }
  for (int n = 0; n < nNodes; ++n) {
    const int node = n + 1;
    for (int j = nodeEdgeStart[n] - 1; j < nodeEdgeStart[n + 1] - 1; ++j) {
      const int e = nodeEdgeList[j];
      if (outside(e, nEdges)) {
        return "Parameter 'nodeEdgeList' has to hold edge numbers from 1 to the number of edges.";
      }
      const bool notFirst = edgeEnds[e - 1] != node;
      const bool notSecond = edgeEnds[nEdges + e - 1] != node;
      if (notFirst & notSecond) {
        return "Parameter 'nodeEdgeList' lists an edge under a node that is not one of its ends.";
      }
    }
  }
  return nullptr;
}

}  // namespace quillon

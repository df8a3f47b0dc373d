#include "graphChecks.h"

namespace quillon {

const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes) {
  for (int k = 0; k < 2 * nEdges; ++k) {
    if (edgeEnds[k] < 1 || edgeEnds[k] > nNodes) {
      return "Parameter 'edgeEnds' has to hold node numbers from 1 to the number of nodes.";
    }
  }
  if (nodeEdgeStart[0] != 1) return "Parameter 'nodeEdgeStart' has to start at 1.";
  for (int n = 0; n < nNodes; ++n) {
    if (nodeEdgeStart[n + 1] < nodeEdgeStart[n]) {
      return "Parameter 'nodeEdgeStart' has to be non-decreasing.";
    }
  }
  if (nodeEdgeStart[nNodes] > 2 * nEdges + 1) {
    return "Parameter 'nodeEdgeStart' has to end at most at 2*nEdges+1.";
  }
  for (int n = 0; n < nNodes; ++n) {
    for (int j = nodeEdgeStart[n] - 1; j < nodeEdgeStart[n + 1] - 1; ++j) {
      const int e = nodeEdgeList[j];
      if (e < 1 || e > nEdges) {
        return "Parameter 'nodeEdgeList' has to hold edge numbers from 1 to the number of edges.";
      }
      if (edgeEnds[e - 1] != n + 1 && edgeEnds[nEdges + e - 1] != n + 1) {
        return "Parameter 'nodeEdgeList' lists an edge under a node that is not one of its ends.";
      }
    }
  }
  return nullptr;
}

}  // namespace quillon

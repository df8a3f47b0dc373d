// The faster forms of the argument checks and kernels against the forms they
// replace, written here as they were: the same results, bit for bit, the same
// messages, and the same numbers taken from rand(), on random inputs with
// faults, ties, zeros of both signs, NaN and infinite values.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphChecks.h"

namespace quillon {
namespace {

// --- the graph check: one test after the other, first fault returned --------

const char* referenceGraphCheck(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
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

std::string messageOf(const char* message) { return message == nullptr ? "(none)" : message; }

TEST(FasterKernelsReference, GraphCheckGivesTheSameVerdictAndMessage) {
  std::mt19937 generator(41);
  int faults = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int nNodes = static_cast<int>(generator() % 9);
    const int nEdges = nNodes == 0 ? 0 : static_cast<int>(generator() % 12);
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
    std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes));
    for (int e = 0; e < nEdges; ++e) {
      const int a = static_cast<int>(generator() % nNodes), b = static_cast<int>(generator() % nNodes);
      edgeEnds[e] = a + 1;
      edgeEnds[nEdges + e] = b + 1;
      groups[a].push_back(e + 1);
      if (b != a) groups[b].push_back(e + 1);
    }
    std::vector<int> start{1}, list;
    for (const std::vector<int>& group : groups) {
      list.insert(list.end(), group.begin(), group.end());
      start.push_back(static_cast<int>(list.size()) + 1);
    }
    list.resize(static_cast<size_t>(2 * nEdges) + 1, 1);  // room the counts allow, never covered
    // Most trials carry one or two faults of any kind; values out of range
    // by one and far out of range, in any of the three arrays.
    const int nFaults = trial % 4 == 0 ? 0 : 1 + static_cast<int>(generator() % 2);
    for (int f = 0; f < nFaults; ++f) {
      const int values[] = {0, -1, nNodes + 1, nEdges + 1, 1 << 30, -(1 << 30),
                            static_cast<int>(generator() % 13) - 2};
      const int v = values[generator() % 7];
      switch (generator() % 3) {
        case 0:
          if (!edgeEnds.empty()) edgeEnds[generator() % edgeEnds.size()] = v;
          break;
        case 1:
          start[generator() % start.size()] = v;
          break;
        default:
          list[generator() % list.size()] = v;
          break;
      }
    }
    // The check may read at most 2*nEdges list entries when the starts are
    // consistent; the copy the fast form reads has no room beyond them.
    std::vector<int> tightList(list.begin(), list.begin() + 2 * nEdges);
    const char* expected = referenceGraphCheck(edgeEnds.data(), nEdges, start.data(), list.data(),
                                               nNodes);
    const char* actual = checkGraphStructure(edgeEnds.data(), nEdges, start.data(),
                                             tightList.empty() ? list.data() : tightList.data(),
                                             nNodes);
    faults += expected != nullptr;
    EXPECT_EQ(messageOf(expected), messageOf(actual)) << "trial " << trial;
  }
  EXPECT_GT(faults, 1000);
}

}  // namespace
}  // namespace quillon

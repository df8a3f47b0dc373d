// The check of a 1-based graph structure: consistent structures pass, each
// inconsistency is named, and on random structures with faults the verdict
// and message are those of the check written as one test after the other
// (first fault returned).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "graphChecks.h"

namespace quillon {
namespace {

// A path 1 - 2 - 3 written 1-based: edges [1 2; 2 3].
struct PathGraph {
  std::vector<int> edgeEnds = {1, 2, 2, 3};
  std::vector<int> nodeEdgeStart = {1, 2, 4, 5};
  std::vector<int> nodeEdgeList = {1, 1, 2, 2};
  int nEdges = 2;
  int nNodes = 3;
  const char* check() {
    std::vector<int> listed(2 * static_cast<size_t>(nEdges), 2);  // any content
    return checkGraphStructure(edgeEnds.data(), nEdges, nodeEdgeStart.data(), nodeEdgeList.data(),
                               nNodes, listed.data(), message, sizeof message);
  }
  char message[512];
};

TEST(GraphChecks, AcceptsConsistentGraph) {
  PathGraph path;
  EXPECT_EQ(path.check(), nullptr);
  // Groups in any order, and a self-loop listed twice under its node.
  PathGraph shuffled;
  shuffled.nodeEdgeList = {1, 2, 1, 2};
  EXPECT_EQ(shuffled.check(), nullptr);
  PathGraph loop;
  loop.edgeEnds = {1, 2, 2, 2};
  loop.nodeEdgeStart = {1, 2, 5, 5};
  loop.nodeEdgeList = {1, 2, 1, 2};
  EXPECT_EQ(loop.check(), nullptr) << loop.message;
  // No edges at all, and no nodes.
  PathGraph bare;
  bare.nEdges = 0;
  bare.nodeEdgeStart = {1, 1, 1, 1};
  EXPECT_EQ(bare.check(), nullptr);
  PathGraph none;
  none.nEdges = 0;
  none.nNodes = 0;
  none.nodeEdgeStart = {1};
  EXPECT_EQ(none.check(), nullptr);
}

TEST(GraphChecks, RejectsEachInconsistency) {
  struct Case {
    const char* what;
    void (*spoil)(PathGraph&);
    const char* parameter;
  } cases[] = {
      {"node 0", [](PathGraph& g) { g.edgeEnds[0] = 0; }, "'edgeEnds'"},
      {"node past the end", [](PathGraph& g) { g.edgeEnds[3] = 4; }, "'edgeEnds'"},
      {"start not 1", [](PathGraph& g) { g.nodeEdgeStart[0] = 2; }, "'nodeEdgeStart'"},
      {"decreasing", [](PathGraph& g) { g.nodeEdgeStart[2] = 1; }, "'nodeEdgeStart'"},
      {"end past list", [](PathGraph& g) { g.nodeEdgeStart[3] = 6; }, "'nodeEdgeStart'"},
      {"edge 0", [](PathGraph& g) { g.nodeEdgeList[0] = 0; }, "'nodeEdgeList'"},
      {"edge past the end", [](PathGraph& g) { g.nodeEdgeList[1] = 3; }, "'nodeEdgeList'"},
      {"edge not at node", [](PathGraph& g) { g.nodeEdgeList[0] = 2; }, "'nodeEdgeList'"},
      // Each edge listed under one end only: the groups cover 2 of 4 entries.
      {"listed under one end",
       [](PathGraph& g) {
         g.nodeEdgeStart = {1, 2, 3, 3};
         g.nodeEdgeList = {1, 2, 1, 1};
       },
       "'nodeEdgeList' has to list every edge once under each of its two ends (a self-loop "
       "twice under its node); edge 1 is missing under node 2."},
      {"listed twice under one end, missing under the other",
       [](PathGraph& g) {
         g.nodeEdgeList = {1, 1, 1, 2};
       },
       "'nodeEdgeList' lists edge 1 under node 2 more often than it has ends there"},
      {"second end missing, group short",
       [](PathGraph& g) {
         g.nodeEdgeStart = {1, 2, 4, 4};
         g.nodeEdgeList = {1, 1, 2, 2};
       },
       "edge 2 is missing under node 3."},
      {"self-loop once",
       [](PathGraph& g) {
         g.edgeEnds = {1, 2, 2, 2};  // edge 2 a loop at node 2
         g.nodeEdgeStart = {1, 2, 4, 4};
         g.nodeEdgeList = {1, 1, 2, 2};
       },
       "edge 2 is missing under node 2."},
      {"self-loop three times",
       [](PathGraph& g) {
         g.edgeEnds = {1, 2, 2, 2};
         g.nodeEdgeStart = {1, 2, 5, 5};
         g.nodeEdgeList = {1, 2, 2, 2};
       },
       "lists edge 2 under node 2 more often than it has ends there"},
      // The arrays written 0-based: refused, with the range they must hold.
      {"edgeEnds 0-based",
       [](PathGraph& g) {
         g.edgeEnds = {0, 1, 1, 2};
       },
       "'edgeEnds' has to hold node numbers from 1 to the number of nodes (3)."},
      {"nodeEdgeStart 0-based",
       [](PathGraph& g) {
         g.nodeEdgeStart = {0, 1, 3, 4};
       },
       "'nodeEdgeStart' has to start at 1."},
      {"nodeEdgeList 0-based",
       [](PathGraph& g) {
         g.nodeEdgeList = {0, 0, 1, 1};
       },
       "'nodeEdgeList' has to hold edge numbers from 1 to the number of edges (2)."},
  };
  for (const Case& c : cases) {
    PathGraph g;
    c.spoil(g);
    const char* message = g.check();
    ASSERT_NE(message, nullptr) << c.what;
    EXPECT_NE(std::string(message).find(c.parameter), std::string::npos)
        << c.what << ": " << message;
  }
}

// --- the graph check: one test after the other, first fault returned --------

// Every listed edge counted per end node; an end node's count may not pass
// the number of the edge's ends that are that node (1, or 2 for a loop), and
// after all groups every count has to reach it.
std::string referenceGraphCheck(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes) {
  for (int k = 0; k < 2 * nEdges; ++k) {
    if (edgeEnds[k] < 1 || edgeEnds[k] > nNodes) {
      return "Parameter 'edgeEnds' has to hold node numbers from 1 to the number of nodes (" +
             std::to_string(nNodes) + ").";
    }
  }
  if (nodeEdgeStart[0] != 1) {
    return "Parameter 'nodeEdgeStart' has to start at 1.";
  }
  for (int n = 0; n < nNodes; ++n) {
    if (nodeEdgeStart[n + 1] < nodeEdgeStart[n]) {
      return "Parameter 'nodeEdgeStart' has to be non-decreasing.";
    }
  }
  if (nodeEdgeStart[nNodes] > 2 * nEdges + 1) {
    return "Parameter 'nodeEdgeStart' has to end at most at 2*nEdges+1 (" +
           std::to_string(2 * nEdges + 1) + ").";
  }
  auto endsAt = [&](int e, int node) {
    return (edgeEnds[e] == node ? 1 : 0) + (edgeEnds[nEdges + e] == node ? 1 : 0);
  };
  std::vector<int> underFirst(static_cast<size_t>(nEdges)), underSecond(underFirst);
  for (int n = 0; n < nNodes; ++n) {
    for (int j = nodeEdgeStart[n] - 1; j < nodeEdgeStart[n + 1] - 1; ++j) {
      if (nodeEdgeList[j] < 1 || nodeEdgeList[j] > nEdges) {
        return "Parameter 'nodeEdgeList' has to hold edge numbers from 1 to the number of "
               "edges (" +
               std::to_string(nEdges) + ").";
      }
      const int e = nodeEdgeList[j] - 1;
      const int node = n + 1;
      if (endsAt(e, node) == 0) {
        return "Parameter 'nodeEdgeList' lists edge " + std::to_string(e + 1) + " under node " +
               std::to_string(node) + ", which is not one of its ends.";
      }
      int& count = edgeEnds[e] == node ? underFirst[e] : underSecond[e];
      if (++count > endsAt(e, node)) {
        return "Parameter 'nodeEdgeList' lists edge " + std::to_string(e + 1) + " under node " +
               std::to_string(node) +
               " more often than it has ends there (every edge once under each end, a "
               "self-loop twice).";
      }
    }
  }
  for (int e = 0; e < nEdges; ++e) {
    const int a = edgeEnds[e], b = edgeEnds[nEdges + e];
    const int missing = underFirst[e] < endsAt(e, a) ? a : (a != b && underSecond[e] < 1 ? b : 0);
    if (missing != 0) {
      return "Parameter 'nodeEdgeList' has to list every edge once under each of its two ends (a "
             "self-loop twice under its node); edge " +
             std::to_string(e + 1) + " is missing under node " + std::to_string(missing) + ".";
    }
  }
  return "(none)";
}
std::string messageOf(const char* message) { return message == nullptr ? "(none)" : message; }

TEST(GraphChecks, SameVerdictAndMessageAsTheFirstFaultCheck) {
  std::mt19937 generator(41);
  int faults = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int nNodes = static_cast<int>(generator() % 9);
    const int nEdges = nNodes == 0 ? 0 : static_cast<int>(generator() % 12);
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
    std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes));
    for (int e = 0; e < nEdges; ++e) {
      const int a = static_cast<int>(generator() % nNodes),
                b = static_cast<int>(generator() % nNodes);
      edgeEnds[e] = a + 1;
      edgeEnds[nEdges + e] = b + 1;
      groups[a].push_back(e + 1);
      groups[b].push_back(e + 1);  // a self-loop twice under its node
    }
    for (std::vector<int>& group : groups) std::shuffle(group.begin(), group.end(), generator);
    std::vector<int> start{1}, list;
    for (const std::vector<int>& group : groups) {
      list.insert(list.end(), group.begin(), group.end());
      start.push_back(static_cast<int>(list.size()) + 1);
    }
    list.resize(static_cast<size_t>(2 * nEdges) + 1, 1);  // room the counts allow, never covered
    // Most trials carry one or two faults of any kind; values out of range
    // by one and far out of range, in any of the three arrays.
    const int nFaults = trial % 4 == 0 ? 0 : 1 + static_cast<int>(generator() % 2);
    // Some trials list edges twice or leave them out instead: one entry
    // replaced by another edge of the same node, or one end's listing
    // dropped from the cover.
    if (trial % 4 == 1 && !list.empty() && nEdges > 0) {
      const size_t j = generator() % (2 * static_cast<size_t>(nEdges));
      if (generator() % 2) {
        list[j] = list[generator() % (2 * static_cast<size_t>(nEdges))];
      } else {
        for (size_t n = 1; n < start.size(); ++n) {
          if (start[n] > static_cast<int>(j)) start[n] -= 1;
        }
        list.erase(list.begin() + static_cast<long>(j));
        list.push_back(1);
      }
    }
    for (int f = 0; f < nFaults; ++f) {
      const int values[] = {0,
                            -1,
                            nNodes + 1,
                            nEdges + 1,
                            1 << 30,
                            -(1 << 30),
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
    const std::string expected =
        referenceGraphCheck(edgeEnds.data(), nEdges, start.data(), list.data(), nNodes);
    std::vector<int> listed(2 * static_cast<size_t>(nEdges), 3);  // any content
    char message[512];
    const char* actual = checkGraphStructure(edgeEnds.data(), nEdges, start.data(),
                                             tightList.empty() ? list.data() : tightList.data(),
                                             nNodes, listed.data(), message, sizeof message);
    faults += expected != "(none)";
    EXPECT_EQ(expected, messageOf(actual)) << "trial " << trial;
  }
  EXPECT_GT(faults, 1000);
}

}  // namespace
}  // namespace quillon

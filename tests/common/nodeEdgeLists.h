// A node's edge lists built from an edge list, as the graph kernels read
// them (0-based): the edges of node n are list[start[n]] to list[start[n+1]-1].
#ifndef QUILLON_TESTS_COMMON_NODEEDGELISTS_H
#define QUILLON_TESTS_COMMON_NODEEDGELISTS_H

#include <vector>

namespace quillon::test {

struct NodeEdgeLists {
  std::vector<int> start;  // nNodes+1 entries
  std::vector<int> list;
};

// Every node's group of edges from edgeEnds (nEdges x 2, 0-based): each edge
// under both of its ends in edge order, a self-loop once.
inline std::vector<std::vector<int>> edgeGroups(const std::vector<int>& edgeEnds, int nNodes) {
  const int nEdges = static_cast<int>(edgeEnds.size() / 2);
  std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes));
  for (int e = 0; e < nEdges; ++e) {
    const int a = edgeEnds[e], b = edgeEnds[nEdges + e];
    groups[a].push_back(e);
    if (b != a) groups[b].push_back(e);
  }
  return groups;
}

// The groups one after the other, with the start of each.
inline NodeEdgeLists flatten(const std::vector<std::vector<int>>& groups) {
  NodeEdgeLists lists;
  lists.start.push_back(0);
  for (const std::vector<int>& group : groups) {
    lists.list.insert(lists.list.end(), group.begin(), group.end());
    lists.start.push_back(static_cast<int>(lists.list.size()));
  }
  return lists;
}

inline NodeEdgeLists nodeEdgeLists(const std::vector<int>& edgeEnds, int nNodes) {
  return flatten(edgeGroups(edgeEnds, nNodes));
}

}  // namespace quillon::test

#endif  // QUILLON_TESTS_COMMON_NODEEDGELISTS_H

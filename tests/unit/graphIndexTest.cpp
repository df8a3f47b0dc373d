#include <gtest/gtest.h>

#include <vector>

#include "graphChecks.h"
#include "graphIndex.h"
#include "linkCovariates.h"

namespace quillon {
namespace {

TEST(GraphIndex, MaxStateStartsFromZero) {
  const int negative[] = {-3, -1};
  const int mixed[] = {2, 7, 5};
  EXPECT_EQ(getMaxState(negative, 2), 0);
  EXPECT_EQ(getMaxState(mixed, 3), 7);
  EXPECT_EQ(getMaxState(mixed, 0), 0);
  EXPECT_EQ(getMaxState(mixed, -4), 0);
}

TEST(GraphIndex, DecrementEdgeEndsTouchesBothColumns) {
  std::vector<int> edgeEnds = {1, 2, 2, 3, 99};  // [1 2; 2 3] and one entry past it
  decrementEdgeEnds(edgeEnds.data(), 2);
  EXPECT_EQ(edgeEnds, (std::vector<int>{0, 1, 1, 2, 99}));
  decrementEdgeEnds(edgeEnds.data(), 0);
  decrementEdgeEnds(edgeEnds.data(), -1);
  EXPECT_EQ(edgeEnds, (std::vector<int>{0, 1, 1, 2, 99}));
}

TEST(GraphIndex, DecrementVectorOnlyCoversCount) {
  std::vector<int> values = {1, 5, 9};
  decrementVector(values.data(), 2);
  EXPECT_EQ(values, (std::vector<int>{0, 4, 9}));
  decrementVector(values.data(), 0);
  EXPECT_EQ(values, (std::vector<int>{0, 4, 9}));
}

TEST(GraphIndex, AbsDif) {
  EXPECT_EQ(absDif(3, 5), 2);
  EXPECT_EQ(absDif(5, 3), 2);
  EXPECT_EQ(absDif(4, 4), 0);
}

// A path 1 - 2 - 3 written 1-based: edges [1 2; 2 3].
struct PathGraph {
  std::vector<int> edgeEnds = {1, 2, 2, 3};
  std::vector<int> nodeEdgeStart = {1, 2, 4, 5};
  std::vector<int> nodeEdgeList = {1, 1, 2, 2};
  const char* check() const {
    return checkGraphStructure(edgeEnds.data(), 2, nodeEdgeStart.data(), nodeEdgeList.data(), 3);
  }
};

TEST(GraphChecks, AcceptsConsistentGraph) { EXPECT_EQ(PathGraph().check(), nullptr); }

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
  };
  for (const Case& c : cases) {
    PathGraph g;
    c.spoil(g);
    const char* message = g.check();
    ASSERT_NE(message, nullptr) << c.what;
    EXPECT_NE(std::string(message).find(c.parameter), std::string::npos) << c.what << ": " << message;
  }
}

TEST(LinkCovariates, WorkedExample) {
  // One instance, two features, nodes (11, 12), (21, 22), (31, 32); edges [1 2; 2 3], 0-based.
  const std::vector<double> nodeFeatures = {11, 12, 21, 22, 31, 32};
  const std::vector<int> edgeEnds = {0, 1, 1, 2};
  std::vector<double> edgeFeatures(8, -1);
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 1, 2, 2, edgeFeatures.data());
  EXPECT_EQ(edgeFeatures, (std::vector<double>{11, 12, 21, 22, 21, 22, 31, 32}));
}

TEST(LinkCovariates, InstancesRunFastestAndSelfLoopsRepeat) {
  // Two instances, one feature, two nodes; edge 0 = (1, 0), edge 1 = (1, 1).
  const std::vector<double> nodeFeatures = {1, 2, 3, 4};  // (i, f, n): node 0 = (1, 2), node 1 = (3, 4)
  const std::vector<int> edgeEnds = {1, 1, 0, 1};
  std::vector<double> edgeFeatures(8, -1);
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 1, 2, edgeFeatures.data());
  EXPECT_EQ(edgeFeatures, (std::vector<double>{3, 4, 1, 2, 3, 4, 3, 4}));
}

TEST(LinkCovariates, EmptyCountsWriteNothing) {
  const std::vector<double> nodeFeatures = {1, 2};
  const std::vector<int> edgeEnds = {0, 0};
  std::vector<double> sentinel(2, -1);
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 0, 2, 1, sentinel.data());
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 0, 1, sentinel.data());
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 1, 0, sentinel.data());
  EXPECT_EQ(sentinel, (std::vector<double>{-1, -1}));
}

}  // namespace
}  // namespace quillon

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
  int nEdges = 2;
  int nNodes = 3;
  const char* check() {
    std::vector<int> listed(2 * static_cast<size_t>(nEdges), 2);  // any content
    return checkGraphStructure(edgeEnds.data(), nEdges, nodeEdgeStart.data(),
                               nodeEdgeList.data(), nNodes, listed.data(), message,
                               sizeof message);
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

TEST(GraphChecks, ConvertedHintOnlyWhenTheSmallestValueIsZero) {
  char hint[128];
  const std::vector<int> converted = {3, 0, 2}, negative = {3, -1, 2}, fresh = {3, 1, 2};
  EXPECT_STREQ(convertedHint(converted.data(), 3, "labels", hint, sizeof hint),
               " (an earlier call converts this array to 0-based in place; pass a fresh copy, "
               "e.g. labels + 0)");
  EXPECT_STREQ(convertedHint(negative.data(), 3, "labels", hint, sizeof hint), "");
  EXPECT_STREQ(convertedHint(fresh.data(), 3, "labels", hint, sizeof hint), "");
  EXPECT_STREQ(convertedHint(nullptr, 0, "labels", hint, sizeof hint), "");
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
       [](PathGraph& g) { g.nodeEdgeList = {1, 1, 1, 2}; },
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
      // The arrays as an earlier call leaves them: the message says so.
      {"edgeEnds converted", [](PathGraph& g) { g.edgeEnds = {0, 1, 1, 2}; },
       "'edgeEnds' has to hold node numbers from 1 to the number of nodes (3) (an earlier call "
       "converts this array to 0-based in place; pass a fresh copy, e.g. edgeEnds + 0)."},
      {"nodeEdgeStart converted", [](PathGraph& g) { g.nodeEdgeStart = {0, 1, 3, 4}; },
       "'nodeEdgeStart' has to start at 1 (an earlier call converts this array to 0-based in "
       "place; pass a fresh copy, e.g. nodeEdgeStart + 0)."},
      {"nodeEdgeList converted", [](PathGraph& g) { g.nodeEdgeList = {0, 0, 1, 1}; },
       "'nodeEdgeList' has to hold edge numbers from 1 to the number of edges (2) (an earlier "
       "call converts this array to 0-based in place; pass a fresh copy, e.g. nodeEdgeList + 0)."},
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

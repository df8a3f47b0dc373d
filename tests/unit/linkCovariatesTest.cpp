// The edge covariate builder: worked examples, and every entry against the
// plain loops (instances outermost, then edges, then features), bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "linkCovariates.h"
#include "sameBits.h"

namespace quillon {
namespace {

using test::kInf;
using test::kNaN;
using test::sameBits;

// Checks the builder that gives each edge the features of its first end followed by those of its
// second. The instance index runs fastest: feature f of node n is at i + ni * (f + nf * n), and
// edge e owns the 2 * nf columns from 2 * nf * e on. edgeEnds lists the first ends of all edges,
// then all second ends. Fixed cases pin the layout and the empty counts; random cases compare with
// a reference loop.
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
  const std::vector<double> nodeFeatures = {1, 2, 3,
                                            4};  // (i, f, n): node 0 = (1, 2), node 1 = (3, 4)
  // The first ends are {1, 1} and the second ends {0, 1}, so edge 0 copies node 1 and then node 0,
  // and edge 1 copies node 1 twice.
  const std::vector<int> edgeEnds = {1, 1, 0, 1};
  std::vector<double> edgeFeatures(8, -1);
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 1, 2, edgeFeatures.data());
  EXPECT_EQ(edgeFeatures, (std::vector<double>{3, 4, 1, 2, 3, 4, 3, 4}));
}

TEST(LinkCovariates, EmptyCountsWriteNothing) {
  const std::vector<double> nodeFeatures = {1, 2};
  const std::vector<int> edgeEnds = {0, 0};
  std::vector<double> sentinel(2, -1);
  // Each call sets one of the three counts to 0, so the output has no entries and both sentinels
  // must survive.
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 0, 2, 1, sentinel.data());
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 0, 1, sentinel.data());
  linkCovariates(nodeFeatures.data(), edgeEnds.data(), 2, 1, 0, sentinel.data());
  EXPECT_EQ(sentinel, (std::vector<double>{-1, -1}));
}

// --- edge features: instances outermost, then edges, then features ---------

void referenceLinkCovariates(const double* nodeFeatures, const int* edgeEnds, int ni, int nf,
                             int nEdges, double* edgeFeatures) {
  for (int i = 0; i < ni; ++i) {
    for (int e = 0; e < nEdges; ++e) {
      const int a = edgeEnds[e];
      const int b = edgeEnds[nEdges + e];
      for (int f = 0; f < nf; ++f) {
        edgeFeatures[i + ni * (f + 2 * nf * e)] = nodeFeatures[i + ni * (f + nf * a)];
        // With ni = 2 and nf = 1, the second end of edge 1 starts at 2 * (1 + 0 + 2) = 6.
        edgeFeatures[i + ni * (nf + f + 2 * nf * e)] = nodeFeatures[i + ni * (f + nf * b)];
      }
    }
  }
}

TEST(LinkCovariates, EveryEntryAsThePlainLoopsCopyIt) {
  std::mt19937 generator(3);
  for (int trial = 0; trial < 50; ++trial) {
    const int ni = static_cast<int>(generator() % 5), nf = static_cast<int>(generator() % 4);
    // At least one node is needed, because the edge ends are drawn modulo nNodes; the other counts
    // may be 0.
    const int nNodes = 1 + static_cast<int>(generator() % 6);
    const int nEdges = static_cast<int>(generator() % 8);
    std::vector<double> nodeFeatures(static_cast<size_t>(ni * nf * nNodes));
    for (double& v : nodeFeatures) {
      const unsigned kind = generator() % 10;
      v = kind == 0   ? -0.0
          : kind == 1 ? kNaN
          : kind == 2 ? -kInf
                      : static_cast<double>(generator());
    }
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
    for (int& end : edgeEnds) end = static_cast<int>(generator() % nNodes);
    const size_t outSize = static_cast<size_t>(ni * 2 * nf * nEdges);
    // Both outputs start at the same value, so an entry the builder skips keeps 7.0 and differs
    // from the copied feature.
    std::vector<double> expected(outSize, 7.0), actual(outSize, 7.0);
    referenceLinkCovariates(nodeFeatures.data(), edgeEnds.data(), ni, nf, nEdges, expected.data());
    linkCovariates(nodeFeatures.data(), edgeEnds.data(), ni, nf, nEdges, actual.data());
    EXPECT_TRUE(sameBits(expected, actual)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quillon

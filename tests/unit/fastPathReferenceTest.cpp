// The faster forms of the kernels against straightforward reference forms
// written here in the textbook order of their loops: the same results, bit
// for bit, on random inputs with ties, zeros of both signs, NaN and infinite
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "chainDraw.h"
#include "heap.h"
#include "linkCovariates.h"
#include "oneProjectorCore.h"

namespace quillon {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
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
        edgeFeatures[i + ni * (nf + f + 2 * nf * e)] = nodeFeatures[i + ni * (f + nf * b)];
      }
    }
  }
}

TEST(FastPathReference, LinkCovariatesCopiesEveryEntryOnce) {
  std::mt19937 generator(3);
  for (int trial = 0; trial < 50; ++trial) {
    const int ni = static_cast<int>(generator() % 5), nf = static_cast<int>(generator() % 4);
    const int nNodes = 1 + static_cast<int>(generator() % 6);
    const int nEdges = static_cast<int>(generator() % 8);
    std::vector<double> nodeFeatures(static_cast<size_t>(ni * nf * nNodes));
    for (double& v : nodeFeatures) {
      const unsigned kind = generator() % 10;
      v = kind == 0 ? -0.0 : kind == 1 ? kNaN : kind == 2 ? -kInf : static_cast<double>(generator());
    }
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
    for (int& end : edgeEnds) end = static_cast<int>(generator() % nNodes);
    const size_t outSize = static_cast<size_t>(ni * 2 * nf * nEdges);
    std::vector<double> expected(outSize, 7.0), actual(outSize, 7.0);
    referenceLinkCovariates(nodeFeatures.data(), edgeEnds.data(), ni, nf, nEdges, expected.data());
    linkCovariates(nodeFeatures.data(), edgeEnds.data(), ni, nf, nEdges, actual.data());
    EXPECT_TRUE(sameBits(expected, actual)) << "trial " << trial;
  }
}

// --- the sampler: every node through the general loops ---------------------

void referenceChainDraw(const double* nodePot, const double* edgePot, const int* edgeEnds,
                        const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList,
                        int nNodes, int maxState, int nEdges, int nSweeps, int* sample,
                        double* condProb) {
  for (int n = 0; n < nNodes; ++n) sample[n] = std::rand() % nStates[n];
  for (int sweep = 0; sweep < nSweeps; ++sweep) {
    for (int n = 0; n < nNodes; ++n) {
      const int k = nStates[n];
      for (int s = 0; s < k; ++s) condProb[s] = nodePot[n + nNodes * s];
      for (int j = nodeEdgeStart[n]; j < nodeEdgeStart[n + 1]; ++j) {
        const int e = nodeEdgeList[j];
        const int a = edgeEnds[e], b = edgeEnds[nEdges + e];
        for (int s = 0; s < k; ++s) {
          condProb[s] *= a == n ? edgePot[s + maxState * (sample[b] + maxState * e)]
                                : edgePot[sample[a] + maxState * (s + maxState * e)];
        }
      }
      double total = 0;
      for (int s = 0; s < k; ++s) total += condProb[s];
      for (int s = 0; s < k; ++s) condProb[s] /= total;
      const double u = std::rand() / (RAND_MAX + 1.0);
      sample[n] = drawState(condProb, k, u, sample[n]);
    }
  }
  for (int n = 0; n < nNodes; ++n) sample[n] += 1;
}

TEST(FastPathReference, ChainDrawTakesTheSameStatesFromTheSameStream) {
  std::mt19937 generator(9);
  for (int trial = 0; trial < 60; ++trial) {
    const int nNodes = 1 + static_cast<int>(generator() % 12);
    const int maxState = 1 + static_cast<int>(generator() % 4);
    std::vector<int> nStates(static_cast<size_t>(nNodes));
    for (int& k : nStates) k = trial % 3 == 0 ? maxState : 1 + static_cast<int>(generator() % maxState);
    if (trial % 3 == 1) std::fill(nStates.begin(), nStates.end(), std::min(2, maxState));
    std::vector<std::pair<int, int>> edges;
    for (int e = 0; e < nNodes + 3; ++e) {
      edges.push_back({static_cast<int>(generator() % nNodes), static_cast<int>(generator() % nNodes)});
    }
    const int nEdges = static_cast<int>(edges.size());
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges)), start{0}, list;
    std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes));
    for (int e = 0; e < nEdges; ++e) {
      edgeEnds[e] = edges[e].first;
      edgeEnds[nEdges + e] = edges[e].second;
      groups[edges[e].first].push_back(e);
      if (edges[e].second != edges[e].first) groups[edges[e].second].push_back(e);
    }
    for (const std::vector<int>& group : groups) {
      list.insert(list.end(), group.begin(), group.end());
      start.push_back(static_cast<int>(list.size()));
    }
    std::uniform_real_distribution<double> uniform(0.0, 3.0);
    std::vector<double> nodePot(static_cast<size_t>(nNodes * maxState));
    std::vector<double> edgePot(static_cast<size_t>(maxState * maxState * nEdges));
    for (double& p : nodePot) p = generator() % 7 == 0 ? 0.0 : uniform(generator);
    for (double& p : edgePot) {
      const unsigned kind = generator() % 29;
      p = kind == 0 ? 0.0 : kind == 1 ? kNaN : kind == 2 ? kInf : uniform(generator);
    }
    const int nSweeps = static_cast<int>(generator() % 4);
    std::vector<int> expected(static_cast<size_t>(nNodes)), actual(expected);
    std::vector<double> work(static_cast<size_t>(maxState));
    std::srand(100 + trial);
    referenceChainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(),
                       start.data(), list.data(), nNodes, maxState, nEdges, nSweeps,
                       expected.data(), work.data());
    const int nextExpected = std::rand();
    std::srand(100 + trial);
    chainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(), start.data(),
              list.data(), nNodes, maxState, nEdges, nSweeps, actual.data(), work.data());
    EXPECT_EQ(expected, actual) << "trial " << trial;
    EXPECT_EQ(nextExpected, std::rand()) << "one rand() per node and per update";
  }
}

// --- the heap: the sift by exchanges, and the projectors on top of it -------

void referenceSift(int start, int last, double* keys, double* companion) {
  long long parent = start, child = 2 * parent + 1;
  while (child <= last) {
    if (child < last && keys[child + 1] > keys[child]) ++child;
    if (keys[parent] >= keys[child]) return;
    std::swap(keys[parent], keys[child]);
    if (companion) std::swap(companion[parent], companion[child]);
    parent = child;
    child = 2 * child + 1;
  }
}

std::vector<double> randomKeys(std::mt19937& generator, int n, bool withNaN) {
  std::vector<double> keys(static_cast<size_t>(n));
  for (double& v : keys) {
    const unsigned kind = generator() % 13;
    v = kind == 0 ? -0.0 : kind == 1 ? 0.0 : kind == 2 && withNaN ? kNaN
        : kind == 3 ? kInf : static_cast<double>(static_cast<int>(generator() % 9) - 3);
  }
  return keys;
}

TEST(FastPathReference, HeapBuildAndRemovalsMoveTheSameEntries) {
  std::mt19937 generator(21);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = static_cast<int>(generator() % 40);
    const std::vector<double> keys = randomKeys(generator, n, trial % 2 == 0);
    std::vector<double> companion(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) companion[i] = i;
    std::vector<double> k1(keys), c1(companion), k2(keys), c2(companion), k3(keys);
    for (int p = n / 2; p >= 0; --p) referenceSift(p, n - 1, k1.data(), c1.data());
    heap_build_2(n, k2.data(), c2.data());
    heap_build(n, k3.data());
    ASSERT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
    for (int count = n; count > 0; --count) {
      std::swap(k1[0], k1[count - 1]);
      std::swap(c1[0], c1[count - 1]);
      referenceSift(0, count - 2, k1.data(), c1.data());
      EXPECT_EQ(count - 1, heap_del_max_2(count, k2.data(), c2.data()));
      EXPECT_EQ(count - 1, heap_del_max(count, k3.data()));
    }
    EXPECT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
  }
}

TEST(FastPathReference, HeapSiftFromAnyStart) {
  std::mt19937 generator(22);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(generator() % 30);
    const std::vector<double> keys = randomKeys(generator, n, true);
    const int start = static_cast<int>(generator() % n), last = static_cast<int>(generator() % n);
    std::vector<double> k1(keys), k2(keys), k3(keys), c1(keys), c2(keys);
    referenceSift(start, last, k1.data(), c1.data());
    heap_sift(start, last, k2.data());
    heap_sift_2(start, last, k3.data(), c2.data());
    EXPECT_TRUE(sameBits(k1, k2) && sameBits(k1, k3) && sameBits(c1, c2)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quillon

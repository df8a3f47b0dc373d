#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "chainDraw.h"
#include "chainDrawInternal.h"
#include "nodeEdgeLists.h"
#include "randomStream.h"
#include "sameBits.h"

namespace quillon {
namespace {

using test::scaled;
using test::streamFrom;

using internal::drawState;
using test::kInf;
using test::kNaN;

// A pairwise model written 0-based, with the adjacency index built from the
// edge list in edge order.
struct Model {
  std::vector<int> nStates;
  int maxState;
  std::vector<std::pair<int, int>> edges;
  std::vector<double> nodePot;  // nNodes x maxState
  std::vector<double> edgePot;  // maxState x maxState x nEdges

  int nNodes() const { return static_cast<int>(nStates.size()); }
  int nEdges() const { return static_cast<int>(edges.size()); }
  double& node(int n, int s) { return nodePot[n + nNodes() * s]; }
  double& edge(int s1, int s2, int e) { return edgePot[s1 + maxState * (s2 + maxState * e)]; }

  Model(std::vector<int> states, int m, std::vector<std::pair<int, int>> edgeList)
      : nStates(std::move(states)), maxState(m), edges(std::move(edgeList)) {
    nodePot.assign(static_cast<size_t>(nNodes() * maxState), 1.0);
    edgePot.assign(static_cast<size_t>(maxState * maxState * nEdges()), 1.0);
  }

  std::vector<int> draw(int nSweeps) const {
    std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges()));
    for (int e = 0; e < nEdges(); ++e) {
      edgeEnds[e] = edges[e].first;
      edgeEnds[nEdges() + e] = edges[e].second;
    }
    const test::NodeEdgeLists lists = test::nodeEdgeLists(edgeEnds, nNodes());
    const std::vector<int>& start = lists.start;
    const std::vector<int>& list = lists.list;
    std::vector<int> sample(static_cast<size_t>(nNodes()), -7);
    std::vector<double> condProb(static_cast<size_t>(maxState), kNaN);  // need not be zeroed
    chainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(), start.data(),
              list.data(), nNodes(), maxState, nEdges(), nSweeps, sample.data(), condProb.data());
    return sample;
  }
};

TEST(ChainDraw, DrawStateTakesFirstRunningSumStrictlyAbove) {
  struct Case {
    std::vector<double> prob;
    double u;
    int current;
    int expected;
  } cases[] = {
      {{0.25, 0.5, 0.25}, 0.0, 2, 0},
      {{0.25, 0.5, 0.25}, 0.25, 2, 1},  // equal running sum is not enough
      {{0.25, 0.5, 0.25}, 0.74, 0, 1},
      {{0.25, 0.5, 0.25}, 0.75, 0, 2},
      {{0.0, 1.0}, 0.0, 0, 1},  // a zero-probability state is never drawn
      {{0.0, 0.0, 1.0}, 0.0, 0, 2},
      {{1.0}, 0.999, 0, 0},
      // No running sum exceeds the draw: the node keeps its state.
      {{kNaN, kNaN}, 0.0, 1, 1},                   // zero total
      {{kNaN, 0.0, 0.0}, 0.5, 2, 2},               // an infinite potential
      {{0.0, 0.0}, 0.0, 1, 1},                     // total overflowed to infinity
      {{0.5, 0.4999999999}, 0.99999999995, 0, 0},  // rounding shortfall
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawState(c.prob.data(), static_cast<int>(c.prob.size()), c.u, c.current), c.expected)
        << "u = " << c.u << ", first probability " << c.prob[0];
  }
}

TEST(ChainDraw, NoSweepsGiveTheInitialStateByRemainderAndReadNoPotential) {
  Model model({3, 5, 1, 7}, 7, {{0, 1}, {1, 3}});
  for (double& p : model.nodePot) p = kNaN;
  for (double& p : model.edgePot) p = kNaN;
  for (int nSweeps : {0, -1, -100}) {
    const std::vector<int> r = streamFrom(2024, 5);
    const std::vector<int> sample = model.draw(nSweeps);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(sample[n], r[n] % model.nStates[n] + 1) << n;
    EXPECT_EQ(std::rand(), r[4]) << "one draw per node and no more";
  }
}

TEST(ChainDraw, OneDrawPerNodeUpdate) {
  Model model({2, 3, 2}, 3, {{0, 1}, {1, 2}});
  for (int nSweeps : {1, 4}) {
    const int used = 3 * (1 + nSweeps);
    const std::vector<int> r = streamFrom(99, used + 1);
    model.draw(nSweeps);
    EXPECT_EQ(std::rand(), r[used]) << nSweeps << " sweeps";
  }
}

// One node with potentials (p, 1-p): it takes state 1 exactly when
// p > r / (RAND_MAX + 1) for the second value r of the stream.
TEST(ChainDraw, DrawScaleFollowsRandMax) {
  unsigned seed = 1;
  std::vector<int> r;
  // A draw in [1/2, 1), where 1 - p and the total p + (1 - p) = 1 are exact.
  for (;; ++seed) {
    r = streamFrom(seed, 2);
    if (scaled(r[1]) >= 0.5) break;
  }
  const double u = scaled(r[1]);
  struct Case {
    double p;
    int expected;
  } cases[] = {{u, 2}, {std::nextafter(u, 1.0), 1}, {std::nextafter(u, 0.0), 2}};
  for (const Case& c : cases) {
    Model model({2}, 2, {});
    model.node(0, 0) = c.p;
    model.node(0, 1) = 1 - c.p;
    ASSERT_EQ(c.p + (1 - c.p), 1.0);
    std::srand(seed);
    EXPECT_EQ(model.draw(1)[0], c.expected) << "p - u = " << c.p - u;
  }
}

// An identity edge potential makes each node copy the other: node 1, visited
// first, copies node 2's initial state, and node 2 then copies node 1's new one.
TEST(ChainDraw, NodesAreVisitedInOrderWithTheirNeighboursCurrentStates) {
  Model model({2, 2}, 2, {{0, 1}});
  model.edge(0, 1, 0) = model.edge(1, 0, 0) = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::vector<int> r = streamFrom(seed, 2);
    const int copied = r[1] % 2 + 1;
    EXPECT_EQ(model.draw(1), (std::vector<int>{copied, copied})) << "seed " << seed;
  }
}

TEST(ChainDraw, OneStateNodesAndZeroProbabilityStates) {
  // Nodes 1 and 4 have one state; node 2 has potential 0 for its first state,
  // and node 2 in state 2 forbids node 3 in state 2.
  Model model({1, 3, 2, 1}, 3, {{0, 1}, {1, 2}, {2, 3}});
  model.node(1, 0) = 0;
  model.edge(1, 1, 1) = 0;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::srand(seed);
    const std::vector<int> sample = model.draw(3);
    EXPECT_EQ(sample[0], 1);
    EXPECT_NE(sample[1], 1);
    EXPECT_FALSE(sample[1] == 2 && sample[2] == 2);
    EXPECT_EQ(sample[3], 1);
  }
}

// One node whose running sum equals the draw exactly at state t: potential
// u = r / (RAND_MAX + 1) at t, 1 - u at t + 1 and 0 elsewhere, a total of 1,
// all exact. The strict comparison passes over t to t + 1, for every t of
// every state count (the register paths and the general path).
TEST(ChainDraw, RunningSumEqualToTheDrawIsNotEnoughAtAnyState) {
  for (int k = 2; k <= 7; ++k) {
    for (int t = 0; t + 1 < k; ++t) {
      const unsigned seed = static_cast<unsigned>(10 * k + t);
      const std::vector<int> r = streamFrom(seed, 2);
      const double u = scaled(r[1]);
      Model model({k}, k, {});
      for (int s = 0; s < k; ++s) model.node(0, s) = s == t ? u : s == t + 1 ? 1 - u : 0.0;
      std::srand(seed);
      EXPECT_EQ(model.draw(1)[0], t + 2) << k << " states, tie at state " << t + 1;
    }
  }
}

// Node 2 has no edges, between two coupled nodes: its state follows from its
// own potentials and the draw of its update alone.
TEST(ChainDraw, NodeWithoutEdgesFollowsItsPotentials) {
  Model model({2, 2, 2}, 2, {{0, 2}});
  model.node(1, 0) = 1;
  model.node(1, 1) = 3;
  model.edge(0, 0, 0) = 50;
  model.edge(1, 1, 0) = 50;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<int> r = streamFrom(seed, 5);
    EXPECT_EQ(model.draw(1)[1], scaled(r[4]) < 0.25 ? 1 : 2) << "seed " << seed;
  }
}

TEST(ChainDraw, UndefinedConditionalKeepsTheCurrentState) {
  const std::vector<std::vector<double>> rows = {
      {0, 0, 0}, {kNaN, 1, 1}, {kInf, 1, 1}, {1, kInf, kInf}, {1e308, 1e308, 1e308}};
  for (const std::vector<double>& row : rows) {
    Model model({3, 2}, 3, {});
    for (int s = 0; s < 3; ++s) model.node(0, s) = row[s];
    const std::vector<int> r = streamFrom(7, 1);
    EXPECT_EQ(model.draw(5)[0], r[0] % 3 + 1) << "first potential " << row[0];
  }
  // Edge potentials of 0 against the only state of node 2 leave both nodes
  // without a distribution.
  Model model({2, 1}, 2, {{0, 1}});
  model.edge(0, 0, 0) = model.edge(1, 0, 0) = 0;
  const std::vector<int> r = streamFrom(11, 2);
  EXPECT_EQ(model.draw(3), (std::vector<int>{r[0] % 2 + 1, 1}));
}

// Empirical joint distribution of many chains against the exact distribution
// by enumeration, on five nodes with 2 and 3 states: a cycle 1-2-3-4-5-1 and
// a chord 1-3. State entries past a node's count hold 1e6, which would swamp
// the distribution if read.
Model cycleModel(bool strong) {
  Model model({2, 3, 2, 3, 2}, 3, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 2}});
  const double node[5][3] = {
      {1.0, 2.0, 1e6}, {0.5, 1.5, 1.0}, {2.0, 1.0, 1e6}, {1.0, 0.7, 1.8}, {1.2, 0.8, 1e6}};
  for (int n = 0; n < 5; ++n) {
    for (int s = 0; s < 3; ++s) model.node(n, s) = node[n][s];
  }
  for (int e = 0; e < model.nEdges(); ++e) {
    const int k1 = model.nStates[model.edges[e].first];
    const int k2 = model.nStates[model.edges[e].second];
    for (int s1 = 0; s1 < 3; ++s1) {
      for (int s2 = 0; s2 < 3; ++s2) {
        double pot;
        if (strong) {
          // Agreement weighs 4 on every edge; the orientation shows through (1, 2).
          pot = (s1 == s2 ? 4.0 : 1.0) * (s1 == 0 && s2 == 1 ? 1.5 : 1.0);
        } else {
          pot = 1 + ((3 * e + 2 * s1 + 5 * s2) % 7) * 0.3;  // asymmetric
        }
        model.edge(s1, s2, e) = (s1 < k1 && s2 < k2) ? pot : 1e6;
      }
    }
  }
  if (!strong) model.edge(2, 0, 1) = 0;  // node 2 in state 3 forbids node 3 in state 1
  return model;
}

// The unnormalised probability of a 0-based configuration.
double weightOf(Model& model, const std::vector<int>& x) {
  double w = 1;
  for (int n = 0; n < model.nNodes(); ++n) w *= model.node(n, x[n]);
  for (int e = 0; e < model.nEdges(); ++e) {
    w *= model.edge(x[model.edges[e].first], x[model.edges[e].second], e);
  }
  return w;
}

std::map<std::vector<int>, double> exactDistribution(Model& model) {
  std::map<std::vector<int>, double> p;
  std::vector<int> x(static_cast<size_t>(model.nNodes()), 0);
  double total = 0;
  for (;;) {
    total += p[x] = weightOf(model, x);
    int n = 0;
    while (n < model.nNodes() && ++x[n] == model.nStates[n]) x[n++] = 0;
    if (n == model.nNodes()) break;
  }
  for (auto& entry : p) entry.second /= total;
  return p;
}

TEST(ChainDraw, EmpiricalDistributionMatchesEnumeration) {
  // From the uniform start, 30 sweeps bring both chains within 1e-6 of their
  // stationary distribution in total variation (computed by propagating the
  // exact distribution). With 20000 chains over 72 configurations the
  // sampling error in total variation is about 0.016-0.018, with a standard
  // deviation of 0.002; a fault in orientation, neighbour states or the draw
  // moves it by 0.05 or more.
  const int kChains = 20000;
  const int kSweeps = 30;
  for (bool strong : {false, true}) {
    Model model = cycleModel(strong);
    const std::map<std::vector<int>, double> exact = exactDistribution(model);
    std::map<std::vector<int>, int> counts;
    std::srand(12345);
    for (int c = 0; c < kChains; ++c) {
      std::vector<int> sample = model.draw(kSweeps);
      for (int& s : sample) s -= 1;
      ++counts[sample];
    }
    double tv = 0;
    for (const auto& entry : counts) {
      EXPECT_EQ(exact.count(entry.first), 1u) << "a state outside a node's range";
    }
    for (const auto& [x, p] : exact) {
      const auto found = counts.find(x);
      const int count = found == counts.end() ? 0 : found->second;
      if (p == 0) {
        EXPECT_EQ(count, 0) << "a configuration of probability 0 was drawn";
      }
      tv += std::fabs(static_cast<double>(count) / kChains - p) / 2;
    }
    EXPECT_LT(tv, 0.035) << (strong ? "strong" : "weak") << " couplings";
  }
}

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

// How the random models below fill their potentials.
struct PotentialKinds {
  int maxStateLimit;           // maxState is 1 to this
  bool signedZeros;            // also -0 potentials, and rows of zeros of both signs
  bool allAtMaxState = false;  // every node with maxState states
};

// One random model (a multigraph with self-loops, some zero, NaN and
// infinite potentials) drawn from `generator`, sampled by the kernel and by
// the plain loops from the same seed: the same states and the same number of
// rand() calls.
void expectSameAsThePlainLoops(std::mt19937& generator, int trial, const PotentialKinds& kinds) {
  const int nNodes = 1 + static_cast<int>(generator() % 12);
  const int maxState = 1 + static_cast<int>(generator() % kinds.maxStateLimit);
  std::vector<int> nStates(static_cast<size_t>(nNodes));
  for (int& k : nStates)
    k = trial % 3 == 0 ? maxState : 1 + static_cast<int>(generator() % maxState);
  if (trial % 3 == 1) std::fill(nStates.begin(), nStates.end(), std::min(2, maxState));
  if (kinds.allAtMaxState) std::fill(nStates.begin(), nStates.end(), maxState);
  std::vector<std::pair<int, int>> edges;
  for (int e = 0; e < nNodes + 3; ++e) {
    edges.push_back(
        {static_cast<int>(generator() % nNodes), static_cast<int>(generator() % nNodes)});
  }
  const int nEdges = static_cast<int>(edges.size());
  std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
  for (int e = 0; e < nEdges; ++e) {
    edgeEnds[e] = edges[e].first;
    edgeEnds[nEdges + e] = edges[e].second;
  }
  test::NodeEdgeLists lists = test::nodeEdgeLists(edgeEnds, nNodes);
  std::vector<int>& start = lists.start;
  std::vector<int>& list = lists.list;
  std::uniform_real_distribution<double> uniform(0.0, 3.0);
  std::vector<double> nodePot(static_cast<size_t>(nNodes * maxState));
  std::vector<double> edgePot(static_cast<size_t>(maxState * maxState * nEdges));
  for (double& p : nodePot) p = generator() % 7 == 0 ? 0.0 : uniform(generator);
  for (double& p : edgePot) {
    const unsigned kind = generator() % 29;
    p = kind == 0 ? 0.0 : kind == 1 ? kNaN : kind == 2 ? kInf : uniform(generator);
  }
  if (kinds.signedZeros) {
    for (double& p : nodePot) {
      if (generator() % 5 == 0) p = -0.0;
    }
    // A node whose potentials are all zeros, of both signs or of one.
    const int n = static_cast<int>(generator() % nNodes);
    const unsigned signs = generator() % 3;
    for (int s = 0; s < maxState; ++s) {
      nodePot[n + nNodes * s] = signs == 0 ? -0.0 : signs == 1 ? 0.0 : (s % 2 ? -0.0 : 0.0);
    }
  }
  const int nSweeps = static_cast<int>(generator() % 4);
  std::vector<int> expected(static_cast<size_t>(nNodes)), actual(expected);
  std::vector<double> work(static_cast<size_t>(maxState));
  std::srand(100 + trial);
  referenceChainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(), start.data(),
                     list.data(), nNodes, maxState, nEdges, nSweeps, expected.data(), work.data());
  const int nextExpected = std::rand();
  std::srand(100 + trial);
  chainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(), start.data(),
            list.data(), nNodes, maxState, nEdges, nSweeps, actual.data(), work.data());
  EXPECT_EQ(expected, actual) << "trial " << trial;
  EXPECT_EQ(nextExpected, std::rand()) << "one rand() per node and per update";
}

TEST(ChainDraw, SameStatesAndDrawsAsThePlainLoops) {
  std::mt19937 generator(9);
  for (int trial = 0; trial < 60; ++trial) expectSameAsThePlainLoops(generator, trial, {4, false});
}

// The register paths for small state counts (up to 5) and the general path
// past them, on state counts up to 8, with zeros of both signs: the
// register paths start their sums from the first term rather than from 0.
TEST(ChainDraw, RegisterPathsGiveTheStatesOfThePlainLoops) {
  std::mt19937 generator(31);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    expectSameAsThePlainLoops(generator, trial, {8, true, trial % 4 == 3});
  }
}

// A chain of 300 nodes with 5 states and the potentials of a real model, many
// sweeps: long dependent runs through the 5-state path.
TEST(ChainDraw, FiveStateChainGivesTheStatesOfThePlainLoops) {
  const int nNodes = 300, k = 5, nEdges = nNodes - 1;
  std::vector<int> edgeEnds(static_cast<size_t>(2 * nEdges));
  for (int e = 0; e < nEdges; ++e) {
    edgeEnds[e] = e;
    edgeEnds[nEdges + e] = e + 1;
  }
  const test::NodeEdgeLists lists = test::nodeEdgeLists(edgeEnds, nNodes);
  std::mt19937 generator(4);
  std::uniform_real_distribution<double> uniform(0.1, 4.0);
  std::vector<double> nodePot(static_cast<size_t>(nNodes * k)),
      edgePot(static_cast<size_t>(k * k * nEdges));
  for (double& p : nodePot) p = uniform(generator);
  for (double& p : edgePot) p = uniform(generator);
  const std::vector<int> nStates(static_cast<size_t>(nNodes), k);
  std::vector<int> expected(static_cast<size_t>(nNodes)), actual(expected);
  std::vector<double> work(static_cast<size_t>(k));
  std::srand(77);
  referenceChainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(),
                     lists.start.data(), lists.list.data(), nNodes, k, nEdges, 50, expected.data(),
                     work.data());
  const int nextExpected = std::rand();
  std::srand(77);
  chainDraw(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(), lists.start.data(),
            lists.list.data(), nNodes, k, nEdges, 50, actual.data(), work.data());
  EXPECT_EQ(expected, actual);
  EXPECT_EQ(nextExpected, std::rand());
}

// Models whose potentials exceed the caches take the sweeps that prefetch:
// a 2-state grid of 300 x 300 nodes (7 MB of potentials) and a 5-state
// chain of 30000 nodes (7 MB), both ways of reading the graph, against the
// plain loops.
TEST(ChainDraw, LargeModelsGiveTheStatesOfThePlainLoops) {
  struct Shape {
    int nNodes, k;
    std::vector<int> edgeEnds;
  };
  std::vector<Shape> shapes(2);
  const int side = 300;
  shapes[0] = {side * side, 2, {}};
  std::vector<int> first, second;
  for (int c = 0; c < side; ++c) {
    for (int r = 0; r < side; ++r) {
      if (r + 1 < side) first.push_back(r + side * c), second.push_back(r + 1 + side * c);
      if (c + 1 < side) first.push_back(r + side * c), second.push_back(r + side * (c + 1));
    }
  }
  shapes[0].edgeEnds = first;
  shapes[0].edgeEnds.insert(shapes[0].edgeEnds.end(), second.begin(), second.end());
  shapes[1] = {30000, 5, {}};
  for (int e = 0; e + 1 < 30000; ++e) shapes[1].edgeEnds.push_back(e);
  for (int e = 0; e + 1 < 30000; ++e) shapes[1].edgeEnds.push_back(e + 1);
  std::mt19937 generator(12);
  std::uniform_real_distribution<double> uniform(0.1, 4.0);
  for (const Shape& shape : shapes) {
    const int nEdges = static_cast<int>(shape.edgeEnds.size() / 2), k = shape.k;
    const test::NodeEdgeLists lists = test::nodeEdgeLists(shape.edgeEnds, shape.nNodes);
    std::vector<double> nodePot(static_cast<size_t>(shape.nNodes) * k),
        edgePot(static_cast<size_t>(nEdges) * k * k);
    for (double& p : nodePot) p = uniform(generator);
    for (double& p : edgePot) p = uniform(generator);
    const std::vector<int> nStates(static_cast<size_t>(shape.nNodes), k);
    std::vector<int> expected(static_cast<size_t>(shape.nNodes)), actual(expected);
    std::vector<double> work(static_cast<size_t>(k));
    std::vector<int> codes(chainNeighbourEntries(nEdges));
    std::srand(5);
    referenceChainDraw(nodePot.data(), edgePot.data(), shape.edgeEnds.data(), nStates.data(),
                       lists.start.data(), lists.list.data(), shape.nNodes, k, nEdges, 3,
                       expected.data(), work.data());
    const int nextExpected = std::rand();
    for (bool withCodes : {false, true}) {
      std::srand(5);
      chainDrawFrom(nodePot.data(), edgePot.data(), shape.edgeEnds.data(), nStates.data(),
                    lists.start.data(), lists.list.data(), nullptr, shape.nNodes, k, nEdges, 3,
                    actual.data(), work.data(), withCodes ? codes.data() : nullptr);
      EXPECT_EQ(expected, actual) << k << " states, codes " << withCodes;
      EXPECT_EQ(nextExpected, std::rand());
    }
  }
}

// A random multigraph with self-loops, 1 to 5 states and some zero, NaN and
// infinite potentials, in the kernel's 0-based layout.
struct RandomModel {
  int nNodes, maxState, nEdges;
  std::vector<int> nStates, edgeEnds;
  test::NodeEdgeLists lists;
  std::vector<double> nodePot, edgePot;

  explicit RandomModel(std::mt19937& generator) {
    nNodes = 1 + static_cast<int>(generator() % 40);
    maxState = 1 + static_cast<int>(generator() % 5);
    nStates.resize(static_cast<size_t>(nNodes));
    for (int& k : nStates) k = 1 + static_cast<int>(generator() % maxState);
    nEdges = static_cast<int>(generator() % (2 * nNodes + 1));
    edgeEnds.resize(static_cast<size_t>(2 * nEdges));
    for (int& v : edgeEnds) v = static_cast<int>(generator() % nNodes);
    lists = test::nodeEdgeLists(edgeEnds, nNodes);
    std::uniform_real_distribution<double> uniform(0.0, 3.0);
    nodePot.resize(static_cast<size_t>(nNodes * maxState));
    edgePot.resize(static_cast<size_t>(maxState * maxState * nEdges));
    for (double& p : nodePot) p = generator() % 9 == 0 ? 0.0 : uniform(generator);
    for (double& p : edgePot) {
      const unsigned kind = generator() % 31;
      p = kind == 0 ? 0.0 : kind == 1 ? kNaN : kind == 2 ? kInf : uniform(generator);
    }
  }

  // chainDrawFrom from `start` (null: drawn), with or without the neighbour
  // workspace; the sample and the rand() value after the call.
  std::pair<std::vector<int>, int> draw(const int* start, int nSweeps, bool withCodes) const {
    std::vector<int> sample(static_cast<size_t>(nNodes), -7);
    std::vector<double> work(static_cast<size_t>(maxState), kNaN);
    std::vector<int> codes(chainNeighbourEntries(nEdges), 12345);
    chainDrawFrom(nodePot.data(), edgePot.data(), edgeEnds.data(), nStates.data(),
                  lists.start.data(), lists.list.data(), start, nNodes, maxState, nEdges, nSweeps,
                  sample.data(), work.data(), withCodes ? codes.data() : nullptr);
    return {sample, std::rand()};
  }
};

// A chain of k + m sweeps in one call against k sweeps and then m sweeps
// from their sample: the same states and the same draws, bit for bit, with
// and without the neighbour workspace, and the same as chainDraw.
TEST(ChainDraw, ContinuedChainEqualsOneCall) {
  std::mt19937 generator(2026);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const RandomModel model(generator);
    const int k = static_cast<int>(generator() % 5), m = static_cast<int>(generator() % 5);
    const unsigned seed = 500 + static_cast<unsigned>(trial);
    std::srand(seed);
    const auto whole = model.draw(nullptr, k + m, trial % 2 == 0);
    for (bool withCodes : {false, true}) {
      std::srand(seed);
      const std::vector<int> middle = model.draw(nullptr, k, withCodes).first;
      std::srand(seed);  // the stream where the first call left it: past its draws
      for (int i = 0; i < model.nNodes * (1 + k); ++i) std::rand();
      const auto rest = model.draw(middle.data(), m, withCodes);
      EXPECT_EQ(rest.first, whole.first) << k << " + " << m << " sweeps";
      EXPECT_EQ(rest.second, whole.second) << "the same draws";
    }
    std::vector<int> plain(static_cast<size_t>(model.nNodes));
    std::vector<double> work(static_cast<size_t>(model.maxState));
    std::srand(seed);
    chainDraw(model.nodePot.data(), model.edgePot.data(), model.edgeEnds.data(),
              model.nStates.data(), model.lists.start.data(), model.lists.list.data(), model.nNodes,
              model.maxState, model.nEdges, k + m, plain.data(), work.data());
    EXPECT_EQ(plain, whole.first);
    EXPECT_EQ(std::rand(), whole.second);
  }
}

// The start may be the sample itself, continued in place; without sweeps
// the sample is the start and no rand() is taken.
TEST(ChainDraw, StartInPlaceAndWithoutSweeps) {
  Model model({2, 3, 2}, 3, {{0, 1}, {1, 2}});
  model.node(0, 0) = 2;
  model.edge(1, 2, 1) = 0.25;
  std::vector<int> edgeEnds = {0, 1, 1, 2};
  const test::NodeEdgeLists lists = test::nodeEdgeLists(edgeEnds, 3);
  std::vector<double> work(3);
  std::vector<int> codes(4);
  auto run = [&](const int* start, int nSweeps, int* sample) {
    chainDrawFrom(model.nodePot.data(), model.edgePot.data(), edgeEnds.data(), model.nStates.data(),
                  lists.start.data(), lists.list.data(), start, 3, 3, 2, nSweeps, sample,
                  work.data(), codes.data());
  };
  std::vector<int> start = {2, 3, 1}, separate(3), inPlace = start;
  std::srand(8);
  run(start.data(), 6, separate.data());
  std::srand(8);
  run(inPlace.data(), 6, inPlace.data());
  EXPECT_EQ(inPlace, separate);
  for (int nSweeps : {0, -4}) {
    const std::vector<int> r = streamFrom(3, 1);
    std::vector<int> sample(3, -1);
    run(start.data(), nSweeps, sample.data());
    EXPECT_EQ(sample, start);
    EXPECT_EQ(std::rand(), r[0]) << "no draw";
  }
}

// The codes of a path 0 - 1 - 2 with a self-loop at 2 and an edge listed
// from its second end: the second end for a first end, ~first otherwise.
TEST(ChainDraw, NeighbourCodesFollowTheNeighbourRule) {
  const std::vector<int> edgeEnds = {0, 2, 2, 1, 1, 2};  // edges (0,1), (2,1), (2,2)
  const test::NodeEdgeLists lists = test::nodeEdgeLists(edgeEnds, 3);
  std::vector<int> codes(6, 99);
  internal::fillNeighbourCodes(edgeEnds.data(), lists.start.data(), lists.list.data(), 3, 3,
                               codes.data());
  // Node 0: edge 0 as first end (1). Node 1: edge 0 as second end (~0),
  // edge 1 as second end (~2). Node 2: edge 1 as first end (1), the loop (2).
  EXPECT_EQ(lists.list, (std::vector<int>{0, 0, 1, 1, 2}));
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 5),
            (std::vector<int>{1, ~0, ~2, 1, 2}));
  EXPECT_EQ(codes[5], 99) << "entries past the list are not written";
}

}  // namespace
}  // namespace quillon

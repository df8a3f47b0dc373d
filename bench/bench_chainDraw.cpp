// Node updates per second of the sampler on a 2-state 100 x 100 grid and a
// 5-state chain, beside a loop of rand() calls, one per node update (the
// generator's share of the cost), and the graph consistency check that the
// gateway runs before every call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "chainDraw.h"
#include "graphChecks.h"

namespace {

const int kSweeps = 10;

// A model in the kernel's 0-based layout, with nodeEdgeList grouped by node.
struct Model {
  int nNodes = 0;
  int maxState = 0;
  std::vector<std::pair<int, int>> edges;
  std::vector<int> nStates, edgeEnds, nodeEdgeStart, nodeEdgeList;
  std::vector<double> nodePot, edgePot;

  Model(int nodes, int states, std::vector<std::pair<int, int>> edgeList)
      : nNodes(nodes), maxState(states), edges(std::move(edgeList)) {
    const int nEdges = static_cast<int>(edges.size());
    nStates.assign(static_cast<size_t>(nNodes), maxState);
    edgeEnds.resize(static_cast<size_t>(2 * nEdges));
    std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes));
    for (int e = 0; e < nEdges; ++e) {
      edgeEnds[e] = edges[e].first;
      edgeEnds[nEdges + e] = edges[e].second;
      groups[edges[e].first].push_back(e);
      groups[edges[e].second].push_back(e);
    }
    nodeEdgeStart.push_back(0);
    for (const std::vector<int>& group : groups) {
      nodeEdgeList.insert(nodeEdgeList.end(), group.begin(), group.end());
      nodeEdgeStart.push_back(static_cast<int>(nodeEdgeList.size()));
    }
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> uniform(0.5, 2.0);
    nodePot.resize(static_cast<size_t>(nNodes * maxState));
    for (double& p : nodePot) p = uniform(generator);
    edgePot.resize(static_cast<size_t>(maxState * maxState * nEdges));
    for (int e = 0; e < nEdges; ++e) {
      for (int s1 = 0; s1 < maxState; ++s1) {
        for (int s2 = 0; s2 < maxState; ++s2) {
          edgePot[s1 + maxState * (s2 + maxState * e)] = s1 == s2 ? 2.0 : 1.0;
        }
      }
    }
  }
  int nEdges() const { return static_cast<int>(edges.size()); }
};

Model grid(int side) {
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const int n = i + side * j;
      if (i + 1 < side) edges.push_back({n, n + 1});
      if (j + 1 < side) edges.push_back({n, n + side});
    }
  }
  return Model(side * side, 2, edges);
}

Model chain(int length, int states) {
  std::vector<std::pair<int, int>> edges;
  for (int n = 0; n + 1 < length; ++n) edges.push_back({n, n + 1});
  return Model(length, states, edges);
}

void reportUpdates(benchmark::State& state, long long updatesPerIteration) {
  state.counters["updates/s"] = benchmark::Counter(static_cast<double>(updatesPerIteration),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void runSampler(benchmark::State& state, const Model& m) {
  std::vector<int> sample(static_cast<size_t>(m.nNodes));
  std::vector<double> condProb(static_cast<size_t>(m.maxState));
  std::srand(1);
  for (auto _ : state) {
    quillon::chainDraw(m.nodePot.data(), m.edgePot.data(), m.edgeEnds.data(), m.nStates.data(),
                       m.nodeEdgeStart.data(), m.nodeEdgeList.data(), m.nNodes, m.maxState,
                       m.nEdges(), kSweeps, sample.data(), condProb.data());
    benchmark::DoNotOptimize(sample.data());
    benchmark::ClobberMemory();
  }
  reportUpdates(state, static_cast<long long>(m.nNodes) * kSweeps);
}

void BM_chainDraw_grid2(benchmark::State& state) { runSampler(state, grid(100)); }
void BM_chainDraw_chain5(benchmark::State& state) { runSampler(state, chain(10000, 5)); }

// The generator alone: one rand() per node update of the runs above.
void BM_randPeer(benchmark::State& state) {
  const long long updates = 10000LL * kSweeps;
  std::srand(1);
  for (auto _ : state) {
    int sum = 0;
    for (long long k = 0; k < updates; ++k) sum += std::rand();
    benchmark::DoNotOptimize(sum);
  }
  reportUpdates(state, updates);
}

// The gateway's consistency check on the grid, written 1-based as a caller does.
void BM_checkGraphStructure_grid2(benchmark::State& state) {
  Model m = grid(100);
  for (int& v : m.edgeEnds) ++v;
  for (int& v : m.nodeEdgeStart) ++v;
  for (int& v : m.nodeEdgeList) ++v;
  std::vector<int> listed(2 * static_cast<size_t>(m.nEdges()));
  char message[512];
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillon::checkGraphStructure(
        m.edgeEnds.data(), m.nEdges(), m.nodeEdgeStart.data(), m.nodeEdgeList.data(), m.nNodes,
        listed.data(), message, sizeof message));
  }
  state.counters["nodes/s"] =
      benchmark::Counter(m.nNodes, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_chainDraw_grid2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_chainDraw_chain5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_randPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_checkGraphStructure_grid2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

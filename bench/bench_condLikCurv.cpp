// Instance-node terms per second of the pseudo-likelihood kernel on square
// grids, 5 node and 10 edge features, 100 instances, tied and untied, with
// the curvature and without it (objective and gradients only); beside the
// graph consistency check that the gateway runs before every call.
//
// The untied curvature arrays of the 32 x 32 grid have the full sizes the
// layout requires (edgeEdgeCurv alone is 19840^2 doubles) but only blocks of
// neighbouring edges are ever written; they come from calloc, so that only
// the pages written are backed by memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "condLikCurv.h"
#include "graphChecks.h"

namespace {

const int kInstances = 100;
const int kNodeFeatures = 5;
const int kEdgeFeatures = 10;

struct FreeDeleter {
  void operator()(double* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<double[], FreeDeleter>;

Buffer zeroed(size_t count) {
  return Buffer(static_cast<double*>(std::calloc(count > 0 ? count : 1, sizeof(double))));
}

// A side x side grid, 0-based; each node's right and lower edge numbered
// together, so that the edges of a node lie close in the parameter order.
struct Grid {
  int nNodes = 0, nEdges = 0;
  std::vector<int> edgeEnds, nodeEdgeStart, nodeEdgeList, labels;
  std::vector<double> nodeFeatures, edgeFeatures, nodePot, edgePot;
};

Grid grid(int side) {
  Grid g;
  g.nNodes = side * side;
  std::vector<int> first, second;
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      const int n = c + side * r;
      if (c + 1 < side) first.push_back(n), second.push_back(n + 1);
      if (r + 1 < side) first.push_back(n), second.push_back(n + side);
    }
  }
  g.nEdges = static_cast<int>(first.size());
  g.edgeEnds = first;
  g.edgeEnds.insert(g.edgeEnds.end(), second.begin(), second.end());
  std::vector<std::vector<int>> groups(g.nNodes);
  for (int e = 0; e < g.nEdges; ++e) {
    groups[first[e]].push_back(e);
    groups[second[e]].push_back(e);
  }
  g.nodeEdgeStart.push_back(0);
  for (const std::vector<int>& group : groups) {
    g.nodeEdgeList.insert(g.nodeEdgeList.end(), group.begin(), group.end());
    g.nodeEdgeStart.push_back(static_cast<int>(g.nodeEdgeList.size()));
  }

  std::mt19937 generator(11);
  std::uniform_real_distribution<double> feature(-1.0, 1.0), potential(0.5, 2.0);
  g.labels.resize(static_cast<size_t>(kInstances) * g.nNodes);
  for (int& y : g.labels) y = static_cast<int>(generator() % 2);
  g.nodeFeatures.resize(static_cast<size_t>(kInstances) * kNodeFeatures * g.nNodes);
  g.edgeFeatures.resize(static_cast<size_t>(kInstances) * kEdgeFeatures * g.nEdges);
  g.nodePot.resize(static_cast<size_t>(g.nNodes) * 2 * kInstances);
  g.edgePot.resize(static_cast<size_t>(4) * g.nEdges * kInstances);
  for (double& v : g.nodeFeatures) v = feature(generator);
  for (double& v : g.edgeFeatures) v = feature(generator);
  for (double& v : g.nodePot) v = potential(generator);
  for (double& v : g.edgePot) v = potential(generator);
  return g;
}

// Arguments: grid side, tied, curvature.
void BM_condLikCurv(benchmark::State& state) {
  const Grid g = grid(static_cast<int>(state.range(0)));
  const int tied = static_cast<int>(state.range(1));
  const bool curvature = state.range(2) != 0;
  const size_t nodeParams = tied ? kNodeFeatures : static_cast<size_t>(kNodeFeatures) * g.nNodes;
  const size_t edgeParams = tied ? kEdgeFeatures : static_cast<size_t>(kEdgeFeatures) * g.nEdges;
  Buffer nodeGrad = zeroed(nodeParams), edgeGrad = zeroed(edgeParams);
  Buffer nodeNodeCurv = zeroed(curvature ? nodeParams * nodeParams : 0);
  Buffer edgeEdgeCurv = zeroed(curvature ? edgeParams * edgeParams : 0);
  Buffer edgeNodeCurv = zeroed(curvature ? edgeParams * nodeParams : 0);
  if (!nodeGrad || !edgeGrad || !nodeNodeCurv || !edgeEdgeCurv || !edgeNodeCurv) {
    state.SkipWithError("the curvature arrays do not fit this address space");
    return;
  }
  double objective = 0, condPot[2] = {0, 0};
  std::vector<double> edgeStatDiff(kEdgeFeatures);
  auto call = [&]() {
    quillon::condLikCurv(g.nodeFeatures.data(), g.edgeFeatures.data(), g.labels.data(),
                         g.nodePot.data(), g.edgePot.data(), g.edgeEnds.data(),
                         g.nodeEdgeStart.data(), g.nodeEdgeList.data(), kInstances, kNodeFeatures,
                         g.nNodes, kEdgeFeatures, g.nEdges, tied, curvature, nodeGrad.get(),
                         edgeGrad.get(),
                         curvature ? nodeNodeCurv.get() : nullptr,
                         curvature ? edgeEdgeCurv.get() : nullptr,
                         curvature ? edgeNodeCurv.get() : nullptr, &objective,
                         condPot, edgeStatDiff.data());
  };
  call();  // the first call faults in the pages of the curvature blocks it writes
  for (auto _ : state) {
    call();
    benchmark::DoNotOptimize(objective);
    benchmark::ClobberMemory();
  }
  state.counters["terms/s"] = benchmark::Counter(static_cast<double>(kInstances) * g.nNodes,
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/term"] = benchmark::Counter(
      static_cast<double>(kInstances) * g.nNodes,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_condLikCurv)
    ->ArgNames({"side", "tied", "curv"})
    ->Args({8, 1, 1})
    ->Args({8, 0, 1})
    ->Args({32, 1, 1})
    ->Args({32, 0, 1})
    ->Args({32, 1, 0})
    ->Args({32, 0, 0})
    ->Unit(benchmark::kMillisecond);

// The gateway's graph check (on 1-based copies), once per call.
void BM_graphCheck(benchmark::State& state) {
  const Grid g = grid(static_cast<int>(state.range(0)));
  std::vector<int> edgeEnds(g.edgeEnds), start(g.nodeEdgeStart), list(g.nodeEdgeList);
  for (int& v : edgeEnds) ++v;
  for (int& v : start) ++v;
  for (int& v : list) ++v;
  std::vector<int> listed(2 * static_cast<size_t>(g.nEdges));
  char message[512];
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillon::checkGraphStructure(edgeEnds.data(), g.nEdges, start.data(),
                                                          list.data(), g.nNodes, listed.data(),
                                                          message, sizeof message));
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(g.nNodes),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_graphCheck)->ArgName("side")->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

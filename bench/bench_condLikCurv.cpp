// Time per instance-node term of the pseudo-likelihood kernel on square
// grids (8 x 8, whose data sit in cache, and 32 x 32), 5 node and 10 edge
// features, 100 instances, tied and untied, without the curvature (objective
// and gradients only, the form the Octave peer computes; in the two sweeps
// the gateway runs, with term weights, and in the single sweep without them)
// and with it. Beside them on the 32 x 32 grid, per term of the same call:
//   layout copy  a copy of both feature arrays into an instance-contiguous
//                layout (the features of one instance together), the price of
//                a gateway that would hand the kernel its reads in order;
//   checks       the graph consistency check that the gateway runs first;
//   index copies the gateway's 0-based copies of labels, edgeEnds,
//                nodeEdgeStart and nodeEdgeList, which it reads in place of
//                the caller's.
//
// The untied curvature arrays of the 32 x 32 grid have the full sizes the
// layout requires (edgeEdgeCurv alone is 19840^2 doubles) but only blocks of
// neighbouring edges are ever written; they come from calloc, so that only
// the pages written are backed by memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "condLikCurv.h"
#include "graphChecks.h"
#include "indexCopies.h"
#include "rounds.h"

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

void reportPerTerm(benchmark::State& state, const Grid& g) {
  quillon::bench::reportPerUnit(state, static_cast<double>(kInstances) * g.nNodes);
}

void runKernel(benchmark::State& state, const Grid& g, int tied, bool curvature, bool twoSweeps) {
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
  const quillon::condLik::Problem problem{kInstances,
                                          kNodeFeatures,
                                          g.nNodes,
                                          kEdgeFeatures,
                                          g.nEdges,
                                          g.edgeEnds.data(),
                                          g.nodeEdgeStart.data(),
                                          g.nodeEdgeList.data(),
                                          g.nodeFeatures.data(),
                                          g.edgeFeatures.data(),
                                          g.labels.data(),
                                          g.nodePot.data(),
                                          g.edgePot.data(),
                                          tied};
  quillon::condLik::Sums sums{0.0,
                              nodeGrad.get(),
                              edgeGrad.get(),
                              curvature,
                              curvature ? nodeNodeCurv.get() : nullptr,
                              curvature ? edgeEdgeCurv.get() : nullptr,
                              curvature ? edgeNodeCurv.get() : nullptr};
  // The workspace of the call without curvature, so that the single sweep
  // can be timed on the same call with the term weights left out.
  const quillon::condLik::WorkspaceSize size = quillon::condLik::workspaceSize(problem, false);
  double condPot[2] = {0, 0};
  std::vector<double> edgeStatDiff(kEdgeFeatures);
  std::vector<double> termWeights(size.termWeights);
  const quillon::condLik::Workspace workspace{condPot, edgeStatDiff.data(), termWeights.data(),
                                              twoSweeps ? size.termWeightRows : 0};
  double& objective = sums.objective;
  auto call = [&]() { quillon::condLikCurv(problem, sums, workspace); };
  call();  // the first call faults in the pages of the curvature blocks it writes
  for (auto _ : state) {
    call();
    benchmark::DoNotOptimize(objective);
    benchmark::ClobberMemory();
  }
  reportPerTerm(state, g);
}

// features (nInstances x count, instance fastest) into count x nInstances, in
// blocks of 16 columns: 16 read streams, and two cache lines written per row.
void transposeInto(const std::vector<double>& features, int count, double* out) {
  const int block = 16;
  for (int c0 = 0; c0 < count; c0 += block) {
    const int c1 = c0 + block < count ? c0 + block : count;
    for (int i = 0; i < kInstances; ++i) {
      for (int c = c0; c < c1; ++c) {
        out[static_cast<size_t>(i) * count + c] = features[i + static_cast<size_t>(kInstances) * c];
      }
    }
  }
}

void runLayoutCopy(benchmark::State& state, const Grid& g) {
  const int nodeCount = kNodeFeatures * g.nNodes;
  const int edgeCount = kEdgeFeatures * g.nEdges;
  std::vector<double> nodeCopy(g.nodeFeatures.size()), edgeCopy(g.edgeFeatures.size());
  for (auto _ : state) {
    transposeInto(g.nodeFeatures, nodeCount, nodeCopy.data());
    transposeInto(g.edgeFeatures, edgeCount, edgeCopy.data());
    benchmark::DoNotOptimize(nodeCopy.data());
    benchmark::DoNotOptimize(edgeCopy.data());
    benchmark::ClobberMemory();
  }
  reportPerTerm(state, g);
}

// The gateway's graph check, on 1-based copies.
void runChecks(benchmark::State& state, const Grid& g) {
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
  reportPerTerm(state, g);
}

std::vector<quillon::bench::Row> rows() {
  std::vector<quillon::bench::Row> rows;
  for (int side : {32, 8}) {
    const auto g = std::make_shared<const Grid>(grid(side));
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    for (int tied : {1, 0}) {
      quillon::bench::Row row{
          "condLikCurv/" + size + "/tied=" + std::to_string(tied),
          {{"no curvature", [=](benchmark::State& s) { runKernel(s, *g, tied, false, true); }},
           {"with curvature", [=](benchmark::State& s) { runKernel(s, *g, tied, true, false); }},
           {"no curvature in one sweep",
            [=](benchmark::State& s) { runKernel(s, *g, tied, false, false); }}}};
      if (side == 32) {
        row.contenders.push_back(
            {"layout copy", [=](benchmark::State& s) { runLayoutCopy(s, *g); }});
        row.contenders.push_back({"checks", [=](benchmark::State& s) { runChecks(s, *g); }});
        using quillon::bench::oneBased;
        const auto indices = std::make_shared<const std::vector<std::vector<int>>>(
            std::vector<std::vector<int>>{oneBased(g->labels), oneBased(g->edgeEnds),
                                          oneBased(g->nodeEdgeStart), oneBased(g->nodeEdgeList)});
        row.contenders.push_back({"index copies", [=](benchmark::State& s) {
                                    quillon::bench::runIndexCopies(
                                        s, *indices, static_cast<double>(kInstances) * g->nNodes);
                                  }});
      }
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return quillon::bench::runMain(argc, argv, rows()); }

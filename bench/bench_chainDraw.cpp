// Node updates of the sampler on 2-state square grids and 5-state chains of
// 1e2 to 1e6 nodes, each beside its floor: one rand() call per node update,
// the generator the sampler draws from. "chainDraw" is the path that
// Quillon_chainDraw runs (chainDrawFrom with its neighbour workspace); on the
// grids also "no workspace", the chainDraw entry, which reads edgeEnds in
// the sweeps. The grids are numbered two ways: "grid", each node's edges to
// its lower and its right neighbour one after the other (edges 2n and
// 2n + 1), and "grid-columns", as quillon_graph('grid', ...) numbers them
// (all vertical edges, then all horizontal ones, column by column). Every call makes at least 1e6
// updates (at least 10 sweeps), so that the start, one rand() per node, is
// at most a tenth of the draws; the 1e4-node models make 100 sweeps, as the
// Octave benchmark does. Beside the 1e4-node models also:
//   start   a call with no sweeps on 1e5 nodes without edges, per node: one
//           rand() each, as the Octave benchmark measures the generator's
//           floor inside Octave;
//   checks  the graph consistency check that the gateway runs before every
//           call, per node;
//   index copies  the gateway's 0-based copies of edgeEnds, nodeEdgeStart
//           and nodeEdgeList, which the sampler reads in place of the
//           caller's, per node update of the call.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chainDraw.h"
#include "graphChecks.h"
#include "indexCopies.h"
#include "rounds.h"

namespace {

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

// The toolkit's grid: node (r, c) is r + side*c; the vertical edges
// (r, c)-(r+1, c) column by column, then the horizontal ones (r, c)-(r, c+1).
Model gridByColumns(int side) {
  std::vector<std::pair<int, int>> edges;
  for (int c = 0; c < side; ++c) {
    for (int r = 0; r + 1 < side; ++r) edges.push_back({r + side * c, r + 1 + side * c});
  }
  for (int c = 0; c + 1 < side; ++c) {
    for (int r = 0; r < side; ++r) edges.push_back({r + side * c, r + side * (c + 1)});
  }
  return Model(side * side, 2, edges);
}

Model chain(int length, int states) {
  std::vector<std::pair<int, int>> edges;
  for (int n = 0; n + 1 < length; ++n) edges.push_back({n, n + 1});
  return Model(length, states, edges);
}

using quillon::bench::Contender;
using quillon::bench::Row;

int sweepsFor(int nNodes) { return std::max(10, 1000000 / std::max(nNodes, 1)); }

// With the neighbour workspace as the extension runs it, or the chainDraw
// entry without it.
void runSampler(benchmark::State& state, const Model& m, int nSweeps, bool withWorkspace = true) {
  std::vector<int> sample(static_cast<size_t>(m.nNodes));
  std::vector<double> condProb(static_cast<size_t>(m.maxState));
  std::vector<int> neighbours(quillon::chainNeighbourEntries(m.nEdges()));
  for (auto _ : state) {
    if (withWorkspace) {
      quillon::chainDrawFrom(m.nodePot.data(), m.edgePot.data(), m.edgeEnds.data(),
                             m.nStates.data(), m.nodeEdgeStart.data(), m.nodeEdgeList.data(),
                             nullptr, m.nNodes, m.maxState, m.nEdges(), nSweeps, sample.data(),
                             condProb.data(), neighbours.data());
    } else {
      quillon::chainDraw(m.nodePot.data(), m.edgePot.data(), m.edgeEnds.data(), m.nStates.data(),
                         m.nodeEdgeStart.data(), m.nodeEdgeList.data(), m.nNodes, m.maxState,
                         m.nEdges(), nSweeps, sample.data(), condProb.data());
    }
    benchmark::DoNotOptimize(sample.data());
    benchmark::ClobberMemory();
  }
  // Per node update; a call without sweeps (the start alone) per node.
  quillon::bench::reportPerUnit(state, static_cast<double>(m.nNodes) * std::max(nSweeps, 1));
}

// The generator alone: `calls` rand() calls.
void runRand(benchmark::State& state, long long calls) {
  for (auto _ : state) {
    int sum = 0;
    for (long long k = 0; k < calls; ++k) sum += std::rand();
    benchmark::DoNotOptimize(sum);
  }
  quillon::bench::reportPerUnit(state, static_cast<double>(calls));
}

// The gateway's consistency check, on the model written 1-based as a caller does.
void runChecks(benchmark::State& state, Model m) {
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
  quillon::bench::reportPerUnit(state, m.nNodes);
}

// The models are shared by the contenders that run on them (the largest
// holds 200 MB of edge potentials).
Row samplerRow(const std::string& id, Model model, bool withStartAndChecks, bool withoutWorkspace) {
  const auto m = std::make_shared<const Model>(std::move(model));
  const int nSweeps = sweepsFor(m->nNodes);
  const long long updates = static_cast<long long>(m->nNodes) * nSweeps;
  Row row{id,
          {{"chainDraw", [=](benchmark::State& s) { runSampler(s, *m, nSweeps); }},
           {"rand()", [=](benchmark::State& s) { runRand(s, updates); }}}};
  if (withoutWorkspace) {
    row.contenders.push_back(
        {"no workspace", [=](benchmark::State& s) { runSampler(s, *m, nSweeps, false); }});
  }
  if (withStartAndChecks) {
    const auto edgeless =
        std::make_shared<const Model>(100000, 1, std::vector<std::pair<int, int>>{});
    row.contenders.push_back({"start", [=](benchmark::State& s) { runSampler(s, *edgeless, 0); }});
    row.contenders.push_back({"checks", [=](benchmark::State& s) { runChecks(s, *m); }});
    // Per node update of the call, as the sampler: the share of a call.
    using quillon::bench::oneBased;
    const auto indices =
        std::make_shared<const std::vector<std::vector<int>>>(std::vector<std::vector<int>>{
            oneBased(m->edgeEnds), oneBased(m->nodeEdgeStart), oneBased(m->nodeEdgeList)});
    row.contenders.push_back({"index copies", [=](benchmark::State& s) {
                                quillon::bench::runIndexCopies(s, *indices,
                                                               static_cast<double>(updates));
                              }});
  }
  return row;
}

std::vector<Row> rows() {
  std::vector<Row> rows;
  for (int side : {10, 32, 100, 316, 1000}) {
    rows.push_back(samplerRow("chainDraw/2-states-grid/nodes=" + std::to_string(side * side),
                              grid(side), side == 100, side >= 100));
  }
  for (int side : {100, 316, 1000}) {
    rows.push_back(
        samplerRow("chainDraw/2-states-grid-columns/nodes=" + std::to_string(side * side),
                   gridByColumns(side), false, true));
  }
  for (int length : {100, 1000, 10000, 100000, 1000000}) {
    rows.push_back(samplerRow("chainDraw/5-states-chain/nodes=" + std::to_string(length),
                              chain(length, 5), length == 10000, false));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return quillon::bench::runMain(argc, argv, rows()); }

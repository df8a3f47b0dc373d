// The pseudo-likelihood from the parameters on a 32 x 32 grid, 800
// instances, 5 node and 10 edge features, tied and untied: the kernel per
// term (an instance and a node) on one thread beside the floor, a streaming
// read of the features, and beside a read of them in the kernel's order; the objective and gradient
// on 1 to 15 threads; and untied the call with the sparse curvature beside the one without, with
// the bytes each takes (workspace and results; printed once per row on stderr).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "paramLikCurv.h"
#include "rounds.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

const int kInstances = 800;
const int kNodeFeatures = 5;
const int kEdgeFeatures = 10;
const int kSide = 32;

struct Grid {
  int nInstances = kInstances;
  int nNodes = 0, nEdges = 0;
  std::vector<int> edgeEnds, nodeEdgeStart, nodeEdgeList, labels;
  std::vector<double> nodeFeatures, edgeFeatures;
};

Grid grid(int side, int nInstances = kInstances) {
  Grid g;
  g.nInstances = nInstances;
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
  std::uniform_real_distribution<double> feature(-1.0, 1.0);
  g.labels.resize(static_cast<size_t>(g.nInstances) * g.nNodes);
  for (int& y : g.labels) y = static_cast<int>(generator() % 2);
  g.nodeFeatures.resize(static_cast<size_t>(g.nInstances) * kNodeFeatures * g.nNodes);
  g.edgeFeatures.resize(static_cast<size_t>(g.nInstances) * kEdgeFeatures * g.nEdges);
  for (double& v : g.nodeFeatures) v = feature(generator);
  for (double& v : g.edgeFeatures) v = feature(generator);
  return g;
}

double terms(const Grid& g) { return static_cast<double>(g.nInstances) * g.nNodes; }

// One call's workspace and results, as the gateway takes them.
struct Call {
  quillon::paramLik::Problem problem;
  quillon::paramLik::Workspace ws;
  std::vector<double> theta, blockSums, termWeights, nodeCurvature, lanes, gradient, dense, values;
  std::vector<size_t> nodeCurvatureStart, columnStart, rowIndex;
  std::vector<int> sortedEdges, edgeSlots;
  quillon::paramLik::Sums sums;
  size_t bytes = 0;  // workspace and results
};

std::unique_ptr<Call> prepare(const Grid& g, int tied, bool curvature, int threads) {
  auto c = std::make_unique<Call>();
  const size_t params = tied ? kNodeFeatures + kEdgeFeatures
                             : static_cast<size_t>(kNodeFeatures) * g.nNodes +
                                   static_cast<size_t>(kEdgeFeatures) * g.nEdges;
  c->theta.resize(params);
  for (size_t k = 0; k < params; ++k) c->theta[k] = 0.3 * std::sin(0.1 * k);
  c->problem = {g.nInstances,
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
                c->theta.data(),
                tied};
  const auto size = quillon::paramLik::workspaceSize(c->problem, curvature, threads);
  c->blockSums.resize(size.blockSums);
  c->termWeights.resize(size.termWeights);
  c->nodeCurvature.resize(size.nodeCurvature);
  c->lanes.resize(size.lanes);
  c->nodeCurvatureStart.resize(size.nodeCurvatureStart);
  c->sortedEdges.resize(size.sortedEdges);
  c->edgeSlots.resize(size.edgeSlots);
  c->ws = {c->blockSums.data(),
           size.blockSlots,
           c->termWeights.data(),
           c->nodeCurvature.data(),
           c->nodeCurvatureStart.data(),
           c->lanes.data(),
           c->sortedEdges.data(),
           c->edgeSlots.data(),
           threads};
  c->gradient.resize(params);
  size_t entries = 0;
  if (curvature && tied) c->dense.resize(params * params);
  if (curvature && !tied) {
    entries = quillon::paramLik::curvatureEntries(c->problem, c->ws);
    c->columnStart.resize(params + 1);
    c->rowIndex.resize(entries);
    c->values.resize(entries);
  }
  c->sums = {0.0,
             c->gradient.data(),
             curvature,
             c->dense.data(),
             c->columnStart.data(),
             c->rowIndex.data(),
             c->values.data()};
  c->bytes = 8 * (size.blockSums + size.termWeights + size.nodeCurvature + size.lanes +
                  size.nodeCurvatureStart + params + c->dense.size() + 2 * entries +
                  (curvature && !tied ? params + 1 : 0)) +
             4 * (size.sortedEdges + size.edgeSlots);
  return c;
}

// The features copied to memory the system is asked to back by 2 MB pages
// (Linux, transparent huge pages on request): the kernel's strided runs then
// stay within a few pages, where on 4 KB pages each run is a page of its own.
struct HugeCopy {
  double* data = nullptr;
  size_t bytes = 0;
  HugeCopy(const std::vector<double>& v) {
#if defined(__linux__)
    const size_t page = size_t(2) << 20;
    bytes = (v.size() * sizeof(double) + page - 1) / page * page;
    void* p = std::aligned_alloc(page, bytes);
    if (p == nullptr) return;
    madvise(p, bytes, MADV_HUGEPAGE);
    std::memcpy(p, v.data(), v.size() * sizeof(double));
    data = static_cast<double*>(p);
#else
    (void)v;
#endif
  }
  ~HugeCopy() { std::free(data); }
  HugeCopy(const HugeCopy&) = delete;
  HugeCopy& operator=(const HugeCopy&) = delete;
};

void runKernelOnHugePages(benchmark::State& state, const Grid& g, int tied) {
  std::unique_ptr<Call> c = prepare(g, tied, false, 1);
  HugeCopy x(g.nodeFeatures), z(g.edgeFeatures);
  if (x.data == nullptr || z.data == nullptr) {
    state.SkipWithError("no aligned memory for the copies");
    return;
  }
  c->problem.nodeFeatures = x.data;
  c->problem.edgeFeatures = z.data;
  quillon::paramLikCurv(c->problem, c->sums, c->ws);
  for (auto _ : state) {
    quillon::paramLikCurv(c->problem, c->sums, c->ws);
    benchmark::DoNotOptimize(c->sums.objective);
    benchmark::ClobberMemory();
  }
  quillon::bench::reportPerUnit(state, terms(g));
}

void runKernel(benchmark::State& state, const Grid& g, int tied, bool curvature, int threads) {
  std::unique_ptr<Call> c = prepare(g, tied, curvature, threads);
  quillon::paramLikCurv(c->problem, c->sums, c->ws);  // pages faulted in
  for (auto _ : state) {
    quillon::paramLikCurv(c->problem, c->sums, c->ws);
    benchmark::DoNotOptimize(c->sums.objective);
    benchmark::ClobberMemory();
  }
  state.counters["MB"] = static_cast<double>(c->bytes) / 1e6;
  quillon::bench::reportPerUnit(state, terms(g));
}

// The floor: every feature read once, in memory order, in four sums.
void runStreamingRead(benchmark::State& state, const Grid& g) {
  for (auto _ : state) {
    double s[4] = {0, 0, 0, 0};
    for (const std::vector<double>* v : {&g.nodeFeatures, &g.edgeFeatures}) {
      const double* p = v->data();
      const size_t n = v->size();
      for (size_t k = 0; k + 4 <= n; k += 4) {
        s[0] += p[k], s[1] += p[k + 1], s[2] += p[k + 2], s[3] += p[k + 3];
      }
    }
    benchmark::DoNotOptimize(s);
  }
  quillon::bench::reportPerUnit(state, terms(g));
}

// The read pattern of the kernel alone: every feature read once, block by
// block of kBlockInstances, each node's own runs and then those of its edges
// to higher nodes (the order of the kernel's first reads), in four sums.
void runBlockOrderRead(benchmark::State& state, const Grid& g) {
  const size_t ni = static_cast<size_t>(g.nInstances);
  const size_t B = quillon::paramLik::kBlockInstances;
  const size_t ne = static_cast<size_t>(g.nEdges);
  for (auto _ : state) {
    double s[4] = {0, 0, 0, 0};
    const auto run = [&](const double* p, size_t L) {
      for (size_t l = 0; l + 4 <= L; l += 4) {
        s[0] += p[l], s[1] += p[l + 1], s[2] += p[l + 2], s[3] += p[l + 3];
      }
    };
    for (size_t i0 = 0; i0 < ni; i0 += B) {
      const size_t L = std::min(B, ni - i0);
      for (int n = 0; n < g.nNodes; ++n) {
        const size_t un = static_cast<size_t>(n);
        for (size_t f = 0; f < kNodeFeatures; ++f) {
          run(g.nodeFeatures.data() + i0 + ni * (f + kNodeFeatures * un), L);
        }
        for (int j = g.nodeEdgeStart[n]; j < g.nodeEdgeStart[n + 1]; ++j) {
          const size_t e = static_cast<size_t>(g.nodeEdgeList[j]);
          const int other = g.edgeEnds[e] == n ? g.edgeEnds[ne + e] : g.edgeEnds[e];
          if (other < n) continue;
          for (size_t k = 0; k < kEdgeFeatures; ++k) {
            run(g.edgeFeatures.data() + i0 + ni * (k + kEdgeFeatures * e), L);
          }
        }
      }
    }
    benchmark::DoNotOptimize(s);
  }
  quillon::bench::reportPerUnit(state, terms(g));
}

std::vector<quillon::bench::Row> rows() {
  const auto g = std::make_shared<const Grid>(grid(kSide));
  const std::string size =
      std::to_string(kSide) + "x" + std::to_string(kSide) + "/" + std::to_string(kInstances);
  std::vector<quillon::bench::Row> rows;
  for (int tied : {1, 0}) {
    const std::string layout = tied ? "tied" : "untied";
    rows.push_back(
        {"paramLikCurv/" + size + "/" + layout + "/floor",
         {{"kernel [f,g] 1 thread", [=](benchmark::State& s) { runKernel(s, *g, tied, false, 1); }},
          {"streaming read", [=](benchmark::State& s) { runStreamingRead(s, *g); }},
          {"read in block order", [=](benchmark::State& s) { runBlockOrderRead(s, *g); }},
          {"kernel [f,g] 1 thread, features on 2 MB pages",
           [=](benchmark::State& s) { runKernelOnHugePages(s, *g, tied); }}}});
    quillon::bench::Row threads{"paramLikCurv/" + size + "/" + layout + "/threads", {}};
    for (int t : {1, 2, 4, 8, 12, 15}) {
      threads.contenders.push_back(
          {"[f,g] " + std::to_string(t) + " threads",
           [=](benchmark::State& s) { runKernel(s, *g, tied, false, t); }});
    }
    rows.push_back(threads);
    // The same kernel on an 8 x 8 grid of 32 instances, whose 0.4 MB of
    // features stay in the core's cache: what the arithmetic alone costs.
    const auto small = std::make_shared<const Grid>(grid(8, 32));
    rows.push_back(
        {"paramLikCurv/8x8/32/" + layout + "/in cache",
         {{"kernel [f,g] 1 thread",
           [=](benchmark::State& s) { runKernel(s, *small, tied, false, 1); }},
          {"streaming read", [=](benchmark::State& s) { runStreamingRead(s, *small); }}}});
    for (int t : {1, 15}) {
      rows.push_back(
          {"paramLikCurv/" + size + "/" + layout + "/curvature/" + std::to_string(t) + "threads",
           {{"[f,g]", [=](benchmark::State& s) { runKernel(s, *g, tied, false, t); }},
            {"[f,g,H]", [=](benchmark::State& s) { runKernel(s, *g, tied, true, t); }}}});
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return quillon::bench::runMain(argc, argv, rows()); }

#include "chainDraw.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

#include "chainDrawInternal.h"

namespace quillon {

namespace {

// r / (RAND_MAX + 1): in [0, 1), on the scale of the platform's generator.
double uniformDraw() { return static_cast<double>(std::rand()) / (RAND_MAX + 1.0); }

// Every node starts in state r mod nStates[n], one r per node.
void drawInitialState(const int* nStates, int nNodes, int* sample) {
  for (int n = 0; n < nNodes; ++n) sample[n] = std::rand() % nStates[n];
}

// The position of edge e's potential with node n's state s = 0 (`base`) and
// the step from state s to s+1 (`stride`), given the current state of the
// neighbour: node n as the first end reads the column (s, sample[b]) with
// step 1, node n as the second end the row (sample[a], s) with step maxState.
// Both choices are selects, so the direction costs no branch.
struct EdgeSlice {
  const double* base;
  size_t stride;
};

inline EdgeSlice edgeSlice(const double* edgePot, const int* edgeEnds, const int* sample, size_t m,
                           int nEdges, int n, int e) {
  const int a = edgeEnds[e];
  const int b = edgeEnds[nEdges + e];
  const bool first = a == n;
  const size_t offset = first ? m * static_cast<size_t>(sample[b]) : static_cast<size_t>(sample[a]);
  return {edgePot + m * m * static_cast<size_t>(e) + offset, first ? size_t{1} : m};
}

// condProb[0..k-1] = the potential of each state of node n given the current
// states of its neighbours: its node potential times, for every edge in its
// group in list order, the edge potential with the neighbour's end held fixed.
void conditionalPotentials(const double* nodePot, const double* edgePot, const int* edgeEnds,
                           const int* nodeEdgeStart, const int* nodeEdgeList, const int* sample,
                           size_t rows, size_t m, int nEdges, int n, int k, double* condProb) {
  for (int s = 0; s < k; ++s) condProb[s] = nodePot[static_cast<size_t>(n) + rows * s];
  for (int j = nodeEdgeStart[n]; j < nodeEdgeStart[n + 1]; ++j) {
    const EdgeSlice slice = edgeSlice(edgePot, edgeEnds, sample, m, nEdges, n, nodeEdgeList[j]);
    for (int s = 0; s < k; ++s) condProb[s] *= slice.base[slice.stride * s];
  }
}

// Divides by the total, summed from state 0 upwards.
void normalise(int k, double* condProb) {
  double total = 0;
  for (int s = 0; s < k; ++s) total += condProb[s];
  for (int s = 0; s < k; ++s) condProb[s] /= total;
}

// f(0), f(1), ..., f(K-1), in this order, written out by the compiler at any
// optimisation level, so that arrays indexed by the state live in registers.
template <typename F, int... S>
inline void forEachOf(F&& f, std::integer_sequence<int, S...>) {
  (f(S), ...);
}

template <int K, typename F>
inline void forEachState(F&& f) {
  forEachOf(f, std::make_integer_sequence<int, K>{});
}

// One update of a node with K states, the arithmetic of the general path
// with every value in registers: the products in list order, the total
// summed from state 0, each probability divided by it (the K divisions
// independent of one another), the running sum compared with the draw, and
// the first state above it taken by selects instead of a data-dependent
// branch. The update is a dependent chain (node n's potentials need the new
// states of the nodes before it), so uniformDraw is drawn by the caller
// before the potentials are read and the generator's time overlaps with the
// chain.
//
// The general path starts the total and the running sum from 0. Starting
// them from their first term instead gives the same state for every input:
// 0 + x is x for every x but -0, and a -0 in place of +0 changes no
// comparison; the one sum it can change is a total of zeros, +0 against -0,
// and then every probability is 0/0, a NaN, either way.
template <int K>
int drawFixedStates(const double* nodePot, const double* edgePot, const int* edgeEnds,
                    const int* nodeEdgeStart, const int* nodeEdgeList, const int* sample,
                    size_t rows, size_t m, int nEdges, int n, double uniformDraw) {
  double c[K];
  forEachState<K>([&](int s) { c[s] = nodePot[static_cast<size_t>(n) + rows * s]; });
  for (int j = nodeEdgeStart[n]; j < nodeEdgeStart[n + 1]; ++j) {
    const EdgeSlice slice = edgeSlice(edgePot, edgeEnds, sample, m, nEdges, n, nodeEdgeList[j]);
    forEachState<K>([&](int s) { c[s] *= slice.base[slice.stride * s]; });
  }
  double total = c[0];
  forEachState<K - 1>([&](int s) { total += c[s + 1]; });
  double p[K];
  forEachState<K>([&](int s) { p[s] = c[s] / total; });
  bool above[K];
  double running = 0;
  forEachState<K>([&](int s) {
    running = s == 0 ? p[0] : running + p[s];
    above[s] = running > uniformDraw;
  });
  // The first state above the draw: selects from the last state down.
  int state = sample[n];
  forEachState<K>([&](int s) { state = above[K - 1 - s] ? K - 1 - s : state; });
  return state;
}

// The state counts with a register path.
bool hasFixedPath(int k) { return k >= 2 && k <= 5; }

int drawFixedPath(const double* nodePot, const double* edgePot, const int* edgeEnds,
                  const int* nodeEdgeStart, const int* nodeEdgeList, const int* sample, size_t rows,
                  size_t m, int nEdges, int n, int k, double uniformDraw) {
  switch (k) {
    case 2:
      return drawFixedStates<2>(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample,
                                rows, m, nEdges, n, uniformDraw);
    case 3:
      return drawFixedStates<3>(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample,
                                rows, m, nEdges, n, uniformDraw);
    case 4:
      return drawFixedStates<4>(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample,
                                rows, m, nEdges, n, uniformDraw);
    default:
      return drawFixedStates<5>(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample,
                                rows, m, nEdges, n, uniformDraw);
  }
}

void toOneBased(int nNodes, int* sample) {
  for (int n = 0; n < nNodes; ++n) sample[n] += 1;
}

}  // namespace

namespace internal {

int drawState(const double* condProb, int k, double uniformDraw, int current) {
  double running = 0;
  for (int s = 0; s < k; ++s) {
    running += condProb[s];
    if (running > uniformDraw) return s;
  }
  return current;
}

}  // namespace internal

void chainDraw(const double* nodePot, const double* edgePot, const int* edgeEnds,
               const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList, int nNodes,
               int maxState, int nEdges, int nSweeps, int* sample, double* condProb) {
  drawInitialState(nStates, nNodes, sample);
  const size_t rows = static_cast<size_t>(nNodes);
  const size_t m = static_cast<size_t>(maxState);
  for (int sweep = 0; sweep < nSweeps; ++sweep) {
    for (int n = 0; n < nNodes; ++n) {
      const int k = nStates[n];
      if (hasFixedPath(k)) {
        sample[n] = drawFixedPath(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample,
                                  rows, m, nEdges, n, k, uniformDraw());
        continue;
      }
      conditionalPotentials(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample, rows,
                            m, nEdges, n, k, condProb);
      normalise(k, condProb);
      sample[n] = internal::drawState(condProb, k, uniformDraw(), sample[n]);
    }
  }
  toOneBased(nNodes, sample);
}

}  // namespace quillon

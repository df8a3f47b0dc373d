#include "chainDraw.h"

#include <cstddef>
#include <cstdlib>
#include <type_traits>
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

// The caller's 1-based start as the 0-based working state; start may be
// sample itself.
void takeStart(const int* start, int nNodes, int* sample) {
  for (int n = 0; n < nNodes; ++n) sample[n] = start[n] - 1;
}

// The graph as the sweeps read it. With codes (internal::fillNeighbourCodes)
// an edge's neighbour and direction take one read, in the order of
// nodeEdgeList; without them they follow from the two ends in edgeEnds,
// the same value from two reads at the edge's own places.
struct Graph {
  const int* edgeEnds;
  const int* nodeEdgeStart;
  const int* nodeEdgeList;
  const int* codes;
  int nEdges;
};

template <bool kCoded>
inline int neighbourCode(const Graph& g, int n, int j, int e) {
  if (kCoded) return g.codes[j];
  const int a = g.edgeEnds[e];
  return a == n ? g.edgeEnds[g.nEdges + e] : ~a;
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

inline EdgeSlice edgeSlice(const double* edgePot, const int* sample, size_t m, int e, int code) {
  const bool first = code >= 0;
  const size_t neighbourState = static_cast<size_t>(sample[first ? code : ~code]);
  const size_t offset = first ? m * neighbourState : neighbourState;
  return {edgePot + m * m * static_cast<size_t>(e) + offset, first ? size_t{1} : m};
}

// Prefetches. rand() takes a lock, a full memory barrier on x86: none of an
// update's reads starts before its draw has finished, so the out-of-order
// core cannot run ahead into the next updates and every read that leaves
// the caches waits in full. On a grid of 10^4 nodes the model sits in the
// second-level cache; on 10^5 and 10^6 nodes it does not, and the update
// drifted to 2-5 times its cost there. Reads in list order (the potentials
// of the nodes, the index arrays, the neighbour codes) are streams that the
// hardware fetches ahead by itself; the edge blocks and the neighbours'
// states are not, as a node's edges and neighbours lie far apart in a
// grid. The sweeps therefore ask for those of the update kAhead nodes on;
// prefetches are not held back by the barrier. 16 updates are a few
// hundred nanoseconds, longer than a read from memory and short enough for
// the lines to stay in the first-level cache. Asking for the streams as
// well cost more than it saved.
//
// Where the model fits the caches the prefetches only cost (about a tenth
// of an update), so the sweeps ask for lines only with potentials past
// kPrefetchBytes.
constexpr int kAhead = 16;
constexpr double kPrefetchBytes = 4.0 * 1024 * 1024;

inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// The node `ahead` places after n in the sweep order, into the next sweep
// past the last node; -1 on graphs too small for it.
inline int nodeAhead(int n, int ahead, int nNodes) {
  int q = n + ahead;
  if (q >= nNodes) q -= nNodes;
  return q < nNodes ? q : -1;
}

// condProb[0..k-1] = the potential of each state of node n given the current
// states of its neighbours: its node potential times, for every edge in its
// group in list order, the edge potential with the neighbour's end held fixed.
template <bool kCoded>
void conditionalPotentials(const double* nodePot, const double* edgePot, const Graph& g,
                           const int* sample, size_t rows, size_t m, int n, int k,
                           double* condProb) {
  for (int s = 0; s < k; ++s) condProb[s] = nodePot[static_cast<size_t>(n) + rows * s];
  for (int j = g.nodeEdgeStart[n]; j < g.nodeEdgeStart[n + 1]; ++j) {
    const int e = g.nodeEdgeList[j];
    const EdgeSlice slice = edgeSlice(edgePot, sample, m, e, neighbourCode<kCoded>(g, n, j, e));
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
template <int K, bool kCoded>
int drawFixedStates(const double* nodePot, const double* edgePot, const Graph& g, const int* sample,
                    size_t rows, size_t m, int n, double uniformDraw) {
  double c[K];
  forEachState<K>([&](int s) { c[s] = nodePot[static_cast<size_t>(n) + rows * s]; });
  for (int j = g.nodeEdgeStart[n]; j < g.nodeEdgeStart[n + 1]; ++j) {
    const int e = g.nodeEdgeList[j];
    const EdgeSlice slice = edgeSlice(edgePot, sample, m, e, neighbourCode<kCoded>(g, n, j, e));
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

template <bool kCoded>
int drawFixedPath(const double* nodePot, const double* edgePot, const Graph& g, const int* sample,
                  size_t rows, size_t m, int n, int k, double uniformDraw) {
  switch (k) {
    case 2:
      return drawFixedStates<2, kCoded>(nodePot, edgePot, g, sample, rows, m, n, uniformDraw);
    case 3:
      return drawFixedStates<3, kCoded>(nodePot, edgePot, g, sample, rows, m, n, uniformDraw);
    case 4:
      return drawFixedStates<4, kCoded>(nodePot, edgePot, g, sample, rows, m, n, uniformDraw);
    default:
      return drawFixedStates<5, kCoded>(nodePot, edgePot, g, sample, rows, m, n, uniformDraw);
  }
}

template <bool kCoded, bool kPrefetch>
void runSweeps(const double* nodePot, const double* edgePot, const int* nStates, const Graph g,
               int nNodes, int maxState, int nSweeps, int* sample, double* condProb) {
  const size_t rows = static_cast<size_t>(nNodes);
  const size_t m = static_cast<size_t>(maxState);
  for (int sweep = 0; sweep < nSweeps; ++sweep) {
    for (int n = 0; n < nNodes; ++n) {
      // The prefetches are written out here: as functions of their own,
      // which read and return nothing, the compiler may drop their calls.
      // Every line of every edge block: the update reads one column or row
      // of it, which depends on the neighbour's state by then.
      const int prepared = kPrefetch ? nodeAhead(n, kAhead, nNodes) : -1;
      if (prepared >= 0) {
        for (int j = g.nodeEdgeStart[prepared]; j < g.nodeEdgeStart[prepared + 1]; ++j) {
          const int e = g.nodeEdgeList[j];
          const int code = neighbourCode<kCoded>(g, prepared, j, e);
          const double* block = edgePot + m * m * static_cast<size_t>(e);
          for (size_t k = 0; k < m * m; k += 8) prefetch(block + k);
          prefetch(block + (m * m - 1));
          prefetch(sample + (code >= 0 ? code : ~code));
        }
      }
      const int k = nStates[n];
      if (hasFixedPath(k)) {
        sample[n] =
            drawFixedPath<kCoded>(nodePot, edgePot, g, sample, rows, m, n, k, uniformDraw());
        continue;
      }
      conditionalPotentials<kCoded>(nodePot, edgePot, g, sample, rows, m, n, k, condProb);
      normalise(k, condProb);
      sample[n] = internal::drawState(condProb, k, uniformDraw(), sample[n]);
    }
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

void fillNeighbourCodes(const int* edgeEnds, const int* nodeEdgeStart, const int* nodeEdgeList,
                        int nNodes, int nEdges, int* codes) {
  const Graph g{edgeEnds, nodeEdgeStart, nodeEdgeList, nullptr, nEdges};
  for (int n = 0; n < nNodes; ++n) {
    for (int j = nodeEdgeStart[n]; j < nodeEdgeStart[n + 1]; ++j) {
      codes[j] = neighbourCode<false>(g, n, j, nodeEdgeList[j]);
    }
  }
}

}  // namespace internal

void chainDrawFrom(const double* nodePot, const double* edgePot, const int* edgeEnds,
                   const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList,
                   const int* start, int nNodes, int maxState, int nEdges, int nSweeps, int* sample,
                   double* condProb, int* neighbours) {
  if (start == nullptr) {
    drawInitialState(nStates, nNodes, sample);
  } else {
    takeStart(start, nNodes, sample);
  }
  if (nSweeps > 0 && nNodes > 0) {
    const bool coded = neighbours != nullptr && nEdges > 0;
    if (coded) {
      internal::fillNeighbourCodes(edgeEnds, nodeEdgeStart, nodeEdgeList, nNodes, nEdges,
                                   neighbours);
    }
    const Graph g{edgeEnds, nodeEdgeStart, nodeEdgeList, neighbours, nEdges};
    const double m = maxState;
    const bool large = 8.0 * m * (static_cast<double>(nNodes) + m * nEdges) > kPrefetchBytes;
    auto run = [&](auto coded, auto prefetched) {
      runSweeps<decltype(coded)::value, decltype(prefetched)::value>(
          nodePot, edgePot, nStates, g, nNodes, maxState, nSweeps, sample, condProb);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (coded) {
      large ? run(Yes{}, Yes{}) : run(Yes{}, No{});
    } else {
      large ? run(No{}, Yes{}) : run(No{}, No{});
    }
  }
  toOneBased(nNodes, sample);
}

void chainDraw(const double* nodePot, const double* edgePot, const int* edgeEnds,
               const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList, int nNodes,
               int maxState, int nEdges, int nSweeps, int* sample, double* condProb) {
  chainDrawFrom(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, nodeEdgeList, nullptr, nNodes,
                maxState, nEdges, nSweeps, sample, condProb, nullptr);
}

}  // namespace quillon

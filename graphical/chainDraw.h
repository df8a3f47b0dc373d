// One approximate joint sample of the node states of a pairwise model with
// discrete states: a start, uniformly drawn or given, then systematic-scan
// sweeps of single-site conditional resampling (Gibbs sampling).
//
// Random numbers come from the C library's rand(), the process-wide stream;
// nothing here seeds it.
#ifndef QUILLON_GRAPHICAL_CHAINDRAW_H
#define QUILLON_GRAPHICAL_CHAINDRAW_H

#include <cstddef>

namespace quillon {

// nodePot: nNodes x maxState, (n, s) at n + nNodes*s.
// edgePot: maxState x maxState x nEdges, (s1, s2, e) at s1 + maxState*(s2 + maxState*e),
//   s1 the state of the edge's first end, s2 of its second end.
// edgeEnds: nEdges x 2, 0-based node numbers.
// nStates: nNodes entries, each 1..maxState.
// nodeEdgeStart: nNodes+1 entries, nodeEdgeList: 2*nEdges entries, 0-based.
//   The sweeps alone read edgeEnds, nodeEdgeStart and nodeEdgeList: null
//   will do for them when nSweeps is 0 or less.
// nSweeps: sweeps over all nodes; none when 0 or negative.
// sample (out): nNodes entries, the 1-based state of every node after the last sweep.
// condProb (workspace): the largest nStates entry of doubles (maxState will
//   do); null will do when nSweeps is 0 or less.
// Takes one rand() per node for the start and one per node update.
void chainDraw(const double* nodePot, const double* edgePot, const int* edgeEnds,
               const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList, int nNodes,
               int maxState, int nEdges, int nSweeps, int* sample, double* condProb);

// The ints of chainDrawFrom's `neighbours` workspace: one per entry of
// nodeEdgeList.
inline size_t chainNeighbourEntries(int nEdges) {
  return nEdges > 0 ? 2 * static_cast<size_t>(nEdges) : 0;
}

// chainDraw from a given start, with the sweeps reading the graph through a
// workspace that keeps them at the same cost per update on large graphs.
// Arguments as for chainDraw, and:
// start: null, or nNodes entries, the 1-based state of every node to start
//   from (1..nStates[n]), in the form of `sample`; it may be `sample`
//   itself. Given, no rand() is taken for it, so that a chain of k + m
//   sweeps gives, bit for bit, the sample of m sweeps started from the
//   sample of its first k. Null draws the start as chainDraw does.
// neighbours (workspace): chainNeighbourEntries(nEdges) ints, filled here
//   before the sweeps. Null will do when nSweeps is 0 or less or nEdges is
//   0, and otherwise too: the sweeps then read edgeEnds in its place, the
//   same samples more slowly where the graph leaves the caches.
// Takes one rand() per node for a drawn start and one per node update: the
// values and the samples of chainDraw whenever start is null.
void chainDrawFrom(const double* nodePot, const double* edgePot, const int* edgeEnds,
                   const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList,
                   const int* start, int nNodes, int maxState, int nEdges, int nSweeps, int* sample,
                   double* condProb, int* neighbours);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CHAINDRAW_H

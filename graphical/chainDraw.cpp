#include "chainDraw.h"

#include <cstddef>
#include <cstdlib>

namespace quillon {

namespace {

// r / (RAND_MAX + 1): in [0, 1), on the scale of the platform's generator.
double uniformDraw() { return static_cast<double>(std::rand()) / (RAND_MAX + 1.0); }

// Every node starts in state r mod nStates[n], one r per node.
void drawInitialState(const int* nStates, int nNodes, int* sample) {
  for (int n = 0; n < nNodes; ++n) sample[n] = std::rand() % nStates[n];
}

// condProb[0..k-1] = the potential of each state of node n given the current
// states of its neighbours: its node potential times, for every edge in its
// group, the edge potential with the neighbour's end held fixed.
void conditionalPotentials(const double* nodePot, const double* edgePot, const int* edgeEnds,
                           const int* nodeEdgeStart, const int* nodeEdgeList, const int* sample,
                           int nNodes, int maxState, int nEdges, int n, int k, double* condProb) {
  const size_t rows = static_cast<size_t>(nNodes);
  const size_t m = static_cast<size_t>(maxState);
  for (int s = 0; s < k; ++s) condProb[s] = nodePot[static_cast<size_t>(n) + rows * s];
  for (int j = nodeEdgeStart[n]; j < nodeEdgeStart[n + 1]; ++j) {
    const int e = nodeEdgeList[j];
    const int a = edgeEnds[e];
    const int b = edgeEnds[nEdges + e];
    const double* pot = edgePot + m * m * static_cast<size_t>(e);
    if (a == n) {
      const double* column = pot + m * static_cast<size_t>(sample[b]);  // (s, sample[b])
      for (int s = 0; s < k; ++s) condProb[s] *= column[s];
    } else {
      const double* row = pot + sample[a];  // (sample[a], s), stride maxState
      for (int s = 0; s < k; ++s) condProb[s] *= row[m * s];
    }
  }
}

// Divides by the total, summed from state 0 upwards.
void normalise(int k, double* condProb) {
  double total = 0;
  for (int s = 0; s < k; ++s) total += condProb[s];
  for (int s = 0; s < k; ++s) condProb[s] /= total;
}

void toOneBased(int nNodes, int* sample) {
  for (int n = 0; n < nNodes; ++n) sample[n] += 1;
}

}  // namespace

int drawState(const double* condProb, int k, double uniformDraw, int current) {
  double running = 0;
  for (int s = 0; s < k; ++s) {
    running += condProb[s];
    if (running > uniformDraw) return s;
  }
  return current;
}

void chainDraw(const double* nodePot, const double* edgePot, const int* edgeEnds,
               const int* nStates, const int* nodeEdgeStart, const int* nodeEdgeList, int nNodes,
               int maxState, int nEdges, int nSweeps, int* sample, double* condProb) {
  drawInitialState(nStates, nNodes, sample);
  for (int sweep = 0; sweep < nSweeps; ++sweep) {
    for (int n = 0; n < nNodes; ++n) {
      const int k = nStates[n];
      conditionalPotentials(nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, sample, nNodes,
                            maxState, nEdges, n, k, condProb);
      normalise(k, condProb);
      sample[n] = drawState(condProb, k, uniformDraw(), sample[n]);
    }
  }
  toOneBased(nNodes, sample);
}

}  // namespace quillon

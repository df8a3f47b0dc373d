// Negative log pseudo-likelihood of the two-state pairwise model straight
// from its parameter vector, with the gradient and, when asked, the
// curvature (the exact Hessian).
//
// The model: the log potential of a node's state 0 is its node weights times
// its features, state 1 has none; the log potential of an edge's two
// equal-state configurations is its edge weights times its features, the
// unequal ones have none. The potentials are formed term by term from theta
// and never stored. The objective and the gradient are those that
// condLikCurv gives for the potentials of the same theta, within rounding.
//
// theta (and the gradient, and the rows and columns of the curvature):
//   tied    [nodeW(nNodeFeatures); edgeW(nEdgeFeatures)]
//   untied  node n's weights at nNodeFeatures*n + f, then edge e's at
//           nNodeFeatures*nNodes + nEdgeFeatures*e + k
//
// Threads: the instances form fixed blocks of kBlockInstances; every block
// sums its terms on its own and the blocks' sums are added in block order.
// The curvature is summed node by node over all instances in instance order,
// and the nodes' sums are added in node order. No sum depends on the thread
// count: one thread and any other count give the same bits. Built with
// QUILLON_SERIAL the kernel starts no threads and gives the same bits.
#ifndef QUILLON_GRAPHICAL_PARAMLIKCURV_H
#define QUILLON_GRAPHICAL_PARAMLIKCURV_H

#include <cstddef>

namespace quillon {
namespace paramLik {

// Instances per block of the objective and gradient pass.
const int kBlockInstances = 64;

// What the call reads; the layouts and index rules are those of
// condLik::Problem (0-based indices, a consistent graph, labels 0 or 1),
// with theta in place of the potentials. An array of no entries may be null.
struct Problem {
  int nInstances;
  int nNodeFeatures;
  int nNodes;
  int nEdgeFeatures;
  int nEdges;
  const int* edgeEnds;
  const int* nodeEdgeStart;
  const int* nodeEdgeList;
  const double* nodeFeatures;
  const double* edgeFeatures;
  const int* labels;
  const double* theta;  // parameterCount(problem) values
  int tied;
};

// nNodeFeatures + nEdgeFeatures tied, nNodeFeatures*nNodes +
// nEdgeFeatures*nEdges untied.
size_t parameterCount(const Problem& problem);

// The entries of the untied curvature as a sparse matrix: per node column
// its own node's rows and those of its edges; per edge column the rows of
// its end nodes and of every edge that shares an end with it. 0 when tied.
// Uses the workspace's sortedEdges.
struct Workspace;
size_t curvatureEntries(const Problem& problem, const Workspace& workspace);

// What the call gives, all set (not added to):
//   objective
//   gradient     parameterCount values
// With curvature, tied: dense, parameterCount^2 values, column-major;
// untied: sparse, column-compressed, curvatureEntries entries, rows
// ascending within each column: column c holds rows rowIndex[columnStart[c]]
// to rowIndex[columnStart[c+1]-1] with their values.
struct Sums {
  double objective;
  double* gradient;
  bool curvature;
  double* dense;
  size_t* columnStart;  // parameterCount + 1
  size_t* rowIndex;
  double* values;
};

// The caller's workspace, of the sizes workspaceSize gives (any content on
// entry); threads is the number of threads the call may use (at least 1).
struct Workspace {
  double* blockSums;
  size_t blockSlots;  // blocks summed at once (the rest wait for a slot)
  double* termWeights;
  double* nodeCurvature;
  size_t* nodeCurvatureStart;
  double* lanes;
  int* sortedEdges;
  int* edgeSlots;  // per edge its open-edge lanes, then a list of the free ones
  int threads;
};

struct WorkspaceSize {
  size_t blockSums;
  size_t blockSlots;
  size_t termWeights;
  size_t nodeCurvature;
  size_t nodeCurvatureStart;
  size_t lanes;
  size_t sortedEdges;
  size_t edgeSlots;
};
WorkspaceSize workspaceSize(const Problem& problem, bool curvature, int threads);

// The machine's cores as the standard library reports them (at least 1).
int defaultThreads();

}  // namespace paramLik

// The call: reads problem, sets the results of sums, using workspace. The
// untied curvature's structure needs workspace.sortedEdges filled by
// curvatureEntries first (the gateway sizes the result from it).
void paramLikCurv(const paramLik::Problem& problem, paramLik::Sums& sums,
                  const paramLik::Workspace& workspace);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_PARAMLIKCURV_H

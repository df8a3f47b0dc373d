// Negative log pseudo-likelihood of a two-state pairwise model on labelled
// instances, with its gradient and curvature for node and edge parameters.
//
// The parametrisation behind the gradient and curvature: node parameters
// multiply the node's features in the log potential of state 0; edge
// parameters multiply the edge's features in the log potential of every
// configuration with equal end states. With tied nonzero one parameter vector
// is shared by all nodes and one by all edges; with tied zero every node and
// every edge has its own.
#ifndef QUILLON_GRAPHICAL_CONDLIKCURV_H
#define QUILLON_GRAPHICAL_CONDLIKCURV_H

#include <cstddef>

namespace quillon {
namespace condLik {

// What the call reads: the graph, the features, the labels, the potentials
// and the layout. Every index is 0-based, the graph consistent (every edge
// exactly once in the group of each of its ends, a self-loop twice in its
// node's, the groups covering nodeEdgeList[0] to nodeEdgeList[2*nEdges-1]),
// every label 0 or 1.
//   nodeFeatures   nInstances x nNodeFeatures x nNodes,
//                  (i, f, n) at i + nInstances*(f + nNodeFeatures*n)
//   edgeFeatures   nInstances x nEdgeFeatures x nEdges,
//                  (i, k, e) at i + nInstances*(k + nEdgeFeatures*e)
//   labels         nInstances x nNodes, (i, n) at i + nInstances*n
//   nodePot        nNodes x 2 x nInstances, (n, s, i) at n + nNodes*(s + 2*i)
//   edgePot        2 x 2 x nEdges x nInstances, (s1, s2, e, i) at s1 + 2*(s2 + 2*(e + nEdges*i)),
//                  s1 the state of the edge's first end
//   edgeEnds       nEdges x 2: first end at e, second end at nEdges + e
//   nodeEdgeStart  nNodes+1 entries: the edges of node n are
//                  nodeEdgeList[nodeEdgeStart[n]] to nodeEdgeList[nodeEdgeStart[n+1]-1]
//   nodeEdgeList   nodeEdgeStart[nNodes] entries
// An array of no entries may be null.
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
  const double* nodePot;
  const double* edgePot;
  int tied;  // the parameter layout: shared (nonzero) or per node and edge (0)
};

// Parameter counts of the layout that tied selects.
//   nodeParams = tied ? nNodeFeatures : nNodeFeatures*nNodes
//   edgeParams = tied ? nEdgeFeatures : nEdgeFeatures*nEdges
//
// What the call gives: the objective, set, and the gradients and curvature,
// added to (never cleared; column-major, row + rows*column):
//   nodeGrad       nodeParams
//   edgeGrad       edgeParams
//   nodeNodeCurv   nodeParams x nodeParams
//   edgeEdgeCurv   edgeParams x edgeParams
//   edgeNodeCurv   edgeParams x nodeParams
// With curvature false the curvature step is skipped and none of the three
// is read or written (they may be null). With it true they are written as
// far as their sizes above reach: an empty one may be null.
// The objective is the sum over instances and nodes of log Z - log
// condPot[label]. A NaN objective, and every NaN entry of nodeGrad and
// edgeGrad on return, is the quiet NaN 0x7ff8000000000000, so that the call
// with and without curvature give the same bits in these three, NaNs
// included.
struct Sums {
  double objective;
  double* nodeGrad;
  double* edgeGrad;
  bool curvature;
  double* nodeNodeCurv;
  double* edgeEdgeCurv;
  double* edgeNodeCurv;
};

// The caller's workspace, of the sizes that workspaceSize gives (any content
// on entry). With the term weights the call without curvature forms its
// gradients in two sweeps over chunks of termWeightRows instances, with
// every product and every addition of the single sweep in the same order;
// without them (null, or termWeightRows 0) it runs in one sweep.
struct Workspace {
  double* condPot;
  double* edgeStatDiff;
  double* termWeights;
  size_t termWeightRows;
};

// The doubles each part of the workspace of a call takes (0: the part is
// not read and may be null), and the instances of a chunk of the term
// weights. The term weights are kept within 32 MB: a call whose single
// instance would pass that gets none and runs in one sweep.
struct WorkspaceSize {
  size_t condPot;
  size_t edgeStatDiff;
  size_t termWeights;
  size_t termWeightRows;
};
WorkspaceSize workspaceSize(const Problem& problem, bool curvature);

}  // namespace condLik

// The call: reads problem, sets sums.objective and adds into the arrays of
// sums, using workspace.
void condLikCurv(const condLik::Problem& problem, condLik::Sums& sums,
                 const condLik::Workspace& workspace);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CONDLIKCURV_H

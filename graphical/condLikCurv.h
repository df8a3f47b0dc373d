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

// The term weights: a workspace that lets the call without curvature form
// its gradients in two sweeps over a chunk of instances (first the objective
// and each term's weights, then the gradient entries), with every product
// and every addition of the single sweep in the same order. Tied, it also
// holds the chunk's features instance by instance. Chunks of
// termWeightInstances instances (all of them unless the workspace would pass
// 32 MB; 0 when a single instance would, and the call then runs in one
// sweep) take termWeightEntries doubles, termWeightInstances times
//   termWeightsPerInstance = nNodes + 2*nEdges
//                            (+ nNodeFeatures*nNodes + nEdgeFeatures*nEdges tied).
size_t termWeightsPerInstance(int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges,
                              int tied);
size_t termWeightInstances(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                           int nEdges, int tied);
size_t termWeightEntries(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                         int nEdges, int tied);

// Parameter counts of the layout that tied selects.
//   nodeParams = tied ? nNodeFeatures : nNodeFeatures*nNodes
//   edgeParams = tied ? nEdgeFeatures : nEdgeFeatures*nEdges
//
// Inputs (all index arrays 0-based, the graph consistent, labels 0 or 1):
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
// In-out (added to, never cleared; column-major, row + rows*column):
//   nodeGrad       nodeParams
//   edgeGrad       edgeParams
//   nodeNodeCurv   nodeParams x nodeParams
//   edgeEdgeCurv   edgeParams x edgeParams
//   edgeNodeCurv   edgeParams x nodeParams
//   With curvature false the curvature step is skipped and none of the
//   three is read or written (they may be null). With it true they are
//   written as far as their sizes above reach: an empty one (no node or no
//   edge parameters) may be null, as a host gives empty arrays.
// Output:
//   objective      1: sum over instances and nodes of log Z - log condPot[label]
// A NaN objective, and every NaN entry of nodeGrad and edgeGrad on return,
// is the quiet NaN 0x7ff8000000000000, so that the call with and without
// curvature give the same bits in these three, NaNs included.
// Workspace:
//   condPot        2
//   edgeStatDiff   nEdgeFeatures (used by the tied layout only)
//   termWeights    termWeightRows * termWeightsPerInstance, or null (or
//                  termWeightRows 0, as a call without them leaves
//                  them): the single sweep then runs. Used only with
//                  curvature false, and then only on a consistent graph
//                  (every edge exactly once in the group of each of its
//                  ends, a self-loop twice in its node's, the groups
//                  covering nodeEdgeList[0] to nodeEdgeList[2*nEdges-1])
void condLikCurv(const double* nodeFeatures, const double* edgeFeatures, const int* labels,
                 const double* nodePot, const double* edgePot, const int* edgeEnds,
                 const int* nodeEdgeStart, const int* nodeEdgeList, int nInstances,
                 int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges, int tied,
                 bool curvature, double* nodeGrad, double* edgeGrad, double* nodeNodeCurv,
                 double* edgeEdgeCurv, double* edgeNodeCurv, double* objective, double* condPot,
                 double* edgeStatDiff, double* termWeights = nullptr, size_t termWeightRows = 0);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CONDLIKCURV_H

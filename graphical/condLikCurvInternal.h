// The steps behind condLikCurv's workspace rule, for its tests; not part of
// the installed package.
#ifndef QUILLON_GRAPHICAL_CONDLIKCURVINTERNAL_H
#define QUILLON_GRAPHICAL_CONDLIKCURVINTERNAL_H

#include <cstddef>

namespace quillon {
namespace internal {

// The term weights: chunks of termWeightInstances instances (all of them
// unless the workspace would pass 32 MB; 0 when a single instance would)
// take termWeightEntries doubles, termWeightInstances times
//   termWeightsPerInstance = nNodes + 2*nEdges
//                            (+ nNodeFeatures*nNodes + nEdgeFeatures*nEdges tied).
// Tied, the weights hold the chunk's features instance by instance beside
// the terms' residuals.
size_t termWeightsPerInstance(int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges,
                              int tied);
size_t termWeightInstances(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                           int nEdges, int tied);
size_t termWeightEntries(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                         int nEdges, int tied);

}  // namespace internal
}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_CONDLIKCURVINTERNAL_H

// Edge features from node features: each edge's features are those of its
// first end followed by those of its second end.
#ifndef QUILLON_GRAPHICAL_LINKCOVARIATES_H
#define QUILLON_GRAPHICAL_LINKCOVARIATES_H

namespace quillon {

// nodeFeatures: nInstances x nNodeFeatures x nNodes, (i, f, n) at
//   i + nInstances*(f + nNodeFeatures*n).
// edgeEnds: nEdges x 2, 0-based node numbers.
// edgeFeatures (out): nInstances x 2*nNodeFeatures x nEdges, (i, k, e) at
//   i + nInstances*(k + 2*nNodeFeatures*e); every entry written once.
void linkCovariates(const double* nodeFeatures, const int* edgeEnds, int nInstances,
                    int nNodeFeatures, int nEdges, double* edgeFeatures);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_LINKCOVARIATES_H

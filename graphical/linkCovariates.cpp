#include "linkCovariates.h"

#include <cstddef>
#include <cstring>

namespace quillon {

void linkCovariates(const double* nodeFeatures, const int* edgeEnds, int nInstances,
                    int nNodeFeatures, int nEdges, double* edgeFeatures) {
  // With the instance index running fastest, the features of one node are one
  // contiguous block of nInstances*nNodeFeatures values, and the two halves of
  // an edge's slice are two such blocks side by side. Each edge is therefore
  // two block copies, written in memory order; every entry of the result is
  // still written exactly once, with the value of its (i, f, end) source.
  // Offsets in size_t: every one lies inside an array whose size the gateway
  // has checked, but the products are formed before the sums.
  if (nInstances <= 0 || nNodeFeatures <= 0) return;
  const size_t block = static_cast<size_t>(nInstances) * static_cast<size_t>(nNodeFeatures);
  const size_t bytes = block * sizeof(double);
  for (int e = 0; e < nEdges; ++e) {
    const double* first = nodeFeatures + block * static_cast<size_t>(edgeEnds[e]);
    const double* second = nodeFeatures + block * static_cast<size_t>(edgeEnds[nEdges + e]);
    double* out = edgeFeatures + 2 * block * static_cast<size_t>(e);
    std::memcpy(out, first, bytes);
    std::memcpy(out + block, second, bytes);
  }
}

}  // namespace quillon

#include "linkCovariates.h"

#include <cstddef>

namespace quillon {

void linkCovariates(const double* nodeFeatures, const int* edgeEnds, int nInstances,
                    int nNodeFeatures, int nEdges, double* edgeFeatures) {
  // Offsets in size_t: every one lies inside an array whose size the gateway
  // has checked, but the products are formed before the sums.
  const size_t ni = static_cast<size_t>(nInstances);
  const size_t nf = static_cast<size_t>(nNodeFeatures);
  for (size_t i = 0; i < ni; ++i) {
    for (int e = 0; e < nEdges; ++e) {
      const double* first = nodeFeatures + i + ni * nf * static_cast<size_t>(edgeEnds[e]);
      const double* second = nodeFeatures + i + ni * nf * static_cast<size_t>(edgeEnds[nEdges + e]);
      double* out = edgeFeatures + i + ni * 2 * nf * static_cast<size_t>(e);
      for (size_t f = 0; f < nf; ++f) {
        out[ni * f] = first[ni * f];
        out[ni * (nf + f)] = second[ni * f];
      }
    }
  }
}

}  // namespace quillon

// Two of Quillon's kernels called directly on plain arrays: the projection of
// a vector onto {x >= 0, sum x <= tau}, and edge features from node features.
// Kernels check nothing and allocate nothing: the caller owns every array and
// passes 0-based indices.
#include <cstdio>
#include <vector>

#include <quillon/quillon.h>  // every kernel, and the version

int main() {
  // Projection: x starts as a copy of b and ends as the projection.
  const std::vector<double> b = {3, 1, 2};
  const double tau = 3;
  std::vector<double> x = b;
  const int removed = quillon::projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  std::printf("projection of (3, 1, 2) onto sum x <= 3: (%g, %g, %g), %d entries removed\n",
              x[0], x[1], x[2], removed);

  // Edge features: one instance, two features per node, three nodes in a
  // path 0 - 1 - 2. Arrays are column-major: edgeEnds is nEdges x 2.
  const int nInstances = 1, nNodeFeatures = 2, nEdges = 2;
  const std::vector<double> nodeFeatures = {11, 12, 21, 22, 31, 32};
  const std::vector<int> edgeEnds = {0, 1, 1, 2};  // edges (0, 1) and (1, 2)
  std::vector<double> edgeFeatures(nInstances * 2 * nNodeFeatures * nEdges);
  quillon::linkCovariates(nodeFeatures.data(), edgeEnds.data(), nInstances, nNodeFeatures,
                          nEdges, edgeFeatures.data());
  for (int e = 0; e < nEdges; ++e) {
    std::printf("edge %d features:", e + 1);
    for (int k = 0; k < 2 * nNodeFeatures; ++k) {
      std::printf(" %g", edgeFeatures[k + 2 * nNodeFeatures * e]);
    }
    std::printf("\n");
  }
  return 0;
}

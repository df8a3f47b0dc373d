// Three of Quillon's kernels called directly on plain arrays: the projection
// of a vector onto {x >= 0, sum x <= tau}, edge features from node features,
// and the pseudo-likelihood of a two-state model with its gradient.
// Kernels check nothing and allocate nothing: the caller owns every array and
// passes 0-based indices.
#include <quillon/quillon.h>  // every kernel, and the version

#include <cstdio>
#include <vector>

int main() {
  // Projection: x starts as a copy of b and ends as the projection.
  const std::vector<double> b = {3, 1, 2};
  const double tau = 3;
  std::vector<double> x = b;
  const int removed = quillon::projectByQueue(x.data(), b.data(), tau, static_cast<int>(b.size()));
  std::printf("projection of (3, 1, 2) onto sum x <= 3: (%g, %g, %g), %d entries removed\n", x[0],
              x[1], x[2], removed);

  // Edge features: one instance, two features per node, three nodes in a
  // path 0 - 1 - 2. Arrays are column-major: edgeEnds is nEdges x 2.
  const int nInstances = 1, nNodeFeatures = 2, nEdges = 2;
  const std::vector<double> nodeFeatures = {11, 12, 21, 22, 31, 32};
  const std::vector<int> edgeEnds = {0, 1, 1, 2};  // edges (0, 1) and (1, 2)
  std::vector<double> edgeFeatures(nInstances * 2 * nNodeFeatures * nEdges);
  quillon::linkCovariates(nodeFeatures.data(), edgeEnds.data(), nInstances, nNodeFeatures, nEdges,
                          edgeFeatures.data());
  for (int e = 0; e < nEdges; ++e) {
    std::printf("edge %d features:", e + 1);
    for (int k = 0; k < 2 * nNodeFeatures; ++k) {
      std::printf(" %g", edgeFeatures[k + 2 * nNodeFeatures * e]);
    }
    std::printf("\n");
  }

  // Pseudo-likelihood: two nodes joined by one edge, one instance with both
  // labels 0, one node and one edge feature (both 1), tied parameters.
  // nodePot is nNodes x 2 (node 0 favours state 0), edgePot 2 x 2 x nEdges
  // (3 on equal states). The kernel adds into the gradients and says how
  // large its workspace must be.
  const std::vector<int> ends = {0, 1}, nodeEdgeStart = {0, 1, 2}, nodeEdgeList = {0, 0};
  const std::vector<int> labels = {0, 0};
  const std::vector<double> ones = {1, 1}, nodePot = {2, 1, 1, 1}, edgePot = {3, 1, 1, 3};
  quillon::condLik::Problem problem{};
  problem.nInstances = 1, problem.nNodeFeatures = 1, problem.nNodes = 2;
  problem.nEdgeFeatures = 1, problem.nEdges = 1;
  problem.edgeEnds = ends.data();
  problem.nodeEdgeStart = nodeEdgeStart.data();
  problem.nodeEdgeList = nodeEdgeList.data();
  problem.nodeFeatures = ones.data();
  problem.edgeFeatures = ones.data();
  problem.labels = labels.data();
  problem.nodePot = nodePot.data();
  problem.edgePot = edgePot.data();
  problem.tied = 1;
  double nodeGrad = 0, edgeGrad = 0;
  quillon::condLik::Sums sums{};
  sums.nodeGrad = &nodeGrad;
  sums.edgeGrad = &edgeGrad;
  sums.curvature = false;  // the three curvature arrays stay null
  const quillon::condLik::WorkspaceSize size = quillon::condLik::workspaceSize(problem, false);
  std::vector<double> condPot(size.condPot), statDiff(size.edgeStatDiff), weights(size.termWeights);
  quillon::condLikCurv(problem, sums,
                       {condPot.data(), statDiff.data(), weights.data(), size.termWeightRows});
  std::printf("pseudo-likelihood %.6f, gradients %.6f (node) and %.6f (edge)\n", sums.objective,
              nodeGrad, edgeGrad);
  return 0;
}

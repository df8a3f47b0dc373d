// edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds)
//
// The gateway checks both arguments, creates the result, hands the kernel a
// 0-based copy of edgeEnds (the caller's array is only read), and copies the
// features.
#include "gatewayChecks.h"
#include "graphGateway.h"
#include "linkCovariates.h"

namespace {

enum { IN_NODE_FEATURES, IN_EDGE_ENDS, IN_END };
enum { OUT_EDGE_FEATURES, OUT_END };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  requireArgumentCounts(nrhs, IN_END, nlhs, OUT_END);

  const mxArray* nodeFeaturesArg = prhs[IN_NODE_FEATURES];
  const mxArray* edgeEndsArg = prhs[IN_EDGE_ENDS];
  const NodeFeatureCounts counts = nodeFeatureCounts(nodeFeaturesArg);
  const int nInstances = counts.nInstances;
  const int nNodeFeatures = counts.nNodeFeatures;
  const EdgeCounts edges = edgeCounts(edgeEndsArg);
  const int nEdges = edges.nEdges;
  // Every end is checked, whether or not there are features to copy.
  requireEdgeEndsInRange(int32Data(edgeEndsArg), edges.nEdgeEnds, counts.nNodes);
  const int nEdgeFeatures = checkedProduct("nodeFeatures", 2, nNodeFeatures);
  checkedProduct("edgeFeatures", nInstances, nEdgeFeatures, nEdges);

  const mwSize dims[3] = {static_cast<mwSize>(nInstances), static_cast<mwSize>(nEdgeFeatures),
                          static_cast<mwSize>(nEdges)};
  plhs[OUT_EDGE_FEATURES] = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
  // Without features the kernel reads no end, and no copy is needed.
  if (nInstances == 0 || nNodeFeatures == 0) return;
  IndexCopy edgeEnds{int32Data(edgeEndsArg), static_cast<size_t>(edges.nEdgeEnds), nullptr};
  void* copies = takeZeroBasedCopies(&edgeEnds, 1);
  linkCovariates(mxGetPr(nodeFeaturesArg), edgeEnds.zeroBased, nInstances, nNodeFeatures, nEdges,
                 mxGetPr(plhs[OUT_EDGE_FEATURES]));
  if (copies != nullptr) mxFree(copies);
}

// edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds)
//
// The gateway checks both arguments before anything is converted, creates
// the result, turns edgeEnds 0-based in place (and leaves it so), and copies
// the features.
#include "gatewayChecks.h"
#include "graphGateway.h"
#include "graphIndex.h"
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
  const int nEdges = edgeCount(edgeEndsArg);
  int* edgeEnds = int32Data(edgeEndsArg);
  requireEdgeEndsInRange(edgeEnds, nEdges, counts.nNodes);
  const int nEdgeFeatures = checkedProduct("nodeFeatures", 2, nNodeFeatures);
  checkedProduct("edgeFeatures", nInstances, nEdgeFeatures, nEdges);

  // The result comes before the conversion, so that a host that cannot
  // provide it ends the call with edgeEnds as it was.
  const mwSize dims[3] = {static_cast<mwSize>(nInstances), static_cast<mwSize>(nEdgeFeatures),
                          static_cast<mwSize>(nEdges)};
  plhs[OUT_EDGE_FEATURES] = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
  decrementEdgeEnds(edgeEnds, nEdges);
  linkCovariates(mxGetPr(nodeFeaturesArg), edgeEnds, nInstances, nNodeFeatures, nEdges,
                 mxGetPr(plhs[OUT_EDGE_FEATURES]));
}

// edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds)
//
// The gateway checks both arguments before anything is converted, turns
// edgeEnds 0-based in place (and leaves it so), and copies the features.
#include "gatewayChecks.h"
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
  if (!isRealFullDouble(nodeFeaturesArg) || dimensionCount(nodeFeaturesArg) > 3) {
    failArgument("Parameter 'nodeFeatures' has to be a real double array of at most 3 dimensions.");
  }
  const int nInstances = dimensionOf(nodeFeaturesArg, 0, "nodeFeatures");
  const int nNodeFeatures = dimensionOf(nodeFeaturesArg, 1, "nodeFeatures");
  const int nNodes = dimensionOf(nodeFeaturesArg, 2, "nodeFeatures");
  if (!isRealFullInt32(edgeEndsArg) || !hasMatrixShape(edgeEndsArg, -1, 2)) {
    failArgument("Parameter 'edgeEnds' has to be an int32 matrix with 2 columns.");
  }
  const int nEdges = dimensionOf(edgeEndsArg, 0, "edgeEnds");
  int* edgeEnds = int32Data(edgeEndsArg);
  if (!allInRange(edgeEnds, 2 * nEdges, 1, nNodes)) {
    failArgument("Parameter 'edgeEnds' has to hold node numbers from 1 to %d.", nNodes);
  }
  const int nEdgeFeatures = checkedProduct("nodeFeatures", 2, nNodeFeatures);
  checkedProduct("edgeFeatures", nInstances, nEdgeFeatures, nEdges);

  decrementEdgeEnds(edgeEnds, nEdges);
  const mwSize dims[3] = {static_cast<mwSize>(nInstances), static_cast<mwSize>(nEdgeFeatures),
                          static_cast<mwSize>(nEdges)};
  plhs[OUT_EDGE_FEATURES] = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
  linkCovariates(mxGetPr(nodeFeaturesArg), edgeEnds, nInstances, nNodeFeatures, nEdges,
                 mxGetPr(plhs[OUT_EDGE_FEATURES]));
}

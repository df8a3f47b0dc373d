// objective = Quillon_condLikCurv(nodeGrad, edgeGrad, ~, ~, nodeFeatures, edgeFeatures, labels,
//     nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, tied,
//     nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv)
// [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] =
//     Quillon_condLikCurv(...)
//
// With at most one result the gateway accumulates into the caller's five
// accumulators and converts the caller's four index arrays to 0-based in
// place. With two to six results it runs on copies of those nine arrays and
// returns the accumulator copies, leaving every argument as it was. With all
// three curvature arguments empty the curvature step is skipped: the call
// gives the objective and the gradients only, the same values as the full
// call, and the 2-6 result form returns the three empty arrays. Every
// argument is checked before anything is converted, created or accumulated.
#include <climits>

#include "condLikCurv.h"
#include "gatewayChecks.h"
#include "graphGateway.h"
#include "graphIndex.h"

namespace {

enum {
  IN_NODE_GRAD,
  IN_EDGE_GRAD,
  IN_UNUSED_3,
  IN_UNUSED_4,
  IN_NODE_FEATURES,
  IN_EDGE_FEATURES,
  IN_LABELS,
  IN_NODE_POT,
  IN_EDGE_POT,
  IN_EDGE_ENDS,
  IN_NODE_EDGE_START,
  IN_NODE_EDGE_LIST,
  IN_TIED,
  IN_NODE_NODE_CURV,
  IN_EDGE_EDGE_CURV,
  IN_EDGE_NODE_CURV,
  IN_END
};
enum {
  OUT_OBJECTIVE,
  OUT_NODE_GRAD,
  OUT_EDGE_GRAD,
  OUT_NODE_NODE_CURV,
  OUT_EDGE_EDGE_CURV,
  OUT_EDGE_NODE_CURV,
  OUT_END
};

// The accumulators in the order of the results after the objective.
const int kAccumulators[] = {IN_NODE_GRAD, IN_EDGE_GRAD, IN_NODE_NODE_CURV, IN_EDGE_EDGE_CURV,
                             IN_EDGE_NODE_CURV};
// The index arrays, converted to 0-based by every call.
const int kIndexArrays[] = {IN_LABELS, IN_EDGE_ENDS, IN_NODE_EDGE_START, IN_NODE_EDGE_LIST};
const char* const kIndexNames[] = {"labels", "edgeEnds", "nodeEdgeStart", "nodeEdgeList"};
const int kIndexArrayCount = sizeof kIndexArrays / sizeof kIndexArrays[0];
// The accumulators, written in place, then the double arrays the kernel reads
// while it writes them.
const int kWrittenAndRead[] = {IN_NODE_GRAD,     IN_EDGE_GRAD,      IN_NODE_NODE_CURV,
                               IN_EDGE_EDGE_CURV, IN_EDGE_NODE_CURV, IN_NODE_FEATURES,
                               IN_EDGE_FEATURES, IN_NODE_POT,       IN_EDGE_POT};
const char* const kWrittenAndReadNames[] = {"nodeGrad",     "edgeGrad",     "nodeNodeCurv",
                                            "edgeEdgeCurv", "edgeNodeCurv", "nodeFeatures",
                                            "edgeFeatures", "nodePot",      "edgePot"};
const int kAccumulatorCount = 5;

const int kStates = 2;

struct Counts {
  int nLabels;     // nInstances*nNodes
  int nEdgeItems;  // 2*nEdges: entries of edgeEnds, and of nodeEdgeList that are converted
  int nInstances;
  int nNodeFeatures;
  int nNodes;
  int nEdgeFeatures;
  int nEdges;
  int tied;
  int nNodeParams;
  int nEdgeParams;
  bool curvature;  // false when all three curvature arguments are empty
};

// The entries of each index array that a call converts (and reads at most).
int convertedCount(int indexArray, const Counts& c) {
  switch (indexArray) {
    case IN_LABELS:
      return c.nLabels;
    case IN_NODE_EDGE_START:
      return c.nNodes + 1;
    default:
      return c.nEdgeItems;  // edgeEnds, nodeEdgeList
  }
}

// The tied flag: the scalar's value truncated toward zero.
int tiedFlag(const mxArray* tied) {
  int flag = 0;
  const mxClassID id = mxGetClassID(tied);
  if (!(quillon::isNumericClass(id) || id == mxLOGICAL_CLASS) || mxIsComplex(tied) || mxIsSparse(tied) ||
      mxGetNumberOfElements(tied) != 1 || !quillon::truncateToInt(mxGetScalar(tied), &flag)) {
    quillon::failArgument(
        "Parameter 'tied' has to be a real numeric or logical scalar whose value truncates to a "
        "32-bit integer.");
  }
  return flag;
}

// 2 x 2 x nEdges x nInstances, trailing singleton dimensions counting as 1.
bool hasEdgePotShape(const mxArray* edgePot, const Counts& c) {
  using quillon::dimensionOf;
  return quillon::dimensionCount(edgePot) <= 4 && dimensionOf(edgePot, 0, "edgePot") == kStates &&
         dimensionOf(edgePot, 1, "edgePot") == kStates &&
         dimensionOf(edgePot, 2, "edgePot") == c.nEdges &&
         dimensionOf(edgePot, 3, "edgePot") == c.nInstances;
}

void requireDoubleWithAtLeast(const mxArray* array, const char* name, int entries) {
  if (!quillon::isRealFullDouble(array) || quillon::elementCount(array, name) < entries) {
    quillon::failArgument("Parameter '%s' has to be a real double array of at least %d entries.",
                          name, entries);
  }
}

void requireInt32WithAtLeast(const mxArray* array, const char* name, int entries) {
  if (!quillon::isRealFullInt32(array) || quillon::elementCount(array, name) < entries) {
    quillon::failArgument("Parameter '%s' has to be an int32 array of at least %d entries.", name,
                          entries);
  }
}

// The counts come from nodeFeatures, edgeFeatures and edgeEnds, the layout
// from tied; every other array is checked against them.
Counts checkShapes(const mxArray* prhs[]) {
  using namespace quillon;
  Counts c{};
  const mxArray* nodeFeatures = prhs[IN_NODE_FEATURES];
  if (!isRealFullDouble(nodeFeatures) || dimensionCount(nodeFeatures) > 3) {
    failArgument("Parameter 'nodeFeatures' has to be a real double array of at most 3 dimensions.");
  }
  c.nInstances = dimensionOf(nodeFeatures, 0, "nodeFeatures");
  c.nNodeFeatures = dimensionOf(nodeFeatures, 1, "nodeFeatures");
  c.nNodes = dimensionOf(nodeFeatures, 2, "nodeFeatures");  // a matrix holds one node
  if (c.nNodes == INT_MAX) failTooLarge("nodeFeatures");    // nodeEdgeStart has nNodes+1

  const mxArray* edgeEnds = prhs[IN_EDGE_ENDS];
  if (!isRealFullInt32(edgeEnds) || !hasMatrixShape(edgeEnds, -1, 2)) {
    failArgument("Parameter 'edgeEnds' has to be an int32 matrix with 2 columns.");
  }
  c.nEdges = dimensionOf(edgeEnds, 0, "edgeEnds");
  c.nEdgeItems = checkedProduct("edgeEnds", 2, c.nEdges);

  const mxArray* edgeFeatures = prhs[IN_EDGE_FEATURES];
  if (!isRealFullDouble(edgeFeatures) || dimensionCount(edgeFeatures) > 3) {
    failArgument("Parameter 'edgeFeatures' has to be a real double array of at most 3 dimensions.");
  }
  c.nEdgeFeatures = dimensionOf(edgeFeatures, 1, "edgeFeatures");
  if (!hasShape3(edgeFeatures, c.nInstances, c.nEdgeFeatures, c.nEdges)) {
    failArgument(
        "Parameter 'edgeFeatures' has to be nInstances x nEdgeFeatures x nEdges, "
        "with %d instances and %d edges.",
        c.nInstances, c.nEdges);
  }
  c.tied = tiedFlag(prhs[IN_TIED]);
  c.nLabels = checkedProduct("labels", c.nInstances, c.nNodes);

  const mxArray* labels = prhs[IN_LABELS];
  if (!isRealFullInt32(labels) || !hasMatrixShape(labels, c.nInstances, c.nNodes)) {
    failArgument("Parameter 'labels' has to be an int32 matrix of %d x %d (nInstances x nNodes).",
                 c.nInstances, c.nNodes);
  }
  const mxArray* nodePot = prhs[IN_NODE_POT];
  if (!isRealFullDouble(nodePot) || !hasShape3(nodePot, c.nNodes, kStates, c.nInstances)) {
    failArgument(
        "Parameter 'nodePot' has to be a real double array of %d x 2 x %d "
        "(nNodes x 2 x nInstances).",
        c.nNodes, c.nInstances);
  }
  const mxArray* edgePot = prhs[IN_EDGE_POT];
  if (!isRealFullDouble(edgePot) || !hasEdgePotShape(edgePot, c)) {
    failArgument(
        "Parameter 'edgePot' has to be a real double array of 2 x 2 x %d x %d "
        "(2 x 2 x nEdges x nInstances).",
        c.nEdges, c.nInstances);
  }
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_START], "nodeEdgeStart",
                          convertedCount(IN_NODE_EDGE_START, c));
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_LIST], "nodeEdgeList",
                          convertedCount(IN_NODE_EDGE_LIST, c));

  // Offsets into the feature and potential arrays must fit as well.
  checkedProduct("nodeFeatures", c.nInstances, c.nNodeFeatures, c.nNodes);
  checkedProduct("edgeFeatures", c.nInstances, c.nEdgeFeatures, c.nEdges);
  checkedProduct("nodePot", c.nNodes, kStates, c.nInstances);
  checkedProduct("edgePot", kStates * kStates, c.nEdges, c.nInstances);

  c.nNodeParams = c.tied ? c.nNodeFeatures : checkedProduct("nodeGrad", c.nNodeFeatures, c.nNodes);
  c.nEdgeParams = c.tied ? c.nEdgeFeatures : checkedProduct("edgeGrad", c.nEdgeFeatures, c.nEdges);
  requireDoubleWithAtLeast(prhs[IN_NODE_GRAD], "nodeGrad", c.nNodeParams);
  requireDoubleWithAtLeast(prhs[IN_EDGE_GRAD], "edgeGrad", c.nEdgeParams);
  c.curvature = !(isRealFullDouble(prhs[IN_NODE_NODE_CURV]) && mxIsEmpty(prhs[IN_NODE_NODE_CURV]) &&
                  isRealFullDouble(prhs[IN_EDGE_EDGE_CURV]) && mxIsEmpty(prhs[IN_EDGE_EDGE_CURV]) &&
                  isRealFullDouble(prhs[IN_EDGE_NODE_CURV]) && mxIsEmpty(prhs[IN_EDGE_NODE_CURV]));
  if (!c.curvature) return c;
  requireDoubleWithAtLeast(prhs[IN_NODE_NODE_CURV], "nodeNodeCurv",
                           checkedProduct("nodeNodeCurv", c.nNodeParams, c.nNodeParams));
  requireDoubleWithAtLeast(prhs[IN_EDGE_EDGE_CURV], "edgeEdgeCurv",
                           checkedProduct("edgeEdgeCurv", c.nEdgeParams, c.nEdgeParams));
  requireDoubleWithAtLeast(prhs[IN_EDGE_NODE_CURV], "edgeNodeCurv",
                           checkedProduct("edgeNodeCurv", c.nEdgeParams, c.nNodeParams));
  return c;
}

void checkIndexValues(const mxArray* prhs[], const Counts& c) {
  using namespace quillon;
  if (!allInRange(int32Data(prhs[IN_LABELS]), convertedCount(IN_LABELS, c), 1, kStates)) {
    failArgument("Parameter 'labels' has to hold the states 1 and 2 only.");
  }
  requireGraphStructure(int32Data(prhs[IN_EDGE_ENDS]), c.nEdges,
                        int32Data(prhs[IN_NODE_EDGE_START]), int32Data(prhs[IN_NODE_EDGE_LIST]),
                        c.nNodes);
}

// Converts the index arrays of args, allocates the work buffers, creates the
// objective and runs the kernel into it and into args' accumulators.
mxArray* convertAndRun(const mxArray* const args[], const Counts& c) {
  using namespace quillon;
  int* labels = int32Data(args[IN_LABELS]);
  int* edgeEnds = int32Data(args[IN_EDGE_ENDS]);
  int* nodeEdgeStart = int32Data(args[IN_NODE_EDGE_START]);
  int* nodeEdgeList = int32Data(args[IN_NODE_EDGE_LIST]);
  decrementEdgeEnds(edgeEnds, c.nEdges);
  decrementVector(labels, convertedCount(IN_LABELS, c));
  decrementVector(nodeEdgeStart, convertedCount(IN_NODE_EDGE_START, c));
  decrementVector(nodeEdgeList, convertedCount(IN_NODE_EDGE_LIST, c));

  double* condPot = static_cast<double*>(mxCalloc(kStates, sizeof(double)));
  double* edgeStatDiff = static_cast<double*>(mxCalloc(c.nEdgeFeatures, sizeof(double)));
  mxArray* objective = mxCreateDoubleScalar(0.0);
  // An empty curvature array may have no data at all (the host's choice), so
  // whether the step runs is the explicit flag, not a null pointer.
  double* nodeNodeCurv = c.curvature ? mxGetPr(args[IN_NODE_NODE_CURV]) : nullptr;
  double* edgeEdgeCurv = c.curvature ? mxGetPr(args[IN_EDGE_EDGE_CURV]) : nullptr;
  double* edgeNodeCurv = c.curvature ? mxGetPr(args[IN_EDGE_NODE_CURV]) : nullptr;
  condLikCurv(mxGetPr(args[IN_NODE_FEATURES]), mxGetPr(args[IN_EDGE_FEATURES]), labels,
              mxGetPr(args[IN_NODE_POT]), mxGetPr(args[IN_EDGE_POT]), edgeEnds, nodeEdgeStart,
              nodeEdgeList, c.nInstances, c.nNodeFeatures, c.nNodes, c.nEdgeFeatures, c.nEdges,
              c.tied, c.curvature, mxGetPr(args[IN_NODE_GRAD]), mxGetPr(args[IN_EDGE_GRAD]), nodeNodeCurv,
              edgeEdgeCurv, edgeNodeCurv, mxGetPr(objective), condPot, edgeStatDiff);
  mxFree(edgeStatDiff);
  mxFree(condPot);
  return objective;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  requireArgumentCounts(nrhs, IN_END, nlhs, OUT_END);
  const Counts counts = checkShapes(prhs);
  checkIndexValues(prhs, counts);

  const bool inPlace = nlhs <= 1;
  if (inPlace) {
    // Two index arguments sharing data would be decremented twice and leave
    // the checked ranges; two accumulators sharing data would receive each
    // other's terms, and an accumulator sharing data with an input would
    // change it under the kernel. On copies none of this can happen.
    requireSeparateData(prhs, kIndexArrays, kIndexNames, kIndexArrayCount, kIndexArrayCount,
                        "the index arrays are converted in place");
    requireSeparateData(prhs, kWrittenAndRead, kWrittenAndReadNames, 9, kAccumulatorCount,
                        "the accumulators are written in place");
    plhs[OUT_OBJECTIVE] = convertAndRun(prhs, counts);
    return;
  }

  // The non-mutating form: the same run on copies of every array it writes.
  const mxArray* args[IN_END];
  for (int k = 0; k < IN_END; ++k) args[k] = prhs[k];
  for (int k : kAccumulators) args[k] = mxDuplicateArray(prhs[k]);
  for (int k : kIndexArrays) args[k] = mxDuplicateArray(prhs[k]);
  plhs[OUT_OBJECTIVE] = convertAndRun(args, counts);

  for (int k : kIndexArrays) mxDestroyArray(const_cast<mxArray*>(args[k]));
  int out = OUT_NODE_GRAD;
  for (int k : kAccumulators) {
    mxArray* copy = const_cast<mxArray*>(args[k]);
    if (out < nlhs) {
      plhs[out] = copy;
    } else {
      mxDestroyArray(copy);
    }
    ++out;
  }
}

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
#include <cstring>

#include "condLikCurv.h"
#include "gatewayChecks.h"
#include "graphChecks.h"
#include "graphGateway.h"
#include "graphIndex.h"
#include "resultCopy.h"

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
const int kWrittenAndRead[] = {IN_NODE_GRAD,      IN_EDGE_GRAD,      IN_NODE_NODE_CURV,
                               IN_EDGE_EDGE_CURV, IN_EDGE_NODE_CURV, IN_NODE_FEATURES,
                               IN_EDGE_FEATURES,  IN_NODE_POT,       IN_EDGE_POT};
const char* const kWrittenAndReadNames[] = {"nodeGrad",     "edgeGrad",     "nodeNodeCurv",
                                            "edgeEdgeCurv", "edgeNodeCurv", "nodeFeatures",
                                            "edgeFeatures", "nodePot",      "edgePot"};
const int kAccumulatorCount = 5;

const int kStates = 2;

// What the checks establish about a call: its counts, the parameter layout
// that tied selects, and whether the curvature step runs.
struct CallShape {
  int nLabels;    // nInstances*nNodes
  int nEdgeEnds;  // 2*nEdges: entries of edgeEnds, and of nodeEdgeList that are converted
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
int convertedCount(int indexArray, const CallShape& c) {
  switch (indexArray) {
    case IN_LABELS:
      return c.nLabels;
    case IN_NODE_EDGE_START:
      return c.nNodes + 1;
    default:
      return c.nEdgeEnds;  // edgeEnds, nodeEdgeList
  }
}

// 2 x 2 x nEdges x nInstances, trailing singleton dimensions counting as 1.
bool hasEdgePotShape(const mxArray* edgePot, const CallShape& c) {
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

// The entries an accumulator needs in the layout that tied selects, the
// product a * b; when that does not fit a 32-bit count, the call ends saying
// what the layout asks for (the argument itself may be small).
int layoutEntries(const char* parameter, const char* product, long long a, long long b,
                  const CallShape& c) {
  const long long entries = a * b;
  if (entries > INT_MAX) {
    mexErrMsgIdAndTxt("Quillon:tooLarge",
                      "Parameter '%s' would have to hold %s = %lld entries in the %s layout, "
                      "more than a 32-bit count holds (%d node and %d edge features, %d nodes, "
                      "%d edges).",
                      parameter, product, entries, c.tied ? "tied" : "untied", c.nNodeFeatures,
                      c.nEdgeFeatures, c.nNodes, c.nEdges);
  }
  return static_cast<int>(entries);
}

// The counts come from nodeFeatures, edgeFeatures and edgeEnds, the layout
// from tied; every other array is checked against them.
CallShape checkShapes(const mxArray* prhs[]) {
  using namespace quillon;
  CallShape c{};
  char featureShape[64], shape[64];
  const mxArray* nodeFeatures = prhs[IN_NODE_FEATURES];
  const NodeFeatureCounts counts = nodeFeatureCounts(nodeFeatures);
  c.nInstances = counts.nInstances;
  c.nNodeFeatures = counts.nNodeFeatures;
  c.nNodes = counts.nNodes;
  if (c.nNodes == INT_MAX) failTooLarge("nodeFeatures");  // nodeEdgeStart has nNodes+1
  shapeText(nodeFeatures, featureShape, sizeof featureShape);

  const EdgeCounts edges = edgeCounts(prhs[IN_EDGE_ENDS]);
  c.nEdges = edges.nEdges;
  c.nEdgeEnds = edges.nEdgeEnds;

  // Without edges any empty double array stands for the edge features; one
  // of the full shape nInstances x nEdgeFeatures x 0 gives their count.
  const mxArray* edgeFeatures = prhs[IN_EDGE_FEATURES];
  if (!isRealFullDouble(edgeFeatures) || dimensionCount(edgeFeatures) > 3) {
    failArgument("Parameter 'edgeFeatures' has to be a real double array of at most 3 dimensions.");
  }
  c.nEdgeFeatures = dimensionOf(edgeFeatures, 1, "edgeFeatures");
  if (!hasShape3(edgeFeatures, c.nInstances, c.nEdgeFeatures, c.nEdges)) {
    if (c.nEdges == 0 && mxIsEmpty(edgeFeatures)) {
      c.nEdgeFeatures = 0;
    } else {
      failArgument(
          "Parameter 'edgeFeatures' has to be nInstances x nEdgeFeatures x nEdges, with %d "
          "instances (the rows of 'nodeFeatures') and %d edges (the rows of 'edgeEnds'); it is "
          "%s.",
          c.nInstances, c.nEdges, shapeText(edgeFeatures, shape, sizeof shape));
    }
  }
  c.tied = truncatedScalar(prhs[IN_TIED], "tied");
  c.nLabels = checkedProduct("labels", c.nInstances, c.nNodes);

  const mxArray* labels = prhs[IN_LABELS];
  if (!isRealFullInt32(labels) || !hasMatrixShape(labels, c.nInstances, c.nNodes)) {
    failArgument(
        "Parameter 'labels' has to be an int32 matrix of %d x %d (nInstances x nNodes, from "
        "'nodeFeatures', which is %s); it is %s.",
        c.nInstances, c.nNodes, featureShape, shapeText(labels, shape, sizeof shape));
  }
  const mxArray* nodePot = prhs[IN_NODE_POT];
  if (!isRealFullDouble(nodePot) || !hasShape3(nodePot, c.nNodes, kStates, c.nInstances)) {
    failArgument(
        "Parameter 'nodePot' has to be a real double array of %d x 2 x %d "
        "(nNodes x 2 x nInstances, from 'nodeFeatures', which is %s); it is %s.",
        c.nNodes, c.nInstances, featureShape, shapeText(nodePot, shape, sizeof shape));
  }
  const mxArray* edgePot = prhs[IN_EDGE_POT];
  if (!isRealFullDouble(edgePot) ||
      !(hasEdgePotShape(edgePot, c) || (c.nEdges == 0 && mxIsEmpty(edgePot)))) {
    failArgument(
        "Parameter 'edgePot' has to be a real double array of 2 x 2 x %d x %d "
        "(2 x 2 x nEdges x nInstances, nEdges the rows of 'edgeEnds', nInstances the rows of "
        "'nodeFeatures'); it is %s.",
        c.nEdges, c.nInstances, shapeText(edgePot, shape, sizeof shape));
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

  c.nNodeParams =
      c.tied ? c.nNodeFeatures
             : layoutEntries("nodeGrad", "nNodeFeatures*nNodes", c.nNodeFeatures, c.nNodes, c);
  c.nEdgeParams =
      c.tied ? c.nEdgeFeatures
             : layoutEntries("edgeGrad", "nEdgeFeatures*nEdges", c.nEdgeFeatures, c.nEdges, c);
  requireDoubleWithAtLeast(prhs[IN_NODE_GRAD], "nodeGrad", c.nNodeParams);
  requireDoubleWithAtLeast(prhs[IN_EDGE_GRAD], "edgeGrad", c.nEdgeParams);
  c.curvature = !(isRealFullDouble(prhs[IN_NODE_NODE_CURV]) && mxIsEmpty(prhs[IN_NODE_NODE_CURV]) &&
                  isRealFullDouble(prhs[IN_EDGE_EDGE_CURV]) && mxIsEmpty(prhs[IN_EDGE_EDGE_CURV]) &&
                  isRealFullDouble(prhs[IN_EDGE_NODE_CURV]) && mxIsEmpty(prhs[IN_EDGE_NODE_CURV]));
  if (!c.curvature) return c;
  requireDoubleWithAtLeast(
      prhs[IN_NODE_NODE_CURV], "nodeNodeCurv",
      layoutEntries("nodeNodeCurv", "nNodeParams^2", c.nNodeParams, c.nNodeParams, c));
  requireDoubleWithAtLeast(
      prhs[IN_EDGE_EDGE_CURV], "edgeEdgeCurv",
      layoutEntries("edgeEdgeCurv", "nEdgeParams^2", c.nEdgeParams, c.nEdgeParams, c));
  requireDoubleWithAtLeast(
      prhs[IN_EDGE_NODE_CURV], "edgeNodeCurv",
      layoutEntries("edgeNodeCurv", "nEdgeParams*nNodeParams", c.nEdgeParams, c.nNodeParams, c));
  return c;
}

void checkIndexValues(const mxArray* prhs[], const CallShape& c) {
  using namespace quillon;
  const int* labels = int32Data(prhs[IN_LABELS]);
  if (!allInRange(labels, c.nLabels, 1, kStates)) {
    char hint[128];
    failArgument("Parameter 'labels' has to hold the states 1 and 2 only%s.",
                 convertedHint(labels, c.nLabels, "labels", hint, sizeof hint));
  }
  requireGraphStructure(int32Data(prhs[IN_EDGE_ENDS]), c.nEdges,
                        int32Data(prhs[IN_NODE_EDGE_START]), int32Data(prhs[IN_NODE_EDGE_LIST]),
                        c.nNodes);
}

// The work buffers and the objective of one run. The buffers are only taken
// when the loops run: condPot for every term, edgeStatDiff (nEdgeFeatures
// doubles) for the tied curvature step alone, and the term weights, with
// which the call without curvature forms its gradients in two sweeps, for
// that call alone.
struct Run {
  mxArray* objective;
  double* condPot;
  double* edgeStatDiff;
  double* termWeights;
  size_t termWeightRows;
};

Run takeBuffers(const CallShape& c) {
  const bool loops = c.nInstances > 0 && c.nNodes > 0;
  Run run{};
  // The largest first: a host that cannot provide it has given nothing else.
  if (loops && !c.curvature) {
    run.termWeightRows = quillon::termWeightInstances(c.nInstances, c.nNodeFeatures, c.nNodes,
                                                      c.nEdgeFeatures, c.nEdges, c.tied);
  }
  if (run.termWeightRows > 0) {
    run.termWeights = static_cast<double*>(
        mxCalloc(quillon::termWeightEntries(c.nInstances, c.nNodeFeatures, c.nNodes,
                                            c.nEdgeFeatures, c.nEdges, c.tied),
                 sizeof(double)));
  }
  if (loops) run.condPot = static_cast<double*>(mxCalloc(kStates, sizeof(double)));
  if (loops && c.tied && c.curvature && c.nEdgeFeatures > 0) {
    run.edgeStatDiff = static_cast<double*>(mxCalloc(c.nEdgeFeatures, sizeof(double)));
  }
  run.objective = mxCreateDoubleScalar(0.0);
  return run;
}

// Converts the index arrays of args and runs the kernel into the objective
// and args' accumulators; releases the buffers.
mxArray* convertAndRun(const mxArray* const args[], const CallShape& c, Run run) {
  using namespace quillon;
  int* labels = int32Data(args[IN_LABELS]);
  int* edgeEnds = int32Data(args[IN_EDGE_ENDS]);
  int* nodeEdgeStart = int32Data(args[IN_NODE_EDGE_START]);
  int* nodeEdgeList = int32Data(args[IN_NODE_EDGE_LIST]);
  convertStructureToZeroBased(edgeEnds, c.nEdges, nodeEdgeStart, nodeEdgeList, c.nNodes);
  decrementVector(labels, c.nLabels);

  // An empty curvature array may have no data at all (the host's choice), so
  // whether the step runs is the explicit flag, not a null pointer.
  double* nodeNodeCurv = c.curvature ? mxGetPr(args[IN_NODE_NODE_CURV]) : nullptr;
  double* edgeEdgeCurv = c.curvature ? mxGetPr(args[IN_EDGE_EDGE_CURV]) : nullptr;
  double* edgeNodeCurv = c.curvature ? mxGetPr(args[IN_EDGE_NODE_CURV]) : nullptr;
  condLikCurv(mxGetPr(args[IN_NODE_FEATURES]), mxGetPr(args[IN_EDGE_FEATURES]), labels,
              mxGetPr(args[IN_NODE_POT]), mxGetPr(args[IN_EDGE_POT]), edgeEnds, nodeEdgeStart,
              nodeEdgeList, c.nInstances, c.nNodeFeatures, c.nNodes, c.nEdgeFeatures, c.nEdges,
              c.tied, c.curvature, mxGetPr(args[IN_NODE_GRAD]), mxGetPr(args[IN_EDGE_GRAD]),
              nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv, mxGetPr(run.objective), run.condPot,
              run.edgeStatDiff, run.termWeights, run.termWeightRows);
  if (run.termWeights != nullptr) mxFree(run.termWeights);
  if (run.edgeStatDiff != nullptr) mxFree(run.edgeStatDiff);
  if (run.condPot != nullptr) mxFree(run.condPot);
  return run.objective;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  requireArgumentCounts(nrhs, IN_END, nlhs, OUT_END);
  const CallShape shape = checkShapes(prhs);
  checkIndexValues(prhs, shape);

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
    // Everything taken before the conversion: a host that cannot provide it
    // ends the call with the arguments as they were.
    const Run run = takeBuffers(shape);
    plhs[OUT_OBJECTIVE] = convertAndRun(prhs, shape, run);
    return;
  }

  // The non-mutating form: the same run on copies of every array it writes.
  const mxArray* args[IN_END];
  for (int k = 0; k < IN_END; ++k) args[k] = prhs[k];
  for (int k : kAccumulators) args[k] = quillon::newCopy(prhs[k]);
  for (int k : kIndexArrays) args[k] = quillon::newCopy(prhs[k]);
  plhs[OUT_OBJECTIVE] = convertAndRun(args, shape, takeBuffers(shape));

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

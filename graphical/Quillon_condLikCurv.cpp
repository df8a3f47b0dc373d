// objective = Quillon_condLikCurv(nodeGrad, edgeGrad, ~, ~, nodeFeatures, edgeFeatures, labels,
//     nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, tied,
//     nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv)
// [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] =
//     Quillon_condLikCurv(...)
//
// With at most one result the gateway accumulates into the caller's five
// accumulators. With two to six results it runs on copies of them and
// returns the copies, leaving every argument as it was. Either way the
// kernel reads 0-based copies of the four index arrays, and the caller's are
// only read. With all three curvature arguments empty the curvature step is
// skipped: the call gives the objective and the gradients only, the same
// values as the full call, and the 2-6 result form returns the three empty
// arrays. Every argument is checked before anything is created or
// accumulated.
#include <climits>
#include <cstdio>

#include "condLikCurv.h"
#include "gatewayChecks.h"
#include "graphGateway.h"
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
// The index arrays, of which the kernel reads 0-based copies.
const int kIndexArrays[] = {IN_LABELS, IN_EDGE_ENDS, IN_NODE_EDGE_START, IN_NODE_EDGE_LIST};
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
  int nEdgeEnds;  // 2*nEdges: entries of edgeEnds, and of nodeEdgeList that are read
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

// The entries of each index array that a call reads at most, and copies.
size_t indexCount(int indexArray, const CallShape& c) {
  switch (indexArray) {
    case IN_LABELS:
      return static_cast<size_t>(c.nLabels);
    case IN_NODE_EDGE_START:
      return static_cast<size_t>(c.nNodes) + 1;
    default:
      return static_cast<size_t>(c.nEdgeEnds);  // edgeEnds, nodeEdgeList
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
// from tied.
CallShape callCounts(const mxArray* prhs[]) {
  using namespace quillon;
  CallShape c{};
  const NodeFeatureCounts nodes = nodeFeatureCounts(prhs[IN_NODE_FEATURES]);
  c.nInstances = nodes.nInstances;
  c.nNodeFeatures = nodes.nNodeFeatures;
  c.nNodes = nodes.nNodes;
  if (c.nNodes == INT_MAX) failTooLarge("nodeFeatures");  // nodeEdgeStart has nNodes+1
  const EdgeCounts edges = edgeCounts(prhs[IN_EDGE_ENDS]);
  c.nEdges = edges.nEdges;
  c.nEdgeEnds = edges.nEdgeEnds;
  c.nEdgeFeatures = edgeFeatureCount(prhs[IN_EDGE_FEATURES], c.nInstances, c.nEdges);
  c.tied = truncatedScalar(prhs[IN_TIED], "tied");
  c.nLabels = checkedProduct("labels", c.nInstances, c.nNodes);
  return c;
}

// The labels, potentials and index arrays against the counts; offsets into
// the feature and potential arrays must fit 32 bits as well.
void checkInputs(const mxArray* prhs[], const CallShape& c) {
  using namespace quillon;
  char featureShape[64], labelsRequirement[160];
  shapeText(prhs[IN_NODE_FEATURES], featureShape, sizeof featureShape);
  const mxArray* labels = prhs[IN_LABELS];
  const mxArray* nodePot = prhs[IN_NODE_POT];
  const mxArray* edgePot = prhs[IN_EDGE_POT];
  std::snprintf(labelsRequirement, sizeof labelsRequirement,
                "an int32 matrix of %d x %d (nInstances x nNodes, from 'nodeFeatures', which is "
                "%s)",
                c.nInstances, c.nNodes, featureShape);
  requireInt32(labels, "labels", labelsRequirement);
  requireShape(labels, "labels", hasMatrixShape(labels, c.nInstances, c.nNodes), "%s",
               labelsRequirement);
  requireShape(nodePot, "nodePot",
               isRealFullDouble(nodePot) && hasShape3(nodePot, c.nNodes, kStates, c.nInstances),
               "a real double array of %d x 2 x %d (nNodes x 2 x nInstances, from "
               "'nodeFeatures', which is %s)",
               c.nNodes, c.nInstances, featureShape);
  requireShape(edgePot, "edgePot",
               isRealFullDouble(edgePot) &&
                   (hasShape4(edgePot, "edgePot", kStates, kStates, c.nEdges, c.nInstances) ||
                    (c.nEdges == 0 && mxIsEmpty(edgePot))),
               "a real double array of 2 x 2 x %d x %d (2 x 2 x nEdges x nInstances, nEdges the "
               "rows of 'edgeEnds', nInstances the rows of 'nodeFeatures')",
               c.nEdges, c.nInstances);
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_START], "nodeEdgeStart",
                          indexCount(IN_NODE_EDGE_START, c));
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_LIST], "nodeEdgeList",
                          indexCount(IN_NODE_EDGE_LIST, c));
  checkedProduct("nodeFeatures", c.nInstances, c.nNodeFeatures, c.nNodes);
  checkedProduct("edgeFeatures", c.nInstances, c.nEdgeFeatures, c.nEdges);
  checkedProduct("nodePot", c.nNodes, kStates, c.nInstances);
  checkedProduct("edgePot", kStates * kStates, c.nEdges, c.nInstances);
}

// The accumulators against the layout that tied selects; sets the parameter
// counts and whether the curvature step runs.
void checkAccumulators(const mxArray* prhs[], CallShape& c) {
  using namespace quillon;
  c.nNodeParams =
      c.tied ? c.nNodeFeatures
             : layoutEntries("nodeGrad", "nNodeFeatures*nNodes", c.nNodeFeatures, c.nNodes, c);
  c.nEdgeParams =
      c.tied ? c.nEdgeFeatures
             : layoutEntries("edgeGrad", "nEdgeFeatures*nEdges", c.nEdgeFeatures, c.nEdges, c);
  requireDoubleWithAtLeast(prhs[IN_NODE_GRAD], "nodeGrad", c.nNodeParams);
  requireDoubleWithAtLeast(prhs[IN_EDGE_GRAD], "edgeGrad", c.nEdgeParams);
  c.curvature =
      !(isEmptyRealDouble(prhs[IN_NODE_NODE_CURV]) && isEmptyRealDouble(prhs[IN_EDGE_EDGE_CURV]) &&
        isEmptyRealDouble(prhs[IN_EDGE_NODE_CURV]));
  if (!c.curvature) return;
  requireDoubleWithAtLeast(
      prhs[IN_NODE_NODE_CURV], "nodeNodeCurv",
      layoutEntries("nodeNodeCurv", "nNodeParams^2", c.nNodeParams, c.nNodeParams, c));
  requireDoubleWithAtLeast(
      prhs[IN_EDGE_EDGE_CURV], "edgeEdgeCurv",
      layoutEntries("edgeEdgeCurv", "nEdgeParams^2", c.nEdgeParams, c.nEdgeParams, c));
  requireDoubleWithAtLeast(
      prhs[IN_EDGE_NODE_CURV], "edgeNodeCurv",
      layoutEntries("edgeNodeCurv", "nEdgeParams*nNodeParams", c.nEdgeParams, c.nNodeParams, c));
}

CallShape checkShapes(const mxArray* prhs[]) {
  CallShape c = callCounts(prhs);
  checkInputs(prhs, c);
  checkAccumulators(prhs, c);
  return c;
}

void checkIndexValues(const mxArray* prhs[], const CallShape& c) {
  using namespace quillon;
  requireTwoStateLabels(int32Data(prhs[IN_LABELS]), static_cast<size_t>(c.nLabels));
  requireGraphStructure(int32Data(prhs[IN_EDGE_ENDS]), c.nEdges,
                        int32Data(prhs[IN_NODE_EDGE_START]), int32Data(prhs[IN_NODE_EDGE_LIST]),
                        c.nNodes);
}

// The kernel's view of a call on the 0-based copies of the index arrays
// (null until they are taken) and the arrays of args.
quillon::condLik::Problem problemOf(const mxArray* const args[], const CallShape& c,
                                    const quillon::IndexCopy* indices) {
  return {c.nInstances,
          c.nNodeFeatures,
          c.nNodes,
          c.nEdgeFeatures,
          c.nEdges,
          indices[1].zeroBased,
          indices[2].zeroBased,
          indices[3].zeroBased,
          mxGetPr(args[IN_NODE_FEATURES]),
          mxGetPr(args[IN_EDGE_FEATURES]),
          indices[0].zeroBased,
          mxGetPr(args[IN_NODE_POT]),
          mxGetPr(args[IN_EDGE_POT]),
          c.tied};
}

// The kernel's workspace (of the sizes it asks for), the 0-based index
// copies and the objective of one run. The copies are only taken when the
// kernel asks for a workspace, that is when its loops run: it reads no index
// otherwise.
struct Run {
  mxArray* objective;
  quillon::condLik::Workspace workspace;
  quillon::IndexCopy indices[kIndexArrayCount];  // in the order of kIndexArrays
  void* indexBlock;
};

Run takeBuffers(const mxArray* prhs[], const CallShape& c) {
  using quillon::HostBlock;
  Run run{};
  for (int k = 0; k < kIndexArrayCount; ++k) {
    run.indices[k] = {quillon::int32Data(prhs[kIndexArrays[k]]), indexCount(kIndexArrays[k], c),
                      nullptr};
  }
  const quillon::condLik::WorkspaceSize size =
      quillon::condLik::workspaceSize(problemOf(prhs, c, run.indices), c.curvature);
  const bool loops = size.condPot > 0;
  void* weights = nullptr;
  void* condPot = nullptr;
  void* edgeStatDiff = nullptr;
  HostBlock blocks[] = {{size.termWeights, sizeof(double), &weights},
                        {loops ? quillon::zeroBasedEntries(run.indices, kIndexArrayCount) : 0,
                         sizeof(int), &run.indexBlock},
                        {size.condPot, sizeof(double), &condPot},
                        {size.edgeStatDiff, sizeof(double), &edgeStatDiff}};
  quillon::takeLargestFirst(blocks, sizeof blocks / sizeof blocks[0]);
  if (run.indexBlock != nullptr) {
    quillon::fillZeroBasedCopies(run.indices, kIndexArrayCount, static_cast<int*>(run.indexBlock));
  }
  run.workspace = {static_cast<double*>(condPot), static_cast<double*>(edgeStatDiff),
                   static_cast<double*>(weights), size.termWeightRows};
  run.objective = mxCreateDoubleScalar(0.0);
  return run;
}

// Runs the kernel on the index copies into the objective and the
// accumulators of args; releases the buffers.
mxArray* runKernel(const mxArray* const args[], const CallShape& c, const Run& run) {
  // An empty curvature array may have no data at all (the host's choice), so
  // whether the step runs is the explicit flag, not a null pointer.
  quillon::condLik::Sums sums{0.0,
                              mxGetPr(args[IN_NODE_GRAD]),
                              mxGetPr(args[IN_EDGE_GRAD]),
                              c.curvature,
                              c.curvature ? mxGetPr(args[IN_NODE_NODE_CURV]) : nullptr,
                              c.curvature ? mxGetPr(args[IN_EDGE_EDGE_CURV]) : nullptr,
                              c.curvature ? mxGetPr(args[IN_EDGE_NODE_CURV]) : nullptr};
  quillon::condLikCurv(problemOf(args, c, run.indices), sums, run.workspace);
  *mxGetPr(run.objective) = sums.objective;
  const quillon::condLik::Workspace& w = run.workspace;
  if (w.termWeights != nullptr) mxFree(w.termWeights);
  if (w.edgeStatDiff != nullptr) mxFree(w.edgeStatDiff);
  if (w.condPot != nullptr) mxFree(w.condPot);
  if (run.indexBlock != nullptr) mxFree(run.indexBlock);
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
    // Two accumulators sharing data would receive each other's terms, and an
    // accumulator sharing data with an input would change it under the
    // kernel. On copies neither can happen.
    requireSeparateData(prhs, kWrittenAndRead, kWrittenAndReadNames, 9, kAccumulatorCount,
                        "the accumulators are written in place");
    // Everything taken before the kernel adds anything: a host that cannot
    // provide it ends the call with the arguments as they were.
    const Run run = takeBuffers(prhs, shape);
    plhs[OUT_OBJECTIVE] = runKernel(prhs, shape, run);
    return;
  }

  // The non-mutating form: the same run on copies of the accumulators.
  const mxArray* args[IN_END];
  for (int k = 0; k < IN_END; ++k) args[k] = prhs[k];
  for (int k : kAccumulators) args[k] = quillon::newCopy(prhs[k]);
  plhs[OUT_OBJECTIVE] = runKernel(args, shape, takeBuffers(prhs, shape));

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

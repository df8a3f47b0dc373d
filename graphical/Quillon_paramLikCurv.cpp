// [f, g, H] = Quillon_paramLikCurv(theta, nodeFeatures, edgeFeatures, labels, edgeEnds,
//     nodeEdgeStart, nodeEdgeList, tied, nThreads)
//
// The pseudo-likelihood of the two-state model at the parameters theta. The
// curvature is computed only for three results: dense when tied, a real
// sparse matrix when untied. nThreads may be left out or 0 for the
// machine's cores. Every argument is checked before anything is created;
// no argument is written (the kernel reads 0-based copies of the index
// arrays).
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "gatewayChecks.h"
#include "graphGateway.h"
#include "paramLikCurv.h"

namespace {

// Argument positions, with nThreads last because it is the one that may be left out: IN_END is the
// full count of nine, and checkShapes also accepts IN_END - 1.
enum {
  IN_THETA,
  IN_NODE_FEATURES,
  IN_EDGE_FEATURES,
  IN_LABELS,
  IN_EDGE_ENDS,
  IN_NODE_EDGE_START,
  IN_NODE_EDGE_LIST,
  IN_TIED,
  IN_THREADS,
  IN_END
};
enum { OUT_OBJECTIVE, OUT_GRADIENT, OUT_CURVATURE, OUT_END };

// Where the host's sparse indices are size_t or its signed twin (64-bit
// Octave), the kernel writes the rows and column starts into the result
// itself (the two types may name the same storage); elsewhere (32-bit
// indices) into scratch that the gateway then narrows, the counts checked.
const bool kIndicesInPlace = std::is_integral<mwIndex>::value &&
                             sizeof(mwIndex) == sizeof(size_t) &&
                             std::is_same<std::make_unsigned<mwIndex>::type, size_t>::value;

// The index arrays, of which the kernel reads 0-based copies.
const int kIndexArrays[] = {IN_LABELS, IN_EDGE_ENDS, IN_NODE_EDGE_START, IN_NODE_EDGE_LIST};
// Has to match the length of kIndexArrays. The order of that array matters too, since mexFunction
// picks the copies by position when it fills the problem: 0 labels, 1 edgeEnds, 2 nodeEdgeStart, 3
// nodeEdgeList.
const int kIndexArrayCount = 4;

// What checkShapes establishes and the later steps rely on without checking again.
struct CallShape {
  int nInstances;
  int nNodeFeatures;
  int nNodes;
  int nEdgeFeatures;
  int nEdges;
  // Two entries per edge, which is also how much of nodeEdgeList is used.
  int nEdgeEnds;
  int nLabels;
  int tied;
  int threads;
  // Length of theta and of the gradient, and the order of the curvature matrix. Tied parameters
  // are shared, so the counts are the feature counts; untied ones exist per node and per edge.
  // With 2 node features, 3 edge features, 4 nodes and 3 edges that is 2 + 3 = 5 tied, or 8 + 9 =
  // 17 untied.
  int nParams;
  bool curvature;
};

// Derives the counts from nodeFeatures, edgeFeatures and edgeEnds, then holds the other arguments
// against them. Index values are not looked at here; checkIndexValues does that once the lengths
// are known.
CallShape checkShapes(int nrhs, int nlhs, const mxArray* prhs[]) {
  using namespace quillon;
  if (nrhs != IN_END && nrhs != IN_END - 1) failArgument("Eight or nine input arguments required.");
  if (nlhs > OUT_END) failArgument("Too many output arguments.");
  CallShape c{};
  const NodeFeatureCounts nodes = nodeFeatureCounts(prhs[IN_NODE_FEATURES]);
  c.nInstances = nodes.nInstances;
  c.nNodeFeatures = nodes.nNodeFeatures;
  c.nNodes = nodes.nNodes;
  // nodeEdgeStart needs nNodes + 1 entries, a count that has to fit an int as well.
  if (c.nNodes == INT_MAX) failTooLarge("nodeFeatures");
  const EdgeCounts edges = edgeCounts(prhs[IN_EDGE_ENDS]);
  c.nEdges = edges.nEdges;
  c.nEdgeEnds = edges.nEdgeEnds;
  c.nEdgeFeatures = edgeFeatureCount(prhs[IN_EDGE_FEATURES], c.nInstances, c.nEdges);
  c.tied = truncatedScalar(prhs[IN_TIED], "tied");
  c.threads = 0;
  if (nrhs == IN_END) {
    c.threads = truncatedScalar(prhs[IN_THREADS], "nThreads");
    if (c.threads < 0) {
      failArgument(
          "Parameter 'nThreads' has to be 0 (the machine's cores) or a positive count; "
          "it is %d.",
          c.threads);
    }
  }
  if (c.threads == 0) c.threads = paramLik::defaultThreads();
  c.nLabels = checkedProduct("labels", c.nInstances, c.nNodes);
  // These two products are computed only for their overflow check; the results are not needed.
  checkedProduct("nodeFeatures", c.nInstances, c.nNodeFeatures, c.nNodes);
  checkedProduct("edgeFeatures", c.nInstances, c.nEdgeFeatures, c.nEdges);

  char featureShape[64], requirement[160];
  shapeText(prhs[IN_NODE_FEATURES], featureShape, sizeof featureShape);
  std::snprintf(requirement, sizeof requirement,
                "an int32 matrix of %d x %d (nInstances x nNodes, from 'nodeFeatures', which is "
                "%s)",
                c.nInstances, c.nNodes, featureShape);
  requireInt32(prhs[IN_LABELS], "labels", requirement);
  requireShape(prhs[IN_LABELS], "labels", hasMatrixShape(prhs[IN_LABELS], c.nInstances, c.nNodes),
               "%s", requirement);
  // At least, not exactly: a longer array is accepted, and indexCount limits what is copied to the
  // entries required here.
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_START], "nodeEdgeStart",
                          static_cast<size_t>(c.nNodes) + 1);
  requireInt32WithAtLeast(prhs[IN_NODE_EDGE_LIST], "nodeEdgeList",
                          static_cast<size_t>(c.nEdgeEnds));

  // The 1LL makes the products 64-bit. 50000 features on 50000 nodes give 2.5e9 parameters, which
  // would overflow an int before the comparison with INT_MAX could reject them.
  const long long nodeParams = c.tied ? c.nNodeFeatures : 1LL * c.nNodeFeatures * c.nNodes;
  const long long edgeParams = c.tied ? c.nEdgeFeatures : 1LL * c.nEdgeFeatures * c.nEdges;
  const long long params = nodeParams + edgeParams;
  if (params > INT_MAX) failTooLarge("theta");
  c.nParams = static_cast<int>(params);
  const mxArray* theta = prhs[IN_THETA];
  // Row or column, with -1 leaving that dimension open. The element count alone would let a 2 x 3
  // matrix pass for 6 parameters.
  const bool vector = hasMatrixShape(theta, -1, 1) || hasMatrixShape(theta, 1, -1);
  if (!isRealFullDouble(theta)) {
    char text[96];
    failArgument("Parameter 'theta' has to be a real double vector; it is a %s array.",
                 arrayText(theta, text, sizeof text));
  }
  requireShape(theta, "theta", vector && mxGetNumberOfElements(theta) == size_t(params),
               "a real double vector of %lld values (%s: %lld node and %lld edge parameters)",
               params, c.tied ? "tied" : "untied", nodeParams, edgeParams);
  c.curvature = nlhs > OUT_CURVATURE;
  // Only the dense matrix holds nParams squared entries: 46340 parameters still fit a 32-bit
  // count, 46341 do not. The sparse one is bounded in mexFunction, once its entries are counted.
  if (c.curvature && c.tied) checkedProduct("H", c.nParams, c.nParams);
  return c;
}

// Has to follow checkShapes, whose counts bound these reads. The values are still the caller's
// 1-based ones.
void checkIndexValues(const mxArray* prhs[], const CallShape& c) {
  using namespace quillon;
  requireTwoStateLabels(int32Data(prhs[IN_LABELS]), static_cast<size_t>(c.nLabels));
  requireGraphStructure(int32Data(prhs[IN_EDGE_ENDS]), c.nEdges,
                        int32Data(prhs[IN_NODE_EDGE_START]), int32Data(prhs[IN_NODE_EDGE_LIST]),
                        c.nNodes);
}

// k is an argument position such as IN_LABELS, not an index into kIndexArrays. The default case
// serves both edgeEnds and nodeEdgeList.
size_t indexCount(int k, const CallShape& c) {
  switch (k) {
    case IN_LABELS:
      return static_cast<size_t>(c.nLabels);
    case IN_NODE_EDGE_START:
      return static_cast<size_t>(c.nNodes) + 1;
    default:
      return static_cast<size_t>(c.nEdgeEnds);
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  const CallShape c = checkShapes(nrhs, nlhs, prhs);
  checkIndexValues(prhs, c);

  IndexCopy indices[kIndexArrayCount];
  for (int k = 0; k < kIndexArrayCount; ++k) {
    indices[k] = {int32Data(prhs[kIndexArrays[k]]), indexCount(kIndexArrays[k], c), nullptr};
  }
  // The problem below stores the zeroBased pointers by value, so the copies have to be taken
  // before it is built. The block has to outlive the kernel run.
  void* const indexBlock = takeZeroBasedCopies(indices, kIndexArrayCount);
  const paramLik::Problem problem{c.nInstances,
                                  c.nNodeFeatures,
                                  c.nNodes,
                                  c.nEdgeFeatures,
                                  c.nEdges,
                                  indices[1].zeroBased,
                                  indices[2].zeroBased,
                                  indices[3].zeroBased,
                                  mxGetPr(prhs[IN_NODE_FEATURES]),
                                  mxGetPr(prhs[IN_EDGE_FEATURES]),
                                  indices[0].zeroBased,
                                  mxGetPr(prhs[IN_THETA]),
                                  c.tied};
  const paramLik::WorkspaceSize size = paramLik::workspaceSize(problem, c.curvature, c.threads);
  void *blockSums = nullptr, *termWeights = nullptr, *nodeCurvature = nullptr;
  void *nodeCurvatureStart = nullptr, *lanes = nullptr, *sortedEdges = nullptr;
  void *columnStart = nullptr, *rowIndex = nullptr, *edgeSlots = nullptr;
  // Taken ahead of the other buffers because curvatureEntries works on a workspace that has only
  // this one, and its result sizes rowIndex and the sparse matrix.
  HostBlock first[] = {{size.sortedEdges, sizeof(int), &sortedEdges}};
  takeLargestFirst(first, 1);
  paramLik::Workspace ws{
      static_cast<double*>(blockSums), size.blockSlots, nullptr,  nullptr, nullptr, nullptr,
      static_cast<int*>(sortedEdges),  nullptr,         c.threads};

  // The untied curvature's entries, from the structure alone.
  const bool sparse = c.curvature && !c.tied;
  const size_t entries = sparse ? paramLik::curvatureEntries(problem, ws) : 0;
  // Checked before the count is narrowed for mxCreateSparse or any index is stored as an mwIndex.
  if (sparse && entries > static_cast<size_t>(std::numeric_limits<mwIndex>::max())) {
    mexErrMsgIdAndTxt("Quillon:tooLarge",
                      "The curvature would hold %.0f entries, more than a sparse array of this "
                      "host holds.",
                      static_cast<double>(entries));
  }
  const size_t params = static_cast<size_t>(c.nParams);
  // Each block names the pointer to fill; a count of zero leaves it null. The last two are the
  // scratch for hosts whose indices the kernel can't write directly.
  HostBlock blocks[] = {{size.blockSums, sizeof(double), &blockSums},
                        {size.termWeights, sizeof(double), &termWeights},
                        {size.nodeCurvature, sizeof(double), &nodeCurvature},
                        {size.nodeCurvatureStart, sizeof(size_t), &nodeCurvatureStart},
                        {size.lanes, sizeof(double), &lanes},
                        {size.edgeSlots, sizeof(int), &edgeSlots},
                        {sparse && !kIndicesInPlace ? params + 1 : 0, sizeof(size_t), &columnStart},
                        {sparse && !kIndicesInPlace ? entries : 0, sizeof(size_t), &rowIndex}};
  takeLargestFirst(blocks, sizeof blocks / sizeof blocks[0]);
  // ws received the null pointers by value when it was built, so the buffers have to be entered
  // now.
  ws.blockSums = static_cast<double*>(blockSums);
  ws.termWeights = static_cast<double*>(termWeights);
  ws.nodeCurvature = static_cast<double*>(nodeCurvature);
  ws.nodeCurvatureStart = static_cast<size_t*>(nodeCurvatureStart);
  ws.lanes = static_cast<double*>(lanes);
  ws.edgeSlots = static_cast<int*>(edgeSlots);

  mxArray* const objective = mxCreateDoubleScalar(0.0);
  mxArray* const gradient = mxCreateNumericMatrix(c.nParams, 1, mxDOUBLE_CLASS, mxREAL);
  mxArray* curvature = nullptr;
  if (c.curvature) {
    curvature = sparse ? mxCreateSparse(c.nParams, c.nParams, static_cast<mwSize>(entries), mxREAL)
                       : mxCreateNumericMatrix(c.nParams, c.nParams, mxDOUBLE_CLASS, mxREAL);
  }
  // Dense and sparse results use different fields, and those of the form not in use stay null.
  // Sparse values go straight into the result on every host; only the indices may take the detour
  // through scratch.
  paramLik::Sums sums{0.0,
                      mxGetPr(gradient),
                      c.curvature,
                      c.curvature && !sparse ? mxGetPr(curvature) : nullptr,
                      sparse && kIndicesInPlace ? reinterpret_cast<size_t*>(mxGetJc(curvature))
                                                : static_cast<size_t*>(columnStart),
                      sparse && kIndicesInPlace ? reinterpret_cast<size_t*>(mxGetIr(curvature))
                                                : static_cast<size_t*>(rowIndex),
                      sparse ? mxGetPr(curvature) : nullptr};
  paramLikCurv(problem, sums, ws);
  *mxGetPr(objective) = sums.objective;
  if (sparse && !kIndicesInPlace) {
    mwIndex* const jc = mxGetJc(curvature);
    mwIndex* const ir = mxGetIr(curvature);
    // Up to and including params: compressed columns have one start more than there are columns,
    // the last being the entry count.
    for (size_t k = 0; k <= params; ++k) jc[k] = static_cast<mwIndex>(sums.columnStart[k]);
    for (size_t k = 0; k < entries; ++k) ir[k] = static_cast<mwIndex>(sums.rowIndex[k]);
  }
  // Freed only after the narrowing loops, which still read columnStart and rowIndex.
  void* const all[] = {blockSums,   termWeights, nodeCurvature, nodeCurvatureStart, lanes,
                       sortedEdges, columnStart, rowIndex,      indexBlock,         edgeSlots};
  for (void* block : all) {
    if (block != nullptr) mxFree(block);
  }
  plhs[OUT_OBJECTIVE] = objective;
  // The gradient is created on every call because the kernel is always given it; when not asked
  // for, it is dropped here.
  if (nlhs > OUT_GRADIENT) {
    plhs[OUT_GRADIENT] = gradient;
  } else {
    mxDestroyArray(gradient);
  }
  // Non-null only when three results were requested, so this slot of plhs exists.
  if (curvature != nullptr) plhs[OUT_CURVATURE] = curvature;
}

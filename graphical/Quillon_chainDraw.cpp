// sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart,
//                            nodeEdgeList, nSweeps)
//
// The gateway checks all seven arguments, takes its work buffer (the largest
// state count of doubles, from host memory), 0-based copies of the three
// index arrays and its result, and runs the sampler. The caller's arrays are
// only read.

#include "chainDraw.h"
#include "gatewayChecks.h"
#include "graphGateway.h"
#include "graphIndex.h"

namespace {

enum {
  IN_NODE_POT,
  IN_EDGE_POT,
  IN_EDGE_ENDS,
  IN_N_STATES,
  IN_NODE_EDGE_START,
  IN_NODE_EDGE_LIST,
  IN_N_SWEEPS,
  IN_END
};
enum { OUT_SAMPLE, OUT_END };

// nSweeps: a scalar by the one rule of the scalar counts, or, as the
// sampler has always read it, the first element of a longer real double
// array.
int sweepCount(const mxArray* nSweeps) {
  using namespace quillon;
  if (isRealFullDouble(nSweeps) && mxGetNumberOfElements(nSweeps) > 1) {
    int value = 0;
    if (truncateToInt(mxGetPr(nSweeps)[0], &value)) return value;
  }
  return truncatedScalar(nSweeps, "nSweeps");
}

// nStates: one state count per node, nNodes the rows of nodePot.
void requireOneEntryPerNode(const mxArray* nStates, int nNodes, const char* nodePotShape) {
  using namespace quillon;
  if (elementCount(nStates, "nStates") != nNodes) {
    failArgument(
        "Parameter 'nStates' has to hold one entry per node (%d). nNodes is the row count of "
        "'nodePot', which is %s (nNodes x maxState); 'nStates' has %d entries.",
        nNodes, nodePotShape, elementCount(nStates, "nStates"));
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  requireArgumentCounts(nrhs, IN_END, nlhs, OUT_END);

  const mxArray* nodePotArg = prhs[IN_NODE_POT];
  if (!isRealFullDouble(nodePotArg) || !hasMatrixShape(nodePotArg, -1, -1)) {
    failArgument("Parameter 'nodePot' has to be a real double matrix (nNodes x maxState).");
  }
  const int nNodes = dimensionOf(nodePotArg, 0, "nodePot");
  const int maxState = dimensionOf(nodePotArg, 1, "nodePot");
  char nodePotShape[64];
  shapeText(nodePotArg, nodePotShape, sizeof nodePotShape);

  const mxArray* edgeEndsArg = prhs[IN_EDGE_ENDS];
  const EdgeCounts edges = edgeCounts(edgeEndsArg);
  const int nEdges = edges.nEdges;
  const int nEdgeEnds = edges.nEdgeEnds;

  // edgePot is never read without edges, so any empty array stands for none.
  const mxArray* edgePotArg = prhs[IN_EDGE_POT];
  requireShape(edgePotArg, "edgePot",
               isRealFullDouble(edgePotArg) && (hasShape3(edgePotArg, maxState, maxState, nEdges) ||
                                                (nEdges == 0 && mxIsEmpty(edgePotArg))),
               "a real double array of size %d x %d x %d (maxState x maxState x nEdges, with "
               "maxState the columns of 'nodePot', which is %s (nNodes x maxState), and nEdges "
               "the rows of 'edgeEnds')",
               maxState, maxState, nEdges, nodePotShape);
  const mxArray* nStatesArg = prhs[IN_N_STATES];
  const mxArray* startArg = prhs[IN_NODE_EDGE_START];
  const mxArray* listArg = prhs[IN_NODE_EDGE_LIST];
  requireInt32(nStatesArg, "nStates", "a real int32 array");
  requireOneEntryPerNode(nStatesArg, nNodes, nodePotShape);
  requireInt32(startArg, "nodeEdgeStart", "a real int32 array");
  requireEntriesAtLeast(startArg, "nodeEdgeStart", nNodes + 1LL, "nNodes+1",
                        "nNodes is the row count of 'nodePot'.");
  requireInt32(listArg, "nodeEdgeList", "a real int32 array");
  requireEntriesAtLeast(listArg, "nodeEdgeList", nEdgeEnds, "2*nEdges",
                        "nEdges is the row count of 'edgeEnds'.");
  const int nSweeps = sweepCount(prhs[IN_N_SWEEPS]);

  const int* edgeEnds = int32Data(edgeEndsArg);
  const int* nStates = int32Data(nStatesArg);
  const int* nodeEdgeStart = int32Data(startArg);
  const int* nodeEdgeList = int32Data(listArg);
  if (!allInRange(nStates, nNodes, 1, maxState)) {
    failArgument("Parameter 'nStates' has to hold state counts from 1 to maxState (%d).", maxState);
  }
  requireGraphStructure(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes);

  // The buffer holds the states of one node, so the largest state count
  // bounds it; without sweeps no node is updated and it is not taken. The
  // sampler reads the structure only in its sweeps: without them, or without
  // nodes, the copies are not taken and stay null.
  const bool sweeping = nSweeps > 0 && nNodes > 0;
  const int bufferStates = sweeping ? getMaxState(nStates, nNodes) : 0;
  IndexCopy indices[] = {{edgeEnds, static_cast<size_t>(nEdgeEnds), nullptr},
                         {nodeEdgeStart, static_cast<size_t>(nNodes) + 1, nullptr},
                         {nodeEdgeList, static_cast<size_t>(nEdgeEnds), nullptr}};
  void* condProb = nullptr;
  void* copies = nullptr;
  HostBlock blocks[] = {{static_cast<size_t>(bufferStates), sizeof(double), &condProb},
                        {sweeping ? zeroBasedEntries(indices, 3) : 0, sizeof(int), &copies}};
  takeLargestFirst(blocks, 2);
  if (copies != nullptr) fillZeroBasedCopies(indices, 3, static_cast<int*>(copies));
  plhs[OUT_SAMPLE] = mxCreateNumericMatrix(nNodes, 1, mxINT32_CLASS, mxREAL);

  chainDraw(mxGetPr(nodePotArg), mxGetPr(edgePotArg), indices[0].zeroBased, nStates,
            indices[1].zeroBased, indices[2].zeroBased, nNodes, maxState, nEdges, nSweeps,
            int32Data(plhs[OUT_SAMPLE]), static_cast<double*>(condProb));
  if (copies != nullptr) mxFree(copies);
  if (condProb != nullptr) mxFree(condProb);
}

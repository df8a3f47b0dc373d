// sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart,
//                            nodeEdgeList, nSweeps[, start])
//
// The gateway checks every argument, takes its work buffers (the largest
// state count of doubles, 0-based copies of the three index arrays and the
// sweeps' neighbour codes, from host memory) and its result, and runs the
// sampler: from a drawn start with seven arguments, from `start` with
// eight. The caller's arrays are only read.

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
  IN_START,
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

// start: one 1-based state per node, nNodes x 1 as the result gives it or
// 1 x nNodes (int32([]) too without nodes), each in 1..nStates(n). Read
// after nStates has passed its checks.
const int* startStates(const mxArray* start, int nNodes, const int* nStates) {
  using namespace quillon;
  requireInt32(start, "start", "a real int32 array");
  requireShape(start, "start",
               hasMatrixShape(start, nNodes, 1) || hasMatrixShape(start, 1, nNodes) ||
                   (nNodes == 0 && mxIsEmpty(start)),
               "an int32 vector of one state per node, nNodes x 1 as the result or 1 x nNodes "
               "(nNodes = %d, the rows of 'nodePot')",
               nNodes);
  const int* states = int32Data(start);
  for (int n = 0; n < nNodes; ++n) {
    if (states[n] < 1 || states[n] > nStates[n]) {
      failArgument(
          "Parameter 'start' has to hold a state from 1 to nStates(n) for every node n; "
          "start(%d) is %d and nStates(%d) is %d.",
          n + 1, states[n], n + 1, nStates[n]);
    }
  }
  return states;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  if (nrhs != IN_START && nrhs != IN_END) {
    failArgument("Seven or eight input arguments required.");
  }
  if (nlhs > OUT_END) failArgument("Too many output arguments.");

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
  const int* start = nrhs == IN_END ? startStates(prhs[IN_START], nNodes, nStates) : nullptr;

  // The buffer holds the states of one node, so the largest state count
  // bounds it; without sweeps no node is updated and it is not taken. The
  // sampler reads the structure only in its sweeps: without them, or without
  // nodes, the copies and the neighbour codes are not taken and stay null.
  const bool sweeping = nSweeps > 0 && nNodes > 0;
  const int bufferStates = sweeping ? getMaxState(nStates, nNodes) : 0;
  IndexCopy indices[] = {{edgeEnds, static_cast<size_t>(nEdgeEnds), nullptr},
                         {nodeEdgeStart, static_cast<size_t>(nNodes) + 1, nullptr},
                         {nodeEdgeList, static_cast<size_t>(nEdgeEnds), nullptr}};
  void* condProb = nullptr;
  void* copies = nullptr;
  void* neighbours = nullptr;
  HostBlock blocks[] = {{static_cast<size_t>(bufferStates), sizeof(double), &condProb},
                        {sweeping ? zeroBasedEntries(indices, 3) : 0, sizeof(int), &copies},
                        {sweeping ? chainNeighbourEntries(nEdges) : 0, sizeof(int), &neighbours}};
  takeLargestFirst(blocks, 3);
  if (copies != nullptr) fillZeroBasedCopies(indices, 3, static_cast<int*>(copies));
  plhs[OUT_SAMPLE] = mxCreateNumericMatrix(nNodes, 1, mxINT32_CLASS, mxREAL);

  chainDrawFrom(mxGetPr(nodePotArg), mxGetPr(edgePotArg), indices[0].zeroBased, nStates,
                indices[1].zeroBased, indices[2].zeroBased, start, nNodes, maxState, nEdges,
                nSweeps, int32Data(plhs[OUT_SAMPLE]), static_cast<double*>(condProb),
                static_cast<int*>(neighbours));
  if (neighbours != nullptr) mxFree(neighbours);
  if (copies != nullptr) mxFree(copies);
  if (condProb != nullptr) mxFree(condProb);
}

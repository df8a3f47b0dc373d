// sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart,
//                            nodeEdgeList, nSweeps)
//
// The gateway checks all seven arguments before anything is converted, takes
// its work buffer (the largest state count of doubles, from host memory) and
// its result, turns the three index arrays 0-based in place (and leaves them
// so), and runs the sampler.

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

// The four int32 arguments, in argument order; their names for messages.
const int kIndexArguments[] = {IN_EDGE_ENDS, IN_N_STATES, IN_NODE_EDGE_START, IN_NODE_EDGE_LIST};
const char* const kIndexNames[] = {"edgeEnds", "nStates", "nodeEdgeStart", "nodeEdgeList"};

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
  char nodePotShape[64], shape[64];
  shapeText(nodePotArg, nodePotShape, sizeof nodePotShape);

  const mxArray* edgeEndsArg = prhs[IN_EDGE_ENDS];
  const EdgeCounts edges = edgeCounts(edgeEndsArg);
  const int nEdges = edges.nEdges;
  const int nEdgeEnds = edges.nEdgeEnds;

  // edgePot is never read without edges, so any empty array stands for none.
  const mxArray* edgePotArg = prhs[IN_EDGE_POT];
  if (!isRealFullDouble(edgePotArg) || !(hasShape3(edgePotArg, maxState, maxState, nEdges) ||
                                         (nEdges == 0 && mxIsEmpty(edgePotArg)))) {
    failArgument(
        "Parameter 'edgePot' has to be a real double array of size %d x %d x %d "
        "(maxState x maxState x nEdges, with maxState the columns of 'nodePot', which is %s "
        "(nNodes x maxState), and nEdges the rows of 'edgeEnds'); it is %s.",
        maxState, maxState, nEdges, nodePotShape, shapeText(edgePotArg, shape, sizeof shape));
  }

  const mxArray* nStatesArg = prhs[IN_N_STATES];
  requireInt32(nStatesArg, "nStates");
  if (elementCount(nStatesArg, "nStates") != nNodes) {
    failArgument(
        "Parameter 'nStates' has to hold one entry per node (%d). nNodes is the row count of "
        "'nodePot', which is %s (nNodes x maxState); 'nStates' has %d entries.",
        nNodes, nodePotShape, elementCount(nStatesArg, "nStates"));
  }
  const mxArray* startArg = prhs[IN_NODE_EDGE_START];
  requireInt32(startArg, "nodeEdgeStart");
  if (static_cast<long long>(elementCount(startArg, "nodeEdgeStart")) < nNodes + 1LL) {
    failArgument(
        "Parameter 'nodeEdgeStart' has to hold at least nNodes+1 (%lld) entries. nNodes is the "
        "row count of 'nodePot'.",
        nNodes + 1LL);
  }
  const mxArray* listArg = prhs[IN_NODE_EDGE_LIST];
  requireInt32(listArg, "nodeEdgeList");
  if (elementCount(listArg, "nodeEdgeList") < nEdgeEnds) {
    failArgument(
        "Parameter 'nodeEdgeList' has to hold at least 2*nEdges (%d) entries. nEdges is the row "
        "count of 'edgeEnds'.",
        nEdgeEnds);
  }
  const int nSweeps = sweepCount(prhs[IN_N_SWEEPS]);
  // Three of the int32 arrays are decremented in place and nStates is read
  // afterwards: an array passed twice would be converted twice, or change the
  // state counts, and send the sampler outside its arrays.
  requireSeparateData(prhs, kIndexArguments, kIndexNames, 4, 4,
                      "the index arrays are converted in place");

  int* edgeEnds = int32Data(edgeEndsArg);
  const int* nStates = int32Data(nStatesArg);
  int* nodeEdgeStart = int32Data(startArg);
  int* nodeEdgeList = int32Data(listArg);
  if (!allInRange(nStates, nNodes, 1, maxState)) {
    failArgument("Parameter 'nStates' has to hold state counts from 1 to maxState (%d).", maxState);
  }
  requireGraphStructure(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes);

  // The work buffer and the result come before any conversion, so that a
  // host that cannot provide them ends the call with the arguments as they
  // were. The buffer holds the states of one node, so the largest state
  // count bounds it; without sweeps no node is updated and it is not taken.
  const int bufferStates = nSweeps > 0 ? getMaxState(nStates, nNodes) : 0;
  auto* condProb = bufferStates > 0 ? static_cast<double*>(mxCalloc(
                                          static_cast<size_t>(bufferStates), sizeof(double)))
                                    : nullptr;
  plhs[OUT_SAMPLE] = mxCreateNumericMatrix(nNodes, 1, mxINT32_CLASS, mxREAL);

  convertStructureToZeroBased(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes);
  chainDraw(mxGetPr(nodePotArg), mxGetPr(edgePotArg), edgeEnds, nStates, nodeEdgeStart,
            nodeEdgeList, nNodes, maxState, nEdges, nSweeps, int32Data(plhs[OUT_SAMPLE]), condProb);
  if (condProb != nullptr) mxFree(condProb);
}

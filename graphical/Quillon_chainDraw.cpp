// sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart,
//                            nodeEdgeList, nSweeps)
//
// The gateway checks all seven arguments before anything is converted, turns
// the three index arrays 0-based in place (and leaves them so), and runs the
// sampler on a work buffer of maxState doubles from host memory.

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

void requireInt32(const mxArray* array, const char* parameter) {
  if (!quillon::isRealFullInt32(array)) {
    quillon::failArgument("Parameter '%s' has to be a real int32 array.", parameter);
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

  const mxArray* edgeEndsArg = prhs[IN_EDGE_ENDS];
  if (!isRealFullInt32(edgeEndsArg) || !hasMatrixShape(edgeEndsArg, -1, 2)) {
    failArgument("Parameter 'edgeEnds' has to be an int32 matrix with 2 columns.");
  }
  const int nEdges = dimensionOf(edgeEndsArg, 0, "edgeEnds");
  const int nEdgeEnds = checkedProduct("edgeEnds", 2, nEdges);

  // edgePot is never read without edges, so any empty array stands for none.
  const mxArray* edgePotArg = prhs[IN_EDGE_POT];
  if (!isRealFullDouble(edgePotArg) || !(hasShape3(edgePotArg, maxState, maxState, nEdges) ||
                                         (nEdges == 0 && mxIsEmpty(edgePotArg)))) {
    failArgument(
        "Parameter 'edgePot' has to be a real double array of size %d x %d x %d "
        "(maxState x maxState x nEdges).",
        maxState, maxState, nEdges);
  }

  const mxArray* nStatesArg = prhs[IN_N_STATES];
  requireInt32(nStatesArg, "nStates");
  if (elementCount(nStatesArg, "nStates") != nNodes) {
    failArgument("Parameter 'nStates' has to hold one entry per node (%d).", nNodes);
  }
  const mxArray* startArg = prhs[IN_NODE_EDGE_START];
  requireInt32(startArg, "nodeEdgeStart");
  if (static_cast<long long>(elementCount(startArg, "nodeEdgeStart")) < nNodes + 1LL) {
    failArgument("Parameter 'nodeEdgeStart' has to hold at least nNodes+1 (%lld) entries.",
                 nNodes + 1LL);
  }
  const mxArray* listArg = prhs[IN_NODE_EDGE_LIST];
  requireInt32(listArg, "nodeEdgeList");
  if (elementCount(listArg, "nodeEdgeList") < nEdgeEnds) {
    failArgument("Parameter 'nodeEdgeList' has to hold at least 2*nEdges (%d) entries.", nEdgeEnds);
  }
  const mxArray* sweepsArg = prhs[IN_N_SWEEPS];
  int nSweeps = 0;
  if (!isRealFullDouble(sweepsArg) || mxIsEmpty(sweepsArg) ||
      !truncateToInt(mxGetPr(sweepsArg)[0], &nSweeps)) {
    failArgument(
        "Parameter 'nSweeps' has to be a real double with a finite value that fits "
        "32 bits.");
  }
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

  decrementEdgeEnds(edgeEnds, nEdges);
  decrementVector(nodeEdgeStart, nNodes + 1);
  decrementVector(nodeEdgeList, nEdgeEnds);
  auto* condProb = static_cast<double*>(mxCalloc(static_cast<size_t>(maxState), sizeof(double)));
  plhs[OUT_SAMPLE] = mxCreateNumericMatrix(nNodes, 1, mxINT32_CLASS, mxREAL);
  chainDraw(mxGetPr(nodePotArg), mxGetPr(edgePotArg), edgeEnds, nStates, nodeEdgeStart,
            nodeEdgeList, nNodes, maxState, nEdges, nSweeps, int32Data(plhs[OUT_SAMPLE]), condProb);
  mxFree(condProb);
}

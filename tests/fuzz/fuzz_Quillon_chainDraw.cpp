#include <cmath>

#include "fuzzInput.h"

namespace quillon::fuzz {

// Every real numeric or logical scalar is a valid nSweeps, and the work of a
// valid call grows with it: a spoiled argument of an integer class can ask
// for 2^31 sweeps, a call that is only long. A fuzz run looks for faults, not
// patience, so finite counts past 1000 are cut to 1000 (NaN and the
// infinities, which are refused, stay).
static void boundSweeps(mxArray*& sweeps) {
  if (mxGetNumberOfElements(sweeps) == 0) return;
  const double value = mxGetScalar(sweeps);
  if (std::isfinite(value) && std::fabs(value) > 1000.0) {
    mxDestroyArray(sweeps);
    sweeps = newScalar(1000.0);
  }
}

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int nNodes = in.below(6), maxState = in.below(4), nEdges = in.below(6);
  call.nlhs = in.below(3);
  FuzzGraph g = fuzzGraph(in, nNodes, nEdges);
  call.args = {fuzzDoubles(in, {nNodes, maxState}),
               fuzzDoubles(in, {maxState, maxState, nEdges}),
               g.edgeEnds,
               indexArray(in, {nNodes, 1}, 1, maxState),
               g.nodeEdgeStart,
               g.nodeEdgeList,
               newScalar(in.flag() ? in.below(4) : fuzzDouble(in))};
  // The start form: one state per node, mostly within each node's range
  // (states 1..maxState), as a column or a row.
  if (in.flag()) {
    call.args.push_back(in.flag() ? indexArray(in, {nNodes, 1}, 1, maxState)
                                  : indexArray(in, {1, nNodes}, 1, maxState));
  }
  spoilOne(in, call.args);
  boundSweeps(call.args[6]);
}

// Every argument is only read.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

#include "fuzzInput.h"

namespace quillon::fuzz {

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
  spoilOne(in, call.args);
}

bool mayChangeArguments(int) { return true; }

}  // namespace quillon::fuzz

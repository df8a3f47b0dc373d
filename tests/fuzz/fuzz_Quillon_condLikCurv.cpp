#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int nInstances = in.below(4), nNodes = in.below(5), nEdges = in.below(5);
  const int nNodeFeatures = in.below(3), nEdgeFeatures = in.below(3);
  const bool tied = in.flag();
  call.nlhs = in.below(8);
  const int nodeParams = tied ? nNodeFeatures : nNodeFeatures * nNodes;
  const int edgeParams = tied ? nEdgeFeatures : nEdgeFeatures * nEdges;
  FuzzGraph g = fuzzGraph(in, nNodes, nEdges);
  call.args = {fuzzDoubles(in, {nodeParams, 1}),
               fuzzDoubles(in, {edgeParams, 1}),
               newScalar(0),
               newScalar(0),
               fuzzDoubles(in, {nInstances, nNodeFeatures, nNodes}),
               fuzzDoubles(in, {nInstances, nEdgeFeatures, nEdges}),
               indexArray(in, {nInstances, nNodes}, 1, 2),
               fuzzDoubles(in, {nNodes, 2, nInstances}),
               fuzzDoubles(in, {2, 2, nEdges, nInstances}),
               g.edgeEnds,
               g.nodeEdgeStart,
               g.nodeEdgeList,
               newScalar(in.below(6) == 0 ? fuzzDouble(in) : tied),
               fuzzDoubles(in, {nodeParams, nodeParams}),
               fuzzDoubles(in, {edgeParams, edgeParams}),
               fuzzDoubles(in, {edgeParams, nodeParams})};
  spoilOne(in, call.args);
}

// The in-place form accumulates into its five accumulators (the driver
// then checks no argument); asking for two or more results leaves every
// argument as it was. The index arrays are only read in both forms, which
// the gateway tests check argument by argument.
bool mayChangeArguments(int nlhs) { return nlhs <= 1; }

}  // namespace quillon::fuzz

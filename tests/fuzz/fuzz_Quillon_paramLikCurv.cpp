/*
 * Builds a call whose arrays agree on one set of counts, zero included, with nThreads present in
 * only some calls.
 */
#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int nInstances = in.below(40), nNodes = in.below(5), nEdges = in.below(5);
  const int nNodeFeatures = in.below(3), nEdgeFeatures = in.below(3);
  const bool tied = in.flag();
  call.nlhs = in.below(5);
  // Tied weights are shared across nodes and across edges: 2 node and 1 edge features on 4 nodes
  // and 3 edges give 3 tied, 2*4 + 1*3 = 11 untied.
  const int params =
      tied ? nNodeFeatures + nEdgeFeatures : nNodeFeatures * nNodes + nEdgeFeatures * nEdges;
  FuzzGraph g = fuzzGraph(in, nNodes, nEdges);
  call.args = {fuzzDoubles(in, {params, 1}),
               fuzzDoubles(in, {nInstances, nNodeFeatures, nNodes}),
               fuzzDoubles(in, {nInstances, nEdgeFeatures, nEdges}),
               indexArray(in, {nInstances, nNodes}, 1, 2),
               g.edgeEnds,
               g.nodeEdgeStart,
               g.nodeEdgeList,
               newScalar(in.below(6) == 0 ? fuzzDouble(in) : tied),
               newScalar(in.below(4))};
  // Popped before spoilOne, so that it picks among the arguments the call keeps.
  if (in.flag()) call.args.pop_back();  // the form without nThreads
  spoilOne(in, call.args);
}

// No form writes an argument.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

/*
 * Builds a call of two arguments tied together by nNodes, which sizes the last dimension of the
 * doubles and bounds the entries of the index array.
 */
#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int nInstances = in.below(4), nNodeFeatures = in.below(4), nNodes = in.below(5);
  const int nEdges = in.below(5);
  call.nlhs = in.below(3);
  call.args.push_back(fuzzDoubles(in, {nInstances, nNodeFeatures, nNodes}));
  call.args.push_back(indexArray(in, {nEdges, 2}, 1, nNodes));
  spoilOne(in, call.args);
}

// Every argument is only read.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

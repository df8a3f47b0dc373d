/*
 * Builds a call of one or two vectors, each a row or a column, followed by a scalar.
 */
#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int n = in.below(40);
  call.nlhs = in.below(4);
  const bool row = in.flag();
  call.args.push_back(fuzzDoubles(in, row ? std::vector<int>{1, n} : std::vector<int>{n, 1}));
  if (in.flag()) {
    // When below(8) gives 0, m is drawn apart from n, so the two lengths can differ; otherwise
    // they match.
    const int m = in.below(8) == 0 ? in.below(40) : n;
    call.args.push_back(
        fuzzDoubles(in, in.flag() ? std::vector<int>{1, m} : std::vector<int>{m, 1}));
  }
  call.args.push_back(newScalar(fuzzDouble(in)));
  spoilOne(in, call.args);
}

// The projection never writes an argument.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

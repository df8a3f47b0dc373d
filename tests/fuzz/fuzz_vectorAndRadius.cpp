// The call builder of the two (b, tau) projections, clipByOrder and clipByPivot.
#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  const int n = in.below(40);
  call.nlhs = in.below(3);
  std::vector<int> dims = in.below(4) == 0 ? std::vector<int>{1 + in.below(3), 1 + in.below(4)}
                                           : std::vector<int>{n, 1};
  call.args = {fuzzDoubles(in, dims), newScalar(fuzzDouble(in))};
  spoilOne(in, call.args);
}

// The projections never write an argument.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

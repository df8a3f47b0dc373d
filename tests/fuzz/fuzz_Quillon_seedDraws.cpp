// The call builder of Quillon_seedDraws: one seed, mostly a double near the
// edges of the unsigned range (whole, fractional, negative, past the top).
#include "fuzzInput.h"

namespace quillon::fuzz {

void buildStructuredCall(Reader& in, FuzzCall& call) {
  call.nlhs = in.below(3);
  static const double edges[] = {0.0, 1.0, 4294967295.0, 4294967296.0, 4294967294.5, -1.0};
  const double seed = in.flag() ? edges[in.below(6)] : fuzzDouble(in);
  call.args.push_back(newScalar(seed));
  spoilOne(in, call.args);
}

// Seeding writes no argument.
bool mayChangeArguments(int) { return false; }

}  // namespace quillon::fuzz

// Quillon_seedDraws(seed)
//
// Seeds the C library's generator behind rand(), the one process-wide stream
// that Quillon_chainDraw and clipByPivot draw from, with srand(seed). The seed
// must be a whole number that an unsigned int holds, so that the generator
// receives exactly the value given: no rounding, no wrap. Returns nothing.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "gatewayChecks.h"

namespace {

enum { IN_SEED, IN_END };
const int kNoOutputs = 0;

static_assert(std::numeric_limits<unsigned>::digits <= std::numeric_limits<double>::digits,
              "every unsigned seed has to be exact as a double");

// False for NaN, infinities, fractions and values outside 0..UINT_MAX.
bool toSeed(double value, unsigned* seed) {
  if (!(value >= 0.0 && value <= static_cast<double>(UINT_MAX)) || value != std::floor(value)) {
    return false;
  }
  *seed = static_cast<unsigned>(value);
  return true;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  (void)plhs;
  requireArgumentCounts(nrhs, IN_END, nlhs, kNoOutputs);
  unsigned seed = 0;
  if (!isRealScalar(prhs[IN_SEED]) || !toSeed(mxGetScalar(prhs[IN_SEED]), &seed)) {
    failArgument("Parameter 'seed' has to be a real whole-number scalar from 0 to %u.", UINT_MAX);
  }
  std::srand(seed);
}

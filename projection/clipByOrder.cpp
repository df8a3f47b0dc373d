// x = clipByOrder(b, tau)
//
// Projection of the first column of b onto {x >= 0, sum x <= tau} by sorting
// a copy. n is the row count of b. Below the radius floor the result is n x 1
// zeros; otherwise it starts as a copy of b (any shape) whose first n
// values the kernel overwrites. b is never written.
#include "gatewayChecks.h"
#include "projectionGateway.h"
#include "resultCopy.h"
#include "sortProjection.h"

namespace {

enum { IN_B, IN_TAU, IN_END };
enum { OUT_X, OUT_END };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  checkVectorAndRadius(nlhs, nrhs, prhs);
  const mxArray* bArg = prhs[IN_B];
  const int n = dimensionOf(bArg, 0, "b");
  const double tau = mxGetScalar(prhs[IN_TAU]);

  // The zeros below the floor read no value of b, whatever its shape.
  if (belowSortRadiusFloor(tau)) {
    plhs[OUT_X] = mxCreateNumericMatrix(n, 1, mxDOUBLE_CLASS, mxREAL);
    return;
  }
  // A 3 x 0 array has rows but none of the n values the kernel reads.
  if (mxIsEmpty(bArg) && n > 0) failArgument("Parameter 'b' has to have 0 rows when it is empty.");
  plhs[OUT_X] = newDoubleCopy(bArg);
  projectBySort(mxGetPr(bArg), n, tau, mxGetPr(plhs[OUT_X]));
}

// x = clipByPivot(b, tau)
//
// Projects the first column of b onto {x >= 0, sum x <= tau} by a randomized
// pivot search; x has the first two dimensions of b, and its other columns
// are 0. All checks run before anything is created.
#include "gatewayChecks.h"
#include "projectionGateway.h"
#include "pivotProjection.h"

namespace {

enum { IN_B, IN_TAU, IN_END };
enum { OUT_X, OUT_END };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  checkVectorAndRadius(nlhs, nrhs, prhs);
  const mxArray* bArg = prhs[IN_B];
  const double tau = mxGetScalar(prhs[IN_TAU]);
  // -0 passes, and a NaN radius is defined: NaN in every entry that takes part.
  if (tau < 0) failArgument("Parameter 'tau' has to be a non-negative scalar.");
  // The rows of b take part; an array without elements (0 x m or m x 0) has none.
  const int n = mxIsEmpty(bArg) ? 0 : dimensionOf(bArg, 0, "b");

  // x is new, so it cannot share b's data, and the search keeps its list in it.
  plhs[OUT_X] = mxCreateNumericArray(2, mxGetDimensions(bArg), mxDOUBLE_CLASS, mxREAL);
  projectByPivot(mxGetPr(bArg), n, tau, mxGetPr(plhs[OUT_X]));
}

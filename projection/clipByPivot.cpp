// x = clipByPivot(b, tau)
//
// Projects b(:) onto {x >= 0, sum x <= tau} by a randomized pivot search; x
// has the shape of b. All checks run before anything is created.
#include "gatewayChecks.h"
#include "pivotProjection.h"
#include "projectionGateway.h"

namespace {

enum { IN_B, IN_TAU, IN_END };
enum { OUT_X, OUT_END };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  checkVectorAndRadius(nlhs, nrhs, prhs);
  const mxArray* bArg = prhs[IN_B];
  const double tau = mxGetScalar(prhs[IN_TAU]);
  // -0 passes, and a NaN radius is defined: NaN in every entry.
  if (tau < 0) failArgument("Parameter 'tau' has to be a non-negative scalar.");
  const int n = elementCount(bArg, "b");

  // x is new, so it cannot share b's data, and the search keeps its list in it.
  plhs[OUT_X] = newZerosShapedAs(bArg);
  projectByPivot(mxGetPr(bArg), n, tau, mxGetPr(plhs[OUT_X]));
}

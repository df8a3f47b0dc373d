// x = clipByOrder(b, tau)
//
// Projection of b(:) onto {x >= 0, sum x <= tau} by sorting a copy; x has
// the shape of b. x starts as a copy of b that the kernel overwrites (with
// zeros below its radius floor). b is never written.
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
  const int n = elementCount(bArg, "b");
  const double tau = mxGetScalar(prhs[IN_TAU]);

  plhs[OUT_X] = newDoubleCopy(bArg);
  projectBySort(mxGetPr(bArg), n, tau, mxGetPr(plhs[OUT_X]));
}

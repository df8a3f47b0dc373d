/*
 * Checks a call's arguments first, then allocates its result in the input's shape.
 */
#include "projectionGateway.h"

#include "gatewayChecks.h"

namespace quillon {

void checkVectorAndRadius(int nlhs, int nrhs, const mxArray* prhs[]) {
  // Counts come first: prhs[0] and prhs[1] exist only once two inputs are confirmed.
  requireArgumentCounts(nrhs, 2, nlhs, 1);
  if (!isRealFullDouble(prhs[0])) failArgument("Parameter 'b' has to be a real double array.");
  if (!isRealScalar(prhs[1])) failArgument("Parameter 'tau' has to be a real scalar.");
}

mxArray* newZerosShapedAs(const mxArray* shape) {
  return mxCreateNumericArray(mxGetNumberOfDimensions(shape), mxGetDimensions(shape),
                              mxDOUBLE_CLASS, mxREAL);
}

}  // namespace quillon

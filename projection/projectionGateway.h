// What the projection gateways of the (b, tau) form share: clipByOrder and
// clipByPivot. Both take b of any shape as the vector b(:) and give x its
// shape. clipByQueue keeps its own fixed checks and messages.
#ifndef QUILLON_PROJECTION_PROJECTIONGATEWAY_H
#define QUILLON_PROJECTION_PROJECTIONGATEWAY_H

#include "mexInterface.h"

namespace quillon {

// The (b, tau) form: two inputs, at most one output, `b` a real full double
// array, `tau` a scalar (isRealScalar). Ends the call through the host's
// error operation otherwise.
void checkVectorAndRadius(int nlhs, int nrhs, const mxArray* prhs[]);

// A new real double array of zeros with the dimensions of `shape`.
mxArray* newZerosShapedAs(const mxArray* shape);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_PROJECTIONGATEWAY_H

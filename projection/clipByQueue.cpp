// x = clipByQueue(b, tau)
// x = clipByQueue(b, d, tau)
// [x, nExtracted] = clipByQueue(...)
//
// The gateway tests its arguments in a fixed order with fixed messages, all
// before any array is created, then projects a copy of b with projectByQueue (no
// weights, or an empty d) or projectByQueueWeighted (weights d, through a scratch copy).
// The copies are created and filled (resultCopy.h), not duplicated.
#include "gatewayChecks.h"
#include "queueProjection.h"
#include "resultCopy.h"

namespace {

// Argument positions of the two call forms, and the results.
enum { IN_B, IN_TAU, IN_END };            // clipByQueue(b, tau)
enum { INW_B, INW_D, INW_TAU, INW_END };  // clipByQueue(b, d, tau)
enum { OUT_X, OUT_N_EXTRACTED, OUT_END };

// A double vector as the kernels need it: real and full (n contiguous real
// doubles), not a matrix with more than one row and column, two dimensions.
bool isDoubleVector(const mxArray* array) {
  return quillon::isRealFullDouble(array) && !(mxGetM(array) > 1 && mxGetN(array) > 1) &&
         quillon::dimensionCount(array) == 2;
}

// A scalar (the one rule of isRealScalar: no char, cell, struct, function
// handle, complex or sparse array) whose value is not below 0 (NaN and -0
// pass).
bool isNonNegativeScalar(const mxArray* array) {
  return quillon::isRealScalar(array) && !(mxGetScalar(array) < 0);
}

void returnEmptyProjection(mxArray* plhs[]) {
  plhs[OUT_X] = mxCreateNumericMatrix(0, 0, mxDOUBLE_CLASS, mxREAL);
  mexWarnMsgTxt("Returning empty projection.");
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace quillon;
  if (nrhs == 0) {
    if (nlhs != 0) mexErrMsgTxt("No output arguments expected.");
    return;
  }
  if (nrhs != IN_END && nrhs != INW_END) {
    mexErrMsgTxt("Two or three input arguments required.");
  }
  if (nlhs > OUT_END) mexErrMsgTxt("Too many output arguments.");

  const mxArray* b = prhs[IN_B];
  const mxArray* tau = prhs[IN_TAU];
  const mxArray* d = nullptr;
  if (nrhs == INW_END) {
    tau = prhs[INW_TAU];
    // An empty d, of whatever class or shape, means no weights.
    if (!mxIsEmpty(prhs[INW_D])) d = prhs[INW_D];
  }

  if (mxIsEmpty(b)) {
    returnEmptyProjection(plhs);
    return;
  }
  if (!isDoubleVector(b)) mexErrMsgTxt("Parameter 'b' has to be a double vector.");
  const int n = elementCount(b, "b");
  if (d != nullptr) {
    if (!isDoubleVector(d)) mexErrMsgTxt("Parameter 'd' has to be a double vector.");
    if (mxGetNumberOfElements(d) != mxGetNumberOfElements(b)) {
      mexErrMsgTxt("Parameters 'b' and 'd' have to be of equal length.");
    }
  }
  if (!isNonNegativeScalar(tau)) mexErrMsgTxt("Parameter 'tau' has to be a non-negative scalar.");
  const double radius = mxGetScalar(tau);

  plhs[OUT_X] = newDoubleCopy(b);
  double* x = mxGetPr(plhs[OUT_X]);
  int nExtracted = 0;
  if (d == nullptr) {
    nExtracted = projectByQueue(x, mxGetPr(b), radius, n);
  } else {
    mxArray* dWork = newDoubleCopy(d);
    nExtracted = projectByQueueWeighted(x, mxGetPr(b), mxGetPr(dWork), mxGetPr(d), radius, n);
    mxDestroyArray(dWork);
  }
  if (nlhs > OUT_N_EXTRACTED) {
    plhs[OUT_N_EXTRACTED] = mxCreateDoubleScalar(static_cast<double>(nExtracted));
  }
}

// Results that start as a copy of an argument, created and filled rather
// than duplicated: in Octave 7.3, mxDuplicateArray of an argument whose
// dimensions the call has queried (mxGetM, mxGetN, mxGetNumberOfDimensions)
// keeps some 80 bytes per call, which an iterative method calling the
// function millions of times turns into a growing session.
#ifndef QUILLON_HOST_RESULTCOPY_H
#define QUILLON_HOST_RESULTCOPY_H

#include <cstring>

#include "mexInterface.h"

namespace quillon {

// A new real array of the class and dimensions of `source`, a real full
// double or int32 array, holding a copy of its values.
inline mxArray* newCopy(const mxArray* source) {
  const bool isInt32 = mxGetClassID(source) == mxINT32_CLASS;
  mxArray* copy = mxCreateNumericArray(mxGetNumberOfDimensions(source), mxGetDimensions(source),
                                       isInt32 ? mxINT32_CLASS : mxDOUBLE_CLASS, mxREAL);
  const size_t bytes = mxGetNumberOfElements(source) * (isInt32 ? sizeof(int) : sizeof(double));
  // Nothing for 0: an empty array need not have data.
  if (bytes > 0) std::memcpy(mxGetData(copy), mxGetData(source), bytes);
  return copy;
}

// The same for a real full double array.
inline mxArray* newDoubleCopy(const mxArray* source) { return newCopy(source); }

}  // namespace quillon

#endif  // QUILLON_HOST_RESULTCOPY_H

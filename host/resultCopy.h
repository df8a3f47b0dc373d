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

// count doubles from `from` into the data of `to` (nothing for 0: an empty
// array need not have data).
inline void copyDoubles(const mxArray* from, size_t count, mxArray* to) {
  if (count > 0) std::memcpy(mxGetPr(to), mxGetPr(from), count * sizeof(double));
}

// A new real double array of the dimensions of `source`, a real full double
// array, holding a copy of its values.
inline mxArray* newDoubleCopy(const mxArray* source) {
  mxArray* copy = mxCreateNumericArray(mxGetNumberOfDimensions(source), mxGetDimensions(source),
                                       mxDOUBLE_CLASS, mxREAL);
  copyDoubles(source, mxGetNumberOfElements(source), copy);
  return copy;
}

}  // namespace quillon

#endif  // QUILLON_HOST_RESULTCOPY_H

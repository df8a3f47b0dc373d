/*
 * Checks the arguments of a mex gateway and turns host arrays into plain ints, bools and pointers.
 * The predicates only answer, while the require and fail functions end the call through the host's
 * error operation, so code after them can rely on what was checked. Host counts pass through one
 * narrowing helper that rejects what an int cannot hold, and most shape tests build on it. The
 * last functions look at data rather than shapes: integer conversion, overlap of arrays and index
 * ranges.
 */
#include "gatewayChecks.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

// Dimensions arrive as the host's own type (32-bit here, 64-bit in Octave).
template <typename Count>
int toCount(Count value, const char* parameter) {
  // Compared at 64 bits before the cast: a count of 4294967297 would otherwise narrow to 1 and
  // pass later checks.
  if (value < 0 ||
      static_cast<unsigned long long>(value) > static_cast<unsigned long long>(INT_MAX)) {
    failTooLarge(parameter);
  }
  return static_cast<int>(value);
}

const char* countWord(int n) {
  static const char* const words[] = {
      "No",   "One", "Two",    "Three",  "Four",     "Five",     "Six",     "Seven",  "Eight",
      "Nine", "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen"};
  return (n >= 0 && n <= 16) ? words[n] : "More";
}

}  // namespace

void failArgument(const char* format, ...) {
  // A longer message is cut to 511 characters and its terminator.
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The finished text goes through "%s", so a percent sign in it is not read as a format again.
  mexErrMsgIdAndTxt("Quillon:invalidArgument", "%s", message);
  std::abort();  // the host's error operation does not return
}

void failTooLarge(const char* parameter) {
  mexErrMsgIdAndTxt("Quillon:tooLarge", "Parameter '%s' is too large: its counts must fit 32 bits.",
                    parameter);
  std::abort();
}

// Inputs must match exactly; outputs have only an upper limit, so a call that asks for none
// passes.
void requireArgumentCounts(int nrhs, int expected, int nlhs, int maxOutputs) {
  if (nrhs != expected) {
    failArgument("%s input argument%s required.", countWord(expected), expected == 1 ? "" : "s");
  }
  if (nlhs > maxOutputs) failArgument("Too many output arguments.");
}

// Does not check the class; establish it first, for example with isRealFullInt32.
int* int32Data(const mxArray* array) { return static_cast<int*>(mxGetData(array)); }

// The numeric classes are contiguous in the class codes.
bool isNumericClass(mxClassID id) { return id >= mxDOUBLE_CLASS && id <= mxUINT64_CLASS; }

bool isRealScalar(const mxArray* array) {
  const mxClassID id = mxGetClassID(array);
  return (isNumericClass(id) || id == mxLOGICAL_CLASS) && !mxIsComplex(array) &&
         !mxIsSparse(array) && mxGetNumberOfElements(array) == 1;
}

bool isRealFullDouble(const mxArray* array) {
  return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

bool isRealFullInt32(const mxArray* array) {
  return mxGetClassID(array) == mxINT32_CLASS && !mxIsComplex(array) && !mxIsSparse(array);
}

void requireDoubleOfAtMostDimensions(const mxArray* array, const char* parameter,
                                     int maxDimensions) {
  if (!isRealFullDouble(array) || dimensionCount(array) > maxDimensions) {
    failArgument("Parameter '%s' has to be a real double array of at most %d dimensions.",
                 parameter, maxDimensions);
  }
}

void requireDoubleWithAtLeast(const mxArray* array, const char* parameter, int entries) {
  // The class test comes first; an array with more than INT_MAX elements ends in failTooLarge
  // instead of this message.
  if (!isRealFullDouble(array) || elementCount(array, parameter) < entries) {
    failArgument("Parameter '%s' has to be a real double array of at least %d entries.", parameter,
                 entries);
  }
}

bool isEmptyRealDouble(const mxArray* array) { return isRealFullDouble(array) && mxIsEmpty(array); }

int dimensionCount(const mxArray* array) {
  return toCount(mxGetNumberOfDimensions(array), "array");
}

int dimensionOf(const mxArray* array, int k, const char* parameter) {
  // Dimensions past the stored ones count as 1, so a 3-by-4 array has extent 1 for k = 2.
  if (k >= dimensionCount(array)) return 1;
  return toCount(mxGetDimensions(array)[k], parameter);
}

int elementCount(const mxArray* array, const char* parameter) {
  return toCount(mxGetNumberOfElements(array), parameter);
}

// A negative rows or columns accepts any extent there.
bool hasMatrixShape(const mxArray* array, int rows, int columns) {
  if (dimensionCount(array) != 2) return false;
  const mwSize* dims = mxGetDimensions(array);
  return (rows < 0 || static_cast<long long>(dims[0]) == rows) &&
         (columns < 0 || static_cast<long long>(dims[1]) == columns);
}

bool hasShape3(const mxArray* array, int d0, int d1, int d2) {
  int nd = dimensionCount(array);
  if (nd > 3) return false;
  const mwSize* dims = mxGetDimensions(array);
  // dims[2] exists only with three dimensions; a matrix passes as d0-by-d1-by-1.
  long long third = nd == 3 ? static_cast<long long>(dims[2]) : 1;
  return static_cast<long long>(dims[0]) == d0 && static_cast<long long>(dims[1]) == d1 &&
         third == d2;
}

bool hasShape4(const mxArray* array, const char* parameter, int d0, int d1, int d2, int d3) {
  return dimensionCount(array) <= 4 && dimensionOf(array, 0, parameter) == d0 &&
         dimensionOf(array, 1, parameter) == d1 && dimensionOf(array, 2, parameter) == d2 &&
         dimensionOf(array, 3, parameter) == d3;
}

// Expects factors of at least 0. Testing after each one keeps the running product within 64 bits,
// but a later zero cannot rescue it: 65536, 65536, 0, 1 fails at the second factor.
int checkedProduct(const char* parameter, int a, int b, int c, int d) {
  long long product = 1;
  const int factors[] = {a, b, c, d};
  for (int f : factors) {
    product *= f;
    if (product > INT_MAX) failTooLarge(parameter);
  }
  return static_cast<int>(product);
}

// On false, result is left untouched.
bool truncateToInt(double value, int* result) {
  // NaN fails both comparisons; the bounds exclude values whose truncation
  // falls outside the 32-bit range.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  *result = static_cast<int>(value);
  return true;
}

namespace {

size_t elementBytes(const mxArray* array) {
  switch (mxGetClassID(array)) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
      return 4;
    case mxCHAR_CLASS:
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

bool sharesData(const mxArray* a, const mxArray* b) {
  const size_t aBytes = mxGetNumberOfElements(a) * elementBytes(a);
  const size_t bBytes = mxGetNumberOfElements(b) * elementBytes(b);
  // An empty array overlaps nothing; without this exit, a zero-length range inside the other would
  // pass the test below.
  if (aBytes == 0 || bBytes == 0) return false;
  const auto aStart = reinterpret_cast<std::uintptr_t>(mxGetData(a));
  const auto bStart = reinterpret_cast<std::uintptr_t>(mxGetData(b));
  // Half-open ranges: 16 bytes at 100 and an array starting at 116 only touch, since 116 < 116 is
  // false.
  return aStart < bStart + bBytes && bStart < aStart + aBytes;
}

// The first `written` entries of positions are the arrays written to. Each is compared with all
// later entries; two arrays that are only read may share data. With count 4 and written 2, the
// pair (2, 3) is skipped.
void requireSeparateData(const mxArray* const prhs[], const int* positions,
                         const char* const* names, int count, int written, const char* reason) {
  for (int i = 0; i < written; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (sharesData(prhs[positions[i]], prhs[positions[j]])) {
        failArgument("Parameters '%s' and '%s' have to be separate arrays, since %s.", names[i],
                     names[j], reason);
      }
    }
  }
}

// Both bounds are inclusive, and no values at all count as in range.
bool allInRange(const int* values, size_t count, int lo, int hi) {
  for (size_t k = 0; k < count; ++k) {
    if (values[k] < lo || values[k] > hi) return false;
  }
  return true;
}

}  // namespace quillon

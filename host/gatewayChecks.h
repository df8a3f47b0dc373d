// The argument checks that every gateway shares, and the one way they report.
//
// Every failed check ends the call through the host's error operation with the
// identifier "Quillon:invalidArgument" (or "Quillon:tooLarge" for a count that
// does not fit 32 bits) and a message that names the parameter in single quotes.
// Nothing here writes an argument, creates an array or allocates.
#ifndef QUILLON_HOST_GATEWAYCHECKS_H
#define QUILLON_HOST_GATEWAYCHECKS_H

#include <cstddef>

#include "mexInterface.h"

namespace quillon {

// Reports an invalid argument; printf-style message. Never returns.
[[noreturn]] void failArgument(const char* format, ...);

// Reports a count that does not fit a 32-bit signed integer. Never returns.
[[noreturn]] void failTooLarge(const char* parameter);

// Ends the call unless nrhs == expected ("<Count> input arguments required.")
// and nlhs <= maxOutputs ("Too many output arguments.").
void requireArgumentCounts(int nrhs, int expected, int nlhs, int maxOutputs);

// The data of an int32 array, as the kernels take it.
int* int32Data(const mxArray* array);

// double, single and the eight integer classes (not logical, not char).
bool isNumericClass(mxClassID id);

// The one rule for scalar arguments (radii, counts, flags): a real, full array
// of a numeric class or logical with exactly one element, whose value the
// caller reads through the host's scalar read (mxGetScalar). Char, cell,
// struct, function handle, complex and sparse arrays are not scalars here.
bool isRealScalar(const mxArray* array);

// Class tests: the class, real (not complex) and full (not sparse).
bool isRealFullDouble(const mxArray* array);
bool isRealFullInt32(const mxArray* array);

// The requirements below are one-line checks over the vocabulary above: each
// ends the call with its fixed message unless the argument meets it.

// "Parameter '<parameter>' has to be a real double array of at most
// <maxDimensions> dimensions."
void requireDoubleOfAtMostDimensions(const mxArray* array, const char* parameter,
                                     int maxDimensions);

// "Parameter '<parameter>' has to be a real double array of at least
// <entries> entries." (an accumulator the call adds into).
void requireDoubleWithAtLeast(const mxArray* array, const char* parameter, int entries);

// A real, full double array without elements: the form that stands for "no
// such argument" where a call form allows leaving one out.
bool isEmptyRealDouble(const mxArray* array);

// Number of dimensions (at least 2) and dimension k as a checked 32-bit count;
// dimensions past the array's own count are 1, as the hosts store them.
int dimensionCount(const mxArray* array);
int dimensionOf(const mxArray* array, int k, const char* parameter);

// Element count as a checked 32-bit count.
int elementCount(const mxArray* array, const char* parameter);

// True for an array of exactly two dimensions with the given row and column
// counts; -1 accepts any count in that place.
bool hasMatrixShape(const mxArray* array, int rows, int columns);

// True when the array has at most three dimensions and they are (d0, d1, d2),
// trailing dimensions counting as 1.
bool hasShape3(const mxArray* array, int d0, int d1, int d2);

// True when the array has at most four dimensions and they are (d0, d1, d2,
// d3), trailing dimensions counting as 1. The dimensions are read as checked
// 32-bit counts: one past the range ends the call as too large, naming the
// parameter.
bool hasShape4(const mxArray* array, const char* parameter, int d0, int d1, int d2, int d3);

// The product of counts, or fails with "Quillon:tooLarge" naming the
// parameter when it does not fit a 32-bit signed integer (all counts >= 0).
int checkedProduct(const char* parameter, int a, int b, int c = 1, int d = 1);

// A double truncated toward zero to a 32-bit signed integer: false for NaN,
// infinities and values outside the range, which have no such truncation.
bool truncateToInt(double value, int* result);

// True when the data of two arrays overlap: the same variable passed twice,
// or two variables that share their data (Octave lets copies share until one
// is assigned to, and an extension writing in place would change both).
bool sharesData(const mxArray* a, const mxArray* b);

// Fails unless the arguments at the count given positions have separate
// data wherever one of the two is written: the first `written` positions are
// written, the others only read. names are the parameters' names, in the
// same order; `reason` ends the message ("... separate arrays, since
// <reason>.").
void requireSeparateData(const mxArray* const prhs[], const int* positions,
                         const char* const* names, int count, int written, const char* reason);

// True when every one of the count entries lies in lo..hi.
bool allInRange(const int* values, size_t count, int lo, int hi);

}  // namespace quillon

#endif  // QUILLON_HOST_GATEWAYCHECKS_H

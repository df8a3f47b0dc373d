// The host interface as the gateways see it: the entry point and the host
// operations they call.
//
// Built for a real host (GNU Octave's `mkoctfile --mex`, or the host's own `mex`
// through toolbox/quillon_build.m), QUILLON_REAL_HOST is defined and the host's
// own header is used. Otherwise these are the project's own declarations, with
// 32-bit counts and dimensions and the versioned (_700) dimension operations,
// implemented for tests by the standalone host in host/standalone/.
#ifndef QUILLON_HOST_MEXINTERFACE_H
#define QUILLON_HOST_MEXINTERFACE_H

#include <cstddef>

#if defined(QUILLON_REAL_HOST)

#include "mex.h"

#else

extern "C" {

typedef struct mxArray_tag mxArray;

// Counts and dimensions are 32-bit on the host this interface describes.
typedef int mwSize;
typedef int mwIndex;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS = 6,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS = 12,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

// Array access.
double* mxGetPr(const mxArray* array);
void* mxGetData(const mxArray* array);
double mxGetScalar(const mxArray* array);
const mwSize* mxGetDimensions_700(const mxArray* array);
mwSize mxGetNumberOfDimensions_700(const mxArray* array);
size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
size_t mxGetNumberOfElements(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsInt32(const mxArray* array);
bool mxIsEmpty(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsComplex(const mxArray* array);
// Of a sparse array: the row of every stored entry (nzmax), and the start of
// every column in them (columns+1); mxGetPr gives the stored values.
mwIndex* mxGetIr(const mxArray* array);
mwIndex* mxGetJc(const mxArray* array);

// Array creation: new arrays are zero-filled.
mxArray* mxCreateNumericArray_700(mwSize ndim, const mwSize* dims, mxClassID classId,
                                  mxComplexity complexity);
mxArray* mxCreateNumericMatrix_700(mwSize rows, mwSize columns, mxClassID classId,
                                   mxComplexity complexity);
mxArray* mxCreateDoubleScalar(double value);
// A real or complex sparse double matrix with room for nzmax entries: all
// column starts 0, no entry set.
mxArray* mxCreateSparse(mwSize rows, mwSize columns, mwSize nzmax, mxComplexity complexity);
mxArray* mxDuplicateArray(const mxArray* array);
void mxDestroyArray(mxArray* array);

// Host memory: zero-filled; a block not freed is released when the call returns.
void* mxCalloc(size_t count, size_t elementSize);
void mxFree(void* block);

// Messages. The error operations end the call and never return.
[[noreturn]] void mexErrMsgTxt(const char* message);
[[noreturn]] void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...);
void mexWarnMsgTxt(const char* message);

}  // extern "C"

// The unversioned names, as gateways write them.
#define mxGetDimensions mxGetDimensions_700
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_700
#define mxCreateNumericArray mxCreateNumericArray_700
#define mxCreateNumericMatrix mxCreateNumericMatrix_700

#endif  // QUILLON_REAL_HOST

// The entry point every deliverable exports, and the version text of the
// 32-bit Linux and Mac hosts.
extern "C" {
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
const char* mexVersion(void);
}

#endif  // QUILLON_HOST_MEXINTERFACE_H

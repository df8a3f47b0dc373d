/*
 * Implements the host operations an extension calls, over plain C++ vectors, and runs an extension
 * through callMex. While callMex runs an entry point, gCurrent points at its result, and each
 * array or block made is listed both as alive and as made by the call. An error operation throws
 * HostError, which callMex catches and turns into a failed result. callMex then releases what the
 * call made, except its results. The bookkeeping sits in globals without locks, so one call runs
 * at a time.
 */
#include "standaloneHost.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

// A host array: class, shape and zero-filled storage for the real part (and
// an imaginary part for complex arrays). Sparse arrays made by the tests only
// carry the flag, with the storage of the full array (extensions refuse
// them); those an extension makes through mxCreateSparse hold their stored
// values in `real` with rows `ir` and column starts `jc`.
struct mxArray_tag {
  mxClassID classId;
  std::vector<int> dims;
  std::vector<unsigned char> real;
  std::vector<unsigned char> imag;
  bool complex;
  bool sparse;
  std::vector<int> ir;
  // One start per column plus an end; empty when the sparse flag alone is set, which doublesOf
  // uses to tell the two forms apart.
  std::vector<int> jc;
};

namespace quillon::standalone {

namespace {

// An error raised through the host's error operation; unwinds to callMex.
struct HostError {
  std::string identifier;
  std::string message;
};

// Everything alive, and what the current call made.
std::set<mxArray*> gLiveArrays;
std::set<void*> gLiveBlocks;
// In creation order, and pruned by release and freeBlock, so that callMex's final sweep cannot
// free something twice.
std::vector<mxArray*> gCallArrays;
std::vector<void*> gCallBlocks;
// Null outside callMex, where nothing is counted and the memory limit does not apply.
CallResult* gCurrent = nullptr;
size_t gMemoryLimit = 0;

size_t elementSize(mxClassID classId) {
  switch (classId) {
    case mxLOGICAL_CLASS:
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
      return 1;
    case mxCHAR_CLASS:
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
      return 2;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
      return 4;
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return 8;
    default:
      return 8;
  }
}

// One zero dimension makes the count 0; {2, 3, 4} gives 24.
size_t countOf(const std::vector<int>& dims) {
  size_t n = 1;
  for (int d : dims) n *= static_cast<size_t>(d);
  return n;
}

// An empty array has no storage and its data pointer is null, as the host's
// empty arrays commonly have: every gateway meets that case here, where one
// host (Octave) gives empty arrays storage and another does not.
void allocateStorage(mxArray* a) {
  const size_t bytes = countOf(a->dims) * elementSize(a->classId);
  a->real.assign(bytes, 0);
  if (a->complex) a->imag.assign(bytes, 0);
}

unsigned char* dataOf(const mxArray* a) {
  return a->real.empty() ? nullptr : const_cast<unsigned char*>(a->real.data());
}

// Ends the current call as a host does when an allocation past the limit
// cannot be served.
void requireMemory(size_t bytes) {
  if (gCurrent != nullptr && gMemoryLimit != 0 && bytes > gMemoryLimit) {
    mexErrMsgIdAndTxt("Quillon:outOfMemory", "Out of memory.");
  }
}

// Like countOf times the element size, but a negative dimension counts as 0, since the sizes come
// straight from the extension: {3, 4} of doubles gives 96.
size_t bytesOf(const std::vector<int>& dims, mxClassID classId) {
  size_t n = elementSize(classId);
  for (int d : dims) n *= static_cast<size_t>(d > 0 ? d : 0);
  return n;
}

mxArray* track(mxArray* a) {
  gLiveArrays.insert(a);
  if (gCurrent) {
    gCallArrays.push_back(a);
    ++gCurrent->arraysCreated;
  }
  return a;
}

void release(mxArray* a) {
  gLiveArrays.erase(a);
  gCallArrays.erase(std::remove(gCallArrays.begin(), gCallArrays.end(), a), gCallArrays.end());
  delete a;
}

void freeBlock(void* block) {
  gLiveBlocks.erase(block);
  gCallBlocks.erase(std::remove(gCallBlocks.begin(), gCallBlocks.end(), block), gCallBlocks.end());
  std::free(block);
}

// Needs at least one element, which mxGetScalar checks first. 64-bit integers beyond 2^53 may be
// rounded.
template <typename T>
double elementAsDouble(const mxArray* a) {
  T value;
  std::memcpy(&value, a->real.data(), sizeof value);
  return static_cast<double>(value);
}

}  // namespace

// The shape is settled before storage is sized: {5} becomes 5x1, {} becomes 0x1 and {2, 3, 1, 1}
// becomes 2x3.
mxArray* newArray(mxClassID classId, const std::vector<int>& dims, bool complex, bool sparse) {
  auto* a = new mxArray_tag{classId, dims, {}, {}, complex, sparse, {}, {}};
  while (a->dims.size() < 2) a->dims.push_back(a->dims.empty() ? 0 : 1);
  while (a->dims.size() > 2 && a->dims.back() == 1) a->dims.pop_back();
  allocateStorage(a);
  return track(a);
}

mxArray* newDouble(const std::vector<int>& dims, const std::vector<double>& values) {
  mxArray* a = newArray(mxDOUBLE_CLASS, dims);
  // Surplus values are ignored and elements without a value stay zero.
  size_t n = std::min(values.size(), countOf(a->dims));
  if (n > 0) std::memcpy(a->real.data(), values.data(), n * sizeof(double));
  return a;
}

mxArray* newInt32(const std::vector<int>& dims, const std::vector<int>& values) {
  mxArray* a = newArray(mxINT32_CLASS, dims);
  size_t n = std::min(values.size(), countOf(a->dims));
  if (n > 0) std::memcpy(a->real.data(), values.data(), n * sizeof(int));
  return a;
}

mxArray* newScalar(double value) { return newDouble({1, 1}, {value}); }

std::vector<double> doublesOf(const mxArray* a) {
  std::vector<double> v(countOf(a->dims));
  if (a->sparse && !a->jc.empty()) {
    // Compressed columns, expanded.
    const double* values = reinterpret_cast<const double*>(a->real.data());
    const size_t rows = static_cast<size_t>(a->dims[0]);
    // Column c owns entries jc[c] up to but not including jc[c + 1]. With 3 rows, jc {0, 1, 3} and
    // ir {2, 0, 1}, the three values land at v[2], v[3] and v[4].
    for (size_t c = 0; c + 1 < a->jc.size(); ++c) {
      for (int k = a->jc[c]; k < a->jc[c + 1]; ++k)
        v[static_cast<size_t>(a->ir[k]) + rows * c] = values[k];
    }
    return v;
  }
  if (a->classId == mxDOUBLE_CLASS && !v.empty())
    std::memcpy(v.data(), a->real.data(), v.size() * sizeof(double));
  return v;
}

std::vector<int> int32sOf(const mxArray* a) {
  std::vector<int> v(countOf(a->dims));
  if (a->classId == mxINT32_CLASS && !v.empty())
    std::memcpy(v.data(), a->real.data(), v.size() * sizeof(int));
  return v;
}

std::vector<int> dimsOf(const mxArray* a) { return a->dims; }

// Compares bytes, not numbers: 0.0 and -0.0 differ, while NaNs with the same bits are equal.
bool sameArray(const mxArray* a, const mxArray* b) {
  return a->classId == b->classId && a->complex == b->complex && a->sparse == b->sparse &&
         a->dims == b->dims && a->real == b->real && a->imag == b->imag && a->ir == b->ir &&
         a->jc == b->jc;
}

void setHostMemoryLimit(size_t bytes) { gMemoryLimit = bytes; }

int liveArrayCount() { return static_cast<int>(gLiveArrays.size()); }
int liveBlockCount() { return static_cast<int>(gLiveBlocks.size()); }

CallResult callMex(MexEntry entry, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  CallResult result;
  // An extension may set plhs[0] even when nlhs is 0, so one slot is kept for it.
  const int slots = std::max(nlhs, 1);
  for (int k = 0; k < slots; ++k) plhs[k] = nullptr;
  gCallArrays.clear();
  gCallBlocks.clear();
  gCurrent = &result;
  try {
    entry(nlhs, plhs, nrhs, prhs);
  } catch (const HostError& error) {
    result.failed = true;
    result.identifier = error.identifier;
    result.message = error.message;
  }
  gCurrent = nullptr;

  // The host reclaims what the call left: results only survive a successful call.
  std::set<mxArray*> results;
  // Results go into a set, so an array returned in two slots is kept once. The kept arrays stay
  // alive until the caller destroys them.
  if (!result.failed) {
    for (int k = 0; k < slots; ++k) {
      if (plhs[k]) results.insert(plhs[k]);
    }
  } else {
    for (int k = 0; k < slots; ++k) plhs[k] = nullptr;
  }
  // Loops over a copy, because release erases from gCallArrays.
  for (mxArray* a : std::vector<mxArray*>(gCallArrays)) {
    if (results.count(a)) continue;
    // After an error, leftovers are normal and are not counted as stray.
    if (!result.failed) ++result.strayArrays;
    release(a);
  }
  // Counted before the loop below empties the list, and after failed calls too.
  result.unreleasedBlocks = static_cast<int>(gCallBlocks.size());
  for (void* block : std::vector<void*>(gCallBlocks)) freeBlock(block);
  gCallArrays.clear();
  return result;
}

}  // namespace quillon::standalone

using namespace quillon::standalone;

extern "C" {

double* mxGetPr(const mxArray* a) { return reinterpret_cast<double*>(dataOf(a)); }

void* mxGetData(const mxArray* a) { return dataOf(a); }

double mxGetScalar(const mxArray* a) {
  // With no element to read, the memcpy in elementAsDouble must not be reached.
  if (countOf(a->dims) == 0) return 0.0;
  switch (a->classId) {
    case mxDOUBLE_CLASS:
      return elementAsDouble<double>(a);
    case mxSINGLE_CLASS:
      return elementAsDouble<float>(a);
    case mxINT32_CLASS:
      return elementAsDouble<int>(a);
    case mxUINT32_CLASS:
      return elementAsDouble<unsigned>(a);
    case mxINT64_CLASS:
      return elementAsDouble<long long>(a);
    case mxUINT64_CLASS:
      return elementAsDouble<unsigned long long>(a);
    case mxINT16_CLASS:
      return elementAsDouble<short>(a);
    case mxUINT16_CLASS:
    case mxCHAR_CLASS:
      return elementAsDouble<unsigned short>(a);
    case mxINT8_CLASS:
      return elementAsDouble<signed char>(a);
    case mxUINT8_CLASS:
    case mxLOGICAL_CLASS:
      return elementAsDouble<unsigned char>(a);
    default:
      return 0.0;
  }
}

// Points into the array itself, so it is valid only while the array lives.
const mwSize* mxGetDimensions_700(const mxArray* a) { return a->dims.data(); }
mwSize mxGetNumberOfDimensions_700(const mxArray* a) { return static_cast<mwSize>(a->dims.size()); }
size_t mxGetM(const mxArray* a) { return static_cast<size_t>(a->dims[0]); }

// The dimensions after the first are folded into the columns: 2x3x4 gives 12.
size_t mxGetN(const mxArray* a) {
  size_t n = 1;
  for (size_t k = 1; k < a->dims.size(); ++k) n *= static_cast<size_t>(a->dims[k]);
  return n;
}

size_t mxGetNumberOfElements(const mxArray* a) { return countOf(a->dims); }
mxClassID mxGetClassID(const mxArray* a) { return a->classId; }
bool mxIsDouble(const mxArray* a) { return a->classId == mxDOUBLE_CLASS; }
bool mxIsInt32(const mxArray* a) { return a->classId == mxINT32_CLASS; }
bool mxIsEmpty(const mxArray* a) { return countOf(a->dims) == 0; }
bool mxIsSparse(const mxArray* a) { return a->sparse; }
bool mxIsComplex(const mxArray* a) { return a->complex; }

mxArray* mxCreateNumericArray_700(mwSize ndim, const mwSize* dims, mxClassID classId,
                                  mxComplexity complexity) {
  std::vector<int> shape(dims, dims + std::max(ndim, 0));
  requireMemory(bytesOf(shape, classId));
  return newArray(classId, shape, complexity == mxCOMPLEX);
}

mxArray* mxCreateNumericMatrix_700(mwSize rows, mwSize columns, mxClassID classId,
                                   mxComplexity complexity) {
  requireMemory(bytesOf({rows, columns}, classId));
  return newArray(classId, {rows, columns}, complexity == mxCOMPLEX);
}

mxArray* mxCreateDoubleScalar(double value) {
  requireMemory(sizeof(double));
  return newScalar(value);
}

// Bypasses newArray, which would size the storage for the full matrix. Room for at least one entry
// is kept, and the limit counts 12 bytes per entry for value and row: 10 entries need 120.
mxArray* mxCreateSparse(mwSize rows, mwSize columns, mwSize nzmax, mxComplexity complexity) {
  const size_t stored = static_cast<size_t>(std::max(nzmax, 1));
  requireMemory(stored * (sizeof(double) + sizeof(int)));
  auto* a = new mxArray_tag{
      mxDOUBLE_CLASS, {rows, columns}, {}, {}, complexity == mxCOMPLEX, true, {}, {}};
  a->real.assign(stored * sizeof(double), 0);
  if (a->complex) a->imag.assign(stored * sizeof(double), 0);
  a->ir.assign(stored, 0);
  a->jc.assign(static_cast<size_t>(std::max(columns, 0)) + 1, 0);
  return track(a);
}

mwIndex* mxGetIr(const mxArray* a) { return const_cast<int*>(a->ir.data()); }
mwIndex* mxGetJc(const mxArray* a) { return const_cast<int*>(a->jc.data()); }

// The copy owns its own vectors, so writing to one array leaves the other unchanged. The limit
// looks at the real part.
mxArray* mxDuplicateArray(const mxArray* a) {
  requireMemory(a->real.size());
  return track(new mxArray_tag(*a));
}

void mxDestroyArray(mxArray* a) {
  if (a == nullptr) return;
  // The pointer is looked up before it is dereferenced; one that is not alive is counted and left
  // alone.
  if (!gLiveArrays.count(a)) {
    if (gCurrent) ++gCurrent->badReleases;
    return;
  }
  release(a);
}

void* mxCalloc(size_t count, size_t size) {
  requireMemory(count * size);
  // Sizes of 0 are raised to 1, so a request for nothing still gets its own non-null block that
  // mxFree recognises.
  void* block = std::calloc(std::max<size_t>(count, 1), std::max<size_t>(size, 1));
  if (block == nullptr) mexErrMsgIdAndTxt("Quillon:outOfMemory", "Out of memory.");
  gLiveBlocks.insert(block);
  if (gCurrent) {
    gCallBlocks.push_back(block);
    ++gCurrent->blocksAllocated;
  }
  return block;
}

void mxFree(void* block) {
  if (block == nullptr) return;
  if (!gLiveBlocks.count(block)) {
    if (gCurrent) ++gCurrent->badReleases;
    return;
  }
  freeBlock(block);
}

// Throws, so destructors in the extension's frames run on the way up to callMex.
void mexErrMsgTxt(const char* message) { throw HostError{"", message}; }

void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
  // Longer text is cut to 1023 characters plus the terminator; HostError copies it before the
  // buffer goes.
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  throw HostError{identifier, message};
}

void mexWarnMsgTxt(const char* message) {
  // Outside a call there is no result to record it in, and the warning is dropped.
  if (gCurrent) gCurrent->warnings.emplace_back(message);
}

}  // extern "C"

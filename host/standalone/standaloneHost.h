// The project's own substitute for the host libraries, for tests, fuzzing and
// the cross-platform runs: host arrays with class, shape and zero-filled data,
// host memory tracked per call, an error operation that unwinds back to the
// caller of mexFunction, warnings recorded, and counts of what is alive.
#ifndef QUILLON_HOST_STANDALONE_STANDALONEHOST_H
#define QUILLON_HOST_STANDALONE_STANDALONEHOST_H

#include <string>
#include <vector>

#include "../mexInterface.h"

namespace quillon::standalone {

using MexEntry = void (*)(int, mxArray**, int, const mxArray**);

// What one call of an extension did, as the host saw it.
struct CallResult {
  bool failed = false;     // ended through the error operation
  std::string identifier;  // of the error, empty for mexErrMsgTxt
  std::string message;     // of the error
  std::vector<std::string> warnings;
  int unreleasedBlocks = 0;  // host memory the call left for the host to release
  int strayArrays = 0;       // arrays made in the call, neither returned nor destroyed
  int badReleases = 0;       // frees or destroys of something the call does not own
  int arraysCreated = 0;     // arrays made during the call, whatever became of them
  int blocksAllocated = 0;   // host memory blocks taken during the call
};

// Calls entry with the given slots; plhs must have room for max(nlhs, 1)
// results. After a failed call every result slot is null and everything made
// in the call has been released; after a successful one, only the results live.
CallResult callMex(MexEntry entry, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);

// Arrays for tests. dims may have any length; trailing singleton dimensions
// beyond the second are dropped, as the hosts do. Data is zero-filled.
mxArray* newArray(mxClassID classId, const std::vector<int>& dims, bool complex = false,
                  bool sparse = false);
mxArray* newDouble(const std::vector<int>& dims, const std::vector<double>& values);
mxArray* newInt32(const std::vector<int>& dims, const std::vector<int>& values);
mxArray* newScalar(double value);

std::vector<double> doublesOf(const mxArray* array);
std::vector<int> int32sOf(const mxArray* array);
std::vector<int> dimsOf(const mxArray* array);

// Same class, complexity, sparsity, dimensions and data bytes.
bool sameArray(const mxArray* a, const mxArray* b);

// The most bytes one allocation of a call may take (host memory blocks and
// the data of created arrays); a larger one ends the call as out of memory,
// as a host does. 0 (the default) sets no limit. Arrays made by the test
// functions above are not limited.
void setHostMemoryLimit(size_t bytes);

// Arrays and host memory blocks alive right now, across calls.
int liveArrayCount();
int liveBlockCount();

}  // namespace quillon::standalone

#endif  // QUILLON_HOST_STANDALONE_STANDALONEHOST_H

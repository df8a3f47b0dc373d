// Host arrays built from fuzz input: every class, shape and size the
// extensions may meet, and index arrays with arbitrary values.
#ifndef QUILLON_TESTS_FUZZ_FUZZINPUT_H
#define QUILLON_TESTS_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "standalone/standaloneHost.h"

namespace quillon::fuzz {

using namespace quillon::standalone;

// Reads the fuzz input front to back; past its end every read gives 0.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  uint8_t byte() { return at < size ? data[at++] : 0; }
  int below(int bound) { return bound <= 0 ? 0 : byte() % bound; }
  bool flag() { return byte() & 1; }
};

// Doubles: mostly small integers and the values where arithmetic turns
// (zero, signed zero, halves, infinities, NaN, huge and tiny magnitudes).
inline double fuzzDouble(Reader& in) {
  static const double special[] = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   0.5,
                                   2.0,
                                   3.0,
                                   0.7,
                                   -2.5,
                                   1e-14,
                                   2.2e-16,
                                   1e-300,
                                   4.9e-324,
                                   1e300,
                                   1e20,
                                   2147483648.0,
                                   -2147483649.0,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
  const int choice = in.byte();
  if (choice < 128) return static_cast<double>(choice % 16) - 4.0;
  if (choice < 230) return special[choice % (sizeof special / sizeof special[0])];
  // Raw bits, kept out of the range where a count would make a valid call run for long.
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits = (bits << 8) | in.byte();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  if (value > 1000.0 && value < 2147483648.0) value = 1000.0;
  return value;
}

// 32-bit integers: mostly near the valid index ranges, sometimes extreme.
inline int fuzzInt(Reader& in) {
  const int choice = in.byte();
  if (choice < 200) return choice % 12 - 2;
  static const int extreme[] = {std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max(),
                                -1000000,
                                1000000,
                                65536,
                                -65536};
  return extreme[choice % 6];
}

// An array of any class, complex or sparse now and then, up to 4 dimensions
// of up to 6 entries each.
inline mxArray* fuzzArray(Reader& in) {
  static const mxClassID classes[] = {
      mxDOUBLE_CLASS,  mxDOUBLE_CLASS, mxDOUBLE_CLASS, mxINT32_CLASS, mxINT32_CLASS,
      mxLOGICAL_CLASS, mxCHAR_CLASS,   mxSINGLE_CLASS, mxINT64_CLASS, mxUINT32_CLASS};
  const mxClassID classId = classes[in.below(10)];
  const int shapeFlags = in.byte();
  const bool complex = (shapeFlags & 0x30) == 0x30;
  const bool sparse = (shapeFlags & 0xC0) == 0xC0;
  std::vector<int> dims(2 + in.below(3));
  for (int& d : dims) d = in.below(7);
  mxArray* a = newArray(classId, dims, complex, sparse);
  const size_t n = mxGetNumberOfElements(a);
  if (classId == mxDOUBLE_CLASS) {
    double* p = mxGetPr(a);
    for (size_t k = 0; k < n; ++k) p[k] = fuzzDouble(in);
  } else if (classId == mxINT32_CLASS) {
    int* p = static_cast<int*>(mxGetData(a));
    for (size_t k = 0; k < n; ++k) p[k] = fuzzInt(in);
  } else {
    unsigned char* p = static_cast<unsigned char*>(mxGetData(a));
    const size_t bytes = n * (classId == mxSINGLE_CLASS || classId == mxUINT32_CLASS ? 4
                              : classId == mxINT64_CLASS                             ? 8
                              : classId == mxCHAR_CLASS                              ? 2
                                                                                     : 1);
    for (size_t k = 0; k < bytes; ++k) p[k] = in.byte();
  }
  return a;
}

inline mxArray* fuzzDoubles(Reader& in, const std::vector<int>& dims) {
  mxArray* a = newArray(mxDOUBLE_CLASS, dims);
  double* p = mxGetPr(a);
  for (size_t k = 0; k < mxGetNumberOfElements(a); ++k) p[k] = fuzzDouble(in);
  return a;
}

inline mxArray* fuzzInts(Reader& in, const std::vector<int>& dims) {
  mxArray* a = newArray(mxINT32_CLASS, dims);
  int* p = static_cast<int*>(mxGetData(a));
  for (size_t k = 0; k < mxGetNumberOfElements(a); ++k) p[k] = fuzzInt(in);
  return a;
}

// Mostly a value in lo..hi, now and then any integer at all.
inline int mostlyInRange(Reader& in, int lo, int hi) {
  if (in.below(8) == 0 || hi < lo) return fuzzInt(in);
  return lo + in.below(hi - lo + 1);
}

inline mxArray* indexArray(Reader& in, const std::vector<int>& dims, int lo, int hi) {
  mxArray* a = newArray(mxINT32_CLASS, dims);
  int* p = static_cast<int*>(mxGetData(a));
  for (size_t k = 0; k < mxGetNumberOfElements(a); ++k) p[k] = mostlyInRange(in, lo, hi);
  return a;
}

// A graph on nNodes nodes with nEdges edges, as the caller writes it
// (1-based): edge ends mostly in range, and the per-node edge lists built
// from them, each of which is then spoilt now and then.
struct FuzzGraph {
  mxArray* edgeEnds;
  mxArray* nodeEdgeStart;
  mxArray* nodeEdgeList;
};

inline FuzzGraph fuzzGraph(Reader& in, int nNodes, int nEdges) {
  FuzzGraph g;
  g.edgeEnds = indexArray(in, {nEdges, 2}, 1, nNodes);
  const int* ends = static_cast<const int*>(mxGetData(g.edgeEnds));
  std::vector<std::vector<int>> groups(static_cast<size_t>(nNodes > 0 ? nNodes : 0));
  for (int e = 0; e < nEdges; ++e) {
    for (int side = 0; side < 2; ++side) {
      const int node = ends[side * nEdges + e];
      if (node >= 1 && node <= nNodes) groups[static_cast<size_t>(node - 1)].push_back(e + 1);
    }
  }
  g.nodeEdgeStart = newArray(mxINT32_CLASS, {nNodes + 1, 1});
  g.nodeEdgeList = newArray(mxINT32_CLASS, {2 * nEdges, 1});
  int* start = static_cast<int*>(mxGetData(g.nodeEdgeStart));
  int* list = static_cast<int*>(mxGetData(g.nodeEdgeList));
  int next = 0;
  start[0] = 1;
  for (int n = 0; n < nNodes; ++n) {
    for (int e : groups[static_cast<size_t>(n)]) {
      if (next < 2 * nEdges) list[next++] = e;
    }
    start[n + 1] = next + 1;
  }
  if (in.below(4) == 0) {
    int* target = in.flag() ? start : list;
    const int count = target == start ? nNodes + 1 : 2 * nEdges;
    if (count > 0) target[in.below(count)] = fuzzInt(in);
  }
  return g;
}

// Now and then, replaces an argument by any array at all.
inline void spoilOne(Reader& in, std::vector<mxArray*>& args) {
  if (args.empty() || in.below(6) != 0) return;
  const size_t k = static_cast<size_t>(in.below(static_cast<int>(args.size())));
  mxDestroyArray(args[k]);
  args[k] = fuzzArray(in);
}

// One call: its arguments (owned by the fuzzer) and the number of results asked.
struct FuzzCall {
  std::vector<mxArray*> args;
  int nlhs = 1;
};

// Provided by each target: arguments of the deliverable's own form, with
// shapes and values that are mostly consistent and sometimes not.
void buildStructuredCall(Reader& in, FuzzCall& call);

// Provided by each target: whether a successful call with nlhs results may
// change its arguments (the graphical in-place conversions).
bool mayChangeArguments(int nlhs);

}  // namespace quillon::fuzz

#endif  // QUILLON_TESTS_FUZZ_FUZZINPUT_H

#include "graphChecks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quillon {

namespace {

// value in 1..count, as one unsigned comparison (count >= 0).
inline bool outside(int value, int count) {
  return static_cast<unsigned>(value) - 1u >= static_cast<unsigned>(count);
}

// The marks of one edge in `listed`: found in the group of its first end,
// and of its second end.
const unsigned char kUnderFirst = 1;
const unsigned char kUnderSecond = 2;

// Writes the message and returns it.
const char* fault(char* message, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, size, format, args);
  va_end(args);
  return message;
}

}  // namespace

const char* convertedHint(const int* values, int count, const char* parameter, char* hint,
                          size_t hintSize) {
  int smallest = 1;
  for (int k = 0; k < count; ++k) smallest = values[k] < smallest ? values[k] : smallest;
  if (smallest == 0) {
    std::snprintf(hint, hintSize,
                  " (an earlier call converts this array to 0-based in place; pass a fresh copy, "
                  "e.g. %s + 0)",
                  parameter);
  } else if (hintSize > 0) {
    hint[0] = '\0';
  }
  return hint;
}

// The passes over edgeEnds, nodeEdgeStart and the covered entries of
// nodeEdgeList gather a fault flag without a branch, which lets them run on
// whole vectors; each has one message. The pass over the groups reads
// edgeEnds and the marks at the listed edges and so returns at its first
// fault: its tests are branches that a consistent structure never takes, and
// the test of both ends is formed without a short cut, so that which end a
// node is of decides no branch.
//
// Every covered entry fills one of the 2*nEdges places (edge, end) and none
// is filled twice; with the covered count at most 2*nEdges, all of them are
// filled exactly when the groups cover 2*nEdges entries, so only a shorter
// cover needs the search for the place left empty.
const char* checkGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                                const int* nodeEdgeList, int nNodes, unsigned char* listed,
                                char* message, size_t messageSize) {
  char hint[128];
  unsigned badEnd = 0;
  for (int k = 0; k < 2 * nEdges; ++k) badEnd |= outside(edgeEnds[k], nNodes);
  if (badEnd != 0) {
    return fault(message, messageSize,
                 "Parameter 'edgeEnds' has to hold node numbers from 1 to the number of nodes "
                 "(%d)%s.",
                 nNodes, convertedHint(edgeEnds, 2 * nEdges, "edgeEnds", hint, sizeof hint));
  }
  if (nodeEdgeStart[0] != 1) {
    return fault(message, messageSize, "Parameter 'nodeEdgeStart' has to start at 1%s.",
                 convertedHint(nodeEdgeStart, nNodes + 1, "nodeEdgeStart", hint, sizeof hint));
  }
  unsigned decreasing = 0;
  for (int n = 0; n < nNodes; ++n) decreasing |= nodeEdgeStart[n + 1] < nodeEdgeStart[n];
  if (decreasing != 0) {
    return fault(message, messageSize, "Parameter 'nodeEdgeStart' has to be non-decreasing.");
  }
  if (nodeEdgeStart[nNodes] > 2 * nEdges + 1) {
    return fault(message, messageSize,
                 "Parameter 'nodeEdgeStart' has to end at most at 2*nEdges+1 (%d).",
                 2 * nEdges + 1);
  }
  const int covered = nodeEdgeStart[nNodes] - 1;
  unsigned badEdge = 0;
  for (int j = 0; j < covered; ++j) badEdge |= outside(nodeEdgeList[j], nEdges);
  if (badEdge != 0) {
    return fault(message, messageSize,
                 "Parameter 'nodeEdgeList' has to hold edge numbers from 1 to the number of "
                 "edges (%d)%s.",
                 nEdges, convertedHint(nodeEdgeList, covered, "nodeEdgeList", hint, sizeof hint));
  }

  if (nEdges > 0) std::memset(listed, 0, static_cast<size_t>(nEdges));
  for (int n = 0; n < nNodes; ++n) {
    const int node = n + 1;
    for (int j = nodeEdgeStart[n] - 1; j < nodeEdgeStart[n + 1] - 1; ++j) {
      const int e = nodeEdgeList[j] - 1;
      const bool first = edgeEnds[e] == node;
      const bool second = edgeEnds[nEdges + e] == node;
      if (!(first | second)) {
        return fault(message, messageSize,
                     "Parameter 'nodeEdgeList' lists edge %d under node %d, which is not one of "
                     "its ends.",
                     e + 1, node);
      }
      // A self-loop's first listing takes its first end, the second the other.
      const unsigned char seen = listed[e];
      const unsigned char place =
          (first & (!second | !(seen & kUnderFirst))) ? kUnderFirst : kUnderSecond;
      if ((seen & place) != 0) {
        return fault(message, messageSize,
                     "Parameter 'nodeEdgeList' lists edge %d under node %d more often than it "
                     "has ends there (every edge once under each end, a self-loop twice).",
                     e + 1, node);
      }
      listed[e] = static_cast<unsigned char>(seen | place);
    }
  }
  if (covered < 2 * nEdges) {
    for (int e = 0; e < nEdges; ++e) {
      if (listed[e] == (kUnderFirst | kUnderSecond)) continue;
      const int missing = (listed[e] & kUnderFirst) ? edgeEnds[nEdges + e] : edgeEnds[e];
      return fault(message, messageSize,
                   "Parameter 'nodeEdgeList' has to list every edge once under each of its two "
                   "ends (a self-loop twice under its node); edge %d is missing under node %d.",
                   e + 1, missing);
    }
  }
  return nullptr;
}

}  // namespace quillon

/*
 * Checks the MATLAB arrays that describe a graph and its features, and readies their index arrays
 * for 0-based code. The count readers take sizes from the arrays themselves, and later checks hold
 * the other arrays to those sizes. A failed check ends in failArgument with a text built from the
 * requirement and, for class and shape, a description of the array received. Entry counts have to
 * be checked before requireGraphStructure, which gets bare pointers and cannot see how long the
 * lists are.
 */
#include "graphGateway.h"

#include <cstdarg>
#include <cstdio>

#include "gatewayChecks.h"
#include "graphChecks.h"
#include "graphIndex.h"

namespace quillon {

namespace {

const char* className(mxClassID id) {
  switch (id) {
    case mxCELL_CLASS:
      return "cell";
    case mxSTRUCT_CLASS:
      return "struct";
    case mxLOGICAL_CLASS:
      return "logical";
    case mxCHAR_CLASS:
      return "char";
    case mxDOUBLE_CLASS:
      return "double";
    case mxSINGLE_CLASS:
      return "single";
    case mxINT8_CLASS:
      return "int8";
    case mxUINT8_CLASS:
      return "uint8";
    case mxINT16_CLASS:
      return "int16";
    case mxUINT16_CLASS:
      return "uint16";
    case mxINT32_CLASS:
      return "int32";
    case mxUINT32_CLASS:
      return "uint32";
    case mxINT64_CLASS:
      return "int64";
    case mxUINT64_CLASS:
      return "uint64";
    case mxFUNCTION_CLASS:
      return "function_handle";
    default:
      return "unknown";
  }
}

}  // namespace

// The limit is at most three dimensions, not exactly three, because MATLAB drops trailing
// dimensions of 1: the features of a single node arrive as a matrix.
NodeFeatureCounts nodeFeatureCounts(const mxArray* nodeFeatures) {
  requireDoubleOfAtMostDimensions(nodeFeatures, "nodeFeatures", 3);
  return {dimensionOf(nodeFeatures, 0, "nodeFeatures"),
          dimensionOf(nodeFeatures, 1, "nodeFeatures"),
          dimensionOf(nodeFeatures, 2, "nodeFeatures")};
}

int edgeFeatureCount(const mxArray* edgeFeatures, int nInstances, int nEdges) {
  requireDoubleOfAtMostDimensions(edgeFeatures, "edgeFeatures", 3);
  const int count = dimensionOf(edgeFeatures, 1, "edgeFeatures");
  // The feature count comes from the array itself, so only the instance and edge dimensions can
  // make this fail.
  const bool fits = hasShape3(edgeFeatures, nInstances, count, nEdges);
  // Without edges, an empty array of another shape, such as 0 x 0, counts as no features. One that
  // fits, such as 5 x 3 x 0, keeps its count of 3.
  if (!fits && nEdges == 0 && mxIsEmpty(edgeFeatures)) return 0;
  requireShape(edgeFeatures, "edgeFeatures", fits,
               "nInstances x nEdgeFeatures x nEdges, with %d instances (the rows of "
               "'nodeFeatures') and %d edges (the rows of 'edgeEnds')",
               nInstances, nEdges);
  return count;
}

EdgeCounts edgeCounts(const mxArray* edgeEnds) {
  const char* requirement =
      "an int32 matrix with 2 columns (nEdges x 2), or empty for a graph without edges";
  requireInt32(edgeEnds, "edgeEnds", requirement);
  // Comes before the column test, so that a 0 x 0 array passes as a graph without edges; the class
  // test above still applies to it.
  if (mxIsEmpty(edgeEnds)) return {0, 0};
  if (!hasMatrixShape(edgeEnds, -1, 2))
    failArgument("Parameter 'edgeEnds' has to be %s.", requirement);
  const int nEdges = dimensionOf(edgeEnds, 0, "edgeEnds");
  // The second count covers both columns: 7 edges give {7, 14}.
  return {nEdges, checkedProduct("edgeEnds", 2, nEdges)};
}

void requireEdgeEndsInRange(const int* edgeEnds, int nEdgeEnds, int nNodes) {
  if (!allInRange(edgeEnds, static_cast<size_t>(nEdgeEnds), 1, nNodes)) {
    failArgument("Parameter 'edgeEnds' has to hold node numbers from 1 to %d.", nNodes);
  }
}

void requireInt32(const mxArray* array, const char* parameter, const char* requirement) {
  if (!isRealFullInt32(array)) {
    char text[96];
    failArgument("Parameter '%s' has to be %s; it is a %s array.", parameter, requirement,
                 arrayText(array, text, sizeof text));
  }
}

void requireInt32WithAtLeast(const mxArray* array, const char* parameter, size_t entries) {
  char requirement[64];
  std::snprintf(requirement, sizeof requirement, "an int32 array of at least %llu entries",
                static_cast<unsigned long long>(entries));
  requireInt32(array, parameter, requirement);
  if (static_cast<size_t>(elementCount(array, parameter)) < entries) {
    failArgument("Parameter '%s' has to be %s.", parameter, requirement);
  }
}

// The message shows the count as formula and as value: count "nNodes+1" with entries 5 reads "at
// least nNodes+1 (5) entries", followed by the sentence in origin.
void requireEntriesAtLeast(const mxArray* array, const char* parameter, long long entries,
                           const char* count, const char* origin) {
  if (static_cast<long long>(elementCount(array, parameter)) < entries) {
    failArgument("Parameter '%s' has to hold at least %s (%lld) entries. %s", parameter, count,
                 entries, origin);
  }
}

// The caller evaluates the shape test and passes its result as fits; the variadic arguments must
// match requirementFormat, which is expanded only on failure.
void requireShape(const mxArray* array, const char* parameter, bool fits,
                  const char* requirementFormat, ...) {
  if (fits) return;
  char requirement[384];
  va_list args;
  va_start(args, requirementFormat);
  std::vsnprintf(requirement, sizeof requirement, requirementFormat, args);
  va_end(args);
  char shape[64];
  failArgument("Parameter '%s' has to be %s; it is %s.", parameter, requirement,
               shapeText(array, shape, sizeof shape));
}

void requireTwoStateLabels(const int* labels, size_t count) {
  if (!allInRange(labels, count, 1, 2)) {
    failArgument("Parameter 'labels' has to hold the states 1 and 2 only.");
  }
}

void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes) {
  // The check clears entries in this scratch copy, so edgeEnds stays untouched. Without edges null
  // will do: nodeEdgeStart may then end no higher than 1, which leaves every group empty.
  int* workspace = nEdges > 0
                       ? static_cast<int*>(mxCalloc(2 * static_cast<size_t>(nEdges), sizeof(int)))
                       : nullptr;
  char message[512];
  const char* fault = checkGraphStructure(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes,
                                          workspace, message, sizeof message);
  // Freed before the failure is raised; the fault text lies in message, not in the workspace, so
  // it is still valid below.
  if (workspace != nullptr) mxFree(workspace);
  if (fault != nullptr) failArgument("%s", fault);
}

size_t zeroBasedEntries(const IndexCopy* copies, int count) {
  size_t total = 0;
  for (int k = 0; k < count; ++k) total += copies[k].count;
  return total;
}

// The block must hold zeroBasedEntries ints. Copies lie back to back in array order: counts 3, 0
// and 4 start at offsets 0, 3 and 3.
void fillZeroBasedCopies(IndexCopy* copies, int count, int* block) {
  int* next = block;
  for (int k = 0; k < count; ++k) {
    copies[k].zeroBased = next;
    copyZeroBased(copies[k].oneBased, copies[k].count, next);
    next += copies[k].count;
  }
}

// Allocates in descending order of bytes, equal sizes in array order. Blocks of 8, 0, 32 and 16
// bytes are taken as 32, 16, 8, and the empty one stays null.
void takeLargestFirst(HostBlock* blocks, int count) {
  // Null marks a block as not yet taken in the search below, so every pointer has to be cleared
  // first.
  for (int k = 0; k < count; ++k) *blocks[k].block = nullptr;
  for (int taken = 0; taken < count; ++taken) {
    HostBlock* largest = nullptr;
    for (int k = 0; k < count; ++k) {
      HostBlock& b = blocks[k];
      if (*b.block != nullptr || b.entries == 0) continue;
      if (largest == nullptr || b.entries * b.entrySize > largest->entries * largest->entrySize) {
        largest = &b;
      }
    }
    // Only empty blocks are left.
    if (largest == nullptr) return;
    *largest->block = mxCalloc(largest->entries, largest->entrySize);
  }
}

// The copies share the one returned block, so it is the only pointer to free, and freeing it ends
// every zeroBased pointer. It is null when there are no entries.
void* takeZeroBasedCopies(IndexCopy* copies, int count) {
  const size_t total = zeroBasedEntries(copies, count);
  int* block = total > 0 ? static_cast<int*>(mxCalloc(total, sizeof(int))) : nullptr;
  fillZeroBasedCopies(copies, count, block);
  return block;
}

int truncatedScalar(const mxArray* array, const char* parameter) {
  int value = 0;
  // The scalar test has to come first: mxGetScalar reads an element that an empty array does not
  // have.
  if (!isRealScalar(array) || !truncateToInt(mxGetScalar(array), &value)) {
    failArgument(
        "Parameter '%s' has to be a real numeric or logical scalar whose value truncates to a "
        "32-bit integer.",
        parameter);
  }
  return value;
}

const char* shapeText(const mxArray* array, char* text, size_t size) {
  const int nd = dimensionCount(array);
  const mwSize* dims = mxGetDimensions(array);
  size_t used = 0;
  for (int k = 0; k < nd && used < size; ++k) {
    // snprintf returns the length the full text would need, so used can pass size on truncation;
    // the loop condition then stops before size - used could wrap around.
    const int written = std::snprintf(text + used, size - used, k == 0 ? "%llu" : " x %llu",
                                      static_cast<unsigned long long>(dims[k]));
    if (written < 0) break;
    used += static_cast<size_t>(written);
  }
  return text;
}

const char* arrayText(const mxArray* array, char* text, size_t size) {
  char shape[64];
  const mxClassID id = mxGetClassID(array);
  const bool numeric = isNumericClass(id) || id == mxLOGICAL_CLASS;
  // An array both sparse and complex is described as sparse only. A typical result is "5 x 3
  // sparse double".
  const char* kind = numeric && mxIsSparse(array)    ? "sparse "
                     : numeric && mxIsComplex(array) ? "complex "
                                                     : "";
  std::snprintf(text, size, "%s %s%s", shapeText(array, shape, sizeof shape), kind, className(id));
  return text;
}

}  // namespace quillon

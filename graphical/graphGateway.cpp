#include "graphGateway.h"

#include <cstdio>

#include "gatewayChecks.h"
#include "graphChecks.h"
#include "graphIndex.h"

namespace quillon {

NodeFeatureCounts nodeFeatureCounts(const mxArray* nodeFeatures) {
  if (!isRealFullDouble(nodeFeatures) || dimensionCount(nodeFeatures) > 3) {
    failArgument("Parameter 'nodeFeatures' has to be a real double array of at most 3 dimensions.");
  }
  return {dimensionOf(nodeFeatures, 0, "nodeFeatures"), dimensionOf(nodeFeatures, 1, "nodeFeatures"),
          dimensionOf(nodeFeatures, 2, "nodeFeatures")};
}

int edgeCount(const mxArray* edgeEnds) {
  if (isRealFullInt32(edgeEnds) && mxIsEmpty(edgeEnds)) return 0;
  if (!isRealFullInt32(edgeEnds) || !hasMatrixShape(edgeEnds, -1, 2)) {
    failArgument(
        "Parameter 'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty "
        "for a graph without edges.");
  }
  return dimensionOf(edgeEnds, 0, "edgeEnds");
}

EdgeCounts edgeCounts(const mxArray* edgeEnds) {
  const int nEdges = edgeCount(edgeEnds);
  return {nEdges, checkedProduct("edgeEnds", 2, nEdges)};
}

void requireEdgeEndsInRange(const int* edgeEnds, int nEdges, int nNodes) {
  if (!allInRange(edgeEnds, 2 * nEdges, 1, nNodes)) {
    char hint[128];
    failArgument("Parameter 'edgeEnds' has to hold node numbers from 1 to %d%s.", nNodes,
                 convertedHint(edgeEnds, 2 * nEdges, "edgeEnds", hint, sizeof hint));
  }
}

void requireInt32(const mxArray* array, const char* parameter) {
  if (!isRealFullInt32(array)) {
    failArgument("Parameter '%s' has to be a real int32 array.", parameter);
  }
}

void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes) {
  int* workspace =
      nEdges > 0 ? static_cast<int*>(mxCalloc(2 * static_cast<size_t>(nEdges), sizeof(int)))
                 : nullptr;
  char message[512];
  const char* fault = checkGraphStructure(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes,
                                          workspace, message, sizeof message);
  if (workspace != nullptr) mxFree(workspace);
  if (fault != nullptr) failArgument("%s", fault);
}

void convertStructureToZeroBased(int* edgeEnds, int nEdges, int* nodeEdgeStart,
                                 int* nodeEdgeList, int nNodes) {
  decrementEdgeEnds(edgeEnds, nEdges);
  decrementVector(nodeEdgeStart, nNodes + 1);
  decrementVector(nodeEdgeList, 2 * nEdges);
}

int truncatedScalar(const mxArray* array, const char* parameter) {
  int value = 0;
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
    const int written = std::snprintf(text + used, size - used, k == 0 ? "%llu" : " x %llu",
                                      static_cast<unsigned long long>(dims[k]));
    if (written < 0) break;
    used += static_cast<size_t>(written);
  }
  return text;
}

}  // namespace quillon

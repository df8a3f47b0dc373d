#include "graphGateway.h"

#include "gatewayChecks.h"
#include "graphChecks.h"

namespace quillon {

void requireGraphStructure(const int* edgeEnds, int nEdges, const int* nodeEdgeStart,
                           const int* nodeEdgeList, int nNodes) {
  unsigned char* listed =
      nEdges > 0 ? static_cast<unsigned char*>(mxCalloc(static_cast<size_t>(nEdges), 1)) : nullptr;
  char message[512];
  const char* fault = checkGraphStructure(edgeEnds, nEdges, nodeEdgeStart, nodeEdgeList, nNodes,
                                          listed, message, sizeof message);
  if (listed != nullptr) mxFree(listed);
  if (fault != nullptr) failArgument("%s", fault);
}

}  // namespace quillon

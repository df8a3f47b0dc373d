#include "graphIndex.h"

namespace quillon {

int getMaxState(const int* values, int count) {
  int maxState = 0;
  for (int k = 0; k < count; ++k) {
    if (values[k] > maxState) maxState = values[k];
  }
  return maxState;
}

void decrementEdgeEnds(int* edgeEnds, int nEdges) {
  for (int e = 0; e < nEdges; ++e) {
    edgeEnds[e] -= 1;
    edgeEnds[nEdges + e] -= 1;
  }
}

void decrementVector(int* values, int count) {
  for (int k = 0; k < count; ++k) values[k] -= 1;
}

double absDif(double a, double b) { return a > b ? a - b : b - a; }

}  // namespace quillon

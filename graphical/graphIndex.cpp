/*
 * Independent, stateless loops over the caller's arrays, plus one scalar difference.
 */
#include "graphIndex.h"

namespace quillon {

int getMaxState(const int* values, int count) {
  int maxState = 0;
  for (int k = 0; k < count; ++k) {
    if (values[k] > maxState) maxState = values[k];
  }
  return maxState;
}

void copyZeroBased(const int* oneBased, size_t count, int* zeroBased) {
  // An entry of 0 becomes -1.
  for (size_t k = 0; k < count; ++k) zeroBased[k] = oneBased[k] - 1;
}

// With a NaN the comparison fails and b - a gives NaN.
double absDif(double a, double b) { return a > b ? a - b : b - a; }

}  // namespace quillon

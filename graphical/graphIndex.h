// The index helpers shared by the graphical-model extensions. Callers write
// node, edge and state numbers 1-based; the kernels take them 0-based, so
// the gateways hand the kernels 0-based copies made with these and leave the
// caller's arrays as they were.
#ifndef QUILLON_GRAPHICAL_GRAPHINDEX_H
#define QUILLON_GRAPHICAL_GRAPHINDEX_H

#include <cstddef>

namespace quillon {

// Largest of values[0..count-1], starting from 0: never below 0, 0 for count <= 0.
int getMaxState(const int* values, int count);

// zeroBased[k] = oneBased[k] - 1 for k in 0..count-1. The two do not overlap.
void copyZeroBased(const int* oneBased, size_t count, int* zeroBased);

// |a - b| as a - b when a > b, else b - a.
double absDif(double a, double b);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHINDEX_H

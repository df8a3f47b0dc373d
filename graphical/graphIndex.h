// The index helpers shared by the graphical-model extensions. Callers write
// node, edge and state numbers 1-based; the gateways turn the index arrays
// 0-based in place with these before the kernels run.
#ifndef QUILLON_GRAPHICAL_GRAPHINDEX_H
#define QUILLON_GRAPHICAL_GRAPHINDEX_H

namespace quillon {

// Largest of values[0..count-1], starting from 0: never below 0, 0 for count <= 0.
int getMaxState(const int* values, int count);

// Subtracts 1 from both ends of every edge: entries e and nEdges + e.
void decrementEdgeEnds(int* edgeEnds, int nEdges);

// Subtracts 1 from values[0..count-1].
void decrementVector(int* values, int count);

// |a - b| as a - b when a > b, else b - a.
double absDif(double a, double b);

}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_GRAPHINDEX_H

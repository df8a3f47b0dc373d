// A binary max-heap kept in a caller-owned array of doubles, alone or with a
// companion array whose entries travel with the keys.
//
// Positions 0..last form the heap; the children of p are 2p+1 and 2p+2. The
// sifts take `last` (the last heap position, inclusive); removal and build take
// `count` (the number of heap elements, last = count - 1). A removal moves the
// maximum to position count - 1, just outside the shrunken heap, so after k
// removals the removed keys sit at the end of the array in ascending order.
// Nothing is checked and nothing allocated; companion values take no part in
// any comparison.
#ifndef QUILLON_PROJECTION_HEAP_H
#define QUILLON_PROJECTION_HEAP_H

namespace quillon {

// Moves keys[start] down within positions 0..last until heap order holds below
// it. keys: last + 1 entries.
void heapSift(int start, int last, double* keys);

// As heapSift, moving companion[k] with keys[k]. Both arrays: last + 1 entries.
void heapSiftPaired(int start, int last, double* keys, double* companion);

// Exchanges positions 0 and count - 1, then sifts position 0 within
// 0..count - 2. count >= 1. Returns count - 1, the new number of elements.
int heapDeleteMax(int count, double* keys);

// As heapDeleteMax, in both arrays.
int heapDeleteMaxPaired(int count, double* keys, double* companion);

// Heap order on keys[0..count - 1], in linear time.
void heapBuild(int count, double* keys);

// As heapBuild, moving companion entries with their keys.
void heapBuildPaired(int count, double* keys, double* companion);

}  // namespace quillon

#endif  // QUILLON_PROJECTION_HEAP_H

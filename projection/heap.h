// A binary max-heap kept in a caller-owned array of doubles, alone or with a
// companion array whose entries travel with the keys.
//
// Positions 0..last form the heap; the children of p are 2p+1 and 2p+2. The
// sifts take `last` (the last heap position, inclusive); removal and build take
// `count` (the number of heap elements, last = count - 1). A removal moves the
// maximum to position count - 1, just outside the shrunken heap, so after k
// removals the removed keys sit at the end of the array in ascending order.
// Nothing is checked and nothing allocated; companion values take no part in
// any comparison. The steps of the queue projection (queueProjection.h).
#ifndef QUILLON_PROJECTION_HEAP_H
#define QUILLON_PROJECTION_HEAP_H

#include <utility>

namespace quillon::internal {

namespace detail {

// Both variants share one sift; the unpaired one passes no companion and the
// exchange of companion entries compiles away. SelectChild picks the larger
// child by a select instead of a branch. That suits the build, whose sifts
// are mostly short and whose data-dependent branches mispredict; a removal
// sifts the whole depth, where a predicted branch lets the next level's load
// start early and is the faster of the two. Both give the same child, so both
// give the same array.
template <bool Paired, bool SelectChild>
inline void siftDown(int start, int last, double* keys, double* companion) {
  // Positions in 64 bits: 2p + 1 overflows an int for p above 2^30, while
  // every position that is read stays at or below last.
  long long parent = start;
  long long child = 2 * parent + 1;
  if (child > last) return;
  // The key that moves down is held aside: each exchange of the sift leaves
  // it at the new parent position, so moving the larger child up and writing
  // the key once where the sift stops leaves the same array as the exchanges.
  const double key = keys[parent];
  double companionEntry = 0;
  if constexpr (Paired) companionEntry = companion[parent];
  while (child <= last) {
    // Between equal children the left one is kept; a NaN right child never wins.
    if (child < last) {
      if constexpr (SelectChild) {
        child += keys[child + 1] > keys[child] ? 1 : 0;
      } else if (keys[child + 1] > keys[child]) {
        ++child;
      }
    }
    const double larger = keys[child];
    // A parent equal to its larger child stays; any NaN makes the test fail.
    if (key >= larger) break;
    keys[parent] = larger;
    if constexpr (Paired) companion[parent] = companion[child];
    parent = child;
    child = 2 * child + 1;
  }
  keys[parent] = key;
  if constexpr (Paired) companion[parent] = companionEntry;
}

template <bool Paired>
inline int deleteMax(int count, double* keys, double* companion) {
  // The exchange is unconditional, also for count 1 and for equal keys.
  std::swap(keys[0], keys[count - 1]);
  if constexpr (Paired) std::swap(companion[0], companion[count - 1]);
  siftDown<Paired, false>(0, count - 2, keys, companion);
  return count - 1;
}

template <bool Paired>
inline void build(int count, double* keys, double* companion) {
  for (int p = count / 2; p >= 0; --p) siftDown<Paired, true>(p, count - 1, keys, companion);
}

}  // namespace detail

// Moves keys[start] down within positions 0..last until heap order holds below
// it. keys: last + 1 entries.
inline void heapSift(int start, int last, double* keys) {
  detail::siftDown<false, false>(start, last, keys, nullptr);
}

// As heapSift, moving companion[k] with keys[k]. Both arrays: last + 1 entries.
inline void heapSiftPaired(int start, int last, double* keys, double* companion) {
  detail::siftDown<true, false>(start, last, keys, companion);
}

// Exchanges positions 0 and count - 1, then sifts position 0 within
// 0..count - 2. count >= 1. Returns count - 1, the new number of elements.
inline int heapDeleteMax(int count, double* keys) {
  return detail::deleteMax<false>(count, keys, nullptr);
}

// As heapDeleteMax, in both arrays.
inline int heapDeleteMaxPaired(int count, double* keys, double* companion) {
  return detail::deleteMax<true>(count, keys, companion);
}

// Heap order on keys[0..count - 1], in linear time.
inline void heapBuild(int count, double* keys) { detail::build<false>(count, keys, nullptr); }

// As heapBuild, moving companion entries with their keys.
inline void heapBuildPaired(int count, double* keys, double* companion) {
  detail::build<true>(count, keys, companion);
}

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_HEAP_H

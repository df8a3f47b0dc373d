#include "heap.h"

#include <utility>

namespace quillon {

namespace {

// Both variants share one sift; the unpaired one passes no companion and the
// exchange of companion entries compiles away. SelectChild picks the larger child by a select instead of a branch. That
// suits the build, whose sifts are mostly short and whose data-dependent
// branches mispredict; a removal sifts the whole depth, where a predicted
// branch lets the next level's load start early and is the faster of the two.
// Both give the same child, so both give the same array.
template <bool Paired, bool SelectChild>
void siftDown(int start, int last, double* keys, double* companion) {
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
int deleteMax(int count, double* keys, double* companion) {
  // The exchange is unconditional, also for count 1 and for equal keys.
  std::swap(keys[0], keys[count - 1]);
  if constexpr (Paired) std::swap(companion[0], companion[count - 1]);
  siftDown<Paired, false>(0, count - 2, keys, companion);
  return count - 1;
}

template <bool Paired>
void build(int count, double* keys, double* companion) {
  for (int p = count / 2; p >= 0; --p) siftDown<Paired, true>(p, count - 1, keys, companion);
}

}  // namespace

void heapSift(int start, int last, double* keys) {
  siftDown<false, false>(start, last, keys, nullptr);
}

void heapSiftPaired(int start, int last, double* keys, double* companion) {
  siftDown<true, false>(start, last, keys, companion);
}

int heapDeleteMax(int count, double* keys) { return deleteMax<false>(count, keys, nullptr); }

int heapDeleteMaxPaired(int count, double* keys, double* companion) {
  return deleteMax<true>(count, keys, companion);
}

void heapBuild(int count, double* keys) { build<false>(count, keys, nullptr); }

void heapBuildPaired(int count, double* keys, double* companion) {
  build<true>(count, keys, companion);
}

}  // namespace quillon

#include "heap.h"

#include <utility>

namespace quillon {

namespace {

// Both variants share one sift; the unpaired one passes no companion and the
// exchange of companion entries compiles away.
template <bool Paired>
void siftDown(int start, int last, double* keys, double* companion) {
  // Positions in 64 bits: 2p + 1 overflows an int for p above 2^30, while
  // every position that is read stays at or below last.
  long long parent = start;
  long long child = 2 * parent + 1;
  while (child <= last) {
    // Between equal children the left one is kept; a NaN right child never wins.
    if (child < last && keys[child + 1] > keys[child]) ++child;
    // A parent equal to its larger child stays; any NaN makes the test fail.
    if (keys[parent] >= keys[child]) return;
    std::swap(keys[parent], keys[child]);
    if constexpr (Paired) std::swap(companion[parent], companion[child]);
    parent = child;
    child = 2 * child + 1;
  }
}

template <bool Paired>
int deleteMax(int count, double* keys, double* companion) {
  // The exchange is unconditional, also for count 1 and for equal keys.
  std::swap(keys[0], keys[count - 1]);
  if constexpr (Paired) std::swap(companion[0], companion[count - 1]);
  siftDown<Paired>(0, count - 2, keys, companion);
  return count - 1;
}

template <bool Paired>
void build(int count, double* keys, double* companion) {
  for (int p = count / 2; p >= 0; --p) siftDown<Paired>(p, count - 1, keys, companion);
}

}  // namespace

void heap_sift(int start, int last, double* keys) { siftDown<false>(start, last, keys, nullptr); }

void heap_sift_2(int start, int last, double* keys, double* companion) {
  siftDown<true>(start, last, keys, companion);
}

int heap_del_max(int count, double* keys) { return deleteMax<false>(count, keys, nullptr); }

int heap_del_max_2(int count, double* keys, double* companion) {
  return deleteMax<true>(count, keys, companion);
}

void heap_build(int count, double* keys) { build<false>(count, keys, nullptr); }

void heap_build_2(int count, double* keys, double* companion) {
  build<true>(count, keys, companion);
}

}  // namespace quillon

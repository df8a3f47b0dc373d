// The quicksort of the sort-based projection in its plain form: the
// first value of each range as the pivot, largest first, the recursion on
// the shorter side. The oracle of the sort and of the heap walk's removals.
#ifndef QUILLON_TESTS_COMMON_PLAINQUICKSORT_H
#define QUILLON_TESTS_COMMON_PLAINQUICKSORT_H

#include <utility>

namespace quillon::test {

inline void plainQuickSort(double* v, int left, int right) {
  while (left < right) {
    const double p = v[left];
    int i = left, j = right + 1;
    for (;;) {
      ++i;
      while (i <= right && v[i] >= p) ++i;
      --j;
      while (v[j] < p) --j;
      if (i >= j) break;
      std::swap(v[i], v[j]);
    }
    std::swap(v[left], v[j]);
    if (j - left < right - j) {
      plainQuickSort(v, left, j - 1);
      left = j + 1;
    } else {
      plainQuickSort(v, j + 1, right);
      right = j - 1;
    }
  }
}

}  // namespace quillon::test

#endif  // QUILLON_TESTS_COMMON_PLAINQUICKSORT_H

#include "sortProjection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "ballGuard.h"
#include "largestFirst.h"
#include "sortSteps.h"
#include "survivorFilter.h"

namespace quillon::internal {

int partition(double* values, int left, int right) {
  const double p = values[left];
  int i = left;
  int j = right + 1;
  for (;;) {
    // Values equal to p pass this scan and stop the next one, so they stay
    // on the left. values[left] = p is never swapped inside the loop, which
    // bounds the backward scan at left.
    ++i;
    while (i <= right && values[i] >= p) ++i;
    --j;
    while (values[j] < p) --j;
    if (i >= j) break;
    std::swap(values[i], values[j]);
  }
  std::swap(values[left], values[j]);
  return j;
}

namespace {

// 2 * floor(log2(m)) for m >= 1: the depth past which a range is sorted by
// sortDeepRange, which bounds the whole sort at O(n log n). Random input
// reaches it only in ranges of a few values.
int depthLimit(int m) {
  int levels = 0;
  while (m > 1) {
    m >>= 1;
    ++levels;
  }
  return 2 * levels;
}

// Constant, ordered and mostly equal input make the first value the largest
// or smallest of its range again and again: the partition leaves one side
// empty and costs a pass over the range for one value. After this many such
// partitions in a row the range goes to sortDeepRange at once; on random
// input a range of m values has an empty side with probability 2/m.
constexpr int kDegenerateRun = 3;

// Only ranges of at least this many values leave the quicksort.
constexpr int kShortRange = 16;

// The quicksort of values[left..right] with `depth` partitions left before
// sortDeepRange takes over, `run` of them degenerate in a row so far.
void sortWithinDepth(double* values, int left, int right, int depth, int run) {
  while (left < right) {
    // Ranges of fewer values stay with the quicksort to the end, at most
    // kShortRange^2 / 2 comparisons each.
    const bool longRange = right - left + 1 >= kShortRange;
    if (longRange && (depth <= 0 || run == kDegenerateRun)) {
      sortDeepRange(values, left, right);
      return;
    }
    --depth;
    const int q = partition(values, left, right);
    run = longRange && (q == left || q == right) ? run + 1 : 0;
    if (q - left < right - q) {
      sortWithinDepth(values, left, q - 1, depth, run);
      left = q + 1;
    } else {
      sortWithinDepth(values, q + 1, right, depth, run);
      right = q - 1;
    }
  }
}

}  // namespace

void sortDeepRange(double* values, int left, int right) {
  double* const first = values + left;
  double* const last = values + right + 1;
  double* const numbers = std::partition(first, last, [](double v) { return v != v; });
  std::sort(numbers, last, std::greater<double>());
}

void quickSort(double* values, int left, int right) {
  // Ordered or constant input gives partitions of sizes 0 and m - 1: looping
  // over the longer side keeps the stack at O(log n) frames, and the depth
  // limit the work at O(n log n).
  if (left < right) sortWithinDepth(values, left, right, depthLimit(right - left + 1), 0);
}

double sortedThreshold(const double* sorted, int n, double tau) {
  return thresholdWalk(n, tau, [sorted] { return [next = sorted]() mutable { return *next++; }; })
      .theta;
}

double shrinkByThreshold(const double* b, int n, double theta, double* x) {
  return writeInLanes(0, n, [=](int i) { return x[i] = theta > b[i] ? 0.0 : b[i] - theta; });
}

}  // namespace quillon::internal

namespace quillon {

void projectBySort(const double* b, int n, double tau, double* x) {
  using namespace internal;
  auto write = [&](double theta) { return shrinkByThreshold(b, n, theta, x); };
  // Only the entries above a bound proved below theta are sorted; the walk
  // takes the same values as on the whole sorted copy while it stops within
  // them (survivorFilter.h), and is done on the whole copy when it does not.
  // The filter also proves that the radius does not settle the projection.
  double bound = 0;
  const int m = tau < kSortRadiusFloor ? n : keepLargest(b, n, tau, x, &bound);
  if (m < n) {
    quickSort(x, 0, m - 1);
    // The sorted kept entries, then the bound: the next value of all.
    const WalkEnd end = thresholdWalk(
        m + 1, tau, [&] { return [&, j = 0]() mutable { return j < m ? x[j++] : bound; }; });
    if (end.stopped) {
      writeInBall(x, nullptr, n, tau, end.theta, write);
      return;
    }
    std::copy(b, b + n, x);
  }
  if (settledWithoutWalk(b, n, tau, kSortRadiusFloor, x)) return;
  quickSort(x, 0, n - 1);
  writeInBall(x, nullptr, n, tau, sortedThreshold(x, n, tau), write);
}

}  // namespace quillon

#include "sortProjection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "ballGuard.h"
#include "extremeEntries.h"

namespace quillon {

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

namespace {

// The walk of sortedThreshold on the values times `scale`, a power of two,
// with tauScaled = scale * tau. *overflowed tells whether the running sum
// reached +Inf, which ends the walk at a candidate of +Inf.
double thresholdWalk(const double* sorted, int n, double tauScaled, double scale,
                     bool* overflowed) {
  double theta = 0.0;
  double running = -tauScaled;
  for (int j = 1; j <= n; ++j) {
    const double u = scale * sorted[j - 1];
    running += u;
    const double candidate = running / static_cast<double>(j);
    if (u <= candidate) {
      // The first step stops only when tau vanishes against u_1 in rounding
      // (candidate = u_1): that candidate is the threshold, so the entries at
      // the top give 0 and the result stays within tau of the projection.
      if (j == 1) theta = candidate;
      break;
    }
    theta = candidate;
  }
  *overflowed = running == std::numeric_limits<double>::infinity();
  return theta;
}

}  // namespace

double sortedThreshold(const double* sorted, int n, double tau) {
  bool overflowed = false;
  const double theta = thresholdWalk(sorted, n, tau, 1.0, &overflowed);
  // A sum past the largest double from finite values: the walk again on
  // scaled values, which cannot overflow.
  if (!overflowed || !std::isfinite(tau) || !std::isfinite(sorted[0])) return theta;
  return thresholdWalk(sorted, n, kLargeScale * tau, kLargeScale, &overflowed) / kLargeScale;
}

double shrinkByThreshold(const double* b, int n, double theta, double* x) {
  return writeInLanes(0, n, [=](int i) { return x[i] = theta > b[i] ? 0.0 : b[i] - theta; });
}

void projectBySort(const double* b, int n, double tau, double* x) {
  bool hasNegative = false;
  double total = nonNegativeSum(b, n, &hasNegative);
  double tauScaled = tau;
  // Partial sums past the largest double give an infinite total for finite
  // entries, whatever the true one: it is formed again on scaled entries.
  if (std::isinf(total) && allFinite(b, n)) {
    total = nonNegativeSum(b, n, &hasNegative, kLargeScale);
    tauScaled = kLargeScale * tau;
  }
  if (tauScaled >= total) {
    if (hasNegative) clearNegatives(x, n);
    return;
  }
  // An entry of +Inf makes the total +Inf; with a finite radius the result
  // is the projection's limit.
  if (!std::isfinite(total) && std::isfinite(tau) && hasInfiniteEntry(b, n)) {
    shareAmongInfinite(b, n, tau, x);
    return;
  }
  quickSort(x, 0, n - 1);
  const double theta = sortedThreshold(x, n, tau);
  if (!surelyInBall(shrinkByThreshold(b, n, theta, x), n, tau)) {
    settleInBall(x, nullptr, n, tau, theta,
                 [&](double raised) { shrinkByThreshold(b, n, raised, x); });
  }
}

}  // namespace quillon

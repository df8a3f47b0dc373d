// The faster forms of the kernels against straightforward reference forms
// written here in the textbook order of their loops: the same results, bit
// for bit, on random inputs with ties, zeros of both signs, NaN and infinite
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "heap.h"
#include "queueProjection.h"

namespace quillon {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Compares bytes, so 0.0 and -0.0 differ, while two NaNs with the same bits match, which == would
// not allow. The empty test keeps a possibly null data() away from memcmp.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
}

// --- the heap: the sift by exchanges, and the projectors on top of it -------

void referenceSift(int start, int last, double* keys, double* companion) {
  // The wide type keeps 2 * parent + 1 from overflowing for any int start.
  long long parent = start, child = 2 * parent + 1;
  while (child <= last) {
    // Strict, so of two equal children the left one is followed, and a NaN on the right is not
    // chosen over the left.
    if (child < last && keys[child + 1] > keys[child]) ++child;
    // Equal keys stop the sift, but a comparison with NaN is false, so a NaN parent sinks to a
    // leaf and a NaN left child rises.
    if (keys[parent] >= keys[child]) return;
    std::swap(keys[parent], keys[child]);
    if (companion) std::swap(companion[parent], companion[child]);
    parent = child;
    child = 2 * child + 1;
  }
}

std::vector<double> randomKeys(std::mt19937& generator, int n, bool withNaN) {
  std::vector<double> keys(static_cast<size_t>(n));
  for (double& v : keys) {
    // Kind 2 without NaN falls through to the small integers, -3 to 5, whose narrow range makes
    // ties frequent.
    const unsigned kind = generator() % 13;
    v = kind == 0 ? -0.0 : kind == 1 ? 0.0 : kind == 2 && withNaN ? kNaN
        : kind == 3 ? kInf : static_cast<double>(static_cast<int>(generator() % 9) - 3);
  }
  return keys;
}

TEST(FastPathReference, HeapBuildAndRemovalsMoveTheSameEntries) {
  std::mt19937 generator(21);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = static_cast<int>(generator() % 40);
    const std::vector<double> keys = randomKeys(generator, n, trial % 2 == 0);
    std::vector<double> companion(static_cast<size_t>(n));
    // Each companion starts as its entry's index, which shows which of several tied keys moved.
    for (int i = 0; i < n; ++i) companion[i] = i;
    std::vector<double> k1(keys), c1(companion), k2(keys), c2(companion), k3(keys);
    // Children are sifted before their parents. For n = 0 the one call has last = -1 and touches
    // nothing.
    for (int p = n / 2; p >= 0; --p) referenceSift(p, n - 1, k1.data(), c1.data());
    heapBuildPaired(n, k2.data(), c2.data());
    heapBuild(n, k3.data());
    ASSERT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
    // Each removal parks the root in slot count - 1 and sifts the rest, so the final comparison
    // also covers the removed keys in the tail.
    for (int count = n; count > 0; --count) {
      std::swap(k1[0], k1[count - 1]);
      std::swap(c1[0], c1[count - 1]);
      referenceSift(0, count - 2, k1.data(), c1.data());
      EXPECT_EQ(count - 1, heapDeleteMaxPaired(count, k2.data(), c2.data()));
      EXPECT_EQ(count - 1, heapDeleteMax(count, k3.data()));
    }
    EXPECT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
  }
}

TEST(FastPathReference, HeapSiftFromAnyStart) {
  std::mt19937 generator(22);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(generator() % 30);
    const std::vector<double> keys = randomKeys(generator, n, true);
    // The range need not be a heap, and start may exceed last, in which case the reference moves
    // nothing. Entries past last must stay put, since whole vectors are compared.
    const int start = static_cast<int>(generator() % n), last = static_cast<int>(generator() % n);
    std::vector<double> k1(keys), k2(keys), k3(keys), c1(keys), c2(keys);
    referenceSift(start, last, k1.data(), c1.data());
    heapSift(start, last, k2.data());
    heapSiftPaired(start, last, k3.data(), c2.data());
    EXPECT_TRUE(sameBits(k1, k2) && sameBits(k1, k3) && sameBits(c1, c2)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quillon

// The paired max-heap: worked examples, heap order and pairing on random
// arrays, and every move against the sift written as exchanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "heap.h"
#include "sameBits.h"

namespace quillon {
namespace {

using namespace internal;

using Values = std::vector<double>;

// Checks the zero-based max-heap routines first with hand-computed layouts, then with random
// arrays tested against invariants and against a reference sift. A removal returns the new count,
// so the loops feed that count back in until it reaches 0, while the removed maximum stays just
// past the shrunken heap. Companions often start as 0, 1, 2, ..., so that a companion names the
// original position of its key. isHeap compares each entry from 1 on with its parent at (c - 1) /
// 2, so counts 0 and 1 pass, and a NaN never fails its strict test.
bool isHeap(const Values& keys, int count) {
  for (int c = 1; c < count; ++c) {
    if (keys[(c - 1) / 2] < keys[c]) return false;
  }
  return true;
}

TEST(Heap, BuildAndRemoveThreeOneTwo) {
  Values keys = {3, 1, 2};
  heapBuild(3, keys.data());
  EXPECT_EQ(keys, (Values{3, 1, 2}));
  Values maxima;
  std::vector<int> counts;
  int count = 3;
  // The first removal exchanges 3 and 2, giving {2, 1, 3} with two entries left; the second gives
  // {1, 2, 3}; the third only lowers the count to 0.
  while (count > 0) {
    maxima.push_back(keys[0]);
    count = heapDeleteMax(count, keys.data());
    counts.push_back(count);
  }
  EXPECT_EQ(maxima, (Values{3, 2, 1}));
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(keys, (Values{1, 2, 3}));
}

TEST(Heap, TinyHeaps) {
  Values one = {7};
  heapBuild(1, one.data());
  EXPECT_EQ(heapDeleteMax(1, one.data()), 0);
  EXPECT_EQ(one, (Values{7}));

  Values two = {9, 4};
  Values twoCompanion = {90, 40};
  heapBuildPaired(2, two.data(), twoCompanion.data());
  EXPECT_EQ(two, (Values{9, 4}));
  EXPECT_EQ(heapDeleteMaxPaired(2, two.data(), twoCompanion.data()), 1);
  EXPECT_EQ(two, (Values{4, 9}));
  EXPECT_EQ(twoCompanion, (Values{40, 90}));

  Values untouched = {1, 2};
  // With count 0 neither array may be touched, which is why the same array can serve as both keys
  // and companions here.
  heapBuild(0, untouched.data());
  heapBuildPaired(0, untouched.data(), untouched.data());
  EXPECT_EQ(untouched, (Values{1, 2}));
}

TEST(Heap, EqualKeysStillMoveTheirCompanions) {
  Values keys = {5, 5, 5, 5};
  Values companion = {0, 1, 2, 3};
  heapBuildPaired(4, keys.data(), companion.data());
  EXPECT_EQ(companion, (Values{0, 1, 2, 3}));  // build exchanges nothing
  int count = 4;
  count = heapDeleteMaxPaired(count, keys.data(), companion.data());
  // Keys 0 and 3 change places although they are equal, so the companions do too; the sift then
  // stops at once on the tie. The next removal exchanges positions 0 and 2, giving {2, 1, 3, 0}.
  EXPECT_EQ(companion, (Values{3, 1, 2, 0}));
  count = heapDeleteMaxPaired(count, keys.data(), companion.data());
  EXPECT_EQ(companion, (Values{2, 1, 3, 0}));
  EXPECT_EQ(keys, (Values{5, 5, 5, 5}));
}

// One sift from position 0 over three keys: the strict preference of the
// right child, the non-strict stop, and NaN, under which both tests fail.
TEST(Heap, SiftComparisonForms) {
  const double nan = std::nan("");
  struct Case {
    Values keys;
    Values expected;
  } cases[] = {
      {{5, 4, 4}, {5, 4, 4}},  // parent equal or above: stays
      {{1, 4, 4}, {4, 1, 4}},  // equal children: the left one rises
      {{1, 2, 3}, {3, 2, 1}},     {{4, 4, 1}, {4, 4, 1}},
      {{1, 2, nan}, {2, 1, nan}},  // a NaN right child is never preferred
      {{5, nan, 1}, {nan, 5, 1}},  // a NaN child fails the stop test
      {{nan, 1, 2}, {2, 1, nan}},  // and so does a NaN parent
  };
  for (const Case& c : cases) {
    Values keys = c.keys;
    Values companion = {0, 1, 2};
    // The second argument is the last position inside the heap, not a count, so 2 covers all three
    // keys.
    heapSift(0, 2, keys.data());
    Values paired = c.keys;
    heapSiftPaired(0, 2, paired.data(), companion.data());
    for (int k = 0; k < 3; ++k) {
      // NaN equals nothing, itself included, so a position where a NaN is expected needs the
      // separate isnan test.
      EXPECT_TRUE(keys[k] == c.expected[k] || (std::isnan(keys[k]) && std::isnan(c.expected[k])))
          << "case " << c.keys[0] << " " << c.keys[1] << " " << c.keys[2] << ", position " << k;
      EXPECT_TRUE(paired[k] == keys[k] || std::isnan(keys[k]));
      // The companion leads back to the starting key: {1, 2, 3} ends with companions {2, 1, 0}, so
      // position 0 must hold c.keys[2], which is 3.
      const double original = c.keys[static_cast<int>(companion[k])];
      EXPECT_TRUE(original == paired[k] || (std::isnan(original) && std::isnan(paired[k])));
    }
  }
}

TEST(Heap, SiftStopsAtLast) {
  Values keys = {1, 5, 9};
  heapSift(0, 1, keys.data());  // position 2 is outside the heap
  EXPECT_EQ(keys, (Values{5, 1, 9}));
  heapSift(1, 2, keys.data());  // no child inside
  EXPECT_EQ(keys, (Values{5, 1, 9}));
}

// Random keys with many ties: the heap order holds after the build and after
// every removal, the removed keys come out largest first and end ascending at
// the back, and every key keeps its companion (its original position).
TEST(Heap, RandomArraysKeepOrderAndPairing) {
  std::mt19937 generator(7);
  for (int n : {1, 2, 3, 10, 33, 64, 257}) {
    // The distribution includes both ends, so range 3 has only four values and ties are certain
    // from n = 10 up.
    for (int range : {3, 1000}) {
      std::uniform_int_distribution<int> value(0, range);
      Values original(static_cast<size_t>(n));
      for (double& v : original) v = value(generator);
      Values keys = original;
      Values companion(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) companion[i] = i;
      Values plain = original;

      heapBuildPaired(n, keys.data(), companion.data());
      heapBuild(n, plain.data());
      ASSERT_TRUE(isHeap(keys, n)) << "n " << n;
      ASSERT_EQ(plain, keys);

      Values removed;
      for (int count = n; count > 0;) {
        removed.push_back(keys[0]);
        count = heapDeleteMaxPaired(count, keys.data(), companion.data());
        // count already holds the paired heap's new size, so count + 1 is the size the plain heap
        // still has before its own removal.
        ASSERT_EQ(heapDeleteMax(count + 1, plain.data()), count);
        ASSERT_EQ(plain, keys);
        ASSERT_TRUE(isHeap(keys, count));
        ASSERT_TRUE(std::is_sorted(keys.begin() + count, keys.end()));
        for (int i = 0; i < n; ++i) ASSERT_EQ(keys[i], original[static_cast<int>(companion[i])]);
      }
      Values sorted = original;
      std::sort(sorted.begin(), sorted.end(), [](double a, double c) { return a > c; });
      EXPECT_EQ(removed, sorted);
    }
  }
}

// --- against the sift written as exchanges ----------------------------------

using test::kInf;
using test::kNaN;
using test::sameBits;

// The sift as a loop of exchanges, the textbook form.
void referenceSift(int start, int last, double* keys, double* companion) {
  // The wider type keeps 2 * child + 1 from overflowing for positions near the top of the int
  // range.
  long long parent = start, child = 2 * parent + 1;
  while (child <= last) {
    // child < last must be tested first, since child + 1 would otherwise lie outside the heap.
    if (child < last && keys[child + 1] > keys[child]) ++child;
    if (keys[parent] >= keys[child]) return;
    std::swap(keys[parent], keys[child]);
    if (companion) std::swap(companion[parent], companion[child]);
    parent = child;
    child = 2 * child + 1;
  }
}

// Keys are small integers from -3 to 5, mixed with infinity and both zeros. Without NaN, kind 2
// falls through to the integers.
std::vector<double> randomKeys(std::mt19937& generator, int n, bool withNaN) {
  std::vector<double> keys(static_cast<size_t>(n));
  for (double& v : keys) {
    const unsigned kind = generator() % 13;
    v = kind == 0              ? -0.0
        : kind == 1            ? 0.0
        : kind == 2 && withNaN ? kNaN
        : kind == 3            ? kInf
                               : static_cast<double>(static_cast<int>(generator() % 9) - 3);
  }
  return keys;
}

TEST(Heap, BuildAndRemovalsMoveTheEntriesOfTheSiftByExchanges) {
  std::mt19937 generator(21);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = static_cast<int>(generator() % 40);
    const std::vector<double> keys = randomKeys(generator, n, trial % 2 == 0);
    std::vector<double> companion(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) companion[i] = i;
    std::vector<double> k1(keys), c1(companion), k2(keys), c2(companion), k3(keys);
    // Going from the back to the front means both subtrees are heaps before their parent is
    // sifted. Position n / 2 has no child inside, so the first sift moves nothing, and n = 0 is
    // harmless too.
    for (int p = n / 2; p >= 0; --p) referenceSift(p, n - 1, k1.data(), c1.data());
    heapBuildPaired(n, k2.data(), c2.data());
    heapBuild(n, k3.data());
    // Comparing bits tells -0.0 from 0.0, which compare equal as keys, and so shows which of two
    // tied entries moved.
    ASSERT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
    for (int count = n; count > 0; --count) {
      std::swap(k1[0], k1[count - 1]);
      std::swap(c1[0], c1[count - 1]);
      // After the exchange count - 1 entries remain, the last at count - 2; for count 1 that is -1
      // and the sift does nothing.
      referenceSift(0, count - 2, k1.data(), c1.data());
      EXPECT_EQ(count - 1, heapDeleteMaxPaired(count, k2.data(), c2.data()));
      EXPECT_EQ(count - 1, heapDeleteMax(count, k3.data()));
    }
    EXPECT_TRUE(sameBits(k1, k2) && sameBits(c1, c2) && sameBits(k1, k3)) << "trial " << trial;
  }
}

TEST(Heap, SiftFromAnyStartAsTheSiftByExchanges) {
  std::mt19937 generator(22);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(generator() % 30);
    const std::vector<double> keys = randomKeys(generator, n, true);
    // start may lie past last, in which case no child is inside and nothing may move. The keys
    // need not form a heap below start either.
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

// The index helpers: the largest state count and the 0-based copy of a
// 1-based index array.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphIndex.h"

namespace quillon {
namespace {

TEST(GraphIndex, MaxStateStartsFromZero) {
  const int negative[] = {-3, -1};
  const int mixed[] = {2, 7, 5};
  EXPECT_EQ(getMaxState(negative, 2), 0);
  EXPECT_EQ(getMaxState(mixed, 3), 7);
  EXPECT_EQ(getMaxState(mixed, 0), 0);
  EXPECT_EQ(getMaxState(mixed, -4), 0);
}

TEST(GraphIndex, CopyZeroBasedLeavesTheSourceAndCoversOnlyCount) {
  const std::vector<int> oneBased = {1, 2, 2, 3, 99};  // [1 2; 2 3] and one entry past it
  std::vector<int> zeroBased = {-7, -7, -7, -7, -7};
  copyZeroBased(oneBased.data(), 4, zeroBased.data());
  EXPECT_EQ(zeroBased, (std::vector<int>{0, 1, 1, 2, -7}));
  EXPECT_EQ(oneBased, (std::vector<int>{1, 2, 2, 3, 99}));
  copyZeroBased(oneBased.data(), 0, zeroBased.data());
  EXPECT_EQ(zeroBased, (std::vector<int>{0, 1, 1, 2, -7}));
  // The whole int range but its least value: exactly one less, no wrap.
  const int extremes[] = {INT_MAX, 1, 0, -5, INT_MIN + 1};
  int copy[5];
  copyZeroBased(extremes, 5, copy);
  EXPECT_EQ(std::vector<int>(copy, copy + 5), (std::vector<int>{INT_MAX - 1, 0, -1, -6, INT_MIN}));
}

TEST(GraphIndex, AbsDif) {
  EXPECT_EQ(absDif(3, 5), 2);
  EXPECT_EQ(absDif(5, 3), 2);
  EXPECT_EQ(absDif(4, 4), 0);
}

}  // namespace
}  // namespace quillon

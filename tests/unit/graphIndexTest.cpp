// The index helpers: the largest state count and the 1-based to 0-based
// conversion.
#include <gtest/gtest.h>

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

TEST(GraphIndex, DecrementEdgeEndsTouchesBothColumns) {
  std::vector<int> edgeEnds = {1, 2, 2, 3, 99};  // [1 2; 2 3] and one entry past it
  decrementEdgeEnds(edgeEnds.data(), 2);
  EXPECT_EQ(edgeEnds, (std::vector<int>{0, 1, 1, 2, 99}));
  decrementEdgeEnds(edgeEnds.data(), 0);
  decrementEdgeEnds(edgeEnds.data(), -1);
  EXPECT_EQ(edgeEnds, (std::vector<int>{0, 1, 1, 2, 99}));
}

TEST(GraphIndex, DecrementVectorOnlyCoversCount) {
  std::vector<int> values = {1, 5, 9};
  decrementVector(values.data(), 2);
  EXPECT_EQ(values, (std::vector<int>{0, 4, 9}));
  decrementVector(values.data(), 0);
  EXPECT_EQ(values, (std::vector<int>{0, 4, 9}));
}

TEST(GraphIndex, AbsDif) {
  EXPECT_EQ(absDif(3, 5), 2);
  EXPECT_EQ(absDif(5, 3), 2);
  EXPECT_EQ(absDif(4, 4), 0);
}

}  // namespace
}  // namespace quillon

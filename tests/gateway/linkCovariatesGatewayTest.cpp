#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_linkCovariates";

TEST(LinkCovariatesGateway, WorkedExampleConvertsEdgeEnds) {
  Arrays arrays;
  mxArray* nodeFeatures = arrays(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edgeEnds = arrays(newInt32({2, 2}, {1, 2, 2, 3}));
  Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{1, 4, 2}));
  EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{11, 12, 21, 22, 21, 22, 31, 32}));
  EXPECT_EQ(int32sOf(edgeEnds), (std::vector<int>{0, 1, 1, 2}));
}

TEST(LinkCovariatesGateway, ResultIsSetWithoutRequestedOutputs) {
  Arrays arrays;
  mxArray* nodeFeatures = arrays(newDouble({1, 1, 2}, {5, 6}));
  mxArray* edgeEnds = arrays(newInt32({1, 2}, {2, 1}));
  Outcome out = callDeliverable(kName, 0, {nodeFeatures, edgeEnds});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{6, 5}));
}

TEST(LinkCovariatesGateway, EmptyShapes) {
  struct Case {
    std::vector<int> featureDims;
    std::vector<int> edgeEndsDims;
    std::vector<int> edgeEndsValues;
    std::vector<int> resultDims;
    std::vector<int> edgeEndsAfter;
  } cases[] = {
      {{2, 3, 4}, {0, 2}, {}, {2, 6, 0}, {}},              // no edges
      {{0, 3, 2}, {1, 2}, {1, 2}, {0, 6, 1}, {0, 1}},      // no instances, still converted
      {{2, 0, 2}, {1, 2}, {2, 2}, {2, 0, 1}, {1, 1}},      // no features, still converted
  };
  for (const Case& c : cases) {
    Arrays arrays;
    mxArray* nodeFeatures = arrays(newArray(mxDOUBLE_CLASS, c.featureDims));
    mxArray* edgeEnds = arrays(newInt32(c.edgeEndsDims, c.edgeEndsValues));
    Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    std::vector<int> dims = dimsOf(out[0]);
    dims.resize(3, 1);
    EXPECT_EQ(dims, c.resultDims);
    EXPECT_EQ(int32sOf(edgeEnds), c.edgeEndsAfter);
  }
}

TEST(LinkCovariatesGateway, MatrixFeaturesHaveOneNode) {
  Arrays arrays;
  mxArray* nodeFeatures = arrays(newDouble({2, 2}, {1, 2, 3, 4}));
  mxArray* edgeEnds = arrays(newInt32({1, 2}, {1, 1}));
  Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{1, 2, 3, 4, 1, 2, 3, 4}));
  Arrays more;
  expectRejected(kName, 1, {nodeFeatures, more(newInt32({1, 2}, {1, 2}))}, "'edgeEnds'");
}

TEST(LinkCovariatesGateway, RejectsBadArgumentsUnchanged) {
  Arrays a;
  mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edges = a(newInt32({2, 2}, {1, 2, 2, 3}));
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {1, {features}, "Two input arguments required."},
      {1, {features, edges, edges}, "Two input arguments required."},
      {2, {features, edges}, "Too many output arguments."},
      {1, {a(newInt32({1, 2, 3}, {})), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3}, true)), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3}, false, true)), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3, 2})), edges}, "'nodeFeatures'"},
      {1, {features, a(newDouble({2, 2}, {1, 2, 2, 3}))}, "'edgeEnds'"},
      {1, {features, a(newArray(mxINT32_CLASS, {2, 2}, false, true))}, "'edgeEnds'"},
      {1, {features, a(newInt32({2, 3}, {1, 2, 2, 3, 1, 1}))}, "'edgeEnds'"},
      {1, {features, a(newInt32({2, 2, 2}, {1, 2, 2, 3, 1, 1, 1, 1}))}, "'edgeEnds'"},
      {1, {features, a(newInt32({2, 2}, {1, 2, 2, 4}))}, "'edgeEnds' has to hold node numbers from 1 to 3."},
      {1, {features, a(newInt32({2, 2}, {1, 0, 2, 3}))}, "'edgeEnds'"},
      // As an earlier call leaves it: the message says so.
      {1, {features, a(newInt32({2, 2}, {0, 1, 1, 2}))},
       "'edgeEnds' has to hold node numbers from 1 to 3 (an earlier call converts this array "
       "to 0-based in place; pass a fresh copy, e.g. edgeEnds + 0)."},
      {1, {features, a(newArray(mxDOUBLE_CLASS, {0, 0}))}, "'edgeEnds'"},
  };
  for (const Case& c : cases) expectRejected(kName, c.nlhs, c.inputs, c.message);
}

// int32([]) and any other empty int32 array stand for a graph without edges.
TEST(LinkCovariatesGateway, NoEdges) {
  for (const std::vector<int>& shape : std::vector<std::vector<int>>{{0, 0}, {1, 0}, {0, 2}}) {
    Arrays a;
    mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
    Outcome out = callDeliverable(kName, 1, {features, a(newArray(mxINT32_CLASS, shape))});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{1, 4, 0}));
  }
}

// The result is created before edgeEnds is converted: a host that cannot
// provide it leaves edgeEnds as it was.
TEST(LinkCovariatesGateway, ResultBeforeConversion) {
  Arrays a;
  mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edges = a(newInt32({2, 2}, {1, 2, 2, 3}));
  setHostMemoryLimit(63);  // the result is 8 doubles
  expectRejected(kName, 1, {features, edges}, "Out of memory.");
  setHostMemoryLimit(0);
}

TEST(LinkCovariatesGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  Outcome out = callDeliverable(kName, 1, {a(newScalar(1))});
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

}  // namespace
}  // namespace quillon::test

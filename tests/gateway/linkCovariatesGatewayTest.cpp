/*
 * Checks that the deliverable builds, for each edge, the features of its first end followed by
 * those of its second, as an instances x 2*features x edges array. Inputs are made through the
 * host and owned by an Arrays object. Accepted calls go through callDeliverable and are compared
 * by shape and values, while refused ones go through expectRejected, which also checks that the
 * arguments are unchanged and that no result was created. The memory limit is host state that
 * outlasts a call, so the test that sets it also resets it.
 */
#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_linkCovariates";

// The worked example, twice with the same edgeEnds: the array is only read,
// so the second call gives the same features.
TEST(LinkCovariatesGateway, WorkedExampleLeavesEdgeEnds) {
  Arrays arrays;
  // Arrays are column-major: nodes 1, 2 and 3 hold (11, 12), (21, 22) and (31, 32). The edgeEnds
  // values {1, 2, 2, 3} are its two columns, so the edges are 1-2 and 2-3, and the second edge
  // gives 21, 22, 31, 32.
  mxArray* nodeFeatures = arrays(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edgeEnds = arrays(newInt32({2, 2}, {1, 2, 2, 3}));
  for (int call = 0; call < 2; ++call) {
    Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{11, 12, 21, 22, 21, 22, 31, 32}));
    EXPECT_EQ(int32sOf(edgeEnds), (std::vector<int>{1, 2, 2, 3}));
  }
}

TEST(LinkCovariatesGateway, ResultIsSetWithoutRequestedOutputs) {
  Arrays arrays;
  mxArray* nodeFeatures = arrays(newDouble({1, 1, 2}, {5, 6}));
  mxArray* edgeEnds = arrays(newInt32({1, 2}, {2, 1}));
  // With nlhs 0 the harness still offers one result slot, and the deliverable has to fill it. The
  // edge (2, 1) gives 6 before 5: the ends keep their column order and are not sorted.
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
  } cases[] = {
      {{2, 3, 4}, {0, 2}, {}, {2, 6, 0}},      // no edges
      {{0, 3, 2}, {1, 2}, {1, 2}, {0, 6, 1}},  // no instances
      {{2, 0, 2}, {1, 2}, {2, 2}, {2, 0, 1}},  // no features
  };
  for (const Case& c : cases) {
    Arrays arrays;
    mxArray* nodeFeatures = arrays(newArray(mxDOUBLE_CLASS, c.featureDims));
    mxArray* edgeEnds = arrays(newInt32(c.edgeEndsDims, c.edgeEndsValues));
    Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    std::vector<int> dims = dimsOf(out[0]);
    // An array may report its size without trailing ones. Padding to three dimensions lets {0, 6}
    // compare equal to the expected {0, 6, 1}.
    dims.resize(3, 1);
    EXPECT_EQ(dims, c.resultDims);
    EXPECT_EQ(int32sOf(edgeEnds), c.edgeEndsValues);
  }
}

// Without instances or without features no end is read, and still every end
// has to be a node: the call is refused, whatever the result's size.
TEST(LinkCovariatesGateway, EndsCheckedWithoutInstancesOrFeatures) {
  // The last dimension is 2 in all three shapes, so the valid ends are 1 and 2. The pairs try one
  // past the end, zero and a negative number.
  for (const std::vector<int>& featureDims :
       std::vector<std::vector<int>>{{0, 3, 2}, {2, 0, 2}, {0, 0, 2}}) {
    for (const std::vector<int>& ends : std::vector<std::vector<int>>{{1, 3}, {0, 2}, {-1, 1}}) {
      Arrays a;
      expectRejected(kName, 1,
                     {a(newArray(mxDOUBLE_CLASS, featureDims)), a(newInt32({1, 2}, ends))},
                     "'edgeEnds' has to hold node numbers from 1 to 2.");
    }
  }
}

TEST(LinkCovariatesGateway, MatrixFeaturesHaveOneNode) {
  Arrays arrays;
  // A 2 x 2 matrix is two instances by two features, with a third dimension of one, hence a single
  // node. The edge from node 1 to itself is valid and repeats that node's columns.
  mxArray* nodeFeatures = arrays(newDouble({2, 2}, {1, 2, 3, 4}));
  mxArray* edgeEnds = arrays(newInt32({1, 2}, {1, 1}));
  Outcome out = callDeliverable(kName, 1, {nodeFeatures, edgeEnds});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{1, 2, 3, 4, 1, 2, 3, 4}));
  // A second owner takes only the new edge array; nodeFeatures still belongs to the first, and
  // adding it here would destroy it twice.
  Arrays more;
  expectRejected(kName, 1, {nodeFeatures, more(newInt32({1, 2}, {1, 2}))}, "'edgeEnds'");
}

TEST(LinkCovariatesGateway, RejectsBadArgumentsUnchanged) {
  Arrays a;
  // Both arrays are shared by many cases below. That works because a refused call must leave its
  // arguments as they were, which expectRejected checks after each call.
  mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edges = a(newInt32({2, 2}, {1, 2, 2, 3}));
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    // Matched as a substring, so a case can give just the parameter's name or the full sentence
    // where the wording matters.
    const char* message;
  } cases[] = {
      {1, {features}, "Two input arguments required."},
      {1, {features, edges, edges}, "Two input arguments required."},
      {2, {features, edges}, "Too many output arguments."},
      {1, {a(newInt32({1, 2, 3}, {})), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3}, true)), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3}, false, true)), edges}, "'nodeFeatures'"},
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 2, 3, 2})), edges}, "'nodeFeatures'"},
      // The class is what is wrong: the message names the class passed.
      {1,
       {features, a(newDouble({2, 2}, {1, 2, 2, 3}))},
       "Parameter 'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty for "
       "a graph without edges; it is a 2 x 2 double array."},
      {1,
       {features, a(newArray(mxINT32_CLASS, {2, 2}, false, true))},
       "'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty for a graph "
       "without edges; it is a 2 x 2 sparse int32 array."},
      {1, {features, a(newInt32({2, 3}, {1, 2, 2, 3, 1, 1}))}, "'edgeEnds'"},
      {1, {features, a(newInt32({2, 2, 2}, {1, 2, 2, 3, 1, 1, 1, 1}))}, "'edgeEnds'"},
      {1,
       {features, a(newInt32({2, 2}, {1, 2, 2, 4}))},
       "'edgeEnds' has to hold node numbers from 1 to 3."},
      {1, {features, a(newInt32({2, 2}, {1, 0, 2, 3}))}, "'edgeEnds'"},
      {1,
       {features, a(newInt32({2, 2}, {0, 1, 1, 2}))},
       "'edgeEnds' has to hold node numbers from 1 to 3."},
      {1, {features, a(newArray(mxDOUBLE_CLASS, {0, 0}))}, "it is a 0 x 0 double array."},
      // The right class and the wrong shape: the message as before.
      {1,
       {features, a(newInt32({2, 3}, {1, 2, 2, 3, 1, 1}))},
       "Parameter 'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty for "
       "a graph without edges."},
  };
  for (const Case& c : cases) expectRejected(kName, c.nlhs, c.inputs, c.message);
}

// int32([]) and any other empty int32 array stand for a graph without edges.
TEST(LinkCovariatesGateway, NoEdges) {
  // The class decides, not the shape: these int32 arrays are accepted even when they do not have
  // two columns, while the 0 x 0 double array in the table above is refused. The result keeps its
  // 2 * 2 = 4 rows of features and has zero edges.
  for (const std::vector<int>& shape : std::vector<std::vector<int>>{{0, 0}, {1, 0}, {0, 2}}) {
    Arrays a;
    mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
    Outcome out = callDeliverable(kName, 1, {features, a(newArray(mxINT32_CLASS, shape))});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{1, 4, 0}));
  }
}

// A host that cannot provide the result ends the call with edgeEnds as it
// was.
TEST(LinkCovariatesGateway, OutOfMemoryChangesNothing) {
  Arrays a;
  mxArray* features = a(newDouble({1, 2, 3}, {11, 12, 21, 22, 31, 32}));
  mxArray* edges = a(newInt32({2, 2}, {1, 2, 2, 3}));
  // Eight doubles take 64 bytes, so this limit is one byte short.
  setHostMemoryLimit(63);  // the result is 8 doubles
  expectRejected(kName, 1, {features, edges}, "Out of memory.");
  // Reset for the tests that follow. expectRejected uses only non-fatal checks, so a failed
  // expectation still reaches this line.
  setHostMemoryLimit(0);
}

TEST(LinkCovariatesGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  // A missing second argument is enough to be refused; only the identifier matters here, as the
  // messages are covered above.
  Outcome out = callDeliverable(kName, 1, {a(newScalar(1))});
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

}  // namespace
}  // namespace quillon::test

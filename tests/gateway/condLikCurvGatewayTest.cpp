#include <cmath>
#include <cstring>

#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_condLikCurv";

enum {
  NODE_GRAD,
  EDGE_GRAD,
  UNUSED_3,
  UNUSED_4,
  NODE_FEATURES,
  EDGE_FEATURES,
  LABELS,
  NODE_POT,
  EDGE_POT,
  EDGE_ENDS,
  NODE_EDGE_START,
  NODE_EDGE_LIST,
  TIED,
  NODE_NODE_CURV,
  EDGE_EDGE_CURV,
  EDGE_NODE_CURV,
  ARGUMENT_COUNT
};
// The accumulators in the order of the results after the objective.
const int kAccumulators[] = {NODE_GRAD, EDGE_GRAD, NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV};

// Accumulators sized for the untied layout, which also holds the tied one.
void addAccumulators(Arrays& a, std::vector<mxArray*>& args, int nodeParams, int edgeParams) {
  args[NODE_GRAD] = a(newArray(mxDOUBLE_CLASS, {nodeParams, 1}));
  args[EDGE_GRAD] = a(newArray(mxDOUBLE_CLASS, {edgeParams, 1}));
  args[NODE_NODE_CURV] = a(newArray(mxDOUBLE_CLASS, {nodeParams, nodeParams}));
  args[EDGE_EDGE_CURV] = a(newArray(mxDOUBLE_CLASS, {edgeParams, edgeParams}));
  args[EDGE_NODE_CURV] = a(newArray(mxDOUBLE_CLASS, {edgeParams, nodeParams}));
}

// Two nodes, one edge 1 -> 2, one node and one edge feature, all 1; node
// potentials (2, 1) and (1, 1); edge potential 3 on equal states, 1 otherwise.
std::vector<mxArray*> workedExample(Arrays& a, std::vector<int> labels, double tied) {
  std::vector<mxArray*> args(ARGUMENT_COUNT);
  addAccumulators(a, args, 2, 1);
  args[UNUSED_3] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
  args[UNUSED_4] = a(newArray(mxCHAR_CLASS, {1, 3}));
  args[NODE_FEATURES] = a(newDouble({1, 1, 2}, {1, 1}));
  args[EDGE_FEATURES] = a(newDouble({1, 1, 1}, {1}));
  args[LABELS] = a(newInt32({1, 2}, labels));
  args[NODE_POT] = a(newDouble({2, 2}, {2, 1, 1, 1}));
  args[EDGE_POT] = a(newDouble({2, 2}, {3, 1, 1, 3}));
  args[EDGE_ENDS] = a(newInt32({1, 2}, {1, 2}));
  args[NODE_EDGE_START] = a(newInt32({3, 1}, {1, 2, 3}));
  args[NODE_EDGE_LIST] = a(newInt32({2, 1}, {1, 1}));
  args[TIED] = a(newScalar(tied));
  return args;
}

// A ring 1-2-3-4-1, each node the first end of one edge and the second of
// the other, three
// instances, two node and two edge features, varied positive potentials.
std::vector<mxArray*> ringProblem(Arrays& a, double tied) {
  const int ni = 3, nf = 2, nn = 4, nk = 2, ne = 4;
  std::vector<mxArray*> args(ARGUMENT_COUNT);
  addAccumulators(a, args, nf * nn, nk * ne);
  auto varied = [](int count, double phase) {
    std::vector<double> v(count);
    for (int k = 0; k < count; ++k) v[k] = 1.25 + std::sin(phase + 0.7 * k);
    return v;
  };
  args[UNUSED_3] = a(newScalar(0));
  args[UNUSED_4] = a(newScalar(0));
  args[NODE_FEATURES] = a(newDouble({ni, nf, nn}, varied(ni * nf * nn, 0.1)));
  args[EDGE_FEATURES] = a(newDouble({ni, nk, ne}, varied(ni * nk * ne, 0.2)));
  args[LABELS] = a(newInt32({ni, nn}, {1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 2, 1}));
  args[NODE_POT] = a(newDouble({nn, 2, ni}, varied(nn * 2 * ni, 0.3)));
  args[EDGE_POT] = a(newDouble({2, 2, ne, ni}, varied(4 * ne * ni, 0.4)));
  args[EDGE_ENDS] = a(newInt32({ne, 2}, {1, 2, 3, 4, 2, 3, 4, 1}));
  args[NODE_EDGE_START] = a(newInt32({1, nn + 1}, {1, 3, 5, 7, 9}));
  args[NODE_EDGE_LIST] = a(newInt32({1, 2 * ne}, {1, 4, 1, 2, 2, 3, 3, 4}));
  args[TIED] = a(newScalar(tied));
  return args;
}

std::vector<mxArray*> duplicates(Arrays& a, const std::vector<mxArray*>& args) {
  std::vector<mxArray*> copies;
  for (mxArray* arg : args) copies.push_back(a(mxDuplicateArray(arg)));
  return copies;
}

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k], expected[k], 1e-15) << what << " entry " << k;
  }
}

// The in-place form writes the five accumulators and nothing else: the
// index arrays are only read (callDeliverable checks every other argument).
TEST(CondLikCurvGateway, WorkedExampleInPlaceLeavesTheIndices) {
  for (int nlhs : {1, 0}) {
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {1, 2}, 0);
    Outcome out = callDeliverable(kName, nlhs, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    ASSERT_EQ(out.outputs.size(), 1u);
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{1, 1}));
    EXPECT_NEAR(doublesOf(out[0])[0], std::log(10.0), 1e-15);
    expectValues(doublesOf(args[NODE_GRAD]), {-3. / 5, 3. / 4}, "nodeGrad");
    expectValues(doublesOf(args[EDGE_GRAD]), {27. / 20}, "edgeGrad");
    expectValues(doublesOf(args[NODE_NODE_CURV]), {6. / 25, 0, 0, 3. / 16}, "nodeNodeCurv");
    expectValues(doublesOf(args[EDGE_EDGE_CURV]), {171. / 400}, "edgeEdgeCurv");
    expectValues(doublesOf(args[EDGE_NODE_CURV]), {-6. / 25, 3. / 16}, "edgeNodeCurv");
    EXPECT_EQ(int32sOf(args[LABELS]), (std::vector<int>{1, 2}));
    EXPECT_EQ(int32sOf(args[EDGE_ENDS]), (std::vector<int>{1, 2}));
    EXPECT_EQ(int32sOf(args[NODE_EDGE_START]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(int32sOf(args[NODE_EDGE_LIST]), (std::vector<int>{1, 1}));
  }
}

// The same index arrays for a second call give the same results again, bit
// for bit: the accumulators, reset to their entry values, receive the same
// terms.
TEST(CondLikCurvGateway, SecondCallWithTheSameIndicesGivesTheSame) {
  for (double tied : {1.0, 0.0}) {
    Arrays a;
    std::vector<mxArray*> args = ringProblem(a, tied);
    const std::vector<mxArray*> entry = duplicates(a, args);
    Outcome first = callDeliverable(kName, 1, args);
    ASSERT_FALSE(first.result.failed) << first.result.message;
    const std::vector<mxArray*> afterFirst = duplicates(a, args);
    for (int k : kAccumulators) args[k] = a(mxDuplicateArray(entry[k]));
    Outcome second = callDeliverable(kName, 1, args);
    ASSERT_FALSE(second.result.failed) << second.result.message;
    EXPECT_TRUE(sameArray(first[0], second[0]));
    for (int k = 0; k < ARGUMENT_COUNT; ++k) {
      EXPECT_TRUE(sameArray(args[k], afterFirst[k])) << "argument " << k + 1;
    }
  }
}

TEST(CondLikCurvGateway, AccumulatesOntoEntryValuesAndIgnoresEntriesPastTheCounts) {
  Arrays a;
  std::vector<mxArray*> args = workedExample(a, {1, 1}, 1);
  args[NODE_GRAD] = a(newDouble({1, 2}, {10, 20}));  // tied: only the first entry is a parameter
  args[EDGE_GRAD] = a(newDouble({1, 1}, {30}));
  args[NODE_NODE_CURV] = a(newDouble({1, 1}, {40}));
  args[EDGE_EDGE_CURV] = a(newDouble({1, 1}, {50}));
  args[EDGE_NODE_CURV] = a(newDouble({1, 1}, {60}));
  args[NODE_EDGE_START] = a(newInt32({1, 4}, {1, 2, 3, 77}));  // entries past nNodes+1
  args[NODE_EDGE_LIST] = a(newInt32({1, 3}, {1, 1, 88}));      // and past 2*nEdges
  Outcome out = callDeliverable(kName, 1, args);
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_NEAR(doublesOf(out[0])[0], std::log(14.0 / 9), 1e-15);
  expectValues(doublesOf(args[NODE_GRAD]), {10 - 11. / 28, 20}, "nodeGrad");
  expectValues(doublesOf(args[EDGE_GRAD]), {30 - 11. / 28}, "edgeGrad");
  expectValues(doublesOf(args[NODE_NODE_CURV]), {40 + 243. / 784}, "nodeNodeCurv");
  expectValues(doublesOf(args[EDGE_EDGE_CURV]), {50 + 243. / 784}, "edgeEdgeCurv");
  expectValues(doublesOf(args[EDGE_NODE_CURV]), {60 + 243. / 784}, "edgeNodeCurv");
  EXPECT_EQ(int32sOf(args[NODE_EDGE_START]), (std::vector<int>{1, 2, 3, 77}));
  EXPECT_EQ(int32sOf(args[NODE_EDGE_LIST]), (std::vector<int>{1, 1, 88}));
}

TEST(CondLikCurvGateway, NonMutatingFormMatchesInPlaceBitForBit) {
  for (double tied : {1.0, 0.0}) {
    Arrays a;
    std::vector<mxArray*> inPlace = ringProblem(a, tied);
    // Entry values, so that the returned arrays must start from them.
    for (int k : kAccumulators) {
      double* data = mxGetPr(inPlace[k]);
      for (size_t j = 0; j < mxGetNumberOfElements(inPlace[k]); ++j) data[j] = 0.125 * j;
    }
    const std::vector<mxArray*> original = duplicates(a, inPlace);
    Outcome reference = callDeliverable(kName, 1, inPlace);
    ASSERT_FALSE(reference.result.failed) << reference.result.message;

    for (int nlhs = 2; nlhs <= 6; ++nlhs) {
      SCOPED_TRACE(::testing::Message() << "tied " << tied << ", " << nlhs << " results");
      const std::vector<mxArray*> args = duplicates(a, original);
      Outcome out = callDeliverable(kName, nlhs, args);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      ASSERT_EQ(out.outputs.size(), static_cast<size_t>(nlhs));
      EXPECT_TRUE(sameArray(out[0], reference[0]));
      for (int r = 1; r < nlhs; ++r) {
        EXPECT_TRUE(sameArray(out[r], inPlace[kAccumulators[r - 1]])) << "result " << r + 1;
      }
      for (int k = 0; k < ARGUMENT_COUNT; ++k) {
        EXPECT_TRUE(sameArray(args[k], original[k])) << "argument " << k + 1 << " changed";
      }
    }
  }
}

TEST(CondLikCurvGateway, EmptyCurvatureSkipsItWithTheSameObjectiveAndGradients) {
  for (double tied : {1.0, 0.0}) {
    for (int nlhs = 1; nlhs <= 6; ++nlhs) {
      SCOPED_TRACE(::testing::Message() << "tied " << tied << ", " << nlhs << " results");
      Arrays a;
      std::vector<mxArray*> full = ringProblem(a, tied);
      for (int k : kAccumulators) {
        double* data = mxGetPr(full[k]);
        for (size_t j = 0; j < mxGetNumberOfElements(full[k]); ++j) data[j] = 0.125 * j;
      }
      std::vector<mxArray*> skipped = duplicates(a, full);
      for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
        skipped[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
      }
      const std::vector<mxArray*> skippedBefore = duplicates(a, skipped);
      Outcome reference = callDeliverable(kName, nlhs, full);
      ASSERT_FALSE(reference.result.failed) << reference.result.message;
      Outcome out = callDeliverable(kName, nlhs, skipped);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      EXPECT_TRUE(sameArray(out[0], reference[0])) << "objective";
      if (nlhs == 1) {
        EXPECT_TRUE(sameArray(skipped[NODE_GRAD], full[NODE_GRAD]));
        EXPECT_TRUE(sameArray(skipped[EDGE_GRAD], full[EDGE_GRAD]));
        EXPECT_TRUE(sameArray(skipped[LABELS], full[LABELS]));  // both as they were
      } else {
        for (int r = 1; r < nlhs; ++r) {
          if (r <= 2) {
            EXPECT_TRUE(sameArray(out[r], reference[r])) << "result " << r + 1;
          } else {
            EXPECT_TRUE(mxIsEmpty(out[r]) && mxIsDouble(out[r])) << "result " << r + 1;
          }
        }
        for (int k = 0; k < ARGUMENT_COUNT; ++k) {
          EXPECT_TRUE(sameArray(skipped[k], skippedBefore[k])) << "argument " << k + 1;
        }
      }
      for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
        EXPECT_TRUE(mxIsEmpty(skipped[k])) << "argument " << k + 1;
      }
    }
  }
}

TEST(CondLikCurvGateway, SomeCurvatureEmptyIsRejectedUnchanged) {
  for (int empty : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
    for (bool onlyThis : {true, false}) {
      Arrays a;
      std::vector<mxArray*> args = ringProblem(a, 0.0);
      for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
        if ((k == empty) == onlyThis) args[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
      }
      const std::vector<mxArray*> before = duplicates(a, args);
      Outcome out = callDeliverable(kName, 1, args);
      EXPECT_TRUE(out.result.failed) << "argument " << empty + 1;
      for (int k = 0; k < ARGUMENT_COUNT; ++k) {
        EXPECT_TRUE(sameArray(args[k], before[k])) << "argument " << k + 1 << " changed";
      }
    }
  }
}

mxArray* logicalScalar(Arrays& a, unsigned char value) {
  mxArray* flag = a(newArray(mxLOGICAL_CLASS, {1, 1}));
  std::memcpy(mxGetData(flag), &value, 1);
  return flag;
}

TEST(CondLikCurvGateway, TiedIsTruncatedTowardZero) {
  const std::vector<double> tiedGrad = {3. / 20, 0}, untiedGrad = {-3. / 5, 3. / 4};
  Arrays values;
  struct Case {
    const char* what;
    mxArray* value;
    bool tied;
  } cases[] = {
      {"0.5", values(newScalar(0.5)), false},
      {"-0.9", values(newScalar(-0.9)), false},
      {"-1", values(newScalar(-1)), true},
      {"1e9", values(newScalar(1e9)), true},
      {"int32 7", values(newInt32({1, 1}, {7})), true},
      {"int32 0", values(newInt32({1, 1}, {0})), false},
      {"true", logicalScalar(values, 1), true},
  };
  for (const Case& c : cases) {
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {1, 2}, 0);
    args[TIED] = c.value;
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << c.what << ": " << out.result.message;
    expectValues(doublesOf(args[NODE_GRAD]), c.tied ? tiedGrad : untiedGrad, c.what);
  }
}

TEST(CondLikCurvGateway, EmptyCounts) {
  {
    // No instances: objective 0, accumulators and graph unchanged.
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {}, 1);
    args[NODE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 1, 2}));
    args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 1, 1}));
    args[LABELS] = a(newInt32({0, 2}, {}));
    args[NODE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 0}));
    args[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 1, 0}));
    args[NODE_GRAD] = a(newDouble({1, 1}, {-0.0}));
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(doublesOf(out[0]), (std::vector<double>{0}));
    EXPECT_TRUE(std::signbit(doublesOf(args[NODE_GRAD])[0]));
    EXPECT_EQ(int32sOf(args[EDGE_ENDS]), (std::vector<int>{1, 2}));
    EXPECT_EQ(int32sOf(args[NODE_EDGE_START]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(int32sOf(args[NODE_EDGE_LIST]), (std::vector<int>{1, 1}));
  }
  for (double tied : {1.0, 0.0}) {
    // No features: the objective still accumulates; empty accumulators do.
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {1, 2}, tied);
    args[NODE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {1, 0, 2}));
    args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {1, 0, 1}));
    for (int k : kAccumulators) args[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_NEAR(doublesOf(out[0])[0], std::log(10.0), 1e-15);
  }
}

// Without node features nodeNodeCurv and edgeNodeCurv are legitimately
// empty, and the standalone host gives empty arrays no data: the edge
// curvature is still added.
TEST(CondLikCurvGateway, EdgeCurvatureWithoutNodeFeatures) {
  for (double tied : {1.0, 0.0}) {
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {1, 1}, tied);
    args[NODE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {1, 0, 2}));
    args[NODE_GRAD] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    args[NODE_NODE_CURV] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    args[EDGE_NODE_CURV] = a(newArray(mxDOUBLE_CLASS, {1, 0}));
    ASSERT_EQ(mxGetPr(args[NODE_NODE_CURV]), nullptr);
    for (int nlhs : {1, 6}) {
      const std::vector<mxArray*> call = duplicates(a, args);
      Outcome out = callDeliverable(kName, nlhs, call);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      EXPECT_NEAR(doublesOf(out[0])[0], std::log(14.0 / 9), 1e-15);
      const mxArray* edgeEdgeCurv = nlhs == 1 ? call[EDGE_EDGE_CURV] : out[4];
      expectValues(doublesOf(edgeEdgeCurv), {243. / 784}, "edgeEdgeCurv");
    }
  }
}

TEST(CondLikCurvGateway, MatrixNodeFeaturesHaveOneNode) {
  // Two instances of one node without edges: log(4/1) + log(4/2).
  Arrays a;
  std::vector<mxArray*> args = workedExample(a, {}, 0);
  addAccumulators(a, args, 1, 0);
  args[NODE_FEATURES] = a(newDouble({2, 1}, {1, 1}));
  args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {2, 1, 0}));
  args[LABELS] = a(newInt32({2, 1}, {1, 2}));
  args[NODE_POT] = a(newDouble({1, 2, 2}, {1, 3, 2, 2}));
  args[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 0, 2}));
  args[EDGE_ENDS] = a(newInt32({0, 2}, {}));
  args[NODE_EDGE_START] = a(newInt32({1, 2}, {1, 1}));
  args[NODE_EDGE_LIST] = a(newInt32({0, 0}, {}));
  Outcome out = callDeliverable(kName, 1, args);
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_NEAR(doublesOf(out[0])[0], std::log(8.0), 1e-15);
  expectValues(doublesOf(args[NODE_GRAD]), {-(1 - 1. / 4) - (0 - 2. / 4)}, "nodeGrad");
}

TEST(CondLikCurvGateway, RejectsBadCallsUnchanged) {
  Arrays a;
  const std::vector<mxArray*> good = ringProblem(a, 0);
  struct Case {
    int argument;  // replaced by `replacement`; -1 for none
    mxArray* replacement;
    const char* message;
  } cases[] = {
      {NODE_FEATURES, a(newInt32({3, 2, 4}, {})), "'nodeFeatures'"},
      {NODE_FEATURES, a(newArray(mxDOUBLE_CLASS, {3, 2, 4}, true)), "'nodeFeatures'"},
      {NODE_FEATURES, a(newArray(mxDOUBLE_CLASS, {3, 2, 4, 2})), "'nodeFeatures'"},
      {EDGE_FEATURES, a(newArray(mxDOUBLE_CLASS, {2, 2, 4})), "'edgeFeatures'"},
      {EDGE_FEATURES, a(newArray(mxDOUBLE_CLASS, {3, 2, 3})), "'edgeFeatures'"},
      {EDGE_FEATURES, a(newArray(mxDOUBLE_CLASS, {3, 2, 4}, false, true)), "'edgeFeatures'"},
      // The class is what is wrong: the message names the class passed.
      {LABELS, a(newDouble({3, 4}, std::vector<double>(12, 1))),
       "Parameter 'labels' has to be an int32 matrix of 3 x 4 (nInstances x nNodes, from "
       "'nodeFeatures', which is 3 x 2 x 4); it is a 3 x 4 double array."},
      {LABELS, a(newArray(mxUINT8_CLASS, {3, 4})), "; it is a 3 x 4 uint8 array."},
      {LABELS, a(newArray(mxLOGICAL_CLASS, {3, 4})), "; it is a 3 x 4 logical array."},
      {LABELS, a(newInt32({4, 3}, std::vector<int>(12, 1))), "'labels'"},
      {LABELS, a(newInt32({3, 4}, {1, 2, 2, 2, 1, 0, 1, 1, 2, 2, 2, 1})), "'labels' has to hold"},
      {LABELS, a(newInt32({3, 4}, {1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 2, 3})), "'labels' has to hold"},
      {NODE_POT, a(newArray(mxDOUBLE_CLASS, {4, 3, 3})), "'nodePot'"},
      {NODE_POT, a(newArray(mxDOUBLE_CLASS, {4, 2, 2})), "'nodePot'"},
      {EDGE_POT, a(newArray(mxDOUBLE_CLASS, {2, 2, 4})), "'edgePot'"},
      {EDGE_POT, a(newArray(mxDOUBLE_CLASS, {2, 2, 4, 3, 2})), "'edgePot'"},
      {EDGE_POT, a(newArray(mxINT32_CLASS, {2, 2, 4, 3})), "'edgePot'"},
      {EDGE_ENDS, a(newDouble({4, 2}, {1, 2, 3, 4, 2, 3, 4, 1})),
       "'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty for a graph "
       "without edges; it is a 4 x 2 double array."},
      {EDGE_ENDS, a(newInt32({2, 4}, {1, 2, 3, 4, 2, 3, 4, 1})), "'edgeEnds'"},
      {EDGE_ENDS, a(newInt32({4, 2}, {1, 2, 3, 4, 2, 3, 4, 5})),
       "'edgeEnds' has to hold node numbers"},
      {NODE_EDGE_START, a(newInt32({1, 4}, {1, 3, 5, 7})), "'nodeEdgeStart'"},
      {NODE_EDGE_START, a(newDouble({1, 5}, {1, 3, 5, 7, 9})),
       "'nodeEdgeStart' has to be an int32 array of at least 5 entries; it is a 1 x 5 double "
       "array."},
      {NODE_EDGE_START, a(newInt32({1, 5}, {0, 2, 4, 6, 8})), "'nodeEdgeStart' has to start at 1."},
      {NODE_EDGE_START, a(newInt32({1, 5}, {2, 3, 5, 7, 9})), "'nodeEdgeStart' has to start at 1"},
      {NODE_EDGE_START, a(newInt32({1, 5}, {1, 5, 3, 7, 9})),
       "'nodeEdgeStart' has to be non-decreasing"},
      {NODE_EDGE_START, a(newInt32({1, 5}, {1, 3, 5, 7, 10})), "'nodeEdgeStart' has to end"},
      {NODE_EDGE_LIST, a(newInt32({1, 7}, {1, 4, 1, 2, 2, 3, 3})),
       "Parameter 'nodeEdgeList' has to be an int32 array of at least 8 entries."},
      {NODE_EDGE_LIST, a(newArray(mxINT64_CLASS, {1, 8})),
       "'nodeEdgeList' has to be an int32 array of at least 8 entries; it is a 1 x 8 int64 "
       "array."},
      {NODE_EDGE_LIST, a(newInt32({1, 8}, {1, 4, 1, 2, 2, 3, 3, 5})),
       "'nodeEdgeList' has to hold edge numbers"},
      {NODE_EDGE_LIST, a(newInt32({1, 8}, {1, 2, 1, 4, 2, 3, 3, 4})),
       "'nodeEdgeList' lists edge 2 under node 1, which is not one of its ends."},
      // Every edge once under each of its two ends.
      {NODE_EDGE_LIST, a(newInt32({1, 8}, {1, 4, 1, 1, 2, 3, 3, 4})),
       "'nodeEdgeList' lists edge 1 under node 2 more often than it has ends there"},
      {NODE_EDGE_START, a(newInt32({1, 5}, {1, 3, 5, 7, 8})), "edge 4 is missing under node 4."},
      {TIED, a(newScalar(NAN)), "'tied'"},
      {TIED, a(newScalar(INFINITY)), "'tied'"},
      {TIED, a(newScalar(3e9)), "'tied'"},
      {TIED, a(newDouble({1, 2}, {1, 1})), "'tied'"},
      {TIED, a(newArray(mxDOUBLE_CLASS, {1, 1}, true)), "'tied'"},
      {TIED, a(newArray(mxCHAR_CLASS, {1, 1})), "'tied'"},
      {NODE_GRAD, a(newArray(mxDOUBLE_CLASS, {7, 1})),
       "'nodeGrad' has to be a real double array of at least 8 entries."},
      {NODE_GRAD, a(newArray(mxINT32_CLASS, {8, 1})), "'nodeGrad'"},
      {EDGE_GRAD, a(newArray(mxDOUBLE_CLASS, {1, 7})), "'edgeGrad'"},
      {NODE_NODE_CURV, a(newArray(mxDOUBLE_CLASS, {8, 7})), "'nodeNodeCurv'"},
      {EDGE_EDGE_CURV, a(newArray(mxDOUBLE_CLASS, {8, 8}, false, true)), "'edgeEdgeCurv'"},
      {EDGE_NODE_CURV, a(newArray(mxDOUBLE_CLASS, {63, 1})), "'edgeNodeCurv'"},
  };
  for (const Case& c : cases) {
    std::vector<mxArray*> args = good;
    args[c.argument] = c.replacement;
    for (int nlhs : {1, 6}) expectRejected(kName, nlhs, args, c.message);
  }
  std::vector<mxArray*> fifteen(good.begin(), good.end() - 1);
  expectRejected(kName, 1, fifteen, "Sixteen input arguments required.");
  expectRejected(kName, 7, good, "Too many output arguments.");
}

// One array may stand for several index arguments, in both forms: each is
// only read. One node with a loop edge: edgeEnds [1 1] and nodeEdgeList
// [1 1] are the same array; node 1 sees itself in state 2 twice,
// (1*1*1, 1*3*3).
TEST(CondLikCurvGateway, SharedIndexArraysAreFine) {
  for (int nlhs : {1, 2}) {
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {}, 1);
    args[NODE_FEATURES] = a(newDouble({1, 1}, {1}));
    args[LABELS] = a(newInt32({1, 1}, {2}));
    args[NODE_POT] = a(newDouble({1, 2}, {1, 1}));
    args[EDGE_ENDS] = a(newInt32({1, 2}, {1, 1}));
    args[NODE_EDGE_START] = a(newInt32({1, 2}, {1, 3}));
    args[NODE_EDGE_LIST] = args[EDGE_ENDS];
    Outcome out = callDeliverable(kName, nlhs, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_NEAR(doublesOf(out[0])[0], std::log(10.0 / 9), 1e-15);
    EXPECT_EQ(int32sOf(args[EDGE_ENDS]), (std::vector<int>{1, 1}));
  }
}

// One array passed for several accumulators would receive their terms added
// together, and one shared with a read input would change it under the
// kernel: refused in place, with nothing changed. On copies it is fine, and
// each result holds its own terms.
TEST(CondLikCurvGateway, SharedAccumulatorsAreRejectedInPlaceOnly) {
  struct Case {
    std::vector<int> positions;  // given one array
    const char* message;
  } cases[] = {
      {{NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV},
       "Parameters 'nodeNodeCurv' and 'edgeEdgeCurv' have to be separate arrays, since the "
       "accumulators are written in place."},
      {{EDGE_GRAD, EDGE_EDGE_CURV}, "Parameters 'edgeGrad' and 'edgeEdgeCurv'"},
      {{NODE_GRAD, EDGE_NODE_CURV}, "Parameters 'nodeGrad' and 'edgeNodeCurv'"},
      {{EDGE_NODE_CURV, EDGE_FEATURES}, "Parameters 'edgeNodeCurv' and 'edgeFeatures'"},
      {{NODE_GRAD, NODE_POT}, "Parameters 'nodeGrad' and 'nodePot'"},
  };
  for (const Case& c : cases) {
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {1, 2}, 1);
    // Tied: every accumulator 1 x 1; nodePot 2 x 2 serves as a 2-entry nodeGrad.
    mxArray* shared = a(newDouble({1, 1}, {1}));
    if (c.positions.back() == NODE_POT) shared = args[NODE_POT];
    for (int k : c.positions) args[k] = shared;
    expectRejected(kName, 1, args, c.message);
    expectRejected(kName, 0, args, c.message);
  }

  // One zero for the three curvature arrays, on copies.
  Arrays a;
  std::vector<mxArray*> args = workedExample(a, {1, 1}, 1);
  mxArray* c = a(newDouble({1, 1}, {0}));
  args[NODE_NODE_CURV] = args[EDGE_EDGE_CURV] = args[EDGE_NODE_CURV] = c;
  Outcome out = callDeliverable(kName, 6, args);
  ASSERT_FALSE(out.result.failed) << out.result.message;
  expectValues(doublesOf(out[3]), {243. / 784}, "nodeNodeCurv");
  expectValues(doublesOf(out[4]), {243. / 784}, "edgeEdgeCurv");
  expectValues(doublesOf(out[5]), {243. / 784}, "edgeNodeCurv");
  EXPECT_EQ(doublesOf(c), (std::vector<double>{0}));
}

// The path 1 - 2 - 3 with each edge listed under one of its ends only (edge
// 1 under node 1, edge 2 under node 2) passed the check once and gave a
// wrong objective; it is refused, in both forms.
TEST(CondLikCurvGateway, EdgeListedUnderOneEndOnlyIsRejected) {
  Arrays a;
  std::vector<mxArray*> args = workedExample(a, {}, 1);
  args[LABELS] = a(newInt32({1, 3}, {1, 2, 1}));
  args[NODE_FEATURES] = a(newDouble({1, 1, 3}, {1, 1, 1}));
  args[EDGE_FEATURES] = a(newDouble({1, 1, 2}, {1, 1}));
  args[NODE_POT] = a(newDouble({3, 2}, {2, 1, 1, 1, 1, 1}));
  args[EDGE_POT] = a(newDouble({2, 2, 2}, {3, 1, 1, 3, 3, 1, 1, 3}));
  args[EDGE_ENDS] = a(newInt32({2, 2}, {1, 2, 2, 3}));
  args[NODE_EDGE_START] = a(newInt32({4, 1}, {1, 2, 3, 3}));
  args[NODE_EDGE_LIST] = a(newInt32({4, 1}, {1, 2, 1, 1}));
  for (int nlhs : {1, 2}) {
    expectRejected(kName, nlhs, args,
                   "Parameter 'nodeEdgeList' has to list every edge once under each of its two "
                   "ends (a self-loop twice under its node); edge 1 is missing under node 2.");
  }
  args[NODE_EDGE_START] = a(newInt32({4, 1}, {1, 2, 4, 5}));
  args[NODE_EDGE_LIST] = a(newInt32({4, 1}, {1, 1, 2, 2}));
  Outcome out = callDeliverable(kName, 2, args);
  ASSERT_FALSE(out.result.failed) << out.result.message;
}

// A graph without edges may give int32([]) for edgeEnds and nodeEdgeList and
// any empty array for edgeFeatures and edgePot: the same results, bit for
// bit, as with the arrays of the full empty shapes.
TEST(CondLikCurvGateway, GraphWithoutEdges) {
  for (double tied : {1.0, 0.0}) {
    Arrays a;
    std::vector<mxArray*> shaped = ringProblem(a, tied);
    shaped[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {3, 0, 0}));
    shaped[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 0, 3}));
    shaped[EDGE_ENDS] = a(newArray(mxINT32_CLASS, {0, 2}));
    shaped[NODE_EDGE_START] = a(newInt32({5, 1}, {1, 1, 1, 1, 1}));
    shaped[NODE_EDGE_LIST] = a(newArray(mxINT32_CLASS, {0, 1}));
    std::vector<mxArray*> bare = duplicates(a, shaped);
    bare[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    bare[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    bare[EDGE_ENDS] = a(newArray(mxINT32_CLASS, {0, 0}));
    bare[NODE_EDGE_LIST] = a(newArray(mxINT32_CLASS, {0, 0}));
    for (int nlhs : {1, 6}) {
      const std::vector<mxArray*> first = duplicates(a, shaped), second = duplicates(a, bare);
      Outcome expected = callDeliverable(kName, nlhs, first);
      Outcome actual = callDeliverable(kName, nlhs, second);
      ASSERT_FALSE(expected.result.failed) << expected.result.message;
      ASSERT_FALSE(actual.result.failed) << actual.result.message;
      EXPECT_TRUE(sameArray(expected[0], actual[0]));
      for (int r = 1; r < nlhs; ++r) EXPECT_TRUE(sameArray(expected[r], actual[r])) << r;
      for (int k : kAccumulators) EXPECT_TRUE(sameArray(first[k], second[k])) << k;
    }
  }
  // An empty edgeFeatures of another shape with edges is still refused.
  Arrays a;
  std::vector<mxArray*> args = ringProblem(a, 1);
  args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
  expectRejected(kName, 1, args, "'edgeFeatures' has to be nInstances x nEdgeFeatures x nEdges");
}

// Shape messages say which count an argument disagrees with and where the
// count comes from; a layout too large for 32-bit counts is named as such.
TEST(CondLikCurvGateway, MessagesNameTheCountsAndTheirSources) {
  {
    Arrays a;
    std::vector<mxArray*> args = ringProblem(a, 0);
    args[NODE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 4, 3}));  // transposed
    expectRejected(kName, 1, args,
                   "Parameter 'nodePot' has to be a real double array of 4 x 2 x 3 (nNodes x 2 x "
                   "nInstances, from 'nodeFeatures', which is 3 x 2 x 4); it is 2 x 4 x 3.");
    args = ringProblem(a, 0);
    args[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 3, 3}));
    expectRejected(kName, 1, args, "nEdges the rows of 'edgeEnds'");
    args = ringProblem(a, 0);
    args[LABELS] = a(newArray(mxINT32_CLASS, {4, 3}));
    expectRejected(kName, 1, args, "it is 4 x 3.");
  }
  {
    // Untied, 50000 nodes without edges, 1 x 1 curvature arrays: what does
    // not fit is nNodeParams^2.
    const int nn = 50000;
    Arrays a;
    std::vector<mxArray*> args = workedExample(a, {}, 0);
    args[NODE_FEATURES] = a(newDouble({1, 1, nn}, std::vector<double>(nn, 1)));
    args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    args[LABELS] = a(newInt32({1, nn}, std::vector<int>(nn, 1)));
    args[NODE_POT] = a(newDouble({nn, 2}, std::vector<double>(2 * nn, 1)));
    args[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    args[EDGE_ENDS] = a(newArray(mxINT32_CLASS, {0, 0}));
    args[NODE_EDGE_START] = a(newInt32({nn + 1, 1}, std::vector<int>(nn + 1, 1)));
    args[NODE_EDGE_LIST] = a(newArray(mxINT32_CLASS, {0, 0}));
    args[NODE_GRAD] = a(newArray(mxDOUBLE_CLASS, {nn, 1}));
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_TRUE(out.result.failed);
    EXPECT_EQ(out.result.identifier, "Quillon:tooLarge");
    EXPECT_NE(out.result.message.find("Parameter 'nodeNodeCurv' would have to hold nNodeParams^2 "
                                      "= 2500000000 entries in the untied layout"),
              std::string::npos)
        << out.result.message;
    // Skipping the curvature, the same call runs.
    for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
      args[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    }
    Outcome skipped = callDeliverable(kName, 2, args);
    ASSERT_FALSE(skipped.result.failed) << skipped.result.message;
  }
}

// The work buffers, the index copies and the objective are taken before
// anything is accumulated, and only those the call can use: the index
// copies and condPot when the loops run, edgeStatDiff for the tied
// curvature alone, the term weights for the call without curvature alone.
TEST(CondLikCurvGateway, BuffersBeforeAccumulationAndNoneUnused) {
  {
    // The index copies are the largest block of the tied call with
    // curvature: 12 labels, 8 edge ends, 5 starts and 8 listed edges, 132
    // bytes in one block. One byte less: the call fails with the arguments
    // as they were; exactly that: it runs.
    Arrays a;
    std::vector<mxArray*> args = ringProblem(a, 1);
    setHostMemoryLimit(131);
    expectRejected(kName, 1, args, "Out of memory.");
    setHostMemoryLimit(132);
    Outcome out = callDeliverable(kName, 1, args);
    setHostMemoryLimit(0);
    EXPECT_FALSE(out.result.failed) << out.result.message;
  }
  // Without curvature the term weights are the largest buffer: for each of
  // the 3 instances 4 node and 2 x 4 edge weights, and tied also the 2 x 4
  // node and 2 x 4 edge features. One byte less than they take: the call
  // fails with the arguments as they were; exactly what they take: it runs.
  struct Weights {
    double tied;
    size_t bytes;
  } weights[] = {{1, 3 * (4 + 2 * 4 + 2 * 4 + 2 * 4) * 8}, {0, 3 * (4 + 2 * 4) * 8}};
  for (const Weights& w : weights) {
    Arrays a;
    std::vector<mxArray*> args = ringProblem(a, w.tied);
    for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
      args[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
    }
    setHostMemoryLimit(w.bytes - 1);
    expectRejected(kName, 1, args, "Out of memory.");
    setHostMemoryLimit(w.bytes);
    Outcome out = callDeliverable(kName, 1, args);
    setHostMemoryLimit(0);
    EXPECT_FALSE(out.result.failed) << out.result.message;
  }
  struct Case {
    double tied;
    bool curvature;
    bool instances;
    int blocks;  // the graph check's workspace included
  } cases[] = {{1, true, true, 4},  {1, false, true, 4}, {0, true, true, 3},
               {0, false, true, 4}, {1, true, false, 1}, {1, false, false, 1}};
  for (const Case& c : cases) {
    Arrays a;
    std::vector<mxArray*> args = ringProblem(a, c.tied);
    if (!c.curvature) {
      for (int k : {NODE_NODE_CURV, EDGE_EDGE_CURV, EDGE_NODE_CURV}) {
        args[k] = a(newArray(mxDOUBLE_CLASS, {0, 0}));
      }
    }
    if (!c.instances) {
      args[NODE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 2, 4}));
      args[EDGE_FEATURES] = a(newArray(mxDOUBLE_CLASS, {0, 2, 4}));
      args[LABELS] = a(newArray(mxINT32_CLASS, {0, 4}));
      args[NODE_POT] = a(newArray(mxDOUBLE_CLASS, {4, 2, 0}));
      args[EDGE_POT] = a(newArray(mxDOUBLE_CLASS, {2, 2, 4, 0}));
    }
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(out.result.blocksAllocated, c.blocks)
        << "tied " << c.tied << " curvature " << c.curvature << " instances " << c.instances;
  }
}

TEST(CondLikCurvGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  std::vector<mxArray*> args = workedExample(a, {1, 3}, 1);
  Outcome out = callDeliverable(kName, 1, args);
  EXPECT_TRUE(out.result.failed);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

}  // namespace
}  // namespace quillon::test

// Quillon_paramLikCurv through the standalone host: the worked example, the
// sparse untied curvature, the thread count, refusals that change nothing,
// and a host out of memory.
#include <cmath>

#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_paramLikCurv";

// The values are positions in the argument list, so their order is the call's signature. THREADS
// has to stay last and TIED just before it, because tests drop arguments from the end.
enum {
  THETA,
  NODE_FEATURES,
  EDGE_FEATURES,
  LABELS,
  EDGE_ENDS,
  NODE_EDGE_START,
  NODE_EDGE_LIST,
  TIED,
  THREADS,
  ARGUMENT_COUNT
};

// Two nodes, one edge 1 -> 2, all features 1, tied theta (log 2, log 3),
// labels (1, 2).
std::vector<mxArray*> workedExample(Arrays& a) {
  std::vector<mxArray*> args(ARGUMENT_COUNT);
  args[THETA] = a(newDouble({2, 1}, {std::log(2.0), std::log(3.0)}));
  args[NODE_FEATURES] = a(newDouble({1, 1, 2}, {1, 1}));
  args[EDGE_FEATURES] = a(newDouble({1, 1, 1}, {1}));
  args[LABELS] = a(newInt32({1, 2}, {1, 2}));
  args[EDGE_ENDS] = a(newInt32({1, 2}, {1, 2}));
  // Node k's edges are the list entries from start[k] up to, but not including, start[k + 1],
  // counted from 1. Here nodes 1 and 2 have one entry each, both naming edge 1, and the final 3 is
  // one past the list.
  args[NODE_EDGE_START] = a(newInt32({3, 1}, {1, 2, 3}));
  args[NODE_EDGE_LIST] = a(newInt32({2, 1}, {1, 1}));
  args[TIED] = a(newScalar(1));
  args[THREADS] = a(newScalar(2));
  return args;
}

// A ring 1-2-3-4-1, three instances, two node and two edge features.
std::vector<mxArray*> ringProblem(Arrays& a, int tied) {
  const int ni = 3, nf = 2, nn = 4, nk = 2, ne = 4;
  // Fixed sine values between -0.5 and 0.5 give varied data that is the same in every run, without
  // using rand().
  auto varied = [](int count, double phase) {
    std::vector<double> v(count);
    for (int k = 0; k < count; ++k) v[k] = 0.5 * std::sin(phase + 0.7 * k);
    return v;
  };
  // Tied weights are shared by all nodes and all edges, 2 + 2 = 4. Untied ones are separate for
  // each, 2 * 4 + 2 * 4 = 16.
  const int params = tied ? nf + nk : nf * nn + nk * ne;
  std::vector<mxArray*> args(ARGUMENT_COUNT);
  args[THETA] = a(newDouble({params, 1}, varied(params, 0.5)));
  args[NODE_FEATURES] = a(newDouble({ni, nf, nn}, varied(ni * nf * nn, 0.1)));
  args[EDGE_FEATURES] = a(newDouble({ni, nk, ne}, varied(ni * nk * ne, 0.2)));
  args[LABELS] = a(newInt32({ni, nn}, {1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 2, 1}));
  args[EDGE_ENDS] = a(newInt32({ne, 2}, {1, 2, 3, 4, 2, 3, 4, 1}));
  args[NODE_EDGE_START] = a(newInt32({1, nn + 1}, {1, 3, 5, 7, 9}));
  // Two entries per node: node 1 has edges 1 and 4, node 2 has 1 and 2, node 3 has 2 and 3, node 4
  // has 3 and 4.
  args[NODE_EDGE_LIST] = a(newInt32({1, 2 * ne}, {1, 4, 1, 2, 2, 3, 3, 4}));
  args[TIED] = a(newScalar(tied));
  args[THREADS] = a(newScalar(3));
  return args;
}

TEST(ParamLikCurvGateway, WorkedExample) {
  Arrays a;
  Outcome out = callDeliverable(kName, 3, workedExample(a));
  ASSERT_FALSE(out.result.failed) << out.result.message;
  // The odds of label 2 are 2 * 3 = 6 for node 1, whose neighbour has label 2, and 2 / 3 for node
  // 2, whose neighbour has label 1. The observed labels then have probabilities 1/7 and 2/5, and
  // the negative log of their product is log(35 / 2).
  EXPECT_NEAR(doublesOf(out[0])[0], std::log(35.0 / 2.0), 1e-15);
  const std::vector<double> g = doublesOf(out[1]);
  EXPECT_EQ(dimsOf(out[1]), (std::vector<int>{2, 1}));
  EXPECT_NEAR(g[0], -3.0 / 5 + 6.0 / 7, 1e-15);
  EXPECT_NEAR(g[1], 3.0 / 5 + 6.0 / 7, 1e-15);
  EXPECT_FALSE(mxIsSparse(out[2]));
  const std::vector<double> H = doublesOf(out[2]);
  // Each node adds p(1 - p), 6/49 for node 1 and 6/25 for node 2. The edge term enters node 2 with
  // a minus sign, so its share is subtracted off the diagonal.
  const double same = 6.0 / 25 + 6.0 / 49, cross = 6.0 / 49 - 6.0 / 25;
  const double expected[] = {same, cross, cross, same};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(H[k], expected[k], 1e-15) << k;
}

TEST(ParamLikCurvGateway, UntiedCurvatureIsSparseAndTheThreadsChangeNoBit) {
  Arrays a;
  std::vector<mxArray*> args = ringProblem(a, 0);
  Outcome one = callDeliverable(kName, 3, args);
  ASSERT_FALSE(one.result.failed) << one.result.message;
  ASSERT_TRUE(mxIsSparse(one[2]));
  EXPECT_EQ(dimsOf(one[2]), (std::vector<int>{16, 16}));
  // Node blocks 2 x 2 with itself and its two edges' 2 x 2 blocks; every
  // edge of the ring shares an end with two others.
  const int* jc = mxGetJc(one[2]);
  // The last entry of jc is the number of stored values: 48 in the node columns and 80 in the edge
  // columns, 128 of the 256 places.
  EXPECT_EQ(jc[16], 8 * (2 + 4) + 8 * (4 + 6));
  const std::vector<double> dense = doublesOf(one[2]);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < r; ++c) EXPECT_NEAR(dense[r + 16 * c], dense[c + 16 * r], 1e-15);
  }
  for (double threads : {1.0, 0.0, 8.0}) {
    // Only the pointers are copied, so the calls share their inputs and differ in the thread count
    // alone. The reference call used 3 threads.
    std::vector<mxArray*> other = args;
    other[THREADS] = a(newScalar(threads));
    Outcome more = callDeliverable(kName, 3, other);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(sameArray(one[k], more[k])) << threads << " " << k;
  }
  // Without nThreads, and with fewer results: the same values.
  std::vector<mxArray*> eight(args.begin(), args.end() - 1);
  Outcome two = callDeliverable(kName, 2, eight);
  EXPECT_TRUE(sameArray(one[0], two[0]));
  EXPECT_TRUE(sameArray(one[1], two[1]));
  // The value is returned even when no output is requested.
  Outcome none = callDeliverable(kName, 0, eight);
  EXPECT_TRUE(sameArray(one[0], none[0]));
}

TEST(ParamLikCurvGateway, RejectsBadCallsUnchanged) {
  Arrays a;
  // The valid untied call that each case spoils in one argument. It has 16 parameters, so the 4 x
  // 4 theta below has the right number of elements and is refused for its shape.
  const std::vector<mxArray*> good = ringProblem(a, 0);
  struct Case {
    int argument;
    mxArray* replacement;
    const char* message;
  } cases[] = {
      {THETA, a(newArray(mxDOUBLE_CLASS, {15, 1})), "'theta' has to be a real double vector of 16"},
      {THETA, a(newArray(mxDOUBLE_CLASS, {4, 4})), "'theta'"},
      {THETA, a(newArray(mxDOUBLE_CLASS, {16, 1}, true)), "'theta'"},
      {THETA, a(newArray(mxDOUBLE_CLASS, {16, 1}, false, true)), "'theta'"},
      {THETA, a(newArray(mxSINGLE_CLASS, {16, 1})),
       "'theta' has to be a real double vector; it is a 16 x 1 single array."},
      {NODE_FEATURES, a(newInt32({3, 2, 4}, {})), "'nodeFeatures'"},
      {EDGE_FEATURES, a(newArray(mxDOUBLE_CLASS, {3, 2, 3})), "'edgeFeatures'"},
      {LABELS, a(newDouble({3, 4}, std::vector<double>(12, 1))), "'labels'"},
      {LABELS, a(newInt32({3, 4}, {1, 2, 2, 2, 1, 0, 1, 1, 2, 2, 2, 1})), "'labels' has to hold"},
      {EDGE_ENDS, a(newInt32({4, 2}, {1, 2, 3, 4, 2, 3, 4, 5})), "'edgeEnds' has to hold"},
      {NODE_EDGE_START, a(newInt32({1, 4}, {1, 3, 5, 7})), "'nodeEdgeStart'"},
      {NODE_EDGE_LIST, a(newInt32({1, 8}, {1, 2, 1, 4, 2, 3, 3, 4})),
       "'nodeEdgeList' lists edge 2"},
      {TIED, a(newScalar(NAN)), "'tied'"},
      {THREADS, a(newScalar(-1)), "'nThreads'"},
      {THREADS, a(newScalar(INFINITY)), "'nThreads'"},
      {THREADS, a(newArray(mxCHAR_CLASS, {1, 1})), "'nThreads'"},
  };
  for (const Case& c : cases) {
    std::vector<mxArray*> args = good;
    args[c.argument] = c.replacement;
    // Run without and with the curvature requested, as the refusal must not depend on the number
    // of results.
    for (int nlhs : {1, 3}) expectRejected(kName, nlhs, args, c.message);
  }
  // Drops both tied and nThreads; dropping nThreads alone would still be a valid call.
  std::vector<mxArray*> seven(good.begin(), good.end() - 2);
  expectRejected(kName, 1, seven, "Eight or nine input arguments required.");
  expectRejected(kName, 4, good, "Too many output arguments.");
}

TEST(ParamLikCurvGateway, HostOutOfMemoryLeavesNothing) {
  Arrays a;
  const std::vector<mxArray*> args = ringProblem(a, 0);
  // Too little for the gradient alone, whose 16 doubles take 128 bytes.
  setHostMemoryLimit(64);
  expectRejected(kName, 3, args, "Out of memory.");
  setHostMemoryLimit(0);
}

}  // namespace
}  // namespace quillon::test

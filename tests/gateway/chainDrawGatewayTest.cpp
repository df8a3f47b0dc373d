#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "gatewayHarness.h"
#include "randomStream.h"

namespace quillon::test {
namespace {

const char* const kName = "Quillon_chainDraw";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The seven arguments of a path 1 - 2 - 3 with 2, 3 and 2 states, written
// 1-based as a caller does.
struct PathArguments {
  Arrays arrays;
  mxArray* nodePot = arrays(newDouble({3, 3}, {1, 2, 1, 2, 1, 2, 0, 3, 0}));
  mxArray* edgePot = arrays(newDouble({3, 3, 2}, {1, 2, 0, 2, 1, 0, 1, 1, 0,  //
                                                  3, 1, 1, 1, 3, 0, 0, 0, 0}));
  mxArray* edgeEnds = arrays(newInt32({2, 2}, {1, 2, 2, 3}));
  mxArray* nStates = arrays(newInt32({3, 1}, {2, 3, 2}));
  mxArray* nodeEdgeStart = arrays(newInt32({4, 1}, {1, 2, 4, 5}));
  mxArray* nodeEdgeList = arrays(newInt32({4, 1}, {1, 1, 2, 2}));
  mxArray* nSweeps = arrays(newScalar(2));
  std::vector<mxArray*> all() const {
    return {nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, nodeEdgeList, nSweeps};
  }
};

// Two nodes joined by one edge of potentials 1; node 1 can only be in state 1
// and node 2 only in state 2, whatever the random numbers.
TEST(ChainDrawGateway, TwoNodeExampleLeavesEveryArgument) {
  for (unsigned seed : {1u, 2u, 3u, 77u}) {
    Arrays a;
    mxArray* nodePot = a(newDouble({2, 2}, {1, 0, 0, 1}));
    mxArray* edgePot = a(newDouble({2, 2, 1}, {1, 1, 1, 1}));
    mxArray* edgeEnds = a(newInt32({1, 2}, {1, 2}));
    mxArray* nStates = a(newInt32({2, 1}, {2, 2}));
    mxArray* start = a(newInt32({3, 1}, {1, 2, 3}));
    mxArray* list = a(newInt32({2, 1}, {1, 1}));
    mxArray* nSweeps = a(newScalar(1));
    const std::vector<mxArray*> args = {nodePot, edgePot, edgeEnds, nStates, start, list, nSweeps};
    std::vector<mxArray*> before;
    for (mxArray* arg : args) before.push_back(a(mxDuplicateArray(arg)));
    std::srand(seed);
    Outcome out = callDeliverable(kName, seed % 2, args);  // nlhs 0 sets the result too
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{2, 1}));
    EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{1, 2}));
    for (size_t k = 0; k < args.size(); ++k) {
      EXPECT_TRUE(sameArray(args[k], before[k])) << "argument " << k + 1;
    }
  }
}

// The sweep count is element 0 of a double, truncated toward zero; the stream
// shows how many node updates ran (one draw each, after one per node to start).
TEST(ChainDrawGateway, SweepCountIsTruncated) {
  struct Case {
    std::vector<double> nSweeps;
    int sweeps;
  } cases[] = {{{0}, 0}, {{-3}, 0}, {{0.7}, 0}, {{-0.7}, 0}, {{1}, 1}, {{2.9}, 2}, {{3, 100}, 3}};
  for (const Case& c : cases) {
    PathArguments args;
    args.nSweeps = args.arrays(newDouble({1, static_cast<int>(c.nSweeps.size())}, c.nSweeps));
    const int used = 3 * (1 + c.sweeps);
    const std::vector<int> r = streamFrom(500, used + 1);
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(std::rand(), r[used]) << "nSweeps " << c.nSweeps[0];
    if (c.sweeps == 0) {
      EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{r[0] % 2 + 1, r[1] % 3 + 1, r[2] % 2 + 1}));
    }
  }
}

// Any real numeric or logical scalar counts the sweeps, read through the
// host's scalar read and truncated toward zero.
TEST(ChainDrawGateway, SweepCountOfEveryNumericClass) {
  auto scalarOf = [](mxClassID classId, const void* value, size_t bytes) {
    mxArray* a = newArray(classId, {1, 1});
    std::memcpy(mxGetData(a), value, bytes);
    return a;
  };
  const int int32Two = 2;
  const float singleTwoPointNine = 2.9f;
  const unsigned char one = 1;
  const long long int64Minus = -5;
  const unsigned short uint16Three = 3;
  Arrays keep;
  const std::pair<mxArray*, int> cases[] = {
      {keep(scalarOf(mxINT32_CLASS, &int32Two, 4)), 2},
      {keep(scalarOf(mxSINGLE_CLASS, &singleTwoPointNine, 4)), 2},
      {keep(scalarOf(mxLOGICAL_CLASS, &one, 1)), 1},
      {keep(scalarOf(mxUINT8_CLASS, &one, 1)), 1},
      {keep(scalarOf(mxINT64_CLASS, &int64Minus, 8)), 0},
      {keep(scalarOf(mxUINT16_CLASS, &uint16Three, 2)), 3},
  };
  for (const auto& c : cases) {
    PathArguments args;
    args.nSweeps = c.first;
    const int used = 3 * (1 + c.second);
    const std::vector<int> r = streamFrom(700, used + 1);
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(std::rand(), r[used]) << "class " << mxGetClassID(c.first);
  }
}

// A graph without edges: int32([]) for edgeEnds and nodeEdgeList, any empty
// array for edgePot; every node is drawn from its node potential alone.
TEST(ChainDrawGateway, GraphWithoutEdges) {
  for (const std::vector<int>& emptyShape : std::vector<std::vector<int>>{{0, 0}, {0, 2}, {1, 0}}) {
    Arrays a;
    const std::vector<mxArray*> args = {a(newDouble({2, 2}, {1, 0, 0, 1})),
                                        a(newArray(mxDOUBLE_CLASS, {0, 0})),
                                        a(newArray(mxINT32_CLASS, emptyShape)),
                                        a(newInt32({2, 1}, {2, 2})),
                                        a(newInt32({3, 1}, {1, 1, 1})),
                                        a(newArray(mxINT32_CLASS, {0, 0})),
                                        a(newScalar(3))};
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(int32sOf(args[4]), (std::vector<int>{1, 1, 1}));
  }
}

// A host that cannot provide the work buffer, the index copies or the
// result leaves every argument as it was. A buffer or copy the call cannot
// use is not taken at all.
TEST(ChainDrawGateway, OutOfMemoryChangesNothingAndNoBufferUnused) {
  {
    // The path's buffer holds 3 doubles (24 bytes), its index copies 12
    // int32s (48 bytes), its result 3 int32s.
    PathArguments args;
    setHostMemoryLimit(16);
    expectRejected(kName, 1, args.all(), "Out of memory.");
    setHostMemoryLimit(0);
  }
  {
    // No nodes, and 10^9 states that no node has: nothing to allocate.
    Arrays a;
    const std::vector<mxArray*> args = {a(newArray(mxDOUBLE_CLASS, {0, 1000000000})),
                                        a(newArray(mxDOUBLE_CLASS, {0, 0})),
                                        a(newArray(mxINT32_CLASS, {0, 2})),
                                        a(newArray(mxINT32_CLASS, {0, 1})),
                                        a(newInt32({1, 1}, {1})),
                                        a(newArray(mxINT32_CLASS, {0, 1})),
                                        a(newScalar(4))};
    Outcome out = callDeliverable(kName, 1, args);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(out.result.blocksAllocated, 0);
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{0, 1}));
    EXPECT_EQ(int32sOf(args[4]), (std::vector<int>{1}));
  }
  {
    // The buffer fits, the index copies do not.
    PathArguments args;
    setHostMemoryLimit(40);
    expectRejected(kName, 1, args.all(), "Out of memory.");
    setHostMemoryLimit(0);
  }
  {
    // Without sweeps no node is updated and no index read: only the graph
    // check's workspace.
    PathArguments args;
    args.nSweeps = args.arrays(newScalar(0));
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(out.result.blocksAllocated, 1);
  }
}

TEST(ChainDrawGateway, SameSeedSameSample) {
  std::vector<int> first;
  for (int call = 0; call < 2; ++call) {
    PathArguments args;
    args.nSweeps = args.arrays(newScalar(5));
    std::srand(31337);
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    if (call == 0) first = int32sOf(out[0]);
    EXPECT_EQ(int32sOf(out[0]), first);
  }
}

TEST(ChainDrawGateway, DegenerateAndEmptyModels) {
  {  // Every potential NaN or infinite: a valid state all the same.
    PathArguments args;
    args.nodePot = args.arrays(newDouble({3, 3}, {kNaN, kInf, 0, kNaN, kInf, 0, 0, 0, 0}));
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    const std::vector<int> sample = int32sOf(out[0]);
    EXPECT_TRUE(sample[0] >= 1 && sample[0] <= 2 && sample[1] >= 1 && sample[1] <= 3 &&
                sample[2] >= 1 && sample[2] <= 2);
  }
  for (bool emptyEdgePot : {false, true}) {  // no nodes: [] stands for an edgePot without edges
    Arrays a;
    mxArray* start = a(newInt32({1, 1}, {1}));
    Outcome out =
        callDeliverable(kName, 1,
                        {a(newArray(mxDOUBLE_CLASS, {0, 2})),
                         a(newArray(mxDOUBLE_CLASS, emptyEdgePot ? std::vector<int>{0, 0}
                                                                 : std::vector<int>{2, 2, 0})),
                         a(newArray(mxINT32_CLASS, {0, 2})), a(newArray(mxINT32_CLASS, {0, 0})),
                         start, a(newArray(mxINT32_CLASS, {0, 1})), a(newScalar(4))});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{0, 1}));
    EXPECT_TRUE(mxGetClassID(out[0]) == mxINT32_CLASS);
    EXPECT_EQ(int32sOf(start), (std::vector<int>{1}));
  }
}

// Entries past the counts are neither read nor written: the same stream
// gives the same sample as without them, and every argument stays as it was.
TEST(ChainDrawGateway, EntriesPastTheCountsAreIgnored) {
  std::vector<int> plain;
  for (bool longer : {false, true}) {
    PathArguments args;
    if (longer) {
      args.nodeEdgeStart = args.arrays(newInt32({1, 6}, {1, 2, 4, 5, 9, 9}));
      args.nodeEdgeList = args.arrays(newInt32({1, 5}, {1, 1, 2, 2, 9}));
    }
    std::srand(4242);
    Outcome out = callDeliverable(kName, 1, args.all());
    ASSERT_FALSE(out.result.failed) << out.result.message;
    if (!longer) plain = int32sOf(out[0]);
    EXPECT_EQ(int32sOf(out[0]), plain);
    const std::vector<int> start =
        longer ? std::vector<int>{1, 2, 4, 5, 9, 9} : std::vector<int>{1, 2, 4, 5};
    const std::vector<int> list =
        longer ? std::vector<int>{1, 1, 2, 2, 9} : std::vector<int>{1, 1, 2, 2};
    EXPECT_EQ(int32sOf(args.nodeEdgeStart), start);
    EXPECT_EQ(int32sOf(args.nodeEdgeList), list);
    EXPECT_EQ(int32sOf(args.edgeEnds), (std::vector<int>{1, 2, 2, 3}));
  }
}

TEST(ChainDrawGateway, RejectsBadArgumentsUnchanged) {
  struct Case {
    int position;  // of the argument replaced, 0-based
    mxArray* (*make)();
    const char* message;
  } cases[] = {
      {0,
       [] {
         return newInt32({3, 3}, {});
       },
       "'nodePot'"},
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3}, true);
       },
       "'nodePot'"},
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3}, false, true);
       },
       "'nodePot'"},
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3, 2});
       },
       "'nodePot'"},
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 2});
       },
       "'edgePot' has to be a real double array of size 2 x 2 x 2"},
      // A transposed nodePot (maxState x nNodes): the message says which
      // counts edgePot is held to, and where they come from.
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 2});
       },
       "'edgePot' has to be a real double array of size 2 x 2 x 2 (maxState x maxState x nEdges, "
       "with maxState the columns of 'nodePot', which is 3 x 2 (nNodes x maxState), and nEdges "
       "the rows of 'edgeEnds'); it is 3 x 3 x 2."},
      {0,
       [] {
         return newArray(mxDOUBLE_CLASS, {2, 3});
       },
       "'nStates' has to hold one entry per node (2)."},
      {1,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3, 3});
       },
       "'edgePot'"},
      {1,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3});
       },
       "'edgePot'"},
      {1,
       [] {
         return newArray(mxDOUBLE_CLASS, {0, 0});
       },
       "'edgePot'"},
      {1,
       [] {
         return newArray(mxINT32_CLASS, {3, 3, 2});
       },
       "'edgePot'"},
      {1,
       [] {
         return newArray(mxDOUBLE_CLASS, {3, 3, 2}, true);
       },
       "'edgePot'"},
      {2,
       [] {
         return newDouble({2, 2}, {1, 2, 2, 3});
       },
       "'edgeEnds' has to be an int32 matrix with 2 columns (nEdges x 2), or empty for a graph "
       "without edges; it is a 2 x 2 double array."},
      {2,
       [] {
         return newInt32({2, 3}, {1, 2, 2, 3, 1, 1});
       },
       "'edgeEnds'"},
      {2,
       [] {
         return newInt32({2, 2}, {1, 2, 2, 4});
       },
       "'edgeEnds' has to hold node numbers"},
      {2,
       [] {
         return newInt32({2, 2}, {0, 2, 2, 3});
       },
       "'edgeEnds' has to hold node numbers"},
      {2,
       [] {
         return newInt32({2, 2}, {1, 1, 2, 3});
       },
       "'nodeEdgeList' lists edge 2 under node 2, which is not one of its ends."},
      // The class is what is wrong: the message names the class passed.
      {3,
       [] {
         return newDouble({3, 1}, {2, 3, 2});
       },
       "'nStates' has to be a real int32 array; it is a 3 x 1 double array."},
      {3,
       [] {
         return newArray(mxINT32_CLASS, {3, 1}, true);
       },
       "'nStates' has to be a real int32 array; it is a 3 x 1 complex int32 array."},
      {3,
       [] {
         return newArray(mxCELL_CLASS, {1, 3});
       },
       "'nStates' has to be a real int32 array; it is a 1 x 3 cell array."},
      {3,
       [] {
         return newInt32({2, 1}, {2, 3});
       },
       "'nStates' has to hold one entry per node (3)."},
      {3,
       [] {
         return newInt32({3, 1}, {2, 0, 2});
       },
       "'nStates' has to hold state counts from 1 to maxState (3)."},
      {3,
       [] {
         return newInt32({3, 1}, {2, 4, 2});
       },
       "'nStates' has to hold state counts"},
      {3,
       [] {
         return newInt32({3, 1}, {-1, 3, 2});
       },
       "'nStates' has to hold state counts"},
      {4,
       [] {
         return newDouble({4, 1}, {1, 2, 4, 5});
       },
       "'nodeEdgeStart' has to be a real int32 array; it is a 4 x 1 double array."},
      {4,
       [] {
         return newInt32({3, 1}, {1, 2, 4});
       },
       "'nodeEdgeStart' has to hold at least nNodes+1 (4) entries."},
      {4,
       [] {
         return newInt32({4, 1}, {0, 1, 3, 4});
       },
       "'nodeEdgeStart' has to start at 1."},
      {4,
       [] {
         return newInt32({4, 1}, {2, 2, 4, 5});
       },
       "'nodeEdgeStart' has to start at 1."},
      // Every edge once under each of its ends: here edge 2 only under node 3.
      {4,
       [] {
         return newInt32({4, 1}, {1, 2, 3, 3});
       },
       "edge 2 is missing under node 2."},
      {4,
       [] {
         return newInt32({4, 1}, {1, 4, 2, 5});
       },
       "'nodeEdgeStart' has to be non-decreasing."},
      {4,
       [] {
         return newInt32({4, 1}, {1, 2, 4, 6});
       },
       "'nodeEdgeStart' has to end at most"},
      {5,
       [] {
         return newDouble({4, 1}, {1, 1, 2, 2});
       },
       "'nodeEdgeList' has to be a real int32 array; it is a 4 x 1 double array."},
      {5,
       [] {
         return newArray(mxUINT32_CLASS, {4, 1});
       },
       "'nodeEdgeList' has to be a real int32 array; it is a 4 x 1 uint32 array."},
      {5,
       [] {
         return newInt32({3, 1}, {1, 1, 2});
       },
       "'nodeEdgeList' has to hold at least 2*nEdges (4) entries."},
      {5,
       [] {
         return newInt32({4, 1}, {1, 1, 2, 3});
       },
       "'nodeEdgeList' has to hold edge numbers"},
      {5,
       [] {
         return newInt32({4, 1}, {2, 1, 2, 2});
       },
       "'nodeEdgeList' lists edge 2 under node 1, which is not one of its ends."},
      {5,
       [] {
         return newInt32({4, 1}, {1, 1, 1, 2});
       },
       "'nodeEdgeList' lists edge 1 under node 2 more often than it has ends there"},
      {6,
       [] {
         return newArray(mxDOUBLE_CLASS, {0, 0});
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxINT32_CLASS, {1, 2});
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxDOUBLE_CLASS, {1, 1}, true);
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxDOUBLE_CLASS, {1, 1}, false, true);
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxCHAR_CLASS, {1, 1});
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxCELL_CLASS, {1, 1});
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxSTRUCT_CLASS, {1, 1});
       },
       "'nSweeps'"},
      {6,
       [] {
         return newArray(mxFUNCTION_CLASS, {1, 1});
       },
       "'nSweeps'"},
      {6, [] { return newScalar(kNaN); },
       "'nSweeps' has to be a real numeric or logical scalar whose value truncates to a 32-bit "
       "integer."},
      {6, [] { return newScalar(kInf); }, "'nSweeps'"},
      {6, [] { return newScalar(-kInf); }, "'nSweeps'"},
      {6, [] { return newScalar(3e9); }, "'nSweeps'"},
  };
  for (const Case& c : cases) {
    PathArguments args;
    std::vector<mxArray*> inputs = args.all();
    inputs[c.position] = args.arrays(c.make());
    expectRejected(kName, 1, inputs, c.message);
  }

  PathArguments args;
  std::vector<mxArray*> six = args.all();
  six.pop_back();
  expectRejected(kName, 1, six, "Seven or eight input arguments required.");
  std::vector<mxArray*> nine = args.all();
  nine.push_back(args.arrays(newInt32({3, 1}, {1, 1, 1})));
  nine.push_back(args.arrays(newScalar(1)));
  expectRejected(kName, 1, nine, "Seven or eight input arguments required.");
  expectRejected(kName, 2, args.all(), "Too many output arguments.");
}

// The eighth argument, a start state, is refused for its class, its size
// and any state outside its node's 1..nStates(n) (the path's nodes have 2,
// 3 and 2 states), with every argument left as it was.
TEST(ChainDrawGateway, RejectsBadStartUnchanged) {
  struct Case {
    mxArray* (*make)();
    const char* message;
  } cases[] = {
      {[] {
         return newDouble({3, 1}, {1, 1, 1});
       },
       "Parameter 'start' has to be a real int32 array; it is a 3 x 1 double array."},
      {[] {
         return newArray(mxINT32_CLASS, {3, 1}, true);
       },
       "'start' has to be a real int32 array; it is a 3 x 1 complex int32 array."},
      {[] {
         return newArray(mxUINT8_CLASS, {3, 1});
       },
       "'start' has to be a real int32 array; it is a 3 x 1 uint8 array."},
      {[] {
         return newArray(mxCELL_CLASS, {3, 1});
       },
       "'start' has to be a real int32 array; it is a 3 x 1 cell array."},
      {[] {
         return newInt32({2, 1}, {1, 1});
       },
       "Parameter 'start' has to be an int32 vector of one state per node, nNodes x 1 as the "
       "result or 1 x nNodes (nNodes = 3, the rows of 'nodePot'); it is 2 x 1."},
      {[] {
         return newInt32({4, 1}, {1, 1, 1, 1});
       },
       "'start' has to be an int32 vector"},
      {[] {
         return newInt32({3, 2}, {1, 1, 1, 1, 1, 1});
       },
       "it is 3 x 2."},
      {[] {
         return newArray(mxINT32_CLASS, {0, 0});
       },
       "it is 0 x 0."},
      {[] {
         return newInt32({1, 1, 3}, {1, 1, 1});
       },
       "it is 1 x 1 x 3."},
      {[] {
         return newInt32({3, 1}, {0, 1, 1});
       },
       "Parameter 'start' has to hold a state from 1 to nStates(n) for every node n; start(1) is "
       "0 and nStates(1) is 2."},
      {[] {
         return newInt32({3, 1}, {1, 4, 1});
       },
       "start(2) is 4 and nStates(2) is 3."},
      {[] {
         return newInt32({1, 3}, {2, 3, 3});
       },
       "start(3) is 3 and nStates(3) is 2."},
      {[] {
         return newInt32({3, 1}, {1, -2147483647 - 1, 1});
       },
       "start(2) is -2147483648"},
  };
  for (const Case& c : cases) {
    PathArguments args;
    std::vector<mxArray*> inputs = args.all();
    inputs.push_back(args.arrays(c.make()));
    expectRejected(kName, 1, inputs, c.message);
  }
}

// From a given start the call draws nothing for it: k sweeps and then m
// sweeps from their result are the k + m sweeps of one call, bit for bit,
// with the same draws consumed, for column and row starts and for m = 0.
TEST(ChainDrawGateway, ContinuedChainEqualsOneCall) {
  const int splits[][2] = {{0, 3}, {1, 4}, {3, 0}, {2, 2}, {5, 1}};
  for (const auto& split : splits) {
    for (bool row : {false, true}) {
      PathArguments args;
      const int used = 3 * (1 + split[0] + split[1]);
      const std::vector<int> r = streamFrom(2718, used + 1);
      args.nSweeps = args.arrays(newScalar(split[0] + split[1]));
      Outcome whole = callDeliverable(kName, 1, args.all());
      ASSERT_FALSE(whole.result.failed) << whole.result.message;
      EXPECT_EQ(std::rand(), r[used]);

      std::srand(2718);
      args.nSweeps = args.arrays(newScalar(split[0]));
      Outcome first = callDeliverable(kName, 1, args.all());
      ASSERT_FALSE(first.result.failed) << first.result.message;
      std::vector<int> middle = int32sOf(first[0]);
      mxArray* start = args.arrays(newInt32({row ? 1 : 3, row ? 3 : 1}, middle));
      std::vector<mxArray*> inputs = args.all();
      inputs[6] = args.arrays(newScalar(split[1]));
      inputs.push_back(start);
      Outcome second = callDeliverable(kName, 1, inputs);
      ASSERT_FALSE(second.result.failed) << second.result.message;
      EXPECT_EQ(int32sOf(second[0]), int32sOf(whole[0]))
          << split[0] << " + " << split[1] << " sweeps";
      EXPECT_EQ(dimsOf(second[0]), (std::vector<int>{3, 1}));
      EXPECT_EQ(std::rand(), r[used]) << "the same draws in all";
      EXPECT_EQ(int32sOf(start), middle) << "start is only read";
    }
  }
}

// Without sweeps the result is the start itself, and no draw is taken.
TEST(ChainDrawGateway, StartWithoutSweepsIsTheResult) {
  for (double nSweeps : {0.0, -2.0, 0.7}) {
    PathArguments args;
    std::vector<mxArray*> inputs = args.all();
    inputs[6] = args.arrays(newScalar(nSweeps));
    inputs.push_back(args.arrays(newInt32({3, 1}, {2, 3, 1})));
    const std::vector<int> r = streamFrom(5, 1);
    Outcome out = callDeliverable(kName, 1, inputs);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(std::rand(), r[0]) << "no draw";
  }
}

// One array may stand for several index arguments: each is only read. Here
// [1; 1] is both the state counts and the edge list, and a self-loop's ends
// are its edge list; each call samples as with separate copies.
TEST(ChainDrawGateway, SharedIndexArraysAreFine) {
  Arrays a;
  mxArray* ones = a(newInt32({2, 1}, {1, 1}));
  mxArray* loop = a(newInt32({1, 2}, {1, 1}));
  const std::vector<mxArray*> shared[] = {
      {a(newDouble({2, 2}, {1, 1, 1, 1})), a(newDouble({2, 2, 1}, {1, 1, 1, 1})),
       a(newInt32({1, 2}, {1, 2})), ones, a(newInt32({3, 1}, {1, 2, 3})), ones, a(newScalar(3))},
      {a(newDouble({1, 2}, {1, 2})), a(newDouble({2, 2, 1}, {1, 2, 3, 4})), loop,
       a(newInt32({1, 1}, {2})), a(newInt32({2, 1}, {1, 3})), loop, a(newScalar(3))},
  };
  for (const std::vector<mxArray*>& inputs : shared) {
    std::vector<mxArray*> separate = inputs;
    for (int k : {2, 3, 5}) separate[k] = a(mxDuplicateArray(inputs[k]));
    std::srand(99);
    Outcome withShared = callDeliverable(kName, 1, inputs);
    std::srand(99);
    Outcome withSeparate = callDeliverable(kName, 1, separate);
    ASSERT_FALSE(withShared.result.failed) << withShared.result.message;
    ASSERT_FALSE(withSeparate.result.failed) << withSeparate.result.message;
    EXPECT_EQ(int32sOf(withShared[0]), int32sOf(withSeparate[0]));
  }
  EXPECT_EQ(int32sOf(ones), (std::vector<int>{1, 1}));
  EXPECT_EQ(int32sOf(loop), (std::vector<int>{1, 1}));
}

TEST(ChainDrawGateway, ErrorsCarryAnIdentifier) {
  PathArguments args;
  std::vector<mxArray*> inputs = args.all();
  inputs[6] = args.arrays(newScalar(kNaN));
  Outcome out = callDeliverable(kName, 1, inputs);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

// The update draws r / (RAND_MAX + 1) with the RAND_MAX of the platform's own
// generator, which the built file shares with this test program.
// One node of two states with potentials (p, 1 - p) and no edges: one draw for
// the start, one for the update, which gives state 1 exactly when
// p > r / (RAND_MAX + 1) for the second value r.
TEST(ChainDrawGateway, UpdateDrawScaledByRandMaxPlusOne) {
  int checked = 0;
  for (unsigned seed = 1; checked < 8; ++seed) {
    const std::vector<int> r = streamFrom(seed, 3);
    const double u = scaled(r[1]);
    if (u < 0.5) continue;  // then 1 - p and p + (1 - p) = 1 are exact
    ++checked;
    struct Case {
      double p;
      int expected;
    } cases[] = {{u, 2}, {std::nextafter(u, 1.0), 1}, {std::nextafter(u, 0.0), 2}};
    for (const Case& c : cases) {
      Arrays a;
      const std::vector<mxArray*> args = {a(newDouble({1, 2}, {c.p, 1 - c.p})),
                                          a(newArray(mxDOUBLE_CLASS, {2, 2, 0})),
                                          a(newArray(mxINT32_CLASS, {0, 2})),
                                          a(newInt32({1, 1}, {2})),
                                          a(newInt32({2, 1}, {1, 1})),
                                          a(newArray(mxINT32_CLASS, {0, 1})),
                                          a(newScalar(1))};
      std::srand(seed);
      Outcome out = callDeliverable("Quillon_chainDraw", 1, args);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      EXPECT_EQ(int32sOf(out[0]), (std::vector<int>{c.expected}))
          << "seed " << seed << ", p - u = " << c.p - u;
      EXPECT_EQ(std::rand(), r[2]) << "two draws and no more";
    }
  }
}

}  // namespace
}  // namespace quillon::test

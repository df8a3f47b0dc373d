#include <cmath>
#include <limits>

#include "gatewayHarness.h"
#include "projectionScalars.h"

namespace quillon::test {
namespace {

const char* const kName = "clipByOrder";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Same shape and the same bits in every value (NaNs included, and -0 apart from +0).
void expectExactly(const mxArray* x, const std::vector<int>& dims,
                   const std::vector<double>& values, const std::string& where) {
  EXPECT_TRUE(mxIsDouble(x)) << where;
  EXPECT_EQ(dimsOf(x), dims) << where;
  const std::vector<double> actual = doublesOf(x);
  ASSERT_EQ(actual.size(), values.size()) << where;
  for (size_t k = 0; k < values.size(); ++k) {
    const bool same = std::isnan(values[k]) ? std::isnan(actual[k])
                                            : actual[k] == values[k] && std::signbit(actual[k]) ==
                                                                            std::signbit(values[k]);
    EXPECT_TRUE(same) << where << ": value " << k << " is " << actual[k] << ", expected "
                      << values[k];
  }
}

TEST(ClipByOrderGateway, EdgeCases) {
  const double justBelowFloor = std::nextafter(1e-14, 0.0);
  struct Case {
    const char* what;
    std::vector<int> bDims;
    std::vector<double> b;
    double tau;
    std::vector<int> xDims;
    std::vector<double> x;
  } cases[] = {
      {"worked example", {3, 1}, {3, 1, 2}, 3, {3, 1}, {2, 0, 1}},
      {"equal values", {3, 1}, {2, 2, 2}, 3, {3, 1}, {1, 1, 1}},
      {"tau 0", {3, 1}, {3, 1, 2}, 0, {3, 1}, {0, 0, 0}},
      {"tau -0", {3, 1}, {3, 1, 2}, -0.0, {3, 1}, {0, 0, 0}},
      {"negative tau", {3, 1}, {3, 1, 2}, -1, {3, 1}, {0, 0, 0}},
      {"tau 1e-15", {3, 1}, {3, 1, 2}, 1e-15, {3, 1}, {0, 0, 0}},
      {"just below the floor", {3, 1}, {3, 1, 2}, justBelowFloor, {3, 1}, {0, 0, 0}},
      // At the floor the normal path runs: theta = 3 - 1e-14 rounded would
      // leave 1.02e-14, above tau; one unit of its last bit more leaves 9.8e-15.
      {"at the floor",
       {3, 1},
       {3, 1, 2},
       1e-14,
       {3, 1},
       {3 - std::nextafter(3 - 1e-14, 4.0), 0, 0}},
      {"only the positive entries count", {2, 1}, {5, -10}, 1, {2, 1}, {1, 0}},
      {"within tau: max(b, 0)", {2, 1}, {5, -10}, 5, {2, 1}, {5, 0}},
      {"negative entry to 0", {3, 1}, {3, 2, -1}, 1, {3, 1}, {1, 0, 0}},
      {"tau +Inf: max(b, 0)", {3, 1}, {3, -1, 2}, kInf, {3, 1}, {3, 0, 2}},
      {"tau +Inf, -0 kept", {3, 1}, {3, -0.0, 2}, kInf, {3, 1}, {3, -0.0, 2}},
      {"empty b", {0, 1}, {}, 1, {0, 1}, {}},
      {"empty b below the floor", {0, 1}, {}, 0, {0, 1}, {}},
      {"empty 0 x 3 b", {0, 3}, {}, 1, {0, 3}, {}},
      // b of any shape takes part as b(:), and x has its shape.
      {"row b: theta 8", {1, 3}, {5, 7, 9}, 1, {1, 3}, {0, 0, 1}},
      {"row b: theta 5", {1, 3}, {5, 7, 9}, 6, {1, 3}, {0, 2, 4}},
      {"row b within tau", {1, 3}, {5, 7, 9}, 21, {1, 3}, {5, 7, 9}},
      {"row b below the floor", {1, 3}, {5, 7, 9}, 0, {1, 3}, {0, 0, 0}},
      // Below the floor no value is read: zeros of b's shape.
      {"empty 1 x 0 b below the floor", {1, 0}, {}, 0, {1, 0}, {}},
      {"empty 3 x 0 b below the floor", {3, 0}, {}, 1e-15, {3, 0}, {}},
      {"empty 2 x 3 x 0 b below the floor", {2, 3, 0}, {}, -1, {2, 3, 0}, {}},
      {"empty 3 x 0 b", {3, 0}, {}, 1, {3, 0}, {}},
      {"empty 2 x 3 x 0 b", {2, 3, 0}, {}, 1e-14, {2, 3, 0}, {}},
      {"NaN tau", {3, 1}, {3, 1, 2}, kNaN, {3, 1}, {kNaN, kNaN, kNaN}},
      {"+Inf entry: the limit, tau on it", {3, 1}, {1, kInf, -2}, 1, {3, 1}, {0, 1, 0}},
      {"+Inf entries share tau", {3, 1}, {kInf, -0.0, kInf}, 1, {3, 1}, {0.5, 0, 0.5}},
      {"-Inf entry: max(b, 0)", {2, 1}, {1, -kInf}, 1, {2, 1}, {1, 0}},
      {"+Inf and -Inf: total NaN, the limit", {2, 1}, {kInf, -kInf}, 1, {2, 1}, {1, 0}},
      {"matrix b: theta 27", {3, 2}, {3, 1, 2, 10, 20, 30}, 3, {3, 2}, {0, 0, 0, 0, 0, 3}},
      {"matrix b below the floor", {3, 2}, {3, 1, 2, 10, 20, 30}, 0, {3, 2}, {0, 0, 0, 0, 0, 0}},
      {"3-d b: theta 2", {2, 1, 2}, {4, 0, 1, 1}, 2, {2, 1, 2}, {2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Arrays arrays;
    mxArray* b = arrays(newDouble(c.bDims, c.b));
    mxArray* bBefore = arrays(mxDuplicateArray(b));
    Outcome out = callDeliverable(kName, 1, {b, arrays(newScalar(c.tau))});
    ASSERT_FALSE(out.result.failed) << c.what << ": " << out.result.message;
    ASSERT_EQ(out.outputs.size(), 1u) << c.what;
    expectExactly(out[0], c.xDims, c.x, c.what);
    EXPECT_TRUE(sameArray(b, bBefore)) << c.what << ": b was written";
    EXPECT_TRUE(out.result.warnings.empty()) << c.what;
  }
}

TEST(ClipByOrderGateway, ResultIsSetWithoutRequestedOutputs) {
  Arrays arrays;
  Outcome out =
      callDeliverable(kName, 0, {arrays(newDouble({3, 1}, {3, 1, 2})), arrays(newScalar(3))});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  expectExactly(out[0], {3, 1}, {2, 0, 1}, "nlhs 0");
}

TEST(ClipByOrderGateway, OrderedInputThroughTheHost) {
  // Descending b (the worst order for the first-value pivot) of 20000 values,
  // 1..20000 reversed; tau = 1 keeps only the largest: x = (1, 0, ..., 0).
  const int n = 20000;
  std::vector<double> b(n), expected(n, 0.0);
  for (int i = 0; i < n; ++i) b[i] = n - i;
  expected[0] = 1;
  Arrays arrays;
  Outcome out = callDeliverable(kName, 1, {arrays(newDouble({n, 1}, b)), arrays(newScalar(1))});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_EQ(doublesOf(out[0]), expected);
}

TEST(ClipByOrderGateway, RejectsBadArgumentsUnchanged) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* tau = a(newScalar(3));
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {1, {}, "Two input arguments required."},
      {1, {b}, "Two input arguments required."},
      {1, {b, tau, tau}, "Two input arguments required."},
      {2, {b, tau}, "Too many output arguments."},
      {1, {a(newInt32({3, 1}, {3, 1, 2})), tau}, "Parameter 'b' has to be a real double array."},
      {1,
       {a(newArray(mxSINGLE_CLASS, {3, 1})), tau},
       "Parameter 'b' has to be a real double array."},
      {1,
       {a(newArray(mxDOUBLE_CLASS, {3, 1}, true)), tau},
       "Parameter 'b' has to be a real double array."},
      {1,
       {a(newArray(mxDOUBLE_CLASS, {3, 1}, false, true)), tau},
       "Parameter 'b' has to be a real double array."},
  };
  for (const Case& c : cases) expectRejected(kName, c.nlhs, c.inputs, c.message);
  for (mxArray* tau : refusedRadii(a)) {
    expectRejected(kName, 1, {b, tau}, "Parameter 'tau' has to be a real scalar.");
  }
}

TEST(ClipByOrderGateway, RadiusOfEveryNumericClassOrLogical) {
  // Read through the host's scalar read: the result is that of the double.
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  for (mxClassID classId : scalarClasses()) {
    const double value = classId == mxLOGICAL_CLASS ? 1 : 3;
    Outcome expected = callDeliverable(kName, 1, {b, a(newScalar(value))});
    Outcome out = callDeliverable(kName, 1, {b, a(newScalarOfClass(classId, value))});
    ASSERT_FALSE(out.result.failed) << classId << ": " << out.result.message;
    EXPECT_TRUE(sameArray(out[0], expected[0])) << classId;
  }
}

TEST(ClipByOrderGateway, ErrorsCarryAnIdentifier) {
  Arrays a;
  Outcome out = callDeliverable(kName, 1, {a(newScalar(1))});
  EXPECT_TRUE(out.result.failed);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

}  // namespace
}  // namespace quillon::test

// The (b, tau) form that clipByOrder and clipByPivot share: b of any shape
// taken as b(:) and x in its shape, the projection wherever the two agree,
// the argument checks with their messages, and the radius of any numeric
// class. Every test runs against both deliverables; what only one of them
// does (the radius floor, a negative radius, NaN entries, the draws) is in
// its own file.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gatewayHarness.h"
#include "projectionScalars.h"

namespace quillon::test {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The parameter is the name of the deliverable to call, which each test reads with GetParam(). The
// fixture itself holds no state.
class VectorAndRadiusForm : public ::testing::TestWithParam<const char*> {};

TEST_P(VectorAndRadiusForm, ShapesAndPaths) {
  // A row gives a label, the dimensions and values of b, tau, and the dimensions and values
  // expected for x. Values are in column-major order. Where clipping is needed, x = max(b - theta,
  // 0) with the entries of x summing to tau: (5, 7, 9) with tau = 6 gives theta = (9 + 7 - 6) / 2
  // = 5 and x = (0, 2, 4). For an infinite entry that formula would give Inf - Inf, which is NaN,
  // so those rows expect the limit instead: two +Inf entries with tau = 1 get 0.5 each.
  const std::vector<ProjectionCase> cases = {
      {"worked example", {3, 1}, {3, 1, 2}, 3, {3, 1}, {2, 0, 1}},
      {"equal values", {3, 1}, {2, 2, 2}, 3, {3, 1}, {1, 1, 1}},
      {"tau 0", {3, 1}, {3, 1, 2}, 0, {3, 1}, {0, 0, 0}},
      {"tau -0", {3, 1}, {3, 1, 2}, -0.0, {3, 1}, {0, 0, 0}},
      {"no positive entry", {2, 1}, {0, -1}, 0, {2, 1}, {0, 0}},
      {"only the positive entries count", {2, 1}, {5, -10}, 1, {2, 1}, {1, 0}},
      {"within tau: max(b, 0)", {2, 1}, {5, -10}, 5, {2, 1}, {5, 0}},
      {"well within tau: max(b, 0)", {2, 1}, {5, -10}, 6, {2, 1}, {5, 0}},
      {"negative entry to 0", {3, 1}, {3, 2, -1}, 1, {3, 1}, {1, 0, 0}},
      {"tau +Inf: max(b, 0)", {3, 1}, {3, -1, 2}, kInf, {3, 1}, {3, 0, 2}},
      {"tau +Inf, -0 kept", {3, 1}, {3, -0.0, 2}, kInf, {3, 1}, {3, -0.0, 2}},
      {"NaN tau", {3, 1}, {3, 1, 2}, kNaN, {3, 1}, {kNaN, kNaN, kNaN}},
      {"+Inf entry: the limit, tau on it", {3, 1}, {1, kInf, -2}, 1, {3, 1}, {0, 1, 0}},
      {"+Inf entry beside -Inf", {3, 1}, {1, kInf, -kInf}, 2, {3, 1}, {0, 2, 0}},
      {"+Inf entries share tau", {3, 1}, {kInf, -0.0, kInf}, 1, {3, 1}, {0.5, 0, 0.5}},
      {"-Inf entry: max(b, 0)", {2, 1}, {1, -kInf}, 1, {2, 1}, {1, 0}},
      {"+Inf and -Inf alone: the limit", {2, 1}, {kInf, -kInf}, 1, {2, 1}, {1, 0}},
      // b of any shape takes part as b(:), and x has its shape.
      {"row b: theta 8", {1, 3}, {5, 7, 9}, 1, {1, 3}, {0, 0, 1}},
      {"row b: theta 5", {1, 3}, {5, 7, 9}, 6, {1, 3}, {0, 2, 4}},
      {"row b within tau", {1, 3}, {5, 7, 9}, 21, {1, 3}, {5, 7, 9}},
      {"row b: theta 1", {1, 3}, {3, 1, 2}, 3, {1, 3}, {2, 0, 1}},
      {"row b: theta 2", {1, 3}, {3, 1, 2}, 1, {1, 3}, {1, 0, 0}},
      {"matrix b: theta 27", {3, 2}, {3, 1, 2, 10, 20, 30}, 3, {3, 2}, {0, 0, 0, 0, 0, 3}},
      {"matrix b: theta 5", {2, 2}, {3, 1, 5, 7}, 2, {2, 2}, {0, 0, 0, 2}},
      {"matrix b: theta 2", {2, 2}, {3, 1, 5, 7}, 9, {2, 2}, {1, 0, 3, 5}},
      {"matrix b within tau", {2, 2}, {3, -1, 5, 7}, 15, {2, 2}, {3, 0, 5, 7}},
      {"matrix b, NaN tau", {2, 2}, {3, 1, 5, 7}, kNaN, {2, 2}, {kNaN, kNaN, kNaN, kNaN}},
      {"3-d b: theta 2", {2, 1, 2}, {4, 0, 1, 1}, 2, {2, 1, 2}, {2, 0, 0, 0}},
      {"3-d b: theta 5",
       {2, 2, 2},
       {3, 1, 5, 7, 1, 1, 1, 1},
       2,
       {2, 2, 2},
       {0, 0, 0, 2, 0, 0, 0, 0}},
      {"empty b", {0, 1}, {}, 1, {0, 1}, {}},
      {"empty 0 x 3 b", {0, 3}, {}, 1, {0, 3}, {}},
      {"empty 3 x 0 b", {3, 0}, {}, 1, {3, 0}, {}},
      {"empty 2 x 3 x 0 b", {2, 3, 0}, {}, 1e-14, {2, 3, 0}, {}},
  };
  expectProjections(GetParam(), cases);
}

// With no output requested the first result is still set, which lets the host show it as ans.
TEST_P(VectorAndRadiusForm, ResultIsSetWithoutRequestedOutputs) {
  Arrays arrays;
  Outcome out =
      callDeliverable(GetParam(), 0, {arrays(newDouble({3, 1}, {3, 1, 2})), arrays(newScalar(3))});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  expectExactly(out[0], {3, 1}, {2, 0, 1}, std::string(GetParam()) + ", nlhs 0");
}

TEST_P(VectorAndRadiusForm, RejectsBadArgumentsUnchanged) {
  const char* const name = GetParam();
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* tau = a(newScalar(3));
  // Shape is no reason for refusal here, in contrast to clipByQueue; the rows below vary the
  // class, complexity and sparsity of b.
  const char* const badB = "Parameter 'b' has to be a real double array.";
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {1, {}, "Two input arguments required."},
      {1, {b}, "Two input arguments required."},
      {1, {b, tau, tau}, "Two input arguments required."},
      {2, {b, tau}, "Too many output arguments."},
      {1, {a(newInt32({3, 1}, {3, 1, 2})), tau}, badB},
      {1, {a(newArray(mxSINGLE_CLASS, {3, 1})), tau}, badB},
      {1, {a(newArray(mxDOUBLE_CLASS, {3, 1}, true)), tau}, badB},
      {1, {a(newArray(mxDOUBLE_CLASS, {3, 1}, false, true)), tau}, badB},
  };
  for (const Case& c : cases) expectRejected(name, c.nlhs, c.inputs, c.message);
  // These radii share one message for both deliverables. A negative radius cannot be tested here,
  // because clipByOrder returns zeros for it while clipByPivot refuses it.
  for (mxArray* bad : refusedRadii(a)) {
    expectRejected(name, 1, {b, bad}, "Parameter 'tau' has to be a real scalar.");
  }
}

TEST_P(VectorAndRadiusForm, RadiusOfEveryNumericClassOrLogical) {
  // Read through the host's scalar read: the result is that of the double.
  const char* const name = GetParam();
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  for (mxClassID classId : scalarClasses()) {
    // A logical holds no 3, so its radius is 1 and x is (1, 0, 0); the other classes use 3, which
    // gives (2, 0, 1).
    const double value = classId == mxLOGICAL_CLASS ? 1 : 3;
    Outcome expected = callDeliverable(name, 1, {b, a(newScalar(value))});
    Outcome out = callDeliverable(name, 1, {b, a(newScalarOfClass(classId, value))});
    ASSERT_FALSE(out.result.failed) << name << ", " << classId << ": " << out.result.message;
    EXPECT_TRUE(sameArray(out[0], expected[0])) << name << ", " << classId;
  }
}

// The single input fails the argument count check. Errors of these two deliverables have an
// identifier, whereas the fixed messages of clipByQueue have an empty one.
TEST_P(VectorAndRadiusForm, ErrorsCarryAnIdentifier) {
  Arrays a;
  Outcome out = callDeliverable(GetParam(), 1, {a(newScalar(1))});
  EXPECT_TRUE(out.result.failed);
  EXPECT_EQ(out.result.identifier, "Quillon:invalidArgument");
}

// Every TEST_P above runs once per name listed here, so a further deliverable of this form joins
// by adding its name, provided it gives the same results and messages.
INSTANTIATE_TEST_SUITE_P(ClipBy, VectorAndRadiusForm,
                         ::testing::Values("clipByOrder", "clipByPivot"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // The name replaces the default index in the test name, as in
                           // ClipBy/VectorAndRadiusForm.ShapesAndPaths/clipByOrder. GoogleTest
                           // needs these suffixes to be unique and free of characters such as dots
                           // or spaces.
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace quillon::test

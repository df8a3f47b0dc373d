/*
 * Checks the built clipByQueue by calling it through the test host with arrays as (b, tau) or (b,
 * d, tau), where d holds weights, and reading back its outputs, warnings and error texts. The
 * calls cover the argument checks and their order, the radius in each numeric class, empty
 * arguments, worked projections and edge radii. The first result is the projection; the optional
 * second is a count of extracted entries, which can exceed the number of positive results. Since
 * callees can write into their arguments, several tests duplicate the inputs before the call and
 * compare them afterwards.
 */
#include <cmath>
#include <cstring>

#include "gatewayHarness.h"
#include "projectionScalars.h"

namespace quillon::test {
namespace {

const char* const kName = "clipByQueue";
const char* const kBMessage = "Parameter 'b' has to be a double vector.";
const char* const kDMessage = "Parameter 'd' has to be a double vector.";
const char* const kTauMessage = "Parameter 'tau' has to be a non-negative scalar.";

using Values = std::vector<double>;

// The eight fixed messages come through mexErrMsgTxt: exact text, no identifier.
void expectFixedMessage(int nlhs, const std::vector<mxArray*>& inputs, const std::string& message) {
  expectRejected(kName, nlhs, inputs, message);
  // Other tests pass expectRejected just a fragment of a message, so it does not establish the
  // whole text. The second call compares message and identifier for equality.
  Outcome again = callDeliverable(kName, nlhs, inputs);
  EXPECT_EQ(again.result.message, message);
  EXPECT_EQ(again.result.identifier, "");
}

// A bitwise comparison tells -0 from 0 and accepts NaNs with equal bits, unlike == on doubles. The
// sizes are compared first, so memcmp does not read past the shorter vector.
bool sameBits(const Values& a, const Values& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Each case also fails every test that comes later, so it shows which test
// is made first.
TEST(ClipByQueueGateway, MessagesInOrderOfPrecedence) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* tau = a(newScalar(3));
  mxArray* badTau = a(newScalar(-1));
  mxArray* int32b = a(newInt32({3, 1}, {3, 1, 2}));
  mxArray* matrix = a(newDouble({2, 2}, {1, 2, 3, 4}));
  const char* const inputCount = "Two or three input arguments required.";
  // The rows fix this order: input count, output count, b, d, equal lengths, tau. For example,
  // three inputs with a two-entry d and tau = -1 break both the length rule and the radius rule,
  // and the length message has to win. A new check in the callee needs a row here that also breaks
  // the checks after it.
  struct Case {
    int nlhs;
    std::vector<mxArray*> inputs;
    const char* message;
  } cases[] = {
      {1, {}, "No output arguments expected."},
      {3, {b}, inputCount},  // the input count is tested before the output count
      {0, {b}, inputCount},
      {3, {int32b, int32b, int32b, int32b}, inputCount},
      {3, {int32b, badTau}, "Too many output arguments."},
      {2, {int32b, matrix, badTau}, kBMessage},
      {1, {matrix, badTau}, kBMessage},
      {1, {a(newDouble({1, 1, 3}, {1, 2, 3})), tau}, kBMessage},
      {1, {a(newArray(mxDOUBLE_CLASS, {3, 1}, false, true)), tau}, kBMessage},  // sparse
      {1, {a(newArray(mxDOUBLE_CLASS, {1, 3}, true)), tau}, kBMessage},         // complex
      {1, {a(newArray(mxCELL_CLASS, {3, 1})), tau}, kBMessage},
      {2, {b, a(newInt32({3, 1}, {1, 1, 1})), badTau}, kDMessage},
      {1, {b, matrix, badTau}, kDMessage},
      {1, {b, a(newDouble({1, 1, 3}, {1, 1, 1})), tau}, kDMessage},
      {1, {b, a(newArray(mxDOUBLE_CLASS, {3, 1}, false, true)), tau}, kDMessage},
      {1, {b, a(newArray(mxDOUBLE_CLASS, {1, 3}, true)), tau}, kDMessage},
      {2,
       {b, a(newDouble({2, 1}, {1, 1})), badTau},
       "Parameters 'b' and 'd' have to be of equal length."},
      {2, {b, badTau}, kTauMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    expectFixedMessage(c.nlhs, c.inputs, c.message);
  }
}

TEST(ClipByQueueGateway, RadiusMustBeOneNonNegativeNumber) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* d = a(newDouble({3, 1}, {1, 2, 3}));
  // An empty array and a two-entry array break the "one number" rule, the negatives break the sign
  // rule, and cell and struct have no numeric value. The int32 -2 shows that the sign is tested
  // for integer classes too.
  const std::vector<mxArray*> radii = {
      a(newDouble({0, 0}, {})),
      a(newDouble({1, 2}, {1, 1})),
      a(newScalar(-1)),
      a(newScalar(-HUGE_VAL)),
      a(newInt32({1, 1}, {-2})),
      a(newArray(mxCELL_CLASS, {1, 1})),
      a(newArray(mxSTRUCT_CLASS, {1, 1})),
  };
  // The radius is the last input, so it is tried in second place without weights and in third
  // place with them.
  for (mxArray* tau : radii) {
    expectFixedMessage(1, {b, tau}, kTauMessage);
    expectFixedMessage(2, {b, d, tau}, kTauMessage);
  }
  // The scalar rule: char ('3' would be 51), complex (1i would be its real
  // part) and the other non-numeric classes keep the fixed message.
  for (mxArray* tau : refusedRadii(a)) {
    expectFixedMessage(1, {b, tau}, kTauMessage);
    expectFixedMessage(2, {b, d, tau}, kTauMessage);
  }
}

TEST(ClipByQueueGateway, RadiusOfEveryNumericClassOrLogical) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, 1, 2}));
  mxArray* d = a(newDouble({3, 1}, {1, 2, 3}));
  for (mxClassID classId : scalarClasses()) {
    // A logical cannot hold 3, so that class is compared at radius 1, where x = (1, 0, 0) without
    // weights.
    const double value = classId == mxLOGICAL_CLASS ? 1 : 3;
    for (const std::vector<mxArray*>& front : {std::vector<mxArray*>{b}, {b, d}}) {
      std::vector<mxArray*> expectedInputs = front, inputs = front;
      expectedInputs.push_back(a(newScalar(value)));
      inputs.push_back(a(newScalarOfClass(classId, value)));
      // The double radius of the same value serves as the reference, so the test needs no table of
      // expected numbers per class. Both the projection and the count have to match it.
      Outcome expected = callDeliverable(kName, 2, expectedInputs);
      Outcome out = callDeliverable(kName, 2, inputs);
      ASSERT_FALSE(out.result.failed) << classId << ": " << out.result.message;
      EXPECT_TRUE(sameArray(out[0], expected[0])) << classId;
      EXPECT_TRUE(sameArray(out[1], expected[1])) << classId;
    }
  }
}

// Zero inputs are accepted just when no output is requested; with one output the same call is
// refused, as the precedence test shows.
TEST(ClipByQueueGateway, NoArgumentsAndNoOutputsDoNothing) {
  Outcome out = callDeliverable(kName, 0, {});
  EXPECT_FALSE(out.result.failed) << out.result.message;
  EXPECT_TRUE(out.outputs.empty());
  EXPECT_TRUE(out.result.warnings.empty());
}

// An empty b ends the call before anything else is looked at.
TEST(ClipByQueueGateway, EmptyBWarnsAndReturnsEmpty) {
  Arrays a;
  // Both arrays would be refused beside a non-empty b: the radius has two negative entries and d
  // is a matrix.
  mxArray* badTau = a(newDouble({1, 2}, {-1, -1}));
  mxArray* otherD = a(newDouble({2, 2}, {1, 2, 3, 4}));
  const std::vector<mxArray*> empties = {a(newDouble({0, 0}, {})), a(newDouble({0, 3}, {})),
                                         a(newArray(mxINT32_CLASS, {0, 1})),
                                         a(newArray(mxCELL_CLASS, {1, 0}))};
  for (mxArray* b : empties) {
    for (int nlhs : {0, 1, 2}) {
      for (const std::vector<mxArray*>& inputs :
           {std::vector<mxArray*>{b, badTau}, std::vector<mxArray*>{b, otherD, badTau}}) {
        Outcome out = callDeliverable(kName, nlhs, inputs);
        ASSERT_FALSE(out.result.failed) << out.result.message;
        EXPECT_EQ(out.result.warnings, (std::vector<std::string>{"Returning empty projection."}));
        // This holds for two requested outputs as well, so a caller cannot count on the second
        // result when b is empty.
        ASSERT_EQ(out.outputs.size(), 1u) << "the second result stays unset";
        EXPECT_TRUE(mxIsDouble(out[0]));
        // The result is a 0 x 0 double whatever b was, even for a 0 x 3 array or an empty cell.
        EXPECT_EQ(dimsOf(out[0]), (std::vector<int>{0, 0}));
      }
    }
  }
}

TEST(ClipByQueueGateway, WorkedExamplesWithCount) {
  Arrays a;
  Outcome unweighted =
      callDeliverable(kName, 2, {a(newDouble({3, 1}, {3, 1, 2})), a(newScalar(3))});
  ASSERT_FALSE(unweighted.result.failed) << unweighted.result.message;
  // After taking 3 and 2 the shift theta is (3 + 2 - 3) / 2 = 1, which leaves 2 and 1. The entry 1
  // is not above theta and ends the search, yet it is counted, hence 3 extracted for two positive
  // results.
  EXPECT_EQ(doublesOf(unweighted[0]), (Values{2, 0, 1}));
  EXPECT_EQ(dimsOf(unweighted[1]), (std::vector<int>{1, 1}));
  EXPECT_EQ(doublesOf(unweighted[1]), (Values{3}));

  Outcome weighted = callDeliverable(
      kName, 2, {a(newDouble({1, 2}, {4, 1})), a(newDouble({1, 2}, {2, 1})), a(newScalar(3))});
  ASSERT_FALSE(weighted.result.failed) << weighted.result.message;
  EXPECT_EQ(dimsOf(weighted[0]), (std::vector<int>{1, 2}));
  // With weights, x = max(b - theta * d, 0) and the sum of d * x meets tau. Here theta = (2 * 4 -
  // 3) / 2^2 = 1.25, so x = (4 - 2.5, 0) and 2 * 1.5 = 3. The second entry has the ratio 1 / 1
  // below theta and is again counted.
  EXPECT_EQ(doublesOf(weighted[0]), (Values{1.5, 0}));
  EXPECT_EQ(doublesOf(weighted[1]), (Values{2}));

  // The projection is also set when no output is requested.
  Outcome silent = callDeliverable(kName, 0, {a(newDouble({3, 1}, {3, 1, 2})), a(newScalar(3))});
  ASSERT_EQ(silent.outputs.size(), 1u);
  EXPECT_EQ(doublesOf(silent[0]), (Values{2, 0, 1}));
}

// The result has the shape of b; d may lie the other way.
TEST(ClipByQueueGateway, ResultHasTheShapeOfB) {
  Arrays a;
  struct Case {
    std::vector<int> bDims;
    std::vector<int> dDims;  // empty: no weights
  } cases[] = {{{4, 1}, {}}, {{1, 4}, {}}, {{4, 1}, {1, 4}}, {{1, 4}, {4, 1}}, {{1, 4}, {1, 4}}};
  for (const Case& c : cases) {
    std::vector<mxArray*> inputs = {a(newDouble(c.bDims, {5, -1, 2, 4}))};
    // Weights go between b and tau. Unit weights leave the projection as it is without any, so one
    // expected result serves every row.
    if (!c.dDims.empty()) inputs.push_back(a(newDouble(c.dDims, {1, 1, 1, 1})));
    inputs.push_back(a(newScalar(3)));
    Outcome out = callDeliverable(kName, 1, inputs);
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_EQ(dimsOf(out[0]), c.bDims);
    // The entries 5 and 4 give theta = (9 - 3) / 2 = 3, and 2 lies below it.
    EXPECT_EQ(doublesOf(out[0]), (Values{2, 0, 0, 1}));
  }
  // A scalar b passes as a vector of length one: theta = 5 - 2 = 3.
  Outcome single = callDeliverable(kName, 1, {a(newScalar(5)), a(newScalar(2))});
  EXPECT_EQ(doublesOf(single[0]), (Values{2}));
}

// An empty d, whatever its class or shape, is the two-input form; a
// successful call changes none of its arguments either.
TEST(ClipByQueueGateway, EmptyWeightsMeanNone) {
  Arrays a;
  mxArray* b = a(newDouble({1, 6}, {0.3, -2, 1.7, 0.9, 1.7, 4}));
  mxArray* tau = a(newScalar(2.5));
  Outcome plain = callDeliverable(kName, 2, {b, tau});
  ASSERT_FALSE(plain.result.failed) << plain.result.message;
  // The entries 4, 1.7 and 1.7 give theta = (7.4 - 2.5) / 3, about 1.633; 0.9 is the fourth one
  // extracted and ends the search.
  EXPECT_EQ(doublesOf(plain[1]), (Values{4}));
  for (mxArray* d : {a(newDouble({0, 0}, {})), a(newArray(mxINT32_CLASS, {0, 3})),
                     a(newArray(mxCELL_CLASS, {0, 0}))}) {
    mxArray* dBefore = a(mxDuplicateArray(d));
    mxArray* bBefore = a(mxDuplicateArray(b));
    Outcome out = callDeliverable(kName, 2, {b, d, tau});
    ASSERT_FALSE(out.result.failed) << out.result.message;
    EXPECT_TRUE(sameBits(doublesOf(out[0]), doublesOf(plain[0])));
    EXPECT_EQ(doublesOf(out[1]), doublesOf(plain[1]));
    EXPECT_TRUE(sameArray(b, bBefore));
    EXPECT_TRUE(sameArray(d, dBefore));
  }
}

TEST(ClipByQueueGateway, WeightsAndRadiusAreLeftUnchanged) {
  Arrays a;
  mxArray* b = a(newDouble({4, 1}, {4, 1, -3, 2}));
  mxArray* d = a(newDouble({1, 4}, {2, 1, 0.5, 4}));
  mxArray* tau = a(newScalar(3));
  // The copies are made before the call, because comparing an array with itself afterwards could
  // not reveal a write.
  std::vector<mxArray*> before = {a(mxDuplicateArray(b)), a(mxDuplicateArray(d)),
                                  a(mxDuplicateArray(tau))};
  Outcome out = callDeliverable(kName, 2, {b, d, tau});
  ASSERT_FALSE(out.result.failed) << out.result.message;
  EXPECT_TRUE(sameArray(b, before[0]));
  EXPECT_TRUE(sameArray(d, before[1]));
  EXPECT_TRUE(sameArray(tau, before[2]));
  // Only the first ratio b / d, 4 / 2 = 2, exceeds theta = (8 - 3) / 4; the next is 1 / 1.
  EXPECT_EQ(doublesOf(out[0]), (Values{1.5, 0, 0, 0}));  // theta = 1.25
}

TEST(ClipByQueueGateway, RadiusEdgeValues) {
  Arrays a;
  mxArray* b = a(newDouble({3, 1}, {3, -1, 2}));
  mxArray* unitWeights = a(newDouble({1, 3}, {1, 1, 1}));  // the same arithmetic as none
  struct Case {
    mxArray* tau;
    Values x;  // NaN: every entry NaN
    double nExtracted;
  } cases[] = {
      {a(newScalar(-0.0)), {0, 0, 0}, 0},      // -0 is not below 0, but below the floor
      {a(newScalar(HUGE_VAL)), {3, 0, 2}, 0},  // max(b, 0)
      {a(newScalar(std::nan(""))), {NAN, NAN, NAN}, 3},
      {a(newInt32({1, 1}, {3})), {2, 0, 1}, 3},  // read through the host's scalar read
  };
  for (const Case& c : cases) {
    for (bool weighted : {false, true}) {
      std::vector<mxArray*> inputs = {b};
      if (weighted) inputs.push_back(unitWeights);
      inputs.push_back(c.tau);
      Outcome out = callDeliverable(kName, 2, inputs);
      ASSERT_FALSE(out.result.failed) << out.result.message;
      const Values x = doublesOf(out[0]);
      for (size_t k = 0; k < x.size(); ++k) {
        // NaN compares unequal to itself, so expected NaN entries need their own test.
        if (std::isnan(c.x[k])) {
          EXPECT_TRUE(std::isnan(x[k]));
        } else {
          EXPECT_EQ(x[k], c.x[k]);
          // EXPECT_EQ takes 0 and -0 as equal; the sign test is what requires a clipped entry to
          // be +0.
          EXPECT_EQ(std::signbit(x[k]), std::signbit(c.x[k]));
        }
      }
      // An infinite radius extracts nothing, while a NaN radius extracts all three entries, the
      // negative one included.
      EXPECT_EQ(doublesOf(out[1]), (Values{c.nExtracted}));
    }
  }
}

}  // namespace
}  // namespace quillon::test

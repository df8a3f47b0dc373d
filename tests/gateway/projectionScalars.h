// What the gateway tests of the three projections share: radii of every
// class that the scalar rule accepts, and of those it refuses, and calls of
// a (b, tau) projection held to their exact results.
#ifndef QUILLON_TESTS_GATEWAY_PROJECTIONSCALARS_H
#define QUILLON_TESTS_GATEWAY_PROJECTIONSCALARS_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gatewayHarness.h"

namespace quillon::test {

// A 1 x 1 real array of the class holding value, converted as a cast would.
inline mxArray* newScalarOfClass(mxClassID classId, double value) {
  mxArray* a = newArray(classId, {1, 1});
  void* data = mxGetData(a);
  switch (classId) {
    case mxDOUBLE_CLASS:
      *static_cast<double*>(data) = value;
      break;
    case mxSINGLE_CLASS:
      *static_cast<float*>(data) = static_cast<float>(value);
      break;
    case mxINT8_CLASS:
      *static_cast<int8_t*>(data) = static_cast<int8_t>(value);
      break;
    case mxUINT8_CLASS:
      *static_cast<uint8_t*>(data) = static_cast<uint8_t>(value);
      break;
    case mxINT16_CLASS:
      *static_cast<int16_t*>(data) = static_cast<int16_t>(value);
      break;
    case mxUINT16_CLASS:
      *static_cast<uint16_t*>(data) = static_cast<uint16_t>(value);
      break;
    case mxINT32_CLASS:
      *static_cast<int32_t*>(data) = static_cast<int32_t>(value);
      break;
    case mxUINT32_CLASS:
      *static_cast<uint32_t*>(data) = static_cast<uint32_t>(value);
      break;
    case mxINT64_CLASS:
      *static_cast<int64_t*>(data) = static_cast<int64_t>(value);
      break;
    case mxUINT64_CLASS:
      *static_cast<uint64_t*>(data) = static_cast<uint64_t>(value);
      break;
    case mxLOGICAL_CLASS:
      *static_cast<uint8_t*>(data) = value != 0;
      break;
    default:
      break;
  }
  return a;
}

// Every numeric class and logical: a radius of any of them is its value.
inline std::vector<mxClassID> scalarClasses() {
  return {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS,   mxUINT8_CLASS,
          mxINT16_CLASS,  mxUINT16_CLASS, mxINT32_CLASS,  mxUINT32_CLASS,
          mxINT64_CLASS,  mxUINT64_CLASS, mxLOGICAL_CLASS};
}

// Radii the rule refuses, whatever their value: char, cell, struct,
// function handle, complex and sparse arrays, and one of no or two elements.
inline std::vector<mxArray*> refusedRadii(Arrays& a) {
  return {a(newArray(mxCHAR_CLASS, {1, 1})),
          a(newArray(mxCELL_CLASS, {1, 1})),
          a(newArray(mxSTRUCT_CLASS, {1, 1})),
          a(newArray(mxFUNCTION_CLASS, {1, 1})),
          a(newArray(mxDOUBLE_CLASS, {1, 1}, true)),
          a(newArray(mxDOUBLE_CLASS, {1, 1}, false, true)),
          a(newArray(mxLOGICAL_CLASS, {1, 1}, false, true)),
          a(newDouble({0, 0}, {})),
          a(newDouble({1, 2}, {3, 3}))};
}

// Same shape and the same bits in every value (NaNs included, and -0 apart from +0).
inline void expectExactly(const mxArray* x, const std::vector<int>& dims,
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

// One call of a (b, tau) projection: b of its dimensions, and the result x.
struct ProjectionCase {
  const char* what;
  std::vector<int> bDims;
  std::vector<double> b;
  double tau;
  std::vector<int> xDims;
  std::vector<double> x;
};

// Each case through the deliverable `name`: x exactly, b unwritten, no warning.
inline void expectProjections(const std::string& name, const std::vector<ProjectionCase>& cases) {
  for (const ProjectionCase& c : cases) {
    const std::string where = name + ", " + c.what;
    Arrays arrays;
    mxArray* b = arrays(newDouble(c.bDims, c.b));
    mxArray* bBefore = arrays(mxDuplicateArray(b));
    Outcome out = callDeliverable(name, 1, {b, arrays(newScalar(c.tau))});
    ASSERT_FALSE(out.result.failed) << where << ": " << out.result.message;
    ASSERT_EQ(out.outputs.size(), 1u) << where;
    expectExactly(out[0], c.xDims, c.x, where);
    EXPECT_TRUE(sameArray(b, bBefore)) << where << ": b was written";
    EXPECT_TRUE(out.result.warnings.empty()) << where;
  }
}

}  // namespace quillon::test

#endif  // QUILLON_TESTS_GATEWAY_PROJECTIONSCALARS_H

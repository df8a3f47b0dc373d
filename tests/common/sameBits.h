// Values and comparisons that the tests share: the IEEE special values, and
// equality bit for bit (signed zeros and NaN payloads included), with a
// looser form for results in which the language does not fix which NaN an
// operation passes on.
#ifndef QUILLON_TESTS_COMMON_SAMEBITS_H
#define QUILLON_TESTS_COMMON_SAMEBITS_H

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace quillon::test {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The same bits in every entry.
inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
}

// The same bits, except that any two NaN values count as equal: which NaN an
// operation passes on when both operands are NaN is not fixed by the
// language, and one loop gives NaN of either sign for the same entry when
// built at different optimisation levels. Zeros of both signs and
// infinities are compared bit for bit.
inline bool sameBitsAnyNaN(double a, double b) {
  return std::memcmp(&a, &b, sizeof(double)) == 0 || (std::isnan(a) && std::isnan(b));
}

inline bool sameBitsAnyNaN(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t j = 0; j < a.size(); ++j) {
    if (!sameBitsAnyNaN(a[j], b[j])) return false;
  }
  return true;
}

}  // namespace quillon::test

#endif  // QUILLON_TESTS_COMMON_SAMEBITS_H

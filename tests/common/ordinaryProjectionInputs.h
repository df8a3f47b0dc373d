// The ordinary inputs of the projections: vectors whose sums stay inside the
// double range and radii that do not vanish against the largest entry, on
// which each kernel gives the results of its plain form bit for bit.
// 7 lengths x 4 kinds (normal, large, small integers with ties, sparse) x 8.
#ifndef QUILLON_TESTS_COMMON_ORDINARYPROJECTIONINPUTS_H
#define QUILLON_TESTS_COMMON_ORDINARYPROJECTIONINPUTS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace quillon::test {

const int kOrdinaryProjectionInputs = 7 * 4 * 8;

// Calls visit(b, tau, d, tauD, where) for every input: tau a radius for b,
// d positive weights and tauD a radius for them.
template <typename Visit>
void forEachOrdinaryProjectionInput(Visit visit) {
  using Values = std::vector<double>;
  std::mt19937_64 generator(115);
  std::normal_distribution<double> normal(0.3, 1.0);
  std::uniform_int_distribution<int> smallInt(-2, 5);
  std::uniform_real_distribution<double> fraction(0.001, 1.2);
  for (int n : {1, 2, 3, 7, 50, 400, 3000}) {
    for (int kind = 0; kind < 4; ++kind) {
      for (int repeat = 0; repeat < 8; ++repeat) {
        Values b(static_cast<size_t>(n));
        for (double& v : b) {
          if (kind == 0)
            v = normal(generator);
          else if (kind == 1)
            v = std::fabs(normal(generator)) * 1e200;
          else if (kind == 2)
            v = smallInt(generator);
          else
            v = smallInt(generator) == 0 ? normal(generator) : 0.0;
        }
        double positive = 0;
        for (double v : b) positive += std::max(v, 0.0);
        const double tau = std::max(fraction(generator) * positive, 1e-14);
        const std::string where = "n " + std::to_string(n) + ", kind " + std::to_string(kind);
        Values d(b.size());
        double weighted = 0;
        for (size_t i = 0; i < b.size(); ++i) {
          d[i] =
              kind == 2 ? 1 + std::abs(smallInt(generator)) % 3 : 0.1 + fraction(generator) * 2.5;
          weighted += std::max(b[i], 0.0) * d[i];
        }
        const double tauD = std::max(fraction(generator) * weighted, 1e-14);
        visit(b, tau, d, tauD, where);
      }
    }
  }
}

}  // namespace quillon::test

#endif  // QUILLON_TESTS_COMMON_ORDINARYPROJECTIONINPUTS_H

// The projection kernels against their plain given forms (written out here
// as the reference): on every input whose sums stay inside the double range
// and whose radius does not vanish against the largest entry, the results
// are the same bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "heap.h"
#include "oneProjectorCore.h"
#include "sortProjection.h"

namespace quillon {
namespace {

using Values = std::vector<double>;

bool sameBits(const Values& a, const Values& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// --- the given forms -------------------------------------------------------

void givenQuickSort(double* v, int left, int right) {
  while (left < right) {
    const double p = v[left];
    int i = left, j = right + 1;
    for (;;) {
      ++i;
      while (i <= right && v[i] >= p) ++i;
      --j;
      while (v[j] < p) --j;
      if (i >= j) break;
      std::swap(v[i], v[j]);
    }
    std::swap(v[left], v[j]);
    if (j - left < right - j) {
      givenQuickSort(v, left, j - 1);
      left = j + 1;
    } else {
      givenQuickSort(v, j + 1, right);
      right = j - 1;
    }
  }
}

Values givenBySort(const Values& b, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b;
  double total = 0;
  for (double v : b) total += v;
  if (tau >= total) return x;
  givenQuickSort(x.data(), 0, n - 1);
  double theta = 0, running = -tau;
  for (int j = 1; j <= n; ++j) {
    running += x[j - 1];
    const double candidate = running / j;
    if (x[j - 1] <= candidate) break;
    theta = candidate;
  }
  for (int i = 0; i < n; ++i) x[i] = theta > b[i] ? 0.0 : b[i] - theta;
  return x;
}

// The heap walks, with the removals in order of a descending sort (the heap
// removes the same values in the same order; ties are equal values).
Values givenI(const Values& b, double tau) {
  Values x = b;
  double s = 0;
  for (double v : b) s += v;
  if (s <= tau) return x;
  Values u = b;
  givenQuickSort(u.data(), 0, static_cast<int>(u.size()) - 1);
  double f = -tau, theta = 0;
  for (size_t j = 0; j < u.size(); ++j) {
    f += u[j];
    const double t = f / static_cast<double>(j + 1);
    if (u[j] <= t) break;
    theta = t;
  }
  for (size_t i = 0; i < b.size(); ++i) x[i] = theta >= b[i] ? 0.0 : b[i] - theta;
  return x;
}

// The weighted walk as given, on the same heap routines.
Values givenD(const Values& b, const Values& d, double tau) {
  const int n = static_cast<int>(b.size());
  Values x = b, dWork = d;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    s += x[i] * dWork[i];
    x[i] = x[i] / dWork[i];
  }
  if (s <= tau) return b;
  heap_build_2(n, x.data(), dWork.data());
  double f = -tau, w = 0, theta = 0;
  int h = n;
  for (int j = 0; j < n; ++j) {
    const double r = x[0], delta = dWork[0];
    w += delta * delta;
    f += (delta * delta) * r;
    h = heap_del_max_2(h, x.data(), dWork.data());
    if (r <= f / w) break;
    theta = f / w;
  }
  for (int i = 0; i < n; ++i) x[i] = theta * d[i] >= b[i] ? 0.0 : b[i] - theta * d[i];
  return x;
}

Values kernelD(const Values& b, const Values& d, double tau) {
  Values x = b, dWork = d;
  projectD(x.data(), b.data(), dWork.data(), d.data(), tau, static_cast<int>(b.size()));
  return x;
}

Values kernelBySort(const Values& b, double tau) {
  Values x = b;
  projectBySort(b.data(), static_cast<int>(b.size()), tau, x.data());
  return x;
}

Values kernelI(const Values& b, double tau) {
  Values x = b;
  projectI(x.data(), b.data(), tau, static_cast<int>(b.size()));
  return x;
}

TEST(ProjectionReference, OrdinaryInputsGiveTheGivenResultsBitForBit) {
  std::mt19937_64 generator(115);
  std::normal_distribution<double> normal(0.3, 1.0);
  std::uniform_int_distribution<int> smallInt(-2, 5);
  std::uniform_real_distribution<double> fraction(0.001, 1.2);
  int compared = 0;
  for (int n : {1, 2, 3, 7, 50, 400, 3000}) {
    for (int kind = 0; kind < 4; ++kind) {
      for (int repeat = 0; repeat < 8; ++repeat) {
        Values b(static_cast<size_t>(n));
        for (double& v : b) {
          if (kind == 0) v = normal(generator);
          else if (kind == 1) v = std::fabs(normal(generator)) * 1e200;
          else if (kind == 2) v = smallInt(generator);
          else v = smallInt(generator) == 0 ? normal(generator) : 0.0;
        }
        double positive = 0;
        for (double v : b) positive += std::max(v, 0.0);
        const double tau = std::max(fraction(generator) * positive, 1e-14);
        const std::string where = "n " + std::to_string(n) + ", kind " + std::to_string(kind);
        EXPECT_TRUE(sameBits(kernelBySort(b, tau), givenBySort(b, tau))) << where;
        EXPECT_TRUE(sameBits(kernelI(b, tau), givenI(b, tau))) << where;
        Values d(b.size());
        double weighted = 0;
        for (size_t i = 0; i < b.size(); ++i) {
          d[i] = kind == 2 ? 1 + std::abs(smallInt(generator)) % 3 : 0.1 + fraction(generator) * 2.5;
          weighted += std::max(b[i], 0.0) * d[i];
        }
        const double tauD = std::max(fraction(generator) * weighted, 1e-14);
        EXPECT_TRUE(sameBits(kernelD(b, d, tauD), givenD(b, d, tauD))) << where;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 7 * 4 * 8);
}

}  // namespace
}  // namespace quillon

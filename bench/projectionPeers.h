// Peers of the projection kernels in the benchmarks: the memory limit (a plain
// copy) and the textbook projection by a full std::sort.
#ifndef QUILLON_BENCH_PROJECTIONPEERS_H
#define QUILLON_BENCH_PROJECTIONPEERS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace quillon::bench {

inline void copyPeer(const double* b, int n, double* x) {
  std::memcpy(x, b, sizeof(double) * static_cast<size_t>(n));
}

// Projection onto {x >= 0, sum x <= tau} by sorting a copy, largest first.
// work holds n doubles.
inline void sortProjectionPeer(const double* b, int n, double tau, double* x, double* work) {
  double total = 0;
  for (int i = 0; i < n; ++i) total += std::max(b[i], 0.0);
  if (total <= tau) {
    for (int i = 0; i < n; ++i) x[i] = std::max(b[i], 0.0);
    return;
  }
  std::memcpy(work, b, sizeof(double) * static_cast<size_t>(n));
  std::sort(work, work + n, std::greater<double>());
  double running = -tau, theta = 0;
  for (int j = 0; j < n; ++j) {
    running += work[j];
    const double candidate = running / (j + 1);
    if (work[j] <= candidate) break;
    theta = candidate;
  }
  for (int i = 0; i < n; ++i) x[i] = std::max(b[i] - theta, 0.0);
}

// n standard normal values, reproducible.
inline std::vector<double> normalVector(int n, unsigned seed = 12345) {
  std::mt19937_64 generator(seed);
  std::normal_distribution<double> normal;
  std::vector<double> v(static_cast<size_t>(n));
  for (double& value : v) value = normal(generator);
  return v;
}

// The radius whose projection keeps about `fraction` of the n entries of b
// nonzero: the excess of the positive entries over the entry of that rank.
inline double radiusKeeping(const std::vector<double>& b, double fraction) {
  std::vector<double> sorted(b);
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  const size_t keep = std::max<size_t>(1, static_cast<size_t>(fraction * b.size()));
  const double threshold = std::max(sorted[std::min(keep, sorted.size() - 1)], 0.0);
  double tau = 0;
  for (size_t k = 0; k < keep && k < sorted.size(); ++k)
    tau += std::max(sorted[k] - threshold, 0.0);
  return tau;
}

// The two inputs of the projection rows: standard normal entries, and their
// absolute values (all positive, as when magnitudes are projected).
enum Input { SIGNED, MAGNITUDES };

inline const char* inputName(Input input) { return input == SIGNED ? "normal" : "abs(normal)"; }

inline std::vector<double> inputVector(int n, Input input) {
  std::vector<double> b = normalVector(n);
  if (input == MAGNITUDES) {
    for (double& v : b) v = std::fabs(v);
  }
  return b;
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_PROJECTIONPEERS_H

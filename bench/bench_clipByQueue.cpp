// clipByQueue's kernels projectI and projectD (each with the copies of b and
// d that the gateway makes) beside the std::sort projection, Condat's
// projection and a plain copy,
// at n = 1e3, 1e5, 1e6, with radii that keep about 1 %, 10 % and 50 % of the
// entries nonzero.
//
// b holds the absolute values of standard normal entries, so that its total
// exceeds every radius and the threshold search runs (with signed entries the
// total is near 0 and the kernels would take their early copy). The weights
// are uniform on [0.5, 2]. nExtracted is the number of heap removals: the
// lazy search orders only about that many entries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "condatPeer.h"
#include "oneProjectorCore.h"
#include "projectionPeers.h"

namespace {

using quillon::bench::radiusKeeping;

struct Problem {
  std::vector<double> b;
  std::vector<double> d;
  double tau;   // for b alone
  double tauD;  // for b with the weights d
};

std::vector<double> uniformWeights(int n) {
  std::mt19937_64 generator(777);
  std::uniform_real_distribution<double> weight(0.5, 2.0);
  std::vector<double> d(static_cast<size_t>(n));
  for (double& v : d) v = weight(generator);
  return d;
}

// The weighted radius that keeps about `fraction` of the entries: the
// threshold is the ratio b_i/d_i of that rank, and the radius the weighted
// sum of what lies above it.
double weightedRadiusKeeping(const std::vector<double>& b, const std::vector<double>& d,
                             double fraction) {
  std::vector<double> ratios(b.size());
  for (size_t i = 0; i < b.size(); ++i) ratios[i] = b[i] / d[i];
  std::vector<double> sorted(ratios);
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  const size_t keep = std::max<size_t>(1, static_cast<size_t>(fraction * b.size()));
  const double theta = std::max(sorted[std::min(keep, sorted.size() - 1)], 0.0);
  double tau = 0;
  for (size_t i = 0; i < b.size(); ++i) tau += d[i] * std::max(b[i] - theta * d[i], 0.0);
  return tau;
}

Problem makeProblem(int n, int percent) {
  Problem problem{quillon::bench::normalVector(n), uniformWeights(n), 0.0, 0.0};
  for (double& v : problem.b) v = std::fabs(v);
  problem.tau = radiusKeeping(problem.b, percent / 100.0);
  problem.tauD = weightedRadiusKeeping(problem.b, problem.d, percent / 100.0);
  return problem;
}

void copyInto(const std::vector<double>& from, std::vector<double>& to) {
  std::memcpy(to.data(), from.data(), sizeof(double) * from.size());
}

// Time per element, printed with its unit (1.2ns).
void reportPerElement(benchmark::State& state, int n) {
  state.counters["per_element"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_projectI(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem problem = makeProblem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(problem.b.size());
  int nExtracted = 0;
  for (auto _ : state) {
    copyInto(problem.b, x);
    nExtracted = quillon::projectI(x.data(), problem.b.data(), problem.tau, n);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
  state.counters["nExtracted"] = nExtracted;
}

void BM_projectD(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem problem = makeProblem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(problem.b.size()), dWork(problem.d.size());
  int nExtracted = 0;
  for (auto _ : state) {
    copyInto(problem.b, x);
    copyInto(problem.d, dWork);
    nExtracted = quillon::projectD(x.data(), problem.b.data(), dWork.data(), problem.d.data(),
                                   problem.tauD, n);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
  state.counters["nExtracted"] = nExtracted;
}

void BM_sortProjectionPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem problem = makeProblem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(problem.b.size()), work(problem.b.size());
  for (auto _ : state) {
    quillon::bench::sortProjectionPeer(problem.b.data(), n, problem.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

// Condat's linear-time projection, on the same b and radius as projectI. Its
// result is held against the std::sort projection's first: a peer that
// projects wrongly is no yardstick.
void BM_condatPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem problem = makeProblem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(problem.b.size()), work(2 * problem.b.size());
  std::vector<double> sorted(problem.b.size());
  quillon::bench::condatPeer(problem.b.data(), n, problem.tau, x.data(), work.data());
  quillon::bench::sortProjectionPeer(problem.b.data(), n, problem.tau, sorted.data(), work.data());
  for (int i = 0; i < n; ++i) {
    if (std::fabs(x[i] - sorted[i]) > 1e-9 * (1.0 + std::fabs(sorted[i]))) {
      state.SkipWithError("Condat's projection disagrees with the std::sort projection");
      return;
    }
  }
  for (auto _ : state) {
    quillon::bench::condatPeer(problem.b.data(), n, problem.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void BM_copyPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> b = quillon::bench::normalVector(n);
  std::vector<double> x(b.size());
  for (auto _ : state) {
    quillon::bench::copyPeer(b.data(), n, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void sizesAndRadii(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "keepPercent"});
  for (int n : {1000, 100000, 1000000}) {
    for (int percent : {1, 10, 50}) b->Args({n, percent});
  }
}

}  // namespace

BENCHMARK(BM_projectI)->Apply(sizesAndRadii);
BENCHMARK(BM_projectD)->Apply(sizesAndRadii);
BENCHMARK(BM_sortProjectionPeer)->Apply(sizesAndRadii);
BENCHMARK(BM_condatPeer)->Apply(sizesAndRadii);
BENCHMARK(BM_copyPeer)->ArgName("n")->Arg(1000)->Arg(100000)->Arg(1000000);

BENCHMARK_MAIN();

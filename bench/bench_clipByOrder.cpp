// clipByOrder's kernel (the duplicate of b, then projectBySort) beside the
// std::sort projection and a plain copy, at n = 1e3, 1e5, 1e6.
//
// Two inputs, tau a tenth of the positive sum each time:
//   normal    standard normal entries. Their total over all values is near 0,
//             below tau, so clipByOrder takes its early copy and returns b;
//             the std::sort peer, which tests the positive sum, projects.
//   positive  the absolute values of the same entries: the total exceeds tau
//             and both sort.
//
// And the inputs on which a quicksort with the first value as pivot is
// quadratic, at n = 1e6 (BM_*Ordered, argument "input"): constant, ascending,
// descending, and sparse (5% entries |standard normal|, shuffled among zeros,
// as an iterate of an l1 method is), tau a tenth of the positive sum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstring>
#include <vector>

#include "projectionPeers.h"
#include "sortProjection.h"

namespace {

using quillon::bench::normalVector;

enum Input { NORMAL, POSITIVE };
enum OrderedInput { CONSTANT, ASCENDING, DESCENDING, SPARSE };

struct Problem {
  std::vector<double> b;
  double tau;
};

Problem makeProblem(int n, int input) {
  Problem problem{normalVector(n), 0.0};
  double positive = 0;
  for (double& v : problem.b) {
    if (input == POSITIVE) v = std::fabs(v);
    positive += std::max(v, 0.0);
  }
  problem.tau = 0.1 * positive;
  return problem;
}

Problem makeOrderedProblem(int n, int input) {
  Problem problem{std::vector<double>(static_cast<size_t>(n)), 0.0};
  std::vector<double> normal = normalVector(n);
  for (int i = 0; i < n; ++i) {
    double& v = problem.b[static_cast<size_t>(i)];
    if (input == CONSTANT) v = 1.0;
    else if (input == ASCENDING) v = i;
    else if (input == DESCENDING) v = n - i;
    else v = i % 20 == 0 ? std::fabs(normal[static_cast<size_t>(i)]) : 0.0;
  }
  if (input == SPARSE) {
    std::mt19937_64 generator(7);
    std::shuffle(problem.b.begin(), problem.b.end(), generator);
  }
  double positive = 0;
  for (double v : problem.b) positive += std::max(v, 0.0);
  problem.tau = 0.1 * positive;
  return problem;
}

// Time per element, printed with its unit (1.2ns).
void reportPerElement(benchmark::State& state, int n) {
  state.counters["per_element"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runProjectBySort(benchmark::State& state, const Problem& problem, int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (auto _ : state) {
    std::memcpy(x.data(), problem.b.data(), sizeof(double) * static_cast<size_t>(n));
    quillon::projectBySort(problem.b.data(), n, problem.tau, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void runStdSortPeer(benchmark::State& state, const Problem& problem, int n) {
  std::vector<double> x(static_cast<size_t>(n)), work(static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::bench::sortProjectionPeer(problem.b.data(), n, problem.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void BM_clipByOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runProjectBySort(state, makeProblem(n, static_cast<int>(state.range(1))), n);
}

void BM_stdSortPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runStdSortPeer(state, makeProblem(n, static_cast<int>(state.range(1))), n);
}

void BM_clipByOrderOrdered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runProjectBySort(state, makeOrderedProblem(n, static_cast<int>(state.range(1))), n);
}

void BM_stdSortPeerOrdered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runStdSortPeer(state, makeOrderedProblem(n, static_cast<int>(state.range(1))), n);
}

void BM_copyPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem problem = makeProblem(n, NORMAL);
  std::vector<double> x(static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::bench::copyPeer(problem.b.data(), n, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void orderedInputs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "input"});
  for (int input : {CONSTANT, ASCENDING, DESCENDING, SPARSE}) b->Args({1000000, input});
}

void sizesAndInputs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "positive"});
  for (int n : {1000, 100000, 1000000}) {
    for (int input : {NORMAL, POSITIVE}) b->Args({n, input});
  }
}

}  // namespace

BENCHMARK(BM_clipByOrder)->Apply(sizesAndInputs);
BENCHMARK(BM_stdSortPeer)->Apply(sizesAndInputs);
BENCHMARK(BM_clipByOrderOrdered)->Apply(orderedInputs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stdSortPeerOrdered)->Apply(orderedInputs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_copyPeer)->ArgName("n")->Arg(1000)->Arg(100000)->Arg(1000000);

BENCHMARK_MAIN();

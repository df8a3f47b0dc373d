// clipByPivot's kernel (projectByPivot: collect, pivot search, output pass)
// beside the std::sort projection, the linear-time peer and a plain copy, at
// n = 1e3, 1e5, 1e6, 1e7 of standard normal entries, with tau keeping about
// 1 %, 10 % and 50 % of them. The pivot search costs O(n) expected: its time
// per element should stay flat from 1e5 to 1e7, where the sort's grows.
#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

#include "condatPeer.h"
#include "pivotProjection.h"
#include "projectionPeers.h"

namespace {

struct Problem {
  std::vector<double> b;
  double tau;
};

// Built once per (n, percent): the radius takes a sort of b.
const Problem& problem(int n, int percent) {
  static std::map<std::pair<int, int>, Problem> problems;
  auto found = problems.find({n, percent});
  if (found == problems.end()) {
    Problem p{quillon::bench::normalVector(n), 0.0};
    p.tau = quillon::bench::radiusKeeping(p.b, percent / 100.0);
    found = problems.emplace(std::make_pair(n, percent), std::move(p)).first;
  }
  return found->second;
}

// Time per element, printed with its unit (1.2ns).
void reportPerElement(benchmark::State& state, int n) {
  state.counters["per_element"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_clipByPivot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem& p = problem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::projectByPivot(p.b.data(), n, p.tau, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void BM_sortProjectionPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem& p = problem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(static_cast<size_t>(n)), work(static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::bench::sortProjectionPeer(p.b.data(), n, p.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void BM_condatPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Problem& p = problem(n, static_cast<int>(state.range(1)));
  std::vector<double> x(static_cast<size_t>(n)), work(2 * static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::bench::condatPeer(p.b.data(), n, p.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void BM_copyPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> b = quillon::bench::normalVector(n);
  std::vector<double> x(static_cast<size_t>(n));
  for (auto _ : state) {
    quillon::bench::copyPeer(b.data(), n, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerElement(state, n);
}

void sizesAndRadii(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "keepPercent"});
  for (int n : {1000, 100000, 1000000, 10000000}) {
    for (int percent : {1, 10, 50}) b->Args({n, percent});
  }
}

}  // namespace

BENCHMARK(BM_clipByPivot)->Apply(sizesAndRadii);
BENCHMARK(BM_sortProjectionPeer)->Apply(sizesAndRadii);
BENCHMARK(BM_condatPeer)->Apply(sizesAndRadii);
BENCHMARK(BM_copyPeer)->ArgName("n")->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000);

BENCHMARK_MAIN();

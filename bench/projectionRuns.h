// The projection kernels and their peers as contenders of the bench rows, on
// one problem per (n, input, radius): b of n standard normal entries or their
// absolute values, and the radius tau that keeps about `percent` % of the
// entries nonzero. The peer of every row is Condat's projection in its
// published form (condatPeer.h); the floor is a copy of b. Each kernel is timed as its gateway runs
// it (with the copy of b that clipByOrder and clipByQueue make), each in time per element.
#ifndef QUILLON_BENCH_PROJECTIONRUNS_H
#define QUILLON_BENCH_PROJECTIONRUNS_H

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "condatPeer.h"
#include "pivotProjection.h"
#include "projectionPeers.h"
#include "queueProjection.h"
#include "rounds.h"
#include "sortProjection.h"

namespace quillon::bench {

struct Problem {
  const std::vector<double>* b;
  double tau;
  int n() const { return static_cast<int>(b->size()); }
};

// Built on first use, one vector per (n, input) and one radius per percent
// (the radius takes a sort of b).
inline const Problem& problem(int n, Input input, double percent) {
  static std::map<std::pair<int, Input>, std::vector<double>> inputs;
  static std::map<std::tuple<int, Input, double>, Problem> problems;
  auto found = problems.find({n, input, percent});
  if (found == problems.end()) {
    auto b = inputs.find({n, input});
    if (b == inputs.end())
      b = inputs.emplace(std::make_pair(n, input), inputVector(n, input)).first;
    const double tau = radiusKeeping(b->second, percent / 100.0);
    found = problems.emplace(std::make_tuple(n, input, percent), Problem{&b->second, tau}).first;
  }
  return found->second;
}

// Runs `project(b, n, tau, x, work)` on the problem, per element of b.
template <typename Project>
void timeProjection(benchmark::State& state, const Problem& p, size_t workSize, Project project) {
  std::vector<double> x(p.b->size()), work(workSize);
  for (auto _ : state) {
    project(p.b->data(), p.n(), p.tau, x.data(), work.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerUnit(state, p.n());
}

inline void runPivot(benchmark::State& state, const Problem& p) {
  timeProjection(state, p, 0, [](const double* b, int n, double tau, double* x, double*) {
    projectByPivot(b, n, tau, x);
  });
}

// clipByQueue without weights: x starts as the copy of b.
inline void runQueue(benchmark::State& state, const Problem& p) {
  timeProjection(state, p, 0, [](const double* b, int n, double tau, double* x, double*) {
    std::memcpy(x, b, sizeof(double) * static_cast<size_t>(n));
    projectByQueue(x, b, tau, n);
  });
}

// clipByOrder: x starts as the copy of b.
inline void runOrder(benchmark::State& state, const Problem& p) {
  timeProjection(state, p, 0, [](const double* b, int n, double tau, double* x, double*) {
    std::memcpy(x, b, sizeof(double) * static_cast<size_t>(n));
    projectBySort(b, n, tau, x);
  });
}

// A peer that projects wrongly is no yardstick: Condat's projection is held
// against the std::sort projection once per problem before it is timed.
inline bool condatAgrees(const Problem& p) {
  static std::map<const Problem*, bool> checked;
  auto found = checked.find(&p);
  if (found != checked.end()) return found->second;
  std::vector<double> x(p.b->size()), sorted(p.b->size()), work(p.b->size());
  condatPeer(p.b->data(), p.n(), p.tau, x.data());
  sortProjectionPeer(p.b->data(), p.n(), p.tau, sorted.data(), work.data());
  bool agrees = true;
  for (size_t i = 0; i < x.size(); ++i) {
    agrees = agrees && std::fabs(x[i] - sorted[i]) <= 1e-9 * (1.0 + std::fabs(sorted[i]));
  }
  return checked[&p] = agrees;
}

inline void runCondat(benchmark::State& state, const Problem& p) {
  if (!condatAgrees(p)) {
    state.SkipWithError("Condat's projection disagrees with the std::sort projection");
    return;
  }
  timeProjection(state, p, 0, [](const double* b, int n, double tau, double* x, double*) {
    condatPeer(b, n, tau, x);
  });
}

inline void runSortPeer(benchmark::State& state, const Problem& p) {
  timeProjection(state, p, p.b->size(), sortProjectionPeer);
}

inline void runCopy(benchmark::State& state, const Problem& p) {
  timeProjection(state, p, 0,
                 [](const double* b, int n, double, double* x, double*) { copyPeer(b, n, x); });
}

using ProblemRun = void (*)(benchmark::State&, const Problem&);

inline Contender projectionContender(const std::string& name, ProblemRun run, int n, Input input,
                                     double percent) {
  return {name, [=](benchmark::State& state) { run(state, problem(n, input, percent)); }};
}

// The name of the peer in the rows and tables.
constexpr const char* kCondat = "Condat (published)";

// "0.1", "1", "10": the percent kept, as the row ids write it.
inline std::string percentText(double percent) {
  std::string text = std::to_string(percent);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// The row of one problem: the named kernels, then Condat's projection, the
// std::sort projection unless left out (a full sort is slow at n = 1e7), and
// memcpy, the floor.
inline Row projectionRow(const std::string& id,
                         const std::vector<std::pair<std::string, ProblemRun>>& kernels, int n,
                         Input input, double percent, bool withSort = true) {
  Row row{id, {}};
  for (const auto& kernel : kernels) {
    row.contenders.push_back(projectionContender(kernel.first, kernel.second, n, input, percent));
  }
  row.contenders.push_back(projectionContender(kCondat, runCondat, n, input, percent));
  if (withSort) {
    row.contenders.push_back(projectionContender("std::sort", runSortPeer, n, input, percent));
  }
  row.contenders.push_back(projectionContender("memcpy", runCopy, n, input, percent));
  return row;
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_PROJECTIONRUNS_H

// clipByQueue's kernels projectByQueue and projectByQueueWeighted (each with the copies of b and
// d that the gateway makes) beside Condat's projection in its published form,
// the std::sort projection and a plain copy at n = 1e6, with radii that keep
// about 0.1 %, 1 %, 10 % and 50 % of the entries nonzero.
//
// b holds the absolute values of standard normal entries, so that every
// entry is a candidate and the heap holds all of them. projectByQueueWeighted
// runs on the same b with weights uniform on [0.5, 2] and its own radius,
// which keeps as many entries.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

const int kSize = 1000000;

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
  std::sort(ratios.begin(), ratios.end(), std::greater<double>());
  const size_t keep = std::max<size_t>(1, static_cast<size_t>(fraction * b.size()));
  const double theta = std::max(ratios[std::min(keep, ratios.size() - 1)], 0.0);
  double tau = 0;
  for (size_t i = 0; i < b.size(); ++i) tau += d[i] * std::max(b[i] - theta * d[i], 0.0);
  return tau;
}

void runWeighted(benchmark::State& state, double percent) {
  const Problem& p = problem(kSize, MAGNITUDES, percent);
  const std::vector<double> d = uniformWeights(kSize);
  const double tauD = weightedRadiusKeeping(*p.b, d, percent / 100.0);
  std::vector<double> x(p.b->size()), dWork(d.size());
  for (auto _ : state) {
    std::memcpy(x.data(), p.b->data(), sizeof(double) * x.size());
    std::memcpy(dWork.data(), d.data(), sizeof(double) * d.size());
    quillon::projectByQueueWeighted(x.data(), p.b->data(), dWork.data(), d.data(), tauD, kSize);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  reportPerUnit(state, kSize);
}

std::vector<Row> rows() {
  std::vector<Row> rows;
  for (double percent : {0.1, 1.0, 10.0, 50.0}) {
    Row row = projectionRow("clipByQueue/abs(normal)/n=1e6/keep=" + percentText(percent),
                            {{"projectByQueue", runQueue}}, kSize, MAGNITUDES, percent, true);
    row.contenders.insert(
        row.contenders.begin() + 1,
        {"projectByQueueWeighted", [=](benchmark::State& state) { runWeighted(state, percent); }});
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

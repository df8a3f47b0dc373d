// The edge-feature kernel on a 32 x 32 grid, 100 instances, 10 node features,
// beside a plain copy of as many doubles as the result holds (the memory
// limit of any kernel that writes that result). Time per result entry.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "linkCovariates.h"
#include "rounds.h"

namespace {

const int kSide = 32;
const int kInstances = 100;
const int kNodeFeatures = 10;

struct Problem {
  int nEdges = 0;
  std::vector<double> nodeFeatures;
  std::vector<int> edgeEnds;  // 0-based, as the gateway hands them over
  size_t resultSize() const {
    return static_cast<size_t>(kInstances) * 2 * kNodeFeatures * static_cast<size_t>(nEdges);
  }
};

Problem grid() {
  Problem p;
  std::vector<int> first, second;
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      const int n = c + kSide * r;
      if (c + 1 < kSide) first.push_back(n), second.push_back(n + 1);
      if (r + 1 < kSide) first.push_back(n), second.push_back(n + kSide);
    }
  }
  p.nEdges = static_cast<int>(first.size());
  p.edgeEnds = first;
  p.edgeEnds.insert(p.edgeEnds.end(), second.begin(), second.end());
  p.nodeFeatures.resize(static_cast<size_t>(kInstances) * kNodeFeatures * kSide * kSide);
  std::mt19937_64 generator(4);
  std::uniform_real_distribution<double> feature(-1.0, 1.0);
  for (double& v : p.nodeFeatures) v = feature(generator);
  return p;
}

void reportPerEntry(benchmark::State& state, size_t entries) {
  quillon::bench::reportPerUnit(state, static_cast<double>(entries));
}

void runKernel(benchmark::State& state, const Problem& p) {
  std::vector<double> edgeFeatures(p.resultSize());
  for (auto _ : state) {
    quillon::linkCovariates(p.nodeFeatures.data(), p.edgeEnds.data(), kInstances, kNodeFeatures,
                            p.nEdges, edgeFeatures.data());
    benchmark::DoNotOptimize(edgeFeatures.data());
    benchmark::ClobberMemory();
  }
  reportPerEntry(state, p.resultSize());
}

// A copy of the result's size, from a source as large.
void runResultCopy(benchmark::State& state, const Problem& p) {
  const std::vector<double> source(p.resultSize(), 1.0);
  std::vector<double> edgeFeatures(p.resultSize());
  for (auto _ : state) {
    std::memcpy(edgeFeatures.data(), source.data(), sizeof(double) * source.size());
    benchmark::DoNotOptimize(edgeFeatures.data());
    benchmark::ClobberMemory();
  }
  reportPerEntry(state, p.resultSize());
}

std::vector<quillon::bench::Row> rows() {
  const auto p = std::make_shared<const Problem>(grid());
  return {{"linkCovariates/32x32/100-instances/10-features",
           {{"linkCovariates", [=](benchmark::State& s) { runKernel(s, *p); }},
            {"result-size copy", [=](benchmark::State& s) { runResultCopy(s, *p); }}}}};
}

}  // namespace

int main(int argc, char** argv) { return quillon::bench::runMain(argc, argv, rows()); }

// The edge-feature kernel on a 32 x 32 grid, 100 instances, 10 node features,
// beside a plain copy of as many doubles as the result holds (the memory
// limit of any kernel that writes that result) and the gateway's 0-based
// copy of edgeEnds. Time per result entry. A second row with one instance
// and one feature, where the result is smallest beside edgeEnds, shows the
// copy at its largest share of a call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "indexCopies.h"
#include "linkCovariates.h"
#include "rounds.h"

namespace {

const int kSide = 32;

struct Problem {
  int nInstances = 0, nNodeFeatures = 0, nEdges = 0;
  std::vector<double> nodeFeatures;
  std::vector<int> edgeEnds;  // 0-based, as the gateway hands them over
  size_t resultSize() const {
    return static_cast<size_t>(nInstances) * 2 * nNodeFeatures * static_cast<size_t>(nEdges);
  }
};

Problem grid(int nInstances, int nNodeFeatures) {
  Problem p;
  p.nInstances = nInstances;
  p.nNodeFeatures = nNodeFeatures;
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
  p.nodeFeatures.resize(static_cast<size_t>(nInstances) * nNodeFeatures * kSide * kSide);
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
    quillon::linkCovariates(p.nodeFeatures.data(), p.edgeEnds.data(), p.nInstances, p.nNodeFeatures,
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
  std::vector<quillon::bench::Row> rows;
  const int shapes[][2] = {{100, 10}, {1, 1}};
  for (const auto& shape : shapes) {
    const auto p = std::make_shared<const Problem>(grid(shape[0], shape[1]));
    const auto ends = std::make_shared<const std::vector<std::vector<int>>>(
        std::vector<std::vector<int>>{quillon::bench::oneBased(p->edgeEnds)});
    const std::string id = "linkCovariates/32x32/" + std::to_string(shape[0]) + "-instances/" +
                           std::to_string(shape[1]) + "-features";
    rows.push_back({id,
                    {{"linkCovariates", [=](benchmark::State& s) { runKernel(s, *p); }},
                     {"result-size copy", [=](benchmark::State& s) { runResultCopy(s, *p); }},
                     {"index copy", [=](benchmark::State& s) {
                        quillon::bench::runIndexCopies(s, *ends,
                                                       static_cast<double>(p->resultSize()));
                      }}}});
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return quillon::bench::runMain(argc, argv, rows()); }

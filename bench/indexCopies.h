// What a graph gateway adds to a call for the caller's index arrays, which
// it only reads: one zero-filled block (as the host's allocator gives it),
// the 0-based copies the kernel reads written into it, and its release.
// Held beside the kernel of the same call, its time per unit of the kernel's
// work is the share of a call that the copies cost.
#ifndef QUILLON_BENCH_INDEXCOPIES_H
#define QUILLON_BENCH_INDEXCOPIES_H

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphIndex.h"
#include "rounds.h"

namespace quillon::bench {

// The arrays 1-based, as a caller writes them, from 0-based ones.
inline std::vector<int> oneBased(std::vector<int> zeroBased) {
  for (int& v : zeroBased) ++v;
  return zeroBased;
}

// Copies every array of `arrays` (1-based) per iteration; reports per
// `units`, the kernel's unit of work in one call.
inline void runIndexCopies(benchmark::State& state, const std::vector<std::vector<int>>& arrays,
                           double units) {
  size_t total = 0;
  for (const std::vector<int>& a : arrays) total += a.size();
  for (auto _ : state) {
    int* block = static_cast<int*>(std::calloc(total > 0 ? total : 1, sizeof(int)));
    int* next = block;
    for (const std::vector<int>& a : arrays) {
      copyZeroBased(a.data(), a.size(), next);
      next += a.size();
    }
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
    std::free(block);
  }
  reportPerUnit(state, units);
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_INDEXCOPIES_H

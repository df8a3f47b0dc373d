// How every bench program runs: its workloads are rows, each row a kernel and
// the peers it is held against (the contenders), each contender a Google
// Benchmark function that reports its time per unit of work (element, node
// update, term) with reportPerUnit.
//
//   bench_X                      each contender of each row once, on the console
//   bench_X --rounds=R           the suite's mode: a warm-up round and then R
//                                rounds, each running every row, the contenders of
//                                a row one after another (forward in even rounds,
//                                backward in odd ones), and one CSV line per
//                                measurement on stdout: row,contender,round,
//                                ns_per_unit (round 0 is the warm-up), names
//                                quoted; one progress line per row and round on
//                                stderr
//
// Google Benchmark's own flags apply to both (--benchmark_min_time, and
// --benchmark_filter in the first mode). Alternating the contenders within
// seconds of each other is what makes their ratio, round by round, hold on a
// shared machine whose load drifts: both sides of a ratio see the same load.
#ifndef QUILLON_BENCH_ROUNDS_H
#define QUILLON_BENCH_ROUNDS_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillon::bench {

struct Contender {
  std::string name;
  std::function<void(benchmark::State&)> run;
};

struct Row {
  std::string id;  // workload words joined by '/', no spaces
  std::vector<Contender> contenders;
};

// Time per unit of work: `units` units per iteration, in seconds per unit.
inline void reportPerUnit(benchmark::State& state, double units) {
  state.counters["seconds_per_unit"] = benchmark::Counter(
      units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

namespace detail {

struct Measurement {
  const Row* row;
  const Contender* contender;
  int round;
  bool lastOfRow;  // the row's last contender in its round
};

// Writes one CSV line per run and a progress line when a row's last run is in.
class RoundsReporter : public benchmark::BenchmarkReporter {
 public:
  RoundsReporter(std::map<std::string, Measurement> byName, int nRows, int nRounds)
      : byName_(std::move(byName)), nRows_(nRows), nRounds_(nRounds) {}

  bool ReportContext(const Context&) override {
    std::printf("row,contender,round,ns_per_unit\n");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto found = byName_.find(run.benchmark_name());
      if (found == byName_.end()) continue;
      const Measurement& m = found->second;
      if (run.error_occurred) {
        std::fprintf(stderr, "%s %s: %s\n", m.row->id.c_str(), m.contender->name.c_str(),
                     run.error_message.c_str());
        failed_ = true;
        continue;
      }
      const auto counter = run.counters.find("seconds_per_unit");
      if (counter == run.counters.end()) {
        std::fprintf(stderr, "%s %s: no time per unit\n", m.row->id.c_str(),
                     m.contender->name.c_str());
        failed_ = true;
        continue;
      }
      // Names are quoted: a contender's name may hold a comma.
      std::printf("\"%s\",\"%s\",%d,%.6g\n", m.row->id.c_str(), m.contender->name.c_str(), m.round,
                  1e9 * counter->second.value);
      std::fflush(stdout);
      if (m.lastOfRow) {
        std::fprintf(stderr, "  [round %d of %d, row %d of %d] %s\n", m.round, nRounds_,
                     rowsDone_ % nRows_ + 1, nRows_, m.row->id.c_str());
        ++rowsDone_;
      }
    }
  }

  bool failed() const { return failed_; }

 private:
  std::map<std::string, Measurement> byName_;
  int nRows_;
  int nRounds_;
  int rowsDone_ = 0;
  bool failed_ = false;
};

// Removes --rounds=R from the arguments; 0 when it is not there.
inline int takeRounds(int* argc, char** argv) {
  int rounds = 0;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return rounds;
}

}  // namespace detail

inline int runMain(int argc, char** argv, const std::vector<Row>& rows) {
  const int rounds = detail::takeRounds(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (rounds <= 0) {
    for (const Row& row : rows) {
      for (const Contender& c : row.contenders) {
        benchmark::RegisterBenchmark((row.id + "/" + c.name).c_str(), c.run);
      }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  // Google Benchmark runs what is registered in the order of registration:
  // round by round, every row in each round, so that the rounds of a row are
  // spread over the whole run and a slow spell of the machine meets a few
  // rounds of every row rather than all rounds of one.
  std::map<std::string, detail::Measurement> byName;
  for (int round = 0; round <= rounds; ++round) {
    for (const Row& row : rows) {
      const size_t k = row.contenders.size();
      for (size_t j = 0; j < k; ++j) {
        const Contender& c = row.contenders[round % 2 == 0 ? j : k - 1 - j];
        const std::string name = "round" + std::to_string(round) + "/" + row.id + "/" + c.name;
        benchmark::RegisterBenchmark(name.c_str(), c.run);
        byName[name] = {&row, &c, round, j + 1 == k};
      }
    }
  }
  detail::RoundsReporter reporter(std::move(byName), static_cast<int>(rows.size()), rounds);
  benchmark::RunSpecifiedBenchmarks(&reporter, "^round[0-9]+/");
  benchmark::Shutdown();
  return reporter.failed() ? 1 : 0;
}

}  // namespace quillon::bench

#endif  // QUILLON_BENCH_ROUNDS_H

// The three projections beside their peers at n = 1e4 to 1e7 on one input,
// the absolute values of standard normal entries (so that every kernel
// searches) with tau keeping about 10 % of them: the data of the suite's plot
// of time per element against n.
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

std::vector<Row> rows() {
  std::vector<Row> rows;
  const std::vector<std::pair<int, std::string>> sizes = {
      {10000, "1e4"}, {100000, "1e5"}, {1000000, "1e6"}, {10000000, "1e7"}};
  for (const auto& size : sizes) {
    rows.push_back(projectionRow(
        "scaling/abs(normal)/n=" + size.second + "/keep=10",
        {{"clipByPivot", runPivot}, {"clipByQueue", runQueue}, {"clipByOrder", runOrder}},
        size.first, MAGNITUDES, 10));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

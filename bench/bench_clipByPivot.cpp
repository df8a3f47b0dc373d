// clipByPivot's kernel (projectByPivot: collect, pivot search, output pass)
// beside Condat's linear-time projection, the std::sort projection and a
// plain copy at n = 1e6, on standard normal entries and on their absolute
// values, with tau keeping about 1 %, 10 % and 50 % of the entries. The pivot
// search costs O(n) expected: its time per element should stay flat from 1e5
// to 1e7, where the sort's grows, so each radius and input also has a row with
// the kernel at n = 1e7 beside itself at n = 1e5.
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

std::vector<Row> rows() {
  std::vector<Row> rows;
  for (Input input : {SIGNED, MAGNITUDES}) {
    const std::string in = inputName(input);
    for (int percent : {1, 10, 50}) {
      rows.push_back(projectionRow("clipByPivot/" + in + "/n=1e6/keep=" + std::to_string(percent),
                                   {{"clipByPivot", runPivot}}, 1000000, input, percent));
    }
    for (int percent : {1, 10, 50}) {
      rows.push_back({"clipByPivot/" + in + "/n=1e7-vs-1e5/keep=" + std::to_string(percent),
                      {projectionContender("n=1e7", runPivot, 10000000, input, percent),
                       projectionContender("n=1e5", runPivot, 100000, input, percent)}});
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

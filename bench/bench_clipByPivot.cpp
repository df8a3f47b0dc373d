// clipByPivot's kernel (projectByPivot: the filter, the pivot search, the
// output pass) beside Condat's projection in its published form and a plain
// copy of b, at n = 1e5, 1e6 and 1e7, on standard normal entries and on
// their absolute values, with tau keeping about 0.1 %, 1 %, 10 % and 50 % of
// the entries. Time per element: a linear-time search stays flat in n.
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

std::vector<Row> rows() {
  std::vector<Row> rows;
  for (int n : {100000, 1000000, 10000000}) {
    const std::string size = n == 100000 ? "1e5" : n == 1000000 ? "1e6" : "1e7";
    for (Input input : {SIGNED, MAGNITUDES}) {
      for (double percent : {0.1, 1.0, 10.0, 50.0}) {
        rows.push_back(projectionRow("clipByPivot/" + std::string(inputName(input)) + "/n=" + size +
                                         "/keep=" + percentText(percent),
                                     {{"clipByPivot", runPivot}}, n, input, percent, false));
      }
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

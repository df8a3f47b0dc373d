// clipByOrder's kernel (the duplicate of b, then projectBySort) beside the
// std::sort projection and a plain copy at n = 1e6, tau keeping about 10 % of
// the entries:
//   normal       standard normal entries. Their total over all values is near
//                0, below tau, so clipByOrder takes its early copy and returns
//                b; the std::sort peer, which tests the positive sum, projects.
//   abs(normal)  the absolute values of the same entries: the total exceeds
//                tau and both sort.
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

std::vector<Row> rows() {
  std::vector<Row> rows;
  for (Input input : {SIGNED, MAGNITUDES}) {
    Row row = projectionRow(std::string("clipByOrder/") + inputName(input) + "/n=1e6/keep=10",
                            {{"clipByOrder", runOrder}}, 1000000, input, 10);
    row.contenders.erase(row.contenders.begin() + 1);  // no linear-time peer for a sort
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

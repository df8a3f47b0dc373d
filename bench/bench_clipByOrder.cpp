// clipByOrder's kernel (the duplicate of b, then projectBySort) beside
// Condat's projection in its published form, the std::sort projection and a
// plain copy at n = 1e6, tau keeping about 0.1 % and 1 % of the absolute
// values of standard normal entries, and about 10 % of the entries:
//   normal       standard normal entries, signed: both compare tau with the
//                sum of the positive entries, and both sort.
//   abs(normal)  the absolute values of the same entries: both sort.
// And, at n = 1e6, the inputs on which a quicksort with the first value as
// pivot is quadratic, tau a tenth of the positive sum: constant, ascending,
// descending, and sparse (5 % entries |standard normal| shuffled among zeros,
// as an iterate of an l1 method is).
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "projectionRuns.h"

namespace {

using namespace quillon::bench;

enum OrderedInput { CONSTANT, ASCENDING, DESCENDING, SPARSE };
const char* const kOrderedNames[] = {"constant", "ascending", "descending", "sparse"};

std::vector<double> orderedVector(int n, OrderedInput input) {
  std::vector<double> b(static_cast<size_t>(n));
  const std::vector<double> normal = normalVector(n);
  for (int i = 0; i < n; ++i) {
    double& v = b[static_cast<size_t>(i)];
    if (input == CONSTANT)
      v = 1.0;
    else if (input == ASCENDING)
      v = i;
    else if (input == DESCENDING)
      v = n - i;
    else
      v = i % 20 == 0 ? std::fabs(normal[static_cast<size_t>(i)]) : 0.0;
  }
  if (input == SPARSE) {
    std::mt19937_64 generator(7);
    std::shuffle(b.begin(), b.end(), generator);
  }
  return b;
}

// Built on first use and kept, as the rows' problems are.
const Problem& orderedProblem(int n, OrderedInput input) {
  static std::map<OrderedInput, std::vector<double>> inputs;
  static std::map<OrderedInput, Problem> problems;
  auto found = problems.find(input);
  if (found == problems.end()) {
    const std::vector<double>& b = inputs[input] = orderedVector(n, input);
    double positive = 0;
    for (double v : b) positive += std::max(v, 0.0);
    found = problems.emplace(input, Problem{&b, 0.1 * positive}).first;
  }
  return found->second;
}

Row orderedRow(OrderedInput input) {
  const int n = 1000000;
  Row row{std::string("clipByOrder/") + kOrderedNames[input] + "/n=1e6", {}};
  for (auto contender :
       {std::make_pair("clipByOrder", runOrder), std::make_pair("std::sort", runSortPeer)}) {
    const ProblemRun run = contender.second;
    row.contenders.push_back(
        {contender.first, [=](benchmark::State& state) { run(state, orderedProblem(n, input)); }});
  }
  return row;
}

std::vector<Row> rows() {
  std::vector<Row> rows;
  // Against the published linear-time projection where few entries survive
  // the filter, against the std::sort projection where the sort is the work.
  for (double percent : {0.1, 1.0}) {
    rows.push_back(projectionRow("clipByOrder/abs(normal)/n=1e6/keep=" + percentText(percent),
                                 {{"clipByOrder", runOrder}}, 1000000, MAGNITUDES, percent));
  }
  for (Input input : {SIGNED, MAGNITUDES}) {
    rows.push_back(projectionRow(std::string("clipByOrder/") + inputName(input) + "/n=1e6/keep=10",
                                 {{"clipByOrder", runOrder}}, 1000000, input, 10));
  }
  for (OrderedInput input : {CONSTANT, ASCENDING, DESCENDING, SPARSE}) {
    rows.push_back(orderedRow(input));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, rows()); }

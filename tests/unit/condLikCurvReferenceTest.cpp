// The pseudo-likelihood kernel against the plain form of its loops, kept here
// as it was before the prefetching and specialised loops: the same objective,
// gradients, curvature and work buffers, bit for bit, on random graphs
// (multiple edges, self loops, nodes without edges, shuffled edge groups)
// with several instances, tied and untied, with and without the curvature,
// accumulating onto entry values, with zeros of both signs, infinite and NaN
// features and zero potentials among the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "condLikCurv.h"

namespace quillon {
namespace {

// --- the reference: the plain loops ----------------------------------------

// The graph and the counts of one call, and the layout of the parameters.
// Offsets are size_t: the products are formed before the sums, and every
// offset lies inside an array whose size the caller has checked.
struct Model {
  const int* labels;
  const int* edgeEnds;
  const int* nodeEdgeStart;
  const int* nodeEdgeList;
  size_t nInstances;
  size_t nNodeFeatures;
  size_t nEdgeFeatures;
  int nEdges;
  bool tied;
  size_t nodeParams;
  size_t edgeParams;
};

// Where the parameters of node n and edge e start in the gradients and in the
// rows and columns of the curvature blocks.
size_t nodeParamBase(const Model& m, int n) {
  return m.tied ? 0 : m.nNodeFeatures * static_cast<size_t>(n);
}

size_t edgeParamBase(const Model& m, int e) {
  return m.tied ? 0 : m.nEdgeFeatures * static_cast<size_t>(e);
}

int labelOf(const Model& m, size_t i, int node) {
  return m.labels[i + m.nInstances * static_cast<size_t>(node)];
}

// The neighbour rule: node n is the edge's first end when it equals that
// end, and is otherwise taken as its second end.
bool isFirstEnd(const Model& m, int e, int n) { return m.edgeEnds[e] == n; }

int neighbourLabel(const Model& m, size_t i, int e, int n) {
  const int neighbour = isFirstEnd(m, e, n) ? m.edgeEnds[m.nEdges + e] : m.edgeEnds[e];
  return labelOf(m, i, neighbour);
}

// Edge feature k of edge e in instance i.
double edgeFeature(const Model& m, const double* edgeFeatures, size_t i, size_t k, int e) {
  return edgeFeatures[i + m.nInstances * (k + m.nEdgeFeatures * static_cast<size_t>(e))];
}

// condPot[s] = nodePot(n, s) times, for every edge of n, the edge potential
// with n in state s and its neighbour in its observed state.
void conditionalPotentials(const Model& m, const double* instanceNodePot,
                           const double* instanceEdgePot, size_t nNodes, size_t i, int n,
                           double* condPot) {
  condPot[0] = instanceNodePot[static_cast<size_t>(n)];
  condPot[1] = instanceNodePot[static_cast<size_t>(n) + nNodes];
  for (int j = m.nodeEdgeStart[n]; j < m.nodeEdgeStart[n + 1]; ++j) {
    const int e = m.nodeEdgeList[j];
    const double* pot = instanceEdgePot + 4 * static_cast<size_t>(e);  // (s1, s2) at s1 + 2*s2
    if (isFirstEnd(m, e, n)) {
      const int yb = labelOf(m, i, m.edgeEnds[m.nEdges + e]);
      condPot[0] = condPot[0] * pot[0 + 2 * yb];
      condPot[1] = condPot[1] * pot[1 + 2 * yb];
    } else {
      const int ya = labelOf(m, i, m.edgeEnds[e]);
      condPot[0] = condPot[0] * pot[ya + 2 * 0];
      condPot[1] = condPot[1] * pot[ya + 2 * 1];
    }
  }
}

// x(f) = x[stride*f] are the node's features in this instance.
void addNodeGradient(const Model& m, const double* x, int n, int y, double p0, double* nodeGrad) {
  const double r = (y == 0 ? 1.0 : 0.0) - p0;
  double* grad = nodeGrad + nodeParamBase(m, n);
  for (size_t f = 0; f < m.nNodeFeatures; ++f) {
    grad[f] = grad[f] - r * x[m.nInstances * f];
  }
}

void addEdgeGradient(const Model& m, const double* edgeFeatures, size_t i, int n,
                     const double* condPot, double* edgeGrad) {
  for (int j = m.nodeEdgeStart[n]; j < m.nodeEdgeStart[n + 1]; ++j) {
    const int e = m.nodeEdgeList[j];
    const double sameLabel =
        labelOf(m, i, m.edgeEnds[e]) == labelOf(m, i, m.edgeEnds[m.nEdges + e]) ? 1.0 : 0.0;
    // The probability that n takes its neighbour's label; a label past the
    // two states has probability 0.
    const int l = neighbourLabel(m, i, e, n);
    const double q = l == 0 ? condPot[0] : (l == 1 ? condPot[1] : 0.0);
    double* grad = edgeGrad + edgeParamBase(m, e);
    for (size_t k = 0; k < m.nEdgeFeatures; ++k) {
      grad[k] = grad[k] - (sameLabel - q) * edgeFeature(m, edgeFeatures, i, k, e);
    }
  }
}

// The curvature of one node term is w times the outer product of the
// difference between the statistics of its two states: the node's features,
// and each edge's features signed by the neighbour's label.
void addNodeNodeCurv(const Model& m, const double* x, int n, double w, double* nodeNodeCurv) {
  const size_t base = nodeParamBase(m, n);
  for (size_t f1 = 0; f1 < m.nNodeFeatures; ++f1) {
    for (size_t f2 = 0; f2 < m.nNodeFeatures; ++f2) {
      nodeNodeCurv[(base + f1) + m.nodeParams * (base + f2)] +=
          w * x[m.nInstances * f1] * x[m.nInstances * f2];
    }
  }
}

// Tied: the signed edge statistics of all the node's edges meet in one
// vector, edgeStatDiff, whose outer products are then added.
void addTiedEdgeCurv(const Model& m, const double* x, const double* edgeFeatures, size_t i, int n,
                     double w, double* edgeEdgeCurv, double* edgeNodeCurv, double* edgeStatDiff) {
  const size_t nk = m.nEdgeFeatures;
  for (size_t k = 0; k < nk; ++k) edgeStatDiff[k] = 0.0;
  for (int j = m.nodeEdgeStart[n]; j < m.nodeEdgeStart[n + 1]; ++j) {
    const int e = m.nodeEdgeList[j];
    const bool positive = neighbourLabel(m, i, e, n) == 0;
    for (size_t k = 0; k < nk; ++k) {
      const double z = edgeFeature(m, edgeFeatures, i, k, e);
      if (positive) {
        edgeStatDiff[k] += z;
      } else {
        edgeStatDiff[k] -= z;
      }
    }
  }
  for (size_t k1 = 0; k1 < nk; ++k1) {
    for (size_t f = 0; f < m.nNodeFeatures; ++f) {
      edgeNodeCurv[k1 + nk * f] += w * edgeStatDiff[k1] * x[m.nInstances * f];
    }
    for (size_t k2 = 0; k2 < nk; ++k2) {
      edgeEdgeCurv[k1 + nk * k2] += w * edgeStatDiff[k1] * edgeStatDiff[k2];
    }
  }
}

// Untied: each term goes to its own edge's rows and columns, signed by
// whether the neighbours' labels are 0 (edge-node) or agree (edge-edge).
void addUntiedEdgeCurv(const Model& m, const double* x, const double* edgeFeatures, size_t i, int n,
                       double w, double* edgeEdgeCurv, double* edgeNodeCurv) {
  const size_t nodeBase = nodeParamBase(m, n);
  for (int j1 = m.nodeEdgeStart[n]; j1 < m.nodeEdgeStart[n + 1]; ++j1) {
    const int e1 = m.nodeEdgeList[j1];
    const int l1 = neighbourLabel(m, i, e1, n);
    const size_t row1 = edgeParamBase(m, e1);
    for (size_t k = 0; k < m.nEdgeFeatures; ++k) {
      for (size_t f = 0; f < m.nNodeFeatures; ++f) {
        const double t = w * edgeFeature(m, edgeFeatures, i, k, e1) * x[m.nInstances * f];
        double& entry = edgeNodeCurv[(row1 + k) + m.edgeParams * (nodeBase + f)];
        if (l1 == 0) {
          entry += t;
        } else {
          entry -= t;
        }
      }
    }
    for (int j2 = m.nodeEdgeStart[n]; j2 < m.nodeEdgeStart[n + 1]; ++j2) {
      const int e2 = m.nodeEdgeList[j2];
      const bool agree = l1 == neighbourLabel(m, i, e2, n);
      const size_t column2 = edgeParamBase(m, e2);
      for (size_t k1 = 0; k1 < m.nEdgeFeatures; ++k1) {
        for (size_t k2 = 0; k2 < m.nEdgeFeatures; ++k2) {
          const double t =
              w * edgeFeature(m, edgeFeatures, i, k1, e1) * edgeFeature(m, edgeFeatures, i, k2, e2);
          double& entry = edgeEdgeCurv[(row1 + k1) + m.edgeParams * (column2 + k2)];
          if (agree) {
            entry += t;
          } else {
            entry -= t;
          }
        }
      }
    }
  }
}

void referenceCondLikCurv(const double* nodeFeatures, const double* edgeFeatures,
                          const int* labels, const double* nodePot, const double* edgePot,
                          const int* edgeEnds, const int* nodeEdgeStart, const int* nodeEdgeList,
                          int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                          int nEdges, int tied, bool curvature, double* nodeGrad, double* edgeGrad,
                          double* nodeNodeCurv, double* edgeEdgeCurv, double* edgeNodeCurv,
                          double* objective, double* condPot, double* edgeStatDiff) {
  const size_t ni = nInstances > 0 ? static_cast<size_t>(nInstances) : 0;
  const size_t nn = nNodes > 0 ? static_cast<size_t>(nNodes) : 0;
  const size_t nf = nNodeFeatures > 0 ? static_cast<size_t>(nNodeFeatures) : 0;
  const size_t nk = nEdgeFeatures > 0 ? static_cast<size_t>(nEdgeFeatures) : 0;
  const size_t ne = nEdges > 0 ? static_cast<size_t>(nEdges) : 0;
  Model m;
  m.labels = labels;
  m.edgeEnds = edgeEnds;
  m.nodeEdgeStart = nodeEdgeStart;
  m.nodeEdgeList = nodeEdgeList;
  m.nInstances = ni;
  m.nNodeFeatures = nf;
  m.nEdgeFeatures = nk;
  m.nEdges = nEdges;
  m.tied = tied != 0;
  m.nodeParams = m.tied ? nf : nf * nn;
  m.edgeParams = m.tied ? nk : nk * ne;

  *objective = 0.0;
  for (size_t i = 0; i < ni; ++i) {
    const double* instanceNodePot = nodePot + nn * 2 * i;
    const double* instanceEdgePot = edgePot + 4 * ne * i;
    for (int n = 0; n < nNodes; ++n) {
      const int y = labelOf(m, i, n);
      conditionalPotentials(m, instanceNodePot, instanceEdgePot, nn, i, n, condPot);
      const double z = condPot[0] + condPot[1];
      *objective = (*objective - std::log(condPot[y])) + std::log(z);
      condPot[0] = condPot[0] / z;
      condPot[1] = condPot[1] / z;
      const double p0 = condPot[0];
      const double p1 = condPot[1];

      // x(f) at ni*f; without node features the array may have no data.
      const double* x = nf > 0 ? nodeFeatures + i + ni * nf * static_cast<size_t>(n) : nullptr;
      addNodeGradient(m, x, n, y, p0, nodeGrad);
      addEdgeGradient(m, edgeFeatures, i, n, condPot, edgeGrad);

      if (!curvature) continue;
      const double w = p0 * p1;
      addNodeNodeCurv(m, x, n, w, nodeNodeCurv);
      if (m.tied) {
        addTiedEdgeCurv(m, x, edgeFeatures, i, n, w, edgeEdgeCurv, edgeNodeCurv, edgeStatDiff);
      } else {
        addUntiedEdgeCurv(m, x, edgeFeatures, i, n, w, edgeEdgeCurv, edgeNodeCurv);
      }
    }
  }
}

// --- random problems --------------------------------------------------------

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The same bits, except that any two NaN values count as equal: which NaN an
// operation passes on when both operands are NaN is not fixed by the
// language, and the plain loops themselves give NaN of either sign for the
// same entry when built at different optimisation levels. Zeros of both
// signs and infinities are compared bit for bit.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof(double)) == 0 || (std::isnan(a) && std::isnan(b));
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t j = 0; j < a.size(); ++j) {
    if (!sameBits(a[j], b[j])) return false;
  }
  return true;
}

struct Problem {
  int nInstances = 0, nNodeFeatures = 0, nNodes = 0, nEdgeFeatures = 0, nEdges = 0;
  std::vector<double> nodeFeatures, edgeFeatures, nodePot, edgePot;
  std::vector<int> labels, edgeEnds, nodeEdgeStart, nodeEdgeList;
};

// Features mostly uniform, with special values when `special` is set.
double featureValue(std::mt19937& generator, bool special) {
  std::uniform_real_distribution<double> uniform(-2.0, 2.0);
  const unsigned kind = generator() % 40;
  if (special && kind == 0) return -0.0;
  if (special && kind == 1) return 0.0;
  if (special && kind == 2) return kNaN;
  if (special && kind == 3) return -kNaN;
  if (special && kind == 4) return generator() % 2 ? kInf : -kInf;
  return uniform(generator);
}

// Potentials positive, with zeros when `special` is set.
double potentialValue(std::mt19937& generator, bool special) {
  std::uniform_real_distribution<double> uniform(0.05, 3.0);
  if (special && generator() % 30 == 0) return 0.0;
  return uniform(generator);
}

// A random graph: `kind` 0 random edges with repeats and self loops, 1 a
// grid whose nodes' right and lower edges are numbered together, 2 random
// edges without self loops. Every edge is listed under both of its ends (a
// self loop once); with `shuffle` each group is in random order.
Problem randomProblem(std::mt19937& generator, int kind, bool special, bool shuffle) {
  Problem p;
  p.nInstances = 1 + static_cast<int>(generator() % 9);
  p.nNodeFeatures = static_cast<int>(generator() % 5);
  p.nEdgeFeatures = static_cast<int>(generator() % 6);
  std::vector<int> first, second;
  if (kind == 1) {
    const int rows = 1 + static_cast<int>(generator() % 5);
    const int columns = 1 + static_cast<int>(generator() % 5);
    p.nNodes = rows * columns;
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < columns; ++col) {
        const int n = col + columns * r;
        if (col + 1 < columns) first.push_back(n), second.push_back(n + 1);
        if (r + 1 < rows) first.push_back(n), second.push_back(n + columns);
      }
    }
  } else {
    p.nNodes = 1 + static_cast<int>(generator() % 12);
    const int nEdges = static_cast<int>(generator() % (2 * p.nNodes + 2));
    for (int e = 0; e < nEdges; ++e) {
      const int a = static_cast<int>(generator() % p.nNodes);
      int b = static_cast<int>(generator() % p.nNodes);
      if (kind == 2 && b == a) b = (a + 1) % p.nNodes;
      if (kind == 2 && b == a) continue;  // one node: no edge without a loop
      first.push_back(a);
      second.push_back(b);
    }
  }
  p.nEdges = static_cast<int>(first.size());
  p.edgeEnds = first;
  p.edgeEnds.insert(p.edgeEnds.end(), second.begin(), second.end());
  std::vector<std::vector<int>> groups(static_cast<size_t>(p.nNodes));
  for (int e = 0; e < p.nEdges; ++e) {
    groups[first[e]].push_back(e);
    if (second[e] != first[e]) groups[second[e]].push_back(e);
  }
  p.nodeEdgeStart.push_back(0);
  for (std::vector<int>& group : groups) {
    if (shuffle) std::shuffle(group.begin(), group.end(), generator);
    p.nodeEdgeList.insert(p.nodeEdgeList.end(), group.begin(), group.end());
    p.nodeEdgeStart.push_back(static_cast<int>(p.nodeEdgeList.size()));
  }

  const size_t ni = p.nInstances;
  p.labels.resize(ni * p.nNodes);
  for (int& y : p.labels) y = static_cast<int>(generator() % 2);
  p.nodeFeatures.resize(ni * p.nNodeFeatures * p.nNodes);
  p.edgeFeatures.resize(ni * p.nEdgeFeatures * p.nEdges);
  p.nodePot.resize(static_cast<size_t>(p.nNodes) * 2 * ni);
  p.edgePot.resize(static_cast<size_t>(4) * p.nEdges * ni);
  for (double& v : p.nodeFeatures) v = featureValue(generator, special);
  for (double& v : p.edgeFeatures) v = featureValue(generator, special);
  for (double& v : p.nodePot) v = potentialValue(generator, special);
  for (double& v : p.edgePot) v = potentialValue(generator, special);
  return p;
}

struct Outputs {
  double objective = 0;
  std::vector<double> nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv;
  std::vector<double> condPot, edgeStatDiff;
};

// Accumulators filled with the same random entry values for both kernels.
Outputs startingOutputs(const Problem& p, int tied, bool curvature, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  const size_t np = tied ? p.nNodeFeatures : static_cast<size_t>(p.nNodeFeatures) * p.nNodes;
  const size_t ep = tied ? p.nEdgeFeatures : static_cast<size_t>(p.nEdgeFeatures) * p.nEdges;
  Outputs o;
  o.objective = 123.0;  // set to 0 by the kernel
  auto fill = [&](std::vector<double>& v, size_t count) {
    v.resize(count);
    for (double& value : v) value = uniform(generator);
  };
  fill(o.nodeGrad, np);
  fill(o.edgeGrad, ep);
  if (curvature) {
    fill(o.nodeNodeCurv, np * np);
    fill(o.edgeEdgeCurv, ep * ep);
    fill(o.edgeNodeCurv, ep * np);
  }
  o.condPot = {-1.0, -2.0};
  o.edgeStatDiff.assign(std::max(p.nEdgeFeatures, 1), -3.0);
  return o;
}

using Kernel = void (*)(const double*, const double*, const int*, const double*, const double*,
                        const int*, const int*, const int*, int, int, int, int, int, int, bool,
                        double*, double*, double*, double*, double*, double*, double*, double*);

// A vector's data, or null for an empty one (the curvature skipped).
double* dataOrNull(std::vector<double>& v, bool use) { return use ? v.data() : nullptr; }

void runKernel(Kernel kernel, const Problem& p, int tied, bool curvature, Outputs& o) {
  kernel(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(), p.nodePot.data(),
         p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(), p.nodeEdgeList.data(),
         p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied, curvature,
         o.nodeGrad.data(), o.edgeGrad.data(), dataOrNull(o.nodeNodeCurv, curvature),
         dataOrNull(o.edgeEdgeCurv, curvature), dataOrNull(o.edgeNodeCurv, curvature),
         &o.objective, o.condPot.data(), o.edgeStatDiff.data());
}

void expectSameOutputs(const Problem& p, int tied, bool curvature, unsigned seed,
                       const char* what) {
  Outputs expected = startingOutputs(p, tied, curvature, seed);
  Outputs actual = startingOutputs(p, tied, curvature, seed);
  runKernel(referenceCondLikCurv, p, tied, curvature, expected);
  runKernel(condLikCurv, p, tied, curvature, actual);
  EXPECT_TRUE(sameBits(expected.objective, actual.objective)) << what;
  EXPECT_TRUE(sameBits(expected.nodeGrad, actual.nodeGrad)) << what;
  EXPECT_TRUE(sameBits(expected.edgeGrad, actual.edgeGrad)) << what;
  EXPECT_TRUE(sameBits(expected.nodeNodeCurv, actual.nodeNodeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.edgeEdgeCurv, actual.edgeEdgeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.edgeNodeCurv, actual.edgeNodeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.condPot, actual.condPot)) << what;
  EXPECT_TRUE(sameBits(expected.edgeStatDiff, actual.edgeStatDiff)) << what;
}

void compareOnRandomProblems(bool special, unsigned seed) {
  std::mt19937 generator(seed);
  for (int trial = 0; trial < 300; ++trial) {
    const Problem p = randomProblem(generator, trial % 3, special, trial % 2 == 1);
    for (int tied : {1, 0, -1}) {
      for (bool curvature : {true, false}) {
        const std::string what = "trial " + std::to_string(trial) + ", tied " +
                                 std::to_string(tied) + ", curvature " +
                                 std::to_string(curvature);
        expectSameOutputs(p, tied, curvature, generator(), what.c_str());
      }
    }
  }
}

TEST(CondLikCurvReference, SameBitsOnRandomGraphs) { compareOnRandomProblems(false, 21); }

TEST(CondLikCurvReference, SameBitsWithZerosInfinitiesAndNaN) {
  compareOnRandomProblems(true, 22);
}

// A larger grid with many instances: the lines requested ahead wrap from the
// last node of one instance to the first of the next.
TEST(CondLikCurvReference, SameBitsOnALargerGrid) {
  std::mt19937 generator(23);
  for (int trial = 0; trial < 4; ++trial) {
    Problem p;
    do {
      p = randomProblem(generator, 1, trial % 2 == 1, trial >= 2);
    } while (p.nNodes < 12);
    for (int tied : {1, 0}) {
      for (bool curvature : {true, false}) {
        expectSameOutputs(p, tied, curvature, generator(), "grid");
      }
    }
  }
}

// Counts of zero: no instances, no nodes, no features, no edges.
TEST(CondLikCurvReference, SameBitsWithEmptyCounts) {
  std::mt19937 generator(24);
  for (int trial = 0; trial < 40; ++trial) {
    Problem p = randomProblem(generator, trial % 3, false, false);
    if (trial % 4 == 0) {
      p.nInstances = 0;
      p.labels.clear(), p.nodeFeatures.clear(), p.edgeFeatures.clear();
      p.nodePot.clear(), p.edgePot.clear();
    }
    for (int tied : {1, 0}) {
      for (bool curvature : {true, false}) {
        expectSameOutputs(p, tied, curvature, generator(), "empty counts");
      }
    }
  }
}

}  // namespace
}  // namespace quillon

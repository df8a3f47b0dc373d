// The pseudo-likelihood kernel: worked examples with exact values, finite
// differences for the gradient and curvature, and, bit for bit, the plain
// form of its loops on random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "condLikCurv.h"
#include "condLikCurvInternal.h"
#include "nodeEdgeLists.h"
#include "sameBits.h"

namespace quillon {
namespace {

using internal::termWeightEntries;
using internal::termWeightInstances;
using internal::termWeightsPerInstance;

// The entry called with the arrays and counts one by one, in the order of
// the plain loops below: the records filled from them, the objective copied
// out.
void condLikCurvCall(const double* nodeFeatures, const double* edgeFeatures, const int* labels,
                     const double* nodePot, const double* edgePot, const int* edgeEnds,
                     const int* nodeEdgeStart, const int* nodeEdgeList, int nInstances,
                     int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges, int tied,
                     bool curvature, double* nodeGrad, double* edgeGrad, double* nodeNodeCurv,
                     double* edgeEdgeCurv, double* edgeNodeCurv, double* objective, double* condPot,
                     double* edgeStatDiff, double* termWeights = nullptr,
                     size_t termWeightRows = 0) {
  const condLik::Problem problem{
      nInstances,   nNodeFeatures, nNodes,       nEdgeFeatures, nEdges,  edgeEnds, nodeEdgeStart,
      nodeEdgeList, nodeFeatures,  edgeFeatures, labels,        nodePot, edgePot,  tied};
  condLik::Sums sums{*objective,   nodeGrad,     edgeGrad,    curvature,
                     nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv};
  condLikCurv(problem, sums, {condPot, edgeStatDiff, termWeights, termWeightRows});
  *objective = sums.objective;
}

// A two-state model on labelled instances, 0-based, in the kernel's layouts.
struct Problem {
  int nInstances = 0, nNodeFeatures = 0, nNodes = 0, nEdgeFeatures = 0, nEdges = 0;
  std::vector<double> nodeFeatures, edgeFeatures, nodePot, edgePot;
  std::vector<int> labels, edgeEnds, nodeEdgeStart, nodeEdgeList;

  int nodeParams(int tied) const { return tied ? nNodeFeatures : nNodeFeatures * nNodes; }
  int edgeParams(int tied) const { return tied ? nEdgeFeatures : nEdgeFeatures * nEdges; }
  double x(int i, int f, int n) const {
    return nodeFeatures[i + nInstances * (f + nNodeFeatures * n)];
  }
  double z(int i, int k, int e) const {
    return edgeFeatures[i + nInstances * (k + nEdgeFeatures * e)];
  }
  int label(int i, int n) const { return labels[i + nInstances * n]; }
};

struct Result {
  double objective = 0;
  std::vector<double> nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv;
};

Result zeroResult(const Problem& p, int tied) {
  const size_t np = p.nodeParams(tied), ep = p.edgeParams(tied);
  Result r;
  r.nodeGrad.assign(np, 0);
  r.edgeGrad.assign(ep, 0);
  r.nodeNodeCurv.assign(np * np, 0);
  r.edgeEdgeCurv.assign(ep * ep, 0);
  r.edgeNodeCurv.assign(ep * np, 0);
  return r;
}

// Runs the kernel, accumulating onto `start`.
Result run(const Problem& p, int tied, Result start) {
  std::vector<double> condPot(2, -1), edgeStatDiff(std::max(p.nEdgeFeatures, 1), -1);
  condLikCurvCall(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(), p.nodePot.data(),
                  p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(),
                  p.nodeEdgeList.data(), p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures,
                  p.nEdges, tied, true, start.nodeGrad.data(), start.edgeGrad.data(),
                  start.nodeNodeCurv.data(), start.edgeEdgeCurv.data(), start.edgeNodeCurv.data(),
                  &start.objective, condPot.data(), edgeStatDiff.data());
  return start;
}

Result run(const Problem& p, int tied) { return run(p, tied, zeroResult(p, tied)); }

// Every edge listed under both of its ends, in edge order.
void buildAdjacency(Problem& p) {
  test::NodeEdgeLists lists = test::nodeEdgeLists(p.edgeEnds, p.nNodes);
  p.nodeEdgeStart = std::move(lists.start);
  p.nodeEdgeList = std::move(lists.list);
}

// Two nodes, one edge 0 -> 1, one node and one edge feature, all 1; node
// potentials (2, 1) and (1, 1); edge potential 3 on equal states, 1 otherwise.
Problem workedExample(int label0, int label1) {
  Problem p;
  p.nInstances = 1, p.nNodeFeatures = 1, p.nNodes = 2, p.nEdgeFeatures = 1, p.nEdges = 1;
  p.nodeFeatures = {1, 1};
  p.edgeFeatures = {1};
  p.nodePot = {2, 1, 1, 1};
  p.edgePot = {3, 1, 1, 3};
  p.labels = {label0, label1};
  p.edgeEnds = {0, 1};
  buildAdjacency(p);
  return p;
}

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k], expected[k], 1e-15) << what << " entry " << k;
  }
}

TEST(CondLikCurv, WorkedExamples) {
  struct Case {
    int label0, label1, tied;
    double objective;
    std::vector<double> nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv;
  } cases[] = {
      // clang-format off
      {0, 0, 1, std::log(14.0 / 9), {-11. / 28}, {-11. / 28},
       {243. / 784}, {243. / 784}, {243. / 784}},
      {0, 1, 1, std::log(10.0), {3. / 20}, {27. / 20},
       {171. / 400}, {171. / 400}, {-21. / 400}},
      {0, 1, 0, std::log(10.0), {-3. / 5, 3. / 4}, {27. / 20},
       {6. / 25, 0, 0, 3. / 16}, {171. / 400}, {-6. / 25, 3. / 16}},
      // Worked by hand from p0 = 6/7 (node 1) and 3/4 (node 2).
      {0, 0, 0, std::log(14.0 / 9), {-1. / 7, -1. / 4}, {-11. / 28},
       {6. / 49, 0, 0, 3. / 16}, {243. / 784}, {6. / 49, 3. / 16}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "labels " << c.label0 << c.label1 << " tied " << c.tied);
    const Result r = run(workedExample(c.label0, c.label1), c.tied);
    EXPECT_NEAR(r.objective, c.objective, 1e-15);
    expectValues(r.nodeGrad, c.nodeGrad, "nodeGrad");
    expectValues(r.edgeGrad, c.edgeGrad, "edgeGrad");
    expectValues(r.nodeNodeCurv, c.nodeNodeCurv, "nodeNodeCurv");
    expectValues(r.edgeEdgeCurv, c.edgeEdgeCurv, "edgeEdgeCurv");
    expectValues(r.edgeNodeCurv, c.edgeNodeCurv, "edgeNodeCurv");
  }
}

// Without node features nodeNodeCurv and edgeNodeCurv are empty, and empty
// arrays may come without data (run() passes the data of empty vectors,
// null here): the edge curvature still accumulates, with the values of the
// worked example, which do not depend on the node features.
TEST(CondLikCurv, EdgeCurvatureWithoutNodeFeaturesAndNullEmptyArrays) {
  for (int tied : {1, 0}) {
    for (int label1 : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "tied " << tied << " label " << label1);
      Problem p = workedExample(0, label1);
      p.nNodeFeatures = 0;
      p.nodeFeatures.clear();
      const Result r = run(p, tied);
      EXPECT_TRUE(r.nodeNodeCurv.empty() && r.edgeNodeCurv.empty());
      expectValues(r.edgeEdgeCurv, {label1 == 0 ? 243. / 784 : 171. / 400}, "edgeEdgeCurv");
      expectValues(r.edgeGrad, {label1 == 0 ? -11. / 28 : 27. / 20}, "edgeGrad");
    }
  }
}

TEST(CondLikCurv, AddsOntoEntryValues) {
  // Entry values stay and receive this call's terms; the workspace needs no
  // clearing by the caller (run() fills it with -1).
  const Problem p = workedExample(0, 1);
  Result start = zeroResult(p, 0);
  start.objective = 100;  // an output: the kernel starts it at 0
  start.nodeGrad = {1, 2};
  start.edgeGrad = {3};
  start.nodeNodeCurv = {4, 5, 6, 7};
  start.edgeEdgeCurv = {8};
  start.edgeNodeCurv = {9, 10};
  const Result r = run(p, 0, start);
  EXPECT_NEAR(r.objective, std::log(10.0), 1e-15);
  expectValues(r.nodeGrad, {1 - 3. / 5, 2 + 3. / 4}, "nodeGrad");
  expectValues(r.edgeGrad, {3 + 27. / 20}, "edgeGrad");
  expectValues(r.nodeNodeCurv, {4 + 6. / 25, 5, 6, 7 + 3. / 16}, "nodeNodeCurv");
  expectValues(r.edgeEdgeCurv, {8 + 171. / 400}, "edgeEdgeCurv");
  expectValues(r.edgeNodeCurv, {9 - 6. / 25, 10 + 3. / 16}, "edgeNodeCurv");
}

TEST(CondLikCurv, EdgePotentialsAreIndexedFirstEndFirst) {
  // edgePot(s1, s2) = 3, 5, 7, 11 at (0,0), (1,0), (0,1), (1,1); node 0 is the
  // edge's first end, node 1 its second end.
  struct Case {
    int label0, label1;
    double objective;
  } cases[] = {
      // Node 0 sees state 1: (2*7, 1*11); node 1 sees state 0: (1*3, 1*7).
      {0, 1, std::log(25.0 / 14) + std::log(10.0 / 7)},
      // Node 0 sees state 0: (2*3, 1*5); node 1 sees state 1: (1*5, 1*11).
      {1, 0, std::log(11.0 / 5) + std::log(16.0 / 5)},
  };
  for (const Case& c : cases) {
    Problem p = workedExample(c.label0, c.label1);
    p.edgePot = {3, 5, 7, 11};
    EXPECT_NEAR(run(p, 1).objective, c.objective, 1e-15) << c.label0 << c.label1;
  }
}

// A random model: five nodes, five edges with both orientations at shared
// nodes, node 4 without edges; three instances, two node and three edge features.
Problem randomProblem() {
  std::mt19937 generator(20240611u);
  auto uniform = [&generator]() { return 2.0 * (generator() / 4294967296.0) - 1.0; };
  Problem p;
  p.nInstances = 3, p.nNodeFeatures = 2, p.nNodes = 5, p.nEdgeFeatures = 3, p.nEdges = 5;
  const int firstEnds[] = {0, 2, 0, 3, 1}, secondEnds[] = {1, 1, 2, 2, 3};
  p.edgeEnds.assign(firstEnds, firstEnds + 5);
  p.edgeEnds.insert(p.edgeEnds.end(), secondEnds, secondEnds + 5);
  buildAdjacency(p);
  p.nodeFeatures.resize(p.nInstances * p.nNodeFeatures * p.nNodes);
  p.edgeFeatures.resize(p.nInstances * p.nEdgeFeatures * p.nEdges);
  for (double& v : p.nodeFeatures) v = uniform();
  for (double& v : p.edgeFeatures) v = uniform();
  p.labels.resize(p.nInstances * p.nNodes);
  for (int& y : p.labels) y = generator() % 2;
  return p;
}

// theta holds the node parameters, then the edge parameters, of the layout.
struct Parameters {
  std::vector<double> node, edge;
};

Parameters randomParameters(const Problem& p, int tied) {
  std::mt19937 generator(7u + tied);
  Parameters theta;
  theta.node.resize(p.nodeParams(tied));
  theta.edge.resize(p.edgeParams(tied));
  for (double& v : theta.node) v = 1.5 * (generator() / 4294967296.0) - 0.75;
  for (double& v : theta.edge) v = 1.5 * (generator() / 4294967296.0) - 0.75;
  return theta;
}

// exp(node parameters . features) on state 0, exp(edge parameters .
// features) on equal states, 1 elsewhere.
Problem withPotentials(Problem p, const Parameters& theta, int tied) {
  p.nodePot.assign(p.nNodes * 2 * p.nInstances, 1.0);
  p.edgePot.assign(4 * p.nEdges * p.nInstances, 1.0);
  for (int i = 0; i < p.nInstances; ++i) {
    for (int n = 0; n < p.nNodes; ++n) {
      double energy = 0;
      for (int f = 0; f < p.nNodeFeatures; ++f) {
        energy += theta.node[f + (tied ? 0 : p.nNodeFeatures * n)] * p.x(i, f, n);
      }
      p.nodePot[n + p.nNodes * (0 + 2 * i)] = std::exp(energy);
    }
    for (int e = 0; e < p.nEdges; ++e) {
      double energy = 0;
      for (int k = 0; k < p.nEdgeFeatures; ++k) {
        energy += theta.edge[k + (tied ? 0 : p.nEdgeFeatures * e)] * p.z(i, k, e);
      }
      for (int s = 0; s < 2; ++s) {
        p.edgePot[s + 2 * (s + 2 * (e + p.nEdges * i))] = std::exp(energy);
      }
    }
  }
  return p;
}

// Minus the log pseudo-likelihood, in the log domain from the parameters:
// for each instance and node, log-sum-exp of the two states' energies minus
// the energy of the observed state.
double referenceObjective(const Problem& p, const Parameters& theta, int tied) {
  double total = 0;
  for (int i = 0; i < p.nInstances; ++i) {
    for (int n = 0; n < p.nNodes; ++n) {
      double energy[2] = {0, 0};
      for (int f = 0; f < p.nNodeFeatures; ++f) {
        energy[0] += theta.node[f + (tied ? 0 : p.nNodeFeatures * n)] * p.x(i, f, n);
      }
      for (int e = 0; e < p.nEdges; ++e) {
        const int a = p.edgeEnds[e], b = p.edgeEnds[p.nEdges + e];
        if (a != n && b != n) continue;
        const int neighbourLabel = p.label(i, a == n ? b : a);
        for (int k = 0; k < p.nEdgeFeatures; ++k) {
          energy[neighbourLabel] += theta.edge[k + (tied ? 0 : p.nEdgeFeatures * e)] * p.z(i, k, e);
        }
      }
      const double top = std::max(energy[0], energy[1]);
      const double logZ = top + std::log(std::exp(energy[0] - top) + std::exp(energy[1] - top));
      total += logZ - energy[p.label(i, n)];
    }
  }
  return total;
}

// Visits every parameter as a reference to its value, node parameters first.
template <typename Visit>
void forEachParameter(Parameters& theta, Visit visit) {
  for (double& v : theta.node) visit(v);
  for (double& v : theta.edge) visit(v);
}

TEST(CondLikCurv, ObjectiveAndGradientMatchTheParametrisation) {
  const Problem base = randomProblem();
  for (int tied : {1, 0}) {
    SCOPED_TRACE(tied ? "tied" : "untied");
    Parameters theta = randomParameters(base, tied);
    const Result r = run(withPotentials(base, theta, tied), tied);
    EXPECT_NEAR(r.objective, referenceObjective(base, theta, tied), 1e-12);

    // Central differences of the log-domain objective, error O(h^2).
    const double h = 1e-5;
    std::vector<double> numeric;
    forEachParameter(theta, [&](double& v) {
      const double saved = v;
      v = saved + h;
      const double up = referenceObjective(base, theta, tied);
      v = saved - h;
      const double down = referenceObjective(base, theta, tied);
      v = saved;
      numeric.push_back((up - down) / (2 * h));
    });
    std::vector<double> analytic = r.nodeGrad;
    analytic.insert(analytic.end(), r.edgeGrad.begin(), r.edgeGrad.end());
    ASSERT_EQ(analytic.size(), numeric.size());
    for (size_t k = 0; k < analytic.size(); ++k) {
      EXPECT_NEAR(analytic[k], numeric[k], 1e-8) << "parameter " << k;
    }
  }
}

TEST(CondLikCurv, CurvatureIsTheDerivativeOfTheGradient) {
  const Problem base = randomProblem();
  for (int tied : {1, 0}) {
    SCOPED_TRACE(tied ? "tied" : "untied");
    Parameters theta = randomParameters(base, tied);
    const Result r = run(withPotentials(base, theta, tied), tied);
    const int np = base.nodeParams(tied), ep = base.edgeParams(tied);

    // Column c of the Hessian from central differences of the gradient.
    const double h = 1e-5;
    int column = 0;
    forEachParameter(theta, [&](double& v) {
      const double saved = v;
      v = saved + h;
      const Result up = run(withPotentials(base, theta, tied), tied);
      v = saved - h;
      const Result down = run(withPotentials(base, theta, tied), tied);
      v = saved;
      auto derivative = [&](const std::vector<double>& a, const std::vector<double>& b, int row) {
        return (a[row] - b[row]) / (2 * h);
      };
      if (column < np) {
        for (int row = 0; row < np; ++row) {
          EXPECT_NEAR(r.nodeNodeCurv[row + np * column],
                      derivative(up.nodeGrad, down.nodeGrad, row), 1e-8)
              << "nodeNodeCurv " << row << "," << column;
        }
        for (int row = 0; row < ep; ++row) {
          EXPECT_NEAR(r.edgeNodeCurv[row + ep * column],
                      derivative(up.edgeGrad, down.edgeGrad, row), 1e-8)
              << "edgeNodeCurv " << row << "," << column;
        }
      } else {
        const int c = column - np;
        for (int row = 0; row < ep; ++row) {
          EXPECT_NEAR(r.edgeEdgeCurv[row + ep * c], derivative(up.edgeGrad, down.edgeGrad, row),
                      1e-8)
              << "edgeEdgeCurv " << row << "," << c;
        }
      }
      ++column;
    });
  }
}

TEST(CondLikCurv, UntiedCurvatureTouchesOnlyNeighbouringBlocks) {
  // Node 4 has no edges: its edge-node columns stay 0. Edges 0 and 3 share
  // no end, edges 0 and 1 share node 1.
  const Problem base = randomProblem();
  const Parameters theta = randomParameters(base, 0);
  const Result r = run(withPotentials(base, theta, 0), 0);
  const int nf = base.nNodeFeatures, nk = base.nEdgeFeatures, ep = base.edgeParams(0);
  for (int row = 0; row < ep; ++row) {
    for (int f = 0; f < nf; ++f) EXPECT_EQ(r.edgeNodeCurv[row + ep * (f + nf * 4)], 0.0);
  }
  for (int k1 = 0; k1 < nk; ++k1) {
    for (int k2 = 0; k2 < nk; ++k2) {
      EXPECT_EQ(r.edgeEdgeCurv[(k1 + nk * 0) + ep * (k2 + nk * 3)], 0.0);
      EXPECT_NE(r.edgeEdgeCurv[(k1 + nk * 0) + ep * (k2 + nk * 1)], 0.0);  // share node 1
    }
  }
}

TEST(CondLikCurv, NoInstancesLeaveAccumulatorsAlone) {
  Problem p = workedExample(0, 1);
  p.nInstances = 0;
  Result start = zeroResult(p, 1);
  start.objective = 5;
  start.nodeGrad = {-0.0};
  const Result r = run(p, 1, start);
  EXPECT_EQ(r.objective, 0.0);
  EXPECT_TRUE(std::signbit(r.nodeGrad[0]));
}

TEST(CondLikCurv, ZeroNormaliserRunsOnAsNaN) {
  // Both conditional potentials 0: the logarithms give inf - inf, and the
  // probabilities 0/0; no entry is guarded.
  Problem p = workedExample(0, 1);
  p.nodePot = {0, 1, 0, 1};
  const Result r = run(p, 1);
  EXPECT_TRUE(std::isnan(r.objective));
  EXPECT_TRUE(std::isnan(r.nodeGrad[0]));
  EXPECT_TRUE(std::isnan(r.nodeNodeCurv[0]));
}

// --- against the plain loops ----------------------------------------------
//
// The pseudo-likelihood kernel against the plain form of its loops, kept here
// as it was before the prefetching and specialised loops: the same objective,
// gradients, curvature and work buffers, bit for bit, on random graphs
// (multiple edges, self loops, nodes without edges, shuffled edge groups)
// with several instances, tied and untied, with and without the curvature,
// accumulating onto entry values, with zeros of both signs, infinite and NaN
// features and zero potentials among the values.
namespace plainLoops {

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

void referenceCondLikCurv(const double* nodeFeatures, const double* edgeFeatures, const int* labels,
                          const double* nodePot, const double* edgePot, const int* edgeEnds,
                          const int* nodeEdgeStart, const int* nodeEdgeList, int nInstances,
                          int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges, int tied,
                          bool curvature, double* nodeGrad, double* edgeGrad, double* nodeNodeCurv,
                          double* edgeEdgeCurv, double* edgeNodeCurv, double* objective,
                          double* condPot, double* edgeStatDiff) {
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

using test::kInf;
using test::kNaN;
// The plain loops give NaN of either sign for one entry at different
// optimisation levels: any two NaN values count as equal.
inline bool sameBits(double a, double b) { return test::sameBitsAnyNaN(a, b); }
inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return test::sameBitsAnyNaN(a, b);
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
  std::vector<std::vector<int>> groups = test::edgeGroups(p.edgeEnds, p.nNodes);
  if (shuffle) {
    for (std::vector<int>& group : groups) std::shuffle(group.begin(), group.end(), generator);
  }
  test::NodeEdgeLists lists = test::flatten(groups);
  p.nodeEdgeStart = std::move(lists.start);
  p.nodeEdgeList = std::move(lists.list);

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

// A vector's data, or null for an empty one (the curvature skipped).
double* dataOrNull(std::vector<double>& v, bool use) { return use ? v.data() : nullptr; }

// kernel: the reference, or the kernel in its single sweep (no term weights).
template <typename Kernel>
void runKernel(Kernel kernel, const Problem& p, int tied, bool curvature, Outputs& o) {
  kernel(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(), p.nodePot.data(),
         p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(), p.nodeEdgeList.data(),
         p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied, curvature,
         o.nodeGrad.data(), o.edgeGrad.data(), dataOrNull(o.nodeNodeCurv, curvature),
         dataOrNull(o.edgeEdgeCurv, curvature), dataOrNull(o.edgeNodeCurv, curvature), &o.objective,
         o.condPot.data(), o.edgeStatDiff.data());
}

void expectSameOutputs(const Problem& p, int tied, bool curvature, unsigned seed,
                       const char* what) {
  Outputs expected = startingOutputs(p, tied, curvature, seed);
  Outputs actual = startingOutputs(p, tied, curvature, seed);
  runKernel(referenceCondLikCurv, p, tied, curvature, expected);
  runKernel([](auto... arguments) { condLikCurvCall(arguments...); }, p, tied, curvature, actual);
  EXPECT_TRUE(sameBits(expected.objective, actual.objective)) << what;
  EXPECT_TRUE(sameBits(expected.nodeGrad, actual.nodeGrad)) << what;
  EXPECT_TRUE(sameBits(expected.edgeGrad, actual.edgeGrad)) << what;
  EXPECT_TRUE(sameBits(expected.nodeNodeCurv, actual.nodeNodeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.edgeEdgeCurv, actual.edgeEdgeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.edgeNodeCurv, actual.edgeNodeCurv)) << what;
  EXPECT_TRUE(sameBits(expected.condPot, actual.condPot)) << what;
  EXPECT_TRUE(sameBits(expected.edgeStatDiff, actual.edgeStatDiff)) << what;
}

// The graph as the gateway accepts it: every group rebuilt with a self-loop
// twice, optionally in random order.
Problem withSelfLoopsTwice(Problem p, std::mt19937& generator, bool shuffle) {
  std::vector<std::vector<int>> groups(static_cast<size_t>(p.nNodes));
  for (int e = 0; e < p.nEdges; ++e) {
    groups[p.edgeEnds[e]].push_back(e);
    groups[p.edgeEnds[p.nEdges + e]].push_back(e);
  }
  if (shuffle) {
    for (std::vector<int>& group : groups) std::shuffle(group.begin(), group.end(), generator);
  }
  test::NodeEdgeLists lists = test::flatten(groups);
  p.nodeEdgeStart = std::move(lists.start);
  p.nodeEdgeList = std::move(lists.list);
  return p;
}

// The call without curvature in two sweeps, in chunks of 1, 2 and 3
// instances, of all of them and of the gateway's choice, against the plain
// loops; the term weights start as garbage.
void expectSameInTwoSweeps(const Problem& p, int tied, unsigned seed, const char* what) {
  Outputs expected = startingOutputs(p, tied, false, seed);
  runKernel(referenceCondLikCurv, p, tied, false, expected);
  const size_t features = static_cast<size_t>(p.nNodeFeatures) * p.nNodes +
                          static_cast<size_t>(p.nEdgeFeatures) * p.nEdges;
  const size_t perInstance =
      static_cast<size_t>(p.nNodes) + 2 * static_cast<size_t>(p.nEdges) + (tied ? features : 0);
  ASSERT_EQ(termWeightsPerInstance(p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied),
            perInstance);
  const size_t chosen =
      termWeightInstances(p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied);
  ASSERT_EQ(
      termWeightEntries(p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied),
      chosen * perInstance);
  for (size_t rows : {size_t(1), size_t(2), size_t(3), static_cast<size_t>(p.nInstances), chosen}) {
    if (rows == 0) continue;
    Outputs actual = startingOutputs(p, tied, false, seed);
    std::vector<double> weights(rows * perInstance, -kNaN);
    condLikCurvCall(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(), p.nodePot.data(),
                    p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(),
                    p.nodeEdgeList.data(), p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures,
                    p.nEdges, tied, false, actual.nodeGrad.data(), actual.edgeGrad.data(), nullptr,
                    nullptr, nullptr, &actual.objective, actual.condPot.data(),
                    actual.edgeStatDiff.data(), weights.data(), rows);
    const std::string where = std::string(what) + ", chunks of " + std::to_string(rows);
    EXPECT_TRUE(sameBits(expected.objective, actual.objective)) << where;
    EXPECT_TRUE(sameBits(expected.nodeGrad, actual.nodeGrad)) << where;
    EXPECT_TRUE(sameBits(expected.edgeGrad, actual.edgeGrad)) << where;
    EXPECT_TRUE(sameBits(expected.condPot, actual.condPot)) << where;
    EXPECT_TRUE(sameBits(expected.edgeStatDiff, actual.edgeStatDiff)) << where;
  }
}

void compareOnRandomProblems(bool special, unsigned seed) {
  std::mt19937 generator(seed);
  for (int trial = 0; trial < 300; ++trial) {
    const Problem p = randomProblem(generator, trial % 3, special, trial % 2 == 1);
    for (int tied : {1, 0, -1}) {
      for (bool curvature : {true, false}) {
        const std::string what = "trial " + std::to_string(trial) + ", tied " +
                                 std::to_string(tied) + ", curvature " + std::to_string(curvature);
        expectSameOutputs(p, tied, curvature, generator(), what.c_str());
      }
      const std::string what =
          "trial " + std::to_string(trial) + ", tied " + std::to_string(tied) + ", two sweeps";
      expectSameInTwoSweeps(withSelfLoopsTwice(p, generator, trial % 4 == 1), tied, generator(),
                            what.c_str());
    }
  }
}

TEST(CondLikCurvAgainstPlainLoops, SameBitsOnRandomGraphs) { compareOnRandomProblems(false, 21); }

TEST(CondLikCurvAgainstPlainLoops, SameBitsWithZerosInfinitiesAndNaN) {
  compareOnRandomProblems(true, 22);
}

// A larger grid with many instances: the lines requested ahead wrap from the
// last node of one instance to the first of the next.
TEST(CondLikCurvAgainstPlainLoops, SameBitsOnALargerGrid) {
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
      expectSameInTwoSweeps(p, tied, generator(), "grid, two sweeps");
    }
  }
}

// Counts of zero: no instances, no nodes, no features, no edges.
TEST(CondLikCurvAgainstPlainLoops, SameBitsWithEmptyCounts) {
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
      expectSameInTwoSweeps(withSelfLoopsTwice(p, generator, false), tied, generator(),
                            "empty counts, two sweeps");
    }
  }
}

// With NaN potentials and features of either sign, the call without
// curvature (one sweep or two) gives the objective and gradients of the
// call with it bit for bit, NaNs included: every NaN among them is the one
// quiet NaN 0x7ff8000000000000.
TEST(CondLikCurv, NaNResultsHaveOneSignWithAndWithoutCurvature) {
  std::mt19937 generator(25);
  const uint64_t quietNaN = 0x7ff8000000000000u;
  auto bitsOf = [](double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  };
  int nanResults = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Problem p = withSelfLoopsTwice(randomProblem(generator, trial % 3, true, false), generator,
                                   trial % 2 == 1);
    for (double& v : p.nodePot) {
      const unsigned kind = generator() % 25;
      if (kind == 0) v = kNaN;
      if (kind == 1) v = -kNaN;
    }
    for (int tied : {1, 0}) {
      const unsigned seed = generator();
      Outputs full = startingOutputs(p, tied, true, seed);
      runKernel([](auto... arguments) { condLikCurvCall(arguments...); }, p, tied, true, full);
      Outputs oneSweep = startingOutputs(p, tied, false, seed);
      runKernel([](auto... arguments) { condLikCurvCall(arguments...); }, p, tied, false, oneSweep);
      Outputs twoSweeps = startingOutputs(p, tied, false, seed);
      const size_t rows = termWeightInstances(p.nInstances, p.nNodeFeatures, p.nNodes,
                                              p.nEdgeFeatures, p.nEdges, tied);
      std::vector<double> weights(termWeightEntries(p.nInstances, p.nNodeFeatures, p.nNodes,
                                                    p.nEdgeFeatures, p.nEdges, tied));
      condLikCurvCall(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(),
                      p.nodePot.data(), p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(),
                      p.nodeEdgeList.data(), p.nInstances, p.nNodeFeatures, p.nNodes,
                      p.nEdgeFeatures, p.nEdges, tied, false, twoSweeps.nodeGrad.data(),
                      twoSweeps.edgeGrad.data(), nullptr, nullptr, nullptr, &twoSweeps.objective,
                      twoSweeps.condPot.data(), twoSweeps.edgeStatDiff.data(), weights.data(),
                      rows);
      const std::string what = "trial " + std::to_string(trial) + ", tied " + std::to_string(tied);
      for (const Outputs* o : {&oneSweep, &twoSweeps}) {
        EXPECT_EQ(bitsOf(o->objective), bitsOf(full.objective)) << what;
        EXPECT_TRUE(test::sameBits(o->nodeGrad, full.nodeGrad)) << what;
        EXPECT_TRUE(test::sameBits(o->edgeGrad, full.edgeGrad)) << what;
      }
      std::vector<double> results = full.nodeGrad;
      results.insert(results.end(), full.edgeGrad.begin(), full.edgeGrad.end());
      results.push_back(full.objective);
      for (double v : results) {
        if (v != v) {
          EXPECT_EQ(bitsOf(v), quietNaN) << what;
          ++nanResults;
        }
      }
    }
  }
  EXPECT_GT(nanResults, 100);  // the cases are there
}

// The workspace stays within 32 MB (2^22 doubles): all instances when they
// fit, else as many as fit, and none (one sweep) when one instance does not.
TEST(CondLikCurvTermWeights, WorkspaceBoundedAt32MB) {
  struct Case {
    int nInstances, nNodeFeatures, nNodes, nEdgeFeatures, nEdges, tied;
    size_t instances;
  };
  const size_t cap = size_t(1) << 22;
  const Case cases[] = {
      {100, 5, 1024, 10, 1984, 0, 100},           // 4992 per instance: all fit
      {1000, 5, 1024, 10, 1984, 1, cap / 29952},  // tied: 29952 per instance
      {10, 1, 1 << 22, 0, 0, 0, 1},               // exactly one instance fits
      {10, 1, (1 << 22) + 1, 0, 0, 0, 0},         // one instance is past the bound
      {10, 1, 1 << 21, 0, 1 << 20, 1, 0},         // tied, past the bound
      {0, 5, 1024, 10, 1984, 1, 0},               // no instances
  };
  for (const Case& c : cases) {
    const size_t perInstance =
        termWeightsPerInstance(c.nNodeFeatures, c.nNodes, c.nEdgeFeatures, c.nEdges, c.tied);
    const size_t instances = termWeightInstances(c.nInstances, c.nNodeFeatures, c.nNodes,
                                                 c.nEdgeFeatures, c.nEdges, c.tied);
    EXPECT_EQ(instances, c.instances) << c.nNodes << " nodes, tied " << c.tied;
    EXPECT_EQ(termWeightEntries(c.nInstances, c.nNodeFeatures, c.nNodes, c.nEdgeFeatures, c.nEdges,
                                c.tied),
              instances * perInstance);
    EXPECT_LE(instances * perInstance, cap);
  }
}

}  // namespace plainLoops

}  // namespace
}  // namespace quillon

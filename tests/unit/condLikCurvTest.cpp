#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "condLikCurv.h"

namespace quillon {
namespace {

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
  condLikCurv(p.nodeFeatures.data(), p.edgeFeatures.data(), p.labels.data(), p.nodePot.data(),
              p.edgePot.data(), p.edgeEnds.data(), p.nodeEdgeStart.data(), p.nodeEdgeList.data(),
              p.nInstances, p.nNodeFeatures, p.nNodes, p.nEdgeFeatures, p.nEdges, tied, true,
              start.nodeGrad.data(), start.edgeGrad.data(), start.nodeNodeCurv.data(),
              start.edgeEdgeCurv.data(), start.edgeNodeCurv.data(), &start.objective,
              condPot.data(), edgeStatDiff.data());
  return start;
}

Result run(const Problem& p, int tied) { return run(p, tied, zeroResult(p, tied)); }

// Every edge listed under both of its ends, in edge order.
void buildAdjacency(Problem& p) {
  p.nodeEdgeStart.assign(p.nNodes + 1, 0);
  p.nodeEdgeList.clear();
  for (int n = 0; n < p.nNodes; ++n) {
    p.nodeEdgeStart[n] = static_cast<int>(p.nodeEdgeList.size());
    for (int e = 0; e < p.nEdges; ++e) {
      if (p.edgeEnds[e] == n || p.edgeEnds[p.nEdges + e] == n) p.nodeEdgeList.push_back(e);
    }
  }
  p.nodeEdgeStart[p.nNodes] = static_cast<int>(p.nodeEdgeList.size());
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

}  // namespace
}  // namespace quillon

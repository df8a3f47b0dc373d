#include "condLikCurv.h"

#include <cmath>
#include <cstddef>

namespace quillon {

namespace {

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

}  // namespace

void condLikCurv(const double* nodeFeatures, const double* edgeFeatures, const int* labels,
                 const double* nodePot, const double* edgePot, const int* edgeEnds,
                 const int* nodeEdgeStart, const int* nodeEdgeList, int nInstances,
                 int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges, int tied,
                 double* nodeGrad, double* edgeGrad, double* nodeNodeCurv, double* edgeEdgeCurv,
                 double* edgeNodeCurv, double* objective, double* condPot, double* edgeStatDiff) {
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

  const bool curvature = nodeNodeCurv != nullptr;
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

      const double* x = nodeFeatures + i + ni * nf * static_cast<size_t>(n);  // x(f) at ni*f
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

}  // namespace quillon

#include "condLikCurv.h"

#include <cmath>
#include <cstddef>

#include "condLikCurvInternal.h"

namespace quillon {

namespace {

// The instance index runs fastest in the feature and label arrays, while the
// loops run instance by instance: each feature and label read of one
// instance-node term sits on a cache line of its own, reached through the
// edge list where the hardware prefetchers cannot follow. The loops below
// therefore ask for the lines of the term a few steps ahead before they work
// on the current one.
#if defined(__GNUC__) || defined(__clang__)
inline void prefetch(const void* p) { __builtin_prefetch(p, 0, 3); }
#else
inline void prefetch(const void*) {}
#endif

// How many instance-node terms ahead the lines are requested.
const int kPrefetchDistance = 2;

// base + offset for an array that may be empty: a host may give an empty
// array no data, and an offset from null, even one never read, is undefined.
template <typename T>
inline T* offsetInto(T* base, size_t offset) {
  return base == nullptr ? base : base + offset;
}

// The arrays and counts of one call. Offsets are size_t: the products are
// formed before the sums, and every offset lies inside an array whose size
// the caller has checked.
struct Call {
  const double* nodeFeatures;
  const double* edgeFeatures;
  const int* labels;
  const double* nodePot;
  const double* edgePot;
  const int* firstEnd;   // edgeEnds[e]
  const int* secondEnd;  // edgeEnds[nEdges + e]
  const int* nodeEdgeStart;
  const int* nodeEdgeList;
  size_t nInstances;
  size_t nNodeFeatures;
  size_t nNodes;
  size_t nEdgeFeatures;
  size_t nEdges;
  size_t nodeParams;
  size_t edgeParams;
  double* nodeGrad;
  double* edgeGrad;
  double* nodeNodeCurv;
  double* edgeEdgeCurv;
  double* edgeNodeCurv;
  double* edgeStatDiff;
  size_t weightRows;  // instances per chunk of the term weights
};

// Requests the lines that term (i, n) reads from the strided arrays: the
// node's label and features, and for every edge the neighbour's label and,
// when the edge has not been met earlier in this instance, its features.
void prefetchTerm(const Call& c, size_t i, int n) {
  const size_t ni = c.nInstances;
  const int* labelsI = c.labels + i;
  prefetch(labelsI + ni * static_cast<size_t>(n));
  const double* x = offsetInto(c.nodeFeatures, i + ni * c.nNodeFeatures * static_cast<size_t>(n));
  for (size_t f = 0; f < c.nNodeFeatures; ++f) prefetch(x + ni * f);
  for (int j = c.nodeEdgeStart[n]; j < c.nodeEdgeStart[n + 1]; ++j) {
    const int e = c.nodeEdgeList[j];
    const int a = c.firstEnd[e];
    const int neighbour = a == n ? c.secondEnd[e] : a;
    prefetch(labelsI + ni * static_cast<size_t>(neighbour));
    if (neighbour < n) continue;  // read at the neighbour's term, still close
    const double* z = offsetInto(c.edgeFeatures, i + ni * c.nEdgeFeatures * static_cast<size_t>(e));
    for (size_t k = 0; k < c.nEdgeFeatures; ++k) prefetch(z + ni * k);
  }
}

// The steps of one term are small functions over the term's record, and are
// always inlined into the pass: the pass then runs as one loop body, as
// written out by hand.
#if defined(__GNUC__) || defined(__clang__)
#define QUILLON_STEP inline __attribute__((always_inline))
#else
#define QUILLON_STEP inline
#endif

// Each pass is a function of its own, so that its loops are compiled on
// their own and not with the entry that picks them.
#if defined(__GNUC__) || defined(__clang__)
#define QUILLON_PASS __attribute__((noinline))
#else
#define QUILLON_PASS
#endif

// One instance-node term (i, n): where its data sits, its label and edge
// group, and the node's conditional probabilities once they are known.
struct Term {
  const int* labelsI;           // the label of node v at nInstances*v
  const double* x;              // node n's feature f at nInstances*f
  const double* edgeFeaturesI;  // edge e's feature k at edgeStride*e + nInstances*k
  int n;
  int y;       // n's label
  int jBegin;  // n's edges: nodeEdgeList[jBegin] to nodeEdgeList[jEnd-1]
  int jEnd;
  double p0;  // P(n in state 0 | its neighbours' labels)
  double p1;
};

QUILLON_STEP int labelOf(const Call& c, const Term& t, int node) {
  return t.labelsI[c.nInstances * static_cast<size_t>(node)];
}

// The neighbour rule: n is the edge's first end when it equals that end, and
// is otherwise taken as its second end.
QUILLON_STEP int neighbourOf(const Call& c, const Term& t, int e) {
  const int a = c.firstEnd[e];
  return a == t.n ? c.secondEnd[e] : a;
}

QUILLON_STEP const double* edgeFeaturesOf(const Call& c, const Term& t, int e) {
  return t.edgeFeaturesI + c.nInstances * c.nEdgeFeatures * static_cast<size_t>(e);
}

// Conditional potentials of n's two states: the node potential times, for
// every edge, the edge potential with n in each state and the neighbour in
// its observed state.
QUILLON_STEP void conditionalPotentials(const Call& c, const Term& t, const double* nodePotI,
                                        const double* edgePotI, double* c0, double* c1) {
  double q0 = nodePotI[t.n];
  double q1 = nodePotI[static_cast<size_t>(t.n) + c.nNodes];
  for (int j = t.jBegin; j < t.jEnd; ++j) {
    const int e = c.nodeEdgeList[j];
    const double* pot = edgePotI + 4 * static_cast<size_t>(e);  // (s1, s2) at s1 + 2*s2
    const int a = c.firstEnd[e];
    if (a == t.n) {
      const int yb = labelOf(c, t, c.secondEnd[e]);
      q0 = q0 * pot[0 + 2 * yb];
      q1 = q1 * pot[1 + 2 * yb];
    } else {
      const int ya = labelOf(c, t, a);
      q0 = q0 * pot[ya + 2 * 0];
      q1 = q1 * pot[ya + 2 * 1];
    }
  }
  *c0 = q0;
  *c1 = q1;
}

// The edge residual of edge e in n's group: the indicator of equal end
// labels less the probability that n takes its neighbour's label (0 for a
// label past the two states).
QUILLON_STEP double edgeResidual(const Call& c, const Term& t, int e) {
  const int a = c.firstEnd[e];
  const int b = c.secondEnd[e];
  const int la = labelOf(c, t, a);
  const int lb = labelOf(c, t, b);
  const double sameLabel = la == lb ? 1.0 : 0.0;
  const int l = a == t.n ? lb : la;
  const double q = l == 0 ? t.p0 : (l == 1 ? t.p1 : 0.0);
  return sameLabel - q;
}

// The term step, the one place where a term's arithmetic is written: the
// conditional potentials of n's two states, their normaliser, the term's
// share of the objective (added to `objective`), the probabilities (left in
// t) and the residuals, handed to `use` as they are formed: first the node
// residual r = [label 0] - P(state 0), use.node(r), then slot by slot of n's
// edge group the edge residual d, use.edge(j, e, d). The single sweep adds
// their products into the gradients at once (AddGradients); the two sweeps
// store them and add the products later (StoreWeights).
template <typename Use>
QUILLON_STEP void termStep(const Call& c, Term& t, const double* nodePotI, const double* edgePotI,
                           double& objective, Use& use) {
  t.y = labelOf(c, t, t.n);
  t.jBegin = c.nodeEdgeStart[t.n];
  t.jEnd = c.nodeEdgeStart[t.n + 1];
  double c0, c1;
  conditionalPotentials(c, t, nodePotI, edgePotI, &c0, &c1);
  const double z = c0 + c1;
  objective = (objective - std::log(t.y == 0 ? c0 : c1)) + std::log(z);
  t.p0 = c0 / z;
  t.p1 = c1 / z;
  use.node((t.y == 0 ? 1.0 : 0.0) - t.p0);
  for (int j = t.jBegin; j < t.jEnd; ++j) {
    const int e = c.nodeEdgeList[j];
    use.edge(j, e, edgeResidual(c, t, e));
  }
}

// The single sweep's use of the residuals: the node gradient less r times
// the node's features, the edge gradient less d times the edge's features.
template <bool kTied>
struct AddGradients {
  const Call& c;
  const Term& t;

  QUILLON_STEP void node(double r) const {
    const size_t ni = c.nInstances;
    const size_t nf = c.nNodeFeatures;
    double* const grad = kTied ? c.nodeGrad : c.nodeGrad + nf * static_cast<size_t>(t.n);
    for (size_t f = 0; f < nf; ++f) grad[f] = grad[f] - r * t.x[ni * f];
  }

  QUILLON_STEP void edge(int, int e, double d) const {
    const size_t ni = c.nInstances;
    const size_t nk = c.nEdgeFeatures;
    const double* const zE = edgeFeaturesOf(c, t, e);
    double* const grad = kTied ? c.edgeGrad : c.edgeGrad + nk * static_cast<size_t>(e);
    for (size_t k = 0; k < nk; ++k) grad[k] = grad[k] - d * zE[ni * k];
  }
};

// The curvature of a term is w = p0*p1 times the outer product of the
// difference between the statistics of the node's two states: its features,
// and each edge's features signed by the neighbour's label. Node-node block:
template <bool kTied>
QUILLON_STEP void addNodeCurvature(const Call& c, const Term& t, double w) {
  const size_t ni = c.nInstances;
  const size_t nf = c.nNodeFeatures;
  const size_t base = kTied ? 0 : nf * static_cast<size_t>(t.n);
  const size_t rows = c.nodeParams;
  double* const block = c.nodeNodeCurv + base + rows * base;
  for (size_t f1 = 0; f1 < nf; ++f1) {
    const double wx1 = w * t.x[ni * f1];
    for (size_t f2 = 0; f2 < nf; ++f2) {
      block[f1 + rows * f2] += wx1 * t.x[ni * f2];
    }
  }
}

// Tied edge blocks: the signed edge statistics of all the node's edges meet
// in one vector, whose outer products are then added.
QUILLON_STEP void addTiedEdgeCurvature(const Call& c, const Term& t, double w) {
  const size_t ni = c.nInstances;
  const size_t nf = c.nNodeFeatures;
  const size_t nk = c.nEdgeFeatures;
  double* const diff = c.edgeStatDiff;
  for (size_t k = 0; k < nk; ++k) diff[k] = 0.0;
  for (int j = t.jBegin; j < t.jEnd; ++j) {
    const int e = c.nodeEdgeList[j];
    const bool positive = labelOf(c, t, neighbourOf(c, t, e)) == 0;
    const double* const zE = edgeFeaturesOf(c, t, e);
    if (positive) {
      for (size_t k = 0; k < nk; ++k) diff[k] += zE[ni * k];
    } else {
      for (size_t k = 0; k < nk; ++k) diff[k] -= zE[ni * k];
    }
  }
  double* const edgeNode = c.edgeNodeCurv;
  double* const edgeEdge = c.edgeEdgeCurv;
  for (size_t k1 = 0; k1 < nk; ++k1) {
    const double wd1 = w * diff[k1];
    for (size_t f = 0; f < nf; ++f) edgeNode[k1 + nk * f] += wd1 * t.x[ni * f];
    for (size_t k2 = 0; k2 < nk; ++k2) edgeEdge[k1 + nk * k2] += wd1 * diff[k2];
  }
}

// Untied edge blocks: each term goes to its own edge's rows and columns,
// signed by whether the neighbours' labels are 0 (edge-node) or agree
// (edge-edge).
QUILLON_STEP void addUntiedEdgeCurvature(const Call& c, const Term& t, double w) {
  const size_t ni = c.nInstances;
  const size_t nf = c.nNodeFeatures;
  const size_t nk = c.nEdgeFeatures;
  const size_t rows = c.edgeParams;
  double* const edgeNodeColumns = c.edgeNodeCurv + rows * (nf * static_cast<size_t>(t.n));
  for (int j1 = t.jBegin; j1 < t.jEnd; ++j1) {
    const int e1 = c.nodeEdgeList[j1];
    const int l1 = labelOf(c, t, neighbourOf(c, t, e1));
    const size_t row1 = nk * static_cast<size_t>(e1);
    const double* const z1 = edgeFeaturesOf(c, t, e1);
    for (size_t k = 0; k < nk; ++k) {
      const double wz = w * z1[ni * k];
      double* const entries = offsetInto(edgeNodeColumns, row1 + k);
      if (l1 == 0) {
        for (size_t f = 0; f < nf; ++f) entries[rows * f] += wz * t.x[ni * f];
      } else {
        for (size_t f = 0; f < nf; ++f) entries[rows * f] -= wz * t.x[ni * f];
      }
    }
    for (int j2 = t.jBegin; j2 < t.jEnd; ++j2) {
      const int e2 = c.nodeEdgeList[j2];
      const int l2 = labelOf(c, t, neighbourOf(c, t, e2));
      const double* const z2 = edgeFeaturesOf(c, t, e2);
      double* const block = c.edgeEdgeCurv + row1 + rows * (nk * static_cast<size_t>(e2));
      for (size_t k1 = 0; k1 < nk; ++k1) {
        const double wz1 = w * z1[ni * k1];
        if (l1 == l2) {
          for (size_t k2 = 0; k2 < nk; ++k2) block[k1 + rows * k2] += wz1 * z2[ni * k2];
        } else {
          for (size_t k2 = 0; k2 < nk; ++k2) block[k1 + rows * k2] -= wz1 * z2[ni * k2];
        }
      }
    }
  }
}

// One pass over all instances and nodes; kTied selects the parameter layout
// and kCurvature whether the curvature step runs. The products and the order
// of every addition into the caller's arrays are those of the plain loops:
// instance by instance, node by node, edges in list order, features in order.
template <bool kTied, bool kCurvature>
QUILLON_PASS double run(const Call& c, double* condPot) {
  const size_t ni = c.nInstances;
  const size_t nn = c.nNodes;
  const int nNodes = static_cast<int>(nn);
  const size_t nodeStride = ni * c.nNodeFeatures;  // from node n to node n+1 in nodeFeatures

  // The term whose lines are requested: kPrefetchDistance terms ahead.
  size_t aheadInstance = 0;
  int aheadNode = 0;
  for (int t = 0; t < kPrefetchDistance; ++t) {
    if (aheadInstance < ni) prefetchTerm(c, aheadInstance, aheadNode);
    if (++aheadNode == nNodes) aheadNode = 0, ++aheadInstance;
  }

  double objective = 0.0;
  Term t;
  t.p0 = condPot[0];
  t.p1 = condPot[1];
  for (size_t i = 0; i < ni; ++i) {
    t.labelsI = c.labels + i;
    t.edgeFeaturesI = offsetInto(c.edgeFeatures, i);
    const double* const nodePotI = c.nodePot + nn * 2 * i;
    const double* const edgePotI = c.edgePot + 4 * c.nEdges * i;
    t.x = offsetInto(c.nodeFeatures, i);
    for (t.n = 0; t.n < nNodes; ++t.n, t.x += nodeStride) {
      if (aheadInstance < ni) prefetchTerm(c, aheadInstance, aheadNode);
      if (++aheadNode == nNodes) aheadNode = 0, ++aheadInstance;

      const AddGradients<kTied> add{c, t};
      termStep(c, t, nodePotI, edgePotI, objective, add);
      if (!kCurvature) continue;

      const double w = t.p0 * t.p1;
      addNodeCurvature<kTied>(c, t, w);
      if (kTied) {
        addTiedEdgeCurvature(c, t, w);
      } else {
        addUntiedEdgeCurvature(c, t, w);
      }
    }
  }
  condPot[0] = t.p0;
  condPot[1] = t.p1;
  return objective;
}

// Without the curvature a term adds r(i, n) * x(i, f, n) into the node
// gradient and d(i, j) * z(i, k, e) for every slot j of n's edge group into
// the edge gradient, r and d coming from the term's probabilities alone. Each
// gradient entry receives its terms in instance order (and, tied, node and
// slot order within an instance), and the entries are independent of each
// other. The gradient pass therefore runs in two sweeps over a chunk of
// instances: the first forms the objective and stores r and d in the term
// weights; the second adds the products, each entry's in its own order:
// untied, entry by entry along the features' instance-fastest layout; tied,
// in the single sweep's order from a copy of the chunk's features made
// instance by instance. Every product and every addition is the one of the
// single sweep.

// The term weights of one chunk of `rows` instances. Untied, r(i, n) at
// n*rows + i and d at (2e + visit)*rows + i, visit 0 for the first of the two
// slots of edge e in list order and 1 for the second; tied, r(i, n) at
// i*nNodes + n and d(i, j) at i*nSlots + j, and beside them the chunk's
// features instance by instance, x(i, f, n) at i*nNodeFeatures*nNodes + f +
// nNodeFeatures*n and z(i, k, e) at i*nEdgeFeatures*nEdges + k +
// nEdgeFeatures*e (in place, the features of one instance lie up to a page
// or more apart from node to node and edge to edge).
struct Weights {
  double* node;
  double* edge;
  double* nodeFeatureRows;
  double* edgeFeatureRows;
  size_t rows;
};

// 0 when slot j (of node n's group, edge e with neighbour m) is the first
// slot of e in list order, 1 when it is the second: the end with the lower
// number lists it first; a self-loop sits twice in one group.
int visitOf(const Call& c, int n, int m, int e, int j) {
  if (m != n) return m > n ? 0 : 1;
  for (int k = c.nodeEdgeStart[n]; k < j; ++k) {
    if (c.nodeEdgeList[k] == e) return 1;
  }
  return 0;
}

// The two sweeps' use of the residuals: stored in the term weights of
// instance row `row` of the chunk.
template <bool kTied>
struct StoreWeights {
  const Call& c;
  const Term& t;
  const Weights& w;
  size_t row;

  QUILLON_STEP void node(double r) const {
    const size_t n = static_cast<size_t>(t.n);
    w.node[kTied ? row * c.nNodes + n : n * w.rows + row] = r;
  }

  QUILLON_STEP void edge(int j, int e, double d) const {
    if (kTied) {
      w.edge[row * 2 * c.nEdges + static_cast<size_t>(j)] = d;
    } else {
      const int visit = visitOf(c, t.n, neighbourOf(c, t, e), e, j);
      w.edge[(2 * static_cast<size_t>(e) + visit) * w.rows + row] = d;
    }
  }
};

// First sweep over instances i0 to i0+w.rows-1: the objective (added to
// objective in term order) and the term weights.
template <bool kTied>
void weighTerms(const Call& c, size_t i0, const Weights& w, double& objective, Term& t) {
  const size_t nn = c.nNodes;
  const int nNodes = static_cast<int>(nn);
  for (size_t row = 0; row < w.rows; ++row) {
    const size_t i = i0 + row;
    t.labelsI = c.labels + i;
    const double* const nodePotI = c.nodePot + nn * 2 * i;
    const double* const edgePotI = c.edgePot + 4 * c.nEdges * i;
    const StoreWeights<kTied> store{c, t, w, row};
    for (t.n = 0; t.n < nNodes; ++t.n) termStep(c, t, nodePotI, edgePotI, objective, store);
  }
}

// Second sweep, untied: each entry's terms are one instance-contiguous run of
// its feature, and of its weights.
void addUntiedGradients(const Call& c, size_t i0, const Weights& w) {
  const size_t ni = c.nInstances;
  const size_t nf = c.nNodeFeatures;
  const size_t nk = c.nEdgeFeatures;
  for (size_t n = 0; n < c.nNodes && nf > 0; ++n) {
    const double* const r = w.node + n * w.rows;
    for (size_t f = 0; f < nf; ++f) {
      const size_t entry = f + nf * n;
      const double* const x = c.nodeFeatures + i0 + ni * entry;
      double g = c.nodeGrad[entry];
      for (size_t row = 0; row < w.rows; ++row) g = g - r[row] * x[row];
      c.nodeGrad[entry] = g;
    }
  }
  for (size_t e = 0; e < c.nEdges && nk > 0; ++e) {
    const double* const first = w.edge + 2 * e * w.rows;
    const double* const second = first + w.rows;
    for (size_t k = 0; k < nk; ++k) {
      const size_t entry = k + nk * e;
      const double* const z = c.edgeFeatures + i0 + ni * entry;
      double g = c.edgeGrad[entry];
      for (size_t row = 0; row < w.rows; ++row) {
        g = g - first[row] * z[row];
        g = g - second[row] * z[row];
      }
      c.edgeGrad[entry] = g;
    }
  }
}

// Copies instances i0 to i0+rows-1 of a feature array (instance fastest,
// `columns` features of all nodes or all edges) into rows x columns, instance
// by instance. A tile of columns is read along the instances and written as
// one cache line of each row.
void copyRows(const double* features, size_t nInstances, size_t columns, size_t i0, size_t rows,
              double* out) {
  const size_t kTile = 8;
  for (size_t col0 = 0; col0 < columns; col0 += kTile) {
    const size_t col1 = columns - col0 < kTile ? columns : col0 + kTile;
    const double* const in = features + i0 + nInstances * col0;
    for (size_t r = 0; r < rows; ++r) {
      for (size_t col = col0; col < col1; ++col) {
        out[r * columns + col] = in[r + nInstances * (col - col0)];
      }
    }
  }
}

// Second sweep, tied: the terms in the order of the single sweep, instance by
// instance, node by node, slot by slot, feature by feature, the features from
// the chunk's copy.
void addTiedGradients(const Call& c, size_t i0, const Weights& w) {
  const size_t ni = c.nInstances;
  const size_t nn = c.nNodes;
  const size_t nf = c.nNodeFeatures;
  const size_t nk = c.nEdgeFeatures;
  const size_t nSlots = 2 * c.nEdges;
  const size_t nodeColumns = nf * nn;
  const size_t edgeColumns = nk * c.nEdges;
  double* const nodeGrad = c.nodeGrad;
  double* const edgeGrad = c.edgeGrad;
  if (nodeColumns > 0) copyRows(c.nodeFeatures, ni, nodeColumns, i0, w.rows, w.nodeFeatureRows);
  if (edgeColumns > 0) copyRows(c.edgeFeatures, ni, edgeColumns, i0, w.rows, w.edgeFeatureRows);
  for (size_t row = 0; row < w.rows; ++row) {
    const double* const r = w.node + row * nn;
    const double* const d = w.edge + row * nSlots;
    const double* const x = w.nodeFeatureRows + row * nodeColumns;
    const double* const z = w.edgeFeatureRows + row * edgeColumns;
    for (size_t n = 0; n < nn; ++n) {
      const double* const xN = x + nf * n;
      for (size_t f = 0; f < nf; ++f) nodeGrad[f] = nodeGrad[f] - r[n] * xN[f];
      const size_t jEnd = static_cast<size_t>(c.nodeEdgeStart[n + 1]);
      for (size_t j = static_cast<size_t>(c.nodeEdgeStart[n]); j < jEnd; ++j) {
        const double* const zE = z + nk * static_cast<size_t>(c.nodeEdgeList[j]);
        for (size_t k = 0; k < nk; ++k) edgeGrad[k] = edgeGrad[k] - d[j] * zE[k];
      }
    }
  }
}

// The gradient pass in two sweeps, chunk by chunk in instance order.
template <bool kTied>
QUILLON_PASS double runInTwoSweeps(const Call& c, double* condPot, double* termWeights) {
  const size_t chunk = c.weightRows;
  Weights w;
  w.node = termWeights;
  w.edge = termWeights + chunk * c.nNodes;
  w.nodeFeatureRows = kTied ? w.edge + chunk * 2 * c.nEdges : nullptr;
  w.edgeFeatureRows = kTied ? w.nodeFeatureRows + chunk * c.nNodeFeatures * c.nNodes : nullptr;
  double objective = 0.0;
  Term t;
  t.p0 = condPot[0];
  t.p1 = condPot[1];
  for (size_t i0 = 0; i0 < c.nInstances; i0 += chunk) {
    w.rows = c.nInstances - i0 < chunk ? c.nInstances - i0 : chunk;
    weighTerms<kTied>(c, i0, w, objective, t);
    if (kTied) {
      addTiedGradients(c, i0, w);
    } else {
      addUntiedGradients(c, i0, w);
    }
  }
  condPot[0] = t.p0;
  condPot[1] = t.p1;
  return objective;
}

// The largest term weight workspace taken for a chunk, in doubles (32 MB).
const size_t kTermWeightCap = size_t(1) << 22;

// Every NaN among values[0..count-1] as the one quiet NaN 0x7ff8...: which
// of two NaN operands an addition or product passes on (and so the sign of
// a NaN sum) follows the order the compiler gives the operands, which the
// two ways of forming the gradients do not share. The other values keep
// their bits.
void canonicalNaNs(double* values, size_t count) {
  const double nan = std::nan("");
  for (size_t k = 0; k < count; ++k) {
    if (std::isnan(values[k])) values[k] = nan;
  }
}

}  // namespace

namespace internal {

size_t termWeightsPerInstance(int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges,
                              int tied) {
  const auto count = [](int v) { return v > 0 ? static_cast<size_t>(v) : 0; };
  const size_t features =
      count(nNodeFeatures) * count(nNodes) + count(nEdgeFeatures) * count(nEdges);
  return count(nNodes) + 2 * count(nEdges) + (tied ? features : 0);
}

size_t termWeightInstances(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                           int nEdges, int tied) {
  if (nInstances <= 0) return 0;
  const size_t perInstance =
      termWeightsPerInstance(nNodeFeatures, nNodes, nEdgeFeatures, nEdges, tied);
  const size_t all = static_cast<size_t>(nInstances);
  // One instance past the bound gives 0: the call then runs in one sweep
  // rather than take a larger workspace.
  const size_t fit = perInstance > 0 ? kTermWeightCap / perInstance : all;
  return fit >= all ? all : fit;
}

size_t termWeightEntries(int nInstances, int nNodeFeatures, int nNodes, int nEdgeFeatures,
                         int nEdges, int tied) {
  return termWeightInstances(nInstances, nNodeFeatures, nNodes, nEdgeFeatures, nEdges, tied) *
         termWeightsPerInstance(nNodeFeatures, nNodes, nEdgeFeatures, nEdges, tied);
}

}  // namespace internal

namespace condLik {

// The workspace rule: the loops run only with instances and nodes; condPot
// then always, edgeStatDiff for the tied curvature step, the term weights
// for the call without curvature.
WorkspaceSize workspaceSize(const Problem& p, bool curvature) {
  WorkspaceSize size{0, 0, 0, 0};
  if (p.nInstances <= 0 || p.nNodes <= 0) return size;
  size.condPot = 2;
  if (p.tied && curvature && p.nEdgeFeatures > 0) {
    size.edgeStatDiff = static_cast<size_t>(p.nEdgeFeatures);
  }
  if (!curvature) {
    size.termWeightRows = internal::termWeightInstances(p.nInstances, p.nNodeFeatures, p.nNodes,
                                                        p.nEdgeFeatures, p.nEdges, p.tied);
    size.termWeights = internal::termWeightEntries(p.nInstances, p.nNodeFeatures, p.nNodes,
                                                   p.nEdgeFeatures, p.nEdges, p.tied);
  }
  return size;
}

}  // namespace condLik

void condLikCurv(const condLik::Problem& p, condLik::Sums& sums,
                 const condLik::Workspace& workspace) {
  sums.objective = 0.0;
  if (p.nInstances <= 0 || p.nNodes <= 0) return;
  Call c;
  c.nodeFeatures = p.nodeFeatures;
  c.edgeFeatures = p.edgeFeatures;
  c.labels = p.labels;
  c.nodePot = p.nodePot;
  c.edgePot = p.edgePot;
  c.nEdges = p.nEdges > 0 ? static_cast<size_t>(p.nEdges) : 0;
  c.firstEnd = p.edgeEnds;
  c.secondEnd = offsetInto(p.edgeEnds, c.nEdges);
  c.nodeEdgeStart = p.nodeEdgeStart;
  c.nodeEdgeList = p.nodeEdgeList;
  c.nInstances = static_cast<size_t>(p.nInstances);
  c.nNodeFeatures = p.nNodeFeatures > 0 ? static_cast<size_t>(p.nNodeFeatures) : 0;
  c.nNodes = static_cast<size_t>(p.nNodes);
  c.nEdgeFeatures = p.nEdgeFeatures > 0 ? static_cast<size_t>(p.nEdgeFeatures) : 0;
  c.nodeParams = p.tied ? c.nNodeFeatures : c.nNodeFeatures * c.nNodes;
  c.edgeParams = p.tied ? c.nEdgeFeatures : c.nEdgeFeatures * c.nEdges;
  c.nodeGrad = sums.nodeGrad;
  c.edgeGrad = sums.edgeGrad;
  c.nodeNodeCurv = sums.nodeNodeCurv;
  c.edgeEdgeCurv = sums.edgeEdgeCurv;
  c.edgeNodeCurv = sums.edgeNodeCurv;
  c.edgeStatDiff = workspace.edgeStatDiff;
  c.weightRows = workspace.termWeightRows;

  double* const condPot = workspace.condPot;
  double* const termWeights = workspace.termWeights;
  const bool tied = p.tied != 0;
  const bool curvature = sums.curvature;
  double sum;
  if (!curvature && termWeights != nullptr && c.weightRows > 0) {
    sum = tied ? runInTwoSweeps<true>(c, condPot, termWeights)
               : runInTwoSweeps<false>(c, condPot, termWeights);
  } else if (tied) {
    sum = curvature ? run<true, true>(c, condPot) : run<true, false>(c, condPot);
  } else {
    sum = curvature ? run<false, true>(c, condPot) : run<false, false>(c, condPot);
  }
  sums.objective = sum;
  canonicalNaNs(&sums.objective, 1);
  canonicalNaNs(sums.nodeGrad, c.nodeParams);
  canonicalNaNs(sums.edgeGrad, c.edgeParams);
}

}  // namespace quillon

#include "condLikCurv.h"

#include <cmath>
#include <cstddef>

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

// One pass over all instances and nodes; kTied selects the parameter layout
// and kCurvature whether the curvature step runs. The products and the order
// of every addition into the caller's arrays are those of the plain loops:
// instance by instance, node by node, edges in list order, features in order.
template <bool kTied, bool kCurvature>
double run(const Call& c, double* condPot) {
  const size_t ni = c.nInstances;
  const size_t nn = c.nNodes;
  const size_t nf = c.nNodeFeatures;
  const size_t nk = c.nEdgeFeatures;
  const int nNodes = static_cast<int>(nn);
  const int* const start = c.nodeEdgeStart;
  const int* const list = c.nodeEdgeList;
  const int* const firstEnd = c.firstEnd;
  const int* const secondEnd = c.secondEnd;
  const size_t nodeStride = ni * nf;  // from node n to node n+1 in nodeFeatures
  const size_t edgeStride = ni * nk;  // from edge e to edge e+1 in edgeFeatures

  // The term whose lines are requested: kPrefetchDistance terms ahead.
  size_t aheadInstance = 0;
  int aheadNode = 0;
  for (int t = 0; t < kPrefetchDistance; ++t) {
    if (aheadInstance < ni) prefetchTerm(c, aheadInstance, aheadNode);
    if (++aheadNode == nNodes) aheadNode = 0, ++aheadInstance;
  }

  double objective = 0.0;
  double p0 = condPot[0], p1 = condPot[1];
  for (size_t i = 0; i < ni; ++i) {
    const int* const labelsI = c.labels + i;  // label of node v at ni*v
    const double* const nodePotI = c.nodePot + nn * 2 * i;
    const double* const edgePotI = c.edgePot + 4 * c.nEdges * i;
    const double* const edgeFeaturesI = offsetInto(c.edgeFeatures, i);
    const double* x = offsetInto(c.nodeFeatures, i);  // node n's features at ni*f
    for (int n = 0; n < nNodes; ++n, x += nodeStride) {
      if (aheadInstance < ni) prefetchTerm(c, aheadInstance, aheadNode);
      if (++aheadNode == nNodes) aheadNode = 0, ++aheadInstance;

      const int y = labelsI[ni * static_cast<size_t>(n)];
      const int jBegin = start[n];
      const int jEnd = start[n + 1];

      // Conditional potentials: the node potential times, for every edge,
      // the edge potential with n in each state and the neighbour in its
      // observed state. The neighbour rule: n is the edge's first end when
      // it equals that end, and is otherwise taken as its second end.
      double c0 = nodePotI[n];
      double c1 = nodePotI[static_cast<size_t>(n) + nn];
      for (int j = jBegin; j < jEnd; ++j) {
        const int e = list[j];
        const double* pot = edgePotI + 4 * static_cast<size_t>(e);  // (s1, s2) at s1 + 2*s2
        const int a = firstEnd[e];
        if (a == n) {
          const int yb = labelsI[ni * static_cast<size_t>(secondEnd[e])];
          c0 = c0 * pot[0 + 2 * yb];
          c1 = c1 * pot[1 + 2 * yb];
        } else {
          const int ya = labelsI[ni * static_cast<size_t>(a)];
          c0 = c0 * pot[ya + 2 * 0];
          c1 = c1 * pot[ya + 2 * 1];
        }
      }
      const double z = c0 + c1;
      objective = (objective - std::log(y == 0 ? c0 : c1)) + std::log(z);
      p0 = c0 / z;
      p1 = c1 / z;

      // Node gradient.
      {
        const double r = (y == 0 ? 1.0 : 0.0) - p0;
        double* const grad = kTied ? c.nodeGrad : c.nodeGrad + nf * static_cast<size_t>(n);
        for (size_t f = 0; f < nf; ++f) grad[f] = grad[f] - r * x[ni * f];
      }

      // Edge gradient: the edge's features times the indicator of equal end
      // labels less the probability that n takes its neighbour's label (0
      // for a label past the two states).
      for (int j = jBegin; j < jEnd; ++j) {
        const int e = list[j];
        const int a = firstEnd[e];
        const int b = secondEnd[e];
        const int la = labelsI[ni * static_cast<size_t>(a)];
        const int lb = labelsI[ni * static_cast<size_t>(b)];
        const double sameLabel = la == lb ? 1.0 : 0.0;
        const int l = a == n ? lb : la;
        const double q = l == 0 ? p0 : (l == 1 ? p1 : 0.0);
        const double d = sameLabel - q;
        const double* const zE = edgeFeaturesI + edgeStride * static_cast<size_t>(e);
        double* const grad = kTied ? c.edgeGrad : c.edgeGrad + nk * static_cast<size_t>(e);
        for (size_t k = 0; k < nk; ++k) grad[k] = grad[k] - d * zE[ni * k];
      }

      if (!kCurvature) continue;

      // The curvature of the term is w times the outer product of the
      // difference between the statistics of the node's two states: its
      // features, and each edge's features signed by the neighbour's label.
      const double w = p0 * p1;
      {
        const size_t base = kTied ? 0 : nf * static_cast<size_t>(n);
        const size_t rows = c.nodeParams;
        double* const block = c.nodeNodeCurv + base + rows * base;
        for (size_t f1 = 0; f1 < nf; ++f1) {
          const double wx1 = w * x[ni * f1];
          for (size_t f2 = 0; f2 < nf; ++f2) {
            block[f1 + rows * f2] += wx1 * x[ni * f2];
          }
        }
      }

      if (kTied) {
        // The signed edge statistics of all the node's edges meet in one
        // vector, whose outer products are then added.
        double* const diff = c.edgeStatDiff;
        for (size_t k = 0; k < nk; ++k) diff[k] = 0.0;
        for (int j = jBegin; j < jEnd; ++j) {
          const int e = list[j];
          const int a = firstEnd[e];
          const int neighbour = a == n ? secondEnd[e] : a;
          const bool positive = labelsI[ni * static_cast<size_t>(neighbour)] == 0;
          const double* const zE = edgeFeaturesI + edgeStride * static_cast<size_t>(e);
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
          for (size_t f = 0; f < nf; ++f) edgeNode[k1 + nk * f] += wd1 * x[ni * f];
          for (size_t k2 = 0; k2 < nk; ++k2) edgeEdge[k1 + nk * k2] += wd1 * diff[k2];
        }
      } else {
        // Each term goes to its own edge's rows and columns, signed by
        // whether the neighbours' labels are 0 (edge-node) or agree
        // (edge-edge).
        const size_t rows = c.edgeParams;
        double* const edgeNodeColumns = c.edgeNodeCurv + rows * (nf * static_cast<size_t>(n));
        for (int j1 = jBegin; j1 < jEnd; ++j1) {
          const int e1 = list[j1];
          const int a1 = firstEnd[e1];
          const int l1 = labelsI[ni * static_cast<size_t>(a1 == n ? secondEnd[e1] : a1)];
          const size_t row1 = nk * static_cast<size_t>(e1);
          const double* const z1 = edgeFeaturesI + edgeStride * static_cast<size_t>(e1);
          for (size_t k = 0; k < nk; ++k) {
            const double wz = w * z1[ni * k];
            double* const entries = offsetInto(edgeNodeColumns, row1 + k);
            if (l1 == 0) {
              for (size_t f = 0; f < nf; ++f) entries[rows * f] += wz * x[ni * f];
            } else {
              for (size_t f = 0; f < nf; ++f) entries[rows * f] -= wz * x[ni * f];
            }
          }
          for (int j2 = jBegin; j2 < jEnd; ++j2) {
            const int e2 = list[j2];
            const int a2 = firstEnd[e2];
            const int l2 = labelsI[ni * static_cast<size_t>(a2 == n ? secondEnd[e2] : a2)];
            const double* const z2 = edgeFeaturesI + edgeStride * static_cast<size_t>(e2);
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
    }
  }
  condPot[0] = p0;
  condPot[1] = p1;
  return objective;
}

}  // namespace

void condLikCurv(const double* nodeFeatures, const double* edgeFeatures, const int* labels,
                 const double* nodePot, const double* edgePot, const int* edgeEnds,
                 const int* nodeEdgeStart, const int* nodeEdgeList, int nInstances,
                 int nNodeFeatures, int nNodes, int nEdgeFeatures, int nEdges, int tied,
                 bool curvature, double* nodeGrad, double* edgeGrad, double* nodeNodeCurv, double* edgeEdgeCurv,
                 double* edgeNodeCurv, double* objective, double* condPot, double* edgeStatDiff) {
  *objective = 0.0;
  if (nInstances <= 0 || nNodes <= 0) return;
  Call c;
  c.nodeFeatures = nodeFeatures;
  c.edgeFeatures = edgeFeatures;
  c.labels = labels;
  c.nodePot = nodePot;
  c.edgePot = edgePot;
  c.nEdges = nEdges > 0 ? static_cast<size_t>(nEdges) : 0;
  c.firstEnd = edgeEnds;
  c.secondEnd = edgeEnds + c.nEdges;
  c.nodeEdgeStart = nodeEdgeStart;
  c.nodeEdgeList = nodeEdgeList;
  c.nInstances = static_cast<size_t>(nInstances);
  c.nNodeFeatures = nNodeFeatures > 0 ? static_cast<size_t>(nNodeFeatures) : 0;
  c.nNodes = static_cast<size_t>(nNodes);
  c.nEdgeFeatures = nEdgeFeatures > 0 ? static_cast<size_t>(nEdgeFeatures) : 0;
  c.nodeParams = tied ? c.nNodeFeatures : c.nNodeFeatures * c.nNodes;
  c.edgeParams = tied ? c.nEdgeFeatures : c.nEdgeFeatures * c.nEdges;
  c.nodeGrad = nodeGrad;
  c.edgeGrad = edgeGrad;
  c.nodeNodeCurv = nodeNodeCurv;
  c.edgeEdgeCurv = edgeEdgeCurv;
  c.edgeNodeCurv = edgeNodeCurv;
  c.edgeStatDiff = edgeStatDiff;

  double sum;
  if (tied) {
    sum = curvature ? run<true, true>(c, condPot) : run<true, false>(c, condPot);
  } else {
    sum = curvature ? run<false, true>(c, condPot) : run<false, false>(c, condPot);
  }
  *objective = sum;
}

}  // namespace quillon

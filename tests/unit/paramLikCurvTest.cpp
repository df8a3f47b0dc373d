// The pseudo-likelihood from the parameters: against condLikCurv on the
// potentials of the same theta (objective, gradient, dense curvature),
// against central differences, and bit for bit across thread counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "condLikCurv.h"
#include "nodeEdgeLists.h"
#include "paramLikCurv.h"
#include "paramLikCurvInternal.h"
#include "sameBits.h"

namespace quillon {
namespace {

// Checks paramLikCurv, which computes objective, gradient and optional curvature of a two-label
// pseudo-likelihood straight from theta. randomModel draws a Model, problemOf passes its arrays
// on, and runParam sizes the workspace and calls the kernel. runPotentials sends the same theta
// through condLikCurv, and both return an Out, so results compare entry by entry. Theta holds the
// node weights first, then the edge weights: nf + nk of them when tied, otherwise nf per node and
// nk per edge. The later tests look at single terms, workspace sizes and the task runner.
struct Model {
  int ni = 0, nf = 0, nn = 0, nk = 0, ne = 0;
  std::vector<double> x, z, theta;
  std::vector<int> labels, edgeEnds, start, list;
  int params(int tied) const { return tied ? nf + nk : nf * nn + nk * ne; }
};

// Entry (r, c) of H is at r + P * c, with P the number of parameters. H stays empty when a run
// asks for no curvature.
struct Out {
  double f = 0;
  std::vector<double> g, H;  // H dense, params x params
};

// Random graph with nn nodes and ne edges (selfLoops of them loops, listed
// once or twice in their node's group), ni instances, features in [-1, 1)
// or all zero.
Model randomModel(unsigned seed, int ni, int nf, int nn, int nk, int ne, int selfLoops,
                  bool twiceListedLoops, bool zeroFeatures, int tied) {
  std::mt19937 gen(seed);
  // The generator yields 32-bit values, so dividing by 2^32 gives [0, 1), which is then stretched
  // to [-1, 1); 2^31 maps to 0.
  auto uniform = [&gen]() { return 2.0 * (gen() / 4294967296.0) - 1.0; };
  Model m;
  m.ni = ni, m.nf = nf, m.nn = nn, m.nk = nk, m.ne = ne;
  std::vector<int> a(ne), b(ne);
  for (int e = 0; e < ne; ++e) {
    // Node nn-1 stays without edges when there are at least three nodes.
    const int span = nn > 2 ? nn - 1 : nn;
    a[e] = static_cast<int>(gen() % span);
    b[e] = e < selfLoops ? a[e] : static_cast<int>(gen() % span);
    // An accidental loop is turned into an edge to the next node, so only the first selfLoops
    // edges are loops. With span 4, ends (3, 3) become (3, 0). This needs a span of at least 2.
    if (e >= selfLoops && b[e] == a[e]) b[e] = (a[e] + 1) % span;
  }
  // All first ends come before all second ends, so edge e has its ends at e and ne + e.
  m.edgeEnds = a;
  m.edgeEnds.insert(m.edgeEnds.end(), b.begin(), b.end());
  std::vector<std::vector<int>> groups = test::edgeGroups(m.edgeEnds, nn);
  if (twiceListedLoops) {
    // A second entry makes the loop count twice in the conditional distribution of its node.
    for (int e = 0; e < selfLoops; ++e) groups[a[e]].push_back(e);
  }
  // Shuffling keeps the kernel from relying on a node's edges being listed in ascending order.
  for (auto& group : groups) std::shuffle(group.begin(), group.end(), gen);
  const test::NodeEdgeLists lists = test::flatten(groups);
  m.start = lists.start;
  m.list = lists.list;
  m.x.resize(static_cast<size_t>(ni) * nf * nn);
  m.z.resize(static_cast<size_t>(ni) * nk * ne);
  for (double& v : m.x) v = zeroFeatures ? 0.0 : uniform();
  for (double& v : m.z) v = zeroFeatures ? 0.0 : uniform();
  m.labels.resize(static_cast<size_t>(ni) * nn);
  for (int& y : m.labels) y = static_cast<int>(gen() % 2);
  m.theta.resize(m.params(tied));
  for (double& v : m.theta) v = 1.2 * uniform();
  return m;
}

// The problem holds pointers into m's vectors, so m must stay alive and must not be resized while
// the problem is in use.
paramLik::Problem problemOf(const Model& m, int tied) {
  return {m.ni,
          m.nf,
          m.nn,
          m.nk,
          m.ne,
          m.edgeEnds.data(),
          m.start.data(),
          m.list.data(),
          m.x.data(),
          m.z.data(),
          m.labels.data(),
          m.theta.data(),
          tied};
}

// The new kernel; the untied sparse curvature expanded to dense.
Out runParam(const Model& m, int tied, bool curvature, int threads) {
  const paramLik::Problem p = problemOf(m, tied);
  // The sizes depend on the curvature flag and the thread count, so both must be the ones the
  // kernel is then run with.
  const paramLik::WorkspaceSize size = paramLik::workspaceSize(p, curvature, threads);
  std::vector<double> blockSums(size.blockSums), termWeights(size.termWeights),
      nodeCurvature(size.nodeCurvature), lanes(size.lanes);
  std::vector<size_t> nodeCurvatureStart(size.nodeCurvatureStart);
  std::vector<int> sortedEdges(size.sortedEdges), edgeSlots(size.edgeSlots);
  const paramLik::Workspace ws{blockSums.data(),     size.blockSlots,           termWeights.data(),
                               nodeCurvature.data(), nodeCurvatureStart.data(), lanes.data(),
                               sortedEdges.data(),   edgeSlots.data(),          threads};
  const size_t P = paramLik::parameterCount(p);
  Out out;
  // The outputs start at -7 rather than 0, so a kernel that added to them or left an entry
  // unwritten would be noticed.
  out.g.assign(P, -7.0);
  std::vector<double> dense, values;
  std::vector<size_t> columnStart, rowIndex;
  if (curvature) {
    if (tied) {
      dense.assign(P * P, -7.0);
    } else {
      // The caller allocates the sparse arrays, so the number of entries has to be known before
      // the kernel runs.
      const size_t nnz = paramLik::curvatureEntries(p, ws);
      columnStart.assign(P + 1, 0);
      rowIndex.assign(nnz, 0);
      values.assign(nnz, -7.0);
    }
  }
  paramLik::Sums sums{
      0, out.g.data(), curvature, dense.data(), columnStart.data(), rowIndex.data(), values.data()};
  paramLikCurv(p, sums, ws);
  out.f = sums.objective;
  if (!curvature) return out;
  if (tied) {
    out.H = dense;
    return out;
  }
  out.H.assign(P * P, 0.0);
  // The columns are stored one after another, column c from columnStart[c] up to columnStart[c +
  // 1], so the last start must equal the entry count.
  EXPECT_EQ(columnStart[P], values.size());
  for (size_t c = 0; c < P; ++c) {
    for (size_t k = columnStart[c]; k < columnStart[c + 1]; ++k) {
      // Strictly ascending rows also rule out duplicates, so the plain assignment into the dense
      // matrix below cannot lose a contribution.
      if (k > columnStart[c]) {
        EXPECT_LT(rowIndex[k - 1], rowIndex[k]) << "rows ascending";
      }
      out.H[rowIndex[k] + P * c] = values[k];
    }
  }
  return out;
}

// condLikCurv on exp(theta . features) potentials, its blocks put together
// as [nodeNode, edgeNode'; edgeNode, edgeEdge].
Out runPotentials(const Model& m, int tied) {
  // Every potential starts at 1, the exponential of 0. Only the entries that carry a weight are
  // overwritten below.
  std::vector<double> nodePot(static_cast<size_t>(m.nn) * 2 * m.ni, 1.0);
  std::vector<double> edgePot(static_cast<size_t>(4) * m.ne * m.ni, 1.0);
  // np and ep are the numbers of node and edge parameters; np is also where the edge weights begin
  // in theta.
  const int np = tied ? m.nf : m.nf * m.nn;
  const int ep = tied ? m.nk : m.nk * m.ne;
  for (int i = 0; i < m.ni; ++i) {
    for (int n = 0; n < m.nn; ++n) {
      double s = 0;
      for (int f = 0; f < m.nf; ++f) {
        s += m.theta[f + (tied ? 0 : m.nf * n)] * m.x[i + m.ni * (f + m.nf * n)];
      }
      // Only the first label gets exp(s). The second keeps 1, so the node weights act on the
      // difference between the labels.
      nodePot[n + m.nn * (2 * i)] = std::exp(s);
    }
    for (int e = 0; e < m.ne; ++e) {
      double s = 0;
      for (int k = 0; k < m.nk; ++k) {
        s += m.theta[np + k + (tied ? 0 : m.nk * e)] * m.z[i + m.ni * (k + m.nk * e)];
      }
      // The two entries set are those where both ends have the same label; the mixed pairs keep
      // potential 1. An edge therefore favours agreement when s is positive.
      edgePot[0 + 2 * (0 + 2 * (e + m.ne * static_cast<size_t>(i)))] = std::exp(s);
      edgePot[1 + 2 * (1 + 2 * (e + m.ne * static_cast<size_t>(i)))] = std::exp(s);
    }
  }
  std::vector<double> ng(np, 0), eg(ep, 0), nn(static_cast<size_t>(np) * np, 0),
      ee(static_cast<size_t>(ep) * ep, 0), en(static_cast<size_t>(ep) * np, 0);
  const condLik::Problem p{m.ni,
                           m.nf,
                           m.nn,
                           m.nk,
                           m.ne,
                           m.edgeEnds.data(),
                           m.start.data(),
                           m.list.data(),
                           m.x.data(),
                           m.z.data(),
                           m.labels.data(),
                           nodePot.data(),
                           edgePot.data(),
                           tied};
  condLik::Sums sums{0, ng.data(), eg.data(), true, nn.data(), ee.data(), en.data()};
  const condLik::WorkspaceSize size = condLik::workspaceSize(p, true);
  // The lower bounds keep both buffers nonempty, so data() points to real storage even when the
  // stated size is 0.
  std::vector<double> condPot(std::max<size_t>(size.condPot, 2)),
      statDiff(std::max<size_t>(size.edgeStatDiff, 1));
  condLikCurv(p, sums, {condPot.data(), statDiff.data(), nullptr, 0});
  Out out;
  out.f = sums.objective;
  out.g = ng;
  // Node part first, then edge part, the order of theta and of the kernel's own gradient.
  out.g.insert(out.g.end(), eg.begin(), eg.end());
  const size_t P = static_cast<size_t>(np + ep);
  out.H.assign(P * P, 0.0);
  for (int c = 0; c < np; ++c) {
    for (int r = 0; r < np; ++r) out.H[r + P * c] = nn[r + np * static_cast<size_t>(c)];
    for (int r = 0; r < ep; ++r) {
      // en has edge parameters as rows and node parameters as columns. Writing each entry and its
      // mirror image fills both off-diagonal blocks of the symmetric matrix.
      out.H[(np + r) + P * c] = en[r + ep * static_cast<size_t>(c)];
      out.H[c + P * (np + r)] = en[r + ep * static_cast<size_t>(c)];
    }
  }
  for (int c = 0; c < ep; ++c) {
    for (int r = 0; r < ep; ++r)
      out.H[(np + r) + P * (np + c)] = ee[r + ep * static_cast<size_t>(c)];
  }
  return out;
}

// The tolerance is relative to the largest reference entry, not to each one, so small entries left
// over from cancellation are not held to their own size. With a largest entry of 50, 1e-12 allows
// 5e-11. The added 1e-300 keeps the tolerance positive when all entries are 0.
void expectRelative(const std::vector<double>& a, const std::vector<double>& b, double tol,
                    const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  double scale = 0;
  for (double v : b) scale = std::max(scale, std::fabs(v));
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k], b[k], tol * std::max(scale, 1e-300) + 1e-300) << what << " entry " << k;
  }
}

struct Case {
  const char* name;
  int ni, nf, nn, nk, ne, selfLoops;
  bool twiceListedLoops, zeroFeatures;
};

// The numbers follow the order of Case: ni, nf, nn, nk, ne, selfLoops. The last case has three
// nodes, and as the third gets no edges, all nine edges join nodes 0 and 1.
const Case kCases[] = {
    {"small", 3, 2, 5, 3, 5, 0, false, false},
    {"several blocks, ragged last", 2 * paramLik::kBlockInstances + 13, 3, 9, 2, 14, 0, false,
     false},
    {"a full and a half block", 3 * paramLik::kBlockInstances / 2, 2, 8, 3, 12, 1, false, false},
    {"self-loops listed once", 40, 2, 6, 2, 8, 2, false, false},
    {"self-loops listed twice", 40, 2, 6, 2, 8, 2, true, false},
    {"no node features", 35, 0, 7, 3, 9, 0, false, false},
    {"no edge features", 35, 3, 7, 0, 9, 0, false, false},
    {"no edges", 33, 2, 4, 2, 0, 0, false, false},
    {"zero features", 20, 2, 5, 2, 6, 1, false, true},
    {"multi-edges", 50, 1, 3, 2, 9, 0, false, false},
};

TEST(ParamLikCurv, AgreesWithCondLikCurvOnThePotentialsOfTheta) {
  unsigned seed = 11;
  for (const Case& k : kCases) {
    for (int tied : {1, 0}) {
      SCOPED_TRACE(std::string(k.name) + (tied ? ", tied" : ", untied"));
      const Model m = randomModel(seed++, k.ni, k.nf, k.nn, k.nk, k.ne, k.selfLoops,
                                  k.twiceListedLoops, k.zeroFeatures, tied);
      const Out ref = runPotentials(m, tied);
      const Out withH = runParam(m, tied, true, 3);
      const Out withoutH = runParam(m, tied, false, 2);
      EXPECT_NEAR(withH.f, ref.f, 1e-12 * std::fabs(ref.f));
      expectRelative(withH.g, ref.g, 1e-12, "gradient");
      expectRelative(withH.H, ref.H, 1e-12, "curvature");
      // Asking for the curvature, or using another number of threads, may not change a single bit
      // of the objective or the gradient.
      EXPECT_TRUE(test::sameBits({withH.f}, {withoutH.f}));
      EXPECT_TRUE(test::sameBits(withH.g, withoutH.g));
    }
  }
}

TEST(ParamLikCurv, UntiedSparseCurvatureHoldsExactlyTheNeighbouringBlocks) {
  const Model m = randomModel(5, 40, 2, 6, 2, 8, 1, false, false, 0);
  const Out full = runParam(m, 0, true, 1);
  // Dense reference structure: a nonzero of condLikCurv's dense curvature
  // lies inside the sparse pattern (checked through runParam's expansion:
  // entries outside it stay 0 there and must be 0 in the reference too).
  const Out ref = runPotentials(m, 0);
  // A reference nonzero without a stored entry would read 0 in the expansion and fail here.
  for (size_t k = 0; k < ref.H.size(); ++k) {
    if (ref.H[k] != 0) {
      EXPECT_NE(full.H[k], 0) << "entry " << k;
    }
  }
}

// Minus the log pseudo-likelihood in the log domain, for the differences.
double logDomainObjective(const Model& m, const std::vector<double>& theta, int tied) {
  const int np = tied ? m.nf : m.nf * m.nn;
  double total = 0;
  for (int i = 0; i < m.ni; ++i) {
    for (int n = 0; n < m.nn; ++n) {
      // a[s] is the log weight of label s at this node. Node features add to a[0] only, while an
      // edge adds to the entry of its neighbour's label.
      double a[2] = {0, 0};
      for (int f = 0; f < m.nf; ++f) {
        a[0] += theta[f + (tied ? 0 : m.nf * n)] * m.x[i + m.ni * (f + m.nf * n)];
      }
      for (int j = m.start[n]; j < m.start[n + 1]; ++j) {
        const int e = m.list[j];
        // If the node is the first end, the neighbour is the second, and otherwise the first. For
        // a self-loop both are n, so the edge adds to the node's own label.
        const int nb = m.edgeEnds[e] == n ? m.edgeEnds[m.ne + e] : m.edgeEnds[e];
        double s = 0;
        for (int k = 0; k < m.nk; ++k) {
          s += theta[np + k + (tied ? 0 : m.nk * e)] * m.z[i + m.ni * (k + m.nk * e)];
        }
        a[m.labels[i + m.ni * nb]] += s;
      }
      // Taking out the larger exponent keeps exp at 1 or below. For a = (800, 0) the sum is 800 +
      // log(1 + exp(-800)), where exp(800) itself would overflow.
      const double top = std::max(a[0], a[1]);
      total +=
          top + std::log(std::exp(a[0] - top) + std::exp(a[1] - top)) - a[m.labels[i + m.ni * n]];
    }
  }
  return total;
}

TEST(ParamLikCurv, GradientAndCurvatureAreDerivatives) {
  for (int tied : {1, 0}) {
    SCOPED_TRACE(tied ? "tied" : "untied");
    Model m = randomModel(99, 45, 2, 6, 2, 8, 1, false, false, tied);
    const Out at = runParam(m, tied, true, 4);
    EXPECT_NEAR(at.f, logDomainObjective(m, m.theta, tied), 1e-12 * std::fabs(at.f));
    const size_t P = m.theta.size();
    // The error of a central difference shrinks with h^2, here 1e-10, while rounding in the
    // objective is magnified by 1 / h. The tolerance of 1e-7 leaves room for both.
    const double h = 1e-5;
    for (size_t q = 0; q < P; ++q) {
      std::vector<double> up = m.theta, down = m.theta;
      up[q] += h;
      down[q] -= h;
      EXPECT_NEAR(at.g[q],
                  (logDomainObjective(m, up, tied) - logDomainObjective(m, down, tied)) / (2 * h),
                  1e-7)
          << "gradient " << q;
      Model mu = m, md = m;
      mu.theta = up;
      md.theta = down;
      // Column q of the curvature is checked against differences of the kernel's gradient, which
      // the check above ties to the independent objective.
      const Out gu = runParam(mu, tied, false, 1), gd = runParam(md, tied, false, 1);
      for (size_t r = 0; r < P; ++r) {
        EXPECT_NEAR(at.H[r + P * q], (gu.g[r] - gd.g[r]) / (2 * h), 1e-7)
            << "curvature " << r << ", " << q;
      }
    }
  }
}

TEST(ParamLikCurv, SameBitsForEveryThreadCount) {
  for (int tied : {1, 0}) {
    SCOPED_TRACE(tied ? "tied" : "untied");
    const Model m = randomModel(3, 300, 3, 40, 4, 90, 2, false, false, tied);
    // Floating-point addition depends on its grouping, so equal bits require that the partial sums
    // are formed and added in the same way however many threads share the work.
    const Out one = runParam(m, tied, true, 1);
    for (int threads : {2, 3, 8}) {
      const Out other = runParam(m, tied, true, threads);
      EXPECT_TRUE(test::sameBits({one.f}, {other.f})) << threads << " threads";
      EXPECT_TRUE(test::sameBits(one.g, other.g)) << threads << " threads";
      EXPECT_TRUE(test::sameBits(one.H, other.H)) << threads << " threads";
    }
  }
}

TEST(ParamLikCurv, WorkedExample) {
  // Two nodes, one edge, all features 1, tied theta (log 2, log 3), labels
  // (1, 2) as the caller writes them.
  Model m;
  m.ni = 1, m.nf = 1, m.nn = 2, m.nk = 1, m.ne = 1;
  m.x = {1, 1};
  m.z = {1};
  m.labels = {0, 1};
  m.edgeEnds = {0, 1};
  // Each node's group holds just edge 0: node 0 owns list entry 0 and node 1 owns entry 1.
  m.start = {0, 1, 2};
  m.list = {0, 0};
  m.theta = {std::log(2.0), std::log(3.0)};
  const Out out = runParam(m, 1, true, 1);
  // Node 1: potentials (2, 3), label 0: log(5/2); node 2: (6, 1), label 1: log 7.
  EXPECT_NEAR(out.f, std::log(35.0 / 2.0), 1e-15);
  // Gradient: node -(1 - 2/5) - (0 - 6/7); edge -(0 - 3/5) - (0 - 6/7), the
  // probabilities of taking the neighbour's label.
  EXPECT_NEAR(out.g[0], -3.0 / 5 + 6.0 / 7, 1e-15);
  EXPECT_NEAR(out.g[1], 3.0 / 5 + 6.0 / 7, 1e-15);
  // Curvature: w = 6/25 and 6/49; node 1 sees label 1 (sign -1), node 2 label 0.
  EXPECT_NEAR(out.H[0], 6.0 / 25 + 6.0 / 49, 1e-15);
  // Entry 1 is row 1, column 0, the mixed edge and node term, where the sign enters once. In entry
  // 3 it enters squared, so that value equals entry 0.
  EXPECT_NEAR(out.H[1], -6.0 / 25 + 6.0 / 49, 1e-15);
  EXPECT_NEAR(out.H[3], 6.0 / 25 + 6.0 / 49, 1e-15);
}

// With no instances the kernel must still overwrite the -7 fill with zeros, and runParam still
// checks the column starts and the row order.
TEST(ParamLikCurv, NoInstancesGiveZerosAndTheStructure) {
  Model m = randomModel(8, 0, 2, 4, 2, 4, 0, false, false, 0);
  const Out out = runParam(m, 0, true, 4);
  EXPECT_EQ(out.f, 0.0);
  for (double v : out.g) EXPECT_EQ(v, 0.0);
  for (double v : out.H) EXPECT_EQ(v, 0.0);
}

TEST(ParamLikCurv, TermValueIsStableAtTheExtremes) {
  // The arguments are the two log weights and the label. exp(-800) underflows to 0, so the cost is
  // exactly 800 and the probabilities exactly 0 and 1.
  const internal::TermValue big = internal::termValue(0.0, 800.0, 0);
  EXPECT_EQ(big.minusLogP, 800.0);
  EXPECT_EQ(big.p0, 0.0);
  EXPECT_EQ(big.p1, 1.0);
  const internal::TermValue tie = internal::termValue(3.0, 3.0, 1);
  EXPECT_EQ(tie.minusLogP, std::log(2.0));
  EXPECT_EQ(tie.p0, 0.5);
  EXPECT_TRUE(std::isnan(internal::termValue(test::kNaN, 0.0, 0).minusLogP));
}

TEST(ParamLikCurv, TermValueMatchesTheLibraryToAFewUnitsInTheLastPlace) {
  // The reference: -log P(label) = max(+-d, 0) + log1p(exp(-|d|)) and the two
  // probabilities from the library's exp and log1p. A sweep over d, the
  // range reduction's edges (|r| = ln2/2, 1 + t = sqrt 2 at |d| = 0.8814)
  // and the far tail, where exp(-|d|) leaves the normal range at 708.4.
  std::vector<double> ds = {0.0,    1e-300, 1e-17,  1e-9,   0.3465735902799726,
                            0.3466, 0.8813, 0.8814, 0.8815, 20.0,
                            36.7,   700.0,  707.9,  708.5,  745.2,
                            800.0,  1e300};
  // The offset of 1e-3 keeps the grid, which runs from about -40 to 40, off the round values; 0
  // itself is in the list above.
  for (int k = -4000; k <= 4000; ++k) ds.push_back(0.01 * k + 1e-3);
  const double ulps = 4 * std::numeric_limits<double>::epsilon();
  for (const double d0 : ds) {
    for (const double d : {d0, -d0}) {
      const double t = std::exp(-std::fabs(d));
      // Working from exp(-|d|), which is at most 1, avoids overflow. A positive d favours label 1,
      // so p1 then takes the larger share.
      const double big = 1.0 / (1.0 + t), small = t / (1.0 + t);
      const double p0 = d > 0 ? small : big, p1 = d > 0 ? big : small;
      // Below the smallest normal double, t loses relative precision, so a tiny absolute allowance
      // is added there.
      const double tail = t < std::numeric_limits<double>::min() ? 1e-307 : 0.0;
      for (int label : {0, 1}) {
        const internal::TermValue v = internal::termValue(1.5, 1.5 + d, label);
        // Adding 1.5 rounds d: for d = 1e-17 the sum is 1.5 again and the difference 0. The
        // reference has to use that rounded difference.
        const double dd = (1.5 + d) - 1.5;  // the d the call sees
        const double tt = std::exp(-std::fabs(dd));
        const double ref = (label == 0 ? std::max(dd, 0.0) : std::max(-dd, 0.0)) + std::log1p(tt);
        EXPECT_NEAR(v.minusLogP, ref, ulps * ref + tail) << "d " << d << " label " << label;
        // With a first weight of 0 the difference is d exactly, so the probabilities can be
        // compared with those computed from d.
        const internal::TermValue exact = internal::termValue(0.0, d, label);
        EXPECT_NEAR(exact.p0, p0, ulps * p0 + tail) << "d " << d;
        EXPECT_NEAR(exact.p1, p1, ulps * p1 + tail) << "d " << d;
      }
    }
  }
}

TEST(ParamLikCurv, TermValueFollowsIeeeAtInfinitiesAndNaN) {
  struct Case {
    double a0, a1;
    int label;
    double minusLogP, p0, p1;
  };
  // In the row with -1e308 and 1e308 both inputs are finite, but their difference overflows to
  // infinity, so the result is that of an infinite weight.
  const Case cases[] = {
      {0.0, test::kInf, 0, test::kInf, 0.0, 1.0}, {0.0, test::kInf, 1, 0.0, 0.0, 1.0},
      {test::kInf, 0.0, 0, 0.0, 1.0, 0.0},        {test::kInf, 0.0, 1, test::kInf, 1.0, 0.0},
      {-1e308, 1e308, 0, test::kInf, 0.0, 1.0},   {0.0, 1e308, 1, 0.0, 0.0, 1.0},
      {0.0, -1e308, 1, 1e308, 1.0, 0.0},
  };
  for (const Case& k : cases) {
    const internal::TermValue v = internal::termValue(k.a0, k.a1, k.label);
    EXPECT_EQ(v.minusLogP, k.minusLogP) << k.a0 << " " << k.a1 << " " << k.label;
    EXPECT_EQ(v.p0, k.p0) << k.a0 << " " << k.a1;
    EXPECT_EQ(v.p1, k.p1) << k.a0 << " " << k.a1;
  }
  for (const double a : {test::kNaN, test::kInf}) {
    const internal::TermValue v = internal::termValue(a, a, 0);  // NaN, or Inf - Inf
    EXPECT_TRUE(std::isnan(v.minusLogP) && std::isnan(v.p0) && std::isnan(v.p1));
  }
}

TEST(ParamLikCurv, EdgeLanesHoldOnlyTheOpenEdges) {
  // A chain has two edges open at a node (the one it closes, the one it
  // opens), a side x side grid a row and the node's own: the objective
  // pass's lanes do not grow with the edge count.
  for (const int side : {1, 32}) {
    // Side 1 stands for the chain of 100000 nodes; side 32 gives a grid of 1024 nodes.
    const int nn = side == 1 ? 100000 : side * side;
    std::vector<int> first, second;
    for (int n = 0; n < nn; ++n) {
      if (side == 1 && n + 1 < nn) first.push_back(n), second.push_back(n + 1);
      // The last node of a row has no right neighbour, and the last row, excluded by the next
      // test, has none below.
      if (side > 1 && (n + 1) % side != 0) first.push_back(n), second.push_back(n + 1);
      if (side > 1 && n + side < nn) first.push_back(n), second.push_back(n + side);
    }
    std::vector<int> ends = first;
    ends.insert(ends.end(), second.begin(), second.end());
    const int ne = static_cast<int>(first.size());
    const test::NodeEdgeLists lists = test::nodeEdgeLists(ends, nn);
    // The null pointers stand for features, labels and theta: sizing the workspace may depend on
    // the counts and the graph only.
    const paramLik::Problem p{4 * paramLik::kBlockInstances,
                              2,
                              nn,
                              3,
                              ne,
                              ends.data(),
                              lists.start.data(),
                              lists.list.data(),
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              1};
    const paramLik::WorkspaceSize size = paramLik::workspaceSize(p, false, 2);
    // The grid allows 32 + 3 = 35 open edges, although it has 2 * 32 * 31 = 1984 edges in total.
    const size_t open = side == 1 ? 2 : static_cast<size_t>(side) + 3;
    EXPECT_EQ(size.blockSlots, 2u);
    EXPECT_LE(size.lanes, size.blockSlots * 2 * paramLik::kBlockInstances * open) << side;
  }
}

TEST(ParamLikCurv, TiedCurvatureWorkspaceStaysSmallOnLargeGraphs) {
  // A chain of 10^5 nodes, 5 node and 10 edge features: 512 task squares of
  // 15 x 15 at most, not one per node.
  const int nn = 100000;
  std::vector<int> ends(2 * (nn - 1));
  // The second half of the array starts at nn - 1, the number of edges, and edge e joins nodes e
  // and e + 1.
  for (int e = 0; e < nn - 1; ++e) ends[e] = e, ends[nn - 1 + e] = e + 1;
  const test::NodeEdgeLists lists = test::nodeEdgeLists(ends, nn);
  const paramLik::Problem p{1,
                            5,
                            nn,
                            10,
                            nn - 1,
                            ends.data(),
                            lists.start.data(),
                            lists.list.data(),
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            1};
  const paramLik::WorkspaceSize size = paramLik::workspaceSize(p, true, 8);
  // The bound is 115200 doubles, whereas a 15 x 15 square for each node would take 22.5 million.
  EXPECT_LE(size.nodeCurvature, size_t(512) * 15 * 15);
  EXPECT_EQ(size.sortedEdges, 0u);
  // Past 256 threads the workspace is that of 256.
  const paramLik::WorkspaceSize many = paramLik::workspaceSize(p, true, 1000000);
  const paramLik::WorkspaceSize cap = paramLik::workspaceSize(p, true, 256);
  EXPECT_EQ(many.lanes, cap.lanes);
  EXPECT_EQ(many.blockSums, cap.blockSums);
}

TEST(ParamLikCurv, RunTasksRunsEveryTaskOnce) {
  std::vector<int> hits(1000, 0);
  // The lambda captures nothing and reaches the counters through the void pointer. Each task
  // increments only its own element, so no lock is needed, and a skipped or repeated task leaves a
  // count other than 1. All tasks must have finished when runTasks returns, since hits is read
  // right after.
  internal::runTasks(
      1000, 7, [](void* c, int t, int) { ++static_cast<int*>(c)[t]; }, hits.data());
  for (int h : hits) EXPECT_EQ(h, 1);
}

}  // namespace
}  // namespace quillon

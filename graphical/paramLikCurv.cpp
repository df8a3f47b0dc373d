#include "paramLikCurv.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "paramLikCurvInternal.h"

#if !defined(QUILLON_SERIAL)
#include <atomic>
#include <system_error>
#include <thread>
#endif

namespace quillon {

namespace internal {

#if defined(QUILLON_SERIAL)

void runTasks(int nTasks, int, void (*task)(void*, int, int), void* context) {
  for (int t = 0; t < nTasks; ++t) task(context, t, 0);
}

#else

namespace {
// More threads than this are not started: the pool is a fixed array.
const int kMaxThreads = 256;
}  // namespace

void runTasks(int nTasks, int threads, void (*task)(void*, int, int), void* context) {
  int workers = std::min(std::min(threads, nTasks), kMaxThreads);
  if (workers <= 1) {
    for (int t = 0; t < nTasks; ++t) task(context, t, 0);
    return;
  }
  std::atomic<int> next(0);
  const auto work = [&](int worker) {
    for (int t = next.fetch_add(1); t < nTasks; t = next.fetch_add(1)) task(context, t, worker);
  };
  std::thread pool[kMaxThreads];
  int started = 0;
  for (int w = 1; w < workers; ++w) {
    try {
      pool[w] = std::thread(work, w);
      ++started;
    } catch (const std::system_error&) {
      break;  // the tasks wait for the threads that did start
    }
  }
  work(0);
  for (int w = 1; w <= started; ++w) pool[w].join();
}

#endif

// The lane loops select between values with ?:, and GCC turns a select
// into vector blends only where it may evaluate both sides, which its
// default of trapping floating point forbids. Nothing here reads the
// floating-point flags, so the term steps and the passes that inline them
// are compiled without that assumption (no value changes).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("no-trapping-math")
#endif

// exp(x) for x <= 0 and log1p(t) for t in [0, 1], branch-free (selects
// only), so that a loop over lanes vectorises. exp: x = k ln2 + r with
// |r| <= ln2/2, exp(r) by its Taylor series to r^13 (the first term left out
// is below 2^-60 of the sum), 2^k placed in the exponent field; below -708
// the result is subnormal or zero and is taken as 0. log1p: 1 + t = 2^k (1 +
// f) with k = 0 or 1 and 1 + f within [sqrt(2)/2, sqrt(2)], f formed without
// rounding the sum 1 + t, then log(1 + f) = 2 atanh(f / (2 + f)) by a
// minimax polynomial in s^2 (the classic one, accurate to under an ulp).
// A NaN in fails every comparison and gives NaN.
const double kLn2Hi = 6.93147180369123816490e-01;  // 32 bits: k * kLn2Hi is exact
const double kLn2Lo = 1.90821492927058770002e-10;

inline double expNonPositive(double x) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
  // Sums wider than a double (x87) do not round kd to an integer: the
  // library's exp, with the same cut below -708.
  return x < -708.0 ? 0.0 : std::exp(x);
#else
  const double shifter = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
  const double kd = x * 1.44269504088896338700e+00 + shifter;
  std::uint64_t bits;
  std::memcpy(&bits, &kd, sizeof bits);
  const double k = kd - shifter;
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  double p = 1.0 / 6227020800.0;
  p = p * r + 1.0 / 479001600.0;
  p = p * r + 1.0 / 39916800.0;
  p = p * r + 1.0 / 3628800.0;
  p = p * r + 1.0 / 362880.0;
  p = p * r + 1.0 / 40320.0;
  p = p * r + 1.0 / 5040.0;
  p = p * r + 1.0 / 720.0;
  p = p * r + 1.0 / 120.0;
  p = p * r + 1.0 / 24.0;
  p = p * r + 1.0 / 6.0;
  p = p * r + 0.5;
  p = p * r + 1.0;
  p = p * r + 1.0;
  // The low bits of kd hold k (two's complement, k >= -1022 here): k + 1023
  // shifted into the exponent field is 2^k.
  const std::uint64_t scaleBits = (bits + 1023) << 52;
  double scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  return x < -708.0 ? 0.0 : p * scale;
#endif
}

inline double log1pUnit(double t) {
  const bool halve = t > 0.41421356237309503;  // 1 + t > sqrt(2)
  const double f = halve ? 0.5 * (t - 1.0) : t;
  const double hi = halve ? kLn2Hi : 0.0;
  const double lo = halve ? kLn2Lo : 0.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double t1 = w * (3.999999999940941908e-01 +
                         w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
  const double t2 = z * (6.666666666666735130e-01 +
                         w * (2.857142874366239149e-01 +
                              w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
  const double hfsq = 0.5 * f * f;
  return hi - ((hfsq - (s * (hfsq + (t2 + t1)) + lo)) - f);
}

// With d = a1 - a0 and t = exp(-|d|) <= 1, the larger state has probability
// 1/(1+t) and the smaller t/(1+t), and -log P(label) = max(d, 0) + log1p(t)
// for label 0 (max(-d, 0) + log1p(t) for label 1): no exponential can
// overflow. A NaN d fails every comparison and gives NaN throughout.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline TermValue
termValueInline(double a0, double a1, bool labelZero) {
  const double d = a1 - a0;
  const double t = expNonPositive(-std::fabs(d));
  const double big = 1.0 / (1.0 + t);
  const double small = t * big;
  const double excess = labelZero ? (d > 0 ? d : 0.0) : (d < 0 ? -d : 0.0);
  TermValue v;
  v.minusLogP = excess + log1pUnit(t);
  v.p0 = d > 0 ? small : big;
  v.p1 = d > 0 ? big : small;
  return v;
}

TermValue termValue(double a0, double a1, int label) { return termValueInline(a0, a1, label == 0); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

}  // namespace internal

namespace {

using paramLik::kBlockInstances;

// On x86-64 Linux with GCC the two passes are also compiled for AVX2 and the
// loader picks the version the processor runs. The lane loops are written
// with their partial sums spelled out and no product is fused with an
// addition (AVX2 without FMA), so both versions give the same bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(QUILLON_NO_CLONES)
#define QUILLON_LANES __attribute__((target_clones("avx2", "default")))
#else
#define QUILLON_LANES
#endif

// Instances per chunk of the curvature pass, nodes per curvature task,
// column blocks per assembly task.
const size_t kChunk = 64;
const int kNodesPerTask = 8;
// Tied, a task sums its nodes' squares into one of its own, and there are
// at most this many tasks: the workspace stays small on large graphs.
const size_t kTiedTasks = 512;
const int kColumnBlocksPerTask = 16;

template <typename T>
inline T* offsetInto(T* base, size_t offset) {
  return base == nullptr ? base : base + offset;
}

inline size_t countOf(int v) { return v > 0 ? static_cast<size_t>(v) : 0; }

// Workspace sizes saturate at the largest size_t instead of wrapping (a
// 32-bit build, a hub of many edges): the host then refuses the block.
const size_t kSaturated = static_cast<size_t>(-1);
inline size_t mulSat(size_t a, size_t b) {
  return a != 0 && b > kSaturated / a ? kSaturated : a * b;
}
inline size_t addSat(size_t a, size_t b) { return b > kSaturated - a ? kSaturated : a + b; }

// Threads past this are not started (runTasks' pool).
const int kThreadCap = 256;

// The arrays and counts of one call, as size_t.
struct Call {
  const double* nodeFeatures;
  const double* edgeFeatures;
  const int* labels;
  const double* theta;
  const int* firstEnd;
  const int* secondEnd;
  const int* nodeEdgeStart;
  const int* nodeEdgeList;
  size_t ni, nf, nn, nk, ne;
  size_t nodeParams;  // the first edge parameter
  size_t params;
  bool tied;
  int threads;
  paramLik::Sums* sums;
  const paramLik::Workspace* ws;
  size_t maxColumns;    // the largest node statistic of the curvature
  size_t waveStart;     // the first block of the current wave
  const int* edgeSlot;  // per edge its open-edge lanes (-1 for a self-loop)
  size_t openEdges;     // open-edge lanes per block
};

inline const double* nodeWeights(const Call& c, size_t n) {
  return c.theta + (c.tied ? 0 : c.nf * n);
}
inline const double* edgeWeights(const Call& c, size_t e) {
  return c.theta + c.nodeParams + (c.tied ? 0 : c.nk * e);
}
inline int neighbourOf(const Call& c, int e, int n) {
  const int a = c.firstEnd[e];
  return a == n ? c.secondEnd[e] : a;
}

// The lane helpers and the steps are inlined also where their callers are
// compiled with other options (the term steps' below).
#if defined(__GNUC__) || defined(__clang__)
#define QUILLON_STEP_INLINE inline __attribute__((always_inline))
#else
#define QUILLON_STEP_INLINE inline
#endif

// Four consecutive lanes as one value: the partial sums of lanes l mod 4
// side by side. GCC and clang lower it to the vector width of the target
// (two SSE2 halves, or one AVX2 register); elsewhere it is a plain array.
#if defined(__GNUC__) || defined(__clang__)
// These helpers are internal and always inlined: the note that a 32-byte
// vector is passed differently with and without AVX concerns no interface.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#else
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
typedef double Lanes4 __attribute__((vector_size(32)));
QUILLON_STEP_INLINE Lanes4 load4(const double* p) {
  Lanes4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
QUILLON_STEP_INLINE Lanes4 zero4() { return Lanes4{0, 0, 0, 0}; }
#else
struct Lanes4 {
  double v[4];
  double operator[](int k) const { return v[k]; }
  Lanes4& operator+=(const Lanes4& o) {
    for (int k = 0; k < 4; ++k) v[k] += o.v[k];
    return *this;
  }
};
inline Lanes4 operator*(const Lanes4& a, const Lanes4& b) {
  Lanes4 r;
  for (int k = 0; k < 4; ++k) r.v[k] = a.v[k] * b.v[k];
  return r;
}
QUILLON_STEP_INLINE Lanes4 load4(const double* p) {
  Lanes4 v;
  std::memcpy(v.v, p, sizeof v.v);
  return v;
}
QUILLON_STEP_INLINE Lanes4 zero4() { return Lanes4{{0, 0, 0, 0}}; }
#endif

// The four partial sums added in a fixed order.
QUILLON_STEP_INLINE double total4(const Lanes4& s) { return (s[0] + s[1]) + (s[2] + s[3]); }

// sum of a[l]*b[l] over L lanes in four interleaved partial sums (lanes l
// mod 4; the lanes past a multiple of four in a fifth), added in a fixed
// order: the products' order never depends on anything but L.
QUILLON_STEP_INLINE double laneDot(const double* a, const double* b, size_t L) {
  const size_t full = L - L % 4;
  Lanes4 s = zero4();
  for (size_t l = 0; l < full; l += 4) s += load4(a + l) * load4(b + l);
  double tail = 0.0;
  for (size_t l = full; l < L; ++l) tail += a[l] * b[l];
  return total4(s) + tail;
}

// sum of a[l] over L lanes, in the partial sums and order of laneDot.
QUILLON_STEP_INLINE double laneSum(const double* a, size_t L) {
  const size_t full = L - L % 4;
  Lanes4 s = zero4();
  for (size_t l = 0; l < full; l += 4) s += load4(a + l);
  double tail = 0.0;
  for (size_t l = full; l < L; ++l) tail += a[l];
  return total4(s) + tail;
}

// The four sums a_r . b_c (r, c in 0, 1) over L lanes, as laneDot forms
// each: one load per product, where four laneDots take two.
QUILLON_STEP_INLINE void laneDot2x2(const double* a0, const double* a1, const double* b0,
                                    const double* b1, size_t L, double out[4]) {
  const size_t full = L - L % 4;
  Lanes4 s00 = zero4(), s01 = zero4(), s10 = zero4(), s11 = zero4();
  for (size_t l = 0; l < full; l += 4) {
    const Lanes4 x0 = load4(a0 + l), x1 = load4(a1 + l), y0 = load4(b0 + l), y1 = load4(b1 + l);
    s00 += x0 * y0;
    s01 += x0 * y1;
    s10 += x1 * y0;
    s11 += x1 * y1;
  }
  double t00 = 0, t01 = 0, t10 = 0, t11 = 0;
  for (size_t l = full; l < L; ++l) {
    t00 += a0[l] * b0[l];
    t01 += a0[l] * b1[l];
    t10 += a1[l] * b0[l];
    t11 += a1[l] * b1[l];
  }
  out[0] = total4(s00) + t00;
  out[1] = total4(s01) + t01;
  out[2] = total4(s10) + t10;
  out[3] = total4(s11) + t11;
}

// The passes that inline the term steps, compiled as those are.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("no-trapping-math")
#endif

// Which of an edge's two visits in the node sweep this is: the first at its
// lower end, where its log score is formed, the second at its higher end,
// where its gradient is. A self-loop (and an edge without open-edge lanes)
// is formed at each of its listings.
enum Visit { kFirst, kSecond, kLoop };
inline Visit visitOf(const Call& c, int e, int n) {
  const int m = neighbourOf(c, e, n);
  return m == n || c.edgeSlot[e] < 0 ? kLoop : (n < m ? kFirst : kSecond);
}

// The block's feature runs in the order of their first reads (a node's own,
// then those of the edges it forms), walked kRunsAhead runs ahead of the
// reads, asking for each run it passes: the runs lie a page or more apart,
// where the hardware's own prefetch does not reach.
const int kRunsAhead = 8;
struct RunCursor {
  int n = 0, j = -1;  // node, and its edge listing (before its first: its own runs)
  size_t k = 0;       // the run within them
};
inline void prefetchRun(const double* p, size_t L) {
#if defined(__GNUC__) || defined(__clang__)
  const char* const b = reinterpret_cast<const char*>(p);
  const size_t bytes = L * sizeof(double);
  for (size_t o = 0; o < bytes; o += 64) __builtin_prefetch(b + o);
  __builtin_prefetch(b + bytes - 1);
#else
  (void)p, (void)L;
#endif
}
// Asks for the cursor's run and moves the cursor to the next one.
inline void advance(const Call& c, RunCursor& r, size_t i0, size_t L) {
  const int nNodes = static_cast<int>(c.nn);
  while (r.n < nNodes) {
    const int jBegin = c.nodeEdgeStart[r.n], jEnd = c.nodeEdgeStart[r.n + 1];
    if (r.j < jBegin) r.j = jBegin - 1;
    if (r.j == jBegin - 1) {
      if (r.k < c.nf && c.nodeFeatures != nullptr) {
        prefetchRun(c.nodeFeatures + i0 + c.ni * (r.k + c.nf * static_cast<size_t>(r.n)), L);
        ++r.k;
        return;
      }
      r.j = jBegin, r.k = 0;
    }
    while (r.j < jEnd) {
      const int e = c.nodeEdgeList[r.j];
      if (visitOf(c, e, r.n) != kSecond && r.k < c.nk && c.edgeFeatures != nullptr) {
        prefetchRun(c.edgeFeatures + i0 + c.ni * (r.k + c.nk * static_cast<size_t>(e)), L);
        ++r.k;
        return;
      }
      ++r.j, r.k = 0;
    }
    ++r.n, r.j = -1, r.k = 0;
  }
}

// One node's step in one block of instances i0 to i0+L-1, the instances as
// lanes (every feature read is a run of L consecutive doubles): the term
// values into the block's objective, the gradient into its slot; with the
// curvature, p0*p1 of every term into the term weights.
// An edge's log score is formed once, at its first visit, and kept in one
// of the block's open-edge lanes (c.edgeSlot) until its second; the
// residuals of its two ends are added there, and its gradient is formed
// from their sum at the second visit, while its features are still in a
// near cache (on a grid the two ends are a row apart). Each edge's features
// are thus read twice, not four times.
// kLanes is the block's instance count L when it is a full block or half
// of one (a constant: the lane loops are then compiled for it, also where
// the optimiser vectorises only loops of known length), else 0. Either form
// does the same operations in the same order.
template <size_t kLanes>
QUILLON_STEP_INLINE void nodeStep(const Call& c, int n, size_t i0, size_t count, double* slot,
                                  double* edgeLanes, RunCursor& ahead) {
  const size_t L = kLanes > 0 ? kLanes : count;
  double* const grad = slot + 1;
  double a0[kBlockInstances], a1[kBlockInstances], score[kBlockInstances];
  double y[kBlockInstances], m[kBlockInstances];
  double p0[kBlockInstances], p1[kBlockInstances], r[kBlockInstances];
  const size_t un = static_cast<size_t>(n);
  const double* const x = offsetInto(c.nodeFeatures, i0 + c.ni * c.nf * un);
  const double* const w = nodeWeights(c, un);
  const int* const yn = c.labels + i0 + c.ni * un;
  for (size_t l = 0; l < L; ++l) a0[l] = 0.0, a1[l] = 0.0;
  for (size_t f = 0; f < c.nf; ++f) {
    const double wf = w[f];
    const double* const xf = x + c.ni * f;
    advance(c, ahead, i0, L);
    for (size_t l = 0; l < L; ++l) a0[l] += wf * xf[l];
  }
  const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
  for (int j = jBegin; j < jEnd; ++j) {
    const int e = c.nodeEdgeList[j];
    const size_t ue = static_cast<size_t>(e);
    const Visit visit = visitOf(c, e, n);
    const int* const ym = c.labels + i0 + c.ni * static_cast<size_t>(neighbourOf(c, e, n));
    // Formed in a local array (no alias with the features: vectorised also
    // at -O2), then kept in the edge's lanes for its second visit.
    double* const kept = visit == kLoop
                             ? nullptr
                             : edgeLanes + 2 * kBlockInstances * static_cast<size_t>(c.edgeSlot[e]);
    const double* edgeLog = kept;
    if (visit != kSecond) {
      const double* const z = offsetInto(c.edgeFeatures, i0 + c.ni * c.nk * ue);
      const double* const v = edgeWeights(c, ue);
      for (size_t l = 0; l < L; ++l) score[l] = 0.0;
      for (size_t k = 0; k < c.nk; ++k) {
        const double vk = v[k];
        const double* const zk = z + c.ni * k;
        advance(c, ahead, i0, L);
        for (size_t l = 0; l < L; ++l) score[l] += vk * zk[l];
      }
      if (visit == kFirst) std::copy(score, score + L, kept);
      edgeLog = score;
    }
    // The equal-state configuration is n's state equal to the neighbour's
    // label: the edge's log potential goes to that state.
    for (size_t l = 0; l < L; ++l) {
      const bool zero = ym[l] == 0;
      a0[l] += zero ? edgeLog[l] : 0.0;
      a1[l] += zero ? 0.0 : edgeLog[l];
    }
  }
  for (size_t l = 0; l < L; ++l) y[l] = yn[l];
  for (size_t l = 0; l < L; ++l) {
    const internal::TermValue v = internal::termValueInline(a0[l], a1[l], y[l] == 0.0);
    m[l] = v.minusLogP;
    p0[l] = v.p0;
    p1[l] = v.p1;
    r[l] = (y[l] == 0.0 ? 1.0 : 0.0) - v.p0;
  }
  slot[0] += laneSum(m, L);
  if (c.sums->curvature) {
    double* const tw = c.ws->termWeights + c.ni * un + i0;
    for (size_t l = 0; l < L; ++l) tw[l] = p0[l] * p1[l];
  }
  double* const gn = grad + (c.tied ? 0 : c.nf * un);
  for (size_t f = 0; f < c.nf; ++f) gn[f] -= laneDot(r, x + c.ni * f, L);
  for (int j = jBegin; j < jEnd; ++j) {
    const int e = c.nodeEdgeList[j];
    const size_t ue = static_cast<size_t>(e);
    const Visit visit = visitOf(c, e, n);
    const int* const ya = c.labels + i0 + c.ni * static_cast<size_t>(c.firstEnd[e]);
    const int* const yb = c.labels + i0 + c.ni * static_cast<size_t>(c.secondEnd[e]);
    const int* const ym = c.firstEnd[e] == n ? yb : ya;
    // The edge residual: [equal end labels] - P(n takes the neighbour's label).
    double* const res = visit == kLoop
                            ? score
                            : edgeLanes + 2 * kBlockInstances * static_cast<size_t>(c.edgeSlot[e]) +
                                  kBlockInstances;
    if (visit == kSecond) {
      for (size_t l = 0; l < L; ++l) {
        const double same = ya[l] == yb[l] ? 1.0 : 0.0;
        res[l] += same - (ym[l] == 0 ? p0[l] : p1[l]);
      }
    } else {
      for (size_t l = 0; l < L; ++l) {
        const double same = ya[l] == yb[l] ? 1.0 : 0.0;
        res[l] = same - (ym[l] == 0 ? p0[l] : p1[l]);
      }
    }
    if (visit == kFirst) continue;
    const double* const z = offsetInto(c.edgeFeatures, i0 + c.ni * c.nk * ue);
    double* const ge = grad + c.nodeParams + (c.tied ? 0 : c.nk * ue);
    for (size_t k = 0; k < c.nk; ++k) ge[k] -= laneDot(res, z + c.ni * k, L);
  }
}

// One block of the wave, node by node, with its own slot and open-edge
// lanes.
QUILLON_LANES void blockTask(void* context, int t, int) {
  const Call& c = *static_cast<const Call*>(context);
  const size_t ut = static_cast<size_t>(t);
  const size_t i0 = (c.waveStart + ut) * kBlockInstances;
  const size_t L = std::min<size_t>(kBlockInstances, c.ni - i0);
  double* const slot = c.ws->blockSums + ut * (1 + c.params);
  double* const edgeLanes = c.ws->lanes + ut * 2 * kBlockInstances * c.openEdges;
  std::fill(slot, slot + 1 + c.params, 0.0);
  const int nNodes = static_cast<int>(c.nn);
  RunCursor ahead;
  for (int k = 0; k < kRunsAhead; ++k) advance(c, ahead, i0, L);
  for (int n = 0; n < nNodes; ++n) {
    if (L == kBlockInstances) {
      nodeStep<kBlockInstances>(c, n, i0, L, slot, edgeLanes, ahead);
    } else if (L == kBlockInstances / 2) {
      nodeStep<kBlockInstances / 2>(c, n, i0, L, slot, edgeLanes, ahead);
    } else {
      nodeStep<0>(c, n, i0, L, slot, edgeLanes, ahead);
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

// The node's statistic: its features, then per edge slot (untied) or summed
// over its slots (tied) the edge's features signed + when the neighbour's
// label is 0, - otherwise.
size_t statisticSize(const Call& c, int n) {
  const size_t degree = static_cast<size_t>(c.nodeEdgeStart[n + 1] - c.nodeEdgeStart[n]);
  return addSat(c.nf, c.tied ? c.nk : mulSat(degree, c.nk));
}

// Nodes per curvature task: untied kNodesPerTask; tied as many more as
// keep the tasks within kTiedTasks. A count of the graph alone.
int nodesPerTask(const Call& c) {
  if (!c.tied) return kNodesPerTask;
  const size_t spread = (c.nn + kTiedTasks - 1) / kTiedTasks;
  return static_cast<int>(std::max<size_t>(kNodesPerTask, spread));
}

int curvatureTasks(const Call& c) {
  const size_t per = static_cast<size_t>(nodesPerTask(c));
  return static_cast<int>((c.nn + per - 1) / per);
}

// The node's curvature, sum over all instances of p0*p1 times the outer
// product of its statistic, into its square of the node curvature.
QUILLON_LANES void nodeCurvatureTask(void* context, int t, int worker) {
  const Call& c = *static_cast<const Call*>(context);
  const int nNodes = static_cast<int>(c.nn);
  const int perTask = nodesPerTask(c);
  const int nBegin = t * perTask;
  const int nEnd = std::min(nNodes, nBegin + perTask);
  double* const V = c.ws->lanes + static_cast<size_t>(worker) * 2 * c.maxColumns * kChunk;
  double* const W = V + c.maxColumns * kChunk;
  // Tied, the task's nodes add into the task's square in node order.
  const size_t P = c.params;
  double* const taskSquare =
      c.tied ? c.ws->nodeCurvature + static_cast<size_t>(t) * P * P : nullptr;
  if (c.tied) std::fill(taskSquare, taskSquare + P * P, 0.0);
  for (int n = nBegin; n < nEnd; ++n) {
    const size_t un = static_cast<size_t>(n);
    const size_t D = statisticSize(c, n);
    double* const C = c.tied ? taskSquare : c.ws->nodeCurvature + c.ws->nodeCurvatureStart[n];
    if (!c.tied) std::fill(C, C + D * D, 0.0);
    const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
    for (size_t c0 = 0; c0 < c.ni; c0 += kChunk) {
      const size_t L = std::min(kChunk, c.ni - c0);
      const double* const w = c.ws->termWeights + c.ni * un + c0;
      const double* const x = offsetInto(c.nodeFeatures, c0 + c.ni * c.nf * un);
      for (size_t f = 0; f < c.nf; ++f)
        std::memcpy(V + kChunk * f, x + c.ni * f, L * sizeof(double));
      if (c.tied) std::fill(V + kChunk * c.nf, V + kChunk * (c.nf + c.nk), 0.0);
      for (int j = jBegin; j < jEnd; ++j) {
        const int e = c.nodeEdgeList[j];
        const int* const ym = c.labels + c0 + c.ni * static_cast<size_t>(neighbourOf(c, e, n));
        const double* const z =
            offsetInto(c.edgeFeatures, c0 + c.ni * c.nk * static_cast<size_t>(e));
        const size_t base = c.nf + (c.tied ? 0 : static_cast<size_t>(j - jBegin) * c.nk);
        for (size_t k = 0; k < c.nk; ++k) {
          double* const col = V + kChunk * (base + k);
          const double* const zk = z + c.ni * k;
          if (c.tied) {
            for (size_t l = 0; l < L; ++l) col[l] = ym[l] == 0 ? col[l] + zk[l] : col[l] - zk[l];
          } else {
            for (size_t l = 0; l < L; ++l) col[l] = ym[l] == 0 ? zk[l] : -zk[l];
          }
        }
      }
      for (size_t col = 0; col < D; ++col) {
        for (size_t l = 0; l < L; ++l) W[kChunk * col + l] = w[l] * V[kChunk * col + l];
      }
      // The upper triangle in 2 x 2 tiles (the lower half of a diagonal
      // tile is formed too and overwritten below), a last odd column alone.
      const size_t evenD = D - D % 2;
      for (size_t c2 = 0; c2 < evenD; c2 += 2) {
        const double* const w2 = W + kChunk * c2;
        for (size_t c1 = 0; c1 <= c2; c1 += 2) {
          double t[4];
          laneDot2x2(V + kChunk * c1, V + kChunk * (c1 + 1), w2, w2 + kChunk, L, t);
          C[c1 + D * c2] += t[0];
          C[c1 + D * (c2 + 1)] += t[1];
          C[c1 + 1 + D * c2] += t[2];
          C[c1 + 1 + D * (c2 + 1)] += t[3];
        }
      }
      if (evenD < D) {
        const double* const w2 = W + kChunk * evenD;
        for (size_t c1 = 0; c1 < D; ++c1) C[c1 + D * evenD] += laneDot(V + kChunk * c1, w2, L);
      }
    }
    if (c.tied) continue;
    for (size_t c2 = 0; c2 < D; ++c2) {
      for (size_t c1 = 0; c1 < c2; ++c1) C[c2 + D * c1] = C[c1 + D * c2];
    }
  }
  for (size_t c2 = 0; c.tied && c2 < P; ++c2) {
    for (size_t c1 = 0; c1 < c2; ++c1) taskSquare[c2 + P * c1] = taskSquare[c1 + P * c2];
  }
}

// The distinct edges of node n, ascending, from the sorted edge groups (the
// rest of the group is -1).
inline const int* uniqueEdges(const Call& c, int n, size_t* count) {
  const int* const begin = c.ws->sortedEdges + c.nodeEdgeStart[n];
  const int* const end = c.ws->sortedEdges + c.nodeEdgeStart[n + 1];
  const int* last = begin;
  while (last != end && *last >= 0) ++last;
  *count = static_cast<size_t>(last - begin);
  return begin;
}

// The first row of a row block: node m, or edge e (as nn + e).
inline size_t rowStart(const Call& c, size_t block) {
  return block < c.nn ? c.nf * block : c.nodeParams + c.nk * (block - c.nn);
}

// The rows of the first column of a column block, ascending: the node blocks,
// then the distinct edges of the nodes (merged).
size_t writeRows(const Call& c, const int* nodes, int nodeCount, size_t* rows) {
  size_t out = 0;
  for (int k = 0; k < nodeCount; ++k) {
    for (size_t r = 0; r < c.nf; ++r) rows[out++] = c.nf * static_cast<size_t>(nodes[k]) + r;
  }
  size_t ca = 0, cb = 0;
  const int* a = uniqueEdges(c, nodes[0], &ca);
  const int* b = nodeCount > 1 ? uniqueEdges(c, nodes[1], &cb) : nullptr;
  size_t ia = 0, ib = 0;
  while (ia < ca || ib < cb) {
    int e;
    if (ib == cb || (ia < ca && a[ia] < b[ib])) {
      e = a[ia++];
    } else if (ia == ca || b[ib] < a[ia]) {
      e = b[ib++];
    } else {
      e = a[ia++];
      ++ib;
    }
    const size_t first = rowStart(c, c.nn + static_cast<size_t>(e));
    for (size_t k = 0; k < c.nk; ++k) rows[out++] = first + k;
  }
  return out;
}

// Adds node n's curvature into the columns of one column block: the block's
// columns are colOffset to colOffset+colCount-1 of n's statistic, and every
// slot of n is a row block, found in the column's rows by its first row.
void addNodeShare(const Call& c, int n, size_t colOffset, size_t colCount, size_t firstColumn) {
  const paramLik::Sums& s = *c.sums;
  const size_t D = statisticSize(c, n);
  const double* const C = c.ws->nodeCurvature + c.ws->nodeCurvatureStart[n];
  const size_t start = s.columnStart[firstColumn];
  const size_t* const rows = s.rowIndex + start;
  const size_t nRows = s.columnStart[firstColumn + 1] - start;
  const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
  for (int slot = -1; slot < jEnd - jBegin; ++slot) {
    const size_t size = slot < 0 ? c.nf : c.nk;
    if (size == 0) continue;
    const size_t block = slot < 0 ? static_cast<size_t>(n)
                                  : c.nn + static_cast<size_t>(c.nodeEdgeList[jBegin + slot]);
    const size_t offset = slot < 0 ? 0 : c.nf + static_cast<size_t>(slot) * c.nk;
    const size_t at =
        static_cast<size_t>(std::lower_bound(rows, rows + nRows, rowStart(c, block)) - rows);
    for (size_t col = 0; col < colCount; ++col) {
      double* const v = s.values + s.columnStart[firstColumn + col] + at;
      const double* const src = C + offset + D * (colOffset + col);
      for (size_t r = 0; r < size; ++r) v[r] += src[r];
    }
  }
}

// The column blocks, nodes first then edges: structure and values of their
// columns, each H entry the sum of the nodes' shares in node order.
void assemblyTask(void* context, int t, int) {
  const Call& c = *static_cast<const Call*>(context);
  const paramLik::Sums& s = *c.sums;
  const size_t total = c.nn + c.ne;
  const size_t bBegin = static_cast<size_t>(t) * kColumnBlocksPerTask;
  const size_t bEnd = std::min(total, bBegin + kColumnBlocksPerTask);
  for (size_t block = bBegin; block < bEnd; ++block) {
    const bool isNode = block < c.nn;
    const size_t cols = isNode ? c.nf : c.nk;
    if (cols == 0) continue;
    const size_t first = rowStart(c, block);  // columns and rows share their numbering
    int nodes[2];
    int nodeCount = 1;
    if (isNode) {
      nodes[0] = static_cast<int>(block);
    } else {
      const size_t e = block - c.nn;
      const int a = c.firstEnd[e], b = c.secondEnd[e];
      nodes[0] = std::min(a, b);
      nodes[1] = std::max(a, b);
      nodeCount = a == b ? 1 : 2;
    }
    size_t* const rows = s.rowIndex + s.columnStart[first];
    const size_t nRows = writeRows(c, nodes, nodeCount, rows);
    for (size_t col = 0; col < cols; ++col) {
      const size_t at = s.columnStart[first + col];
      if (col > 0) std::copy(rows, rows + nRows, s.rowIndex + at);
      std::fill(s.values + at, s.values + at + nRows, 0.0);
    }
    if (isNode) {
      addNodeShare(c, nodes[0], 0, cols, first);
      continue;
    }
    const int e = static_cast<int>(block - c.nn);
    for (int k = 0; k < nodeCount; ++k) {
      const int n = nodes[k];
      const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
      for (int j = jBegin; j < jEnd; ++j) {
        if (c.nodeEdgeList[j] != e) continue;
        addNodeShare(c, n, c.nf + static_cast<size_t>(j - jBegin) * c.nk, cols, first);
      }
    }
  }
}

// Column counts of the sparse curvature: per column block, its node blocks
// and its distinct edges, into columnStart[first+1..] (then prefix summed).
size_t columnBlockRows(const Call& c, size_t block) {
  size_t ca = 0, cb = 0;
  if (block < c.nn) {
    uniqueEdges(c, static_cast<int>(block), &ca);
    return addSat(c.nf, mulSat(c.nk, ca));
  }
  const size_t e = block - c.nn;
  const int a = c.firstEnd[e], b = c.secondEnd[e];
  const int* ea = uniqueEdges(c, a, &ca);
  if (a == b) return addSat(c.nf, mulSat(c.nk, ca));
  const int* eb = uniqueEdges(c, b, &cb);
  size_t ia = 0, ib = 0, u = 0;
  while (ia < ca || ib < cb) {
    if (ib == cb || (ia < ca && ea[ia] < eb[ib])) {
      ++ia;
    } else if (ia == ca || eb[ib] < ea[ia]) {
      ++ib;
    } else {
      ++ia, ++ib;
    }
    ++u;
  }
  return addSat(mulSat(2, c.nf), mulSat(c.nk, u));
}

Call callOf(const paramLik::Problem& p, const paramLik::Workspace* ws) {
  Call c{};
  c.nodeFeatures = p.nodeFeatures;
  c.edgeFeatures = p.edgeFeatures;
  c.labels = p.labels;
  c.theta = p.theta;
  c.ne = countOf(p.nEdges);
  c.firstEnd = p.edgeEnds;
  c.secondEnd = offsetInto(p.edgeEnds, c.ne);
  c.nodeEdgeStart = p.nodeEdgeStart;
  c.nodeEdgeList = p.nodeEdgeList;
  c.ni = countOf(p.nInstances);
  c.nf = countOf(p.nNodeFeatures);
  c.nn = countOf(p.nNodes);
  c.nk = countOf(p.nEdgeFeatures);
  c.tied = p.tied != 0;
  c.nodeParams = c.tied ? c.nf : c.nf * c.nn;
  c.params = c.nodeParams + (c.tied ? c.nk : c.nk * c.ne);
  c.ws = ws;
  c.threads = ws != nullptr && ws->threads > 0 ? std::min(ws->threads, kThreadCap) : 1;
  return c;
}

size_t maxStatistic(const Call& c) {
  size_t m = 0;
  for (size_t n = 0; n < c.nn; ++n) m = std::max(m, statisticSize(c, static_cast<int>(n)));
  return m;
}

// Sorts each node's edge group into sortedEdges and marks the repeats -1,
// after the distinct ones.
void sortEdgeGroups(const Call& c) {
  for (size_t n = 0; n < c.nn; ++n) {
    const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
    int* const group = c.ws->sortedEdges + jBegin;
    std::copy(c.nodeEdgeList + jBegin, c.nodeEdgeList + jEnd, group);
    std::sort(group, group + (jEnd - jBegin));
    int* const last = std::unique(group, group + (jEnd - jBegin));
    std::fill(last, group + (jEnd - jBegin), -1);
  }
}

// The most edges open at once in the node sweep: formed at their lower end
// and not yet closed at their higher one (on a grid, about a row's).
size_t openEdgePeak(const Call& c) {
  size_t open = 0, peak = 0;
  for (size_t n = 0; n < c.nn; ++n) {
    const int in = static_cast<int>(n);
    const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
    for (int j = jBegin; j < jEnd; ++j) open += in < neighbourOf(c, c.nodeEdgeList[j], in);
    peak = std::max(peak, open);
    for (int j = jBegin; j < jEnd; ++j) {
      if (in > neighbourOf(c, c.nodeEdgeList[j], in) && open > 0) --open;
    }
  }
  return peak;
}

// Gives every edge that is not a self-loop one of `lanes` open-edge lanes,
// taken at its lower end and given back after its higher end, the most
// recently freed first (an edge left without, in a graph that lists it more
// often than its ends, is formed at each listing).
void assignEdgeSlots(const Call& c, int* slotOf, int* freeLanes, size_t lanes) {
  std::fill(slotOf, slotOf + c.ne, -1);
  size_t freeCount = 0, next = 0;
  for (size_t n = 0; n < c.nn; ++n) {
    const int in = static_cast<int>(n);
    const int jBegin = c.nodeEdgeStart[n], jEnd = c.nodeEdgeStart[n + 1];
    for (int j = jBegin; j < jEnd; ++j) {
      const int e = c.nodeEdgeList[j];
      if (in >= neighbourOf(c, e, in) || slotOf[e] >= 0) continue;
      if (freeCount > 0) {
        slotOf[e] = freeLanes[--freeCount];
      } else if (next < lanes) {
        slotOf[e] = static_cast<int>(next++);
      }
    }
    for (int j = jBegin; j < jEnd; ++j) {
      const int e = c.nodeEdgeList[j];
      if (in <= neighbourOf(c, e, in) || slotOf[e] < 0 || freeCount == c.ne) continue;
      freeLanes[freeCount++] = slotOf[e];
    }
  }
}

}  // namespace

namespace paramLik {

size_t parameterCount(const Problem& p) { return callOf(p, nullptr).params; }

int defaultThreads() {
#if defined(QUILLON_SERIAL)
  return 1;
#else
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, 256));
#endif
}

WorkspaceSize workspaceSize(const Problem& p, bool curvature, int threads) {
  WorkspaceSize size{0, 0, 0, 0, 0, 0, 0, 0};
  const Call c = callOf(p, nullptr);
  threads = std::max(1, std::min(threads, kThreadCap));
  if (c.ni == 0 || c.nn == 0) {
    if (curvature && !c.tied) size.sortedEdges = 2 * c.ne;
    return size;
  }
  const size_t blocks = (c.ni + kBlockInstances - 1) / kBlockInstances;
  // One slot per thread: the blocks run in waves of that many, each wave's
  // sums added in block order before the next, so the slots' count changes
  // no bit, and a call takes its block sums fresh only for its threads.
  size.blockSlots = std::min(blocks, static_cast<size_t>(threads));
  size.blockSums = mulSat(size.blockSlots, addSat(1, c.params));
  // Per slot, the open edges' log scores and residual sums over a block's
  // lanes; per edge its lanes, and a list of the free ones.
  size.lanes = mulSat(size.blockSlots, mulSat(2 * kBlockInstances, openEdgePeak(c)));
  size.edgeSlots = 2 * c.ne;
  if (!curvature) return size;
  size.termWeights = c.ni * c.nn;
  if (c.tied) {
    size.nodeCurvature = mulSat(static_cast<size_t>(curvatureTasks(c)), mulSat(c.params, c.params));
  } else {
    size.nodeCurvatureStart = c.nn + 1;
    for (size_t n = 0; n < c.nn; ++n) {
      const size_t D = statisticSize(c, static_cast<int>(n));
      size.nodeCurvature = addSat(size.nodeCurvature, mulSat(D, D));
    }
  }
  size.lanes =
      std::max(size.lanes, mulSat(static_cast<size_t>(threads) * 2 * kChunk, maxStatistic(c)));
  if (!c.tied) size.sortedEdges = 2 * c.ne;
  return size;
}

size_t curvatureEntries(const Problem& p, const Workspace& ws) {
  const Call c = callOf(p, &ws);
  if (c.tied) return 0;
  sortEdgeGroups(c);
  size_t total = 0;
  for (size_t block = 0; block < c.nn + c.ne; ++block) {
    total = addSat(total, mulSat(columnBlockRows(c, block), block < c.nn ? c.nf : c.nk));
  }
  return total;
}

}  // namespace paramLik

void paramLikCurv(const paramLik::Problem& p, paramLik::Sums& sums, const paramLik::Workspace& ws) {
  Call c = callOf(p, &ws);
  c.sums = &sums;
  sums.objective = 0.0;
  std::fill(sums.gradient, sums.gradient + c.params, 0.0);
  const bool loops = c.ni > 0 && c.nn > 0;

  if (loops) {
    const size_t blocks = (c.ni + kBlockInstances - 1) / kBlockInstances;
    c.openEdges = openEdgePeak(c);
    assignEdgeSlots(c, ws.edgeSlots, ws.edgeSlots + c.ne, c.openEdges);
    c.edgeSlot = ws.edgeSlots;
    for (c.waveStart = 0; c.waveStart < blocks; c.waveStart += ws.blockSlots) {
      const size_t count = std::min(ws.blockSlots, blocks - c.waveStart);
      internal::runTasks(static_cast<int>(count), c.threads, blockTask, &c);
      for (size_t b = 0; b < count; ++b) {
        const double* const slot = ws.blockSums + b * (1 + c.params);
        sums.objective += slot[0];
        for (size_t k = 0; k < c.params; ++k) sums.gradient[k] += slot[1 + k];
      }
    }
  }
  if (!sums.curvature) return;

  if (loops) {
    c.maxColumns = maxStatistic(c);
    if (!c.tied) {
      size_t at = 0;
      for (size_t n = 0; n < c.nn; ++n) {
        ws.nodeCurvatureStart[n] = at;
        const size_t D = statisticSize(c, static_cast<int>(n));
        at += D * D;
      }
      ws.nodeCurvatureStart[c.nn] = at;
    }
    internal::runTasks(curvatureTasks(c), c.threads, nodeCurvatureTask, &c);
  }

  if (c.tied) {
    const size_t P = c.params;
    std::fill(sums.dense, sums.dense + P * P, 0.0);
    const size_t tasks = loops ? static_cast<size_t>(curvatureTasks(c)) : 0;
    for (size_t t = 0; t < tasks; ++t) {
      const double* const C = ws.nodeCurvature + t * P * P;
      for (size_t k = 0; k < P * P; ++k) sums.dense[k] += C[k];
    }
    return;
  }

  // Untied: the sparse structure, then the values column block by column block.
  sums.columnStart[0] = 0;
  for (size_t block = 0; block < c.nn + c.ne; ++block) {
    const size_t cols = block < c.nn ? c.nf : c.nk;
    const size_t rows = cols > 0 ? columnBlockRows(c, block) : 0;
    const size_t first = rowStart(c, block);
    for (size_t col = 0; col < cols; ++col) {
      sums.columnStart[first + col + 1] = sums.columnStart[first + col] + rows;
    }
  }
  if (!loops) {
    // No terms: the structure with zero values.
    std::fill(sums.values, sums.values + sums.columnStart[c.params], 0.0);
  }
  const int tasks =
      static_cast<int>((c.nn + c.ne + kColumnBlocksPerTask - 1) / kColumnBlocksPerTask);
  if (loops) {
    internal::runTasks(tasks, c.threads, assemblyTask, &c);
  } else {
    // Rows only: every value is 0.
    for (size_t block = 0; block < c.nn + c.ne; ++block) {
      const size_t cols = block < c.nn ? c.nf : c.nk;
      if (cols == 0) continue;
      const size_t first = rowStart(c, block);
      int nodes[2];
      int nodeCount = 1;
      if (block < c.nn) {
        nodes[0] = static_cast<int>(block);
      } else {
        const int a = c.firstEnd[block - c.nn], b = c.secondEnd[block - c.nn];
        nodes[0] = std::min(a, b);
        nodes[1] = std::max(a, b);
        nodeCount = a == b ? 1 : 2;
      }
      size_t* const rows = sums.rowIndex + sums.columnStart[first];
      const size_t nRows = writeRows(c, nodes, nodeCount, rows);
      for (size_t col = 1; col < cols; ++col) {
        std::copy(rows, rows + nRows, sums.rowIndex + sums.columnStart[first + col]);
      }
    }
  }
}

}  // namespace quillon

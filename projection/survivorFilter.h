// The filter in front of the threshold searches: on long vectors most entries
// lie far below the soft threshold theta, and a search that never looks at
// them finds the same theta.
//
// Guess: a fixed, evenly strided sample of the entries (no random draws, so
// the C library's stream is left as it was) estimates theta; the bound is a
// sample entry a few standard deviations of the sample's count below that
// estimate. Keep: one pass without branches copies the entries above the
// bound to the front of an output array, summing on the way what the callers
// need. Verify: f(bound) = sum of (b_i - bound) over the kept entries, made
// smaller by its own rounding bound, above tau proves bound < theta in exact
// arithmetic, so every entry that was dropped is at or below theta.
//
// Why the callers' results do not change:
// - the sort and queue forms walk the entries largest first and stop at the
//   first entry at or below the running threshold. The kept entries, largest
//   first, and then the bound (an entry, the largest one dropped) are the
//   front of all entries largest first, value for value; as long as the walk
//   stops within them it makes the same steps on the same values in the same
//   order, so theta and the count of steps are the same bits. In exact
//   arithmetic it stops at the bound at the latest, as the bound lies below
//   theta; a walk that rounding carries past it is done again on all
//   entries.
// - the pivot form's search is exact up to the order of its sums: on the kept
//   entries, with the bound (itself an entry, the largest one dropped) as the
//   next entry below the smallest kept one, it brackets theta between the
//   same two entry values.
#ifndef QUILLON_PROJECTION_SURVIVORFILTER_H
#define QUILLON_PROJECTION_SURVIVORFILTER_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

// QUILLON_PLAIN_FILTER builds the plain pass only (to test it on processors
// that have the wide one).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(QUILLON_PLAIN_FILTER)
#define QUILLON_FILTER_AVX512 1
#include <immintrin.h>
#endif

namespace quillon::internal {

// Shorter vectors take the plain searches: the sample would cost more than
// the entries it saves.
constexpr int kFilterMinLength = 1 << 15;

// Entries in the sample.
constexpr int kFilterSample = 1024;

// The bound lies this many standard deviations of the sample's count (plus a
// few entries) below the estimate of theta: a bound above theta only costs
// the plain search, and at this margin that happens far less than once in
// ten thousand calls on random input.
constexpr double kFilterSigmas = 4.0;
constexpr int kFilterSlack = 4;

// A bound from the sample of b[0..n-1] (every entry when n is below
// kFilterSample; the callers pass at least kFilterRoundLength): true and
// *bound > 0, an entry of b, when the sample puts theta clearly above its
// smallest positive entries; false (a dense support, or a radius near the
// positive sum) when the plain search is the better one.
inline bool guessBound(const double* b, int n, double tau, double* bound) {
  double sample[kFilterSample];
  int count = 0;
  const int size = n < kFilterSample ? n : kFilterSample;
  const int64_t stride = n / size;
  for (int k = 0; k < size; ++k) {
    const double v = b[k * stride + stride / 2];
    sample[count] = v;
    count += v > 0 && v < std::numeric_limits<double>::infinity();
  }
  std::sort(sample, sample + count, std::greater<double>());
  // The walk of the sort form on the sample, each entry standing for
  // n / size of b: radius tau times size / n.
  const double tauSample = tau * (static_cast<double>(size) / n);
  double running = -tauSample;
  int above = -1;
  for (int j = 0; j < count; ++j) {
    running += sample[j];
    if (sample[j] <= running / (j + 1)) {
      above = j;
      break;
    }
  }
  if (above < 0 || !std::isfinite(running)) return false;
  const int rank = above + kFilterSlack + static_cast<int>(kFilterSigmas * std::sqrt(above + 1.0));
  if (rank >= count) return false;
  *bound = sample[rank];
  return true;
}

// What the keep pass saw.
struct KeptEntries {
  int count;           // entries above the bound, now at the front of out
  double positiveSum;  // the sum of the entries above 0, in lanes
  double excess;       // the sum of (b_i - bound) over the kept entries, in lanes
  bool sawNaN;         // some entry is NaN
};

namespace detail {

inline void keepOne(double v, double bound, double* out, KeptEntries* r) {
  out[r->count] = v;
  const bool kept = v > bound;
  r->count += kept;
  r->positiveSum += v > 0 ? v : 0.0;
  r->excess += kept ? v - bound : 0.0;
  r->sawNaN |= v != v;
}

inline KeptEntries keepAbovePlain(const double* b, int n, double bound, double* out) {
  KeptEntries r{0, 0.0, 0.0, false};
  for (int i = 0; i < n; ++i) keepOne(b[i], bound, out, &r);
  return r;
}

#ifdef QUILLON_FILTER_AVX512
// Eight entries at a time: the kept ones are packed in a register and stored
// as a whole vector at the front (the lanes past the kept ones are written
// over by the next store or left past the count); a packing store to memory
// is much slower than the register form on some processors. Two sets of
// accumulators keep the additions off one chain.
__attribute__((target("avx512f"))) inline KeptEntries keepAboveWide(const double* b, int n,
                                                                    double bound, double* out) {
  const __m512d bounds = _mm512_set1_pd(bound);
  const __m512d zeros = _mm512_setzero_pd();
  __m512d positive[2] = {zeros, zeros};
  __m512d excess[2] = {zeros, zeros};
  __mmask8 nan = 0;
  int64_t m = 0;
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    for (int h = 0; h < 2; ++h) {
      const __m512d v = _mm512_loadu_pd(b + i + 8 * h);
      const __mmask8 kept = _mm512_cmp_pd_mask(v, bounds, _CMP_GT_OQ);
      _mm512_storeu_pd(out + m, _mm512_maskz_compress_pd(kept, v));
      m += __builtin_popcount(kept);
      // Entries that are not above 0 (NaN among them) add +0.
      positive[h] = _mm512_add_pd(positive[h],
                                  _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, zeros, _CMP_GT_OQ), v));
      excess[h] = _mm512_add_pd(excess[h], _mm512_maskz_sub_pd(kept, v, bounds));
      nan |= _mm512_cmp_pd_mask(v, v, _CMP_UNORD_Q);
    }
  }
  // The lanes added by hand: the reducing intrinsics of some compilers read
  // undefined registers and warn.
  double lanes[2][8];
  _mm512_storeu_pd(lanes[0], _mm512_add_pd(positive[0], positive[1]));
  _mm512_storeu_pd(lanes[1], _mm512_add_pd(excess[0], excess[1]));
  KeptEntries r{static_cast<int>(m), 0.0, 0.0, nan != 0};
  for (int k = 0; k < 8; ++k) {
    r.positiveSum += lanes[0][k];
    r.excess += lanes[1][k];
  }
  for (; i < n; ++i) keepOne(b[i], bound, out, &r);
  return r;
}

inline bool hasWideCompress() {
  static const bool supported = [] {
    __builtin_cpu_init();  // in case this runs before the constructors that set it up
    return __builtin_cpu_supports("avx512f") != 0;
  }();
  return supported;
}
#endif

}  // namespace detail

// Copies the entries b_i > bound (bound > 0; NaN entries are not kept) to
// out[0..count-1] in index order and sums on the way. out has room for n
// values and may be b itself; past the count it holds what the pass left.
inline KeptEntries keepAbove(const double* b, int n, double bound, double* out) {
#ifdef QUILLON_FILTER_AVX512
  if (detail::hasWideCompress()) return detail::keepAboveWide(b, n, bound, out);
#endif
  return detail::keepAbovePlain(b, n, bound, out);
}

// True when the pass proves bound < theta for radius tau: f(bound), the
// excess, is a sum of n nonnegative terms each rounded once, within
// (n + 4) eps of its size of the exact one.
inline bool boundBelowThreshold(const KeptEntries& kept, int n, double tau) {
  return kept.excess * (1 - (n + 4.0) * DBL_EPSILON) > tau;
}

// Rounds on kept entries go on while at least this many are left: a sort
// of them costs far more than the sample.
constexpr int kFilterRoundLength = 1 << 12;

// The front of the sort and queue forms, for a radius at least their floor.
// x has room for n values. Returns m < n when it proves both that the sum
// of the entries that are not negative (in index order, as the plain front
// forms it) exceeds tau, so the walk has to run, and that a bound lies
// below theta; x[0..m-1] then holds the entries of b above the bound (in an
// order of their own). Returns n otherwise (no bound found or proved, a NaN
// or infinite entry or sum, whose handling only the plain front decides),
// with x as it was or a copy of b. Rounds on the kept entries follow while
// they are many: f above the first bound is the same over them as over b.
// A round that fails to prove its bound leaves the kept entries of the
// round before, made again from b. *bound is the last bound proved: an entry
// of b, and the largest one that is not kept.
inline int keepLargest(const double* b, int n, double tau, double* x, double* bound) {
  if (n < kFilterMinLength || !guessBound(b, n, tau, bound)) return n;
  const KeptEntries first = keepAbove(b, n, *bound, x);
  // The lanes' sum of the positive entries and the plain front's sum in
  // index order differ by less than (n + 8) eps of their size each way.
  const double below = first.positiveSum * (1 - 3 * (n + 8.0) * DBL_EPSILON);
  if (first.sawNaN || !std::isfinite(first.positiveSum) || !(tau < below) ||
      !boundBelowThreshold(first, n, tau)) {
    std::copy(b, b + n, x);
    return n;
  }
  int m = first.count;
  double inner = 0;
  while (m >= kFilterRoundLength && guessBound(x, m, tau, &inner)) {
    const KeptEntries again = keepAbove(x, m, inner, x);
    if (!boundBelowThreshold(again, m, tau)) {
      keepAbove(b, n, *bound, x);
      break;
    }
    // A round that keeps most of its entries ends the rounds, which bounds
    // their cost by a few passes over the first round's entries.
    const bool shrank = again.count <= m - m / 4;
    m = again.count;
    *bound = inner;
    if (!shrank) break;
  }
  return m;
}

}  // namespace quillon::internal

#endif  // QUILLON_PROJECTION_SURVIVORFILTER_H

function varargout = clipByQueue(varargin)
%clipByQueue  Projection onto {x >= 0, sum(d.*x) <= tau} by lazy extraction from a max-heap.
%
%   x = clipByQueue(b, tau)
%   returns the Euclidean projection of the vector b onto
%   {x >= 0, sum(x) <= tau}, in the shape of b: x = max(b, 0) when tau >=
%   the sum of the positive entries, otherwise x(i) = max(b(i) - theta, 0),
%   where the soft threshold theta > 0 makes sum(x) equal tau. The entries
%   of b are made into a max-heap and removed largest first only until
%   theta is settled, so when a few large entries settle it most of b is
%   never ordered.
%
%   x = clipByQueue(b, d, tau)
%   the same with positive weights d: the projection onto
%   {x >= 0, sum(d.*x) <= tau}, x = max(b, 0) when tau >= sum(d.*max(b, 0)),
%   otherwise x(i) = max(b(i) - theta*d(i), 0). The ratios b./d are heaped
%   instead of b. An empty d (of any class or shape) is the same as leaving
%   it out.
%
%   The contract of clipByOrder, clipByQueue and clipByPivot
%     b takes part as the vector b(:), all of its elements, and x has the
%     shape of b; clipByQueue accepts vectors only (a row, a column or a
%     scalar: a matrix gets "Parameter 'b' has to be a double vector."), the
%     other two any shape. Negative entries give 0 on every path. Every
%     finite input gives a point of the set: x >= 0 and sum(d.*x), added in
%     index order, is at most tau * (1 + 2^-40 + numel(b) * eps), the
%     rounding of a sum; where the rounded b(i) - theta*d(i) would leave more
%     (near-equal entries against a tau below their spacing, huge entries
%     against a small tau, theta*d(i) rounding below b(i)), theta is raised
%     by a few units of its last bit until sum(d.*x) <= tau. The three
%     differ only at the edges, each on purpose: the radius floor
%     (clipByOrder 1e-14, clipByQueue 2^-52, clipByPivot none), a negative
%     tau (zeros in clipByOrder, an error here and in clipByPivot), and NaN
%     entries (NaN poisons the sum here and in clipByOrder; in clipByPivot a
%     NaN entry counts as not positive).
%
%   [x, nExtracted] = clipByQueue(...)
%   also returns the number of entries removed from the heap, as a double:
%   0 when x is all zeros or max(b, 0) (see below); otherwise the number
%   of steps of the threshold search, including the entry whose test ended
%   it, or numel(b) when no test ended it.
%
%   clipByQueue() with no output does nothing.
%
%   Arguments
%     b    real full double vector (row, column or scalar) of n elements.
%     d    [] or a real full double vector of n elements, in either
%          orientation. The weights are expected positive; zero or negative
%          weights are not rejected and follow IEEE arithmetic.
%     tau  one real element of any numeric class or logical (double,
%          single, integer or logical), read as a double, >= 0. NaN and -0
%          are accepted; char, cell, struct, function handle, complex and
%          sparse values are not.
%
%   Results
%     x           double, the shape of b. For tau < 2^-52 (eps, also tau = 0):
%                 all zeros. When sum(max(b, 0)) <= tau (with weights
%                 sum(d.*max(b, 0)) <= tau): max(b, 0), so
%                 clipByQueue([5; -10], 5) is [5; 0] and
%                 clipByQueue([5; -10], 1) is [1; 0]; for nonnegative b this
%                 is b itself. A NaN tau gives NaN everywhere and
%                 nExtracted = n; tau = Inf gives max(b, 0).
%                 A tau so small beside the largest entry (or ratio) r that
%                 r - tau rounds to r gives theta = r: x is 0 (with weights,
%                 0 within rounding), within tau of the projection, and
%                 nExtracted = 1 (clipByQueue([5e9; 1e10], 1e-7) is [0; 0]).
%                 Entries +Inf (with a finite tau): the limit as they grow
%                 together. Without weights each of them gets
%                 tau / (their number); with weights, those of the smallest
%                 weight w share it, each tau / (their number * w). Every
%                 other entry is 0, and nExtracted = 0.
%                 Sums past the double range, and weights whose squares,
%                 products or ratios leave it, are handled on scaled
%                 numbers: for finite entries and positive weights x stays a
%                 point of the set within rounding.
%                 NaN entries make the sum of the positive entries NaN, so
%                 the search always runs. The heap places them by its comparisons, which a NaN
%                 fails: when a removal meets one, theta and all of x are
%                 NaN; otherwise NaN entries stay NaN and the others are
%                 projected (clipByQueue([NaN; 1; 2], 1) is [NaN; 0; 1]).
%     nExtracted  double scalar, set only when two outputs are requested.
%
%   An empty b gives the warning "Returning empty projection." and a 0 x 0
%   result; d and tau are then not looked at and nExtracted is not set.
%   b, d and tau are never written.
%
%   Errors, tested in this order (a failed call changes nothing)
%     No output arguments expected.           (no inputs, some output)
%     Two or three input arguments required.
%     Too many output arguments.               (more than two outputs)
%     Parameter 'b' has to be a double vector.
%         (not double, sparse or complex, a matrix, or more than 2-D)
%     Parameter 'd' has to be a double vector.  (the same tests on d)
%     Parameters 'b' and 'd' have to be of equal length.
%     Parameter 'tau' has to be a non-negative scalar.
%         (not one element, not a real number of a numeric class or
%         logical, or below 0)
%
%   Example:
%     [x, k] = clipByQueue([3; 1; 2], 3)       % x = [2; 0; 1], k = 3
%     y = clipByQueue([4 1], [2 1], 3)         % y = [1.5 0], theta = 1.25
%
%   See also clipByOrder, clipByPivot.
  quillon_notBuilt(mfilename('fullpath'));

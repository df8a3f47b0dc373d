function varargout = clipByQueue(varargin)
%clipByQueue  Projection onto {x >= 0, sum(d.*x) <= tau} by lazy extraction from a max-heap.
%
%   x = clipByQueue(b, tau)
%   returns the Euclidean projection of b onto {x >= 0, sum(x) <= tau}:
%   x(i) = max(b(i) - theta, 0), where the soft threshold theta >= 0 makes
%   sum(x) equal tau. The entries of b are made into a max-heap and removed
%   largest first only until theta is settled, so when a few large entries
%   settle it most of b is never ordered.
%
%   x = clipByQueue(b, d, tau)
%   the same with positive weights d: the projection onto
%   {x >= 0, sum(d.*x) <= tau}, x(i) = max(b(i) - theta*d(i), 0). The ratios
%   b./d are heaped instead of b. An empty d (of any class or shape) is the
%   same as leaving it out.
%
%   [x, nExtracted] = clipByQueue(...)
%   also returns the number of entries removed from the heap, as a double:
%   0 when x is all zeros or a copy of b (see below); otherwise the number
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
%                 all zeros. When sum(b) <= tau (with weights
%                 sum(b.*d) <= tau), summed over all entries, negative ones
%                 included: x is b itself. A NaN tau gives NaN everywhere and
%                 nExtracted = n; tau = Inf gives a copy of b.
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
%                 NaN entries make the sum NaN, so b is never returned as it
%                 is. The heap places them by its comparisons, which a NaN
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

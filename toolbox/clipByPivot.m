function varargout = clipByPivot(varargin)
%clipByPivot  Projection onto {x >= 0, sum(x) <= tau} by randomized pivots, in linear time.
%
%   x = clipByPivot(b, tau)
%   returns the Euclidean projection of b(:) onto {x >= 0, sum(x) <= tau},
%   in the shape of b: x = max(b, 0) when tau >= the sum of the positive
%   entries, otherwise x(i) = max(b(i) - theta, 0), where the soft threshold
%   theta > 0 makes sum(x) equal tau. The positive entries of b are listed
%   and the list is narrowed around the median of three randomly drawn
%   entries until theta is bracketed: expected cost O(n), no sort. The draws
%   come from the C library's generator, which the function never seeds; they
%   change only the last bits of theta, never the result beyond rounding.
%   From 32768 entries on, a fixed, evenly spaced sample of 1024 entries
%   first gives a bound that one pass proves below theta, and only the
%   entries above it are listed: the sample draws nothing, and the search
%   draws fewer values than it would on all positive entries.
%
%   The contract of clipByOrder, clipByQueue and clipByPivot
%     b of any shape takes part as the vector b(:), all of its elements,
%     and x has the shape of b. Negative entries give 0 on every path. Every
%     finite input gives a point of the set: x >= 0 and sum(x), added in
%     index order, is at most tau * (1 + 2^-40 + numel(b) * eps), the
%     rounding of a sum; where the rounded b(i) - theta would leave more
%     (near-equal entries against a tau below their spacing, huge entries
%     against a small tau), theta is raised by a few units of its last bit
%     until sum(x) <= tau. The three differ only at the edges, each on
%     purpose: the radius floor (clipByOrder 1e-14, clipByQueue 2^-52,
%     clipByPivot none), a negative tau (zeros in clipByOrder, an error here
%     and in clipByQueue), and NaN entries (NaN poisons the sum in
%     clipByOrder and clipByQueue; here a NaN entry counts as not positive).
%
%   Arguments
%     b    real full double array of any shape (n = numel(b) entries).
%     tau  the radius, not negative (-0 counts as 0): one real element of
%          any numeric class or logical, read as a double.
%
%   Result
%     x    double, the shape of b.
%          When tau >= the sum of the positive entries of b: max(b, 0), with
%          NaN entries copied (so clipByPivot([5; -10], 6) is [5; 0], and
%          clipByPivot([NaN; 3; 1], 4) is [NaN; 3; 1]); this includes
%          tau = Inf. For nonnegative b this is b itself.
%          Otherwise x = max(b - theta, 0), and NaN entries give 0
%          (clipByPivot([NaN; 1; 2], 1) is [0; 0; 1]).
%          tau = 0 gives zeros: with a positive entry theta is the largest
%          one, without one x = max(b, 0) (clipByPivot([-1; -2], 0) is
%          [0; 0]).
%          theta is held in the bracket between two entries that the search
%          proved it to lie in, so an entry at its lower end gives exactly 0
%          where b(i) - theta from the rounded formula would leave a few
%          units of rounding: clipByPivot([0.2; 0.1; 0.9], 0.9) is
%          [0.1; 0; 0.8], not [0.10000000000000003; 2.8e-17; 0.8].
%          Entries +Inf (with a finite tau): the limit as they grow together,
%          each of them gets tau / (their number) and every other entry 0.
%          Entries -Inf behave as any negative entry.
%          A NaN tau gives NaN everywhere.
%          Entries so large that their sum passes the double range are
%          handled by scaling: the result stays within rounding.
%
%   b and tau are never written.
%
%   Errors (identifier Quillon:invalidArgument)
%     Two input arguments and at most one output; b a real full double array
%     (not sparse, not complex); tau a real scalar ("Parameter 'tau' has to
%     be a real scalar.": not char, cell, struct, function handle, complex
%     or sparse, and one element);
%     "Parameter 'tau' has to be a non-negative scalar." for a tau below 0.
%     A failed call changes nothing.
%
%   Example:
%     x = clipByPivot([3; 1; 2], 3)    % [2; 0; 1], theta = 1
%
%   See also clipByOrder, clipByQueue.
  quillon_notBuilt(mfilename('fullpath'));

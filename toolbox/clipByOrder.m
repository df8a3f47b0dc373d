function varargout = clipByOrder(varargin)
%clipByOrder  Projection onto {x >= 0, sum(x) <= tau} by sorting a copy of b.
%
%   x = clipByOrder(b, tau)
%   returns the Euclidean projection of b(:) onto {x >= 0, sum(x) <= tau},
%   in the shape of b: x = max(b, 0) when tau >= the sum of the positive
%   entries, otherwise x(i) = max(b(i) - theta, 0), where the soft threshold
%   theta > 0 makes sum(x) equal tau. A copy of b is sorted largest first
%   and walked once to find theta; x keeps the order of b.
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
%     clipByPivot none), a negative tau (zeros here, an error in the other
%     two), and NaN entries (NaN poisons the sum here and in clipByQueue; in
%     clipByPivot a NaN entry counts as not positive).
%
%   Arguments
%     b    real full double array of any shape (n = numel(b) entries).
%     tau  the radius: one real element of any numeric class or logical,
%          read as a double (single(3), int32(3) and true work).
%
%   Result
%     x    double, the shape of b. For tau < 1e-14 (also tau = 0 or
%          negative): zeros of that shape; b is not read. When
%          tau >= sum(max(b, 0)): max(b, 0), so clipByOrder([5; -10], 5) is
%          [5; 0] and clipByOrder([5; -10], 1) is [1; 0]. For nonnegative b
%          this is b itself. A NaN tau gives NaN everywhere.
%          A tau so small beside the largest entry b_max that b_max - tau
%          rounds to b_max gives theta = b_max and x = 0, within tau of the
%          projection (clipByOrder([5e9; 1e10], 1e-7) is [0; 0]).
%          Entries +Inf (with a finite tau): the limit as they grow together,
%          each of them gets tau / (their number) and every other entry 0.
%          Entries -Inf are negative entries.
%          Entries so large that their sums pass the double range are summed
%          again scaled by 2^-64: the result stays a point of the set within
%          rounding.
%          NaN entries make the sum of the positive entries NaN, so the
%          search always runs. The sort places them by its comparisons,
%          which a NaN fails: when the walk to theta meets one, all of x is
%          NaN (clipByOrder([NaN; 1; 2], 1)); otherwise NaN entries stay NaN
%          and the others are max(b(i) - theta, 0).
%
%   b and tau are never written.
%
%   Cost
%     O(n log n). The pivot of each partition is the first value of its
%     range; a range that this makes too deep, as sorted (either way),
%     constant or mostly zero input does, is finished by std::sort, with the
%     same sorted values.
%
%   Errors (identifier Quillon:invalidArgument)
%     Two input arguments and at most one output; b a real full double array
%     (not sparse, not complex); tau a real scalar ("Parameter 'tau' has to
%     be a real scalar.": not char, cell, struct, function handle, complex
%     or sparse, and one element). A failed call changes nothing.
%
%   Example:
%     x = clipByOrder([3; 1; 2], 3)    % [2; 0; 1], theta = 1
%
%   See also clipByQueue, clipByPivot.
  quillon_notBuilt(mfilename('fullpath'));

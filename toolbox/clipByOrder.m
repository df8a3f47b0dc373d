function varargout = clipByOrder(varargin)
%clipByOrder  Projection onto {x >= 0, sum(x) <= tau} by sorting a copy of b.
%
%   x = clipByOrder(b, tau)
%   returns x with x(i) = max(b(i) - theta, 0), where the soft threshold
%   theta >= 0 makes sum(x) equal tau. A copy of b is sorted largest first
%   and walked once to find theta; x keeps the order of b.
%
%   Arguments
%     b    real full double, normally an n x 1 column. n is the number of
%          rows: only b(1:n, 1) takes part. A matrix has its first column
%          projected and its other columns copied unchanged; a row b has
%          n = 1, so only b(1) takes part.
%     tau  the radius: one real element of any numeric class or logical,
%          read as a double (single(3), int32(3) and true work).
%
%   Result
%     x    double. For tau < 1e-14 (also tau = 0 or negative): zeros(n, 1),
%          whatever the shape of b; b is not read, so an empty b with rows
%          gives its zeros too. Otherwise x has the shape of b. When
%          tau >= sum(b(1:n)), summed over all n values with the negative
%          ones included, x is b itself, negative entries and all: for
%          example clipByOrder([5; -10], 1) is [5; -10]. A NaN tau gives NaN
%          in x(1:n).
%          A tau so small beside the largest entry b_max that b_max - tau
%          rounds to b_max gives theta = b_max and x(1:n) = 0, within tau of
%          the projection (clipByOrder([5e9; 1e10], 1e-7) is [0; 0]).
%          Entries +Inf (with a finite tau): the limit as they grow together,
%          each of them gets tau / (their number) and every other entry 0.
%          Entries so large that their sums pass the double range are summed
%          again scaled by 2^-64: the result stays a point of the set within
%          rounding.
%          NaN entries make sum(b) NaN, so b is never returned as it is. The
%          sort places them by its comparisons, which a NaN fails: when the
%          walk to theta meets one, all of x(1:n) is NaN
%          (clipByOrder([NaN; 1; 2], 1)); otherwise NaN entries stay NaN and
%          the others are max(b(i) - theta, 0).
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
%     (not sparse, not complex) that has 0 rows if it is empty and tau is at
%     least 1e-14; tau a real scalar ("Parameter 'tau' has to be a real
%     scalar.": not char, cell, struct, function handle, complex or sparse,
%     and one element). A failed call changes nothing.
%
%   Example:
%     x = clipByOrder([3; 1; 2], 3)    % [2; 0; 1], theta = 1
%
%   See also clipByQueue, clipByPivot.
  quillon_notBuilt(mfilename('fullpath'));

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
%     tau  real full double scalar, the radius.
%
%   Result
%     x    double. For tau < 1e-14 (also tau = 0 or negative): zeros(n, 1),
%          whatever the shape of b. Otherwise x has the shape of b. When
%          tau >= sum(b(1:n)), summed over all n values with the negative
%          ones included, x is b itself, negative entries and all: for
%          example clipByOrder([5; -10], 1) is [5; -10]. A NaN tau gives NaN
%          in x(1:n). An entry +Inf gives theta = 0: x is b with its
%          negative entries set to 0.
%
%   b and tau are never written.
%
%   Cost
%     O(n log n) expected. The pivot of each partition is the first value
%     of its range, so a b that is already sorted (either way) or constant
%     costs about n^2/2 comparisons: some seconds at n = 1e5.
%
%   Errors (identifier Quillon:invalidArgument)
%     Two input arguments and at most one output; b a real full double array
%     (not sparse, not complex) that has 0 rows if it is empty; tau a real
%     full double scalar. A failed call changes nothing.
%
%   Example:
%     x = clipByOrder([3; 1; 2], 3)    % [2; 0; 1], theta = 1
%
%   See also clipByQueue, clipByPivot.
  quillon_notBuilt(mfilename('fullpath'));

function varargout = clipByPivot(varargin)
%clipByPivot  Projection onto {x >= 0, sum(x) <= tau} by randomized pivots, in linear time.
%
%   x = clipByPivot(b, tau)
%   returns x with x(i) = max(b(i) - theta, 0), where the soft threshold
%   theta >= 0 makes sum(x) equal tau. The positive entries of b are listed
%   and the list is narrowed around the median of three randomly drawn
%   entries until theta is bracketed: expected cost O(n), no sort. The draws
%   come from the C library's generator, which the function never seeds; they
%   change only the last bits of theta, never the result beyond rounding.
%
%   Arguments
%     b    real full double, normally an n x 1 column. n is the number of
%          rows: only b(1:n, 1) takes part. A row b has n = 1; a matrix
%          takes part with its first column only; an empty b has n = 0.
%     tau  the radius, not negative (-0 counts as 0): one real element of
%          any numeric class or logical, read as a double.
%
%   Result
%     x    double, of the first two dimensions of b; every value outside
%          x(1:n) is 0.
%          When tau >= the sum of the positive entries of b(1:n),
%          x(1:n) = b(1:n) exactly, zero, negative and NaN entries included
%          (so clipByPivot([5; -10], 1) is [1; 0], but with tau = 6 it is
%          [5; -10]); this includes tau = Inf.
%          Otherwise x(1:n) = max(b(1:n) - theta, 0), and NaN entries give 0
%          (clipByPivot([NaN; 1; 2], 1) is [0; 0; 1]).
%          tau = 0 gives zeros when b(1:n) has a positive entry; without one
%          the sum of the positive entries is 0 <= tau, and x(1:n) is the
%          copy of b(1:n) (clipByPivot([-1; -2], 0) is [-1; -2]).
%          theta is held in the bracket between two entries that the search
%          proved it to lie in, so an entry at its lower end gives exactly 0
%          where b(i) - theta from the rounded formula would leave a few
%          units of rounding: clipByPivot([0.2; 0.1; 0.9], 0.9) is
%          [0.1; 0; 0.8], not [0.10000000000000003; 2.8e-17; 0.8].
%          Entries +Inf (with a finite tau): the limit as they grow together,
%          each of them gets tau / (their number) and every other entry 0.
%          Entries -Inf behave as any negative entry.
%          A NaN tau gives NaN in x(1:n).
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

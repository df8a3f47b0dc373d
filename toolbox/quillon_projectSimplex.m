function x = quillon_projectSimplex(b, tau)
%quillon_projectSimplex  Projection onto the simplex {x >= 0, sum(x) = tau}.
%
%   x = quillon_projectSimplex(b, tau)
%   returns the Euclidean projection of b onto {x >= 0, sum(x) = tau}, in
%   the shape of b (tau = 1: the probability simplex). It is
%   x = max(b - theta, 0) with the one theta, of either sign, at which
%   sum(x) = tau.
%
%   When the positive entries of b sum to tau or more, theta >= 0 and x is
%   the projection onto the ball {x >= 0, sum(x) <= tau}: clipByPivot(b, tau).
%   Otherwise the ball's projection max(b, 0) sums to less than tau and is
%   not on the simplex: theta is negative. Then b is shifted by
%   c = tau - max(b) > 0, so that its largest entry is tau and the shifted
%   positive entries sum to tau or more; since max(b + c - t, 0) =
%   max(b - (t - c), 0), the ball's projection of b + c is the simplex
%   projection of b, with theta = t - c < 0. The shift rounds by about
%   eps * max(tau, max(abs(b))), the scale of b and x themselves.
%
%   Arguments
%     b    real full double array of any shape (n = numel(b) entries).
%          +Inf entries share tau (the limit as they grow together) and
%          -Inf entries give 0; when every entry is -Inf, x = tau / n
%          everywhere (the limit as all of them fall together).
%     tau  one real finite number >= 0 of any numeric class or logical, read
%          as a double.
%
%   Result
%     x    double, the shape of b: x >= 0 and sum(x) = tau within rounding
%          (n * eps * tau). tau = 0 gives zeros. A NaN entry of b makes
%          every entry of x NaN. An empty b is accepted only with tau = 0
%          (no empty vector sums to more) and gives an empty x of its shape.
%
%   Errors (identifier Quillon:invalidArgument; a failed call changes nothing)
%     Not two input arguments; b not a real full double array; tau not a
%     real scalar, NaN, Inf or below 0; an empty b with tau > 0.
%
%   Example:
%     quillon_projectSimplex([3 1 2], 3)           % [2 0 1]
%     x = quillon_projectSimplex([0.2; -0.4], 1)    % [0.8; 0.2]
%     sum(x)                                        % 1
%     quillon_projectSimplex([-1 -1 -1 -1], 1)      % [0.25 0.25 0.25 0.25]
%
%   See also quillon_projectL1, quillon_l1LeastSquares, clipByPivot.
  caller = 'quillon_projectSimplex';
  if nargin ~= 2
    error('Quillon:invalidArgument', '%s: the call form is quillon_projectSimplex(b, tau).', ...
          caller);
  end
  quillon_requireDoubleArray(b, 'b', caller);
  tau = quillon_requireRadius(tau, caller, true);
  if isempty(b)
    if tau > 0
      error('Quillon:invalidArgument', ...
            '%s: Parameter ''b'' is empty, and no empty vector sums to tau = %g.', caller, tau);
    end
    x = zeros(size(b));
  elseif any(isnan(b(:)))
    x = NaN(size(b));
  elseif all(b(:) == -Inf)
    x = repmat(tau / numel(b), size(b));
  elseif sum(max(b(:), 0)) >= tau
    x = clipByPivot(b, tau);
  else
    x = clipByPivot(b + (tau - max(b(:))), tau);
  end
end

function x = quillon_projectL1(b, tau, d)
%quillon_projectL1  Projection onto the signed (weighted) l1 ball {x : sum(d .* abs(x)) <= tau}.
%
%   x = quillon_projectL1(b, tau)
%   returns the Euclidean projection of b onto {x : sum(abs(x)) <= tau}, in
%   the shape of b: x = b when sum(abs(b)) <= tau, otherwise
%   x = sign(b) .* max(abs(b) - theta, 0), where the soft threshold
%   theta > 0 makes sum(abs(x)) equal tau. Negative entries keep their sign.
%   The ball is symmetric in every coordinate, so the projection of b is the
%   projection of abs(b) onto {x >= 0, sum(x) <= tau} with the signs of b put
%   back; that part is clipByPivot(abs(b), tau), which takes any shape,
%   needs no sort (expected linear time, the fastest of the three
%   projections from about a thousand entries on) and has no radius floor.
%
%   x = quillon_projectL1(b, tau, d)
%   the same with positive weights d: the projection onto
%   {x : sum(d .* abs(x)) <= tau}, x = b when sum(d .* abs(b)) <= tau,
%   otherwise x = sign(b) .* max(abs(b) - theta * d, 0). The weighted part is
%   clipByQueue(abs(b(:)), d(:), tau), the one projection with weights, on
%   columns and reshaped back. A tau below 2^-52, the floor under which
%   clipByQueue gives zeros, is first scaled by a power of two together
%   with b (so the scaling rounds nothing but subnormal results), unless
%   the largest entry would then overflow; in that extreme case (entries
%   past 2^52 * tau * realmax) x is 0, which is within tau / min(d) of the
%   projection. d = [] is the same as leaving it out.
%
%   Arguments
%     b    real full double array of any shape (n = numel(b) entries); +Inf
%          and -Inf entries are limits as they grow (with a finite tau they
%          share the radius, keeping their signs).
%     tau  the radius: one real number >= 0 of any numeric class or logical,
%          read as a double; Inf gives x = b.
%     d    [] or a real full double array of n positive finite entries, in
%          any shape.
%
%   Result
%     x    double, the shape of b. A point of the ball within rounding:
%          sum(d .* abs(x)) <= tau * (1 + 2^-40 + n * eps). tau = 0 gives
%          zeros. An empty b gives an empty x of its shape. A NaN entry of b
%          makes every entry of x NaN, as the threshold depends on all of b
%          (the projections themselves treat NaN entries in different ways).
%
%   Errors (identifier Quillon:invalidArgument; a failed call changes nothing)
%     Two or three input arguments; b not a real full double array; tau not
%     a real scalar, NaN or below 0; d not a real full double array, not of
%     numel(b) entries, or with an entry that is not positive and finite.
%
%   Example:
%     x = quillon_projectL1([3 -1 -2], 3)            % [2 0 -1]
%     sum(abs(x))                                     % 3
%     y = quillon_projectL1([3; -1], 2, [2; 1])      % [1; 0]
%     quillon_projectL1([0.5 -0.25], 1)               % [0.5 -0.25]
%
%   See also quillon_projectSimplex, quillon_l1LeastSquares, clipByPivot, clipByQueue.
  caller = 'quillon_projectL1';
  if nargin < 2 || nargin > 3
    error('Quillon:invalidArgument', ['%s: the call forms are quillon_projectL1(b, tau) ' ...
          'and quillon_projectL1(b, tau, d).'], caller);
  end
  quillon_requireDoubleArray(b, 'b', caller);
  tau = quillon_requireRadius(tau, caller, false);
  weighted = nargin == 3 && ~isempty(d);
  if weighted
    quillon_requireDoubleArray(d, 'd', caller);
    if numel(d) ~= numel(b)
      error('Quillon:invalidArgument', ...
            '%s: Parameter ''d'' has to have numel(b) = %d entries; it is %s.', ...
            caller, numel(b), quillon_describe(d));
    end
    if ~all(d(:) > 0 & d(:) < Inf)
      error('Quillon:invalidArgument', ...
            '%s: Parameter ''d'' has to have positive finite entries only.', caller);
    end
  end
  if isempty(b)
    x = zeros(size(b));
  elseif any(isnan(b(:)))
    x = NaN(size(b));
  elseif weighted
    x = sign(b) .* reshape(weightedMagnitudes(abs(b(:)), d(:), tau), size(b));
  else
    x = sign(b) .* clipByPivot(abs(b), tau);
  end
end

function x = weightedMagnitudes(a, d, tau)
  % The projection of a >= 0 onto {x >= 0, sum(d .* x) <= tau}, below
  % clipByQueue's radius floor too: a and tau scaled by s = 2^k are projected
  % exactly as the originals, scaled.
  s = 1;
  if tau > 0 && tau < 2^-52
    largest = max(a(isfinite(a)));
    s = pow2(-floor(log2(tau)));
    if ~isempty(largest) && largest > 0
      s = min(s, pow2(floor(log2(realmax / largest)) - 1));
    end
  end
  x = clipByQueue(a * s, d, tau * s) / s;
end

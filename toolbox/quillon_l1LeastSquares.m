function [x, info] = quillon_l1LeastSquares(A, y, tau, varargin)
%quillon_l1LeastSquares  Least squares under an l1 budget: min 0.5*||A*x - y||^2, sum(abs(x)) <= tau.
%
%   x = quillon_l1LeastSquares(A, y, tau)
%   solves min f(x) = 0.5 * norm(A*x - y)^2 over {x : sum(abs(x)) <= tau}
%   by spectral projected gradient steps (quillon_projectL1 does the
%   projection):
%     p = quillon_projectL1(x - alpha * g, tau),   g = A' * (A*x - y).
%   The whole step x = p is taken when f(p) is below the largest f of the
%   last 10 points by 1e-4 * (-g'*(p - x)) (a nonmonotone test, which keeps
%   the long steps that make the method fast); otherwise x moves to the
%   minimum of f on the segment [x, p], exact as f is quadratic:
%   lambda = min(1, -g'*(p - x) / norm(A*(p - x))^2). Each step costs one
%   product with A and one with A'. The step alpha is the Barzilai-Borwein
%   one, norm(s)^2 / norm(A*s)^2 for the last move s (the same for s and its
%   direction p - x), held in [1e-10, 1e10] / norm(A, 1)^2; the first is the
%   Cauchy step along -g. The number of steps grows with the conditioning
%   of A on the solution's support: a few tens on well-conditioned random
%   problems, thousands where columns differ in scale by orders of
%   magnitude.
%
%   The stopping test is a measured optimality gap: the Frank-Wolfe gap
%     gap = g' * (x - v) = g'*x + tau * max(abs(g)),
%   where v = -tau * sign(g(k)) * e_k, at the largest abs(g(k)), is the
%   vertex of the ball that minimises the linear model. f is convex, so
%   f(x) - min f <= gap: the gap certifies how far f(x) is from the optimum,
%   and it is 0 exactly at a solution. The residual A*x - y is updated along
%   the steps and recomputed from x every 100 steps and before the gap
%   ends the run, so that the gap reported is that of the returned x.
%
%   [x, info] = quillon_l1LeastSquares(...)
%   also returns what the run reached.
%
%   ... = quillon_l1LeastSquares(A, y, tau, name, value, ...)
%   with options, in any order:
%     'gapTolerance'   stop when gap <= this (default
%                      1e-10 * max(1, 0.5 * norm(y)^2), relative to f(0)).
%     'maxIterations'  at most this many steps (default 10000); a whole
%                      number >= 0.
%     'start'          the first point, n entries (default zeros); it is
%                      projected onto the ball first.
%
%   Arguments
%     A    real double matrix, m x n, full or sparse.
%     y    real full double vector of m entries, a row or a column.
%     tau  the l1 budget, a finite real number >= 0 (any numeric class or
%          logical); tau = 0 gives x = 0.
%
%   Results
%     x     double, n x 1, sum(abs(x)) <= tau within rounding.
%     info  struct with fields
%             objective    f(x)
%             gap          the Frank-Wolfe gap at x (f(x) - min f <= gap)
%             lowerBound   objective - gap, a certified lower bound on min f
%             iterations   the steps taken
%             reason       why it stopped: 'gap' (gap <= gapTolerance),
%                          'iterations' (maxIterations reached), or
%                          'stalled' (the step no longer moves x in double
%                          precision, a gap at the rounding floor)
%
%   Errors (identifier Quillon:invalidArgument; a failed call changes nothing)
%     Fewer than three arguments; A not a real double matrix; y not a real
%     full double vector of size(A, 1) entries; tau not a finite real number
%     >= 0; an unknown option, an option without a value, or a malformed one.
%
%   Example:
%     A = [1 0; 0 2; 1 1];  y = [2; 2; 2];
%     [x, info] = quillon_l1LeastSquares(A, y, 1.5);
%     x'                                   % [0.8 0.7]
%     info.gap < 1e-9                      % true
%     x = quillon_l1LeastSquares(A, y, 0);
%     x'                                   % [0 0]
%
%   See also quillon_projectL1, quillon_projectSimplex, clipByPivot.
  caller = 'quillon_l1LeastSquares';
  if nargin < 3
    error('Quillon:invalidArgument', ...
          '%s: the call form is quillon_l1LeastSquares(A, y, tau, name, value, ...).', caller);
  end
  [A, y, tau] = checkProblem(A, y, tau, caller);
  opts = readOptions(varargin, size(A, 2), y, caller);
  [x, info] = spectralProjectedGradient(A, y, tau, opts);
end

function [A, y, tau] = checkProblem(A, y, tau, caller)
  if ~(isa(A, 'double') && isreal(A) && ismatrix(A))
    error('Quillon:invalidArgument', ...
          '%s: Parameter ''A'' has to be a real double matrix; it is %s.', caller, ...
          quillon_describe(A));
  end
  if ~(isa(y, 'double') && isreal(y) && ~issparse(y) && (isvector(y) || isempty(y)) && ...
       numel(y) == size(A, 1))
    error('Quillon:invalidArgument', ...
          ['%s: Parameter ''y'' has to be a real full double vector of size(A, 1) = %d ' ...
           'entries; it is %s.'], caller, size(A, 1), quillon_describe(y));
  end
  y = y(:);
  tau = quillon_requireRadius(tau, caller, true);
end

function opts = readOptions(pairs, n, y, caller)
  opts = struct('gapTolerance', 1e-10 * max(1, 0.5 * (y' * y)), 'maxIterations', 10000, ...
                'start', zeros(n, 1));
  names = fieldnames(opts);
  if mod(numel(pairs), 2) ~= 0
    error('Quillon:invalidArgument', ...
          ['%s: options come in name-value pairs: ''gapTolerance'', ''maxIterations'' ' ...
           'or ''start'', then a value.'], caller);
  end
  for k = 1:2:numel(pairs)
    name = pairs{k};
    value = pairs{k + 1};
    if ~(ischar(name) && any(strcmp(name, names)))
      error('Quillon:invalidArgument', ...
            ['%s: unknown option %s; the options are ''gapTolerance'', ''maxIterations'' ' ...
             'and ''start''.'], caller, optionName(name));
    end
    isReal = (isnumeric(value) || islogical(value)) && isreal(value) && ~issparse(value);
    switch name
      case 'gapTolerance'
        ok = isReal && isscalar(value) && value >= 0;
        what = 'a number, 0 or more';
      case 'maxIterations'
        ok = isReal && isscalar(value) && value >= 0 && value == fix(value);
        what = 'a whole number, 0 or more';
      case 'start'
        ok = isReal && isvector(value) && numel(value) == n && all(isfinite(value(:)));
        what = sprintf('a vector of size(A, 2) = %d finite entries', n);
    end
    if ~ok
      error('Quillon:invalidArgument', '%s: Option ''%s'' has to be %s; it is %s.', ...
            caller, name, what, quillon_describe(value));
    end
    opts.(name) = double(value);
  end
  opts.start = opts.start(:);
end

function text = optionName(name)
  if ischar(name)
    text = ['''' name ''''];
  else
    text = quillon_describe(name);
  end
end

function [x, info] = spectralProjectedGradient(A, y, tau, opts)
  x = quillon_projectL1(opts.start, tau);
  scale = max(norm(A, 1)^2, realmin);   % bounds the Barzilai-Borwein step
  alphaRange = [1e-10, 1e10] / scale;
  [r, g, f] = evaluate(A, y, x);
  alpha = cauchyStep(A, g, alphaRange);
  recent = repmat(f, 10, 1);   % the last 10 objectives, for the nonmonotone test
  reason = 'iterations';
  k = 0;
  while true
    gap = frankWolfeGap(g, x, tau);
    if gap <= opts.gapTolerance
      [r, g, f] = evaluate(A, y, x);    % the gap of x itself, not of the updated residual
      gap = frankWolfeGap(g, x, tau);
      if gap <= opts.gapTolerance
        reason = 'gap';
        break;
      end
    end
    if k >= opts.maxIterations
      break;
    end
    step = quillon_projectL1(x - alpha * g, tau) - x;
    slope = g' * step;
    Astep = A * step;
    curvature = Astep' * Astep;
    descent = max(-slope, (step' * step) / alpha);
    lambda = 1;
    if 0.5 * norm(r + Astep)^2 > max(recent) - 1e-4 * descent
      lambda = segmentStep(descent, curvature);
    end
    xNext = x + lambda * step;
    if isequal(xNext, x)
      reason = 'stalled';
      break;
    end
    k = k + 1;
    x = xNext;
    if mod(k, 100) == 0
      [r, g, f] = evaluate(A, y, x);
    else
      r = r + lambda * Astep;
      g = A' * r;
      f = 0.5 * (r' * r);
    end
    recent(mod(k, numel(recent)) + 1) = f;
    alpha = barzilaiBorwein(step' * step, curvature, alphaRange);
  end
  [~, g, f] = evaluate(A, y, x);
  gap = frankWolfeGap(g, x, tau);
  info = struct('objective', f, 'gap', gap, 'lowerBound', f - gap, 'iterations', k, ...
                'reason', reason);
end

function lambda = segmentStep(descent, curvature)
  % The move along [x, p] to the minimum of f, lambda = descent / curvature
  % within [0, 1], descent = -g'*(p - x). Near a solution that slope is lost
  % in rounding: p and x both have l1 norm tau within a few units, and g is
  % largest along the signs of x, so the last bits of the norms outweigh
  % the descent. The projection itself assures -g'*(p - x) >=
  % norm(p - x)^2 / alpha, a bound that needs no cancelling sum, so the
  % caller passes the larger of the two and the step is never shorter than
  % the one this bound gives.
  lambda = 1;
  if curvature > descent
    lambda = descent / curvature;
  end
end

function [r, g, f] = evaluate(A, y, x)
  r = A * x - y;
  g = A' * r;
  f = 0.5 * (r' * r);
end

function gap = frankWolfeGap(g, x, tau)
  % g'(x - v) for the best vertex v of the ball; max over no entries is 0.
  gap = g' * x + tau * max([abs(g); 0]);
end

function alpha = cauchyStep(A, g, alphaRange)
  Ag = A * g;
  alpha = barzilaiBorwein(g' * g, Ag' * Ag, alphaRange);
end

function alpha = barzilaiBorwein(ss, sAAs, alphaRange)
  % ss / sAAs, the inverse curvature of f along the last move, held in range.
  if sAAs > 0
    alpha = min(max(ss / sAAs, alphaRange(1)), alphaRange(2));
  else
    alpha = alphaRange(2);
  end
end

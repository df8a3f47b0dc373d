function [theta, info] = quillon_fit(G, nodeFeatures, edgeFeatures, labels, tied, varargin)
%quillon_fit  Maximum pseudo-likelihood fit of the two-state model, tied or untied, with optional L2 penalty and l1 budget.
%
%   theta = quillon_fit(G, nodeFeatures, edgeFeatures, labels, tied)
%   [theta, info] = quillon_fit(..., name, value, ...)
%   minimises F(theta) = f(theta) + 0.5 * sum(l2 .* theta.^2), f the
%   negative log pseudo-likelihood of quillon_pseudoLik, optionally subject
%   to sum(abs(theta(l1Params))) <= l1. theta is in the layout of
%   quillon_packParams; the arguments are those of quillon_pseudoLik
%   (edgeFeatures [] for quillon_edgeFeatures(G, nodeFeatures), made once).
%   f is convex in theta, so every local minimum is global.
%
%   Methods ('method')
%     'newton'  Newton steps with an Armijo backtracking line search. The
%               step solves (H + mu*I) d = -g by a Cholesky factorisation
%               with mu = 1e-8 * max(diag(H)) (raised until the factor
%               exists): H is only positive semidefinite when features are
%               collinear, e.g. the tied model on quillon_edgeFeatures with
%               a bias column, whose two ends' bias weights only act
%               through their sum. The gradient has no part along such a
%               flat direction, so the damped steps leave it where the
%               start put it: from zeros, the fit is the one of least norm
%               among the equally good ones. H may be dense or sparse; a
%               sparse H is factored with a fill-reducing order.
%     'lbfgs'   limited-memory BFGS (10 pairs) with an Armijo backtracking
%               line search; only f and g are evaluated, no curvature.
%     'auto'    (default) 'newton' for tied models and for untied ones of
%               at most 2000 parameters, 'lbfgs' above: the untied curvature
%               is sparse, but its factorisation costs more than the L-BFGS
%               iterations it saves on larger models (measured: about 6 x
%               the time and 17 x the memory of L-BFGS on an untied 32 x 32
%               grid with 5 node and 10 edge features, both stopping on the
%               same gradient test).
%   With an l1 budget the methods become projected ones, the projection
%   being quillon_projectL1 on theta(l1Params): 'newton' minimises the
%   damped quadratic model over the budget by accelerated projected
%   gradient steps (restarted when they go uphill) and searches along the
%   segment to the model's minimiser; 'lbfgs' is replaced by the spectral
%   projected gradient method (Barzilai-Borwein steps, a nonmonotone Armijo
%   test over the last 10 values). The start is projected first.
%
%   Stopping: the optimality measure r = P(theta - g) - theta, P the
%   projection (r = -g without a budget, g the gradient of F), has
%   max(abs(r)) <= tolerance * max(1, nInstances * G.nNodes), the number of
%   terms of f ('gradient'); or maxIterations steps were taken
%   ('iterations'); or the line search found no decrease, which happens at
%   the rounding level of F ('noProgress'). When the labels are separable
%   (e.g. neighbours always agree) F has no minimum: the fit stops where
%   the gradient meets the tolerance, with large weights; an 'l2' penalty
%   or an l1 budget gives a finite optimum.
%
%   Options, as name-value pairs in any order:
%     'l2'              lambda >= 0, a scalar or numel(theta) values (one per
%                       parameter, e.g. 0 for biases); default 0, no
%                       penalty: the damped Newton step copes with a
%                       singular curvature.
%     'l1'              tau >= 0, the budget; default Inf (none).
%     'l1Params'        the parameters under the budget: a logical mask of
%                       numel(theta) or a list of indices; default all.
%     'method'          'auto' (default), 'newton' or 'lbfgs'.
%     'start'           the first theta, numel(theta) values; default zeros.
%     'tolerance'       > 0, default 1e-8 (per term of f, see above).
%     'maxIterations'   whole number >= 0; default 100 for Newton steps,
%                       2000 for the others.
%     'standardErrors'  true to compute info.standardErrors (default false);
%                       not with an l1 budget.
%     'display'         true to print one line per iteration (default false).
%
%   Standard errors are the sandwich sqrt(diag(C)), C = Hi * J * Hi with
%   Hi the pseudo-inverse of the curvature of F at theta (eigenvalues below
%   1e-10 of the largest count as 0: a flat direction gets the standard
%   error of the least-norm fit) and J = sum_i g_i * g_i' over instances,
%   g_i the gradient of f of instance i alone. Those are nInstances calls of
%   quillon_pseudoLik on one instance each (every g_i is needed apart, so
%   blocks of instances would not do), a dense numel(theta) x nInstances
%   array and three dense numel(theta)^2 ones: the option is refused above
%   5000 parameters.
%
%   Results
%     theta  double column, numel(theta) values, the fit.
%     info   struct with fields
%              nodeParams, edgeParams  theta labelled as quillon_unpackParams gives it
%              objective      F(theta)
%              pseudoLik      f(theta), without the penalty
%              gradientNorm   norm(r), r the optimality measure above
%              iterations     steps taken
%              stopped        'gradient', 'iterations' or 'noProgress'
%              method         the one used: 'newton' or 'lbfgs'; with a
%                             budget 'projectedNewton' or 'spg'
%              standardErrors, nodeStandardErrors, edgeStandardErrors,
%              covariance     with 'standardErrors' only: the sandwich, as a
%                             column, labelled like the parameters, and C.
%
%   Errors (identifier Quillon:invalidArgument): those of quillon_pseudoLik;
%   unknown or malformed options; 'standardErrors' with an l1 budget or
%   above 5000 parameters. No argument changes.
%
%   Example:
%     % The chain of 5 nodes of quillon_pseudoLik's help, fitted in one call.
%     G = quillon_graph('grid', 5, 1);
%     X = reshape(sin(1:150), 30, 1, 5);          % 30 instances, 1 feature
%     y = 1 + (reshape(cos(1:150), 30, 5) > 0);   % labels 1 or 2
%     [theta, info] = quillon_fit(G, X, [], y, true);
%     info.stopped                                % 'gradient'
%     [f, g] = quillon_pseudoLik(G, theta, X, [], y);
%     norm(g) < 1e-6                              % true
%     % A budget on the two edge weights; then L-BFGS, with standard errors.
%     t1 = quillon_fit(G, X, [], y, true, 'l1', 0.05, 'l1Params', [2 3]);
%     abs(sum(abs(t1(2:3))) - 0.05) < 1e-12      % true: the budget binds
%     [t2, i2] = quillon_fit(G, X, [], y, true, 'method', 'lbfgs', 'standardErrors', true);
%     norm(t2 - theta) < 1e-4                     % true
%     size(i2.standardErrors)                     % [3 1]
%
%   See also quillon_pseudoLik, quillon_packParams, quillon_unpackParams,
%   quillon_symEdgeFeatures, quillon_projectL1.
  if nargin < 5
    error('Quillon:invalidArgument', ['quillon_fit: five arguments are required (G, ' ...
          'nodeFeatures, edgeFeatures or [], labels, tied), then name-value options.']);
  end
  [nodeFeatures, edgeFeatures] = quillon_requireFeatures(G, nodeFeatures, edgeFeatures);
  nNodeFeatures = size(nodeFeatures, 2);
  nEdgeFeatures = size(edgeFeatures, 2);
  [nNodeParams, nEdgeParams, tied] = quillon_paramCounts(G, nNodeFeatures, nEdgeFeatures, tied);
  nParams = nNodeParams + nEdgeParams;
  nInstances = size(nodeFeatures, 1);
  opts = fitOptions(varargin, nParams);
  if ~isa(labels, 'int32') && (isnumeric(labels) || islogical(labels)) && isreal(labels) && ...
     ~issparse(labels) && all(labels(:) == 1 | labels(:) == 2)
    labels = int32(labels);   % once; quillon_pseudoLik refuses what is not exactly 1 or 2
  end
  objective = @(t) quillon_pseudoLik(G, t, nodeFeatures, edgeFeatures, labels, tied);
  fun = @(t, wantH) penalised(objective, t, opts.l2, wantH);

  method = opts.method;
  if strcmp(method, 'auto')
    if tied || nParams <= 2000
      method = 'newton';
    else
      method = 'lbfgs';
    end
  end
  if isempty(opts.maxIterations)
    opts.maxIterations = 100 * strcmp(method, 'newton') + 2000 * strcmp(method, 'lbfgs');
  end
  tolerance = opts.tolerance * max(1, nInstances * G.nNodes);
  theta = opts.start;
  project = [];   % no budget
  if ~isinf(opts.l1)
    mask = opts.l1Params;
    tau = opts.l1;
    project = @(t) projectPart(t, mask, tau);
    theta = project(theta);
  end
  if strcmp(method, 'newton')
    [theta, F, r, iterations, stopped] = newtonFit(fun, theta, project, tolerance, ...
                                                   opts.maxIterations, opts.display);
  elseif isinf(opts.l1)
    [theta, F, r, iterations, stopped] = lbfgsFit(fun, theta, tolerance, ...
                                                  opts.maxIterations, opts.display);
  else
    [theta, F, r, iterations, stopped] = spgFit(fun, theta, project, tolerance, ...
                                                opts.maxIterations, opts.display);
  end
  if nargout < 2
    return;
  end
  if ~isinf(opts.l1)
    method = [struct('newton', 'projectedNewton', 'lbfgs', 'spg').(method)];
  end
  [nodeParams, edgeParams] = quillon_splitParams(G, theta, nNodeFeatures, nEdgeFeatures, tied);
  info = struct('nodeParams', nodeParams, 'edgeParams', edgeParams, 'objective', F, ...
                'pseudoLik', objective(theta), 'gradientNorm', norm(r), ...
                'iterations', iterations, 'stopped', stopped, 'method', method);
  if opts.standardErrors
    C = sandwich(fun, theta, G, nodeFeatures, edgeFeatures, labels, tied);
    se = sqrt(max(diag(C), 0));
    [nodeSE, edgeSE] = quillon_splitParams(G, se, nNodeFeatures, nEdgeFeatures, tied);
    info.standardErrors = se;
    info.nodeStandardErrors = nodeSE;
    info.edgeStandardErrors = edgeSE;
    info.covariance = C;
  end
end

% ---------------------------------------------------------------- objective

function [F, g, H] = penalised(objective, t, l2, wantH)
  if wantH
    [F, g, H] = objective(t);
    n = numel(t);
    d = l2 .* ones(n, 1);
    if issparse(H)
      H = H + spdiags(d, 0, n, n);
    else
      H(1:n + 1:end) = H(1:n + 1:end) + d.';
    end
  elseif nargout > 1
    [F, g] = objective(t);
  else
    F = objective(t);
  end
  F = F + 0.5 * sum(l2 .* t.^2);
  if nargout > 1
    g = g + l2 .* t;
  end
end

function t = projectPart(t, mask, tau)
  t(mask) = quillon_projectL1(t(mask), tau);
end

function r = optimality(t, g, project)
  if isempty(project)
    r = -g;
  else
    r = project(t - g) - t;
  end
end

function show(display, iteration, F, r)
  if display
    printf('  iteration %3d: objective %.10g, optimality %.3e\n', iteration, F, norm(r));
  end
end

% ---------------------------------------------------------------- Newton

function [t, F, r, iterations, stopped] = newtonFit(fun, t, project, tolerance, ...
                                                    maxIterations, display)
  [F, g, H] = fun(t, true);
  stopped = 'iterations';
  iterations = 0;
  while true
    r = optimality(t, g, project);
    show(display, iterations, F, r);
    if max(abs(r)) <= tolerance
      stopped = 'gradient';
      break;
    end
    if iterations >= maxIterations
      break;
    end
    [R, Q, mu] = dampedFactor(H);
    if ~isempty(project)
      d = modelMinimiser(t, g, H, mu, project) - t;
    else
      d = -solveFactor(R, Q, g);
    end
    [t, F, ok] = backtrack(fun, t, F, g, d, 1);
    if ~ok
      stopped = 'noProgress';
      break;
    end
    iterations = iterations + 1;
    [F, g, H] = fun(t, true);
  end
end

function [R, Q, mu] = dampedFactor(H)
  % Cholesky factor of H + mu*I, mu = 1e-8 * max(diag(H)) or more: a
  % positive definite system whose condition stays below about 1e8, so the
  % solves neither fail nor warn on a singular H.
  n = rows(H);
  scale = full(max(abs(diag(H))));
  if ~(scale > 0 && isfinite(scale))
    scale = 1;
  end
  mu = 1e-8 * scale;
  for attempt = 1:12
    if issparse(H)
      [R, fail, Q] = chol(H + mu * speye(n));
    else
      [R, fail] = chol(H + mu * eye(n));
      Q = [];
    end
    if ~fail
      return;
    end
    mu = mu * 100;
  end
  % Not finite: a gradient step of the curvature's scale.
  R = sqrt(scale) * speye(n);
  Q = [];
end

function x = solveFactor(R, Q, b)
  if isempty(Q)
    x = R \ (R' \ b);
  else
    x = Q * (R \ (R' \ (Q' * b)));
  end
end

function z = modelMinimiser(t, g, H, mu, project)
  % Minimiser of the damped model g'(z - t) + (z - t)'(H + mu*I)(z - t)/2
  % over the budget, by accelerated projected gradient with step 1/L,
  % L = norm(H + mu*I, 1) >= its largest eigenvalue; restarted whenever
  % the model goes up.
  L = full(norm(H, 1)) + mu;
  model = @(z) g' * (z - t) + 0.5 * ((z - t)' * (H * (z - t)) + mu * sum((z - t).^2));
  z = t;
  y = z;
  k = 1;
  q = 0;
  for inner = 1:5000
    grad = g + H * (y - t) + mu * (y - t);
    zNext = project(y - grad / L);
    qNext = model(zNext);
    if qNext > q
      % Restart from the last point at a plain projected gradient step.
      y = z;
      k = 1;
      grad = g + H * (z - t) + mu * (z - t);
      zNext = project(z - grad / L);
      qNext = model(zNext);
    end
    change = norm(zNext - z);
    kNext = (1 + sqrt(1 + 4 * k^2)) / 2;
    y = zNext + ((k - 1) / kNext) * (zNext - z);
    z = zNext;
    q = qNext;
    k = kNext;
    if change <= 1e-13 * max(1, norm(z))
      break;
    end
  end
end

function [t, F, ok] = backtrack(fun, t, F, g, d, step)
  % Armijo: F(t + s*d) <= F + 1e-4 * s * g'd, s from step down by
  % safeguarded quadratic interpolation.
  slope = g' * d;
  ok = false;
  if ~(slope < 0)
    return;
  end
  for k = 1:60
    trial = t + step * d;
    Fn = fun(trial, false);
    if Fn <= F + 1e-4 * step * slope
      t = trial;
      F = Fn;
      ok = true;
      return;
    end
    if isfinite(Fn)
      next = -slope * step^2 / (2 * (Fn - F - slope * step));
      step = min(max(next, 0.1 * step), 0.5 * step);
    else
      step = 0.1 * step;
    end
  end
end

% ---------------------------------------------------------------- L-BFGS

function [t, F, r, iterations, stopped] = lbfgsFit(fun, t, tolerance, maxIterations, display)
  memory = 10;
  S = zeros(numel(t), 0);
  Y = zeros(numel(t), 0);
  [F, g] = fun(t, false);
  stopped = 'iterations';
  iterations = 0;
  while true
    r = -g;
    show(display, iterations, F, r);
    if max(abs(r)) <= tolerance
      stopped = 'gradient';
      break;
    end
    if iterations >= maxIterations
      break;
    end
    if isempty(S)
      d = -g / norm(g);     % a first step of length 1
    else
      d = -twoLoop(g, S, Y);
    end
    [tn, Fn, gn, ok] = backtrackWithGradient(fun, t, F, g, d);
    if ~ok && ~isempty(S)
      % A poor quasi-Newton direction: forget the pairs, try the gradient.
      S = S(:, []);
      Y = Y(:, []);
      [tn, Fn, gn, ok] = backtrackWithGradient(fun, t, F, g, -g / norm(g));
    end
    if ~ok
      stopped = 'noProgress';
      break;
    end
    s = tn - t;
    y = gn - g;
    if s' * y > 1e-12 * norm(s) * norm(y)   % convex f: fails only at rounding level
      S = [S(:, max(1, end - memory + 2):end), s];
      Y = [Y(:, max(1, end - memory + 2):end), y];
    end
    t = tn;
    F = Fn;
    g = gn;
    iterations = iterations + 1;
  end
end

function d = twoLoop(g, S, Y)
  m = columns(S);
  alpha = zeros(m, 1);
  rho = 1 ./ sum(S .* Y, 1)';
  d = g;
  for k = m:-1:1
    alpha(k) = rho(k) * (S(:, k)' * d);
    d = d - alpha(k) * Y(:, k);
  end
  d = d * ((S(:, m)' * Y(:, m)) / (Y(:, m)' * Y(:, m)));
  for k = 1:m
    beta = rho(k) * (Y(:, k)' * d);
    d = d + (alpha(k) - beta) * S(:, k);
  end
end

function [t, F, g, ok] = backtrackWithGradient(fun, t, F, g, d)
  slope = g' * d;
  ok = false;
  if ~(slope < 0)
    return;
  end
  step = 1;
  for k = 1:60
    trial = t + step * d;
    [Fn, gn] = fun(trial, false);
    if Fn <= F + 1e-4 * step * slope
      t = trial;
      F = Fn;
      g = gn;
      ok = true;
      return;
    end
    if isfinite(Fn)
      next = -slope * step^2 / (2 * (Fn - F - slope * step));
      step = min(max(next, 0.1 * step), 0.5 * step);
    else
      step = 0.1 * step;
    end
  end
end

% ---------------------------------------------------------------- spectral projected gradient

function [t, F, r, iterations, stopped] = spgFit(fun, t, project, tolerance, maxIterations, display)
  [F, g] = fun(t, false);
  recent = F;
  alpha = 1 / max(norm(project(t - g) - t, Inf), 1);
  stopped = 'iterations';
  iterations = 0;
  while true
    r = optimality(t, g, project);
    show(display, iterations, F, r);
    if max(abs(r)) <= tolerance
      stopped = 'gradient';
      break;
    end
    if iterations >= maxIterations
      break;
    end
    d = project(t - alpha * g) - t;
    slope = g' * d;
    reference = max(recent);
    step = 1;
    ok = false;
    for k = 1:60
      trial = t + step * d;
      [Fn, gn] = fun(trial, false);
      if Fn <= reference + 1e-4 * step * slope
        ok = true;
        break;
      end
      step = step / 2;
    end
    if ~ok || ~(slope < 0)
      stopped = 'noProgress';
      break;
    end
    s = trial - t;
    y = gn - g;
    sy = s' * y;
    if sy > 0
      alpha = min(max((s' * s) / sy, 1e-30), 1e30);
    else
      alpha = 1e30;
    end
    t = trial;
    F = Fn;
    g = gn;
    recent = [recent(max(1, end - 8):end), F];
    iterations = iterations + 1;
  end
end

% ---------------------------------------------------------------- standard errors

function C = sandwich(fun, theta, G, nodeFeatures, edgeFeatures, labels, tied)
  [~, ~, H] = fun(theta, true);
  H = full(H);
  [V, D] = eig((H + H') / 2);
  d = diag(D);
  keep = d > 1e-10 * max(d);
  Hi = V(:, keep) * diag(1 ./ d(keep)) * V(:, keep)';
  nInstances = size(nodeFeatures, 1);
  perInstance = zeros(numel(theta), nInstances);
  for i = 1:nInstances
    [~, perInstance(:, i)] = quillon_pseudoLik(G, theta, nodeFeatures(i, :, :), ...
                                               edgeFeatures(i, :, :), labels(i, :), tied);
  end
  J = perInstance * perInstance';
  C = Hi * J * Hi;
  C = (C + C') / 2;
end

% ---------------------------------------------------------------- options

function opts = fitOptions(pairs, nParams)
  names = {'l2', 'l1', 'l1Params', 'method', 'start', 'tolerance', 'maxIterations', ...
           'standardErrors', 'display'};
  opts = struct('l2', 0, 'l1', Inf, 'l1Params', true(nParams, 1), 'method', 'auto', ...
                'start', zeros(nParams, 1), 'tolerance', 1e-8, 'maxIterations', [], ...
                'standardErrors', false, 'display', false);
  list = sprintf('''%s'', ', names{:});
  list = list(1:end - 2);
  if mod(numel(pairs), 2) ~= 0
    fail('options come in name-value pairs: %s, then a value.', list);
  end
  for k = 1:2:numel(pairs)
    name = pairs{k};
    value = pairs{k + 1};
    if ~(ischar(name) && any(strcmp(name, names)))
      if ischar(name)
        shown = ['''' name ''''];
      else
        shown = quillon_describe(name);
      end
      fail('unknown option %s; the options are %s.', shown, list);
    end
    switch name
      case 'l2'
        if ~(isRealDouble(value) && (isscalar(value) || numel(value) == nParams) && ...
             all(value(:) >= 0 & value(:) < Inf))
          fail(['Option ''l2'' has to be a finite lambda >= 0, one value or numel(theta) = ' ...
                '%d of them; it is %s.'], nParams, quillon_describe(value));
        end
        opts.l2 = value(:);
      case 'l1'
        if ~(isRealDouble(value) && isscalar(value) && value >= 0)
          fail('Option ''l1'' has to be a budget tau >= 0 (Inf: none); it is %s.', ...
               quillon_describe(value));
        end
        opts.l1 = value;
      case 'l1Params'
        opts.l1Params = paramMask(value, nParams);
      case 'method'
        if ~(ischar(value) && any(strcmp(value, {'auto', 'newton', 'lbfgs'})))
          fail('Option ''method'' has to be ''auto'', ''newton'' or ''lbfgs''.');
        end
        opts.method = value;
      case 'start'
        if ~(isRealDouble(value) && numel(value) == nParams && all(isfinite(value(:))))
          fail('Option ''start'' has to be numel(theta) = %d finite doubles; it is %s.', ...
               nParams, quillon_describe(value));
        end
        opts.start = value(:);
      case 'tolerance'
        if ~(isRealDouble(value) && isscalar(value) && value > 0 && value < Inf)
          fail('Option ''tolerance'' has to be a finite number > 0; it is %s.', ...
               quillon_describe(value));
        end
        opts.tolerance = value;
      case 'maxIterations'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && ~issparse(value) && ...
             value >= 0 && value == fix(value))
          fail('Option ''maxIterations'' has to be a whole number >= 0; it is %s.', ...
               quillon_describe(value));
        end
        opts.maxIterations = double(value);
      case {'standardErrors', 'display'}
        if ~((islogical(value) || isnumeric(value)) && isscalar(value) && isreal(value) && ...
             (value == 0 || value == 1))
          fail('Option ''%s'' has to be true or false; it is %s.', name, ...
               quillon_describe(value));
        end
        opts.(name) = logical(value);
    end
  end
  if opts.standardErrors && ~isinf(opts.l1)
    fail(['Option ''standardErrors'' is not offered with an l1 budget: the sandwich ' ...
          'ignores the constraint.']);
  end
  if opts.standardErrors && nParams > 5000
    fail(['Option ''standardErrors'' needs dense numel(theta)^2 arrays; numel(theta) = %d ' ...
          'is above 5000.'], nParams);
  end
end

function mask = paramMask(value, nParams)
  if islogical(value) && ~issparse(value) && numel(value) == nParams
    mask = value(:);
  elseif isnumeric(value) && isreal(value) && ~issparse(value) && ...
         all(value(:) >= 1 & value(:) <= nParams & value(:) == fix(value(:)))
    mask = false(nParams, 1);
    mask(value) = true;
  else
    fail(['Option ''l1Params'' has to be a logical mask of numel(theta) = %d entries or ' ...
          'indices 1..%d; it is %s.'], nParams, nParams, quillon_describe(value));
  end
end

function ok = isRealDouble(value)
  ok = isa(value, 'double') && isreal(value) && ~issparse(value) && ~any(isnan(value(:)));
end

function fail(format, varargin)
  error('Quillon:invalidArgument', ['quillon_fit: ' format], varargin{:});
end

function test_fitOptions()
  % quillon_fit's methods, penalties, budget, curvature forms and refusals,
  % each checked by an optimality condition of the problem it solves.
  G = quillon_graph('grid', 3, 3);
  nInstances = 60;
  randn('seed', 5);
  X = ones(nInstances, 2, G.nNodes);
  X(:, 2, :) = randn(nInstances, 1, G.nNodes);
  labels = 1 + (reshape(X(:, 2, :), nInstances, G.nNodes) + randn(nInstances, G.nNodes) > 0);
  Z = quillon_edgeFeatures(G, X);              % both ends, a bias column on each
  scale = nInstances * G.nNodes;
  objective = @(t, tied) quillon_pseudoLik(G, t, X, Z, labels, tied);
  before = G;

  % Tied on the concatenated features: a singular curvature (the two bias
  % weights act through their sum). No warning, a stationary point, and
  % from zeros the least-norm one: the two bias weights are equal.
  lastwarn('');
  [theta, info] = quillon_fit(G, X, Z, labels, true);
  assert(isempty(lastwarn()), lastwarn());
  [~, g, H] = objective(theta, true);
  assert(rank(H) == 5 && numel(theta) == 6);
  assert(strcmp(info.stopped, 'gradient') && strcmp(info.method, 'newton'));
  assert(norm(g, Inf) <= 1e-8 * scale && info.gradientNorm == norm(g));
  assert(abs(theta(3) - theta(5)) < 1e-8);
  assert(info.objective == objective(theta, true) && info.pseudoLik == info.objective);
  [w, v] = quillon_unpackParams(G, theta, 2, 4, true);
  assert(isequal(info.nodeParams, w) && isequal(info.edgeParams, v));
  % Standard errors there: the pseudo-inverse leaves the flat direction
  % out, so the two bias weights share one error and their difference none.
  [~, seInfo] = quillon_fit(G, X, Z, labels, true, 'standardErrors', true);
  se = seInfo.standardErrors;
  assert(all(isfinite(se) & se > 0) && abs(se(3) - se(5)) < 1e-9 * se(3));
  flat = [0; 0; 1; 0; -1; 0] / sqrt(2);
  assert(abs(flat' * seInfo.covariance * flat) < 1e-12 * max(se)^2);
  % The same optimum by L-BFGS (also least norm: its steps are
  % combinations of gradients).
  [other, otherInfo] = quillon_fit(G, X, Z, labels, true, 'method', 'lbfgs');
  assert(strcmp(otherInfo.method, 'lbfgs') && strcmp(otherInfo.stopped, 'gradient'));
  assert(other, theta, 1e-5);
  assert(abs(otherInfo.objective - info.objective) < 1e-9 * info.objective);

  % Untied, both methods, one optimum; 'auto' takes Newton at this size.
  [untied, uInfo] = quillon_fit(G, X, Z, labels, false);
  [~, g] = objective(untied, false);
  assert(strcmp(uInfo.method, 'newton') && norm(g, Inf) <= 1e-8 * scale);
  [uOther, uOtherInfo] = quillon_fit(G, X, Z, labels, false, 'method', 'lbfgs', ...
                                     'tolerance', 1e-9);
  assert(strcmp(uOtherInfo.method, 'lbfgs'));
  assert(abs(uOtherInfo.objective - uInfo.objective) < 1e-10 * uInfo.objective);
  [W, V] = quillon_unpackParams(G, untied, 2, 4, false);
  assert(isequal(uInfo.nodeParams, W) && isequal(uInfo.edgeParams, V));

  % L2 penalty, one value and one per parameter (none on the biases): the
  % gradient of f + sum(l2 .* theta.^2) / 2 vanishes.
  lambdas = {3, [0; 2; 0; 1; 0; 1]};
  for k = 1:numel(lambdas)
    l2 = lambdas{k};
    [t, i] = quillon_fit(G, X, Z, labels, true, 'l2', l2);
    [f, g] = objective(t, true);
    assert(norm(g + l2 .* t, Inf) <= 1e-8 * scale);
    assert(abs(i.objective - (f + 0.5 * sum(l2 .* t.^2))) < 1e-12 * f && i.pseudoLik == f);
  end

  % An l1 budget on chosen parameters, both projected methods, tied and
  % untied: the budget holds and binds, the measured Frank-Wolfe gap
  % g'theta + tau * max(abs(g(mask))) (with g = 0 off the mask) bounds
  % F(theta) - min F and is below 1e-9 of F, and the KKT signs hold.
  cases = {true, logical([0 1 0 1 0 1]'), 0.6; false, [], 2};
  for c = 1:rows(cases)
    [tied, mask, tau] = cases{c, :};
    nParams = 6;
    if ~tied
      nParams = 2 * G.nNodes + 4 * G.nEdges;
    end
    if isempty(mask)
      mask = true(nParams, 1);
    end
    results = zeros(nParams, 2);
    methods = {'newton', 'projectedNewton'; 'lbfgs', 'spg'};
    for m = 1:2
      [t, i] = quillon_fit(G, X, Z, labels, tied, 'l1', tau, 'l1Params', find(mask), ...
                           'method', methods{m, 1}, 'tolerance', 1e-9);
      assert(strcmp(i.method, methods{m, 2}) && strcmp(i.stopped, 'gradient'), i.stopped);
      [f, g] = objective(t, tied);
      assert(sum(abs(t(mask))) <= tau * (1 + 1e-12) && sum(abs(t(mask))) > tau * (1 - 1e-9));
      nu = max(abs(g(mask)));
      gap = g' * t + tau * nu;
      assert(gap >= -1e-12 * f && gap < 1e-9 * f, sprintf('gap %g', gap));
      assert(norm(g(~mask), Inf) < 1e-8 * scale);
      on = mask & t ~= 0;
      assert(norm(g(on) + nu * sign(t(on)), Inf) < 1e-6 * nu);
      results(:, m) = t;
    end
    % One optimum: the objective values agree (the split of the flat bias
    % direction need not).
    assert(abs(objective(results(:, 1), tied) - objective(results(:, 2), tied)) < 1e-9 * f);
  end
  % A budget that does not bind gives the free fit.
  assert(quillon_fit(G, X, Z, labels, true, 'l1', 1e3), theta, 1e-9);

  % Iteration cap, start, display.
  [~, i] = quillon_fit(G, X, Z, labels, true, 'maxIterations', 1);
  assert(i.iterations == 1 && strcmp(i.stopped, 'iterations'));
  [t, i] = quillon_fit(G, X, Z, labels, true, 'start', theta);
  assert(i.iterations == 0 && isequal(t, theta) && strcmp(i.stopped, 'gradient'));
  out = evalc('quillon_fit(G, X, Z, labels, true, ''display'', true);');
  assert(numel(strfind(out, 'iteration')) == info.iterations + 1);

  % 'auto' on an untied model of 2432 parameters: L-BFGS, whose iterations
  % cost less there than the sparse Newton steps they save.
  big = quillon_graph('grid', 16, 16);
  Xb = ones(2, 2, big.nNodes);
  yb = ones(2, big.nNodes);
  [~, i] = quillon_fit(big, Xb, [], yb, false, 'maxIterations', 0);
  assert(strcmp(i.method, 'lbfgs'));
  % On the small untied model 'auto' takes Newton on the sparse curvature,
  % and its steps reach the L-BFGS fit.
  [~, ~, H] = quillon_pseudoLik(G, untied, X, Z, labels, false);
  assert(issparse(H));
  [sparseFit, sInfo] = quillon_fit(G, X, Z, labels, false);
  assert(strcmp(sInfo.method, 'newton') && strcmp(sInfo.stopped, 'gradient'));
  assert(sparseFit, untied, 1e-7);
  [~, sInfo] = quillon_fit(G, X, Z, labels, false, 'l1', 0.6);
  assert(strcmp(sInfo.method, 'projectedNewton') && strcmp(sInfo.stopped, 'gradient'));

  % Refusals.
  huge = quillon_graph('grid', 30, 30);       % 2 * 900 + 4 * 1740 = 8760 parameters untied
  call = @(varargin) quillon_fit(G, X, Z, labels, true, varargin{:});
  quillonExpectRefusals({
    @() quillon_fit(G, X, Z, labels), {'five arguments'}
    @() call('l2'), {'name-value pairs'}
    @() call('ridge', 1), {'unknown option', '''ridge'''}
    @() call(3, 1), {'unknown option'}
    @() call('l2', -1), {'''l2''', '>= 0'}
    @() call('l2', [1 2]), {'''l2''', 'numel(theta) = 6'}
    @() call('l2', Inf), {'''l2'''}
    @() call('l1', -1), {'''l1'''}
    @() call('l1', NaN), {'''l1'''}
    @() call('l1Params', [0 1]), {'''l1Params'''}
    @() call('l1Params', 7), {'''l1Params'''}
    @() call('l1Params', true(5, 1)), {'''l1Params'''}
    @() call('method', 'bfgs'), {'''method''', 'lbfgs'}
    @() call('start', zeros(5, 1)), {'''start''', '6'}
    @() call('start', [NaN; zeros(5, 1)]), {'''start'''}
    @() call('tolerance', 0), {'''tolerance'''}
    @() call('maxIterations', 1.5), {'''maxIterations'''}
    @() call('standardErrors', 2), {'''standardErrors'''}
    @() call('display', 'yes'), {'''display'''}
    @() call('l1', 1, 'standardErrors', true), {'l1 budget'}
    @() quillon_fit(huge, ones(1, 2, 900), [], ones(1, 900), false, 'standardErrors', true), ...
        {'8760 is above 5000'}
    @() quillon_fit(G, X, Z, labels, 2), {'tied'}
    @() quillon_fit(G, X, Z, 3 * labels, true), {'labels'}
    @() quillon_fit(G, X(:, :, 1:8), Z, labels, true), {'nodeFeatures'}
  });
  assert(isequal(G, before));

  % Graph structs whose fields disagree: refused by both new functions,
  % naming the field, before anything else is read.
  bad = {setfield(G, 'nEdges', G.nEdges - 1), 'G.edgeEnds'; ...
         setfield(G, 'edgeEnds', double(G.edgeEnds)), 'G.edgeEnds'; ...
         setfield(G, 'nNodes', 10), 'G.nodeEdgeStart'; ...
         rmfield(G, 'nodeEdgeList'), 'nodeEdgeList'; ...
         {G}, '''G'''; ...
         [G, G], '''G'''};
  for b = 1:rows(bad)
    [g, named] = bad{b, :};
    quillonExpectRefusals({@() quillon_fit(g, X, Z, labels, true), {named}
                           @() quillon_fit(g, X, [], labels, false, 'l1', 1), {named}
                           @() quillon_symEdgeFeatures(g, X), {named}});
  end
end

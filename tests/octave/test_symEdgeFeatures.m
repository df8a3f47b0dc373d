function test_symEdgeFeatures()
  % quillon_symEdgeFeatures: worked values, one bias column, blind to the
  % order of every edge's ends, in the features and in the fitted weights.
  G = quillon_graph('grid', 3, 4);
  nInstances = 40;
  randn('seed', 3);
  X = ones(nInstances, 3, G.nNodes);           % a bias, then two features
  X(:, 2:3, :) = randn(nInstances, 2, G.nNodes);
  ends = double(G.edgeEnds);
  swapped = quillon_graph(ends(:, [2 1]), G.nNodes);
  assert(isequal(double(swapped.edgeEnds), ends(:, [2 1])));   % kept as given

  % Every kind against its formula, every order of kinds, and names.
  xi = X(:, 2:3, ends(:, 1));
  xj = X(:, 2:3, ends(:, 2));
  formulas = struct('bias', ones(nInstances, 1, G.nEdges), 'absDiff', abs(xi - xj), ...
                    'product', xi .* xj, 'sum', xi + xj);
  kindSets = {{'bias', 'absDiff'}, {'sum', 'bias', 'product'}, {'absDiff'}, 'product', ...
              {'bias', 'absDiff', 'product', 'sum'}};
  for k = 1:numel(kindSets)
    kinds = cellstr(kindSets{k});
    [Z, names] = quillon_symEdgeFeatures(G, X, kindSets{k});
    want = cellfun(@(name) formulas.(name), kinds, 'UniformOutput', false);
    assert(isequal(Z, cat(2, want{:})));
    assert(numel(names) == size(Z, 2));
    assert(sum(strcmp(names, 'bias')) == any(strcmp(kinds, 'bias')));
    assert(isequal(quillon_symEdgeFeatures(swapped, X, kindSets{k}), Z));
  end
  [Z, names] = quillon_symEdgeFeatures(G, X);
  assert(isequal(names, {'bias', 'absDiff(2)', 'absDiff(3)'}));
  assert(isequal(Z, cat(2, formulas.bias, formulas.absDiff)));
  % A constant feature of any value is a bias: left out of the other kinds.
  Xc = X;
  Xc(:, 2, :) = 4;
  [~, names] = quillon_symEdgeFeatures(G, Xc, {'bias', 'product', 'sum'});
  assert(isequal(names, {'bias', 'product(3)', 'sum(3)'}));
  % A graph without edges (all features constant: the bias alone), one instance.
  none = quillon_graph(zeros(0, 2), 3);
  assert(isequal(size(quillon_symEdgeFeatures(none, ones(2, 2, 3))), [2 1 0]));
  assert(isequal(size(quillon_symEdgeFeatures(G, X(1, :, :))), [1 3 G.nEdges]));

  % Fits on the two listings: the same weights (tied), edge e's weights in
  % the same column (untied). The concatenation swaps its halves instead.
  labels = 1 + (reshape(X(:, 2, :), nInstances, G.nNodes) + randn(nInstances, G.nNodes) > 0);
  kinds = {'bias', 'absDiff', 'product'};
  for tied = [true false]
    a = quillon_fit(G, X, quillon_symEdgeFeatures(G, X, kinds), labels, tied);
    b = quillon_fit(swapped, X, quillon_symEdgeFeatures(swapped, X, kinds), labels, tied);
    assert(b, a, 1e-9 * max(1, norm(a)));
  end
  a = quillon_fit(G, X, [], labels, true);
  b = quillon_fit(swapped, X, [], labels, true);
  assert(b(4:9), a([7:9 4:6]), 1e-6);

  quillonExpectRefusals({
    @() quillon_symEdgeFeatures(G), {'takes G, nodeFeatures'}
    @() quillon_symEdgeFeatures(G, X, {'bias'}, 1), {'takes G, nodeFeatures'}
    @() quillon_symEdgeFeatures(G, X, {'bias', 'bias'}), {'''kinds''', 'at most once'}
    @() quillon_symEdgeFeatures(G, X, 'diff'), {'''kinds'''}
    @() quillon_symEdgeFeatures(G, X, {1}), {'''kinds'''}
    @() quillon_symEdgeFeatures(G, X(:, :, 1:5), 'bias'), {'nodeFeatures', 'nNodes = 12'}
    @() quillon_symEdgeFeatures(G, single(X)), {'nodeFeatures'}
    @() quillon_symEdgeFeatures(rmfield(G, 'edgeEnds'), X), {'edgeEnds'}
  });
end

function test_toolkit()
  % The calls that change nothing: each wrapper against the raw extension on
  % fresh copies, the arguments (the graph included) unchanged afterwards, the
  % pseudo-likelihood against finite differences, and the wrappers' errors.
  G = quillon_graph('grid', 3, 4);
  snapshot = deepCopy(G);
  randn('seed', 11); rand('seed', 11);
  nInstances = 6;
  X = randn(nInstances, 2, G.nNodes);
  Xcopy = X + 0;

  % Edge features: the raw call's result; G unchanged, and it works again.
  Z = quillon_edgeFeatures(G, X);
  assert(isequal(Z, Quillon_linkCovariates(X, G.edgeEnds + 0)));
  assert(isequal(quillon_edgeFeatures(G, X), Z));
  assert(isequal(G, snapshot));
  assert(isequal(X, Xcopy));

  % Packing and unpacking, both layouts.
  nF = size(X, 2); nEF = size(Z, 2);
  for tied = [true false]
    if tied
      w = randn(nF, 1); v = randn(nEF, 1);
    else
      w = randn(nF, G.nNodes); v = randn(nEF, G.nEdges);
    end
    theta = quillon_packParams(w, v);
    assert(theta, [w(:); v(:)]);
    [w2, v2] = quillon_unpackParams(G, theta, nF, nEF, tied);
    assert(isequal(w2, w) && isequal(v2, v));
  end
  [w2, v2] = quillon_unpackParams(G, theta(1:nF + nEF), nF, nEF);   % tied by default
  assert(size(w2), [nF 1]);
  assert(size(v2), [nEF 1]);

  % Potentials: the model's definition, entry by entry.
  for tied = [true false]
    [w, v, theta] = randomParams(G, nF, nEF, tied);
    [nodePot, edgePot] = quillon_potentials(G, theta, X, Z, tied);
    assert(size(nodePot), [G.nNodes 2 nInstances]);
    assert(size(edgePot), [2 2 G.nEdges nInstances]);
    for i = [1 nInstances]
      for n = [1 7 G.nNodes]
        wn = w(:, min(n, size(w, 2)));
        assert(nodePot(n, :, i), [exp(X(i, :, n) * wn) 1], 1e-14);
      end
      for e = [1 5 G.nEdges]
        ve = v(:, min(e, size(v, 2)));
        same = exp(Z(i, :, e) * ve);
        assert(edgePot(:, :, e, i), [same 1; 1 same], 1e-14 * same);
      end
    end
  end
  [nodePot, edgePot] = quillon_potentials(G, theta(1:nF + nEF), X, []);   % [] features, tied
  assert(size(nodePot), [G.nNodes 2 nInstances]);

  % The pseudo-likelihood: bit for bit the raw call on potentials built by
  % hand, with fresh copies of every index array and accumulator.
  labels = int32(1 + (rand(nInstances, G.nNodes) > 0.4));
  labelsCopy = labels + 0;
  for tied = [true false]
    [w, v, theta] = randomParams(G, nF, nEF, tied);
    [nodePot, edgePot] = quillon_potentials(G, theta, X, Z, tied);
    nNodeParams = numel(w); nEdgeParams = numel(v);
    nodeNode = zeros(nNodeParams); edgeEdge = zeros(nEdgeParams);
    edgeNode = zeros(nEdgeParams, nNodeParams);
    nodeGrad = zeros(nNodeParams, 1); edgeGrad = zeros(nEdgeParams, 1);
    fRaw = Quillon_condLikCurv(nodeGrad, edgeGrad, [], [], X, Z, labels + 0, nodePot, ...
        edgePot, G.edgeEnds + 0, G.nodeEdgeStart + 0, G.nodeEdgeList + 0, double(tied), ...
        nodeNode, edgeEdge, edgeNode);
    % From theta directly: the same values within rounding; H sparse untied.
    [f, g, H] = quillon_pseudoLik(G, theta, X, Z, labels, tied);
    assert(f, fRaw, -1e-12);
    assert(g, [nodeGrad; edgeGrad], 1e-12 * norm(g, Inf));
    assert(issparse(H), ~tied);
    Hraw = [nodeNode, edgeNode'; edgeNode, edgeEdge];
    assert(full(H), Hraw, 1e-12 * norm(Hraw(:), Inf));
    % Fewer results: the same values, curvature skipped.
    [f2, g2] = quillon_pseudoLik(G, theta, X, Z, labels, tied);
    assert(f2 == f && isequal(g2, g));
    assert(quillon_pseudoLik(G, theta, X, [], double(labels), tied), f);
    % Central differences of f and of g.
    step = 1e-5;
    for k = unique([1 nNodeParams nNodeParams + 1 numel(theta)])
      d = zeros(size(theta)); d(k) = step;
      [fPlus, gPlus] = quillon_pseudoLik(G, theta + d, X, Z, labels, tied);
      [fMinus, gMinus] = quillon_pseudoLik(G, theta - d, X, Z, labels, tied);
      assert(g(k), (fPlus - fMinus) / (2 * step), 1e-6 * max(1, abs(g(k))));
      assert(H(:, k), (gPlus - gMinus) / (2 * step), 1e-6 * max(1, max(abs(H(:, k)))));
    end
    assert(norm(H - H', 1), 0, 1e-9 * norm(H, 1));
  end
  assert(isequal(labels, labelsCopy));
  assert(isequal(G, snapshot));
  % The worked example of two nodes: log(5/2) + log(7).
  P = quillon_graph([1 2], 2);
  assert(quillon_pseudoLik(P, [log(2); log(3)], ones(1, 1, 2), ones(1, 1, 1), [1 2], true), ...
         log(35 / 2), 1e-15);

  % Samples: the raw calls, chain k after seeding with the k-th seed that
  % quillon_parSeeds derives (written out here), K of them, G unchanged.
  nodePot1 = nodePot(:, :, 1);
  edgePot1 = edgePot(:, :, :, 1);
  expected = zeros(G.nNodes, 3, 'int32');
  for k = 1:3
    Quillon_seedDraws(1 + mod(99 + (k - 1) * 2654435761, 2^32 - 1));
    expected(:, k) = Quillon_chainDraw(nodePot1, edgePot1, G.edgeEnds + 0, ...
        int32(2 * ones(G.nNodes, 1)), G.nodeEdgeStart + 0, G.nodeEdgeList + 0, 4);
  end
  samples = quillon_sample(G, nodePot1, edgePot1, 4, 'samples', 3, 'seed', 99);
  assert(samples, expected);
  assert(quillon_sample(G, nodePot1, edgePot1, 4, 'seed', uint32(99)), expected(:, 1));
  assert(isequal(G, snapshot));
  assert(size(quillon_sample(G, nodePot1, edgePot1, 4, 'samples', 0)), [G.nNodes 0]);
  % Seeded samples differ between seeds, not between calls.
  a = quillon_sample(G, ones(G.nNodes, 2), ones(2, 2, G.nEdges), 2, 'samples', 2, 'seed', 1);
  b = quillon_sample(G, ones(G.nNodes, 2), ones(2, 2, G.nEdges), 2, 'samples', 2, 'seed', 2);
  assert(~isequal(a, b));
  assert(~isequal(a(:, 1), a(:, 2)));
  % nStates: three-state potentials with node 1 limited to its first state.
  three = quillon_sample(G, ones(G.nNodes, 3), ones(3, 3, G.nEdges), 3, 'samples', 20, ...
                         'nStates', [1; 3 * ones(G.nNodes - 1, 1)]);
  assert(all(three(1, :) == 1));
  assert(all(three(:) >= 1 & three(:) <= 3));
  assert(any(three(:) == 3));

  % Seeded samples reproduce across sessions: two fresh octave-cli processes.
  sessions = cell(1, 2);
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  code = sprintf(['addpath(''%s''); G = quillon_graph(''grid'', 4, 4); ' ...
                  's = quillon_sample(G, ones(16, 2), ones(2, 2, 24), 3, ''samples'', 2, ''seed'', 5); ' ...
                  'printf(''%%d'', s)'], fileparts(which('quillon_sample')));
  for k = 1:2
    [status, sessions{k}] = system(sprintf('"%s" --no-history --norc --quiet --eval "%s"', ...
                                           octave, code));
    assert(status, 0, sessions{k});
  end
  G4 = quillon_graph('grid', 4, 4);
  here = quillon_sample(G4, ones(16, 2), ones(2, 2, 24), 3, 'samples', 2, 'seed', 5);
  assert(sessions{1}, sessions{2});
  assert(sessions{1}, sprintf('%d', here));

  % Errors: the identifier, a message naming the problem; nothing changes.
  bad = {
    @() quillon_edgeFeatures(struct('edgeEnds', 1), X),            '''G'' has to be a graph struct';
    @() quillon_edgeFeatures(G, X(:, :, 1:end - 1)),               'nNodes = 12';
    @() quillon_edgeFeatures(G, single(X)),                        'nodeFeatures';
    @() quillon_sample(G, ones(3, 2), ones(2, 2, G.nEdges), 1),    'one row per node';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'samples'),       'name-value pairs';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'sample', 2),     'Unknown option';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'samples', -1),   '''samples''';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'samples', 1.5),  '''samples''';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'seed', -1),      '''seed''';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'nStates', 1.5),  '''nStates''';
    @() quillon_sample(G, nodePot1, edgePot1, 1, 'nStates', 3),    'nStates';
    @() quillon_packParams(int32(1), 1),                            'real double';
    @() quillon_unpackParams(G, 1:3, 1, 1, true),                   '= 2 values';
    @() quillon_unpackParams(G, [1 2], 1, 1, 0.5),                  '''tied''';
    @() quillon_unpackParams(G, [1 2], -1, 1, true),                'whole numbers';
    @() quillon_potentials(G, zeros(3, 1), X, Z, true),             '= 6 values';
    @() quillon_potentials(G, zeros(6, 1), X, Z(2:end, :, :)),      'nInstances = 6';
    @() quillon_pseudoLik(G, theta, X, Z, labels + 1, false),       'labels';
    @() quillon_pseudoLik(G, theta, X, Z, 1.5 * ones(6, 12), false), 'labels';
    @() quillon_pseudoLik(G, theta, X, Z, labels(:, 1:end - 1), false), 'labels';
    @() quillon_pseudoLik(G, theta, X, Z),                          'Five to seven input arguments'};
  for k = 1:rows(bad)
    try
      bad{k, 1}();
      error('test:noError', 'bad call %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:invalidArgument', sprintf('bad call %d: %s', k, err.message));
      assert(any(strfind(err.message, bad{k, 2})), sprintf('bad call %d: %s', k, err.message));
    end
  end
  assert(isequal(G, snapshot));
  assert(isequal(labels, labelsCopy));
end

function copy = deepCopy(s)
  % New arrays for every field, so that a write through the original shows.
  copy = s;
  names = fieldnames(s);
  for k = 1:numel(names)
    copy.(names{k}) = s.(names{k}) + 0;
  end
end

function [w, v, theta] = randomParams(G, nF, nEF, tied)
  if tied
    w = 0.3 * randn(nF, 1); v = 0.3 * randn(nEF, 1);
  else
    w = 0.3 * randn(nF, G.nNodes); v = 0.3 * randn(nEF, G.nEdges);
  end
  theta = quillon_packParams(w, v);
end

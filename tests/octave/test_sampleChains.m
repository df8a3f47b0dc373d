function test_sampleChains()
  % quillon_sample's start, one-chain schedule and batches, each against
  % the sequence of Quillon_chainDraw calls it stands for, bit for bit.
  G = quillon_graph('grid', 5, 6);
  n = G.nNodes;
  theta = [0.3; -0.2; 0.8];
  nodePot = [ones(n, 1), exp(theta(1) + 0.5 * sin(1:n)')];
  edgePot = repmat(exp([theta(3) 0; 0 theta(3)]), 1, 1, G.nEdges);
  raw = {G.edgeEnds, int32(repmat(2, n, 1)), G.nodeEdgeStart, G.nodeEdgeList};
  draw = @(P, E, sweeps, varargin) Quillon_chainDraw(P, E, raw{:}, sweeps, varargin{:});

  % 'burnIn' and 'thin': sample 1 after B sweeps, then one per T sweeps,
  % each the continuation of the one before, seeded once as chain 1.
  for schedule = [3 2; 0 1; 5 5; 2 7]'
    B = schedule(1);
    T = schedule(2);
    S = quillon_sample(G, nodePot, edgePot, 9, 'samples', 4, 'burnIn', B, 'thin', T, 'seed', 17);
    Quillon_seedDraws(quillon_parSeeds(17, 1));
    expected = zeros(n, 4, 'int32');
    expected(:, 1) = draw(nodePot, edgePot, B);
    for k = 2:4
      expected(:, k) = draw(nodePot, edgePot, T, expected(:, k - 1));
    end
    assert(isequal(S, expected), sprintf('burn-in %d, thin %d', B, T));
    % The same as one long chain cut at B + (k-1)*T sweeps.
    Quillon_seedDraws(quillon_parSeeds(17, 1));
    assert(isequal(draw(nodePot, edgePot, B + 3 * T), S(:, 4)));
  end
  % Either option alone: the other is nSweeps.
  a = quillon_sample(G, nodePot, edgePot, 4, 'samples', 3, 'thin', 2, 'seed', 3);
  b = quillon_sample(G, nodePot, edgePot, 4, 'samples', 3, 'burnIn', 4, 'thin', 2, 'seed', 3);
  c = quillon_sample(G, nodePot, edgePot, 2, 'samples', 3, 'burnIn', 4, 'seed', 3);
  assert(isequal(a, b) && isequal(b, c));
  assert(isequal(a(:, 1), quillon_sample(G, nodePot, edgePot, 4, 'seed', 3)));
  assert(isequal(size(quillon_sample(G, nodePot, edgePot, 4, 'samples', 0, 'thin', 2)), [n 0]));

  % 'start', and a continued chain without a seed: the stream goes on.
  start = int32(1 + mod((1:n)', 2));
  Quillon_seedDraws(8);
  s = quillon_sample(G, nodePot, edgePot, 6, 'start', double(start'), 'samples', 2);
  Quillon_seedDraws(8);
  assert(isequal(s, [draw(nodePot, edgePot, 6, start), draw(nodePot, edgePot, 6, start)]));
  Quillon_seedDraws(8);
  first = quillon_sample(G, nodePot, edgePot, 3);
  rest = quillon_sample(G, nodePot, edgePot, 5, 'start', first);
  Quillon_seedDraws(8);
  assert(isequal(rest, quillon_sample(G, nodePot, edgePot, 8)));
  % With a seed and a start every chain starts from the start.
  s = quillon_sample(G, nodePot, edgePot, 2, 'start', start, 'samples', 3, 'seed', 4);
  seeds = quillon_parSeeds(4, 3);
  for c = 1:3
    Quillon_seedDraws(seeds(c));
    assert(isequal(s(:, c), draw(nodePot, edgePot, 2, start)));
  end

  % A batch of instances as quillon_potentials gives them: instance i is
  % the one-instance call, seeded by its first chain's number.
  nInstances = 3;
  P = cat(3, nodePot, fliplr(nodePot), ones(n, 2));
  E = cat(4, edgePot, ones(2, 2, G.nEdges), edgePot .^ 2);
  K = 2;
  batch = quillon_sample(G, P, E, 4, 'samples', K, 'seed', 21);
  assert(isequal(size(batch), [n K nInstances]));
  seeds = quillon_parSeeds(21, K * nInstances);
  for i = 1:nInstances
    one = quillon_sample(G, P(:, :, i), E(:, :, :, i), 4, 'samples', K, ...
                         'seed', seeds((i - 1) * K + 1) - 1);
    assert(isequal(batch(:, :, i), one), sprintf('instance %d', i));
  end
  % One edgePot for all instances; starts per instance; one chain each.
  starts = int32([start, 3 - start, start]);
  batch = quillon_sample(G, P, edgePot, 3, 'samples', 2, 'thin', 1, 'start', starts, 'seed', 2);
  seeds = quillon_parSeeds(2, nInstances);
  for i = 1:nInstances
    one = quillon_sample(G, P(:, :, i), edgePot, 3, 'samples', 2, 'thin', 1, ...
                         'start', starts(:, i), 'seed', seeds(i) - 1);
    assert(isequal(batch(:, :, i), one), sprintf('instance %d', i));
  end
  % Without a seed the instances continue the stream one after the other.
  Quillon_seedDraws(30);
  batch = quillon_sample(G, P, E, 2);
  Quillon_seedDraws(30);
  for i = 1:nInstances
    assert(isequal(batch(:, 1, i), draw(P(:, :, i), E(:, :, :, i), 2)));
  end

  % The forms that were there before keep their samples.
  Quillon_seedDraws(quillon_parSeeds(9, 2)(2));
  old = draw(nodePot, edgePot, 5);
  now = quillon_sample(G, nodePot, edgePot, 5, 'samples', 2, 'seed', 9);
  assert(isequal(now(:, 2), old));

  % Refusals.
  quillonExpectRefusals({
    @() quillon_sample(G, nodePot, edgePot, 1, 'start', start(1:end - 1)), ...
        {'''start''', 'one state per node'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'start', [1 2]), {'''start''', 'it is 1 x 2.'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'start', 'ab'), {'''start''', 'whole numbers'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'start', start + 0.5), {'''start'''}
    @() quillon_sample(G, nodePot, edgePot, 1, 'start', start + 2), {'''start''', 'nStates'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'burnIn', -1), {'''burnIn''', 'from 0'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'thin', 0), {'''thin''', 'from 1'}
    @() quillon_sample(G, nodePot, edgePot, 1, 'thin', 1.5), {'''thin'''}
    @() quillon_sample(G, P, E(:, :, :, 1:2), 1), {'''nodePot''', '''edgePot''', 'instances'}
    @() quillon_sample(G, P, edgePot, 1, 'start', [starts starts]), {'''start''', 'nInstances'}
    @() quillon_parSample(0, G, nodePot, edgePot, 1, 'thin', 2), {'unknown option'}});
end

function test_decode()
  % quillon_decode: iterated conditional modes against exhaustive search on
  % small models, and the mode over a fixed set of samples.
  rand('seed', 3);
  for trial = 1:40
    nNodes = 3 + mod(trial, 4);
    maxState = 2 + mod(trial, 2);
    edges = nchoosek(1:nNodes, 2);
    edges = edges(rand(rows(edges), 1) < 0.6, :);
    if isempty(edges), edges = [1 2]; end
    G = quillon_graph(edges, nNodes);
    nStates = randi(maxState, nNodes, 1);
    nodePot = 0.2 + rand(nNodes, maxState);
    edgePot = 0.2 + 3 * rand(maxState, maxState, G.nEdges);
    % Every configuration, its joint potential.
    configs = allConfigs(nStates);
    w = arrayfun(@(c) joint(configs(c, :)', nodePot, edgePot, G), (1:rows(configs))');
    for from = 1:3
      switch from
        case 1
          [x, info] = quillon_decode(G, nodePot, edgePot, 'nStates', nStates);
          masked = nodePot;
          for n = 1:nNodes, masked(n, nStates(n) + 1:end) = -Inf; end
          [~, x0] = max(masked, [], 2);
        case 2
          x0 = configs(randi(rows(configs)), :)';
          [x, info] = quillon_decode(G, nodePot, edgePot, 'nStates', nStates, 'start', x0);
        case 3
          [~, best] = max(w);
          x0 = configs(best, :)';
          [x, info] = quillon_decode(G, nodePot, edgePot, 'nStates', nStates, 'start', x0);
          assert(isequal(double(x), x0), 'the global optimum is a fixed point');
      end
      assert(isa(x, 'int32') && isequal(size(x), [nNodes 1]));
      assert(info.converged);
      wx = joint(double(x), nodePot, edgePot, G);
      assert(abs(log(wx) - info.logPotential) < 1e-12);
      assert(wx >= joint(x0, nodePot, edgePot, G), 'ICM never lowers the joint potential');
      % A local optimum: no single change of a node's state raises it.
      for n = 1:nNodes
        for s = 1:nStates(n)
          y = double(x);
          y(n) = s;
          assert(joint(y, nodePot, edgePot, G) <= wx * (1 + 1e-12), ...
                 sprintf('trial %d: node %d to state %d raises it', trial, n, s));
        end
      end
      assert(wx <= max(w) * (1 + 1e-12));
    end
  end

  % 'maxSweeps' stops early; 0 sweeps return the start.
  G = quillon_graph([1 2; 2 3], 3);
  nodePot = [3 1; 1.5 1; 3 1];
  edgePot = repmat([4 1; 1 4], 1, 1, 2);
  [x, info] = quillon_decode(G, nodePot, edgePot, 'start', [2 1 2], 'maxSweeps', 0);
  assert(isequal(x, int32([2; 1; 2])) && info.sweeps == 0 && ~info.converged);
  % The help example.
  assert(isequal(quillon_decode(G, nodePot, edgePot)', int32([1 1 1])));
  assert(isequal(quillon_decode(G, nodePot, edgePot, 'start', [2 2 2])', int32([2 2 2])));
  assert(isequal(quillon_decode(int32([1 2 2; 2 2 1]))', int32([2 2])));

  % The mode over samples, ties to the lowest state, batches per instance.
  S = int32([1 1 2 2 3; 3 3 3 1 1; 2 1 2 1 5]);
  assert(isequal(quillon_decode(S), int32([1; 3; 1])));
  B = cat(3, S, 4 - min(S, 3));
  assert(isequal(quillon_decode(B), cat(3, int32([1; 3; 1]), int32([2; 1; 2]))));
  assert(isequal(quillon_decode(quillon_sample(G, nodePot, edgePot, 3, 'samples', 1, ...
                                               'seed', 2)), ...
                 quillon_sample(G, nodePot, edgePot, 3, 'seed', 2)));

  % Refusals; no argument changes.
  quillonExpectRefusals({
    @() quillon_decode(G, nodePot), {'quillon_decode'}
    @() quillon_decode(G, nodePot(1:2, :), edgePot), {'''nodePot''', 'one row per node'}
    @() quillon_decode(G, nodePot, edgePot(:, :, 1)), {'''edgePot''', '2 x 2 x 2'}
    @() quillon_decode(G, nodePot, edgePot, 'start', [1 2]), {'''start''', 'one'}
    @() quillon_decode(G, nodePot, edgePot, 'start', [1 3 1]), {'''start''', 'start(2) is 3'}
    @() quillon_decode(G, nodePot, edgePot, 'nStates', [1 3 1]), {'''nStates'''}
    @() quillon_decode(G, nodePot, edgePot, 'maxSweeps', -1), {'''maxSweeps'''}
    @() quillon_decode(G, nodePot, edgePot, 'sweeps', 1), {'unknown option'}
    @() quillon_decode(G, nodePot, edgePot, 'start'), {'name-value pairs'}
    @() quillon_decode([1.5 2]), {'''samples'''}
    @() quillon_decode({1}), {'''samples'''}});
end

function c = allConfigs(nStates)
  c = zeros(prod(nStates), numel(nStates));
  for k = 1:rows(c)
    r = k - 1;
    for n = 1:numel(nStates)
      c(k, n) = mod(r, nStates(n)) + 1;
      r = floor(r / nStates(n));
    end
  end
end

function w = joint(x, nodePot, edgePot, G)
  w = prod(nodePot(sub2ind(size(nodePot), (1:numel(x))', x)));
  for e = 1:G.nEdges
    w = w * edgePot(x(G.edgeEnds(e, 1)), x(G.edgeEnds(e, 2)), e);
  end
end

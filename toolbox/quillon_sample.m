function samples = quillon_sample(G, nodePot, edgePot, nSweeps, varargin)
%quillon_sample  Gibbs samples of a pairwise model on a graph, optionally seeded, without changing the graph.
%
%   sample = quillon_sample(G, nodePot, edgePot, nSweeps)
%   draws one approximate joint sample with Quillon_chainDraw: a uniformly
%   drawn start, then nSweeps sweeps of single-site Gibbs updates over
%   nodes 1..G.nNodes. G is only read.
%
%   samples = quillon_sample(..., 'samples', K)
%   draws K samples, each by its own chain from its own random start: the
%   columns of the nNodes x K result. K = 0 gives an nNodes x 0 result.
%
%   samples = quillon_sample(..., 'seed', seed)
%   seeds every chain on its own: chain c starts with
%   Quillon_seedDraws(s(c)), s = quillon_parSeeds(seed, K), that is
%   s(c) = 1 + mod(seed + (c - 1) * 2654435761, 2^32 - 1). The same call
%   gives the same samples in every session on the same platform, chain c
%   does not depend on K (the first column of K samples is the one sample
%   of K = 1), and quillon_parSample with the same seed gives the same
%   samples on any pool. Without a seed the chains continue the process's
%   draw stream one after the other.
%
%   samples = quillon_sample(..., 'nStates', nStates)
%   gives node n the states 1..nStates(n) (default: every node has
%   size(nodePot, 2) states).
%
%   samples = quillon_sample(..., 'start', start)
%   starts every chain from the given state (nNodes entries, 1-based) in
%   place of a uniformly drawn one. To continue a chain, pass its sample
%   back: without a seed, quillon_sample(..., m, 'start', s) after
%   s = quillon_sample(..., k) is the sample of one chain of k + m sweeps,
%   bit for bit, as the draw stream goes on between the calls (with a seed
%   the continuation draws from that seed's stream afresh).
%
%   samples = quillon_sample(..., 'burnIn', B, 'thin', T)
%   takes the K samples from ONE chain: B sweeps to the first sample, then
%   T sweeps from each sample to the next (either option selects this
%   form; the other defaults to nSweeps). The chain is seeded once, as
%   chain 1 is above, so its first sample is quillon_sample(G, nodePot,
%   edgePot, B, 'seed', seed), and sample k is the state after B + (k-1)*T
%   sweeps of that chain. Continue it with 'start', samples(:, end).
%
%   samples = quillon_sample(G, nodePot, edgePot, nSweeps, ...) with
%   nodePot nNodes x maxState x nInstances and edgePot maxState x maxState
%   x nEdges x nInstances (or x 1, shared), as quillon_potentials gives
%   them for nInstances instances, samples every instance in one call: the
%   result is nNodes x K x nInstances, and samples(:, :, i) is the call
%   with nodePot(:, :, i) and edgePot(:, :, :, i). With a seed the chains
%   of all instances are numbered instance by instance and seeded as
%   K * nInstances chains (nInstances with 'burnIn' or 'thin'), so
%   instance i is the one-instance call with the seed s(j) - 1, where s =
%   quillon_parSeeds(seed, K * nInstances) and j = (i - 1) * K + 1 (with
%   'burnIn' or 'thin': s = quillon_parSeeds(seed, nInstances), j = i).
%   'start' then holds one column per instance (nNodes x nInstances) or
%   one for all.
%
%   Arguments
%     G         a graph struct from quillon_graph.
%     nodePot   double, nNodes x maxState (nNodes = G.nNodes): nodePot(n, s)
%               is the potential of node n in state s; nNodes x maxState x
%               nInstances for a batch, as quillon_potentials gives it.
%     edgePot   double, maxState x maxState x nEdges: edgePot(s1, s2, e) with
%               s1 the state of G.edgeEnds(e, 1); x nInstances (or x 1) for
%               a batch.
%     nSweeps   number of sweeps (truncated toward zero; 0 or less: the start).
%     Options, as name-value pairs in any order:
%       'samples'  K, a whole number >= 0 (default 1; with a seed at most
%                  2^32 - 1, the chains quillon_parSeeds gives seeds to)
%       'seed'     a whole number 0..4294967295 (default: none)
%       'nStates'  nNodes entries, each 1..maxState, any numeric class
%       'start'    nNodes entries, whole numbers, each 1..nStates(n), any
%                  numeric class (nNodes x nInstances for a batch)
%       'burnIn'   a whole number of sweeps, 0 or more (one chain)
%       'thin'     a whole number of sweeps, 1 or more (one chain)
%
%   Result
%     samples   int32, nNodes x K (x nInstances): the state of every node,
%               1-based.
%
%   Errors (identifier Quillon:invalidArgument): G not a graph struct as
%   quillon_graph makes it (the message names the field); nodePot without
%   G.nNodes rows; nodePot and edgePot of different instance counts; a
%   start of the wrong size; unknown or malformed options; every
%   error of Quillon_chainDraw and Quillon_seedDraws. No argument changes.
%
%   Example:
%     G = quillon_graph([1 2], 2);
%     % Node 1 can only be in state 1 and node 2 only in state 2.
%     quillon_sample(G, [1 0; 0 1], ones(2, 2), 3)'              % [1 2]
%     a = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'samples', 4, 'seed', 7);
%     b = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'samples', 4, 'seed', 7);
%     isequal(a, b)                                              % true
%     c = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'seed', 7);
%     isequal(c, a(:, 1))                                        % true
%     % Four samples of one chain: 5 sweeps of burn-in, then one every 2.
%     d = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'samples', 4, 'burnIn', 5, 'thin', 2, 'seed', 7);
%     isequal(d(:, 1), c)                                        % true
%     size(d)                                                    % [2 4]
%     % Three instances in one call, each as its own call.
%     P = cat(3, [1 0; 0 1], [0 1; 1 0], ones(2, 2));
%     e = quillon_sample(G, P, ones(2, 2), 3);
%     squeeze(e(:, 1, 1:2))'                                     % [1 2; 2 1]
%
%   See also quillon_graph, quillon_potentials, quillon_parSample, quillon_parSeeds,
%   Quillon_chainDraw, Quillon_seedDraws.
  quillon_requireGraph(G);
  quillon_requireNodePotRows(nodePot, G.nNodes, '');
  opts = quillon_chainOptions(varargin, G.nNodes, size(nodePot, 2), 'quillon_sample', ...
                              {'samples', 'seed', 'nStates', 'start', 'burnIn', 'thin'});
  nInstances = size(nodePot, 3);
  edgeInstances = size(edgePot, 4);
  if ndims(nodePot) > 3 || ndims(edgePot) > 4 || ~(edgeInstances == nInstances || edgeInstances == 1)
    error('Quillon:invalidArgument', ['Parameters ''nodePot'' and ''edgePot'' have to hold ' ...
          'the same number of instances (nodePot nNodes x maxState x nInstances, edgePot ' ...
          'maxState x maxState x nEdges x nInstances or x 1); they are %s and %s.'], ...
          quillon_describe(nodePot), quillon_describe(edgePot));
  end
  starts = startColumns(opts.start, G.nNodes, nInstances);
  schedule = [];
  if ~isempty(opts.burnIn) || ~isempty(opts.thin)
    schedule = [opts.burnIn, opts.thin];
    if isempty(opts.burnIn), schedule = [nSweeps, opts.thin]; end
    if isempty(opts.thin), schedule = [opts.burnIn, nSweeps]; end
  end
  perInstance = opts.samples;
  if ~isempty(schedule)
    perInstance = 1;   % seeds: one chain per instance
  end
  seeds = [];
  if ~isempty(opts.seed)
    seeds = quillon_parSeeds(opts.seed, perInstance * nInstances);
  end
  samples = zeros(G.nNodes, opts.samples, nInstances, 'int32');
  for i = 1:nInstances
    mine = [];
    if ~isempty(seeds)
      mine = seeds((i - 1) * perInstance + (1:perInstance));
    end
    P = nodePot;   % one instance: no copy of the potentials
    E = edgePot;
    if nInstances > 1
      P = nodePot(:, :, i);
      E = edgePot(:, :, :, min(i, edgeInstances));
    end
    samples(:, :, i) = quillon_drawChains(G, P, E, nSweeps, opts.nStates, opts.samples, mine, ...
                                          starts(:, min(i, size(starts, 2))), schedule);
  end
end

function starts = startColumns(start, nNodes, nInstances)
  % The start of every instance as a column: one state per node, or one
  % column per instance; [] (one empty column) when none is given.
  starts = zeros(0, 1, 'int32');
  if isempty(start)
    return;
  end
  if numel(start) == nNodes
    starts = start(:);
  elseif ndims(start) == 2 && all(size(start) == [nNodes, nInstances])
    starts = start;
  else
    error('Quillon:invalidArgument', ['quillon_sample: Option ''start'' has to hold one ' ...
          'state per node (%d), or nNodes x nInstances (%d x %d) for a batch; it is %s.'], ...
          nNodes, nNodes, nInstances, strjoin(arrayfun(@num2str, size(start), ...
                                                       'UniformOutput', false), ' x '));
  end
end

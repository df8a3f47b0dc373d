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
%   Arguments
%     G         a graph struct from quillon_graph.
%     nodePot   double, nNodes x maxState (nNodes = G.nNodes): nodePot(n, s)
%               is the potential of node n in state s. For one instance of
%               quillon_potentials, pass nodePot(:, :, i).
%     edgePot   double, maxState x maxState x nEdges: edgePot(s1, s2, e) with
%               s1 the state of G.edgeEnds(e, 1). For one instance of
%               quillon_potentials, pass edgePot(:, :, :, i).
%     nSweeps   number of sweeps (truncated toward zero; 0 or less: the start).
%     Options, as name-value pairs in any order:
%       'samples'  K, a whole number >= 0 (default 1; with a seed at most
%                  2^32 - 1, the chains quillon_parSeeds gives seeds to)
%       'seed'     a whole number 0..4294967295 (default: none)
%       'nStates'  nNodes entries, each 1..maxState, any numeric class
%
%   Result
%     samples   int32, nNodes x K: the state of every node, 1-based.
%
%   Errors (identifier Quillon:invalidArgument): G not a graph struct as
%   quillon_graph makes it (the message names the field); nodePot without
%   G.nNodes rows; unknown or malformed options; every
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
%
%   See also quillon_graph, quillon_potentials, quillon_parSample, quillon_parSeeds,
%   Quillon_chainDraw, Quillon_seedDraws.
  quillon_requireGraph(G);
  quillon_requireNodePotRows(nodePot, G.nNodes, '');
  opts = quillon_chainOptions(varargin, G.nNodes, size(nodePot, 2), 'quillon_sample', ...
                              {'samples', 'seed', 'nStates'});
  seeds = [];
  if ~isempty(opts.seed)
    seeds = quillon_parSeeds(opts.seed, opts.samples);
  end
  samples = quillon_drawChains(G, nodePot, edgePot, nSweeps, opts.nStates, opts.samples, seeds);
end

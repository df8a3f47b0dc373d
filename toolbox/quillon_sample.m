function samples = quillon_sample(G, nodePot, edgePot, nSweeps, varargin)
%quillon_sample  Gibbs samples of a pairwise model on a graph, optionally seeded, without changing the graph.
%
%   sample = quillon_sample(G, nodePot, edgePot, nSweeps)
%   draws one approximate joint sample with Quillon_chainDraw: a uniformly
%   drawn start, then nSweeps sweeps of single-site Gibbs updates over
%   nodes 1..G.nNodes. The index arrays of G go to the extension as fresh
%   copies, so G stays 1-based for every later call.
%
%   samples = quillon_sample(..., 'samples', K)
%   draws K samples, each by its own chain from its own random start: the
%   columns of the nNodes x K result. K = 0 gives an nNodes x 0 result.
%
%   samples = quillon_sample(..., 'seed', seed)
%   first seeds the C library's generator with Quillon_seedDraws(seed), so
%   that the same call gives the same samples in every session on the same
%   platform. Without a seed the draws continue the process's stream.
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
%       'samples'  K, a whole number >= 0 (default 1)
%       'seed'     a whole number 0..4294967295 (default: none)
%       'nStates'  nNodes entries, each 1..maxState, any numeric class
%
%   Result
%     samples   int32, nNodes x K: the state of every node, 1-based.
%
%   Errors (identifier Quillon:invalidArgument): G not a graph struct;
%   nodePot without G.nNodes rows; unknown or malformed options; every
%   error of Quillon_chainDraw and Quillon_seedDraws. No argument changes.
%
%   Example:
%     G = quillon_graph([1 2], 2);
%     % Node 1 can only be in state 1 and node 2 only in state 2.
%     quillon_sample(G, [1 0; 0 1], ones(2, 2), 3)'              % [1 2]
%     a = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'samples', 4, 'seed', 7);
%     b = quillon_sample(G, ones(2, 2), ones(2, 2), 5, 'samples', 4, 'seed', 7);
%     isequal(a, b)                                              % true
%
%   See also quillon_graph, quillon_potentials, Quillon_chainDraw, Quillon_seedDraws.
  quillon_requireGraph(G);
  if size(nodePot, 1) ~= G.nNodes
    error('Quillon:invalidArgument', ['Parameter ''nodePot'' has to have one row per node ' ...
          'of the graph (%d).'], G.nNodes);
  end
  [nSamples, seed, nStates] = options(varargin, G.nNodes, size(nodePot, 2));
  if ~isempty(seed)
    Quillon_seedDraws(seed);
  end
  samples = zeros(G.nNodes, nSamples, 'int32');
  for k = 1:nSamples
    samples(:, k) = Quillon_chainDraw(nodePot, edgePot, G.edgeEnds + 0, nStates, ...
                                      G.nodeEdgeStart + 0, G.nodeEdgeList + 0, nSweeps);
  end
end

function [nSamples, seed, nStates] = options(pairs, nNodes, maxState)
  nSamples = 1;
  seed = [];
  nStates = [];
  if mod(numel(pairs), 2) ~= 0
    error('Quillon:invalidArgument', ...
          'Options come in name-value pairs: ''samples'', ''seed'' or ''nStates'', then a value.');
  end
  for k = 1:2:numel(pairs)
    name = pairs{k};
    value = pairs{k + 1};
    if ~ischar(name)
      name = '';
    end
    switch name
      case 'samples'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && value >= 0 && ...
             value == fix(value) && isfinite(value))
          error('Quillon:invalidArgument', ...
                'Option ''samples'' has to be a whole number, 0 or more.');
        end
        nSamples = double(value);
      case 'seed'
        seed = value;   % checked by Quillon_seedDraws
      case 'nStates'
        nStates = value;
      otherwise
        error('Quillon:invalidArgument', ...
              'Unknown option: the options are ''samples'', ''seed'' and ''nStates''.');
    end
  end
  if isempty(nStates)
    nStates = repmat(int32(maxState), nNodes, 1);
  elseif isnumeric(nStates) && isreal(nStates) && all(nStates(:) == fix(nStates(:)))
    nStates = int32(nStates);   % whole values keep their value; ranges: Quillon_chainDraw
  else
    error('Quillon:invalidArgument', 'Option ''nStates'' has to hold whole numbers.');
  end
end

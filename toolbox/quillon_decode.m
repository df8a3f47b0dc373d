function [x, info] = quillon_decode(varargin)
%quillon_decode  Most likely states of a pairwise model by iterated conditional modes, or the mode over samples.
%
%   x = quillon_decode(G, nodePot, edgePot)
%   runs iterated conditional modes (ICM): starting from every node's most
%   likely state under its node potential alone, it sweeps nodes 1..nNodes
%   in order and sets each node to the state of largest conditional
%   potential, nodePot(n, s) times the potentials of its edges with the
%   neighbours' current states (as Quillon_chainDraw forms them), until a
%   sweep changes no node. Each change raises the joint potential, the
%   product of all node and edge potentials, so the result is a local
%   optimum: no change of one node's state raises it. Ties keep a node's
%   state when it is among the largest, else take the lowest state.
%
%   x = quillon_decode(G, nodePot, edgePot, 'start', x0)
%   starts ICM from x0 (one state per node, 1-based), for instance the
%   mode over samples below or a noisy image. Further options:
%     'nStates'    node n has the states 1..nStates(n) (default: all
%                  size(nodePot, 2))
%     'maxSweeps'  at most this many sweeps (default 100)
%
%   x = quillon_decode(samples)
%   the most frequent state of each node over the columns of samples
%   (nNodes x K, as quillon_sample gives them; nNodes x K x nInstances
%   gives nNodes x 1 x nInstances), ties to the lowest state: the
%   marginal modes of a chain's samples, for denoising.
%
%   [x, info] = quillon_decode(G, ...) also returns info.sweeps (the sweeps
%   run), info.converged (a sweep changed nothing) and info.logPotential
%   (the log of the joint potential at x).
%
%   Arguments
%     G         a graph struct from quillon_graph.
%     nodePot   double, nNodes x maxState, nonnegative.
%     edgePot   double, maxState x maxState x nEdges, nonnegative;
%               edgePot(s1, s2, e) with s1 the state of G.edgeEnds(e, 1).
%
%   Result
%     x         int32, nNodes x 1: a state per node, 1-based.
%
%   Errors (identifier Quillon:invalidArgument): G not a graph struct;
%   potentials of the wrong size; options unknown or malformed; a start
%   or nStates entry outside its node's range; samples not an array of
%   whole numbers. No argument changes.
%
%   Example:
%     % A path of three nodes that like to agree (edge potential 4 on
%     % equal states), each preferring state 1 on its own.
%     G = quillon_graph([1 2; 2 3], 3);
%     nodePot = [3 1; 1.5 1; 3 1];
%     edgePot = repmat([4 1; 1 4], 1, 1, 2);
%     quillon_decode(G, nodePot, edgePot)'                     % [1 1 1]
%     % From all 2 no single change helps: a local optimum, kept.
%     quillon_decode(G, nodePot, edgePot, 'start', [2 2 2])'   % [2 2 2]
%     % The mode of each node (row) over three samples (columns).
%     quillon_decode(int32([1 2 2; 2 2 1]))'                   % [2 2]
%
%   See also quillon_sample, quillon_graph, quillon_potentials.
  if nargin == 1
    x = sampleModes(varargin{1});
    info = struct();
    return;
  end
  if nargin < 3
    error('Quillon:invalidArgument', ['quillon_decode takes samples, or G, nodePot, ' ...
          'edgePot and options.']);
  end
  [G, nodePot, edgePot] = varargin{1:3};
  quillon_requireGraph(G);
  quillon_requireNodePotRows(nodePot, G.nNodes, 'quillon_decode: ');
  maxState = size(nodePot, 2);
  if ~(isnumeric(nodePot) && isreal(nodePot) && ndims(nodePot) == 2) || ...
     ~(isnumeric(edgePot) && isreal(edgePot) && ...
       (isequal(size(edgePot, 1:3), [maxState, maxState, G.nEdges]) || ...
        (G.nEdges == 0 && isempty(edgePot))) && ndims(edgePot) <= 3)
    error('Quillon:invalidArgument', ['quillon_decode: Parameters ''nodePot'' and ' ...
          '''edgePot'' have to be real arrays nNodes x maxState and maxState x maxState x ' ...
          'nEdges (%d x %d x %d); they are %s and %s.'], maxState, maxState, G.nEdges, ...
          quillon_describe(nodePot), quillon_describe(edgePot));
  end
  [nStates, start, maxSweeps] = options(varargin(4:end), G.nNodes, maxState);
  nodePot = double(nodePot);
  edgePot = double(edgePot);
  masked = nodePot;
  for n = 1:G.nNodes
    masked(n, nStates(n) + 1:end) = -Inf;   % states past a node's count are never taken
  end
  if isempty(start)
    [~, x] = max(masked, [], 2);
  else
    x = double(start(:));
  end
  % Every node's edges: the edge numbers, and whether the node is the first end.
  ends = double(G.edgeEnds);
  first = double(G.nodeEdgeStart);
  list = double(G.nodeEdgeList);
  info = struct('sweeps', 0, 'converged', false, 'logPotential', 0);
  while info.sweeps < maxSweeps && ~info.converged
    info.sweeps = info.sweeps + 1;
    changed = false;
    for n = 1:G.nNodes
      k = nStates(n);
      c = nodePot(n, 1:k);
      for j = first(n):first(n + 1) - 1
        e = list(j);
        if ends(e, 1) == n
          c = c .* edgePot(1:k, x(ends(e, 2)), e)';
        else
          c = c .* edgePot(x(ends(e, 1)), 1:k, e);
        end
      end
      best = max(c);
      if ~(c(x(n)) >= best)   % the current state among the largest stays
        s = find(c == best, 1);
        if ~isempty(s)
          x(n) = s;
          changed = true;
        end
      end
    end
    info.converged = ~changed;
  end
  info.logPotential = logPotential(x, nodePot, edgePot, ends);
  x = int32(x);
end

function [nStates, start, maxSweeps] = options(pairs, nNodes, maxState)
  nStates = repmat(maxState, nNodes, 1);
  start = [];
  maxSweeps = 100;
  names = '''start'', ''nStates'', ''maxSweeps''';
  if mod(numel(pairs), 2) ~= 0
    error('Quillon:invalidArgument', ...
          'quillon_decode: options come in name-value pairs: %s, then a value.', names);
  end
  for k = 1:2:numel(pairs)
    [name, value] = pairs{k:k + 1};
    whole = isnumeric(value) && isreal(value) && ~issparse(value) && ...
            all(value(:) == fix(value(:)));
    if ~ischar(name)
      name = '';
    end
    switch name
      case 'start'
        if ~(whole && numel(value) == nNodes)
          error('Quillon:invalidArgument', ['quillon_decode: Option ''start'' has to hold ' ...
                'one whole-number state per node (%d); it is %s.'], nNodes, ...
                quillon_describe(value));
        end
        start = double(value(:));
      case 'nStates'
        if ~(whole && numel(value) == nNodes && all(value(:) >= 1 & value(:) <= maxState))
          error('Quillon:invalidArgument', ['quillon_decode: Option ''nStates'' has to hold ' ...
                'one state count 1..maxState (%d) per node (%d); it is %s.'], maxState, ...
                nNodes, quillon_describe(value));
        end
        nStates = double(value(:));
      case 'maxSweeps'
        if ~(whole && isscalar(value) && value >= 0)
          error('Quillon:invalidArgument', ['quillon_decode: Option ''maxSweeps'' has to be ' ...
                'a whole number, 0 or more; it is %s.'], quillon_describe(value));
        end
        maxSweeps = double(value);
      otherwise
        error('Quillon:invalidArgument', 'quillon_decode: unknown option; the options are %s.', ...
              names);
    end
  end
  if ~isempty(start) && any(start < 1 | start > nStates)
    n = find(start < 1 | start > nStates, 1);
    error('Quillon:invalidArgument', ['quillon_decode: Option ''start'' has to hold a state ' ...
          'from 1 to nStates(n) for every node n; start(%d) is %d and nStates(%d) is %d.'], ...
          n, start(n), n, nStates(n));
  end
end

function value = logPotential(x, nodePot, edgePot, ends)
  nNodes = numel(x);
  value = sum(log(nodePot(sub2ind(size(nodePot), (1:nNodes)', x))));
  if ~isempty(ends)
    m = size(edgePot, 1);
    idx = x(ends(:, 1)) + m * (x(ends(:, 2)) - 1) + m * m * ((1:size(ends, 1))' - 1);
    value = value + sum(log(edgePot(idx)));
  end
end

function x = sampleModes(samples)
  if ~((isnumeric(samples) || islogical(samples)) && isreal(samples) && ~issparse(samples) && ...
       ~isempty(samples) && all(samples(:) == fix(samples(:))))
    error('Quillon:invalidArgument', ['quillon_decode: Parameter ''samples'' has to be a ' ...
          'nonempty array of whole-number states (nNodes x K); it is %s.'], ...
          quillon_describe(samples));
  end
  x = int32(mode(double(samples), 2));   % ties: the lowest state
end

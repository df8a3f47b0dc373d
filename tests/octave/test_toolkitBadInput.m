function test_toolkitBadInput()
  % Malformed calls of the toolkit: every function that takes a graph
  % struct refuses one whose fields disagree, naming the field; the other
  % mistakes a user makes get an identifier and a message naming the
  % argument as passed (its class and size, not those of an internal
  % probe). No argument changes on a failed call.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');
  G = quillon_graph('grid', 3, 3);
  checkGraphStructs(G);
  checkMessages(G);
  disp('malformed toolkit calls are refused, naming what is wrong');
end

% Each bad struct against each function that takes G.
function checkGraphStructs(G)
  nInstances = 2;
  X = reshape(sin(1:nInstances * 9), nInstances, 1, 9);
  Z = quillon_edgeFeatures(G, X);
  labels = int32(1 + (reshape(cos(1:nInstances * 9), nInstances, 9) > 0));
  theta = zeros(3, 1);   % one node feature, two edge features
  P = ones(9, 2);
  E = ones(2, 2, G.nEdges);
  callers = {
    'quillon_edgeFeatures',  @(g) quillon_edgeFeatures(g, X);
    'quillon_potentials',    @(g) quillon_potentials(g, theta, X, [], true);
    'quillon_potentials Z',  @(g) quillon_potentials(g, theta, X, Z, true);
    'quillon_pseudoLik',     @(g) quillon_pseudoLik(g, theta, X, [], labels, true);
    'quillon_pseudoLik Z',   @(g) quillon_pseudoLik(g, theta, X, Z, labels, true);
    'quillon_unpackParams',  @(g) quillon_unpackParams(g, theta, 1, 2, true);
    'quillon_sample',        @(g) quillon_sample(g, P, E, 1);
    'quillon_parSample',     @(g) quillon_parSample(0, g, P, E, 1, 'samples', 2);
    'quillon_parStage',      @(g) quillon_parStage(0, g, X, Z, labels, true)};
  bad = {
    % what,                       changed struct,                             named
    'one edge fewer in nEdges',   setField(G, 'nEdges', G.nEdges - 1),        'G.edgeEnds';
    'a node more in nNodes',      setField(G, 'nNodes', 10),                  'G.nodeEdgeStart';
    'fractional nNodes',          setField(G, 'nNodes', 8.5),                 'G.nNodes';
    'nEdges as text',             setField(G, 'nEdges', '12'),                'G.nEdges';
    'int32 nNodes',               setField(G, 'nNodes', int32(9)),            'G.nNodes';
    'double edgeEnds',            setField(G, 'edgeEnds', double(G.edgeEnds)), 'G.edgeEnds';
    'rounded double edgeEnds',    fractionalEnds(G),                          'G.edgeEnds';
    'int64 edgeEnds',             setField(G, 'edgeEnds', int64(G.edgeEnds)), 'G.edgeEnds';
    'edgeEnds transposed',        setField(G, 'edgeEnds', G.edgeEnds.'),      'G.edgeEnds';
    'node 10 of 9',               setEntry(G, 'edgeEnds', 5, 10),             'G.edgeEnds';
    'node 0',                     setEntry(G, 'edgeEnds', 1, 0),              'G.edgeEnds';
    'nodeEdgeStart as a row',     setField(G, 'nodeEdgeStart', G.nodeEdgeStart.'), 'G.nodeEdgeStart';
    'nodeEdgeStart not from 1',   setField(G, 'nodeEdgeStart', G.nodeEdgeStart - 1), 'G.nodeEdgeStart';
    'nodeEdgeStart going back',   swapStarts(G),                              'G.nodeEdgeStart';
    'nodeEdgeList one short',     setField(G, 'nodeEdgeList', G.nodeEdgeList(2:end)), 'G.nodeEdgeList';
    'edge 13 of 12',              setEntry(G, 'nodeEdgeList', 3, 13),         'G.nodeEdgeList';
    'no nodeEdgeList',            rmfield(G, 'nodeEdgeList'),                 'nodeEdgeList';
    'a struct array',             [G, G],                                     '''G''';
    'a cell',                     {G},                                        '''G'''};
  for b = 1:rows(bad)
    [what, g, named] = bad{b, :};
    before = g;
    for c = 1:rows(callers)
      expectError(@() callers{c, 2}(g), 'Quillon:invalidArgument', {named}, {}, ...
                  sprintf('%s, %s', callers{c, 1}, what));
    end
    assert(isequal(g, before), '%s: the struct changed', what);
  end
  % The reported fault: with nEdges 1 too small the potentials of edge 2
  % were those of edge 1; now the message names both fields in play.
  Gb = setField(G, 'nEdges', 1);
  expectError(@() quillon_potentials(Gb, zeros(3, 1), X, [], false), 'Quillon:invalidArgument', ...
              {'G.edgeEnds', 'G.nEdges x 2 = 1 x 2', 'it is 12 x 2 int32'}, {}, 'nEdges = 1');
  % A double edgeEnds is refused, not rounded, and pseudoLik does not blame
  % the edge features that were passed as [].
  expectError(@() quillon_pseudoLik(fractionalEnds(G), theta, X, [], labels), ...
              'Quillon:invalidArgument', {'G.edgeEnds', 'int32', 'double'}, {'edgeFeatures'}, ...
              'double edgeEnds in quillon_pseudoLik');
end

function checkMessages(G)
  X = reshape(sin(1:45), 5, 1, 9);
  Z = quillon_edgeFeatures(G, X);
  labels = int32(1 + (reshape(cos(1:45), 5, 9) > 0));
  [nodePot, edgePot] = quillon_potentials(G, [0.2; -0.1; 0.05], X, Z, true);
  raw = {zeros(1, 1), zeros(2, 1), [], [], X, Z, labels, nodePot, edgePot, G.edgeEnds, ...
         G.nodeEdgeStart, G.nodeEdgeList, 1, [], [], []};
  P = ones(9, 2);
  E = ones(2, 2, G.nEdges);
  id = 'Quillon:invalidArgument';
  cases = {
    % call,                                                  needed in the message,      not in it
    @() quillon_packParams(sparse([1; 2]), 1),               {'''nodeParams''', 'sparse 2 x 1 double'}, {};
    @() quillon_packParams(1, [1 + 2i; 1]),                  {'''edgeParams''', 'complex'}, {};
    @() quillon_unpackParams(G, sparse([1; 2]), 1, 1),       {'''theta''', 'sparse 2 x 1 double'}, {'nonconformant'};
    @() quillon_pseudoLik(G, sparse([1; 2]), X, Z, labels),  {'''theta''', 'sparse'}, {'nonconformant'};
    @() quillon_pseudoLik(G, zeros(3, 1), X, Z, sparse(double(labels))), {'''labels''', 'sparse 5 x 9 double'}, {};
    @() quillon_unpackParams(G, [1; 2], true, 1),            {'''nNodeFeatures''', 'logical'}, {};
    @() quillon_unpackParams(G, [1; 2], 1, true),            {'''nEdgeFeatures''', 'logical'}, {};
    @() quillon_edgeFeatures(G),                             {'two arguments', 'got 1'}, {};
    @() quillon_edgeFeatures(setField(G, 'edgeEnds', int64(G.edgeEnds)), X), {'G.edgeEnds', 'int32', 'int64'}, {};
    @() quillon_parSample(-1, G, P, E, 1),                   {'quillon_parSample:', 'pool', '-1'}, {'quillon_parPseudoLik'};
    @() quillon_parSample(2.5, G, P, E, 1),                  {'quillon_parSample:', 'pool', '2.5'}, {};
    @() quillon_parStage(-1, G, X, Z, labels, true),         {'quillon_parStage:', 'pool'}, {'quillon_parPseudoLik'};
    @() quillon_poolSize('four'),                            {'quillon_poolSize:', 'pool', 'char'}, {'quillon_parPseudoLik'};
    @() quillon_parPseudoLik(-1, raw{:}),                    {'quillon_parPseudoLik:', 'pool'}, {};
    @() quillon_parSample(0, G, P, E, 1, 'samples', 2^32, 'seed', 1), {'''samples''', '4294967296'}, {'nChains'};
    @() quillon_sample(G, P, E, 1, 'samples', 2^32, 'seed', 1), {'''samples''', '4294967296'}, {'nChains'};
    @() quillon_sample(G, P, E, 1, 'seed', 2^32),            {'''seed''', '4294967296'}, {};
    @() quillon_parSample(0, G, P, E, 1, 'samples', -2),     {'''samples''', '-2'}, {};
    @() quillon_parPseudoLik(0, with(raw, 7, double(labels)){:}), {'''labels''', 'int32', '5 x 9 double'}, {'0 x 9'};
    @() quillon_parPseudoLik(0, with(raw, 5, single(X)){:}), {'''nodeFeatures''', 'double', '5 x 1 x 9 single'}, {'0 x'};
    @() quillon_parPseudoLik(0, with(raw, 8, nodePot(:, :, 1:4)){:}), {'''nodePot''', '5 instances'}, {};
    @() quillon_parStage(0, G, X, Z, sparse(double(labels)), true), {'''labels''', 'sparse 5 x 9 double'}, {'0 x 9'};
    @() quillon_parStage(0, G, X, Z, double(labels(1:4, :)), true), {'''labels''', '5 x 9', '4 x 9 double'}, {}};
  for k = 1:rows(cases)
    expectError(cases{k, 1}, id, cases{k, 2}, cases{k, 3}, sprintf('case %d (%s)', k, func2str(cases{k, 1})));
  end
  % The chain counts past the old 2^21 bound have exact seeds now.
  s = quillon_parSeeds(5, 2^21 + 1);
  assert(s(end), 1 + mod(5 + mod(2^21 * 2654435761, 2^32 - 1), 2^32 - 1));
  assert(numel(unique(s)), 2^21 + 1);
end

function expectError(call, identifier, needed, unwanted, what)
  try
    call();
  catch err
    if ~strcmp(err.identifier, identifier)
      error('toolkitBadInput:identifier', '%s: identifier ''%s'' (%s)', what, err.identifier, ...
            err.message);
    end
    for k = 1:numel(needed)
      if isempty(strfind(err.message, needed{k}))
        error('toolkitBadInput:message', '%s: ''%s'' not in the message: %s', what, needed{k}, ...
              err.message);
      end
    end
    for k = 1:numel(unwanted)
      if ~isempty(strfind(err.message, unwanted{k}))
        error('toolkitBadInput:message', '%s: ''%s'' in the message: %s', what, unwanted{k}, ...
              err.message);
      end
    end
    return;
  end
  error('toolkitBadInput:accepted', '%s: accepted', what);
end

function g = setField(g, name, value)
  g.(name) = value;
end

function g = setEntry(g, name, index, value)
  g.(name)(index) = value;
end

function g = fractionalEnds(g)
  % The two-edge path with ends that rounding would bring into range.
  g = quillon_graph([1 2; 2 3], 3);
  g.edgeEnds = [1 2.4; 2 2.6];
end

function g = swapStarts(g)
  g.nodeEdgeStart([3 4]) = g.nodeEdgeStart([4 3]);
end

function c = with(c, k, value)
  c{k} = value;
end

function test_graphIndexKept()
  % After any call of the three graph functions every index argument is
  % what it was, bit for bit: the fields of a graph struct, a variable that
  % shares its data with another, and constants written in this file's code.
  % A second call with the same arrays gives the same results.
  grids = {quillon_graph('grid', 3, 3), ...
           quillon_graph([2 3; 3 4; 4 5], 5)};   % node 1 without edges
  for k = 1:numel(grids)
    G = grids{k};
    kept = privateCopy(G);
    alias = G.edgeEnds;
    linkCovariatesKeepsAndRepeats(G);
    chainDrawKeepsAndRepeats(G);
    condLikCurvKeepsAndRepeats(G);
    assert(isequal(G, kept), 'a graph function changed a field of G');
    assert(sameInt32(alias, kept.edgeEnds));
  end
  constantsInCodeKept();
end

% Edge features from G twice: the same features, each edge's being its two
% ends' features (an oracle independent of the extension).
function linkCovariatesKeepsAndRepeats(G)
  X = reshape(1:2 * 3 * G.nNodes, 2, 3, G.nNodes);
  first = Quillon_linkCovariates(X, G.edgeEnds);
  second = Quillon_linkCovariates(X, G.edgeEnds);
  assert(isequal(first, second));
  ends = double(G.edgeEnds);
  for e = 1:G.nEdges
    assert(isequal(first(:, :, e), [X(:, :, ends(e, 1)), X(:, :, ends(e, 2))]));
  end
end

% The same seed, the same sample, for every call with the same arrays.
function chainDrawKeepsAndRepeats(G)
  nodePot = 0.5 + mod((1:G.nNodes)' * [1 2 3], 7) / 7;
  edgePot = 0.5 + reshape(mod(1:9 * G.nEdges, 5), 3, 3, G.nEdges) / 5;
  nStates = int32(1 + mod(0:G.nNodes - 1, 3));
  samples = cell(1, 2);
  for call = 1:2
    Quillon_seedDraws(17);
    samples{call} = Quillon_chainDraw(nodePot, edgePot, G.edgeEnds, nStates, ...
                                      G.nodeEdgeStart, G.nodeEdgeList, 4);
  end
  assert(isequal(samples{1}, samples{2}));
  assert(isequal(nStates, int32(1 + mod(0:G.nNodes - 1, 3))));
end

% In place and with six results: the same objective and accumulator bits on
% the second call as on the first, and the in-place form gives those of the
% form with six results.
function condLikCurvKeepsAndRepeats(G)
  nI = 4;
  X = sin(reshape(1:nI * 2 * G.nNodes, nI, 2, G.nNodes));
  Z = cos(reshape(1:nI * 1 * G.nEdges, nI, 1, G.nEdges));
  labels = int32(1 + mod(reshape(1:nI * G.nNodes, nI, G.nNodes), 2));
  labelsKept = privateCopy(labels);
  nodePot = 1.5 + sin(reshape(1:G.nNodes * 2 * nI, G.nNodes, 2, nI));
  edgePot = 1.5 + cos(reshape(1:4 * G.nEdges * nI, 2, 2, G.nEdges, nI));
  for tied = [0 1]
    nNP = 2 * (tied + (1 - tied) * G.nNodes);
    nEP = tied + (1 - tied) * G.nEdges;
    args = @(g, h, a, b, c) {g, h, [], [], X, Z, labels, nodePot, edgePot, G.edgeEnds, ...
                             G.nodeEdgeStart, G.nodeEdgeList, tied, a, b, c};
    six = cell(2, 6);
    for call = 1:2
      in = args(zeros(nNP, 1), zeros(nEP, 1), zeros(nNP), zeros(nEP), zeros(nEP, nNP));
      [six{call, :}] = Quillon_condLikCurv(in{:});
      in = args(zeros(nNP, 1), zeros(nEP, 1), zeros(nNP), zeros(nEP), zeros(nEP, nNP));
      f = Quillon_condLikCurv(in{:});
      assert(sameDoubles({f, in{[1 2 14 15 16]}}, six(call, :)));
    end
    assert(sameDoubles(six(1, :), six(2, :)));
    assert(isfinite(six{1, 1}));
  end
  assert(sameInt32(labels, labelsKept));
end

% Index arrays written as constants in the code of a function, and one
% captured by a function handle (which shares its data with the variable it
% came from): calls in a loop see the same values on every pass. Node 1 of
% this graph has no edge, so a converted [2 3; 3 4; 4 5] would pass every
% check and describe another graph.
function constantsInCodeKept()
  X = reshape(1:5, 1, 1, 5);
  for pass = 1:3
    e = Quillon_linkCovariates(X, int32([2 3; 3 4; 4 5]));
    assert(isequal(squeeze(e)', [2 3; 3 4; 4 5]), 'pass %d', pass);
  end
  edges = int32([2 3; 3 4; 4 5]);
  features = @() Quillon_linkCovariates(X, edges);
  for pass = 1:3
    assert(isequal(squeeze(features())', [2 3; 3 4; 4 5]), 'pass %d', pass);
  end
  assert(sameInt32(edges, int32([2 3; 3 4; 4 5])));
  for pass = 1:3
    Quillon_seedDraws(3);
    s = Quillon_chainDraw(ones(5, 2), ones(2, 2, 3), int32([2 3; 3 4; 4 5]), ...
                          int32([2 2 2 2 2]), int32([1; 1; 2; 4; 6; 7]), ...
                          int32([1; 1; 2; 2; 3; 3]), 2);
    if pass == 1
      first = s;
    end
    assert(isequal(s, first), 'pass %d', pass);
  end
  for pass = 1:3
    [f, g] = Quillon_condLikCurv(0, 0, [], [], ones(1, 1, 5), ones(1, 1, 3), ...
        int32([1 2 1 2 1]), repmat([2 1; 1 1; 1 1; 1 1; 1 1], [1 1 1]), ...
        repmat([3 1; 1 3], [1 1 3]), int32([2 3; 3 4; 4 5]), int32([1; 1; 2; 4; 6; 7]), ...
        int32([1; 1; 2; 2; 3; 3]), 1, [], [], []);
    if pass == 1
      expected = [f g];
    end
    assert(isequal([f g], expected), 'pass %d', pass);
  end
  % The values themselves, from the plain formula.
  [fRef, gRef] = plainObjective();
  assert(abs(expected(1) - fRef) < 1e-14 && abs(expected(2) - gRef) < 1e-14);
end

% The objective and the tied node gradient of the call above, term by term:
% node potentials (2, 1) for node 1 and (1, 1) for the others, edge
% potential 3 on equal states, labels (1, 2, 1, 2, 1), one feature of 1.
function [f, g] = plainObjective()
  labels = [1 2 1 2 1];
  neighbours = {[], 3, [2 4], [3 5], 4};
  f = 0;
  g = 0;
  for n = 1:5
    pot = [1 1];
    if n == 1
      pot = [2 1];
    end
    for m = neighbours{n}
      pot = pot .* [1 1] .* (1 + 2 * ([1 2] == labels(m)));
    end
    z = sum(pot);
    f = f - log(pot(labels(n))) + log(z);
    g = g - ((labels(n) == 1) - pot(1) / z);
  end
end

function same = sameDoubles(a, b)
  same = numel(a) == numel(b);
  for k = 1:numel(a)
    same = same && isequal(size(a{k}), size(b{k})) && ...
           isequal(typecast(a{k}(:), 'uint64'), typecast(b{k}(:), 'uint64'));
  end
end

function same = sameInt32(a, b)
  same = strcmp(class(a), 'int32') && strcmp(class(b), 'int32') && isequal(size(a), size(b)) && ...
         all(a(:) == b(:));
end

% A copy that shares no data with v (assignment alone shares it).
function c = privateCopy(v)
  if isstruct(v)
    c = v;
    for name = fieldnames(v)'
      c.(name{1}) = privateCopy(v.(name{1}));
    end
  elseif isempty(v)
    c = v;
  else
    c = v;
    c(1) = v(1);  % a write makes Octave copy the data
    c = reshape(c(:), size(v));
  end
end

function test_graph()
  % quillon_graph: the three call forms, the layout the graph functions take,
  % and the graphs it rejects.

  % Worked example: a path of three nodes.
  G = quillon_graph([1 2; 2 3], 3);
  assert(G.nNodes, 3);
  assert(G.nEdges, 2);
  assert(G.edgeEnds, int32([1 2; 2 3]));
  assert(G.nodeEdgeStart, int32([1; 2; 4; 5]));
  assert(G.nodeEdgeList, int32([1; 1; 2; 2]));
  assert(sort(fieldnames(G)), sort({'nNodes'; 'nEdges'; 'edgeEnds'; 'nodeEdgeStart'; 'nodeEdgeList'}));

  % Orientation and order of the rows are kept; groups list edges in increasing number.
  G = quillon_graph(uint8([3 1; 2 3; 1 2]), 3);
  assert(G.edgeEnds, int32([3 1; 2 3; 1 2]));
  assert(G.nodeEdgeStart, int32([1; 3; 5; 7]));
  assert(G.nodeEdgeList, int32([1; 3; 2; 3; 1; 2]));

  % The adjacency form: ends ordered, edges sorted; dense, sparse and logical alike.
  A = [0 1 1 0; 1 0 0 2; 1 0 0 NaN; 0 2 NaN 0];
  expected = int32([1 2; 1 3; 2 4; 3 4]);
  for adjacency = {A, sparse(A), A ~= 0, int8(A ~= 0)}
    H = quillon_graph(adjacency{1});
    assert(H.edgeEnds, expected);
    assert(H.nNodes, 4);
  end
  assert(quillon_graph(zeros(5)).nodeEdgeStart, int32(ones(6, 1)));

  % Grids: one line, the layout of a hand-written grid builder.
  g = quillon_graph('grid', 2, 3);
  assert(g.nNodes, 6);
  assert(g.edgeEnds, int32([1 2; 3 4; 5 6; 1 3; 2 4; 3 5; 4 6]));
  assert(quillon_graph('grid', 1, 1).nEdges, 0);
  assert(quillon_graph('grid', 0, 4).nNodes, 0);

  % Empty edge lists and graphs.
  for empty = {zeros(0, 2), [], zeros(0, 3)}
    E = quillon_graph(empty{1}, 2);
    assert(size(E.edgeEnds), [0 2]);
    assert(class(E.edgeEnds), 'int32');
    assert(E.nodeEdgeStart, int32([1; 1; 1]));
    assert(size(E.nodeEdgeList), [0 1]);
  end
  assert(quillon_graph([], 0).nodeEdgeStart, int32(1));

  % Random graphs against the definition of the layout, and the three
  % forms of one graph against each other.
  rand('seed', 5);
  for trial = 1:20
    n = 1 + floor(30 * rand());
    A = triu(rand(n) < 0.2, 1);
    A = A | A';
    [i, j] = find(triu(A));
    perm = randperm(numel(i));
    flip = rand(numel(i), 1) < 0.5;
    edges = [i(perm) j(perm)];
    edges(flip, :) = edges(flip, [2 1]);
    G = quillon_graph(edges, n);
    checkLayout(G, edges, n);
    H = quillon_graph(A);
    assert(H.edgeEnds, int32(sortrows([i j])));
    checkLayout(H, double(H.edgeEnds), n);
  end

  % The graph functions take the arrays as they are.
  G = quillon_graph('grid', 3, 4);
  X = reshape(1:2 * G.nNodes, 1, 2, G.nNodes);
  Z = Quillon_linkCovariates(X, G.edgeEnds + 0);
  e = double(G.edgeEnds);
  assert(squeeze(Z), [squeeze(X(1, :, e(:, 1))); squeeze(X(1, :, e(:, 2)))]);
  s = Quillon_chainDraw(ones(G.nNodes, 2), ones(2, 2, G.nEdges), G.edgeEnds + 0, ...
                        int32(2 * ones(G.nNodes, 1)), G.nodeEdgeStart + 0, G.nodeEdgeList + 0, 1);
  assert(size(s), [G.nNodes 1]);

  % Rejected, with the identifier and the offending row or entry named.
  bad = {
    {[1 1; 1 2], 2},          'row 1 joins node 1 to itself';
    {[1 2; 2 3; 2 1], 3},     'rows 1 and 3 both join nodes 1 and 2';
    {[1 2; 1 2], 2},          'rows 1 and 2 both join nodes 1 and 2';
    {[1 2; 2 4], 3},          'edges(2, 2) is 4';
    {[1 2; 0 1], 3},          'edges(2, 1) is 0';
    {[1 2.5], 3},             'edges(1, 2) is 2.5';
    {[1 NaN], 3},             'edges(1, 2) is NaN';
    {[1 -Inf], 3},            'edges(1, 2) is -Inf';
    {[1 2 3], 3},             'nEdges x 2';
    {ones(2, 2, 2), 3},       'nEdges x 2';
    {{1, 2}, 3},              'nEdges x 2';
    {'ab', 3},                'quillon_graph(''grid'', nRows, nCols)';
    {[1 2] + 1i, 3},          'nEdges x 2';
    {[1 2], -1},              '''nNodes'' has to be a real whole-number scalar';
    {[1 2], 2.5},             '''nNodes'' has to be a real whole-number scalar';
    {[1 2], [2 3]},           '''nNodes'' has to be a real whole-number scalar';
    {[1 2], NaN},             '''nNodes'' has to be a real whole-number scalar';
    {[0 1; 0 0]},             'adjacency(1, 2) and adjacency(2, 1)';
    {sparse([0 0 0; 0 0 1; 0 0 0])}, 'adjacency(2, 3) and adjacency(3, 2)';
    {[0 1; 1 1]},             'adjacency(2, 2) is nonzero';
    {ones(2, 3)},             'square';
    {{1}},                    'square';
    {'grid', 2},              'quillon_graph(''grid'', nRows, nCols)';
    {'ring', 2, 3},           'quillon_graph(''grid'', nRows, nCols)';
    {'grid', -1, 3},          '''nRows''';
    {'grid', 2, Inf},         '''nCols''';
    {},                       'call forms';
    {[1 2], 2, 3},            'call forms'};
  for k = 1:rows(bad)
    try
      quillon_graph(bad{k, 1}{:});
      error('test:noError', 'bad graph %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:invalidArgument', sprintf('bad graph %d', k));
      assert(any(strfind(err.message, bad{k, 2})), sprintf('bad graph %d: %s', k, err.message));
    end
  end
  % Counts past the int32 arrays, refused before any array is built (the
  % grids would need 17 and 25 GB): the message names what sets the count.
  tooLarge = {
    {[1 2], 2^31},               '''nNodes''';
    {'grid', 46341, 46341},      '''nRows'' and ''nCols''';
    {'grid', 32768, 32768},      '2*nEdges + 1'};
  for k = 1:rows(tooLarge)
    try
      quillon_graph(tooLarge{k, 1}{:});
      error('test:noError', 'too large graph %d was accepted', k);
    catch err
      assert(err.identifier, 'Quillon:tooLarge', sprintf('too large graph %d: %s', k, err.message));
      assert(any(strfind(err.message, tooLarge{k, 2})), sprintf('too large graph %d: %s', k, err.message));
    end
  end
end

function checkLayout(G, edges, n)
  % Every edge once under each of its two ends, groups in increasing edge
  % number, starts consistent, int32 everywhere.
  m = size(edges, 1);
  assert(G.nNodes, n);
  assert(G.nEdges, m);
  assert(G.edgeEnds, int32(edges));
  assert(class(G.nodeEdgeStart), 'int32');
  assert(class(G.nodeEdgeList), 'int32');
  assert(size(G.nodeEdgeStart), [n + 1 1]);
  assert(size(G.nodeEdgeList), [2 * m 1]);
  assert(G.nodeEdgeStart(1), int32(1));
  assert(G.nodeEdgeStart(end), int32(2 * m + 1));
  for node = 1:n
    group = double(G.nodeEdgeList(G.nodeEdgeStart(node):G.nodeEdgeStart(node + 1) - 1));
    assert(reshape(group, 1, []), reshape(find(any(edges == node, 2)), 1, []));
  end
end

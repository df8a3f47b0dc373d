function test_chainContinue()
  % Quillon_chainDraw's eighth argument, in the real host: a chain goes on
  % from a given state without a draw for it, so split calls equal one.
  G = quillon_graph('grid', 6, 7);
  nodePot = [ones(G.nNodes, 1), 1 + rand(G.nNodes, 1), 0.5 + rand(G.nNodes, 1)];
  edgePot = repmat([3 1 1; 1 3 1; 1 1 3], 1, 1, G.nEdges);
  nStates = int32(2 + mod(1:G.nNodes, 2))';   % 3 and 2 states by turns
  args = {nodePot, edgePot, G.edgeEnds, nStates, G.nodeEdgeStart, G.nodeEdgeList};
  for split = [0 4; 1 3; 3 0; 2 5]'
    Quillon_seedDraws(123);
    whole = Quillon_chainDraw(args{:}, sum(split));
    next = Quillon_chainDraw(args{:}, 0);   % a drawn start: the stream where the chain left it
    Quillon_seedDraws(123);
    part = Quillon_chainDraw(args{:}, split(1));
    kept = part;
    rest = Quillon_chainDraw(args{:}, split(2), part);
    assert(isequal(rest, whole), sprintf('%d + %d sweeps', split));
    assert(isequal(Quillon_chainDraw(args{:}, 0), next), 'the same draws in all');
    assert(isequal(part, kept), 'start is only read');
    % A row start gives the same column.
    Quillon_seedDraws(123);
    part = Quillon_chainDraw(args{:}, split(1));
    assert(isequal(Quillon_chainDraw(args{:}, split(2), part'), whole));
  end
  % Without sweeps the result is the start; its class and shape are kept.
  start = int32(1 + mod((1:G.nNodes)', 2));
  assert(isequal(Quillon_chainDraw(args{:}, 0, start), start));
  assert(isequal(Quillon_chainDraw(args{:}, 0, start'), start));

  % The help example.
  nodePot2 = [1 0; 0 1];
  edgePot2 = ones(2, 2, 1);
  G2 = {edgePot2 * 2, int32([1 2]), int32([2 2]), int32([1 2 3]), int32([1 1])};
  Quillon_seedDraws(5); whole = Quillon_chainDraw(ones(2, 2), G2{:}, 7);
  Quillon_seedDraws(5); part = Quillon_chainDraw(ones(2, 2), G2{:}, 3);
  assert(isequal(Quillon_chainDraw(ones(2, 2), G2{:}, 4, part), whole));
  assert(isequal(Quillon_chainDraw(nodePot2, edgePot2, int32([1 2]), int32([2 2]), ...
                                   int32([1 2 3]), int32([1 1]), 1), int32([1; 2])));

  % Refusals: class, size, each node's range, argument counts.
  n = G.nNodes;
  good = ones(n, 1, 'int32');
  bad = @(k, v) good + int32((1:n)' == k) * (v - 1);
  quillonExpectRefusals({
    @() Quillon_chainDraw(args{:}, 1, double(good)), {'''start''', 'int32', 'double'}
    @() Quillon_chainDraw(args{:}, 1, uint8(good)), {'''start''', 'uint8'}
    @() Quillon_chainDraw(args{:}, 1, {good}), {'''start''', 'cell'}
    @() Quillon_chainDraw(args{:}, 1, complex(good, good)), {'''start''', 'complex'}
    @() Quillon_chainDraw(args{:}, 1, good(1:end - 1)), {'''start''', 'one state per node', ...
                                                         sprintf('%d x 1', n - 1)}
    @() Quillon_chainDraw(args{:}, 1, [good good]), {'''start''', sprintf('%d x 2', n)}
    @() Quillon_chainDraw(args{:}, 1, int32([])), {'''start''', '0 x 0'}
    @() Quillon_chainDraw(args{:}, 1, bad(5, 0)), {'start(5) is 0 and nStates(5) is 3'}
    @() Quillon_chainDraw(args{:}, 1, bad(4, 3)), {'start(4) is 3 and nStates(4) is 2'}
    @() Quillon_chainDraw(args{:}, 1, bad(n, -1)), {sprintf('start(%d) is -1', n)}
    @() Quillon_chainDraw(args{:}, 1, good, 1), {'Seven or eight input arguments'}
    @() Quillon_chainDraw(args{1:5}), {'Seven or eight input arguments'}});
end

function test_condLikCurv()
  % The worked example: two nodes, one edge 1 -> 2, one node and one edge
  % feature, all 1, node potentials (2, 1) and (1, 1), edge potential 3 on
  % equal states; labels (1, 2).
  nodeFeatures = ones(1, 1, 2);
  nodePot = [2 1; 1 1];
  edgePot = [3 1; 1 3];
  tol = 1e-15;

  % In place, untied: the accumulators change; the index arrays, and every
  % variable sharing their data, stay as they were.
  a = struct('nodeGrad', [0; 0], 'edgeGrad', 0, 'nnc', zeros(2), 'eec', 0, 'enc', zeros(1, 2));
  labels = int32([1 2]); labelsAlias = labels;
  edgeEnds = int32([1 2]); nodeEdgeStart = int32([1; 2; 3]); nodeEdgeList = int32([1; 1]);
  f = Quillon_condLikCurv(a.nodeGrad, a.edgeGrad, [], [], nodeFeatures, 1, labels, nodePot, ...
      edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, 0, a.nnc, a.eec, a.enc);
  assert(f, log(10), tol);
  assert(a.nodeGrad, [-3/5; 3/4], tol);
  assert(a.edgeGrad, 27/20, tol);
  assert(a.nnc, [6/25 0; 0 3/16], tol);
  assert(a.eec, 171/400, tol);
  assert(a.enc, [-6/25 3/16], tol);
  assert(labels, int32([1 2]));
  assert(labelsAlias, int32([1 2]));
  assert(edgeEnds, int32([1 2]));
  assert(nodeEdgeStart, int32([1; 2; 3]));
  assert(nodeEdgeList, int32([1; 1]));

  % Objective and gradients only: [] for the three curvature arrays gives the
  % same objective and gradients, and empty curvature results.
  [f, g, h, nnc, eec, enc] = Quillon_condLikCurv([0; 0], 0, [], [], nodeFeatures, 1, ...
      int32([1 2]), nodePot, edgePot, int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 0, [], [], []);
  assert(f, log(10), tol);
  assert(g, [-3/5; 3/4], tol);
  assert(h, 27/20, tol);
  assert(isempty(nnc) && isempty(eec) && isempty(enc));

  % Non-mutating, tied, onto entry values: all six results, no argument changes.
  labels = int32([1 2]); labelsAlias = labels;
  edgeEnds = int32([1 2]); nodeEdgeStart = int32([1; 2; 3]); nodeEdgeList = int32([1; 1]);
  g0 = 1; h0 = 2; nnc0 = 3; eec0 = 4; enc0 = 5;
  [f, g, h, nnc, eec, enc] = Quillon_condLikCurv(g0, h0, [], [], nodeFeatures, 1, labels, ...
      nodePot, edgePot, edgeEnds, nodeEdgeStart, nodeEdgeList, true, nnc0, eec0, enc0);
  assert(f, log(10), tol);
  assert([g h nnc eec enc], [1 + 3/20, 2 + 27/20, 3 + 171/400, 4 + 171/400, 5 - 21/400], tol);
  assert([g0 h0 nnc0 eec0 enc0], [1 2 3 4 5]);
  assert(labels, int32([1 2]));
  assert(labelsAlias, int32([1 2]));
  assert(edgeEnds, int32([1 2]));
  assert(nodeEdgeStart, int32([1; 2; 3]));
  assert(nodeEdgeList, int32([1; 1]));

  % Fewer results return the first ones; tied as an int32 or single scalar.
  [f2, g2] = Quillon_condLikCurv(0, 0, [], [], nodeFeatures, 1, labels, nodePot, edgePot, ...
      edgeEnds, nodeEdgeStart, nodeEdgeList, single(-1), 0, 0, 0);
  assert([f2 g2], [log(10) 3/20], tol);
  [~, g3] = Quillon_condLikCurv(0, 0, [], [], nodeFeatures, 1, int32([1 1]), nodePot, edgePot, ...
      edgeEnds, nodeEdgeStart, nodeEdgeList, int32(1), 0, 0, 0);
  assert(g3, -11/28, tol);

  % Bad calls raise an error, the session goes on, no argument changes. The
  % arguments are made afresh for the comparison: a copy would share data.
  bad = {
    {'labels', @() int32([1 3])}
    {'edgeEnds', @() int32([1 3])}
    {'nodeEdgeList', @() int32([1; 2])}
    {'tied', @() NaN}
    {'nodePot', @() [2 1 1]}
    {'nodeNodeCurv', @() zeros(1, 3)}
  };
  names = {'nodeGrad', 'edgeGrad', 'unused3', 'unused4', 'nodeFeatures', 'edgeFeatures', ...
           'labels', 'nodePot', 'edgePot', 'edgeEnds', 'nodeEdgeStart', 'nodeEdgeList', ...
           'tied', 'nodeNodeCurv', 'edgeEdgeCurv', 'edgeNodeCurv'};
  for k = 1:numel(bad)
    position = find(strcmp(names, bad{k}{1}));
    args = workedArguments();
    args{position} = bad{k}{2}();
    try
      Quillon_condLikCurv(args{:});
      error('test:noError', 'a bad ''%s'' was accepted', bad{k}{1});
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
      assert(any(strfind(err.message, ['''' bad{k}{1} ''''])), err.message);
    end
    expected = workedArguments();
    expected{position} = bad{k}{2}();
    assert(isequaln(args, expected), 'a failed call with a bad ''%s'' changed an argument', ...
           bad{k}{1});
  end

  % One loop edge whose edgeEnds and nodeEdgeList are the same data: fine in
  % both forms, since each is only read.
  loop = int32([1 1]);
  f = Quillon_condLikCurv(zeros(1), zeros(1), [], [], 1, 1, int32(2), [1 1], edgePot, loop, ...
      int32([1 3]), loop, 1, zeros(1), zeros(1), zeros(1));
  assert(f, log(10/9), tol);
  [f, g] = Quillon_condLikCurv(0, 0, [], [], 1, 1, int32(2), [1 1], edgePot, loop, ...
      int32([1 3]), loop, 1, 0, 0, 0);
  assert(f, log(10/9), tol);
  assert(loop, int32([1 1]));

  % One array for the three curvature accumulators would receive the three
  % blocks added together: refused in place, with nothing changed.
  c = zeros(1);
  try
    Quillon_condLikCurv(0, 0, [], [], ones(1, 1, 2), 1, int32([1 2]), [2 1; 1 1], [3 1; 1 3], ...
        int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1, c, c, c);
    error('test:noError', 'one array for three accumulators was accepted in place');
  catch err
    assert(err.identifier, 'Quillon:invalidArgument');
    assert(any(strfind(err.message, 'have to be separate arrays, since the accumulators')), ...
           err.message);
  end
  assert(c, 0);

  % No edges: [] edge features and potentials, int32([]) edge ends and list.
  [f, g] = Quillon_condLikCurv(0, 0, [], [], ones(1, 1, 2), [], int32([1 2]), nodePot, [], ...
      int32([]), int32([1; 1; 1]), int32([]), 1, [], [], []);
  assert(f, log(3/2) + log(2), tol);
  assert(g, -(1 - 2/3) - (0 - 1/2), tol);

  % labels passed again after an in-place call give the same objective.
  labels = int32([1 2]);
  f1 = Quillon_condLikCurv(zeros(2, 1), zeros(1), [], [], nodeFeatures, 1, labels, nodePot, ...
      edgePot, int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), zeros(1), zeros(1, 2));
  f2 = Quillon_condLikCurv(zeros(2, 1), zeros(1), [], [], nodeFeatures, 1, labels, nodePot, ...
      edgePot, int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), zeros(1), zeros(1, 2));
  assert(f2, f1);
  assert(labels, int32([1 2]));

  % A double labels: the message names the class it got.
  try
    Quillon_condLikCurv(0, 0, [], [], nodeFeatures, 1, [1 2], nodePot, edgePot, ...
        int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1, [], [], []);
    error('test:noError', 'double labels were accepted');
  catch err
    assert(err.identifier, 'Quillon:invalidArgument');
    assert(any(strfind(err.message, ['''labels'' has to be an int32 matrix of 1 x 2 ' ...
        '(nInstances x nNodes, from ''nodeFeatures'', which is 1 x 1 x 2); it is a 1 x 2 ' ...
        'double array.'])), err.message);
  end

  % The path 1 - 2 - 3 with each edge listed under one end only (edge 1 under
  % node 1, edge 2 under node 2) is refused; listed under both ends it runs.
  pathArgs = {0, 0, [], [], ones(1, 1, 3), ones(1, 1, 2), int32([1 2 1]), [2 1; 1 1; 1 1], ...
              repmat([3 1; 1 3], [1 1 2]), int32([1 2; 2 3]), int32([1; 2; 3; 3]), ...
              int32([1; 2; 1; 1]), 1, 0, 0, 0};
  for nout = 1:2
    try
      out = cell(1, nout);
      [out{:}] = Quillon_condLikCurv(pathArgs{:});
      error('test:noError', 'an edge listed under one end only was accepted');
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
      assert(any(strfind(err.message, 'edge 1 is missing under node 2')), err.message);
    end
  end
  pathArgs{11} = int32([1; 2; 4; 5]);
  pathArgs{12} = int32([1; 1; 2; 2]);
  [f, g] = Quillon_condLikCurv(pathArgs{:});
  assert(isfinite(f) && isfinite(g));

  % A -NaN potential: the call with curvature and the call with [] give the
  % same bits, the NaNs being the one quiet NaN 0x7ff8000000000000.
  for tied = [0 1]
    np = repmat([2 1; 1 1], [1 1 2]);
    np(2, 1, 2) = -NaN;
    np(1, 2, 1) = NaN;
    args = {zeros(2, 1), zeros(1), [], [], ones(2, 1, 2), ones(2, 1, 1), int32([1 2; 2 1]), ...
            np, repmat([3 1; 1 3], [1 1 1 2]), int32([1 2]), int32([1; 2; 3]), ...
            int32([1; 1]), tied};
    [f1, g1, h1] = Quillon_condLikCurv(args{:}, zeros(2), zeros(1), zeros(1, 2));
    [f2, g2, h2] = Quillon_condLikCurv(args{:}, [], [], []);
    bits = @(v) typecast(v(:), 'uint64');
    assert(isnan(f1));
    assert(bits(f1), bits(f2));
    assert(bits(g1), bits(g2));
    assert(bits(h1), bits(h2));
    nanBits = bits([f1; g1(isnan(g1)); h1(isnan(h1))]);
    assert(all(nanBits == typecast(NaN, 'uint64')));
  end

  % help prints the help text, and its example runs with the values it states.
  text = evalc('help Quillon_condLikCurv');
  assert(any(strfind(text, 'Negative log pseudo-likelihood of a two-state model')));
  example = regexp(text, 'Example:(.*?)See also', 'tokens', 'once');
  assert(~isempty(example));
  evalc(example{1});
  assert([f nodeGrad edgeGrad], [log(10), -3/5, 3/4, 27/20], tol);
  assert(labels, int32([1 2]));
end

function args = workedArguments()
  % The 16 arguments of the worked example, untied, labels (1, 2), each made anew.
  args = {[0; 0], 0, [], [], ones(1, 1, 2), 1, int32([1 2]), [2 1; 1 1], [3 1; 1 3], ...
          int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 0, zeros(2), 0, zeros(1, 2)};
end

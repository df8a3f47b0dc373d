function test_chainDraw()
  % The two-node example: the result is (1, 2) whatever the draws, and the
  % same index arrays serve every call: they are left as they were.
  nodePot = [1 0; 0 1];
  edgePot = ones(2, 2, 1);
  nStates = int32([2 2]);
  edgeEnds = int32([1 2]);
  nodeEdgeStart = int32([1 2 3]);
  nodeEdgeList = int32([1 1]);
  for trial = 1:5
    sample = Quillon_chainDraw(nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, ...
                               nodeEdgeList, trial + 0.5);
    assert(sample, int32([1; 2]));
    assert(edgeEnds, int32([1 2]));
    assert(nodeEdgeStart, int32([1 2 3]));
    assert(nodeEdgeList, int32([1 1]));
  end
  assert(nStates, int32([2 2]));

  % Bad calls raise errors, the session goes on and no argument changes.
  edgeEnds = int32([1 2]);
  nodeEdgeStart = int32([1 2 3]);
  bad = {{nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, int32([1 2]), 1}, 'nodeEdgeList'
         {nodePot, edgePot, edgeEnds, int32([2 3]), nodeEdgeStart, int32([1 1]), 1}, 'nStates'
         {nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, int32([1 1]), NaN}, 'nSweeps'
         {nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, int32([1 1]), Inf}, 'nSweeps'
         {nodePot, ones(3, 3), edgeEnds, nStates, nodeEdgeStart, int32([1 1]), 1}, 'edgePot'};
  for k = 1:rows(bad)
    try
      Quillon_chainDraw(bad{k, 1}{:});
      error('test:noError', 'a call with a bad %s was accepted', bad{k, 2});
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
      assert(any(strfind(err.message, ['''' bad{k, 2} ''''])), err.message);
    end
  end
  assert(edgeEnds, int32([1 2]));
  assert(nodeEdgeStart, int32([1 2 3]));

  % Any real numeric or logical scalar counts the sweeps; other classes are
  % refused with the parameter's message.
  for sweeps = {int32(1), single(1.5), true, uint8(2), int64(3)}
    sample = Quillon_chainDraw(nodePot, edgePot, int32([1 2]), nStates, int32([1 2 3]), ...
                               int32([1 1]), sweeps{1});
    assert(sample, int32([1; 2]));
  end
  for sweeps = {'a', {1}, struct('n', 1), @sin, 1i, [], int64(2)^40}
    try
      Quillon_chainDraw(nodePot, edgePot, int32([1 2]), nStates, int32([1 2 3]), ...
                        int32([1 1]), sweeps{1});
      error('test:noError', 'a bad nSweeps of class %s was accepted', class(sweeps{1}));
    catch err
      assert(err.identifier, 'Quillon:invalidArgument');
      assert(any(strfind(err.message, '''nSweeps'' has to be a real numeric or logical scalar')), ...
             err.message);
    end
  end

  % A graph without edges: int32([]) edge ends and list, [] edge potentials.
  sample = Quillon_chainDraw([1 0; 0 1], [], int32([]), nStates, int32([1 1 1]), int32([]), 2);
  assert(sample, int32([1; 2]));

  % A transposed nodePot is named in the message about edgePot's size.
  try
    Quillon_chainDraw([1 0 0; 0 1 1], ones(2, 2, 1), int32([1 2]), int32([2 2 2]), ...
                      int32([1 2 3 3]), int32([1 1]), 1);
    error('test:noError', 'a transposed nodePot was accepted');
  catch err
    assert(any(strfind(err.message, 'the columns of ''nodePot'', which is 2 x 3')), err.message);
  end

  % One variable passed as two index arguments: each is only read, and the
  % call draws what it draws with two separate arrays.
  ones2 = int32([1 1]);
  Quillon_seedDraws(5);
  shared = Quillon_chainDraw([1 1; 1 1], ones(2, 2), int32([1 2]), ones2, int32([1 2 3]), ...
                             ones2, 3);
  Quillon_seedDraws(5);
  separate = Quillon_chainDraw([1 1; 1 1], ones(2, 2), int32([1 2]), int32([1 1]), ...
                               int32([1 2 3]), int32([1 1]), 3);
  assert(shared, separate);
  assert(ones2, int32([1 1]));

  % A class that is wrong is named in the message.
  try
    Quillon_chainDraw(nodePot, edgePot, int32([1 2]), [2 2], int32([1 2 3]), int32([1 1]), 1);
    error('test:noError', 'double state counts were accepted');
  catch err
    assert(any(strfind(err.message, ...
                       '''nStates'' has to be a real int32 array; it is a 1 x 2 double array.')), ...
           err.message);
  end

  % All-zero potentials still give valid states.
  sample = Quillon_chainDraw(zeros(3, 3), zeros(3, 3, 2), int32([1 2; 2 3]), int32([3 2 1]), ...
                             int32([1 2 4 5]), int32([1 1 2 2]), 4);
  assert(class(sample), 'int32');
  assert(all(sample >= 1 & sample <= int32([3; 2; 1])));

  % help prints the help text, and its example runs and gives what it says.
  text = evalc('help Quillon_chainDraw');
  assert(any(strfind(text, 'One approximate joint sample')));
  lines = strsplit(fileread(which('Quillon_chainDraw.m')), "\n");
  first = find(strncmp(lines, '%   Example:', 12));
  last = find(strncmp(lines, '%   See also', 12));
  example = strjoin(cellfun(@(l) l(2:end), lines(first + 1:last - 1), 'UniformOutput', false), "\n");
  evalc(example);
  assert(sample, int32([1; 2]));
end

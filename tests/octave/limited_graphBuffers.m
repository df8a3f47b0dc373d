function limited_graphBuffers()
  % Run with the address space limited to a few GB (see tests/CMakeLists.txt):
  % the graph functions take the memory they need before they write
  % anything, and none that the call cannot use.

  % No nodes, and 10^9 states that no node has: no buffer of 8 GB is taken,
  % and the index arrays are left as they were.
  nodeEdgeStart = int32(1);
  sample = Quillon_chainDraw(zeros(0, 1e9), [], int32([]), int32(zeros(0, 1)), ...
                             nodeEdgeStart, int32([]), 1);
  assert(size(sample), [0 1]);
  assert(nodeEdgeStart, int32(1));

  % A result of 3.2 GB that the host cannot provide: the call fails, and
  % edgeEnds is as it was.
  edgeEnds = int32(repmat([1 2], 20000, 1));
  try
    Quillon_linkCovariates(zeros(1, 10000, 2), edgeEnds);
    error('test:noError', 'a result past the memory limit was made');
  catch err
    assert(~strcmp(err.identifier, 'test:noError'), err.message);
  end
  assert(edgeEnds, int32(repmat([1 2], 20000, 1)));
end

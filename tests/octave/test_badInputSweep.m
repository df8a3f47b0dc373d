function test_badInputSweep()
  % Malformed calls a user could make by mistake, for every function: each
  % raises a clear error through Octave, the session goes on, and every
  % argument is afterwards what it was before the call.
  calls = [linkCovariatesCalls(); chainDrawCalls(); condLikCurvCalls(); ...
           projectionCalls('clipByOrder'); projectionCalls('clipByPivot'); clipByQueueCalls()];
  checked = 0;
  for k = 1:size(calls, 1)
    [name, args, nout, what] = calls{k, :};
    assert(exist(name) == 3, '%s is not built', name);
    before = cellfun(@deepCopy, args, 'UniformOutput', false);
    failed = false;
    try
      out = cell(1, nout);
      [out{:}] = feval(name, args{:});
    catch err
      failed = true;
      if isempty(err.message)
        error('sweep:noMessage', '%s, %s: error without a message', name, what);
      end
    end
    if ~failed
      error('sweep:accepted', '%s accepted a malformed call: %s', name, what);
    end
    for j = 1:numel(args)
      if ~sameValue(args{j}, before{j})
        error('sweep:changed', '%s, %s: argument %d changed by a failed call', name, what, j);
      end
    end
    checked = checked + 1;
  end
  printf('%d malformed calls rejected cleanly\n', checked);
end

% A copy that shares no data with a (Octave does not unshare an array that a
% MEX file writes, so a plain assignment would change with it).
function b = deepCopy(a)
  if (isnumeric(a) || islogical(a) || ischar(a)) && ~issparse(a)
    b = a;
    if ~isempty(a)
      b(1) = a(1);   % assignment to an element forces a private copy
      b = b([1:end]);
      b = reshape(b, size(a));
    end
  else
    b = a;
  end
end

function same = sameValue(a, b)
  same = strcmp(class(a), class(b)) && isequal(size(a), size(b)) && ...
         issparse(a) == issparse(b) && isequaln(a, b);
end

function c = linkCovariatesCalls()
  f = reshape(1:6, 1, 2, 3);
  e = int32([1 2; 2 3]);
  n = 'Quillon_linkCovariates';
  c = {n, {f}, 1, 'one input';
       n, {f, e, e}, 1, 'three inputs';
       n, {f, e}, 2, 'two outputs';
       n, {single(f), e}, 1, 'single features';
       n, {f > 2, e}, 1, 'logical features';
       n, {'abc', e}, 1, 'char features';
       n, {complex(f, 1), e}, 1, 'complex features';
       n, {sparse([1 2]), e}, 1, 'sparse features';
       n, {f, double(e)}, 1, 'double edge ends';
       n, {f, int64(e)}, 1, 'int64 edge ends';
       n, {f, int32([1 2 3])}, 1, 'edge ends with three columns';
       n, {f, int32([1 4])}, 1, 'node number past the end';
       n, {f, e - 1}, 1, 'edge ends already 0-based'};
end

function [nodePot, edgePot, edgeEnds, nStates, nodeEdgeStart, nodeEdgeList] = twoNodeModel()
  nodePot = [1 0; 0 1];
  edgePot = ones(2, 2);
  edgeEnds = int32([1 2]);
  nStates = int32([2; 2]);
  nodeEdgeStart = int32([1; 2; 3]);
  nodeEdgeList = int32([1; 1]);
end

function c = chainDrawCalls()
  [np, ep, ee, ns, st, li] = twoNodeModel();
  n = 'Quillon_chainDraw';
  good = {np, ep, ee, ns, st, li, 1};
  c = {n, good(1:6), 1, 'six inputs';
       n, [good, {1}], 1, 'eight inputs';
       n, good, 2, 'two outputs';
       n, with(good, 1, single(np)), 1, 'single nodePot';
       n, with(good, 1, complex(np, 1)), 1, 'complex nodePot';
       n, with(good, 2, ones(3, 3)), 1, 'edgePot of the wrong size';
       n, with(good, 3, double(ee)), 1, 'double edgeEnds';
       n, with(good, 3, int32([1 3])), 1, 'node number past the end';
       n, with(good, 3, ee - 1), 1, 'edgeEnds already 0-based';
       n, with(good, 4, int32([2; 3])), 1, 'more states than maxState';
       n, with(good, 4, int32([0; 2])), 1, 'a node with no state';
       n, with(good, 4, int8(ns)), 1, 'int8 nStates';
       n, with(good, 5, st - 1), 1, 'nodeEdgeStart already 0-based';
       n, with(good, 5, int32([1; 3; 2])), 1, 'decreasing nodeEdgeStart';
       n, with(good, 6, li - 1), 1, 'nodeEdgeList already 0-based';
       n, with(good, 6, int32([1; 2])), 1, 'edge number past the end';
       n, with(good, 5, int32([1; 2; 2])), 1, 'edge listed under its first end only';
       n, with(good, 5, int32([1; 1; 2])), 1, 'edge listed under its second end only';
       n, with(good, 7, NaN), 1, 'NaN sweeps';
       n, with(good, 7, Inf), 1, 'infinite sweeps';
       n, with(good, 7, 'a'), 1, 'char sweeps';
       n, with(good, 7, {1}), 1, 'cell sweeps';
       n, with(good, 7, struct('n', 1)), 1, 'struct sweeps';
       n, with(good, 7, @sin), 1, 'function handle sweeps';
       n, with(good, 7, 1 + 2i), 1, 'complex sweeps';
       n, with(good, 7, sparse(1)), 1, 'sparse sweeps';
       n, with(good, 7, int64(2)^40), 1, 'sweeps past 32 bits';
       n, with(good, 7, []), 1, 'no sweep count'};
end

function c = condLikCurvCalls()
  n = 'Quillon_condLikCurv';
  nodePot = [2 1; 1 1];
  edgePot = reshape([3 1 1 3], 2, 2);
  z = zeros(1);
  good = {0, 0, [], [], ones(1, 1, 2), ones(1, 1, 1), int32([1 1]), nodePot, edgePot, ...
          int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 1, 0, 0, 0};
  c = {n, good(1:15), 1, 'fifteen inputs';
       n, [good, {0}], 1, 'seventeen inputs';
       n, with(good, 1, single(0)), 1, 'single nodeGrad';
       n, with(good, 1, zeros(1, 0)), 1, 'nodeGrad too small';
       n, with(good, 5, int32(ones(1, 1, 2))), 1, 'int32 nodeFeatures';
       n, with(good, 6, ones(1, 1, 2)), 1, 'edgeFeatures with two edges';
       n, with(good, 7, int32([1 3])), 1, 'label 3';
       n, with(good, 7, int32([0 1])), 1, 'label 0 (already 0-based)';
       n, with(good, 7, [1 1]), 1, 'double labels';
       n, with(good, 8, ones(2, 3)), 1, 'nodePot of the wrong size';
       n, with(good, 9, ones(2, 2, 2)), 1, 'edgePot of the wrong size';
       n, with(good, 10, int32([1 3])), 1, 'node number past the end';
       n, with(good, 10, int32([0 1])), 1, 'edgeEnds already 0-based';
       n, with(good, 11, int32([0; 1; 2])), 1, 'nodeEdgeStart already 0-based';
       n, with(good, 12, int32([0; 0])), 1, 'nodeEdgeList already 0-based';
       n, with(good, 12, int32([1; 2])), 1, 'edge number past the end';
       n, with(good, 11, int32([1; 2; 2])), 1, 'edge listed under its first end only';
       n, pathListedOnce(), 1, 'path with each edge under one end';
       n, pathListedOnce(), 2, 'path with each edge under one end, two results';
       n, with(good, 13, NaN), 1, 'NaN tied';
       n, with(good, 13, 'y'), 1, 'char tied';
       n, with(good, 13, [1 1]), 1, 'two tied values';
       n, with(good, 13, {1}), 1, 'cell tied';
       n, with(good, 13, struct('t', 1)), 1, 'struct tied';
       n, with(good, 13, @sin), 1, 'function handle tied';
       n, with(good, 13, 1i), 1, 'complex tied';
       n, with(good, 14, zeros(1, 0)), 1, 'nodeNodeCurv too small';
       n, with(good, 16, complex(0, 1)), 1, 'complex edgeNodeCurv';
       n, with(with(with(good, 14, z), 15, z), 16, z), 1, 'one array for the three curvatures';
       n, with(with(good, 1, z), 2, z), 1, 'one array for nodeGrad and edgeGrad';
       n, with(with(good, 1, z), 6, z), 1, 'nodeGrad and edgeFeatures the same array'};
end

% The path 1 - 2 - 3 with edge 1 listed under node 1 only and edge 2 under
% node 2 only.
function args = pathListedOnce()
  args = {0, 0, [], [], ones(1, 1, 3), ones(1, 1, 2), int32([1 2 1]), [2 1; 1 1; 1 1], ...
          repmat([3 1; 1 3], [1 1 2]), int32([1 2; 2 3]), int32([1; 2; 3; 3]), ...
          int32([1; 2; 1; 1]), 1, 0, 0, 0};
end

function c = projectionCalls(n)
  b = [3; 1; 2];
  c = {n, {b}, 1, 'one input';
       n, {b, 3, 3}, 1, 'three inputs';
       n, {b, 3}, 2, 'two outputs';
       n, {single(b), 3}, 1, 'single b';
       n, {int32(b), 3}, 1, 'int32 b';
       n, {b > 1, 3}, 1, 'logical b';
       n, {'abc', 3}, 1, 'char b';
       n, {complex(b, 1), 3}, 1, 'complex b';
       n, {sparse(b), 3}, 1, 'sparse b';
       n, {b, []}, 1, 'empty tau';
       n, {b, [1 2]}, 1, 'two tau values';
       n, {b, 'a'}, 1, 'char tau';
       n, {b, 3i}, 1, 'complex tau';
       n, {b, {3}}, 1, 'cell tau'};
end

function c = clipByQueueCalls()
  n = 'clipByQueue';
  b = [3; 1; 2];
  c = {n, {b}, 1, 'one input';
       n, {b, 1, 2, 3}, 1, 'four inputs';
       n, {b, 3}, 3, 'three outputs';
       n, {}, 1, 'no inputs, one output';
       n, {ones(2), 3}, 1, 'matrix b';
       n, {ones(1, 1, 3), 3}, 1, 'three-dimensional b';
       n, {int32(b), 3}, 1, 'int32 b';
       n, {single(b), 3}, 1, 'single b';
       n, {complex(b, 1), 3}, 1, 'complex b';
       n, {sparse(b), 3}, 1, 'sparse b';
       n, {b, single([1 1 1]), 3}, 1, 'single d';
       n, {b, sparse([1 1 1]), 3}, 1, 'sparse d';
       n, {b, [1 1], 3}, 1, 'd of another length';
       n, {b, -1}, 1, 'negative tau';
       n, {b, []}, 1, 'empty tau';
       n, {b, [1 2]}, 1, 'two tau values';
       n, {b, '3'}, 1, 'char tau';
       n, {b, [1; 1; 1], 1i}, 1, 'complex tau'};
end

function args = with(args, k, value)
  args{k} = value;
end

function quillon_requireGraph(G)
%quillon_requireGraph  Fails unless G is a graph struct as quillon_graph makes it.
%
%   quillon_requireGraph(G) checks what quillon_graph guarantees and the
%   toolkit relies on: the counts nNodes and nEdges as whole double scalars,
%   the three index arrays int32 of the sizes those counts give, node and
%   edge numbers in range, and the edge groups of nodeEdgeStart running
%   from 1 to 2*nEdges + 1 without going back. A struct whose fields
%   disagree fails here, with Quillon:invalidArgument and a message naming
%   the field, before any of its counts sizes a result.
%
%   Cost: a few passes over the index arrays, no copy of them. Whether
%   every edge sits under both of its ends is left to the extensions that
%   walk the groups (Quillon_chainDraw, Quillon_condLikCurv).
  fields = {'nNodes', 'nEdges', 'edgeEnds', 'nodeEdgeStart', 'nodeEdgeList'};
  if ~(isstruct(G) && isscalar(G))
    error('Quillon:invalidArgument', ...
          'Parameter ''G'' has to be a graph struct as quillon_graph makes it; it is %s.', ...
          quillon_describe(G));
  end
  missing = fields(~isfield(G, fields));
  if ~isempty(missing)
    error('Quillon:invalidArgument', ['Parameter ''G'' has to be a graph struct as ' ...
          'quillon_graph makes it; it has no field ''%s''.'], missing{1});
  end
  nNodes = requireCount(G.nNodes, 'G.nNodes');
  nEdges = requireCount(G.nEdges, 'G.nEdges');
  requireIndex(G.edgeEnds, 'G.edgeEnds', [nEdges 2], 'G.nEdges x 2', 'node', nNodes);
  requireIndex(G.nodeEdgeStart, 'G.nodeEdgeStart', [nNodes + 1, 1], '(G.nNodes + 1) x 1', ...
               'position', 2 * nEdges + 1);
  requireIndex(G.nodeEdgeList, 'G.nodeEdgeList', [2 * nEdges, 1], '(2*G.nEdges) x 1', ...
               'edge', nEdges);
  start = G.nodeEdgeStart;
  if start(1) ~= 1 || start(end) ~= 2 * nEdges + 1 || ~issorted(start)
    error('Quillon:invalidArgument', ['Field ''G.nodeEdgeStart'' has to rise from 1 to ' ...
          '2*G.nEdges + 1 = %d without going back (the start of every node''s edge group).'], ...
          2 * nEdges + 1);
  end
end

function n = requireCount(value, name)
  if ~(isa(value, 'double') && isreal(value) && isscalar(value) && ~issparse(value) && ...
       value >= 0 && value == fix(value) && isfinite(value))
    error('Quillon:invalidArgument', ['Field ''%s'' has to be a whole double scalar, 0 or ' ...
          'more, as quillon_graph makes it; it is %s.'], name, quillon_describe(value));
  end
  n = value;
end

% An int32 array of the given size whose values (node numbers, edge numbers
% or positions) lie in 1..last.
function requireIndex(value, name, dims, dimsText, what, last)
  % size() compared entry by entry: isequal, an m-file, costs more than the
  % rest of the check on a graph of 10^4 nodes.
  if ~(isa(value, 'int32') && ndims(value) == 2 && size(value, 1) == dims(1) && ...
       size(value, 2) == dims(2))
    error('Quillon:invalidArgument', ['Field ''%s'' has to be an int32 matrix of %s = ' ...
          '%d x %d; it is %s.'], name, dimsText, dims(1), dims(2), quillon_describe(value));
  end
  if isempty(value)
    return;
  end
  low = min(value(:));
  high = max(value(:));
  if low < 1 || high > last
    bad = find(value < 1 | value > last, 1);
    error('Quillon:invalidArgument', ['Field ''%s'' has to hold %s numbers from 1 to %d; ' ...
          'entry %d is %d.'], name, what, last, bad, value(bad));
  end
end

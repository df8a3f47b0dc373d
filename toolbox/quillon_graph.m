function G = quillon_graph(varargin)
%quillon_graph  The graph arrays of the Quillon graph functions, from an edge list, an adjacency matrix or a grid.
%
%   G = quillon_graph(edges, nNodes)
%   builds the graph of nNodes nodes whose edge e joins nodes edges(e, 1)
%   and edges(e, 2). edges is nEdges x 2, of any real numeric class (or
%   logical), full or sparse, holding whole node numbers 1..nNodes; the
%   rows keep their order and orientation: edge e of G is row e. An empty
%   edges (0 x 2, or []) gives a graph without edges.
%
%   G = quillon_graph(adjacency)
%   builds the graph of size(adjacency, 1) nodes with an edge between nodes
%   i < j wherever adjacency(i, j) is nonzero (NaN counts as nonzero).
%   adjacency is square, dense or sparse, numeric or logical, with a
%   symmetric pattern of nonzeros and a zero diagonal; its values are not
%   kept. The edges are ordered by their first end, then by their second
%   end, and each edge's first end is the smaller node number.
%
%   G = quillon_graph('grid', nRows, nCols)
%   the 4-neighbour grid of nRows x nCols nodes, numbered column-major as
%   Octave and MATLAB store an nRows x nCols image (node (r, c) is
%   r + nRows*(c-1)): first the vertical edges (r, c)-(r+1, c), column by
%   column, then the horizontal edges (r, c)-(r, c+1), column by column.
%
%   Result: a struct with the fields
%     nNodes         double scalar, the number of nodes
%     nEdges         double scalar, the number of edges
%     edgeEnds       int32, nEdges x 2: the two ends of every edge, 1-based
%     nodeEdgeStart  int32, (nNodes+1) x 1: the edges of node n are
%                    nodeEdgeList(nodeEdgeStart(n) : nodeEdgeStart(n+1)-1)
%     nodeEdgeList   int32, (2*nEdges) x 1: edge numbers grouped by node,
%                    node 1's group first, each edge listed under each of
%                    its two ends, in increasing edge number in every group
%   This is the layout that Quillon_linkCovariates, Quillon_chainDraw and
%   Quillon_condLikCurv take; they only read them, so G serves every later
%   call as it is.
%
%   Rejected, with the identifier Quillon:invalidArgument and a message
%   naming the parameter and the first offending row or entry:
%     node numbers that are not whole numbers in 1..nNodes (out of range,
%     fractional, NaN or infinite), as the graph functions reject them;
%     self-loops: an edge that joins a node to itself;
%     duplicate edges: two rows joining the same two nodes, in either
%     orientation (list every undirected edge once);
%     an adjacency matrix that is not square or whose pattern is not
%     symmetric; nNodes, nRows, nCols that are not whole numbers >= 0.
%   Counts that do not fit the int32 arrays (nNodes + 1 or 2*nEdges + 1
%   above intmax('int32')) raise Quillon:tooLarge, checked before any array
%   is built (for a grid from nRows and nCols alone). The arguments are never
%   changed. The cost is a sort of the 2*nEdges edge ends: about a tenth of
%   a second for 10^6 edges.
%
%   Example:
%     G = quillon_graph([1 2; 2 3], 3);
%     G.nodeEdgeStart'                       % [1 2 4 5]
%     G.nodeEdgeList'                        % [1 1 2 2]
%     H = quillon_graph(sparse([0 1 0; 1 0 1; 0 1 0]));
%     isequal(H.edgeEnds, G.edgeEnds)        % true
%     grid = quillon_graph('grid', 2, 3);    % 6 nodes, 7 edges
%     grid.edgeEnds(1:3, :)                  % [1 2; 3 4; 5 6]
%
%   See also quillon_edgeFeatures, quillon_sample, quillon_pseudoLik.
  if nargin >= 1 && ischar(varargin{1})
    if ~strcmp(varargin{1}, 'grid') || nargin ~= 3
      error('Quillon:invalidArgument', ...
            'The text form is quillon_graph(''grid'', nRows, nCols).');
    end
    nRows = wholeCount(varargin{2}, 'nRows');
    nCols = wholeCount(varargin{3}, 'nCols');
    % The counts first: a grid too large for the int32 arrays fails before
    % any of its arrays exists.
    grid = 'Parameters ''nRows'' and ''nCols'' are';
    requireCounts(nRows * nCols, gridEdgeCount(nRows, nCols), grid, grid);
    G = fromEdges(gridEdges(nRows, nCols), nRows * nCols, false);
  elseif nargin == 1
    [edges, nNodes] = adjacencyEdges(varargin{1});
    G = fromEdges(edges, nNodes, false);
  elseif nargin == 2
    nNodes = wholeCount(varargin{2}, 'nNodes');
    if isnumeric(varargin{1}) || islogical(varargin{1})
      requireCounts(nNodes, size(varargin{1}, 1), 'Parameter ''nNodes'' is', ...
                    'Parameter ''edges'' is');
    end
    G = fromEdges(edgeList(varargin{1}, nNodes), nNodes, true);
  else
    error('Quillon:invalidArgument', ['The call forms are quillon_graph(edges, nNodes), ' ...
          'quillon_graph(adjacency) and quillon_graph(''grid'', nRows, nCols).']);
  end
end

function G = fromEdges(edges, nNodes, check)
  % edges: nEdges x 2 doubles, whole numbers in 1..nNodes (checked when check).
  nEdges = size(edges, 1);
  requireCounts(nNodes, nEdges, 'Parameter ''nNodes'' is', 'Parameter ''edges'' is');
  if check
    requireSimple(edges, nNodes);
  end
  % Both ends of edge e sit at positions 2e-1 and 2e of owner, so a stable
  % sort by node keeps every group in increasing edge number.
  owner = reshape(edges.', [], 1);
  [sortedOwner, order] = sort(owner);
  counts = accumarray(sortedOwner, 1, [nNodes 1]);
  G = struct('nNodes', nNodes, 'nEdges', nEdges, ...
             'edgeEnds', int32(reshape(edges, nEdges, 2)), ...
             'nodeEdgeStart', int32(cumsum([1; counts])), ...
             'nodeEdgeList', int32(ceil(order / 2)));
end

function edges = edgeList(edges, nNodes)
  if ~((isnumeric(edges) || islogical(edges)) && isreal(edges) && ...
       (isempty(edges) || (ndims(edges) == 2 && size(edges, 2) == 2)))
    error('Quillon:invalidArgument', ...
          'Parameter ''edges'' has to be a real numeric matrix with 2 columns (nEdges x 2).');
  end
  edges = reshape(double(full(edges)), [], 2);
  valid = edges >= 1 & edges <= nNodes & edges == fix(edges);
  if ~all(valid(:))
    [row, side] = find(~valid, 1);
    error('Quillon:invalidArgument', ['Parameter ''edges'' has to hold node numbers from 1 ' ...
          'to the number of nodes (%d): edges(%d, %d) is %g.'], nNodes, row, side, edges(row, side));
  end
end

function requireSimple(edges, nNodes)
  % No self-loops, and no two rows for one pair of nodes in either orientation.
  loop = find(edges(:, 1) == edges(:, 2), 1);
  if ~isempty(loop)
    error('Quillon:invalidArgument', ['Parameter ''edges'' has to join two different nodes ' ...
          'in every row: row %d joins node %d to itself.'], loop, edges(loop, 1));
  end
  if size(edges, 1) < 2
    return;
  end
  % One exact key per unordered pair (uint64 holds nNodes^2 for any int32 count).
  key = uint64(min(edges, [], 2) - 1) * uint64(nNodes) + uint64(max(edges, [], 2) - 1);
  [sortedKey, order] = sort(key);
  same = find(sortedKey(2:end) == sortedKey(1:end - 1), 1);
  if ~isempty(same)
    pair = sort(order(same:same + 1));
    error('Quillon:invalidArgument', ['Parameter ''edges'' has to list every edge once: ' ...
          'rows %d and %d both join nodes %d and %d.'], pair(1), pair(2), ...
          min(edges(pair(1), :)), max(edges(pair(1), :)));
  end
end

function [edges, nNodes] = adjacencyEdges(adjacency)
  if ~((isnumeric(adjacency) || islogical(adjacency)) && ndims(adjacency) == 2 && ...
       size(adjacency, 1) == size(adjacency, 2))
    error('Quillon:invalidArgument', ['Parameter ''adjacency'' has to be a square numeric ' ...
          'or logical matrix (nNodes x nNodes).']);
  end
  nNodes = size(adjacency, 1);
  [i, j] = find(adjacency);
  loop = find(i == j, 1);
  if ~isempty(loop)
    error('Quillon:invalidArgument', ['Parameter ''adjacency'' has to have a zero diagonal ' ...
          '(no self-loops): adjacency(%d, %d) is nonzero.'], i(loop), i(loop));
  end
  % The pattern is symmetric exactly when the pairs above the diagonal, seen
  % from either side, are the same set.
  upper = i < j;
  above = sortrows([i(upper) j(upper)]);
  below = sortrows([j(~upper) i(~upper)]);
  if ~isequal(above, below)
    [~, k] = setxor(above, below, 'rows');
    pair = [above; below];
    pair = sortrows(pair(k, :));
    error('Quillon:invalidArgument', ['Parameter ''adjacency'' has to be symmetric: of ' ...
          'adjacency(%d, %d) and adjacency(%d, %d), one is zero and the other is not.'], ...
          pair(1, 1), pair(1, 2), pair(1, 2), pair(1, 1));
  end
  edges = reshape(above, [], 2);
end

% Counts that the int32 arrays can index: nNodes + 1 and 2*nEdges + 1 at
% most intmax('int32'). The subjects name the arguments that set the counts.
function requireCounts(nNodes, nEdges, nodesSubject, edgesSubject)
  limit = double(intmax('int32'));
  if nNodes + 1 > limit
    error('Quillon:tooLarge', ['%s too large: the counts must fit 32 bits (nNodes + 1 ' ...
          'at most %d; it is %.0f).'], nodesSubject, limit, nNodes + 1);
  end
  if 2 * nEdges + 1 > limit
    error('Quillon:tooLarge', ['%s too large: the counts must fit 32 bits (2*nEdges + 1 ' ...
          'at most %d; it is %.0f).'], edgesSubject, limit, 2 * nEdges + 1);
  end
end

function n = gridEdgeCount(nRows, nCols)
  n = max(nRows - 1, 0) * nCols + nRows * max(nCols - 1, 0);
end

function edges = gridEdges(nRows, nCols)
  id = reshape(1:nRows * nCols, nRows, nCols);
  down = [reshape(id(1:end - 1, :), [], 1), reshape(id(2:end, :), [], 1)];
  right = [reshape(id(:, 1:end - 1), [], 1), reshape(id(:, 2:end), [], 1)];
  edges = [down; right];
end

function n = wholeCount(value, name)
  if ~((isnumeric(value) || islogical(value)) && isreal(value) && isscalar(value) && ...
       value >= 0 && value == fix(value) && isfinite(value))
    error('Quillon:invalidArgument', ...
          'Parameter ''%s'' has to be a real whole-number scalar, 0 or more.', name);
  end
  n = double(value);
end

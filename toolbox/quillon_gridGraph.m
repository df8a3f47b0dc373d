function [edgeEnds, nodeEdgeStart, nodeEdgeList] = quillon_gridGraph(nRows, nCols)
%quillon_gridGraph  Graph arrays of a 4-neighbour grid, nodes numbered as image pixels.
%
%   [edgeEnds, nodeEdgeStart, nodeEdgeList] = quillon_gridGraph(nRows, nCols)
%   numbers the nodes column-major, as Octave stores an nRows x nCols image,
%   and lists the vertical edges (each pixel to the one below) before the
%   horizontal ones (each to the one on its right). edgeEnds is int32
%   nEdges x 2; nodeEdgeStart (nNodes+1 entries) and nodeEdgeList (2*nEdges
%   entries, edges in increasing order within each node) index each node's
%   edges, all 1-based, as the graphical functions take them.
%
%   Example:
%     [edgeEnds, nodeEdgeStart, nodeEdgeList] = quillon_gridGraph(2, 2)
%     % edgeEnds = [1 2; 3 4; 1 3; 2 4]
%
%   See also Quillon_chainDraw, Quillon_condLikCurv.
  id = reshape(1:nRows * nCols, nRows, nCols);
  edgeEnds = int32([reshape(id(1:end-1, :), [], 1), reshape(id(2:end, :), [], 1);
                    reshape(id(:, 1:end-1), [], 1), reshape(id(:, 2:end), [], 1)]);
  nNodes = nRows * nCols;
  nEdges = rows(edgeEnds);
  owner = [edgeEnds(:, 1); edgeEnds(:, 2)];
  edge = int32([1:nEdges, 1:nEdges]');
  [owner, order] = sort(owner);
  nodeEdgeList = edge(order);
  counts = accumarray(double(owner), 1, [nNodes, 1]);
  nodeEdgeStart = int32(cumsum([1; counts]));
end

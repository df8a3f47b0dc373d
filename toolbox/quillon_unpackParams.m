function [nodeParams, edgeParams] = quillon_unpackParams(G, theta, nNodeFeatures, nEdgeFeatures, tied)
%quillon_unpackParams  The node and edge parameters held by one parameter vector of the pseudo-likelihood model.
%
%   [nodeParams, edgeParams] = quillon_unpackParams(G, theta, nNodeFeatures, nEdgeFeatures, tied)
%   splits theta = [nodeParams(:); edgeParams(:)] (see quillon_packParams):
%     tied true:   nodeParams nNodeFeatures x 1, edgeParams nEdgeFeatures x 1;
%     tied false:  nodeParams nNodeFeatures x G.nNodes,
%                  edgeParams nEdgeFeatures x G.nEdges.
%   nNodeFeatures is size(nodeFeatures, 2) and nEdgeFeatures
%   size(edgeFeatures, 2) of the data the parameters belong to. tied may be
%   omitted: true.
%
%   Errors (identifier Quillon:invalidArgument): G not a graph struct;
%   counts that are not whole numbers >= 0; tied other than true or false; theta
%   not a real double vector of nNodeParams + nEdgeParams values.
%
%   Example:
%     G = quillon_graph([1 2; 2 3], 3);
%     [w, v] = quillon_unpackParams(G, (1:5)', 2, 3, true);
%     w'                                                  % [1 2]
%     v'                                                  % [3 4 5]
%     [W, V] = quillon_unpackParams(G, (1:12)', 2, 3, false);
%     size(W)                                             % [2 3]
%     V(:, 2)'                                            % [10 11 12]
%
%   See also quillon_packParams, quillon_pseudoLik.
  if nargin < 5
    tied = true;
  end
  quillon_requireGraph(G);
  [nNodeParams, nEdgeParams, tied] = quillon_paramCounts(G, nNodeFeatures, nEdgeFeatures, tied);
  if ~(isa(theta, 'double') && isreal(theta) && numel(theta) == nNodeParams + nEdgeParams && ...
       (isvector(theta) || isempty(theta)))
    error('Quillon:invalidArgument', ['Parameter ''theta'' has to be a real double vector of ' ...
          'nNodeParams + nEdgeParams = %d values.'], nNodeParams + nEdgeParams);
  end
  if tied
    nodeParams = reshape(theta(1:nNodeParams), nNodeFeatures, 1);
    edgeParams = reshape(theta(nNodeParams + 1:end), nEdgeFeatures, 1);
  else
    nodeParams = reshape(theta(1:nNodeParams), nNodeFeatures, G.nNodes);
    edgeParams = reshape(theta(nNodeParams + 1:end), nEdgeFeatures, G.nEdges);
  end
end

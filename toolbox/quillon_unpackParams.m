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
%   Errors (identifier Quillon:invalidArgument): G not a graph struct as
%   quillon_graph makes it (the message names the field); counts that are not
%   whole numbers >= 0 (logical true is not a count); tied other than true or
%   false; theta not a real full double vector of nNodeParams + nEdgeParams
%   values.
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
  [nodeParams, edgeParams] = quillon_splitParams(G, theta, nNodeFeatures, nEdgeFeatures, tied);
end

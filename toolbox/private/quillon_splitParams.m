function [nodeParams, edgeParams] = quillon_splitParams(G, theta, nNodeFeatures, nEdgeFeatures, tied)
%quillon_splitParams  quillon_unpackParams for a graph struct that has passed its check.
  [nNodeParams, nEdgeParams, tied] = quillon_paramCounts(G, nNodeFeatures, nEdgeFeatures, tied);
  if ~(isa(theta, 'double') && isreal(theta) && ~issparse(theta) && ...
       numel(theta) == nNodeParams + nEdgeParams && (isvector(theta) || isempty(theta)))
    error('Quillon:invalidArgument', ['Parameter ''theta'' has to be a real full double ' ...
          'vector of nNodeParams + nEdgeParams = %d values; it is %s.'], ...
          nNodeParams + nEdgeParams, quillon_describe(theta));
  end
  nNodeFeatures = double(nNodeFeatures);
  nEdgeFeatures = double(nEdgeFeatures);
  if tied
    nodeParams = reshape(theta(1:nNodeParams), nNodeFeatures, 1);
    edgeParams = reshape(theta(nNodeParams + 1:end), nEdgeFeatures, 1);
  else
    nodeParams = reshape(theta(1:nNodeParams), nNodeFeatures, G.nNodes);
    edgeParams = reshape(theta(nNodeParams + 1:end), nEdgeFeatures, G.nEdges);
  end
end

function [nodePot, edgePot] = quillon_modelPotentials(G, theta, nodeFeatures, edgeFeatures, tied)
%quillon_modelPotentials  quillon_potentials on a graph and features that have passed their checks.
%   G, nodeFeatures and edgeFeatures come from quillon_requireFeatures;
%   theta and tied are checked here.
  [nodeParams, edgeParams] = quillon_splitParams(G, theta, size(nodeFeatures, 2), ...
                                                 size(edgeFeatures, 2), tied);
  [nInstances, ~, nNodes] = size(nodeFeatures);
  nEdges = size(edgeFeatures, 3);
  nodeLog = logPotentials(nodeFeatures, nodeParams);
  edgeLog = logPotentials(edgeFeatures, edgeParams);
  nodePot = ones(nNodes, 2, nInstances);
  nodePot(:, 1, :) = reshape(exp(nodeLog).', nNodes, 1, nInstances);
  same = reshape(exp(edgeLog).', 1, 1, nEdges, nInstances);
  edgePot = ones(2, 2, nEdges, nInstances);
  edgePot(1, 1, :, :) = same;
  edgePot(2, 2, :, :) = same;
end

function logPot = logPotentials(features, params)
  % features nInstances x nFeatures x nItems, params nFeatures x 1 (tied:
  % broadcast over the items) or nFeatures x nItems: nInstances x nItems.
  [nInstances, nFeatures, nItems] = size(features);
  if nFeatures == 0
    logPot = zeros(nInstances, nItems);
  else
    weights = reshape(params, 1, nFeatures, []);
    logPot = reshape(sum(features .* weights, 2), nInstances, nItems);
  end
end

function [nodePot, edgePot] = quillon_logLinearPot(nodeWeights, edgeWeights, nodeFeatures, edgeFeatures)
%quillon_logLinearPot  Node and edge potentials of the log-linear two-state model.
%
%   [nodePot, edgePot] = quillon_logLinearPot(nodeWeights, edgeWeights, ...
%                                             nodeFeatures, edgeFeatures)
%   builds the potentials whose gradient and curvature Quillon_condLikCurv
%   returns: node weights act on state 1, edge weights on equal end states,
%     nodePot(n, 1, i)    = exp(nodeFeatures(i, :, n) * w(:, n)),  nodePot(n, 2, i) = 1
%     edgePot(s, s, e, i) = exp(edgeFeatures(i, :, e) * v(:, e)),  1 for unequal states.
%   Tied weights are one vector: nodeWeights has nNodeFeatures entries and
%   edgeWeights nEdgeFeatures. Untied weights are nNodeFeatures x nNodes and
%   nEdgeFeatures x nEdges (one column per node, per edge), the layout of the
%   gradients of Quillon_condLikCurv with tied = 0.
%
%   nodeFeatures is nInstances x nNodeFeatures x nNodes, edgeFeatures
%   nInstances x nEdgeFeatures x nEdges. nodePot is nNodes x 2 x nInstances,
%   edgePot 2 x 2 x nEdges x nInstances.
%
%   See also Quillon_condLikCurv, quillon_parStage.
  [nInstances, nNodeFeatures, nNodes] = size(nodeFeatures);
  [~, nEdgeFeatures, nEdges] = size(edgeFeatures);
  nodeLog = featureProducts(nodeFeatures, nodeWeights, nInstances, nNodeFeatures, nNodes);
  edgeLog = featureProducts(edgeFeatures, edgeWeights, nInstances, nEdgeFeatures, nEdges);
  nodePot = ones(nNodes, 2, nInstances);
  nodePot(:, 1, :) = reshape(exp(nodeLog).', nNodes, 1, nInstances);
  same = reshape(exp(edgeLog).', 1, 1, nEdges, nInstances);
  edgePot = ones(2, 2, nEdges, nInstances);
  edgePot(1, 1, :, :) = same;
  edgePot(2, 2, :, :) = same;
end

% nInstances x nItems matrix of features(i, :, item) * weights(:, item); one
% weight column shared by all items when weights is a vector.
function products = featureProducts(features, weights, nInstances, nFeatures, nItems)
  if numel(weights) == nFeatures
    weights = reshape(weights, 1, nFeatures);
  elseif numel(weights) == nFeatures * nItems
    weights = reshape(weights, 1, nFeatures, nItems);
  else
    error('Quillon:invalidArgument', ...
          'quillon_logLinearPot: weights have to be %d (tied) or %d x %d (untied) values.', ...
          nFeatures, nFeatures, nItems);
  end
  products = reshape(sum(features .* weights, 2), nInstances, nItems);
end

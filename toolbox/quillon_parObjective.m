function [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] = ...
    quillon_parObjective(stage, nodeWeights, edgeWeights)
%quillon_parObjective  Pseudo-likelihood of staged shards at given weights, on the workers.
%
%   [objective, nodeGrad, edgeGrad] = quillon_parObjective(stage, nodeWeights, edgeWeights)
%   [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] = ...
%   evaluates the negative log pseudo-likelihood of the log-linear model
%   (quillon_logLinearPot) on the shards staged by quillon_parStage: every
%   worker builds its shard's potentials at the weights and calls
%   Quillon_condLikCurv on them, and the shards' results are summed in shard
%   order, as quillon_parPseudoLik does. Only the weights go out and only the
%   sums come back. The curvature is computed only when asked for (four or
%   more results).
%
%   Weights: tied, nNodeFeatures and nEdgeFeatures values; untied,
%   nNodeFeatures x nNodes and nEdgeFeatures x nEdges (or as many values in
%   any shape). Results: the objective, the gradients as column vectors of
%   nNodeParams and nEdgeParams entries, the curvature blocks nNodeParams x
%   nNodeParams, nEdgeParams x nEdgeParams and nEdgeParams x nNodeParams.
%   The results equal those of one Quillon_condLikCurv call on all instances
%   with zero accumulators within rounding, and its bits with one shard.
%
%   Errors: Quillon:invalidArgument for weights of the wrong size,
%   Quillon:parallelFailed when the engine cannot finish the run or a shard
%   is no longer staged.
%
%   See also quillon_parStage, quillon_parUnstage, quillon_parPseudoLik.
  if nargin ~= 3
    error('Quillon:invalidArgument', 'quillon_parObjective: stage, nodeWeights and edgeWeights.');
  end
  if ~(isstruct(stage) && isfield(stage, 'token'))
    error('Quillon:invalidArgument', 'quillon_parObjective: stage has to come from quillon_parStage.');
  end
  if ~isa(nodeWeights, 'double') || numel(nodeWeights) ~= stage.nNodeParams || ...
      ~isa(edgeWeights, 'double') || numel(edgeWeights) ~= stage.nEdgeParams
    error('Quillon:invalidArgument', ...
          'quillon_parObjective: the weights have to be %d node and %d edge values (double).', ...
          stage.nNodeParams, stage.nEdgeParams);
  end
  curvature = nargout > 3;
  jobs = cell(numel(stage.sizes), 1);
  for k = 1:numel(jobs)
    jobs{k} = struct('kind', 'staged', 'token', stage.token, 'index', k, ...
                     'nodeWeights', nodeWeights, 'edgeWeights', edgeWeights, ...
                     'nNodeParams', stage.nNodeParams, 'nEdgeParams', stage.nEdgeParams, ...
                     'curvature', curvature);
  end
  total = quillon_sumInOrder(quillon_parRun(stage.pool, jobs, 'quillon_parObjective'));
  [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] = total{:};
end

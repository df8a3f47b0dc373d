function stage = quillon_parStage(pool, nodeFeatures, edgeFeatures, labels, edgeEnds, ...
                                  nodeEdgeStart, nodeEdgeList, tied, layout)
%quillon_parStage  Puts a data set's instance shards on the workers once, for a parallel fit.
%
%   stage = quillon_parStage(pool, nodeFeatures, edgeFeatures, labels, ...
%                            edgeEnds, nodeEdgeStart, nodeEdgeList, tied)
%   stage = quillon_parStage(..., layout)
%   splits the labelled instances into contiguous shards (layout as in
%   quillon_shardSizes; default one shard per worker of pool) and writes
%   them once to a staging folder in the temporary folder of every machine
%   of pool: this one for pool 0 or N local workers, every server of a
%   pconnect connection (each server gets every shard, so that any of its
%   processes can take any shard). quillon_parObjective then ships only the
%   weights; each worker process reads a shard the first time it gets it and
%   keeps it for the calls that follow.
%
%   The arguments are those of Quillon_condLikCurv (nodeFeatures
%   nInstances x nNodeFeatures x nNodes, edgeFeatures, int32 labels 1 or 2,
%   the 1-based graph arrays, tied); none is changed. stage is a struct
%   (pool, token, sizes, counts) for quillon_parObjective; release the
%   folders with quillon_parUnstage when the fit is done.
%
%   Errors: those of Quillon_condLikCurv for the arguments, of the layout,
%   and Quillon:parallelFailed when a server cannot be reached.
%
%   Example:
%     pkg load parallel
%     stage = quillon_parStage(8, X, Z, labels, edgeEnds, nodeEdgeStart, nodeEdgeList, 1);
%     [f, g] = quillon_parObjective(stage, w, v);
%     quillon_parUnstage(stage);
%
%   See also quillon_parObjective, quillon_parUnstage, quillon_parPseudoLik.
  if nargin ~= 8 && nargin ~= 9
    error('Quillon:invalidArgument', ...
          'quillon_parStage: pool, the seven data arguments and an optional layout.');
  end
  checkData(nodeFeatures, edgeFeatures, labels, edgeEnds, nodeEdgeStart, nodeEdgeList, tied);
  [nInstances, nNodeFeatures, nNodes] = size(nodeFeatures);
  nEdgeFeatures = size(edgeFeatures, 2);
  nEdges = rows(edgeEnds);
  if nargin < 9
    layout = quillon_poolSize(pool);
  end
  sizes = quillon_shardSizes(nInstances, layout);
  last = cumsum(sizes);
  first = last - sizes + 1;
  shards = cell(numel(sizes), 1);
  for k = 1:numel(sizes)
    inst = first(k):last(k);
    shards{k} = struct('index', k, 'nodeFeatures', nodeFeatures(inst, :, :), ...
                       'edgeFeatures', edgeFeatures(inst, :, :), 'labels', labels(inst, :), ...
                       'edgeEnds', edgeEnds, 'nodeEdgeStart', nodeEdgeStart, ...
                       'nodeEdgeList', nodeEdgeList, 'tied', tied);
  end
  if fix(double(tied)) ~= 0
    nNodeParams = nNodeFeatures;
    nEdgeParams = nEdgeFeatures;
  else
    nNodeParams = nNodeFeatures * nNodes;
    nEdgeParams = nEdgeFeatures * nEdges;
  end
  token = stageToken();
  quillon_parRun(pool, {struct('kind', 'store', 'token', token, 'shards', {shards})}, ...
                 'quillon_parStage', 'everyMachine');
  stage = struct('pool', pool, 'token', token, 'sizes', sizes, ...
                 'nNodeParams', nNodeParams, 'nEdgeParams', nEdgeParams);
end

% The extension's own checks on no instance, and the labels' values (which
% no instance-free call reads).
function checkData(nodeFeatures, edgeFeatures, labels, edgeEnds, nodeEdgeStart, nodeEdgeList, tied)
  nNodes = size(nodeFeatures, 3);
  nEdges = rows(edgeEnds);
  if ~isa(labels, 'int32') || size(labels, 1) ~= size(nodeFeatures, 1) || ...
      any(labels(:) ~= 1 & labels(:) ~= 2)
    error('Quillon:invalidArgument', ...
          'quillon_parStage: Parameter ''labels'' has to be int32 nInstances x nNodes with values 1 or 2.');
  end
  nodeParams = size(nodeFeatures, 2) * nNodes;
  edgeParams = size(edgeFeatures, 2) * nEdges;
  terms = cell(1, 2);
  [terms{:}] = Quillon_condLikCurv(zeros(nodeParams, 1), zeros(edgeParams, 1), [], [], ...
      nodeFeatures([], :, :), edgeFeatures([], :, :), labels([], :), ones(nNodes, 2, 0), ...
      ones(2, 2, nEdges, 0), edgeEnds, nodeEdgeStart, nodeEdgeList, tied, [], [], []);
end

% A name for this staging's folders that no other staging of this or
% another client process shares.
function token = stageToken()
  persistent count
  if isempty(count)
    count = 0;
  end
  count = count + 1;
  token = sprintf('%s-%d-%d-%d', gethostname(), getpid(), round(mod(now() * 864e5, 1e9)), count);
end

function stage = quillon_parStage(pool, G, nodeFeatures, edgeFeatures, labels, tied, layout)
%quillon_parStage  Puts a data set's instance shards on the workers once, for a parallel fit.
%
%   stage = quillon_parStage(pool, G, nodeFeatures, edgeFeatures, labels, tied)
%   stage = quillon_parStage(..., layout)
%   splits the labelled instances into contiguous shards (layout as in
%   quillon_shardSizes; default one shard per worker of pool) and writes
%   them once to a staging folder in the temporary folder of every machine
%   of pool: this one for pool 0 or N local workers, every server of a
%   pconnect connection (each server gets every shard, so that any of its
%   processes can take any shard). quillon_parObjective then ships only the
%   parameters; each worker process reads a shard the first time it gets it
%   and keeps it for the calls that follow.
%
%   The arguments are those of quillon_pseudoLik: a graph struct from
%   quillon_graph, nodeFeatures nInstances x nNodeFeatures x G.nNodes,
%   edgeFeatures (or [] for quillon_edgeFeatures), labels 1 or 2, tied. None
%   is changed. stage is a struct (pool, token, sizes, parameter count) for
%   quillon_parObjective; remove the folders with quillon_parUnstage when the
%   fit is done.
%
%   Errors (Quillon:invalidArgument): those of quillon_pseudoLik for the
%   arguments, of the layout; Quillon:parallelFailed when a server cannot
%   be reached.
%
%   Example:
%     % Pool 0 stages in this process; with pkg load parallel, 8 would use
%     % eight workers and pconnect(...) a cluster.
%     G = quillon_graph([1 2], 2);
%     X = ones(3, 1, 2); Z = ones(3, 1, 1); labels = [1 2; 1 1; 2 2];
%     stage = quillon_parStage(0, G, X, Z, labels, true, 2);
%     stage.sizes                                          % [2 1]
%     theta = [log(2); log(3)];
%     quillon_parObjective(stage, theta) - quillon_pseudoLik(G, theta, X, Z, labels, true)   % 0
%     quillon_parUnstage(stage);
%
%   See also quillon_parObjective, quillon_parUnstage, quillon_pseudoLik,
%   quillon_parPseudoLik.
  if nargin ~= 6 && nargin ~= 7
    error('Quillon:invalidArgument', ...
          'quillon_parStage: pool, G, nodeFeatures, edgeFeatures, labels, tied and an optional layout.');
  end
  quillon_poolKind(pool, 'quillon_parStage');
  [nodeFeatures, edgeFeatures] = quillon_requireFeatures(G, nodeFeatures, edgeFeatures);
  [nNodeParams, nEdgeParams] = quillon_paramCounts(G, size(nodeFeatures, 2), ...
                                                   size(edgeFeatures, 2), tied);
  nParams = nNodeParams + nEdgeParams;
  % The whole data set's checks, at zero parameters on no instance, and the
  % labels' class, size and values here, which no instance-free call sees.
  if ~((isnumeric(labels) || islogical(labels)) && isreal(labels) && ~issparse(labels) && ...
       isequal(size(labels), [size(nodeFeatures, 1), G.nNodes]) && ...
       all(labels(:) == 1 | labels(:) == 2))
    error('Quillon:invalidArgument', ['quillon_parStage: Parameter ''labels'' has to be a ' ...
          'full numeric or logical array of nInstances x G.nNodes = %d x %d with values 1 ' ...
          'or 2; it is %s.'], size(nodeFeatures, 1), G.nNodes, quillon_describe(labels));
  end
  quillon_pseudoLik(G, zeros(nParams, 1), nodeFeatures([], :, :), edgeFeatures([], :, :), ...
                    labels([], :), tied);
  if nargin < 7
    layout = quillon_poolSize(pool, 'quillon_parStage');
  end
  sizes = quillon_shardSizes(size(nodeFeatures, 1), layout);
  last = cumsum(sizes);
  first = last - sizes + 1;
  shards = cell(numel(sizes), 1);
  for k = 1:numel(sizes)
    inst = first(k):last(k);
    shards{k} = struct('index', k, 'G', G, 'nodeFeatures', nodeFeatures(inst, :, :), ...
                       'edgeFeatures', edgeFeatures(inst, :, :), 'labels', labels(inst, :), ...
                       'tied', tied);
  end
  token = stageToken();
  quillon_parRun(pool, {struct('kind', 'store', 'token', token, 'shards', {shards})}, ...
                 'quillon_parStage', 'everyMachine');
  stage = struct('pool', pool, 'token', token, 'sizes', sizes, 'nParams', nParams);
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

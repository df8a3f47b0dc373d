function varargout = quillon_parPseudoLik(pool, varargin)
%quillon_parPseudoLik  Quillon_condLikCurv over instance shards on parallel workers.
%
%   [objective, nodeGrad, edgeGrad, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv] = ...
%       quillon_parPseudoLik(pool, nodeGrad, edgeGrad, unused3, unused4, ...
%           nodeFeatures, edgeFeatures, labels, nodePot, edgePot, edgeEnds, ...
%           nodeEdgeStart, nodeEdgeList, tied, nodeNodeCurv, edgeEdgeCurv, edgeNodeCurv)
%   takes the sixteen arguments of Quillon_condLikCurv after pool, splits the
%   instances into contiguous shards, runs one Quillon_condLikCurv call per
%   shard on the workers of pool, and sums the shards' results in shard
%   order. The results are those of the six-result form of
%   Quillon_condLikCurv: the objective and the passed accumulators plus all
%   instances' terms. No argument changes.
%
%   [...] = quillon_parPseudoLik(pool, ...sixteen arguments..., layout)
%   sets the shards: a shard count, or the sizes of the shards in instance
%   order (see quillon_shardSizes). Default: one shard per worker.
%
%   pool
%     0 or []   the shards one after the other in this process (no package);
%     N         parcellfun's N local worker processes (pkg parallel), which
%               are sent a short load path (the folders of the toolkit, the
%               extensions and the Octave functions they call) instead of
%               the whole one, a few ms per call instead of about 50;
%     conns     netcellfun on the servers of conns = pconnect(hosts, ...).
%
%   Sums. Shard 1 starts from the passed accumulators, the other shards from
%   zeros; the objective and every array are then added shard 1 + shard 2 +
%   ... in that order, whichever worker finishes first. A given layout
%   always gives the same bits; one shard gives the single call's bits. A
%   layout of several shards differs from the single call only by rounding
%   (the instances' terms are grouped differently).
%
%   Cost. Every call ships each shard's features, labels and potentials to
%   its worker and the results back; for a fit that calls it again at new
%   weights, stage the data once with quillon_parStage and call
%   quillon_parObjective instead.
%
%   Errors: a pool that is none of these; those of Quillon_condLikCurv
%   (checked here on the whole call before any shard is sent: the classes
%   and instance counts of the instance arrays first, with their own
%   messages, then the rest by the extension on no instance), of the layout, and Quillon:parallelFailed when
%   the engine cannot finish the run (a server that stopped, a broken
%   connection): the connection is then closed; restart the server, pconnect
%   again and repeat the call.
%
%   Example:
%     % Two instances of the two-node example of Quillon_condLikCurv, in two
%     % shards here (with pkg load parallel, pool 4 runs them on workers):
%     f = quillon_parPseudoLik(0, zeros(1, 2), 0, [], [], ones(2, 1, 2), ones(2, 1), ...
%             int32([1 2; 1 2]), repmat([2 1; 1 1], 1, 1, 2), repmat([3 1; 1 3], 1, 1, 1, 2), ...
%             int32([1 2]), int32([1; 2; 3]), int32([1; 1]), 0, [], [], [], 2)   % log(100)
%
%   See also Quillon_condLikCurv, quillon_shardSizes, quillon_parStage,
%   quillon_parObjective, parcellfun, netcellfun, pconnect.
  if nargin ~= 17 && nargin ~= 18
    error('Quillon:invalidArgument', ...
          'quillon_parPseudoLik: pool, the 16 arguments of Quillon_condLikCurv and an optional layout.');
  end
  if nargout > 6
    error('Quillon:invalidArgument', 'quillon_parPseudoLik: at most six results.');
  end
  quillon_poolKind(pool, 'quillon_parPseudoLik');
  args = varargin(1:16);
  args(3:4) = {[], []};
  wholeCallChecks(args);
  nInstances = size(args{5}, 1);
  if nargin == 18
    layout = varargin{17};
  else
    layout = quillon_poolSize(pool, 'quillon_parPseudoLik');
  end
  sizes = quillon_shardSizes(nInstances, layout);
  jobs = shardJobs(args, sizes);
  terms = quillon_parRun(pool, jobs, 'quillon_parPseudoLik');
  total = quillon_sumInOrder(terms);
  varargout = total(1:max(1, nargout));
end

% The whole call's argument checks, on no instance: the classes and the
% instance counts of the arrays that carry instances here, the rest by the
% extension on a call that computes nothing. Its messages speak of arrays of
% no instance; the note added says so.
function wholeCallChecks(args)
  names = {'nodeFeatures', 'edgeFeatures', 'labels', 'nodePot', 'edgePot'};
  classes = {'double', 'double', 'int32', 'double', 'double'};
  for k = 1:5
    a = args{4 + k};
    if ~(isa(a, classes{k}) && isreal(a) && ~issparse(a))
      error('Quillon:invalidArgument', ['quillon_parPseudoLik: Parameter ''%s'' has to be ' ...
            'a real full %s array, as Quillon_condLikCurv takes it; it is %s.'], ...
            names{k}, classes{k}, quillon_describe(a));
    end
  end
  nInstances = size(args{5}, 1);
  counts = [size(args{6}, 1), size(args{7}, 1), size(args{8}, 3), size(args{9}, 4)];
  wrong = find(counts ~= nInstances, 1);
  if ~isempty(wrong)
    error('Quillon:invalidArgument', ['quillon_parPseudoLik: Parameter ''%s'' has to hold ' ...
          'the %d instances of ''nodeFeatures''; it is %s.'], names{wrong + 1}, nInstances, ...
          quillon_describe(args{5 + wrong}));
  end
  args{5} = args{5}([], :, :);
  args{6} = args{6}([], :, :);
  args{7} = args{7}([], :);
  args{8} = args{8}(:, :, []);
  args{9} = args{9}(:, :, :, []);
  terms = cell(1, 2);
  try
    [terms{:}] = Quillon_condLikCurv(args{:});
  catch err
    error(err.identifier, ['quillon_parPseudoLik: %s (checked on no instance: the sizes ' ...
          'name 0 where the call has %d instances)'], err.message, nInstances);
  end
end

function jobs = shardJobs(args, sizes)
  last = cumsum(sizes);
  first = last - sizes + 1;
  jobs = cell(numel(sizes), 1);
  for k = 1:numel(sizes)
    inst = first(k):last(k);
    shard = args;
    if k > 1
      for a = [1 2 14 15 16]
        shard{a} = zeros(size(args{a}));
      end
    end
    shard{5} = args{5}(inst, :, :);
    shard{6} = args{6}(inst, :, :);
    shard{7} = args{7}(inst, :);
    shard{8} = args{8}(:, :, inst);
    shard{9} = args{9}(:, :, :, inst);
    jobs{k} = struct('kind', 'condLik', 'args', {shard});
  end
end

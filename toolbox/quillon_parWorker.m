function out = quillon_parWorker(job)
%quillon_parWorker  One shard job of the parallel path, on a worker process.
%
%   out = quillon_parWorker(job) is what quillon_parRun runs on every
%   worker; it is not meant to be called directly. job.kind selects
%     'condLik'  Quillon_condLikCurv with six results on job.args;
%     'store'    writes staged shards to this machine's staging folder;
%     'staged'   quillon_pseudoLik of a staged shard at given parameters;
%     'drop'     removes this machine's staging folder of a staging;
%     'chains'   seeded Gibbs chains, as quillon_sample draws them;
%     'quiet'    turns off this process's warning about a short load path
%                and gives its process id (quillon_parLocal).
%   out.ok is false when the job failed, with out.message and
%   out.identifier; otherwise out.value holds the job's result. The
%   worker never raises, so that the engine always brings every result back.
%
%   Example:
%     out = quillon_parWorker(struct('kind', 'chains?'));
%     out.ok                                                 % false
%
%   See also quillon_parRun.
  try
    switch job.kind
      case 'condLik'
        value = condLikTerms(job.args);
      case 'store'
        value = storeShards(job.token, job.shards);
      case 'staged'
        value = stagedTerms(job);
      case 'drop'
        value = dropStage(job.token);
      case 'chains'
        value = chains(job);
      case 'quiet'
        % The short load path of quillon_parLocal lacks folders Octave
        % started with, which it would warn about on every job.
        warning('off', 'Octave:remove-init-dir');
        value = getpid();
      otherwise
        error('Quillon:invalidArgument', 'quillon_parWorker: unknown job kind ''%s''.', job.kind);
    end
    out = struct('ok', true, 'value', {value});
  catch err
    identifier = err.identifier;
    if isempty(identifier)
      identifier = 'Quillon:workerFailed';
    end
    out = struct('ok', false, 'message', err.message, 'identifier', identifier);
  end
end

% The six results of one call on a shard; no argument is changed.
function terms = condLikTerms(args)
  terms = cell(1, 6);
  [terms{:}] = Quillon_condLikCurv(args{:});
end

function dir = stageDir(token)
  dir = fullfile(tempdir(), sprintf('quillon-stage-%s-%s', token, gethostname()));
end

function count = storeShards(token, shards)
  dir = stageDir(token);
  if ~exist(dir, 'dir')
    mkdir(dir);
  end
  for k = 1:numel(shards)
    shard = shards{k};
    save('-binary', fullfile(dir, sprintf('shard%d.bin', shard.index)), 'shard');
  end
  count = numel(shards);
end

function removed = dropStage(token)
  dir = stageDir(token);
  removed = exist(dir, 'dir') == 7;
  if removed
    confirm_recursive_rmdir(false, 'local');
    rmdir(dir, 's');
  end
  shardCache('drop', token);
end

% Staged shards read once per worker process and kept for later jobs of the
% same staging; a new staging replaces the cached ones.
function shard = shardCache(action, token, index)
  persistent cachedToken cached
  if isempty(cached)
    cached = {};
    cachedToken = '';
  end
  shard = [];
  if strcmp(action, 'drop')
    if strcmp(cachedToken, token)
      cached = {};
      cachedToken = '';
    end
    return;
  end
  if ~strcmp(cachedToken, token)
    cached = {};
    cachedToken = token;
  end
  if index <= numel(cached) && ~isempty(cached{index})
    shard = cached{index};
    return;
  end
  file = fullfile(stageDir(token), sprintf('shard%d.bin', index));
  if ~exist(file, 'file')
    error('Quillon:parallelFailed', ...
          'quillon_parObjective: shard %d of this staging is not on this machine (released, or staged on other servers).', index);
  end
  loaded = load(file);
  shard = loaded.shard;
  cached{index} = shard;
end

function terms = stagedTerms(job)
  s = shardCache('get', job.token, job.index);
  terms = cell(1, job.nResults);
  nThreads = 0;
  if isfield(job, 'nThreads')
    nThreads = job.nThreads;
  end
  [terms{:}] = quillon_pseudoLik(s.G, job.theta, s.nodeFeatures, s.edgeFeatures, s.labels, s.tied, ...
                                 nThreads);
end

% Each chain seeded with its own seed, so that a chain's draws do not
% depend on the worker that runs it nor on the chains run before it there.
function samples = chains(job)
  samples = quillon_drawChains(job.G, job.nodePot, job.edgePot, job.nSweeps, job.nStates, ...
                               numel(job.seeds), job.seeds);
end

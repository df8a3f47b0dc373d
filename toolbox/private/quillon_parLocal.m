function outputs = quillon_parLocal(nWorkers, jobs)
%quillon_parLocal  quillon_parWorker on every job, on parcellfun's local workers, with a short load path.
%
%   outputs = quillon_parLocal(nWorkers, jobs) returns what parcellfun(
%   nWorkers, @quillon_parWorker, jobs, 'UniformOutput', false) returns, on
%   the same worker processes (parcellfun's, kept between calls).
%
%   Why: parcellfun hands every call the client's whole load path and
%   working folder, and every worker sets them again before its first job;
%   with Octave's fifty folders that is about 45 ms a call, half of a
%   staged 8-worker call of the pseudo-likelihood. This function speaks
%   parcellfun's own protocol (the package's __parcellfun_*__ functions, as
%   its parcellfun.m does) with the path a worker needs: the folders, in
%   the client's order, that hold the toolkit, the extensions, the few
%   Octave folders the worker's code calls into and the package itself
%   (quillon_workerPath below); setting it costs a few milliseconds.
%
%   A short path makes Octave warn (Octave:remove-init-dir) in the worker
%   each time it is set; every worker process is therefore first given a
%   job through parcellfun itself that turns that warning off, once per
%   process (a new process is noticed by its process id). A process that
%   the caller's own parcellfun starts after such a run begins with the
%   short path of the last job, and warns once (resetting the job after
%   every run would cost the workers the whole path again).
%
%   Fallbacks: without the package's protocol functions (another package
%   version), or after a worker missed a function on the short path
%   (Octave:undefined-function), the run goes through parcellfun with the
%   whole path, the latter for the rest of the session and with a warning
%   (Quillon:workerPath) that names the function.
%
%   Private: quillon_parRun's way to local workers.
  persistent wholePath shortJobSet
  if isempty(shortJobSet)
    shortJobSet = false;
  end
  if isempty(wholePath)
    wholePath = ~all(cellfun(@(f) exist(f) > 0, {'__parcellfun_initialize_job__', ...
        '__parcellfun_send_next_args__', '__parcellfun_get_next_result__', ...
        '__parcellfun_set_nproc_used__'}));
  end
  if ~wholePath
    nUsed = quietWorkers(min(nWorkers, numel(jobs)), shortJobSet);
    shortJobSet = true;
    outputs = shortPathRun(nUsed, jobs);
    missed = missedFunction(outputs);
    if isempty(missed)
      return;
    end
    warning('Quillon:workerPath', ['A local worker missed a function on the short load ' ...
            'path (%s); the parallel functions send the whole path from now on.'], missed);
    wholePath = true;
  end
  outputs = parcellfun(nWorkers, @quillon_parWorker, jobs, 'UniformOutput', false, ...
                       'VerboseLevel', 0);
end

% parcellfun's loop for one result per job, no error handler, no chunks:
% the jobs go to idle workers in order and each result to its job's place.
function outputs = shortPathRun(nUsed, jobs)
  [folder, workerPath] = quillon_workerPath();
  try
    __parcellfun_initialize_job__(@quillon_parWorker, folder, workerPath, 1);
  catch
    % As parcellfun does: workers in a bad state are restarted once (and
    % made quiet again).
    parcellfun_set_nproc(0);
    nUsed = quietWorkers(nUsed, true);
    __parcellfun_initialize_job__(@quillon_parWorker, folder, workerPath, 1);
  end
  nJobs = numel(jobs);
  outputs = cell(nJobs, 1);
  sent = 0;
  for done = 1:nJobs
    while sent < nJobs && __parcellfun_send_next_args__(sent + 1, jobs(sent + 1))
      sent = sent + 1;
    end
    [index, result] = __parcellfun_get_next_result__();
    outputs(index) = result;
  end
end

% nUsed workers in use, each of which has turned the short path's warning
% off. The ids of the quiet processes are kept; a process that is gone or
% a count that grew means new processes, and every worker then gets the
% quieting job through parcellfun, which hands its first nUsed jobs to the
% nUsed idle workers, one each. A new process begins with the job set
% last, before any job of it runs: after a short-path run (shortJobSet)
% the whole path is made that job first, for no worker (a millisecond;
% the new processes then start one after the other, about 0.25 s each,
% where they otherwise start together).
function nUsed = quietWorkers(nWanted, shortJobSet)
  persistent quietIds
  nUsed = min(nWanted, nproc());
  alive = arrayfun(@(id) kill(id, 0) == 0, quietIds);
  if numel(quietIds) >= nUsed && all(alive)
    nUsed = __parcellfun_set_nproc_used__(nUsed);
    return;
  end
  if shortJobSet
    __parcellfun_set_nproc_used__(0);
    __parcellfun_initialize_job__(@quillon_parWorker, pwd(), path(), 1);
  end
  job = struct('kind', 'quiet');
  outputs = parcellfun(nUsed, @quillon_parWorker, repmat({job}, nUsed, 1), ...
                       'UniformOutput', false, 'VerboseLevel', 0);
  ids = cellfun(@(out) out.value, outputs);
  quietIds = unique([quietIds(alive), ids(:)']);
end

% The message of the first job that failed for want of a function, or ''.
function missed = missedFunction(outputs)
  missed = '';
  for k = 1:numel(outputs)
    if ~outputs{k}.ok && strcmp(outputs{k}.identifier, 'Octave:undefined-function')
      missed = outputs{k}.message;
      return;
    end
  end
end

% The working folder and load path of a worker: the folders, in the
% client's path order, of the functions a worker runs or calls into. The
% working folder is the toolkit's own (nothing a worker does depends on
% it, and a small folder is cheap to enter). Kept for the client path it
% was made from.
function [folder, workerPath] = quillon_workerPath()
  persistent fromPath folderKept pathKept
  clientPath = path();
  if ~isequal(clientPath, fromPath)
    anchors = {'quillon_parWorker', 'quillon_pseudoLik', 'Quillon_condLikCurv', 'Quillon_paramLikCurv', ...
               'Quillon_chainDraw', 'Quillon_linkCovariates', 'Quillon_seedDraws', ...
               'isequal', 'repmat', 'fullfile', 'mkdir', 'tempdir', 'strjoin', 'num2str', ...
               'parcellfun', '__parcellfun_get_next_result__'};
    needed = unique(cellfun(@(f) fileparts(which(f)), anchors, 'UniformOutput', false));
    folders = strsplit(clientPath, pathsep());
    kept = folders(ismember(folders, needed));
    folderKept = fileparts(which('quillon_parWorker'));
    % A folder that is only the working folder of the client (".") is named.
    extra = setdiff(needed, [kept, {''}]);
    pathKept = strjoin([kept, extra], pathsep());
    fromPath = clientPath;
  end
  folder = folderKept;
  workerPath = pathKept;
end

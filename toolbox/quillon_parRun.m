function results = quillon_parRun(pool, jobs, caller)
%quillon_parRun  Runs shard jobs on local workers or a cluster, results in job order.
%
%   results = quillon_parRun(pool, jobs, caller) runs quillon_parWorker on
%   every struct of the cell array jobs and returns its values in a cell
%   array of the same order, whatever order the workers finish in.
%     pool 0 or []     every job in this process, one after the other;
%     pool N >= 1      parcellfun on N local worker processes (at most the
%                      number of cores; parcellfun keeps them for later calls);
%     pool conns       netcellfun on the servers of a pconnect connection.
%   A job that fails on a worker raises its error here, first failed job
%   first, with its identifier; a run that the engine cannot finish (a
%   server that stopped, a broken connection) raises Quillon:parallelFailed.
%   Used by quillon_parPseudoLik, quillon_parStage, quillon_parObjective and
%   quillon_parSample; caller names the function in messages.
%
%   See also quillon_parPseudoLik, parcellfun, netcellfun.
  if isempty(pool) || (isnumeric(pool) && isscalar(pool) && pool == 0)
    outputs = cellfun(@quillon_parWorker, jobs, 'UniformOutput', false);
  else
    outputs = engineRun(pool, jobs, caller);
  end
  results = cell(size(jobs));
  for k = 1:numel(jobs)
    out = outputs{k};
    if ~out.ok
      error(out.identifier, '%s', out.message);
    end
    results{k} = out.value;
  end
end

function outputs = engineRun(pool, jobs, caller)
  if isnumeric(pool)
    if ~(isscalar(pool) && pool >= 1 && pool == fix(pool))
      error('Quillon:invalidArgument', ...
            '%s: the pool has to be 0, a number of local workers or a pconnect connection.', caller);
    end
    engine = 'parcellfun';
    run = @() parcellfun(pool, @quillon_parWorker, jobs, 'UniformOutput', false, ...
                         'VerboseLevel', 0);
  elseif isa(pool, 'pconnections')
    engine = 'netcellfun';
    run = @() netcellfun(pool, @quillon_parWorker, jobs, 'UniformOutput', false);
  else
    error('Quillon:invalidArgument', ...
          '%s: the pool has to be 0, a number of local workers or a pconnect connection.', caller);
  end
  if ~exist(engine)
    pkg('load', 'parallel');
  end
  try
    outputs = run();
  catch err
    error('Quillon:parallelFailed', ...
          ['%s: the parallel run through %s stopped (%s). A server that ended or a ' ...
           'broken connection closes the connection: restart the server, pconnect again ' ...
           'and repeat the call.'], caller, engine, strtrim(err.message));
  end
  outputs = reshape(outputs, size(jobs));
end

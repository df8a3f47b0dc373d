function results = quillon_parRun(pool, jobs, caller, where)
%quillon_parRun  Runs shard jobs on local workers or a cluster, results in job order.
%
%   results = quillon_parRun(pool, jobs, caller) runs quillon_parWorker on
%   every struct of the cell array jobs and returns its values in a cell
%   array of the same order, whatever order the workers finish in.
%     pool 0 or []     every job in this process, one after the other;
%     pool N >= 1      parcellfun's N local worker processes (at most the
%                      number of cores; kept for later calls), through
%                      quillon_parLocal, which sends them a short load path;
%     pool conns       netcellfun on the servers of a pconnect connection.
%   A job that fails on a worker raises its error here, first failed job
%   first, with its identifier; a run that the engine cannot finish (a
%   server that stopped, a broken connection) raises Quillon:parallelFailed.
%
%   results = quillon_parRun(pool, {job}, caller, 'everyMachine') runs the
%   one job once on every machine of pool instead: in this process for 0 or
%   N (the local workers share this machine), on every server of a
%   connection (rfeval to each, then their results in server order).
%
%   Used by quillon_parPseudoLik, quillon_parStage, quillon_parObjective and
%   quillon_parSample; caller names the function in messages.
%
%   Private: the parallel functions' one way to the workers.
%
%   See also quillon_parPseudoLik, parcellfun, netcellfun.
  kind = quillon_poolKind(pool, caller);
  if nargin > 3 && strcmp(where, 'everyMachine')
    if strcmp(kind, 'cluster')
      outputs = everyServer(pool, jobs{1}, caller);
    else
      outputs = {quillon_parWorker(jobs{1})};
    end
  elseif strcmp(kind, 'here')
    outputs = cellfun(@quillon_parWorker, jobs, 'UniformOutput', false);
  else
    outputs = engineRun(pool, kind, jobs, caller);
  end
  results = cell(size(outputs));
  for k = 1:numel(outputs)
    out = outputs{k};
    if ~out.ok
      error(out.identifier, '%s', out.message);
    end
    results{k} = out.value;
  end
end

function outputs = everyServer(conns, job, caller)
  info = network_get_info(conns);
  servers = conns(~[info.local_machine]);
  outputs = cell(numel(servers), 1);
  try
    for k = 1:numel(servers)
      rfeval(@quillon_parWorker, job, 1, [], servers(k));
    end
    for k = 1:numel(servers)
      reply = precv(servers(k));
      outputs{k} = reply{1};
    end
  catch err
    failed(caller, 'rfeval', err);
  end
end

function failed(caller, engine, err)
  error('Quillon:parallelFailed', ...
        ['%s: the parallel run through %s stopped (%s). A server that ended or a ' ...
         'broken connection closes the connection: restart the server, pconnect again ' ...
         'and repeat the call.'], caller, engine, strtrim(err.message));
end

function outputs = engineRun(pool, kind, jobs, caller)
  if strcmp(kind, 'local')
    engine = 'parcellfun';
    run = @() quillon_parLocal(pool, jobs);
  else
    engine = 'netcellfun';
    run = @() netcellfun(pool, @quillon_parWorker, jobs, 'UniformOutput', false);
  end
  if ~exist(engine)
    pkg('load', 'parallel');
  end
  try
    outputs = run();
  catch err
    failed(caller, engine, err);
  end
  outputs = reshape(outputs, size(jobs));
end

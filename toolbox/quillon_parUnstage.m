function quillon_parUnstage(stage)
%quillon_parUnstage  Removes the staging folders of quillon_parStage from every machine.
%
%   quillon_parUnstage(stage) deletes the shards that quillon_parStage wrote
%   on the machines of stage.pool; quillon_parObjective on this stage fails
%   afterwards in worker processes that have not read the shard before.
%   Worker processes keep a staging's shards they have read until they get a
%   shard of another staging; parcellfun_set_nproc(0) ends the local workers.
%
%   Example:
%     G = quillon_graph([1 2], 2);
%     stage = quillon_parStage(0, G, ones(1, 1, 2), ones(1, 1, 1), [1 2], true);
%     quillon_parUnstage(stage);
%     try, quillon_parObjective(stage, [0; 0]); gone = false; catch, gone = true; end
%     gone                                                  % true
%
%   See also quillon_parStage, quillon_parObjective.
  quillon_parRun(stage.pool, {struct('kind', 'drop', 'token', stage.token)}, ...
                 'quillon_parUnstage', 'everyMachine');
end

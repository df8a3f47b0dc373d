function quillon_parUnstage(stage)
%quillon_parUnstage  Removes the staging folders of quillon_parStage from every machine.
%
%   quillon_parUnstage(stage) deletes the shards that quillon_parStage wrote
%   on the machines of stage.pool; quillon_parObjective on this stage fails
%   afterwards in worker processes that have not read the shard before.
%   Worker processes keep a staging's shards they have read until they get a
%   shard of another staging; parcellfun_set_nproc(0) ends the local workers.
%
%   See also quillon_parStage, quillon_parObjective.
  quillon_parRun(stage.pool, {struct('kind', 'drop', 'token', stage.token)}, ...
                 'quillon_parUnstage', 'everyMachine');
end

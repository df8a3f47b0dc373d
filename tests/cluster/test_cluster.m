function test_cluster()
  % The parallel path on a real cluster: octave-pserver servers in network
  % namespaces of this machine (started by cluster.sh), reached by pconnect
  % and netcellfun. The sharded and the staged pseudo-likelihood give the
  % same bits as the same layout in this process, the seeded chains the same
  % samples; a server killed during a fit ends the run with a clear error,
  % changes nothing of the caller's, and a run after its restart succeeds.
  % Run by ctest through cluster.sh, with QUILLON_TEST_OCTAVE_DIR (the built
  % extensions) and QUILLON_SOURCE_DIR set.
  [octaveDir, sourceDir] = deal(getenv('QUILLON_TEST_OCTAVE_DIR'), getenv('QUILLON_SOURCE_DIR'));
  addpath(octaveDir);
  addpath(fullfile(sourceDir, 'toolbox'), '-end');
  addpath(fullfile(sourceDir, 'tests', 'octave'), '-end');
  pkg load parallel
  state = getenv('QUILLON_CLUSTER_STATE');
  hosts = strsplit(getenv('QUILLON_CLUSTER_HOSTS'), ' ');
  shared = shareFolders(state, {octaveDir, fullfile(sourceDir, 'toolbox')});
  conns = connect(hosts, shared);

  % The sharded pseudo-likelihood: the cluster's bits are those of the same
  % layout here, and within 1e-12 of the single call.
  d = quillonParFixture(4, 5, 41, 1, 21);
  args = {d.nodeGrad, d.edgeGrad, [], [], d.X, d.Z, d.labels, d.nodePot, d.edgePot, ...
          d.edgeEnds, d.nodeEdgeStart, d.nodeEdgeList, d.tied, d.nnc, d.eec, d.enc};
  whole = cell(1, 6);
  [whole{:}] = Quillon_condLikCurv(args{:});
  layout = quillon_poolSize(conns);
  assert(layout, 2 * numel(hosts));
  here = sharded(0, args, layout);
  quillonAssertSameBits(sharded(conns, args, layout), here, 'cluster, default layout');
  quillonAssertSameBits(sharded(conns, args, [30 11]), sharded(0, args, [30 11]), 'cluster, [30 11]');
  quillonAssertSameBits(sharded(conns, args, 1), whole, 'cluster, one shard');
  quillonAssertClose(here, whole, 1e-12, 'default layout against the single call');

  % Staged shards on every server, evaluated at two weights.
  stageHere = quillon_parStage(0, d.G, d.X, d.Z, d.labels, true, 7);
  stage = quillon_parStage(conns, d.G, d.X, d.Z, d.labels, true, 7);
  for step = 1:2
    theta = [d.w * step; d.v];
    quillonAssertSameBits(objective(stage, theta), objective(stageHere, theta), ...
                          sprintf('staged on the cluster, step %d', step));
  end
  quillon_parUnstage(stage);
  quillon_parUnstage(stageHere);

  chainsOnCluster(conns);
  conns = killedServer(conns, hosts, shared, state, d);
  sclose(conns);
  disp('cluster: 3 servers, sharded and staged pseudo-likelihood and chains equal to the local ones, killed server reported');
end

% Copies of the folders the servers need, readable by their user.
function shared = shareFolders(state, folders)
  shared = cell(size(folders));
  for k = 1:numel(folders)
    shared{k} = fullfile(state, 'share', sprintf('%d', k));
    mkdir(shared{k});
    copyfile(fullfile(folders{k}, '*'), shared{k});
  end
  system(sprintf('chmod -R a+rX %s', fullfile(state, 'share')));
end

function conns = connect(hosts, shared)
  conns = pconnect(hosts, struct('use_tls', false));
  % Two processes per server: the servers' own parcellfun runs as well.
  network_set(conns, 'nlocaljobs', 2);
  reval(sprintf('addpath(''%s''); addpath(''%s'', ''-end'');', shared{1}, shared{2}), conns);
end

function r = sharded(pool, args, layout)
  r = cell(1, 6);
  [r{:}] = quillon_parPseudoLik(pool, args{:}, layout);
end

function r = objective(stage, theta)
  r = cell(1, 3);
  [r{:}] = quillon_parObjective(stage, theta);
end

% Chains through netcellfun: the same samples as in this process.
function chainsOnCluster(conns)
  G = quillon_graph('grid', 6, 6);
  nodePot = [ones(36, 1), 1 + (1:36)' / 36];
  edgePot = repmat([1.5 1; 1 1.5], 1, 1, G.nEdges);
  here = quillon_parSample(0, G, nodePot, edgePot, 10, 'samples', 24, 'seed', 3);
  there = quillon_parSample(conns, G, nodePot, edgePot, 10, 'samples', 24, 'seed', 3);
  assert(isequal(there, here), 'chains on the cluster differ from the local ones');
  assert(numel(unique(double(here'), 'rows')) > 1);
end

% A fit loses a server: the run stops with Quillon:parallelFailed within the
% harness's time, the caller's variables stay as they were, and after a
% restart and a new connection the same fit gives the local result.
function conns = killedServer(conns, hosts, shared, state, d)
  stage = quillon_parStage(conns, d.G, d.X, d.Z, d.labels, true, 6);
  theta = [d.w; d.v];
  before = {rmfield(stage, 'pool'), theta, d};
  pid = str2double(fileread(fullfile(state, 'server2.pid')));
  harness = getenv('QUILLON_CLUSTER_HARNESS');
  killed = fullfile(state, 'killed');
  system(sprintf('sleep 1; %s stop %s 2; touch %s', harness, state, killed), false, 'async');
  started = tic;
  failed = false;
  for iteration = 1:2000
    try
      [f, g] = quillon_parObjective(stage, theta);
    catch err
      failed = true;
      break;
    end
  end
  assert(failed, 'the run did not notice the killed server');
  assert(err.identifier, 'Quillon:parallelFailed');
  assert(~isempty(strfind(err.message, 'pconnect again')), err.message);
  printf('cluster: server 2 (pid %d) killed, error after %.1f s, %d calls: %s\n', ...
         pid, toc(started), iteration, err.message);
  assert(isequal({rmfield(stage, 'pool'), theta, d}, before), 'a failed run changed the caller''s variables');

  for wait = 1:150
    if exist(killed, 'file')
      break;
    end
    pause(0.2);
  end
  status = system(sprintf('%s start %s 2', harness, state));
  assert(status, 0);
  conns = connect(hosts, shared);
  stage = quillon_parStage(conns, d.G, d.X, d.Z, d.labels, true, 6);
  stageHere = quillon_parStage(0, d.G, d.X, d.Z, d.labels, true, 6);
  quillonAssertSameBits(objective(stage, theta), objective(stageHere, theta), 'after the restart');
  quillon_parUnstage(stage);
  quillon_parUnstage(stageHere);
end

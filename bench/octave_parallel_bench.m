% The parallel path on 800 instances of the 32 x 32 grid: one call in this
% process against parcellfun on 1, 2, 4 and 8 local workers and, when run
% under tests/cluster/cluster.sh, netcellfun on its servers.
%
%   octave-cli bench/octave_parallel_bench.m   (QUILLON_OCTAVE_DIR: the built
%   extensions; QUILLON_CLUSTER_HOSTS: servers to connect to, without TLS)
%
% Rows: the staged fit path (quillon_parStage once, then quillon_parObjective
% per call: only theta goes out) with gradient, and with curvature; the
% per-call path (quillon_parPseudoLik, which ships every shard's features and
% potentials on each call). Speed-up = time of the single call / time of the
% parallel call, efficiency = speed-up / workers (the same shards one after
% the other in this process are shown too: smaller shards alone are faster,
% since the kernel reads each instance's features with a stride of the
% instance count); medians of 5 calls after a
% first call that starts the workers and lets them read their shards (its
% time is shown as "first call"). Last, the engine's own cost per call
% (one-instance shards) beside parcellfun's on trivial jobs. Not a test:
% times on a shared machine vary.
% ./run bench runs it here and, as root, once more on two servers of the
% namespace cluster (tests/cluster/cluster.sh) with four processes each.
1;

function t = medianTime(call, reps)
  times = zeros(reps, 1);
  for r = 1:reps
    started = tic;
    call();
    times(r) = toc(started);
  end
  t = median(times);
end

function row(path, workers, t, single)
  speedup = single / t;
  printf('| %s | %d | %.3f s | %.2fx | %.0f %% |\n', path, workers, t, speedup, 100 * speedup / workers);
end

function check(a, b, what)
  relative = max(abs(a(:) - b(:)) ./ max(abs(b(:)), realmin));
  if relative > 1e-12
    error('bench: %s off by %.3g relative', what, relative);
  end
end

extensions = getenv('QUILLON_OCTAVE_DIR');
if ~isempty(extensions)
  addpath(extensions);
end
pkg load parallel
reps = 5;
nInstances = 800;
randn('state', 1); rand('state', 1);
G = quillon_graph('grid', 32, 32);
X = cat(2, ones(nInstances, 1, G.nNodes), randn(nInstances, 4, G.nNodes));
Z = quillon_edgeFeatures(G, X);
clean = rand(1, G.nNodes) < 0.5;
labels = int32(1 + xor(repmat(clean, nInstances, 1), reshape(X(:, 2, :), nInstances, []) > 1.2));
theta = 0.05 * randn(size(X, 2) + size(Z, 2), 1);
printf('Parallel pseudo-likelihood: %d instances, 32 x 32 grid, %d node and %d edge features, tied; %d cores\n\n', ...
       nInstances, size(X, 2), size(Z, 2), nproc());

[f1, g1] = quillon_pseudoLik(G, theta, X, Z, labels, true);
singleGrad = medianTime(@() quillon_pseudoLik(G, theta, X, Z, labels, true), reps);
[~, ~, H1] = quillon_pseudoLik(G, theta, X, Z, labels, true);
singleCurv = medianTime(@() nthargout(3, @quillon_pseudoLik, G, theta, X, Z, labels, true), reps);
[nodePot, edgePot] = quillon_potentials(G, theta, X, Z, true);
nw = size(X, 2); nv = size(Z, 2);
raw = {zeros(nw, 1), zeros(nv, 1), [], [], X, Z, labels, nodePot, edgePot, G.edgeEnds, ...
       G.nodeEdgeStart, G.nodeEdgeList, 1, [], [], []};
singleRaw = medianTime(@() nthargout(2, @Quillon_condLikCurv, raw{:}), reps);
printf('single call in this process: quillon_pseudoLik %.3f s with gradient, %.3f s with curvature; ', ...
       singleGrad, singleCurv);
printf('Quillon_condLikCurv on given potentials %.3f s\n\n', singleRaw);

printf('| path | workers | time per call | speed-up | efficiency |\n|---|---:|---:|---:|---:|\n');
pools = {1, 2, 4, 8};
hosts = getenv('QUILLON_CLUSTER_HOSTS');
if ~isempty(hosts)
  hosts = strsplit(hosts, ' ');
  conns = pconnect(hosts, struct('use_tls', false));
  perServer = max(1, floor(8 / numel(hosts)));
  network_set(conns, 'nlocaljobs', perServer);
  % The extensions and the toolkit, copied where the servers' user can read them.
  shared = fullfile(getenv('QUILLON_CLUSTER_STATE'), 'share');
  mkdir(shared);
  copyfile(fullfile(extensions, '*'), shared);
  system(sprintf('chmod -R a+rX %s', shared));
  reval(sprintf('addpath(''%s'');', shared), conns);
  pools{end + 1} = conns;
end
firstCalls = {};
for k = 1:numel(pools)
  pool = pools{k};
  workers = quillon_poolSize(pool);
  if isnumeric(pool)
    name = 'local';
  else
    name = sprintf('cluster (%d servers x %d)', numel(hosts), perServer);
  end
  started = tic;
  stage = quillon_parStage(pool, G, X, Z, labels, true);
  staging = toc(started);
  started = tic;
  [f, g] = quillon_parObjective(stage, theta);
  first = toc(started);
  check(f, f1, 'objective'); check(g, g1, 'gradient');
  tGrad = medianTime(@() quillon_parObjective(stage, theta), reps);
  [~, ~, H] = quillon_parObjective(stage, theta);
  check(H, H1, 'curvature');
  tCurv = medianTime(@() nthargout(3, @quillon_parObjective, stage, theta), reps);
  quillon_parUnstage(stage);
  % The same shards one after the other in this process: what the layout
  % alone gives (smaller shards read their strided features from cache).
  serial = quillon_parStage(0, G, X, Z, labels, true, workers);
  quillon_parObjective(serial, theta);
  tSerial = medianTime(@() quillon_parObjective(serial, theta), 3);
  quillon_parUnstage(serial);
  tRaw = medianTime(@() nthargout(2, @quillon_parPseudoLik, pool, raw{:}), 2);
  if isnumeric(pool)
    row(sprintf('the same %d shards in this process, gradient', workers), 1, tSerial, singleGrad);
  end
  row(sprintf('staged, gradient, %s', name), workers, tGrad, singleGrad);
  printf('| (staged, gradient, %s, against the same shards in this process: %.2fx) | | | | |\n', ...
         name, tSerial / tGrad);
  row(sprintf('staged, curvature, %s', name), workers, tCurv, singleCurv);
  row(sprintf('per call (ships the data), %s', name), workers, tRaw, singleRaw);
  firstCalls{end + 1} = sprintf('%s %d: staging %.2f s, first call %.2f s', name, workers, staging, first);
end
printf('\nOne-time costs: %s\n', strjoin(firstCalls, '; '));

% The engine's own cost per call on running local workers: a staged call
% on one instance per worker (next to no work), beside parcellfun with the
% same number of trivial jobs, which sends the whole load path and working
% folder that the toolkit's local runs replace by a short path.
printf('\n| engine cost per call, local | workers | staged call, one instance per shard | parcellfun, trivial jobs |\n|---|---:|---:|---:|\n');
for workers = [2 4 8]
  tiny = quillon_parStage(workers, G, X(1:workers, :, :), Z(1:workers, :, :), ...
                          labels(1:workers, :), true, workers);
  quillon_parObjective(tiny, theta);
  tTiny = medianTime(@() quillon_parObjective(tiny, theta), 10);
  quillon_parUnstage(tiny);
  trivial = num2cell(1:workers);
  parcellfun(workers, @(x) x, trivial, 'VerboseLevel', 0);
  tTrivial = medianTime(@() parcellfun(workers, @(x) x, trivial, 'VerboseLevel', 0), 10);
  printf('| %d workers | %d | %.1f ms | %.1f ms |\n', workers, workers, 1e3 * tTiny, 1e3 * tTrivial);
end

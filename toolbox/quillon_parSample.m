function samples = quillon_parSample(pool, G, nodePot, edgePot, nSweeps, varargin)
%quillon_parSample  Independent seeded Gibbs chains on parallel workers, reproducible from one seed.
%
%   samples = quillon_parSample(pool, G, nodePot, edgePot, nSweeps, 'samples', K, 'seed', seed)
%   draws K samples of the pairwise model, each by its own chain of
%   quillon_sample (a uniform start, then nSweeps sweeps), on the workers of
%   pool, and returns them as the columns of an int32 nNodes x K array in
%   chain order. Chain c is seeded as quillon_sample seeds it:
%   Quillon_seedDraws(s(c)) with s = quillon_parSeeds(seed, K), that is
%   s(c) = 1 + mod(seed + (c - 1) * 2654435761, 2^32 - 1). So
%     - the samples are those of quillon_sample(G, nodePot, edgePot,
%       nSweeps, 'samples', K, 'seed', seed), bit for bit;
%     - the same seed gives the same samples, whatever pool runs them and
%       however the chains fall onto workers (pool 0 included);
%     - chains on different workers draw from different streams. (Worker
%       processes otherwise inherit one generator state and repeat each
%       other's chains.)
%
%   pool: 0 or [] (this process), N local workers (parcellfun's workers), or
%   a pconnect connection (netcellfun). Options, name-value pairs:
%     'samples'  K, a whole number from 0 to 2^32 - 1 (default 1)
%     'seed'     a whole number 0..4294967295 (default 0)
%     'nStates'  as for quillon_sample
%     'layout'   chains per job: a job count or the chain count of each job
%                (quillon_shardSizes; default one job per worker)
%   The other arguments are those of quillon_sample. No argument changes.
%   The C library generator of this process is reseeded when pool is 0.
%
%   Errors (Quillon:invalidArgument): a pool that is none of these; those of
%   quillon_sample and of the options; Quillon:parallelFailed when the
%   engine cannot finish the run.
%
%   Example:
%     pkg load parallel
%     G = quillon_graph('grid', 8, 8);
%     nodePot = [ones(64, 1), 2 * ones(64, 1)];
%     edgePot = repmat([2 1; 1 2], 1, 1, G.nEdges);
%     a = quillon_parSample(4, G, nodePot, edgePot, 20, 'samples', 100, 'seed', 7);
%     b = quillon_parSample(0, G, nodePot, edgePot, 20, 'samples', 100, 'seed', 7);
%     c = quillon_sample(G, nodePot, edgePot, 20, 'samples', 100, 'seed', 7);
%     % Same seed, same samples, on four workers, here, or by quillon_sample:
%     isequal(a, b) && isequal(a, c)                         % true
%
%   See also quillon_sample, quillon_parSeeds, Quillon_seedDraws, quillon_parPseudoLik.
  quillon_poolKind(pool, 'quillon_parSample');
  quillon_requireGraph(G);
  quillon_requireNodePotRows(nodePot, G.nNodes, 'quillon_parSample: ');
  opts = quillon_chainOptions(varargin, G.nNodes, size(nodePot, 2), 'quillon_parSample', ...
                              {'samples', 'seed', 'nStates', 'layout'});
  if isempty(opts.seed)
    opts.seed = 0;
  end
  if isempty(opts.layout)
    opts.layout = quillon_poolSize(pool, 'quillon_parSample');
  end
  seeds = quillon_parSeeds(opts.seed, opts.samples);
  sizes = quillon_shardSizes(opts.samples, opts.layout);
  last = cumsum(sizes);
  first = last - sizes + 1;
  jobs = cell(numel(sizes), 1);
  for k = 1:numel(sizes)
    jobs{k} = struct('kind', 'chains', 'G', G, 'nodePot', nodePot, 'edgePot', edgePot, ...
                     'nSweeps', nSweeps, 'nStates', opts.nStates, 'seeds', seeds(first(k):last(k)));
  end
  parts = quillon_parRun(pool, jobs, 'quillon_parSample');
  samples = zeros(G.nNodes, 0, 'int32');
  samples = [samples, parts{:}];
end

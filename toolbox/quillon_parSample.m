function samples = quillon_parSample(pool, G, nodePot, edgePot, nSweeps, varargin)
%quillon_parSample  Independent seeded Gibbs chains on parallel workers, reproducible from one seed.
%
%   samples = quillon_parSample(pool, G, nodePot, edgePot, nSweeps, 'samples', K, 'seed', seed)
%   draws K samples of the pairwise model, each by its own chain of
%   quillon_sample (a uniform start, then nSweeps sweeps), on the workers of
%   pool, and returns them as the columns of an int32 nNodes x K array in
%   chain order. Chain c is seeded with its own value derived from seed
%   (quillon_parSeeds), so
%     - the same seed gives the same samples, whatever pool runs them and
%       however the chains fall onto workers (pool 0 included);
%     - chains on different workers draw from different streams. (Worker
%       processes otherwise inherit one generator state and repeat each
%       other's chains.)
%
%   pool: 0 or [] (this process), N local workers (parcellfun), or a
%   pconnect connection (netcellfun). Options, name-value pairs:
%     'samples'  K, a whole number >= 0 (default 1)
%     'seed'     a whole number 0..4294967295 (default 0)
%     'nStates'  as for quillon_sample
%     'layout'   chains per job: a job count or the chain count of each job
%                (quillon_shardSizes; default one job per worker)
%   The other arguments are those of quillon_sample. No argument changes.
%   The C library generator of this process is reseeded when pool is 0.
%
%   Errors (Quillon:invalidArgument): those of quillon_sample and of the
%   options; Quillon:parallelFailed when the engine cannot finish the run.
%
%   Example:
%     pkg load parallel
%     G = quillon_graph('grid', 8, 8);
%     nodePot = [ones(64, 1), 2 * ones(64, 1)];
%     edgePot = repmat([2 1; 1 2], 1, 1, G.nEdges);
%     a = quillon_parSample(4, G, nodePot, edgePot, 20, 'samples', 100, 'seed', 7);
%     b = quillon_parSample(0, G, nodePot, edgePot, 20, 'samples', 100, 'seed', 7);
%     % Same seed, same samples, on four workers or here:
%     isequal(a, b)                                          % true
%
%   See also quillon_sample, quillon_parSeeds, Quillon_seedDraws, quillon_parPseudoLik.
  [nSamples, seed, nStates, layout] = options(varargin, pool);
  % The arguments' checks, drawing nothing.
  quillon_sample(G, nodePot, edgePot, nSweeps, 'samples', 0, nStates{:});
  seeds = quillon_parSeeds(seed, nSamples);
  sizes = quillon_shardSizes(nSamples, layout);
  last = cumsum(sizes);
  first = last - sizes + 1;
  jobs = cell(numel(sizes), 1);
  for k = 1:numel(sizes)
    jobs{k} = struct('kind', 'chains', 'G', G, 'nodePot', nodePot, 'edgePot', edgePot, ...
                     'nSweeps', nSweeps, 'nStates', {nStates}, 'seeds', seeds(first(k):last(k)));
  end
  parts = quillon_parRun(pool, jobs, 'quillon_parSample');
  samples = zeros(G.nNodes, 0, 'int32');
  samples = [samples, parts{:}];
end

function [nSamples, seed, nStates, layout] = options(pairs, pool)
  nSamples = 1;
  seed = 0;
  nStates = {};
  layout = [];
  if mod(numel(pairs), 2) ~= 0
    error('Quillon:invalidArgument', ['quillon_parSample: options come in name-value pairs: ' ...
          '''samples'', ''seed'', ''nStates'' or ''layout'', then a value.']);
  end
  for k = 1:2:numel(pairs)
    [name, value] = pairs{k:k + 1};
    if ~ischar(name)
      name = '';
    end
    switch name
      case 'samples'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && value >= 0 && ...
             value == fix(value) && isfinite(value))
          error('Quillon:invalidArgument', ...
                'quillon_parSample: Option ''samples'' has to be a whole number, 0 or more.');
        end
        nSamples = double(value);
      case 'seed'
        seed = value;
      case 'nStates'
        nStates = {'nStates', value};
      case 'layout'
        layout = value;
      otherwise
        error('Quillon:invalidArgument', ['quillon_parSample: unknown option; the options are ' ...
              '''samples'', ''seed'', ''nStates'' and ''layout''.']);
    end
  end
  if isempty(layout)
    layout = quillon_poolSize(pool);
  end
end

function test_parSample()
  % Seeded chains on parallel workers: the same seed gives the same samples
  % on any pool and layout, chains on different workers differ, and the
  % pooled draws of a small model match its exact distribution.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');
  pkg load parallel
  checkSeeds();
  [G, nodePot, edgePot, nStates] = cycleModel();
  args = {G, nodePot, edgePot, 30, 'nStates', nStates};
  before = {G, nodePot, edgePot, nStates};

  % Reproducible and independent of the pool and of the chains per job.
  reference = quillon_parSample(0, args{:}, 'samples', 12, 'seed', 5);
  assert(isequal(size(reference), [5 12]) && isa(reference, 'int32'));
  for pool = {0, 1, 2, 4}
    for layout = {[], 1, 3, [7 0 5]}
      extra = {};
      if ~isempty(layout{1})
        extra = {'layout', layout{1}};
      end
      s = quillon_parSample(pool{1}, args{:}, 'samples', 12, 'seed', 5, extra{:});
      assert(isequal(s, reference), 'pool %d, layout %s: other samples', pool{1}, mat2str(layout{1}));
    end
  end
  % The samples of quillon_sample with the same seed, and chain c is chain
  % c of any longer run.
  assert(isequal(reference, quillon_sample(args{:}, 'samples', 12, 'seed', 5)));
  assert(isequal(reference(:, 1:4), quillon_sample(args{:}, 'samples', 4, 'seed', 5)));
  assert(~isequal(quillon_parSample(0, args{:}, 'samples', 12, 'seed', 6), reference));

  % Different workers, different streams: on a larger model the chains of
  % four workers are pairwise different (equal ones would come from one
  % generator state).
  big = quillon_graph('grid', 10, 10);
  draws = quillon_parSample(4, big, ones(100, 2), repmat([1.2 1; 1 1.2], 1, 1, big.nEdges), 2, ...
                            'samples', 8, 'seed', 1);
  for a = 1:8
    for b = a + 1:8
      assert(~isequal(draws(:, a), draws(:, b)), 'chains %d and %d are equal', a, b);
    end
  end

  % Pooled draws of 20000 chains on 4 workers against exact enumeration:
  % with 72 configurations the sampling error in total variation is about
  % 0.017; a fault in seeding, orientation or pooling moves it past 0.035.
  nChains = 20000;
  pooled = quillon_parSample(4, args{:}, 'samples', nChains, 'seed', 12345);
  [configurations, p] = exactDistribution(G, nodePot, edgePot, nStates);
  [found, where] = ismember(double(pooled'), configurations, 'rows');
  assert(all(found), 'a state outside a node''s range');
  counts = accumarray(where, 1, [rows(configurations), 1]);
  assert(all(counts(p == 0) == 0), 'a configuration of probability 0 was drawn');
  tv = sum(abs(counts / nChains - p)) / 2;
  printf('total variation of %d pooled chains: %.4f\n', nChains, tv);
  assert(tv < 0.035);

  assert(isequal({G, nodePot, edgePot, nStates}, before));
  checkErrors(args);
  disp('parallel chains are reproducible and independent');
end

function checkSeeds()
  assert(quillon_parSeeds(7, 3), [8 2654435769 1013904235]);
  s = quillon_parSeeds(4294967295, 5000);
  assert(numel(unique(s)) == 5000 && all(s >= 1 & s <= 2^32 - 1));
  assert(isempty(quillon_parSeeds(0, 0)));
end

% Five nodes with 2 and 3 states on a cycle 1-2-3-4-5-1 with a chord 1-3,
% asymmetric edge potentials and one forbidden pair.
function [G, nodePot, edgePot, nStates] = cycleModel()
  G = quillon_graph([1 2; 2 3; 3 4; 4 5; 5 1; 1 3], 5);
  nStates = int32([2; 3; 2; 3; 2]);
  nodePot = [1 2 1e6; 0.5 1.5 1; 2 1 1e6; 1 0.7 1.8; 1.2 0.8 1e6];
  edgePot = zeros(3, 3, 6);
  for e = 1:6
    for s1 = 1:3
      for s2 = 1:3
        edgePot(s1, s2, e) = 1 + mod(3 * (e - 1) + 2 * (s1 - 1) + 5 * (s2 - 1), 7) * 0.3;
      end
    end
  end
  edgePot(3, 1, 2) = 0;   % node 2 in state 3 forbids node 3 in state 1
end

function [configurations, p] = exactDistribution(G, nodePot, edgePot, nStates)
  grids = cell(1, 5);
  [grids{:}] = ndgrid(1:nStates(1), 1:nStates(2), 1:nStates(3), 1:nStates(4), 1:nStates(5));
  configurations = cell2mat(cellfun(@(g) g(:), grids, 'UniformOutput', false));
  w = ones(rows(configurations), 1);
  for n = 1:5
    w = w .* nodePot(n, configurations(:, n))';
  end
  ends = double(G.edgeEnds);
  for e = 1:rows(ends)
    w = w .* reshape(edgePot(sub2ind(size(edgePot), configurations(:, ends(e, 1)), ...
                                     configurations(:, ends(e, 2)), e * ones(rows(w), 1))), [], 1);
  end
  p = w / sum(w);
end

function checkErrors(args)
  cases = {
    {0, args{:}, 'samples', -1},        'samples';
    {0, args{:}, 'seed', 2^32},         'seed';
    {0, args{:}, 'seed', 1.5},          'seed';
    {0, args{:}, 'colour', 1},          'unknown option';
    {0, args{:}, 'samples'},            'pairs';
    {-3, args{:}},                      'pool';
    {0, args{:}, 'samples', 4, 'layout', [1 1]}, 'sum to 2';
  };
  for k = 1:rows(cases)
    try
      quillon_parSample(cases{k, 1}{:});
      error('parSample:accepted', 'case %d accepted', k);
    catch err
      if ~strcmp(err.identifier, 'Quillon:invalidArgument') || isempty(strfind(err.message, cases{k, 2}))
        error('parSample:message', 'case %d: %s (%s)', k, err.message, err.identifier);
      end
    end
  end
end

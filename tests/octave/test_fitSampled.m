function test_fitSampled()
  % quillon_fit on data drawn from known parameters: a tied model on a 4 x 4
  % grid (a bias and one Gaussian feature per node; bias and abs(x_i - x_j)
  % per edge), 8000 instances, each the end of its own seeded Gibbs chain of
  % 100 sweeps. Disjoint slices of them are the replicates.
  G = quillon_graph('grid', 4, 4);
  nPool = 8000;
  randn('seed', 11);
  X = ones(nPool, 2, G.nNodes);
  X(:, 2, :) = randn(nPool, 1, G.nNodes);
  Z = quillon_symEdgeFeatures(G, X);
  truth = [0.3; 1.0; 0.8; -0.5];
  [nodePot, edgePot] = quillon_potentials(G, truth, X, Z, true);
  labels = zeros(nPool, G.nNodes, 'int32');
  for i = 1:nPool
    labels(i, :) = quillon_sample(G, nodePot(:, :, i), edgePot(:, :, :, i), 100, 'seed', i);
  end
  slice = @(n, r) (r - 1) * n + (1:n);
  fit = @(idx, varargin) quillon_fit(G, X(idx, :, :), Z(idx, :, :), labels(idx, :), true, ...
                                     varargin{:});

  % The rate: the root mean square error over 10 replicates times sqrt(n)
  % is one constant at 50, 200 and 800 instances. Each such value rests on
  % 10 x 4 squared errors, a relative spread of about 1/sqrt(2 * 40) = 11 %,
  % so a band of a factor 1.5 around their geometric mean is about four of
  % those spreads (and the O(1/n) bias at 50 instances fits inside it).
  sizes = [50 200 800];
  scaled = zeros(size(sizes));
  for k = 1:numel(sizes)
    errors = zeros(4, 10);
    for r = 1:10
      [theta, info] = fit(slice(sizes(k), r));
      assert(strcmp(info.stopped, 'gradient') && strcmp(info.method, 'newton'));
      errors(:, r) = theta - truth;
    end
    scaled(k) = sqrt(mean(errors(:).^2)) * sqrt(sizes(k));
  end
  middle = exp(mean(log(scaled)));
  assert(all(scaled < 1.5 * middle & scaled > middle / 1.5), mat2str(scaled, 3));

  % Sandwich standard errors against the spread of 80 fits of 100 instances:
  % the sample standard deviation of 80 values is itself within about
  % 1/sqrt(2 * 79) = 8 % of the true one, so 20 % leaves room for the
  % sandwich's own finite-sample error.
  nRep = 80;
  estimates = zeros(4, nRep);
  standardErrors = zeros(4, nRep);
  for r = 1:nRep
    [estimates(:, r), info] = fit(slice(100, r), 'standardErrors', true);
    standardErrors(:, r) = info.standardErrors;
  end
  ratio = std(estimates, 0, 2) ./ mean(standardErrors, 2);
  assert(all(abs(ratio - 1) < 0.2), mat2str(ratio', 3));
  % The labelled forms and the covariance agree with the column.
  assert(isequal(info.nodeStandardErrors, info.standardErrors(1:2)));
  assert(isequal(info.edgeStandardErrors, info.standardErrors(3:4)));
  assert(sqrt(diag(info.covariance)), info.standardErrors, 1e-15);
end

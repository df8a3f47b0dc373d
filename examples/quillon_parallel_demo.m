% Quillon parallel demo: the denoising model of quillon_demo.m fitted on a
% larger training set, once in this process and once on local workers.
%
% Run by "./run parallel-demo" (or in octave-cli with build/octave on the
% path and Octave's parallel package installed). QUILLON_WORKERS sets the
% number of workers (default: up to 8 cores). The staged fit puts the
% training images on the workers once; every Newton step then ships only
% the six weights and gets back the summed objective, gradient and Hessian.
% Both fits take the same steps: they print the same objectives to the
% digits shown, and the speed-up that this machine gave.

folder = getenv('QUILLON_OCTAVE_DIR');
if isempty(folder)
  folder = fullfile(fileparts(fileparts(mfilename('fullpath'))), 'build', 'octave');
end
addpath(folder);
pkg load parallel
workers = str2double(getenv('QUILLON_WORKERS'));
if isnan(workers)
  workers = min(8, nproc());
end
rand('seed', 7); randn('seed', 7);
started = tic;

nRows = 48; nCols = 48;
[cc, rr] = meshgrid(1:nCols, 1:nRows);
clean = double((rr - 20).^2 + (cc - 18).^2 < 12^2 | (rr > 32 & rr < 40 & cc > 8 & cc < 44));
G = quillon_graph('grid', nRows, nCols);
nInstances = 320;
X = ones(nInstances, 2, G.nNodes);           % bias and the noisy pixel
X(:, 2, :) = reshape((2 * clean(:)' - 1) + randn(nInstances, G.nNodes), nInstances, 1, G.nNodes);
Z = quillon_edgeFeatures(G, X);
% Labels by an imperfect annotator: one pixel in ten flipped, so that the
% fit has a finite optimum that Newton's method reaches in a few steps.
labels = repmat(2 - clean(:)', nInstances, 1);
flipped = rand(size(labels)) < 0.1;
labels(flipped) = 3 - labels(flipped);
printf('Quillon parallel demo: %d x %d image, %d training images, %d workers\n\n', ...
       nRows, nCols, nInstances, workers);

function [theta, seconds] = newtonFit(objective, nParams, label)
  % Damped Newton steps with step halving; prints each objective.
  started = tic;
  theta = zeros(nParams, 1);
  printf('%s\n', label);
  for iteration = 1:6
    [f, g, H] = objective(theta);
    printf('  iteration %d: objective %.9e, gradient norm %.2e\n', iteration, f, norm(g));
    step = -(H + 1e-8 * eye(nParams)) \ g;
    t = 1;
    while objective(theta + t * step) > f && t > 1e-4
      t = t / 2;
    end
    theta = theta + t * step;
  end
  seconds = toc(started);
  printf('  %.2f s\n\n', seconds);
end

[thetaHere, here] = newtonFit(@(t) quillon_pseudoLik(G, t, X, Z, labels, true), 6, ...
                              'Newton fit in this process (quillon_pseudoLik)');
% One-time costs: the shards written once, the workers started, and each
% worker's first read of its shard (the first call).
stagingStarted = tic;
stage = quillon_parStage(workers, G, X, Z, labels, true);
quillon_parObjective(stage, zeros(6, 1));
staging = toc(stagingStarted);
[thetaThere, there] = newtonFit(@(t) quillon_parObjective(stage, t), 6, ...
    sprintf('Newton fit on %d workers (quillon_parObjective, %d shards)', workers, numel(stage.sizes)));
quillon_parUnstage(stage);
printf('Speed-up of the fit: %.2fx on %d workers (%.0f %% efficiency; staging and starting the workers: %.2f s once)\n', ...
       here / there, workers, 100 * here / there / workers, staging);
printf('Largest relative difference between the two fitted weight vectors: %.1e\n\n', ...
       max(abs(thetaHere - thetaThere) ./ abs(thetaHere)));

% Denoising a fresh image with chains on the workers, each seeded from 7.
test = (2 * clean - 1) + randn(nRows, nCols);
Xtest = ones(1, 2, G.nNodes);
Xtest(1, 2, :) = reshape(test, 1, 1, G.nNodes);
[nodePot, edgePot] = quillon_potentials(G, thetaThere, Xtest, [], true);
samples = quillon_parSample(workers, G, nodePot, edgePot, 20, 'samples', 32, 'seed', 7);
denoised = reshape(mean(samples == 1, 2) > 0.5, nRows, nCols);
printf('Denoising with 32 chains on %d workers: %.1f %% of the pixels right (noisy image: %.1f %%)\n', ...
       workers, 100 * mean(denoised(:) == clean(:)), 100 * mean((test(:) > 0) == clean(:)));
printf('Done in %.1f s\n', toc(started));
